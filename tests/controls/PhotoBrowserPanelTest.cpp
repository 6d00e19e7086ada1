// The side panel on a recording page over a folder of fixture photos: the layout rules, collapse and expand
// by strips and by the width splitter, the tree splitter, the page's settings record, the slider, the events
// the page hears and the key routing.
#include "ControlsTestSupport.h"

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "controls/DocumentSinks.h"
#include "controls/FavoriteFolders.h"
#include "controls/PhotoBrowserPanel.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Menu.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The generated comparison covers name and argument, so whole event lists can be compared at once.
struct Event {
    std::string name;
    std::string argument;
    friend bool operator==(const Event&, const Event&) = default;
};

// The page that embeds the panel: it records the panel's events and the keys posted to it, and gives the
// panel the width it asks for, as the editing pages do.
class RecordingPage : public CWnd, public IEventListener {
public:
    CPhotoBrowserPanel* panel = nullptr;
    std::vector<Event> events;
    std::vector<UINT> keys;

    // The event is recorded before the panel is refitted, so events raised by the move would come
    // after it. The three names listed are those after which the panel's width may differ; without
    // FitPanel its window would keep the old one.
    void OnEvent(CWnd*, const std::string& name, const std::string& argument) override {
        events.push_back({name, argument});
        if (panel && (name == CPhotoBrowserPanel::kPanelCollapsed ||
                      name == CPhotoBrowserPanel::kPanelExpanded || name == CSplitterBar::kMovedEvent))
            FitPanel();
    }
    void OnKeyDown(UINT vk, UINT, UINT) override { keys.push_back(vk); }
    // The panel states the width it wants through GetWidth and the page carries it out, over the
    // page's full client height.
    void FitPanel() {
        RECT client;
        GetClientRect(&client);
        panel->MoveWindow(0, 0, panel->GetWidth(), client.bottom, TRUE);
    }
};

// The full-screen viewer as the panel sees it: what it was asked, and what the user did there.
struct FullScreenCall {
    bool withEdit;
    int start;
};
// RecordFullScreen is a free function, so its records and answers live at namespace scope. SetUp
// resets all three.
std::vector<FullScreenCall> fullScreenCalls;
std::string fullScreenLastShown;
bool fullScreenEditAsked = false;

// Sets the edit answer even when allowEdit is false. The test of the edit request uses this to
// show that the panel ignores an answer it did not offer.
std::string RecordFullScreen(CThumbnailModel&, CThumbnailView&, int start, bool allowEdit,
                             bool* editRequested) {
    fullScreenCalls.push_back({allowEdit, start});
    *editRequested = fullScreenEditAsked;
    return fullScreenLastShown;
}

// Records the files it is asked to open; the other methods give fixed answers.
class RecordingEditor : public IDocumentSink {
public:
    bool OpenImage(CImageBuffer*, const std::string&) override { return true; }
    bool OpenFile(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    bool HasImage() override { return false; }
    bool RenderImage(CImageBuffer&) override { return false; }
    std::vector<std::string> opened;
};

// As text, all four edges are compared by one EXPECT_EQ, and a failure prints them.
std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

class PhotoBrowserPanelTest : public ControlTest {
protected:
    static constexpr int kPageWidth = 600;
    static constexpr int kPageHeight = 500;

    void SetUp() override {
        // Settings left by an earlier test would bring their widths and folders along, so the
        // singletons go before the first one is asked for below.
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
        folder = home.Path("Pictures/trip");
        otherFolder = home.Path("Pictures/garden");
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(otherFolder);
        // Four photos in different colours, so the list's indices run from 0 to 3.
        for (int i = 0; i < 4; ++i)
            WritePhoto(folder + "/photo" + std::to_string(i + 1) + ".jpg", 0xFF3366CCu + 0x2211u * i);
        WritePhoto(otherFolder + "/rose.jpg", 0xFFCC2244u);
        // Has to be stored before OpenPanel, because the folder tree starts from the page's last
        // folder.
        CAppSettings::GetInstance(true)->SetLastFolder(EditorPageName, folder);
        fullScreenCalls.clear();
        fullScreenLastShown.clear();
        fullScreenEditAsked = false;
        SetPanelFullScreenFunction(&RecordFullScreen);
        SetEditorDocumentSink(&editor);
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  RECT{40, 40, 40 + kPageWidth, 40 + kPageHeight}, nullptr, 0));
    }
    void TearDown() override {
        // The seams are cleared before the windows go. The editor sink is a member of this fixture
        // and must not stay registered after it.
        SetPanelFullScreenFunction(nullptr);
        SetEditorDocumentSink(nullptr);
        platform::SetProcessLauncher(nullptr);
        // Some tests destroy the panel themselves, so its window may be gone already.
        if (panel.GetSafeHwnd())
            panel.DestroyWindow();
        page.DestroyWindow();
        ControlTest::TearDown();
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath("");
    }

    // A failed ASSERT leaves only this function; the test records the failure and goes on.
    static void WritePhoto(const std::string& path, std::uint32_t colour) {
        CImageBuffer photo(64, 48);
        photo.Fill(colour);
        ASSERT_TRUE(photo.SaveToFile(path));
    }

    // Makes the panel on the page for `pageName`, as an editing page does, and waits for its thumbnails.
    void OpenPanel(const std::string& pageName = EditorPageName, bool initTree = true) {
        // The name selects the settings record, so it is set before the layout is loaded. The
        // listener and page.panel join the two sides before the first event can come.
        panel.pageName = pageName;
        panel.listener = &page;
        page.panel = &panel;
        ASSERT_TRUE(panel.Create(IDD_PHOTO_BROWSER_PANEL, &page));
        // Loaded before FitPanel, which takes the width from the panel.
        panel.LoadLayoutFromSettings();
        page.FitPanel();
        panel.ShowWindow(SW_SHOW);
        // Without the tree no folder is listed, and waiting for thumbnails would just run into its
        // time limit.
        if (initTree) {
            panel.InitFolderTree();
            WaitForThumbnails();
        }
        wintest::RunUntilIdle();
    }
    void WaitForThumbnails() {
        // Waits first for any entry, then for loading to end, each with its own limit. If an old
        // list is still there, the first wait ends at once. The results are not checked here, so a
        // list that never comes shows up in the test's own expectations.
        wintest::RunUntil([&] { return panel.thumbnailModel.GetCount() > 0; }, 5000);
        wintest::RunUntil([&] { return !panel.thumbnailModel.IsLoading(); }, 5000);
        wintest::RunUntilIdle();
    }
    // Gives a control's place in the panel's client coordinates, the same ones
    // ComputePhotoBrowserPanelLayout uses.
    RECT At(CWnd& w) const {
        RECT r;
        w.GetWindowRect(&r);
        panel.ScreenToClient(&r);
        return r;
    }
    // The cell rectangle is in the coordinates of the scrolled content, so the scroll position is
    // taken off to get a point in the window.
    POINT CellCentre(int index) const {
        const RECT r = panel.thumbnailView.GetCellRect(index);
        return POINT{r.left + panel.thumbnailView.cellWidth / 2 - panel.thumbnailView.GetScrollX(),
                     r.top + panel.thumbnailView.cellHeight / 2 - panel.thumbnailView.GetScrollY()};
    }
    // The width the window really has, as opposed to panel.GetWidth(), the width the panel asks
    // for.
    int WindowWidth() const {
        RECT r;
        panel.GetWindowRect(&r);
        return r.right - r.left;
    }
    // Drags a splitter by `distance` along its direction.
    static void DragSplitter(CSplitterBar& bar, int distance) {
        RECT r;
        bar.GetClientRect(&r);
        // Away from the strip that lies over the middle of the width splitter.
        const POINT from = bar.vertical ? POINT{r.right / 2, 20} : POINT{r.right / 2, r.bottom / 2};
        // The other coordinate stays fixed, so the whole distance goes along the splitter's own
        // direction.
        const POINT to = bar.vertical ? POINT{from.x + distance, from.y} : POINT{from.x, from.y + distance};
        wintest::Drag(&bar, from, to);
        wintest::RunUntilIdle();
    }

    // Declared first and therefore destroyed last, after the page and the panel.
    TempHome home;
    std::string folder;
    std::string otherFolder;
    RecordingPage page;
    RecordingEditor editor;
    CPhotoBrowserPanel panel;
};

TEST(PhotoBrowserPanelLayoutTest, ControlsFollowTheSizeTheTreeHeightAndTheNavigationOption) {
    struct Case {
        const char* what;
        // The tree height asked for is limited so that 30 pixels remain under the splitter of 5:
        // at height 400, 1000 becomes 400 - 30 - 5 = 365. That limit beats the minimum of 60: at
        // height 60 the tree gets 25.
        int w, h, treeHeight;
        // Two more buttons of 22 pixels move the slider's leftmost place from 3 * 22 = 66 to 5 *
        // 22 = 110. The slider is at most 80 wide: at width 193 it starts at 181 - 80 = 101
        // without navigation. At width 160 with navigation 148 - 110 = 38 remain, less than 40,
        // and it gets no width.
        bool navigation;
        // The content ends 12 pixels before the panel's right edge and the splitter takes the last
        // 10. The button row is 20 high, with the view ending 2 above it. The strip is 100 high
        // and centred: at height 500 it starts at 200, while at height 60 the result of -20 is
        // held to 0.
        RECT tree, view, slider, firstButton, collapseStrip;
    };
    const Case cases[] = {
        {"defaults",
         193,
         500,
         280,
         false,
         {0, 0, 181, 280},
         {0, 285, 181, 478},
         {101, 480, 181, 500},
         {0, 480, 20, 500},
         {183, 200, 193, 300}},
        {"a tree taller than the panel keeps 30 below the splitter",
         193,
         400,
         1000,
         false,
         {0, 0, 181, 365},
         {0, 370, 181, 378},
         {101, 380, 181, 400},
         {0, 380, 20, 400},
         {183, 150, 193, 250}},
        {"a tree below 60 is laid out as 60",
         193,
         400,
         20,
         false,
         {0, 0, 181, 60},
         {0, 65, 181, 378},
         {101, 380, 181, 400},
         {0, 380, 20, 400},
         {183, 150, 193, 250}},
        {"a narrower panel shrinks the slider",
         150,
         400,
         280,
         false,
         {0, 0, 138, 280},
         {0, 285, 138, 378},
         {66, 380, 138, 400},
         {0, 380, 20, 400},
         {140, 150, 150, 250}},
        {"below 40 pixels the slider goes",
         100,
         400,
         280,
         false,
         {0, 0, 88, 280},
         {0, 285, 88, 378},
         {66, 380, 66, 400},
         {0, 380, 20, 400},
         {90, 150, 100, 250}},
        {"navigation buttons push the slider right",
         193,
         500,
         280,
         true,
         {0, 0, 181, 280},
         {0, 285, 181, 478},
         {110, 480, 181, 500},
         {0, 480, 20, 500},
         {183, 200, 193, 300}},
        {"with navigation a narrow panel has no slider",
         160,
         500,
         280,
         true,
         {0, 0, 148, 280},
         {0, 285, 148, 478},
         {110, 480, 110, 500},
         {0, 480, 20, 500},
         {150, 200, 160, 300}},
        {"a very low panel keeps the strips at the top",
         193,
         60,
         280,
         false,
         {0, 0, 181, 25},
         {0, 30, 181, 38},
         {101, 40, 181, 60},
         {0, 40, 20, 60},
         {183, 0, 193, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PhotoBrowserPanelLayout layout =
            ComputePhotoBrowserPanelLayout(c.w, c.h, c.treeHeight, c.navigation);
        EXPECT_EQ(Describe(layout.tree), Describe(c.tree));
        EXPECT_EQ(Describe(layout.view), Describe(c.view));
        EXPECT_EQ(Describe(layout.slider), Describe(c.slider));
        EXPECT_EQ(Describe(layout.buttons[1]), Describe(c.firstButton));
        EXPECT_EQ(Describe(layout.buttons[6]), Describe(c.collapseStrip));
        EXPECT_EQ(layout.heightSplitter.top, c.tree.bottom);
        EXPECT_EQ(Describe(layout.widthSplitter), Describe(RECT{c.w - 10, 0, c.w, c.h}));
        // The button row: favourites, refresh, open folder, previous, next, 22 pixels apart.
        const int order[] = {1, 4, 0, 3, 2};
        // The index into buttons is not the place on screen: buttons[4] stands second, at 22, and
        // buttons[2] last, at 88. The places do not depend on the navigation option.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(layout.buttons[order[i]].left, 22 * i);
            EXPECT_EQ(layout.buttons[order[i]].top, c.firstButton.top);
        }
    }
}

TEST_F(PhotoBrowserPanelTest, TheWindowPlacesItsControlsByTheLayoutRules) {
    OpenPanel();
    ASSERT_EQ(WindowWidth(), 193);
    // The height is taken from the page's client area, since the window's frame may use up part of
    // kPageHeight.
    RECT client;
    page.GetClientRect(&client);
    const PhotoBrowserPanelLayout layout = ComputePhotoBrowserPanelLayout(193, client.bottom, 280, false);
    EXPECT_EQ(Describe(At(panel.folderTree)), Describe(layout.tree));
    EXPECT_EQ(Describe(At(panel.thumbnailView)), Describe(layout.view));
    EXPECT_EQ(Describe(At(panel.sizeSlider)), Describe(layout.slider));
    EXPECT_EQ(Describe(At(panel.widthSplitter)), Describe(layout.widthSplitter));
    EXPECT_EQ(Describe(At(panel.buttons[6])), Describe(layout.buttons[6]));
    wintest::GrabToPng(&page, ShotPath("photo-browser-panel"));
}

TEST_F(PhotoBrowserPanelTest, StripsCollapseAndExpandAndThePageHearsOfIt) {
    OpenPanel();
    // Switched on so that buttons 2 and 3 take part in the check of what hides and shows. A
    // changed member takes effect through UpdateControls.
    panel.showNavigationButtons = true;
    panel.UpdateControls();
    const struct {
        const char* what;
        // Button 6 is the strip that collapses and 5 the one that expands. They take turns, so the
        // second step can click only what the first one made visible.
        int button;
        const char* event;
        bool shown;
        // Collapsed, 10 pixels remain, which is the width of the splitter and its strip.
        int width;
    } steps[] = {
        {"collapse", 6, CPhotoBrowserPanel::kPanelCollapsed, false, 10},
        {"expand", 5, CPhotoBrowserPanel::kPanelExpanded, true, 193},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        page.events.clear();
        wintest::Click(&panel.buttons[s.button]);
        wintest::RunUntilIdle();
        EXPECT_EQ(page.events, (std::vector<Event>{{s.event, ""}}));
        // First the width the panel asks for, then the width its window got from the page after
        // the event.
        EXPECT_EQ(panel.GetWidth(), s.width);
        EXPECT_EQ(WindowWidth(), s.width);
        EXPECT_EQ(CAppSettings::GetInstance(true)->EditorPanelShown, s.shown) << "the page's record follows";
        for (CWnd* expanded : std::initializer_list<CWnd*>{
                 &panel.folderTree, &panel.thumbnailView, &panel.sizeSlider, &panel.buttons[1],
                 &panel.buttons[4], &panel.buttons[6], &panel.buttons[2], &panel.buttons[3]})
            EXPECT_EQ(expanded->IsWindowVisible() != FALSE, s.shown);
        EXPECT_EQ(panel.buttons[5].IsWindowVisible() != FALSE, !s.shown);
    }
    EXPECT_TRUE(panel.buttons[2].IsWindowEnabled()) << "the folder has photos";

    // A locked width has to shut all three ways of changing it: both strips and the splitter.
    panel.lockWidth = true;
    panel.UpdateControls();
    EXPECT_FALSE(panel.buttons[5].IsWindowEnabled());
    EXPECT_FALSE(panel.buttons[6].IsWindowEnabled());
    EXPECT_FALSE(panel.widthSplitter.IsWindowEnabled());
}

TEST_F(PhotoBrowserPanelTest, NavigationButtonsShowOnlyWhenAskedForAndStepThroughThePhotos) {
    OpenPanel();
    EXPECT_FALSE(panel.buttons[2].IsWindowVisible());
    EXPECT_FALSE(panel.buttons[3].IsWindowVisible());
    panel.showNavigationButtons = true;
    panel.UpdateControls();
    ASSERT_TRUE(panel.buttons[2].IsWindowVisible());
    const struct {
        int button;
        // The index expected after the click. Next goes to 0 and then to 1, previous back to 0,
        // and previous once more wraps round to 3, the last of the four photos.
        int selected;
    } steps[] = {{2, 0}, {2, 1}, {3, 0}, {3, 3}};
    for (const auto& s : steps) {
        wintest::Click(&panel.buttons[s.button]);
        wintest::RunUntilIdle();
        EXPECT_EQ(panel.thumbnailView.GetFirstSelected(), s.selected);
    }
}

TEST_F(PhotoBrowserPanelTest, TheWidthSplitterCollapsesBelowTenPixelsAndExpandsFromTheStrip) {
    OpenPanel();
    const struct {
        const char* what;
        // Each drag starts from the state the one before left: 193 - 50 = 143, then 143 + 40 =
        // 183. Minus 400 collapses the panel, and from the collapsed 10 a drag of 150 gives 160.
        int distance;
        Event event;
        bool shown;
        int width;      // the panel's width member afterwards
        int pageWidth;  // what the page gives it
    } steps[] = {
        {"narrower", -50, {"SplitterMoved", "-50"}, true, 143, 143},
        {"wider", 40, {"SplitterMoved", "40"}, true, 183, 183},
        {"down to ten pixels or less", -400, {CPhotoBrowserPanel::kPanelCollapsed, ""}, false, 183, 10},
        {"out of the collapsed state", 150, {CPhotoBrowserPanel::kPanelExpanded, ""}, true, 160, 160},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        page.events.clear();
        DragSplitter(panel.widthSplitter, s.distance);
        // Exactly one event: on crossing into or out of the collapsed state the panel's own event
        // takes the place of SplitterMoved.
        EXPECT_EQ(page.events, std::vector<Event>{s.event});
        int width = 0, treeHeight = 0;
        bool shown = false;
        panel.GetLayout(width, treeHeight, shown);
        EXPECT_EQ(shown, s.shown);
        EXPECT_EQ(width, s.width);
        EXPECT_EQ(WindowWidth(), s.pageWidth);
        // Collapsing leaves 183 in the settings; the width of 10 is never stored.
        EXPECT_EQ(CAppSettings::GetInstance(true)->EditorPanelWidth, s.width);
    }
}

TEST_F(PhotoBrowserPanelTest, TheTreeSplitterSetsTheTreeHeightWithinItsMinimums) {
    OpenPanel();
    RECT client;
    panel.GetClientRect(&client);
    const int h = client.bottom;
    const struct {
        // The distance the mouse travels, which may be more than the splitter can follow. From the
        // default height of 280, 40 gives 320.
        int distance;
        int treeBottom;
    } steps[] = {
        {40, 320},
        {-500, 60},          // held at 60 above the splitter
        {2000, h - 30 - 5},  // and 30 below it
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.distance);
        page.events.clear();
        // The splitter's top is the tree's bottom, so this is the tree height before the drag.
        const int before = At(panel.heightSplitter).top;
        DragSplitter(panel.heightSplitter, s.distance);
        ASSERT_EQ(page.events.size(), 1u);
        EXPECT_EQ(page.events[0].name, CPhotoBrowserPanel::kTreeHeightChanged);
        // The event reports how far the splitter really moved: in the second step 60 - 320 = -260,
        // not the -500 of the mouse.
        EXPECT_EQ(page.events[0].argument, std::to_string(s.treeBottom - before));
        EXPECT_EQ(At(panel.folderTree).bottom, s.treeBottom);
        EXPECT_EQ(At(panel.thumbnailView).top, s.treeBottom + 5);
        EXPECT_EQ(CAppSettings::GetInstance(true)->EditorPanelTreeHeight, s.treeBottom);
    }
}

TEST_F(PhotoBrowserPanelTest, EachPageGetsBackItsFolderSizeAndLayout) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Stored before OpenPanel, which reads the record. All values differ from the defaults 193 and
    // 280, so a panel that ignored them would fail.
    settings->EditorPanelWidth = 240;
    settings->EditorPanelTreeHeight = 150;
    settings->EditorPanelShown = true;
    settings->SetModuleThumbnailSize(EditorPageName, 60);
    OpenPanel();
    int width = 0, treeHeight = 0;
    bool shown = false;
    panel.GetLayout(width, treeHeight, shown);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(treeHeight, 150);
    EXPECT_EQ(panel.thumbnailView.cellWidth, 60);
    EXPECT_EQ(panel.thumbnailModel.GetFolderPath(), folder);

    // The user goes to another folder and collapses the panel; the page's record and folder follow.
    panel.folderTree.SelectFolder(otherFolder);
    WaitForThumbnails();
    // The rest of the test needs the new folder, so it stops here if the panel did not follow.
    ASSERT_EQ(panel.thumbnailModel.GetFolderPath(), otherFolder);
    std::string current;
    panel.GetCurrentFolder(current);
    EXPECT_EQ(current, otherFolder);
    wintest::Click(&panel.buttons[6]);
    // The old panel is closed after its changes, so what the next panel shows can come only from
    // the settings.
    panel.DestroyWindow();

    // A new panel of the same page comes back there; another page keeps its own values.
    const struct {
        const char* pageName;
        std::string folder;
        int width, treeHeight;
        // The editor's panel was collapsed above and returns so, yet with its full width of 240.
        // The print page has no stored layout and gets 193, 280 and an open panel.
        bool shown;
    } cases[] = {
        {EditorPageName, otherFolder, 240, 150, false},
        {PrintPageName, folder, 193, 280, true},
    };
    settings->SetLastFolder(PrintPageName, folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageName);
        // No listener is set on this panel, so the page neither hears of it nor resizes it.
        CPhotoBrowserPanel again;
        again.pageName = c.pageName;
        ASSERT_TRUE(again.Create(IDD_PHOTO_BROWSER_PANEL, &page));
        EXPECT_TRUE(again.LoadLayoutFromSettings());
        again.InitFolderTree();
        wintest::RunUntil([&] { return again.thumbnailModel.GetCount() > 0; }, 5000);
        EXPECT_EQ(again.thumbnailModel.GetFolderPath(), c.folder);
        again.GetLayout(width, treeHeight, shown);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(treeHeight, c.treeHeight);
        EXPECT_EQ(shown, c.shown);
        again.DestroyWindow();
    }
}

TEST_F(PhotoBrowserPanelTest, TheFavouriteFoldersMenuNamesThePageFolder) {
    OpenPanel();
    std::string menu;
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind != ModalKind::PopupMenu)
            return ModalAnswer::Normal();
        // A std::function, because the lambda has to call itself for the submenus.
        std::function<void(CMenu*)> describe = [&](CMenu* shown) {
            // The test for null ends the recursion, since an item without a submenu gives
            // GetSubMenu nothing to return.
            for (int i = 0; shown && i < shown->GetMenuItemCount(); ++i) {
                std::string text;
                shown->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
                menu += text + "\n";
                describe(shown->GetSubMenu(i));
            }
        };
        describe(CMenu::FromHandle(static_cast<HMENU>(const_cast<void*>(r.object))));
        return ModalAnswer::Answer(0);
    });
    wintest::Click(&panel.buttons[1]);
    EXPECT_NE(menu.find("Editor"), std::string::npos) << menu;
    // After the menu closes the focus belongs to the thumbnails, not to the button that was
    // clicked.
    EXPECT_TRUE(CWnd::GetFocus() == &panel.thumbnailView);
}

TEST_F(PhotoBrowserPanelTest, StoredThumbnailSizesAreClampedAndTheSliderStoresANewOne) {
    // Sizes are held to 35 to 90: 20 is raised to 35, 120 lowered to 90, and 50 stays.
    const struct { int stored, shown; } cases[] = {{20, 35}, {120, 90}, {50, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CAppSettings::GetInstance(true)->EditorThumbnailSize = c.stored;
        // Cell size and slider are set without a folder, so the tree is left out and no list has
        // to be awaited.
        OpenPanel(EditorPageName, false);
        EXPECT_EQ(panel.thumbnailView.cellWidth, c.shown);
        EXPECT_EQ(panel.sizeSlider.GetPos(), c.shown);
        // The same panel object is created again in the next round, so its window has to go first.
        panel.DestroyWindow();
    }
    CAppSettings::GetInstance(true)->EditorThumbnailSize = 40;
    OpenPanel();
    RECT slider;
    panel.sizeSlider.GetClientRect(&slider);
    wintest::Click(&panel.sizeSlider, POINT{slider.right - 2, slider.bottom / 2});
    wintest::RunUntilIdle();
    // The exact size depends on the slider's geometry, so it is read back and then compared with
    // the view and the settings.
    const int size = panel.sizeSlider.GetPos();
    EXPECT_GT(size, 40);
    EXPECT_EQ(panel.thumbnailView.cellWidth, size);
    EXPECT_EQ(CAppSettings::GetInstance(true)->GetModuleThumbnailSize(EditorPageName), size);
    EXPECT_TRUE(CWnd::GetFocus() == &panel.thumbnailView);
}

TEST_F(PhotoBrowserPanelTest, ViewEventsArePassedOnOrActedUpon) {
    OpenPanel();
    // The photo at index 2 is what the viewer reports as shown last. It differs from both start
    // indices, 1 and 3, so the selection checked below cannot be the start photo.
    fullScreenLastShown = panel.thumbnailModel.GetPath(2);
    const struct {
        const char* event;
        const char* argument;
        bool forwarded;
        int fullScreen;  // -1 none, 0 without the edit request, 1 with it
    } cases[] = {
        {CThumbnailView::kSelectionChanged, "", true, -1},
        {CThumbnailView::kOpenRequested, "", true, -1},
        {CThumbnailView::kItemDoubleClicked, "1", true, -1},
        {CThumbnailView::kItemsMoved, "", false, -1},
        {CThumbnailView::kMenuRequested, "", false, -1},
        {CThumbnailView::kFilesChanged, "", false, -1},
        {CThumbnailView::kViewFromItemRequested, "1", false, 0},
        {CThumbnailView::kViewAllRequested, "3", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        page.events.clear();
        fullScreenCalls.clear();
        // Clears what an earlier case selected, so that a selection of 2 comes from the viewer's
        // answer in this round.
        panel.thumbnailView.ClearSelection();
        // Called directly with the view as sender, which tests the panel's handling of the event
        // apart from mouse and keyboard.
        panel.OnEvent(&panel.thumbnailView, c.event, c.argument);
        EXPECT_EQ(page.events.size(), c.forwarded ? 1u : 0u);
        if (c.forwarded && !page.events.empty()) {
            EXPECT_EQ(page.events[0], (Event{c.event, c.argument}));
        }
        ASSERT_EQ(fullScreenCalls.size(), c.fullScreen < 0 ? 0u : 1u);
        if (c.fullScreen >= 0) {
            EXPECT_EQ(fullScreenCalls[0].withEdit, c.fullScreen == 1);
            // The event's argument is the index to start from. The conversion is reached only for
            // cases with a number; std::stoi throws on an empty string.
            EXPECT_EQ(fullScreenCalls[0].start, std::stoi(c.argument));
            EXPECT_EQ(panel.thumbnailView.GetFirstSelected(), 2) << "the photo shown last is selected";
        }
    }

    // Real clicks reach the page through the panel.
    page.events.clear();
    wintest::DoubleClick(&panel.thumbnailView, CellCentre(1));
    wintest::RunUntilIdle();
    // Only the names are collected: one double click may bring several events, and the test asks
    // for no particular number or order.
    std::vector<std::string> names;
    for (const Event& e : page.events)
        names.push_back(e.name);
    EXPECT_NE(std::find(names.begin(), names.end(), CThumbnailView::kSelectionChanged), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), CThumbnailView::kItemDoubleClicked), names.end());
    std::string selected;
    panel.GetSelectedFile(selected);
    EXPECT_EQ(selected, panel.thumbnailModel.GetPath(1));
}

TEST_F(PhotoBrowserPanelTest, APhotoTheUserAsksToEditFromFullScreenOpensInTheEditor) {
    OpenPanel();
    fullScreenLastShown = panel.thumbnailModel.GetPath(3);
    // The viewer claims an edit request in both cases, so the difference in the outcome comes from
    // withEdit alone.
    fullScreenEditAsked = true;
    const struct {
        bool withEdit;
        std::vector<std::string> opened;
    } cases[] = {
        {false, {}},  // the viewer offered no edit: its answer is not taken
        {true, {panel.thumbnailModel.GetPath(3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withEdit);
        editor.opened.clear();
        // There are four photos, so a start of 7 is brought down to 3, the last index.
        panel.ShowFullScreen(c.withEdit, 7);
        ASSERT_EQ(fullScreenCalls.size(), 1u);
        EXPECT_EQ(fullScreenCalls[0].start, 3) << "a start past the list is held to it";
        EXPECT_EQ(editor.opened, c.opened);
        fullScreenCalls.clear();
    }
}

TEST_F(PhotoBrowserPanelTest, OpenFolderGoesToTheShellOrToThePage) {
    std::vector<std::vector<std::string>> launched;
    // Takes the place of starting a process, so nothing is launched; true reports success to the
    // panel.
    platform::SetProcessLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    // Called before OpenPanel on purpose: without a window it has to return 0 and launch nothing.
    EXPECT_EQ(panel.OpenFolderInShell(), 0) << "no window yet";
    OpenPanel();
    wintest::Click(&panel.buttons[0]);
    ASSERT_EQ(launched.size(), 1u);
    // Only the last argument is checked, which is the folder; the program before it is left open.
    EXPECT_EQ(launched[0].back(), folder);
    EXPECT_TRUE(page.events.empty());

    // From here the same button tells the page instead. The launch count stays at 1, so the shell
    // is not asked as well.
    panel.openFolderByEvent = true;
    wintest::Click(&panel.buttons[0]);
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(page.events, (std::vector<Event>{{CPhotoBrowserPanel::kOpenFolderRequested, ""}}));
}

TEST_F(PhotoBrowserPanelTest, KeysGoToTheFullScreenViewerTheViewOrThePage) {
    OpenPanel();
    enum Focus { View, Tree, Slider };
    // ToPage means the page receives the key, ToView that the view moves its selection. Nothing
    // and Default are checked alike: no key at the page, no viewer, and the selection stays.
    enum Outcome { Nothing, FullNoEdit, FullEdit, ToView, ToPage, Default };
    const struct {
        const char* what;
        Focus focus;
        UINT key;
        UINT modifiers;
        Outcome outcome;
    } cases[] = {
        {"Enter on the view", View, VK_RETURN, wintest::kNone, FullNoEdit},
        {"Ctrl+Enter", View, VK_RETURN, wintest::kCtrl, FullEdit},
        {"Ctrl+Enter on the tree", Tree, VK_RETURN, wintest::kCtrl, FullEdit},
        {"Alt+Enter", View, VK_RETURN, wintest::kAlt, FullNoEdit},
        {"Ctrl+Q", Tree, 'Q', wintest::kCtrl, FullNoEdit},
        {"Shift+Enter on the view", View, VK_RETURN, wintest::kShift, Nothing},
        {"Enter on the tree", Tree, VK_RETURN, wintest::kNone, Nothing},
        {"Esc on the tree", Tree, VK_ESCAPE, wintest::kNone, Nothing},
        {"Enter on the slider", Slider, VK_RETURN, wintest::kNone, Nothing},
        {"Right on the view", View, VK_RIGHT, wintest::kNone, ToView},
        {"End on the view", View, VK_END, wintest::kNone, ToView},
        {"Delete on the view", View, VK_DELETE, wintest::kNone, ToPage},
        {"a letter on the view", View, 'X', wintest::kNone, ToPage},
        {"a letter on the slider", Slider, 'X', wintest::kNone, ToPage},
        {"a letter on the tree", Tree, 'X', wintest::kNone, Default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from photo 1, so that both the viewer's start index and the effect of
        // the movement keys are known.
        panel.thumbnailModel.SelectItem(1);
        wintest::RunUntilIdle();
        fullScreenCalls.clear();
        page.keys.clear();
        CWnd* target = c.focus == View   ? static_cast<CWnd*>(&panel.thumbnailView)
                       : c.focus == Tree ? static_cast<CWnd*>(&panel.folderTree)
                                         : static_cast<CWnd*>(&panel.sizeSlider);
        target->SetFocus();
        wintest::PressKey(c.key, c.modifiers, target);
        wintest::RunUntilIdle();
        // Searched for and not compared as a whole list, because the modifier keys may arrive at
        // the page too.
        const bool toPage = std::find(page.keys.begin(), page.keys.end(), c.key) != page.keys.end();
        EXPECT_EQ(toPage, c.outcome == ToPage);
        EXPECT_EQ(fullScreenCalls.size(), (c.outcome == FullNoEdit || c.outcome == FullEdit) ? 1u : 0u);
        if (!fullScreenCalls.empty()) {
            EXPECT_EQ(fullScreenCalls[0].withEdit, c.outcome == FullEdit);
            EXPECT_EQ(fullScreenCalls[0].start, 1) << "from the first selected photo";
        }
        // From photo 1, Right goes to 2 and End to 3, the last. The viewer cases keep 1, since the
        // recorded viewer names no photo shown last in this test.
        const int expectedSelection = c.outcome != ToView ? 1 : (c.key == VK_END ? 3 : 2);
        EXPECT_EQ(panel.thumbnailView.GetFirstSelected(), expectedSelection);
    }
}

TEST_F(PhotoBrowserPanelTest, RefreshListsNewPhotosAndKeepsTheSelection) {
    OpenPanel();
    const struct {
        const char* what;
        int menuChoice;  // 0: F5 with the given modifiers
        UINT modifiers;
    } cases[] = {
        {"F5", 0, wintest::kNone},
        {"Ctrl+F5", 0, wintest::kCtrl},
        {"menu: refresh", CPhotoBrowserPanel::kRefreshCommand, 0},
        {"menu: rebuild", CPhotoBrowserPanel::kRefreshFlushCommand, 0},
    };
    // Grows by one per case and also gives the new file its name: new4.jpg first, then new5.jpg,
    // so no case overwrites an earlier photo.
    int count = panel.thumbnailModel.GetCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WritePhoto(folder + "/new" + std::to_string(count) + ".jpg", 0xFF8844AAu);
        // The selection is checked by index after the refresh, not by path.
        panel.thumbnailModel.SelectItem(2);
        if (c.menuChoice == 0) {
            wintest::PressKey(VK_F5, c.modifiers, &panel.thumbnailView);
        } else {
            // The hook lives only in this branch and has to be there before the click, because the
            // popup is answered while the click is handled.
            ScopedModalHook hook([&](const ModalRequest& r) {
                return r.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(c.menuChoice)
                                                      : ModalAnswer::Normal();
            });
            wintest::Click(&panel.buttons[4]);
        }
        WaitForThumbnails();
        // The increment is part of the check: the count expected now is the starting count of the
        // next case.
        EXPECT_EQ(panel.thumbnailModel.GetCount(), ++count);
        EXPECT_EQ(panel.thumbnailView.GetFirstSelected(), 2);
        EXPECT_EQ(panel.thumbnailModel.GetFolderPath(), folder);
    }
}

// A refresh of a folder that went meanwhile ends on the nearest folder above it, not on a list of nothing.
TEST_F(PhotoBrowserPanelTest, RefreshAfterTheFolderWentGoesToTheNearestFolderAbove) {
    // Gives the parent folder a photo of its own, so that WaitForThumbnails, which waits for at
    // least one entry, has something to find there.
    WritePhoto(home.Path("Pictures/cover.jpg"), 0xFF204060u);
    OpenPanel();
    panel.folderTree.SelectFolder(otherFolder);
    WaitForThumbnails();
    ASSERT_EQ(panel.thumbnailModel.GetFolderPath(), otherFolder);
    // Removed behind the panel's back: the tree and the list still show the folder when Refresh is
    // called.
    std::filesystem::remove_all(otherFolder);
    panel.Refresh(false);
    WaitForThumbnails();
    std::string current;
    panel.GetCurrentFolder(current);
    EXPECT_EQ(current, home.Path("Pictures")) << "the nearest folder that is still there";
    EXPECT_EQ(panel.thumbnailModel.GetFolderPath(), current);
    // The settings have to follow as well, or the next panel of this page would start from a
    // folder that is gone.
    EXPECT_EQ(CAppSettings::GetInstance(true)->GetLastFolder(EditorPageName).find("garden"),
              std::string::npos);
}

// The panel is a modeless child: the dialog's OK and Cancel would hide it.
TEST_F(PhotoBrowserPanelTest, OkAndCancelCommandsLeaveThePanelShown) {
    OpenPanel();
    for (int command : {IDOK, IDCANCEL}) {
        // Sent straight to the panel, as a press of Enter or Esc in a dialog would; the low word
        // of the parameter is the command and the high word 0.
        panel.SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
        wintest::RunUntilIdle();
        EXPECT_TRUE(panel.IsWindowVisible()) << command;
    }
}

TEST_F(PhotoBrowserPanelTest, SelectingTheSameFolderAgainReloadsNothing) {
    OpenPanel();
    // Written after the first listing, so the photo appears only if the folder is read again: 4 +
    // 1 = 5.
    WritePhoto(folder + "/late.jpg", 0xFF101010u);
    panel.folderTree.SelectFolder(otherFolder);
    panel.folderTree.SelectFolder(folder);
    WaitForThumbnails();
    EXPECT_EQ(panel.thumbnailModel.GetCount(), 5) << "a real change of folder lists again";

    // The tree reports a selection of the folder already shown: the list and the selection stay.
    panel.thumbnailModel.SelectItem(3);
    // With the file gone, a new listing would count 4. The 5 expected below therefore shows that
    // the folder was not read again.
    std::filesystem::remove(folder + "/late.jpg");
    NMTREEVIEW change;
    change.hdr = NMHDR{&panel.folderTree, CPhotoBrowserPanel::kTreeId, TVN_SELCHANGED};
    // SendMessage returns after the notification has been handled, so the address of a local
    // variable stays valid long enough.
    panel.SendMessage(WM_NOTIFY, CPhotoBrowserPanel::kTreeId, reinterpret_cast<LPARAM>(&change));
    wintest::RunUntilIdle();
    EXPECT_EQ(panel.thumbnailModel.GetCount(), 5);
    EXPECT_EQ(panel.thumbnailView.GetFirstSelected(), 3);
}

}  // namespace
