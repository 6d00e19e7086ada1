// The filter menu's preset, region, point, choice, colour, overlay and option entries and the detail and
// channel buttons, with a recording view: each entry opens its dialog at its place and commits once with the
// dialog's values only after OK and past its test; the overlay pictures (none, one, several, one that does
// not load) and the picture-option presets; the two buttons' preset menus and their jobs; Ctrl+F and Ctrl+G;
// and two dialogs that give the view its picture back, driven on the page with its own view.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "effects/CentreWeightedDlg.h"
#include "effects/ChannelEffectDlg.h"
#include "effects/ChoiceFilterDlgs.h"
#include "effects/ColourFilterDlgs.h"
#include "effects/Effect336Dlg.h"
#include "effects/ImageOptionsDlg.h"
#include "effects/JobRunner.h"
#include "effects/OverlayDlg.h"
#include "effects/PointFilterDlgs.h"
#include "effects/PresetFilterDlg.h"
#include "imaging/PresetTables.h"
#include "platform/window/Input.h"
#include "tests/editor/EffectMenuSupport.h"

namespace {

using P = CEditorPage;
using Changes = std::vector<std::string>;

// SetPos moves the thumb without telling the dialog, so the end-of-drag message is sent by hand.
// Its last parameter carries the slider object's own address, unlike Select below, which passes a
// window handle.
void Release(CWnd& dialog, CSliderCtrl& slider, int position) {
    slider.SetPos(position);
    dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(&slider));
}

// SetCurSel sends no notification either, so the matching command message follows it. The
// notification is a parameter because combo boxes report CBN_SELCHANGE and list boxes
// LBN_SELCHANGE; the template accepts both kinds of control.
template <class List>
void Select(CWnd& dialog, List& list, int index, UINT notification) {
    list.SetCurSel(index);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), notification),
                       reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
}

// Clicks OK and, for a dialog that ends from its full-size job, waits for that job; its done message ends
// the dialog.
void FinishWithOk(CDialog& dialog) {
    // A dialog that is neither of the two types tested below gets no wait: for it the function
    // returns straight after the click.
    wintest::Click(dialog.GetDlgItem(IDOK));
    // A dialog whose OK starts a job ends when that job's done message arrives, after the worker stops.
    if (auto* thumbnail = dynamic_cast<CThumbnailToolDlg*>(&dialog))
        wintest::RunUntil([&] { return !thumbnail->IsJobRunning(); }, 20000);
    else if (auto* tool = dynamic_cast<CImageToolDlg*>(&dialog)) {
        wintest::RunUntil([&] { return !tool->jobRunner.IsRunning(); }, 20000);
        // The worker posts its done message just after it stops.
        wintest::RunFor(100);
    }
}

// The cast is to a reference, so a dialog of another type throws std::bad_cast instead of letting
// a case write into members that are not there.
template <class Dialog>
Dialog& As(CDialog& dialog) {
    return dynamic_cast<Dialog&>(dialog);
}

// Adds to the menu fixture a main window for the application, known colours in the settings and a
// folder path for overlay pictures. The tests then drive one page through Choose and read back
// what the recording view was told.
class FilterDialogsTest : public EffectMenuTest {
protected:
    void SetUp() override {
        EffectMenuTest::SetUp();
        // The base SetUp runs first and TearDown clears this pointer before the base TearDown, so
        // the application does not point at the host window while the base fixture takes it down.
        app.m_pMainWnd = &host;
        CAppSettings* settings = CAppSettings::GetInstance(true);
        // Each colour has three different bytes, so a swapped red and blue would show. RGB(0x40,
        // 0x60, 0x80) is stored as 0x00806040, and the toned print case expects it as FF406080:
        // opaque alpha, then red, green and blue.
        settings->Filter70Color = RGB(0x40, 0x60, 0x80);
        settings->Filter55Color = RGB(0x10, 0x20, 0x30);
        settings->Filter8Color = RGB(0xA0, 0xB0, 0xC0);
        settings->Filter56Color = RGB(0x01, 0x02, 0x03);
        settings->PresetFilterIndex = 13;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        EffectMenuTest::TearDown();
    }
    // The page with the overlay entries listing a folder of the test's.
    void OpenWithOverlays() {
        OpenEffects();
        // Set after OpenEffects because the page has to exist first.
        page->overlayFolder = overlays.string();
    }
    // The page clears its job kind when it handles the done message, so this loop has to keep
    // messages running; a plain sleep would not do. After ten seconds it gives up silently and
    // leaves the failure to the caller's expectations.
    void WaitForJob() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (page->jobKind != P::kNoJob && std::chrono::steady_clock::now() < until)
            wintest::RunUntilIdle();
    }
    // Holds after each command, whether it committed, was cancelled or did nothing: the wait
    // cursor calls are balanced and the keyboard is back on the picture view.
    void ExpectCommandEnded() {
        EXPECT_EQ(WaitCursorDepth(), 0);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
    class App : public CWinApp {};
    App app;
    // Built from home, a base class member and therefore constructed before this one. The overlay
    // test creates and removes the folder itself.
    std::filesystem::path overlays = home.Path("overlays");
};

// One row of the dialog table. The type is held by reference because std::type_info cannot be
// copied, so what it refers to has to outlive the row; typeid results last for the whole program.
struct DialogCase {
    const char* name;
    int id;
    const std::type_info& type;
    std::function<void(CDialog&)> drive;  // sets values and ends the dialog
    const char* call;                     // null: nothing committed
};

TEST_F(FilterDialogsTest, EachDialogEntryCommitsItsValuesOnceAfterOkAndPastItsTest) {
    // Taken from the choice table instead of being written out, so the expected text follows the
    // table when a parameter there changes. Row 2 is the third look.
    const std::string lookParameter = std::to_string(choice::RowParameter(2));
    const DialogCase cases[] = {
        {"frosted glass", 41, typeid(CFilter41Dlg),
         [](CDialog& d) {
             auto& g = As<CFilter41Dlg>(d);
             Release(g, g.slider1, 3);
             Release(g, g.slider2, 7);
             Select(g, g.choiceBox, 1, CBN_SELCHANGE);
             FinishWithOk(g);
         },
         "CommitFilter41(3,7,1,0) 20x10"},
        {"frosted glass at distance 1", 41, typeid(CFilter41Dlg),
         [](CDialog& d) {
             auto& g = As<CFilter41Dlg>(d);
             // Only the second slider moves. OK still ends the dialog, but a distance of 1 fails
             // the entry's test, so the row expects no commit.
             Release(g, g.slider2, 1);
             FinishWithOk(g);
         },
         nullptr},
        {"engraving", 45, typeid(CFilter45Dlg),
         [](CDialog& d) {
             auto& e = As<CFilter45Dlg>(d);
             Release(e, e.slider, 6);
             // Row 2 of the list reaches the commit as the pair 0 and 1, not as its index: the
             // expected text is (6,0,1) with the slider's 6 in front.
             Select(e, e.choiceBox, 2, CBN_SELCHANGE);
             FinishWithOk(e);
         },
         "CommitFilter45(6,0,1) 20x10"},
        {"engraving at spacing 1", 45, typeid(CFilter45Dlg),
         [](CDialog& d) {
             auto& e = As<CFilter45Dlg>(d);
             // Spacing 1 is the value at which the entry commits nothing, although the dialog was
             // closed with OK.
             Release(e, e.slider, 1);
             FinishWithOk(e);
         },
         nullptr},
        {"glowing edges", 46, typeid(CFilter46Dlg),
         [](CDialog& d) {
             auto& e = As<CFilter46Dlg>(d);
             wintest::Click(&e.neonBox);
             FinishWithOk(e);
         },
         "CommitFilter46() 20x10"},
        {"soft glow", 59, typeid(CFilter59Dlg),
         [](CDialog& d) {
             auto& g = As<CFilter59Dlg>(d);
             Release(g, g.slider, 12);
             Select(g, g.choiceBox, 1, CBN_SELCHANGE);
             FinishWithOk(g);
         },
         "CommitFilter59(12,1) 20x10"},
        {"quick-look list", 13, typeid(CEffectListDlg),
         [](CDialog& d) {
             auto& l = As<CEffectListDlg>(d);
             // Entry 7 is counted from 0. With three strengths to a look, 7 / 3 = 2 is the third
             // look and 7 % 3 = 1 its medium, which is the 1 in the expected ApplyEffectList call.
             Select(l, l.list, 7, LBN_SELCHANGE);
             FinishWithOk(l);
         },
         nullptr},  // checked below with the list's parameter
        {"toned print", 70, typeid(CFilter70Dlg),
         [](CDialog& d) {
             auto& t = As<CFilter70Dlg>(d);
             // The sliders work in hundredths of the committed values: 40, 150 and -20 become 0.4,
             // 1.5 and -0.2. The colour in the brackets comes from the settings written in SetUp.
             Release(t, t.slider1, 40);
             Release(t, t.slider2, 150);
             Release(t, t.slider3, -20);
             FinishWithOk(t);
         },
         "CommitFilter70[FF406080](0.4,1.5,-0.2) 20x10"},
        {"graduated filter", 55, typeid(CFilter55Dlg),
         [](CDialog& d) {
             auto& g = As<CFilter55Dlg>(d);
             Select(g, g.modeList, 1, CBN_SELCHANGE);
             // The mode index passes through unchanged as 1, while the slider is divided by 100,
             // so -30 arrives as -0.3.
             Release(g, g.slider, -30);
             FinishWithOk(g);
         },
         "CommitFilter55[FF102030](1,-0.3) 20x10"},
        {"graduated filter at 0", 55, typeid(CFilter55Dlg),
         [](CDialog& d) {
             auto& g = As<CFilter55Dlg>(d);
             // A strength of 0 is the case that must not commit, even after OK.
             Release(g, g.slider, 0);
             FinishWithOk(g);
         },
         nullptr},
        {"colour layer: the mode of the list's first row", 8, typeid(CFilter8Dlg),
         [](CDialog& d) {
             auto& c = As<CFilter8Dlg>(d);
             // The list index is not the mode: row 0 is committed as mode 1. The slider's 50
             // becomes 0.5, and the last argument stays 0.
             Select(c, c.modeList, 0, CBN_SELCHANGE);
             Release(c, c.slider, 50);
             FinishWithOk(c);
         },
         "CommitFilter8[FFA0B0C0](1,0.5,0) 20x10"},
        {"tile mosaic: the second value first", 56, typeid(CFilter56Dlg),
         [](CDialog& d) {
             auto& m = As<CFilter56Dlg>(d);
             // All four texts differ, so the order of the arguments can be checked. The second
             // edit's 5 comes before the first edit's 3, then 9 and 2 follow in order, and the
             // last 2 is the list's index.
             SetWindowTextStr(&m.edit1, "3");
             SetWindowTextStr(&m.edit2, "5");
             SetWindowTextStr(&m.edit3, "9");
             SetWindowTextStr(&m.edit4, "2");
             Select(m, m.choiceList, 2, CBN_SELCHANGE);
             FinishWithOk(m);
         },
         "CommitFilter56[FF010203](5,3,9,2,2) 20x10"},
        {"spotlight", 7, typeid(CFilter7Dlg),
         [](CDialog& d) {
             auto& s = As<CFilter7Dlg>(d);
             // Only the third and fourth arguments are set here, 60 as 0.6 and 20 as 0.2. The two
             // leading 0.5 values and the final 0 are what the dialog commits when they are left
             // alone.
             Release(s, s.slider1, 60);
             Release(s, s.slider2, 20);
             FinishWithOk(s);
         },
         "CommitFilter7(0.5,0.5,0.6,0.2,0) 20x10"},
        {"sparkle", 35, typeid(CFilter35Dlg), [](CDialog& d) { FinishWithOk(d); }, "CommitFilter35() 20x10"},
        {"picture options", 74, typeid(CImageOptionsDlg),
         [](CDialog& d) {
             auto& o = As<CImageOptionsDlg>(d);
             // Clicked in the order 5, 2 but expected as 2,5: the options are committed in
             // ascending order, not in the order of the clicks. The 100 and 0 before them are
             // untouched values of the dialog.
             wintest::Click(&o.toggles[5]);
             wintest::Click(&o.toggles[2]);
             FinishWithOk(o);
         },
         "CommitFilter74(100,0,2,5) 20x10"},
        {"picture options without an option", 74, typeid(CImageOptionsDlg),
         [](CDialog& d) {
             // OK is disabled then; the page's own test still holds when it comes.
             d.SendMessage(WM_COMMAND, IDOK);
         },
         nullptr},
        {"overlay", 72, typeid(COverlayImageDlg), [](CDialog& d) { FinishWithOk(d); },
         "CommitOverlay() 20x10"},
        {"preset filter", 6, typeid(CPresetFilterDlg), [](CDialog& d) { FinishWithOk(d); },
         "CommitPresetFilter() 20x10"},
        {"centre focus", 9, typeid(CFilter9Dlg),
         [](CDialog& d) {
             auto& c = As<CFilter9Dlg>(d);
             Release(c, c.slider1, 50);
             Release(c, c.slider2, 40);
             FinishWithOk(c);
         },
         "CommitFilter9() 20x10"},
    };
    OpenEffects();
    // The rows share one page, so each also shows that the dialog before it left the page usable.
    // Clearing the calls keeps an earlier commit out of the comparison, and comparing the whole
    // list catches a second commit as well as a missing one.
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        view->calls.clear();
        Choose(P::kEffect2Id, c.id, c.drive);
        // Has to be an ASSERT: the next line dereferences the pointer, which is null when no
        // dialog opened.
        ASSERT_NE(dialogType, nullptr);
        EXPECT_EQ(*dialogType, c.type);
        // This row's text is built at run time and the table holds only plain character pointers,
        // so it is compared here instead of through the call field.
        if (c.id == 13)
            EXPECT_EQ(effects->Changes(), Changes{"ApplyEffectList(1," + lookParameter + ") 20x10"})
                << "entry 7: the medium of the third look";
        else
            EXPECT_EQ(effects->Changes(), c.call ? Changes{c.call} : Changes{});
        ExpectCommandEnded();
    }
}

TEST_F(FilterDialogsTest, EachDialogEntryOpensAtItsPlaceAndCancelCommitsNothing) {
    const struct Case {
        int id;
        const std::type_info& type;
        // True for the two entries that open under the page's lower left corner; the others open
        // at the top left corner of the tool tabs.
        bool belowPage;
    } cases[] = {
        {6, typeid(CPresetFilterDlg), true},   {7, typeid(CFilter7Dlg), false},
        {8, typeid(CFilter8Dlg), false},       {9, typeid(CFilter9Dlg), true},
        {13, typeid(CEffectListDlg), false},   {35, typeid(CFilter35Dlg), false},
        {41, typeid(CFilter41Dlg), false},     {45, typeid(CFilter45Dlg), false},
        {46, typeid(CFilter46Dlg), false},     {55, typeid(CFilter55Dlg), false},
        {56, typeid(CFilter56Dlg), false},     {59, typeid(CFilter59Dlg), false},
        {70, typeid(CFilter70Dlg), false},     {72, typeid(COverlayImageDlg), false},
        {74, typeid(CImageOptionsDlg), false},
    };
    OpenEffects();
    RECT tabs{}, pageRect{};
    page->toolTabs.GetWindowRect(&tabs);
    page->GetWindowRect(&pageRect);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view->calls.clear();
        // Starts at a place that is not expected, so a dialog that matches neither cast below
        // fails the comparison instead of passing by chance.
        CPoint asked(-1, -1);
        // The requested position is read while the dialog is open. The tile mosaic keeps its own
        // pair of fields, so it is tried separately when the first cast fails.
        Choose(P::kEffect2Id, c.id, [&](CDialog& dialog) {
            if (auto* tool = dynamic_cast<CImageToolDlg*>(&dialog))
                asked = CPoint(tool->requestedLeft, tool->requestedTop);
            else if (auto* mosaic = dynamic_cast<CFilter56Dlg*>(&dialog))
                asked = CPoint(mosaic->requestedLeft, mosaic->requestedTop);
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
        ASSERT_NE(dialogType, nullptr);
        EXPECT_EQ(*dialogType, c.type);
        EXPECT_EQ(asked, c.belowPage ? CPoint(pageRect.left, pageRect.bottom) : CPoint(tabs.left, tabs.top));
        EXPECT_TRUE(effects->Changes().empty());
        ExpectCommandEnded();
    }
}

// The overlay submenu for `count` files and the picture-option presets' submenu.
std::string OverlaySubmenu(std::size_t count) {
    // Text in the form the menu's layout is recorded in: the dialog's entry, then a bar and one id
    // per file. No files give "[Overlay pictures: 72]" without a bar; two files add " |" and the
    // first two overlay ids.
    std::string text = "[Overlay pictures: 72";
    if (count)
        text += " |";
    for (std::size_t i = 0; i < count; ++i)
        text += " " + std::to_string(P::kOverlayFirstId + int(i));
    return text + "]";
}

std::string PresetSubmenu() {
    std::string text = "[Picture options: 74 |";
    // The upper bound is included, so a preset count of 3 gives four entries. The page's menu and
    // the test of the presets count the same way.
    for (int i = 0; i <= GetPresetCount(); ++i)
        text += " " + std::to_string(P::kOptionPresetFirstId + i);
    return text + "]";
}

// The submenu of the menu's layout that begins with `title`.
std::string Submenu(const std::string& layout, const std::string& title) {
    // The bracket and the colon are part of the search, so a title that is only the beginning of a
    // longer one does not match. The cut runs to the first closing bracket, which requires that
    // the wanted submenu holds no further submenu; a missing title gives an empty string.
    const std::size_t at = layout.find("[" + title + ":");
    return at == std::string::npos ? std::string() : layout.substr(at, layout.find(']', at) - at + 1);
}

TEST_F(FilterDialogsTest, TheOverlayPicturesAreListedByTitleAndEachDrawsItsFile) {
    const struct Case {
        const char* name;
        std::vector<std::string> files;   // "bad.png" holds no picture
        std::vector<std::string> titles;  // in the listing's order
    } cases[] = {
        {"no folder", {}, {}},
        {"one picture", {"Stars.png", "notes.txt"}, {"Stars"}},
        {"several, one that does not load", {"rain.png", "bad.png", "Clouds.png"}, {"bad", "Clouds", "rain"}},
    };
    // The page is opened once while the folder changes for every case, so the menu has to list the
    // folder again each time it opens.
    OpenWithOverlays();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a folder that does not exist is not an error, so the first case passes here
        // too. It then creates nothing, which tests a missing folder and not an empty one.
        std::filesystem::remove_all(overlays);
        if (!c.files.empty())
            std::filesystem::create_directories(overlays);
        for (const std::string& name : c.files) {
            const std::string path = (overlays / name).string();
            if (name == "bad.png" || name == "notes.txt") {
                // The file has a picture's extension but no picture data, so bad.png is listed
                // like the others and fails only when it is loaded. The temporary stream closes at
                // the end of the statement, before the menu reads the folder.
                std::ofstream(path) << "not a picture";
            } else {
                QImage picture(8, 6, QImage::Format_ARGB32);
                picture.fill(QColor(255, 0, 0, 128));
                ASSERT_TRUE(picture.save(QString::fromStdString(path)));
            }
        }
        // Answering 0 closes the menu without a choice; the layout is recorded all the same.
        Choose(P::kEffect2Id, 0);
        EXPECT_EQ(Submenu(layout, "Overlay pictures"), OverlaySubmenu(c.titles.size()));
        for (std::size_t i = 0; i < c.titles.size(); ++i) {
            // This pass only checks the titles, yet choosing an entry also draws its picture. That
            // is why the calls are cleared before the commits are counted below.
            Choose(P::kEffect2Id, P::kOverlayFirstId + int(i));
            EXPECT_EQ(captions, c.titles[i]);
        }
        // Each picture that loads is drawn on a copy and committed; the broken one and an id past the list
        // commit nothing.
        view->calls.clear();
        Changes expected;
        // Runs one step beyond the titles on purpose. For three titles it chooses four ids and
        // expects two commits: nothing comes from the broken picture or from the id after the last
        // one. Without a folder the single id chosen is already past the list.
        for (std::size_t i = 0; i <= c.titles.size(); ++i) {
            Choose(P::kEffect2Id, P::kOverlayFirstId + int(i));
            if (i < c.titles.size() && c.titles[i] != "bad")
                expected.push_back("CommitOverlay() 20x10");
            ExpectCommandEnded();
        }
        EXPECT_EQ(effects->Changes(), expected);
        EXPECT_EQ(dialogType, nullptr);
    }
}

TEST_F(FilterDialogsTest, ThePictureOptionPresetsAreNumberedAndEachAppliesItsPreset) {
    OpenWithOverlays();
    Choose(P::kEffect2Id, 0);
    EXPECT_EQ(Submenu(layout, "Picture options"), PresetSubmenu());
    Choose(P::kEffect2Id, 74, [](CDialog& d) { wintest::Click(d.GetDlgItem(IDCANCEL)); });
    EXPECT_EQ(captions, "Picture options...") << "the dialog's entry takes the submenu's title";
    view->calls.clear();
    Changes expected;
    // Goes one past the last preset, whose index is GetPresetCount() itself. Captions count from 1
    // and commits from 0, so index 0 is "Preset 1" and is expected as ApplyFilter74Preset(0).
    for (int i = 0; i <= GetPresetCount() + 1; ++i) {
        SCOPED_TRACE(i);
        Choose(P::kEffect2Id, P::kOptionPresetFirstId + i);
        if (i <= GetPresetCount()) {
            EXPECT_EQ(captions, "Preset " + std::to_string(i + 1));
            expected.push_back("ApplyFilter74Preset(" + std::to_string(i) + ")");
        }
        ExpectCommandEnded();
    }
    EXPECT_EQ(effects->Changes(), expected) << "an id past the presets does nothing";
}

TEST_F(FilterDialogsTest, ThePlainPressesOfTheDetailAndChannelButtonsRunTheirDialogs) {
    OpenEffects();
    RECT tabs{}, pageRect{};
    page->toolTabs.GetWindowRect(&tabs);
    page->GetWindowRect(&pageRect);
    CPoint asked;
    // The detail dialog: its previews are jobs; OK waits for the last one.
    Choose(P::kEffect336Id, 0, [&](CDialog& d) {
        auto& detail = As<CEffect336Dlg>(d);
        asked = CPoint(detail.requestedLeft, detail.requestedTop);
        // The sliders count in tenths: 30 and 20 are committed as 3 and 2.
        Release(detail, detail.slider1, 30);
        Release(detail, detail.slider2, 20);
        // OK takes input again once the preview's done message came.
        wintest::RunUntil([&] { return !detail.jobRunner.IsRunning() && detail.IsWindowEnabled(); }, 10000);
        FinishWithOk(detail);
    });
    ASSERT_NE(dialogType, nullptr);
    EXPECT_EQ(*dialogType, typeid(CEffect336Dlg));
    EXPECT_EQ(asked, CPoint(tabs.left, tabs.top));
    EXPECT_EQ(effects->Changes(), Changes{"ApplyEffect336(3,2) 20x10"});
    ExpectCommandEnded();

    view->calls.clear();
    Choose(P::kEffect338Id, 0, [&](CDialog& d) {
        auto& glow = As<CEffect338Dlg>(d);
        asked = CPoint(glow.requestedLeft, glow.requestedTop);
        // The first value is an index into the channel types and is committed as that type's
        // parameter. Of the others only the third is scaled, from 20 to 2; 70 and 30 pass
        // unchanged.
        glow.SetValues(1, 70, 20, 30);
        FinishWithOk(glow);
    });
    ASSERT_NE(dialogType, nullptr);
    EXPECT_EQ(*dialogType, typeid(CEffect338Dlg));
    EXPECT_EQ(asked, CPoint(pageRect.left, pageRect.bottom));
    EXPECT_EQ(
        effects->Changes(),
        Changes{"ApplyEffect338(" + std::to_string(channeleffect::kTypes[1].parameter) + ",70,2,30) 20x10"});
    ExpectCommandEnded();

    // Cancelling must leave both buttons ready for another press, so their built and enabled state
    // is checked as well as the empty list of changes.
    for (int button : {P::kEffect336Id, P::kEffect338Id}) {
        SCOPED_TRACE(button);
        view->calls.clear();
        Choose(button, 0, [](CDialog& d) { wintest::Click(d.GetDlgItem(IDCANCEL)); });
        EXPECT_NE(dialogType, nullptr);
        EXPECT_TRUE(effects->Changes().empty()) << "Cancel";
        EXPECT_TRUE(page->IsCommandBuilt(button));
        EXPECT_TRUE(Enabled(button));
    }
}

TEST_F(FilterDialogsTest, TheDropDownPartsRunTheirPresetsAsJobs) {
    const struct Case {
        int button;
        int item;
        int kind;
        std::string layout;
        std::string caption;
        std::string call;
    } cases[] = {
        {P::kEffect336Id, 3, P::kJobLevelPreset, "1 2 3 4 5 6 7 8 9", "Detail, level 3",
         "ApplyEffect336(1.5,1.5) 20x10"},
        {P::kEffect336Id, 9, P::kJobLevelPreset, "1 2 3 4 5 6 7 8 9", "Detail, level 9",
         "ApplyEffect336(8,5) 20x10"},
        {P::kEffect338Id, 2, P::kJobChannelPreset, "1 2 3", "Medium", "ApplyEffect338(3,75,5,50) 20x10"},
    };
    OpenEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        view->calls.clear();
        // The flag tells the page that the arrow part was pressed. Without it the same command
        // opens the dialog, as in the test of the plain presses.
        static_cast<CMenuButton*>(page->GetDlgItem(c.button))->dropDownPressed = true;
        Choose(c.button, c.item);
        EXPECT_EQ(layout, c.layout);
        EXPECT_EQ(captions, c.caption);
        EXPECT_EQ(dialogType, nullptr);
        // Can be checked right after Choose because the job kind is cleared only when the done
        // message is handled, and no messages run between the two lines. The commit belongs to
        // that handling too, so the list of changes is still empty.
        EXPECT_EQ(page->jobKind, c.kind);
        EXPECT_TRUE(effects->Changes().empty()) << "nothing before the job is done";
        WaitForJob();
        EXPECT_EQ(effects->Changes(), Changes{c.call}) << "committed with the preset's own values";
        // After the commit the page holds no job picture, accepts input again and has dropped the
        // arrow flag, so the next press starts as a plain one.
        EXPECT_FALSE(page->jobImage.IsValid());
        EXPECT_TRUE(host.IsWindowEnabled());
        ExpectCommandEnded();
        EXPECT_FALSE(static_cast<CMenuButton*>(page->GetDlgItem(c.button))->dropDownPressed);
    }
    // A closed menu starts nothing.
    page->effect338Button.dropDownPressed = true;
    Choose(P::kEffect338Id, 0);
    EXPECT_EQ(page->jobKind, P::kNoJob);
}

// Puts the page in the state of a running preset job without starting a worker, then delivers the
// end message itself. This makes the failure certain and needs no waiting.
TEST_F(FilterDialogsTest, APresetJobThatFailsCommitsNothing) {
    OpenEffects();
    const UINT done = GetJobDoneMessage();
    for (int kind : {int(P::kJobChannelPreset), int(P::kJobLevelPreset)}) {
        SCOPED_TRACE(kind);
        view->calls.clear();
        page->BeginJob();
        page->jobKind = kind;
        page->jobPreset = 1;
        // A valid picture is in place, so only the reported failure can keep it from being
        // committed.
        page->jobImage = CImageBuffer(20, 10);
        // The 1 in the first parameter reports the failure. SendMessage returns after the handler
        // has run, so the results can be checked at once.
        page->SendMessage(done, 1, 0);
        EXPECT_TRUE(effects->Changes().empty());
        EXPECT_EQ(page->jobKind, P::kNoJob);
        EXPECT_FALSE(page->IsJobProgressShown());
        EXPECT_TRUE(host.IsWindowEnabled());
        ExpectCommandEnded();
    }
}

TEST_F(FilterDialogsTest, TheChannelButtonAndTheKeysNeedAPicture) {
    const struct Case {
        const char* name;
        std::function<void()> act;
        bool picture;
        // A pointer instead of a reference, because null stands for the cases in which no dialog
        // may open.
        const std::type_info* type;
    } cases[] = {
        {"Ctrl+F", [this] { wintest::PressKey('F', wintest::kCtrl, page->viewObject.get()); }, true,
         &typeid(CEffectListDlg)},
        {"Ctrl+G", [this] { wintest::PressKey('G', wintest::kCtrl, page->viewObject.get()); }, true,
         &typeid(CEffect338Dlg)},
        {"Ctrl+F without a picture",
         [this] { wintest::PressKey('F', wintest::kCtrl, page->viewObject.get()); }, false, nullptr},
        {"Ctrl+G without a picture",
         [this] { wintest::PressKey('G', wintest::kCtrl, page->viewObject.get()); }, false, nullptr},
        {"channel button without a picture", [this] { Press(P::kEffect338Id); }, false, nullptr},
        {"its drop-down part without a picture",
         [this] {
             page->effect338Button.dropDownPressed = true;
             Press(P::kEffect338Id);
         },
         false, nullptr},
    };
    OpenEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->hasImage = c.picture;
        const std::type_info* opened = nullptr;
        bool menu = false;
        // Dialogs are answered with Cancel without being run, which is enough to learn their type.
        // A popup menu is closed and noted, and other requests take their normal course.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::PopupMenu) {
                menu = true;
                return ModalAnswer::Answer(0);
            }
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            opened = &typeid(*request.window);
            return ModalAnswer::Answer(IDCANCEL);
        });
        // The shortcuts are pressed on the view, so it gets the focus again before each case.
        page->viewObject->SetFocus();
        view->calls.clear();
        c.act();
        wintest::RunUntilIdle();
        if (c.type) {
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(*opened, *c.type);
        } else {
            EXPECT_EQ(opened, nullptr);
        }
        EXPECT_FALSE(menu);
        EXPECT_TRUE(effects->Changes().empty());
        // The arrow flag has to be cleared even when the press does nothing for want of a picture.
        // Otherwise the next plain press would be taken for the arrow part.
        EXPECT_FALSE(page->effect338Button.dropDownPressed);
    }
}

// The soft glow and the tile mosaic give the view its picture back however they end: on the page with its
// own view, their preview still becomes the picture as one step after OK, and Cancel leaves it as it was.
class FilterDialogsRealPageTest : public EditorPageTest {
protected:
    // Sends the command a click would send. The call returns only after the menu and the modal
    // dialog have ended, so the caller can check the picture straight away.
    void Press(int id) {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)));
    }
};

TEST_F(FilterDialogsRealPageTest, TheDialogsThatRestoreTheViewStillCommitTheirPreview) {
    const struct Case {
        int id;
        std::function<void(CDialog&)> change;
    } cases[] = {
        {59,
         [](CDialog& d) {
             auto& g = As<CFilter59Dlg>(d);
             Release(g, g.slider, 10);
         }},
        {56,
         [](CDialog& d) {
             auto& m = As<CFilter56Dlg>(d);
             SetWindowTextStr(&m.edit1, "4");
             SetWindowTextStr(&m.edit2, "4");
         }},
    };
    page = std::make_unique<CEditorPage>(nullptr);
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    page->ShowWindow(SW_SHOW);
    Resize(1100, 700);
    CImageBuffer photo(48, 32);
    // The colours vary from pixel to pixel so that the filters have something to change; a flat
    // picture could come out of a glow unaltered. The largest products are 47 * 5 = 235 and 31 * 7
    // = 217, so red and green stay within their bytes.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            photo.SetPixel(x, y, 0xFF000000u | (x * 5) << 16 | (y * 7) << 8 | ((x * y) & 0xFF));
    for (const Case& c : cases) {
        for (int end : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(std::to_string(c.id) + (end == IDOK ? " OK" : " Cancel"));
            // LoadImage takes a pointer to a picture it may change, so it gets a fresh copy. Each
            // run then starts from the same photo, whatever the previous run committed.
            CImageBuffer copy = photo;
            page->LoadImage(&copy);
            ASSERT_TRUE(page->view.HasImage());
            const CImageBuffer original = page->view.GetImage();
            CImageBuffer preview;
            ScopedModalHook hook([&](const ModalRequest& request) {
                // One press asks twice: first for the menu, answered with the entry's id, then for
                // the dialog that entry opens.
                if (request.kind == ModalKind::PopupMenu)
                    return ModalAnswer::Answer(c.id);
                auto* dialog = dynamic_cast<CDialog*>(request.window);
                if (request.kind != ModalKind::Dialog || !dialog)
                    return ModalAnswer::Normal();
                // The dialog pointer is captured by value because it is a local variable of the
                // hook, and the driven function runs after the hook has returned.
                return ModalAnswer::Driven([&, dialog] {
                    c.change(*dialog);
                    // Copied before the button is clicked, since closing the dialog gives the view
                    // its old picture back.
                    preview = page->view.GetImage();
                    wintest::Click(dialog->GetDlgItem(end));
                });
            });
            Press(P::kEffect2Id);
            // Also proves that the dialog was driven: the picture stays invalid if the hook never
            // reached it.
            ASSERT_TRUE(preview.IsValid());
            EXPECT_NE(std::memcmp(preview.GetBits(), original.GetBits(), original.GetByteCount()), 0)
                << "the dialog previewed on the view";
            const CImageBuffer& now = page->view.GetImage();
            const CImageBuffer& expected = end == IDOK ? preview : original;
            ASSERT_EQ(now.GetWidth(), expected.GetWidth());
            EXPECT_EQ(std::memcmp(now.GetBits(), expected.GetBits(), expected.GetByteCount()), 0);
            // Loading leaves nothing to undo, so an undo step exists exactly when OK committed
            // one. Undoing it must bring back the loaded pixels and leave no second step behind.
            EXPECT_EQ(page->view.CanUndo(), end == IDOK);
            if (end == IDOK) {
                page->view.Undo(0);
                EXPECT_FALSE(page->view.CanUndo()) << "one step";
                EXPECT_EQ(
                    std::memcmp(page->view.GetImage().GetBits(), original.GetBits(), original.GetByteCount()),
                    0);
            }
        }
    }
}

}  // namespace
