// The commands that call the view at once: the view's own events, copying, the image information window,
// the background swatches and where the tool dialogs open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <filesystem>

#include "common/AppSettings.h"
#include "controls/ControlBitmaps.h"
#include "controls/TextureBrushes.h"
#include "editor/BackgroundMenu.h"
#include "platform/window/Menu.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;

// Each row starts from the same prepared view and page, runs one handler or view event, then
// compares the whole list of recorded calls. An extra, missing or reordered call therefore fails
// the row, not just a wrong one.
TEST_F(EditorPageTest, HandlersAndViewEventsRunTheirViewCalls) {
    struct Case {
        const char* name;
        std::function<void(CEditorPage&)> run;
        std::vector<std::string> calls;
        int drawTool;  // afterwards, from 4
    };
    // Builds a function that raises the named event on the page as if it came from the page's own
    // view object. The name is captured as a pointer, so it has to outlive the table.
    const auto event = [](const char* name) {
        return [name](CEditorPage& p) { p.OnEvent(p.viewObject.get(), name, ""); };
    };
    // The first row expects the tool to change, from 4 to 21. The others expect 4 again, which
    // shows that those commands leave the current drawing tool alone.
    const Case cases[] = {
        {"no drawing tool", [](P& p) { p.OnDrawToolNone(); }, {"EndDrawTool"}, 21},
        {"drawing command A", [](P& p) { p.OnDrawCommandA(); }, {"DrawCommandA"}, 4},
        {"drawing command C", [](P& p) { p.OnDrawCommandC(); }, {"DrawCommandC"}, 4},
        {"object select", [](P& p) { p.OnObjectSelect(); }, {"ClearSelection(1)", "ObjectSelectCommand"}, 4},
        {"the view's crop", event(ViewEvents::kCrop), {"Crop"}, 4},
        {"the view's delete", event(ViewEvents::kDeleteObject), {"DeleteObject"}, 4},
        {"the view's forward", event(ViewEvents::kObjectCommand3), {"ObjectCommand3"}, 4},
        {"the view's backward", event(ViewEvents::kObjectCommand4), {"ObjectCommand4"}, 4},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is set again for every row, so no row depends on what the one before it left
        // behind.
        view->hasImage = true;
        view->canDelete = view->objectCommand3 = view->objectCommand4 = true;
        page->drawTool = 4;
        // Drops the calls made while opening the page and by earlier rows, since the comparison
        // below is exact.
        view->calls.clear();
        c.run(*page);
        EXPECT_EQ(view->calls, c.calls);
        EXPECT_EQ(page->drawTool, c.drawTool);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

// The selection is rendered when the mode is 4 and a frame exists. If either is missing, the whole
// picture is rendered instead.
TEST_F(EditorPageTest, CopyTakesTheSelectionOnlyInTheFrameMode) {
    struct Case {
        const char* name;
        bool hasImage;
        int mode;
        bool frame;
        std::vector<std::string> calls;
    };
    // The last row has the right mode and a frame but no picture, and expects no call at all, so
    // the picture has to be checked before the other two conditions count.
    const Case cases[] = {
        {"frame mode with a frame", true, 4, true, {"RenderSelection"}},
        {"frame mode without a frame", true, 4, false, {"RenderToImage(0,-1)"}},
        {"object mode with a frame", true, 5, true, {"RenderToImage(0,-1)"}},
        {"no picture", false, 4, true, {}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->hasImage = c.hasImage;
        view->imageSize = CSize(30, 20);
        view->mode = c.mode;
        view->selectionFrame = c.frame;
        view->calls.clear();
        // Sends what a real button click sends: the id and BN_CLICKED packed in one parameter, the
        // button's handle in the other. This also covers the page's command routing, not just the
        // handler.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(P::kCopyId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(P::kCopyId)));
        EXPECT_EQ(view->calls, c.calls);
        // The clipboard is not emptied between rows, so in the row without a picture it may still
        // hold an earlier copy and would prove nothing.
        if (c.hasImage) {
            EXPECT_TRUE(CImageBuffer::CanPasteFromClipboard());
        }
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

TEST_F(EditorPageTest, ImageInformationOpensAtTheTopRightAndClosesOnTheSecondPress) {
    Open();
    view->hasImage = true;
    const auto press = [&] {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(P::kImageInfoId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(P::kImageInfoId)));
        wintest::RunUntilIdle();
    };
    press();
    // Stops the test here on failure, because the position checks below mean nothing without an
    // open window.
    ASSERT_TRUE(page->IsImageInfoShown());
    EXPECT_TRUE(page->imageInfoWindow.IsWindowVisible());
    RECT pageRect, info;
    page->GetWindowRect(&pageRect);
    page->imageInfoWindow.GetWindowRect(&info);
    EXPECT_EQ(info.right, pageRect.right);
    EXPECT_EQ(info.top, pageRect.top);
    press();
    EXPECT_FALSE(page->IsImageInfoShown());
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    // Ctrl+E does the same.
    page->OnImageInfoFocus();
    // The second press closed the window, so this call has to open it again. The focus still goes
    // back to the view, not to the new window.
    EXPECT_TRUE(page->IsImageInfoShown());
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
}

// A menu id is the first id plus the texture's index. The view receives the index itself, while
// the setting holds -1 in place of the reference index.
TEST_F(EditorPageTest, TheBackgroundMenuSetsTheTextureAndStoresMinusOneForTheReference) {
    ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    const int count = CTextureBrushes::GetInstance(true)->GetCount();
    // Two textures are the least that allow a choice other than the reference.
    ASSERT_GE(count, 2);
    struct Case {
        const char* name;
        int current;
        int answer;
        int background;  // the view's afterwards
        int stored;
    };
    const int first = CBackgroundMenu::kFirstId;
    const int reference = CBackgroundMenu::kReferenceIndex;
    const int other = reference == 0 ? 1 : 0;
    // The last texture may itself be the reference, so its stored value is worked out here. An
    // answer of 0 and the id first + count, one past the end, both keep the current texture.
    const Case cases[] = {
        {"the reference texture", other, first + reference, reference, -1},
        {"another texture", reference, first + other, other, other},
        {"the last texture", reference, first + count - 1, count - 1,
         count - 1 == reference ? -1 : count - 1},
        {"closed without a choice", other, 0, other, other},
        {"an id past the textures", other, first + count, other, other},
    };
    Open();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->backgroundIndex = c.current;
        // A value that no row expects. It shows that the setting is written in every case, even
        // when the menu closes without a choice.
        settings->EditorBackground = 99;
        std::vector<UINT> ids, checked;
        // Answers the menu in place of a user. It must be in place before the button message is
        // sent, because the menu runs inside that call.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            auto menu = static_cast<HMENU>(const_cast<void*>(request.object));
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                const UINT id = GetMenuItemID(menu, i);
                ids.push_back(id);
                if (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED)
                    checked.push_back(id);
            }
            return ModalAnswer::Answer(c.answer);
        });
        page->SendMessage(WM_COMMAND, MAKEWPARAM(P::kBackgroundId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(P::kBackgroundId)));
        // One item per texture. Stopping here on a mismatch also keeps front() below from reading
        // an empty list.
        ASSERT_EQ(ids.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(ids.front(), static_cast<UINT>(first));
        EXPECT_EQ(checked, std::vector<UINT>{static_cast<UINT>(first + c.current)});
        EXPECT_EQ(view->backgroundIndex, c.background);
        EXPECT_EQ(settings->EditorBackground, c.stored);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
    EXPECT_TRUE(page->IsCommandBuilt(P::kBackgroundId));
}

TEST_F(EditorPageTest, ScreenshotOfTheBackgroundMenu) {
    ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    Open();
    view->backgroundIndex = 1;
    // Stays false unless the menu really opened, a matching window was found and the file was
    // written.
    bool saved = false;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::PopupMenu)
            return ModalAnswer::Normal();
        // The callback runs while the menu is still open, the one time it can be grabbed. The
        // width limit of 300 leaves out wider windows.
        return ModalAnswer::Driven([&] {
            // The menu is the one window shown above the host.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->width() < 300)
                    saved =
                        widget->grab().save(QString::fromStdString(shots + "/editor-background-menu.png"));
        });
    });
    page->OnBackgroundMenu();
    EXPECT_TRUE(saved);
}

TEST_F(EditorPageTest, TheStoredBackgroundComesBackAtStart) {
    ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // A stored -1 has to show as the reference index, and a plain index such as 2 as itself.
    for (const auto& [stored, shown] : {std::pair{-1, CBackgroundMenu::kReferenceIndex}, std::pair{2, 2}}) {
        SCOPED_TRACE(stored);
        // Has to be set before the page is created, since the view's index is checked straight
        // after creation.
        settings->EditorBackground = stored;
        // The page owns the view it gets from this factory. The plain pointer kept in the fixture
        // is replaced on each pass, as the earlier view goes away with its page.
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<RecordingView>();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        EXPECT_EQ(view->backgroundIndex, shown);
        page->DestroyWindow();
    }
    EXPECT_EQ(CBackgroundMenu::TextureTiles().size(),
              static_cast<std::size_t>(CTextureBrushes::GetInstance(true)->GetCount()));
}

// With false the dialog goes to the top left corner of the tool tabs, with true to the bottom left
// corner of the page. Both are screen coordinates.
TEST_F(EditorPageTest, ToolDialogsOpenAtTheToolTabsOrBelowThePage) {
    Open();
    RECT tabs, whole;
    page->toolTabs.GetWindowRect(&tabs);
    page->GetWindowRect(&whole);
    CPoint at;
    page->GetDialogPosition(at, false);
    EXPECT_EQ(at, CPoint(tabs.left, tabs.top));
    page->GetDialogPosition(at, true);
    EXPECT_EQ(at, CPoint(whole.left, whole.bottom));
}

}  // namespace
