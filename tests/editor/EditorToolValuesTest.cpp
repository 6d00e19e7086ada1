// The remembered tool values: from the settings into the controls and the view at start, from a changed
// control into the view and the settings, and the corner-count menus of the polygon and star buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "imageview/ViewDrawing.h"
#include "platform/window/Menu.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;

// Adds a start that differs from Open: the window is neither shown nor resized and the recorded
// calls stay, because the calls made during creation are what these tests look at.
class EditorToolValuesTest : public EditorPageTest {
protected:
    // Makes the page over the settings as they stand; the set-up's view calls are kept.
    void Start() {
        // A repeated Start replaces the previous page, and its view with it; `view` then refers to
        // the newest one. The caller destroys the old window first.
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<RecordingView>();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    }
    // Bound while the fixture is constructed, before SetUp, so a test can store values before any
    // page exists. The reference is good until TearDown destroys the singletons.
    CAppSettings& settings = *CAppSettings::GetInstance(true);
};

// Builds the text in the decimal form RecordingView uses. The long long parameter takes both an
// int and an unsigned COLORREF without changing the value.
std::string Call(const char* name, long long value) {
    return std::string(name) + "(" + std::to_string(value) + ")";
}

// Stores all values first and starts the page once, so a value that lands in the wrong control or
// the wrong view call shows up as a mismatch in its own case.
TEST_F(EditorToolValuesTest, StartUpHandsEachRememberedValueToItsControlAndTheView) {
    struct Case {
        const char* setting;
        std::function<void(CAppSettings&)> store;
        std::string viewCall;
        std::function<bool(CEditorPage&)> control;  // null: the value has no control of its own
    };
    // The components all differ, so swapped colours or channels cannot pass unnoticed. The draw
    // colour also covers the change of byte order: the COLORREF is 0x563412, while the view must
    // receive FF123456 with full alpha.
    const COLORREF crop = RGB(1, 2, 3), draw = RGB(0x12, 0x34, 0x56), object = RGB(7, 8, 9),
                   second = RGB(10, 11, 12);
    const Case cases[] = {
        {"EditorToolColor1", [&](CAppSettings& s) { s.EditorToolColor1 = crop; }, Call("SetCropColor", crop),
         [&](CEditorPage& p) { return p.cropColorButton.GetColor() == crop; }},
        {"EditorToolColor2", [&](CAppSettings& s) { s.EditorToolColor2 = draw; }, "SetDrawColor(FF123456)",
         [&](CEditorPage& p) { return p.drawColorButton.GetColor() == draw; }},
        {"EditorToolColor3", [&](CAppSettings& s) { s.EditorToolColor3 = object; },
         Call("SetObjectColor", object),
         [&](CEditorPage& p) { return p.objectColorButton.GetColor() == object; }},
        {"EditorToolColor4", [&](CAppSettings& s) { s.EditorToolColor4 = second; },
         Call("SetObjectSecondColor", second),
         [&](CEditorPage& p) { return p.secondColorButton.GetColor() == second; }},
        {"EditorToolSize", [](CAppSettings& s) { s.EditorToolSize = 7; }, "SetToolValue1(7)",
         [](CEditorPage& p) { return GetWindowTextStr(&p.value1Edit) == "7"; }},
        {"MarginLineWidth", [](CAppSettings& s) { s.MarginLineWidth = 12; }, "SetToolValue2(12)",
         [](CEditorPage& p) { return GetWindowTextStr(&p.value2Edit) == "12"; }},
        {"EditorToolLevel", [](CAppSettings& s) { s.EditorToolLevel = 100; }, "SetToolOpacity(100)",
         [](CEditorPage& p) { return p.opacitySlider.GetPos() == 100; }},
        {"EditorToolChoice1", [](CAppSettings& s) { s.EditorToolChoice1 = 3; }, "SetLineStyle(3)", nullptr},
        {"EditorToolChoice2", [](CAppSettings& s) { s.EditorToolChoice2 = 2; }, "SetPatternStyle(2)",
         nullptr},
        {"EditorToolFlag1", [](CAppSettings& s) { s.EditorToolFlag1 = false; }, "SetCountValue(0)", nullptr},
        {"EditorToolFlag2", [](CAppSettings& s) { s.EditorToolFlag2 = false; }, "SetSecondColorOn(0)",
         [](CEditorPage& p) { return p.secondColorOnCheck.GetCheck() == BST_UNCHECKED; }},
        {"EditorToolCount", [](CAppSettings& s) { s.EditorToolCount = 8; }, "SetCornerCount(8)", nullptr},
    };
    // Needs to finish before Start, because the page picks the values up while it is being
    // created.
    for (const Case& c : cases)
        c.store(settings);
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Only the presence of the call is checked; the order in which the page hands the values
        // over is left open.
        EXPECT_TRUE(view->Has(c.viewCall)) << c.viewCall;
        if (c.control) {
            EXPECT_TRUE(c.control(*page));
        }
    }
    // No case above stores anything for this call or for the frame size below, so both are
    // compared with fixed values.
    EXPECT_TRUE(view->Has("SetToolFlag(1)"));
    EXPECT_EQ(page->frameSizeSlider.GetPos(), 2);
    // The style lists show one sample per style of the view.
    EXPECT_EQ(page->lineStyleList.GetCount(), kDashStyleCount);
    EXPECT_EQ(page->patternList.GetCount(), kFillPatternCount);
}

// The cases mark the limits: line width 1 to 16, second value 0 to 40, corners 3 to 12, and
// opacity no lower than 64. A stored corner count of 20 thus reaches the view as 12, and 1 as 3.
TEST_F(EditorToolValuesTest, StoredValuesOutsideTheirRangesAreBroughtInside) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop write, check and restore different settings.
        int CAppSettings::*setting;
        int stored;
        std::string viewCall;
    };
    const Case cases[] = {
        // The margins dialog keeps wider line widths in the same setting.
        {"line width of the margins", &CAppSettings::MarginLineWidth, 200, "SetToolValue2(40)"},
        {"negative softness", &CAppSettings::MarginLineWidth, -5, "SetToolValue2(0)"},
        {"no line width", &CAppSettings::EditorToolSize, 0, "SetToolValue1(1)"},
        {"wide line", &CAppSettings::EditorToolSize, 99, "SetToolValue1(16)"},
        {"faint opacity", &CAppSettings::EditorToolLevel, 10, "SetToolOpacity(64)"},
        {"too many corners", &CAppSettings::EditorToolCount, 20, "SetCornerCount(12)"},
        {"too few corners", &CAppSettings::EditorToolCount, 1, "SetCornerCount(3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored at the end of the pass, so each case starts with a single value out of range
        // and cannot be affected by the one before.
        const int before = settings.*c.setting;
        settings.*c.setting = c.stored;
        Start();
        EXPECT_TRUE(view->Has(c.viewCall)) << c.viewCall;
        // The setting keeps its value until the user changes the tool's own.
        EXPECT_EQ(settings.*c.setting, c.stored);
        // The window goes before the next Start creates another page on the same host.
        page->DestroyWindow();
        settings.*c.setting = before;
    }
    // The control has to agree with the view: the edit shows the limited 40, not the stored 200,
    // and the spin button must not lead beyond the same range.
    settings.MarginLineWidth = 200;
    Start();
    EXPECT_EQ(GetWindowTextStr(&page->value2Edit), "40");
    int low = 0, high = 0;
    page->value2Spin.GetRange32(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 40);
}

TEST_F(EditorToolValuesTest, AChangedControlReachesTheViewAndTheSettings) {
    Open();
    view->hasImage = true;
    // The page asks for these answers when it refreshes, so they have to be set before the Refresh
    // call below.
    view->usesColor = view->usesLineOptions = view->usesSecondColor = view->usesPattern = true;
    page->toolTabs.SetCurSel(P::ObjectsTab);
    page->SelectToolPanel(-1);
    page->Refresh();
    struct ColourCase {
        CColorButton* button;
        int id;
        COLORREF CAppSettings::*setting;
        std::string viewCall;
    };
    // Shows both notations again: the draw colour arrives as FFABCDEF, the other three as the
    // decimal COLORREF 0xEFCDAB, for example "SetCropColor(15715755)".
    const COLORREF colour = RGB(0xAB, 0xCD, 0xEF);
    const ColourCase colours[] = {
        {&page->cropColorButton, P::kCropColorId, &CAppSettings::EditorToolColor1,
         Call("SetCropColor", colour)},
        {&page->drawColorButton, P::kDrawColorId, &CAppSettings::EditorToolColor2, "SetDrawColor(FFABCDEF)"},
        {&page->objectColorButton, P::kObjectColorId, &CAppSettings::EditorToolColor3,
         Call("SetObjectColor", colour)},
        {&page->secondColorButton, P::kSecondColorId, &CAppSettings::EditorToolColor4,
         Call("SetObjectSecondColor", colour)},
    };
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.id);
        // Cleared before SetColor as well, so the comparison with a list of exactly one entry also
        // proves that setting the button's colour adds no second call.
        view->calls.clear();
        c.button->SetColor(colour);
        // Sent by hand in place of a user's choice in the colour button. The result 1 shows that
        // the page handled the message.
        EXPECT_EQ(page->SendMessage(GetColorButtonChangedMessage(), c.id, 0), 1);
        EXPECT_EQ(view->calls, std::vector<std::string>{c.viewCall});
        EXPECT_EQ(settings.*c.setting, colour);
    }

    // The opacity slider moved with the keyboard.
    page->opacitySlider.SetPos(100);
    // The key press needs the focus on the slider. One step from 100 gives the 101 expected in
    // both the view and the setting.
    page->opacitySlider.SetFocus();
    view->calls.clear();
    wintest::PressKey(VK_RIGHT, wintest::kNone, &page->opacitySlider);
    EXPECT_TRUE(view->Has("SetToolOpacity(101)"));
    EXPECT_EQ(settings.EditorToolLevel, 101);

    // The second-colour box.
    const bool wasChecked = page->secondColorOnCheck.GetCheck() == BST_CHECKED;
    view->calls.clear();
    wintest::Click(&page->secondColorOnCheck);
    // The expected value is the opposite of the state read before the click, so the test does not
    // depend on how the box starts out.
    EXPECT_TRUE(view->Has(std::string("SetSecondColorOn(") + (wasChecked ? "0" : "1") + ")"));
    EXPECT_EQ(settings.EditorToolFlag2, !wasChecked);
    // The slider had the focus until now; after the click it must be in the view, so that the next
    // keys go there.
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());

    // The style lists: a selection is stored, no selection leaves the view and the setting alone.
    struct ListCase {
        CImageCombo* list;
        int id;
        int CAppSettings::*setting;
        const char* viewCall;
    };
    for (const ListCase& c : {ListCase{&page->lineStyleList, P::kLineStyleId,
                                       &CAppSettings::EditorToolChoice1, "SetLineStyle(1)"},
                              ListCase{&page->patternList, P::kPatternId, &CAppSettings::EditorToolChoice2,
                                       "SetPatternStyle(1)"}}) {
        SCOPED_TRACE(c.viewCall);
        // Starts from 0 so that storing the selected 1 is a visible change.
        settings.*c.setting = 0;
        // The order matters: -1 comes first, while the setting is still 0. After the pass with 1
        // the setting would hold 1 and the second expectation would fail.
        for (int selection : {-1, 1}) {
            c.list->SetCurSel(selection);
            view->calls.clear();
            // Setting the selection from code does not make a combo box send CBN_SELCHANGE, so the
            // notification is sent explicitly.
            page->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(c.list->GetSafeHwnd()));
            EXPECT_EQ(view->Has(c.viewCall), selection == 1);
            EXPECT_EQ(settings.*c.setting, selection == 1 ? 1 : 0);
            EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
        }
    }
}

// The menu's result decides the count: a chosen item gives its number, a dismissal falls back to
// the view's current count. If that count is outside 3 to 12, nothing is called and nothing
// stored. Dismissed at 7, the polygon is still applied with 7 corners; dismissed at 2 or 13, the
// setting stays at 5.
TEST_F(EditorToolValuesTest, CountMenusApplyTheChoiceOrTheCurrentCountWhenDismissed) {
    struct Case {
        const char* name;
        int button;
        int current;
        // The menu's item ids are the counts themselves, so 12 here means that the entry for 12
        // corners was chosen.
        int answer;  // 0: dismissed
        std::vector<std::string> calls;
        int stored;  // EditorToolCount afterwards; 5 unchanged
    };
    const Case cases[] = {
        {"polygon dismissed with 7 corners",
         P::kCount3FlagId,
         7,
         0,
         {"SetCornerCount(7)", "SetCountMode(3)", "SetCountValue(1)"},
         7},
        {"polygon of 12",
         P::kCount3Id,
         7,
         12,
         {"SetCornerCount(12)", "SetCountMode(3)", "SetCountValue(0)"},
         12},
        {"star of 3",
         P::kCount4FlagId,
         5,
         3,
         {"SetCornerCount(3)", "SetCountMode(4)", "SetCountValue(1)"},
         3},
        {"star dismissed with 12 points",
         P::kCount4Id,
         12,
         0,
         {"SetCornerCount(12)", "SetCountMode(4)", "SetCountValue(0)"},
         12},
        {"dismissed with a count below the menu", P::kCount3Id, 2, 0, {}, 5},
        {"dismissed with a count above the menu", P::kCount4FlagId, 13, 0, {}, 5},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.EditorToolCount = 5;
        // Starts with the opposite of what the button should store: false for the two flag
        // buttons, true for the other two. An applied choice must therefore flip the flag, and an
        // unchanged flag means that nothing was applied.
        settings.EditorToolFlag1 = !(c.button == P::kCount3FlagId || c.button == P::kCount4FlagId);
        const bool flagBefore = settings.EditorToolFlag1;
        // Sets the count the menu should tick and fall back to. The recorder's SetCornerCount does
        // not alter it, so each case has to set its own.
        view->cornerCount = c.current;
        std::vector<UINT> ids, checked;
        // Reads the menu at the moment it would open, since its handle need not be valid once the
        // page's handler has returned. The hook captures locals by reference and ends with the
        // loop pass that owns them.
        ScopedModalHook hook([&](const ModalRequest& request) {
            // Any other modal request takes its normal course, so the hook answers for the count
            // menu alone.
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
        view->calls.clear();
        // SendMessage returns only after the page's handler has finished, so the menu has been
        // opened and answered and the lists are complete when the checks begin.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(c.button)->GetSafeHwnd()));
        // The order is part of the expectation: the count is set first, then the mode, then the
        // variant.
        EXPECT_EQ(view->calls, c.calls);
        EXPECT_EQ(ids, (std::vector<UINT>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        // Exactly one item is ticked for a count the menu offers. For 2 and 13 there is no such
        // item, and no neighbouring one may be ticked instead.
        if (c.current >= 3 && c.current <= 12) {
            EXPECT_EQ(checked, std::vector<UINT>{static_cast<UINT>(c.current)});
        } else {
            EXPECT_TRUE(checked.empty());
        }
        EXPECT_EQ(settings.EditorToolCount, c.stored);
        // An empty list of expected calls marks the cases where nothing is applied; there the flag
        // must keep its value, otherwise it must have flipped.
        EXPECT_EQ(settings.EditorToolFlag1, c.calls.empty() ? flagBefore : !flagBefore);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

}  // namespace

namespace {

// The objects tab with a shape tool chosen, its style lists showing their samples.
TEST_F(EditorToolValuesTest, ScreenshotOfTheStyleListsWithAShapeTool) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    // Stored before the page is made, since the lists take their selection from the settings at
    // creation; the checks on GetCurSel below depend on it.
    settings.EditorToolChoice1 = 1;
    settings.EditorToolChoice2 = 5;
    // Without a factory the page makes its own view, so the picture shows real drawing. `view`
    // stays null in this test and cannot be used.
    page = std::make_unique<CEditorPage>(nullptr);
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    page->ShowWindow(SW_SHOW);
    Resize(1100, 700);
    CImageBuffer photo;
    photo.Create(320, 200);
    page->OpenImage(&photo, "");
    page->toolTabs.SetCurSel(P::ObjectsTab);
    page->SelectToolPanel(-1);
    // Chooses the shape tool through the page's handler, after the objects tab has been opened, so
    // that the lists are grabbed in the state this tool gives them.
    page->OnCountModeA(false);
    wintest::RunUntilIdle();
    EXPECT_EQ(page->lineStyleList.GetCurSel(), 1);
    EXPECT_EQ(page->patternList.GetCurSel(), 5);
    // Checks only that the picture was grabbed and written; how the samples look is for a person
    // to judge.
    EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/editor-style-lists.png"));
}

}  // namespace
