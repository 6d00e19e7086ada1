// The print page: its enabling table, key map, caption sizes, photo-factor slider and cell orientation; then
// the page on the offscreen platform: the print sink, repeated adds, the settings controls, print sizes and
// orientation, the enabling, removals, page navigation, printing to PDF and its failures, the tab entry and
// screenshots.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/DocumentSinks.h"
#include "imaging/ImageBuffer.h"
#include "layout/PrintDialogs.h"
#include "layout/PrintPage.h"
#include "layout/PrintPageRules.h"
#include "layout/PrinterSettings.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Input.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "shell/CommandAvailability.h"
#include "shell/MainDlg.h"
#include "shell/ViewerPage.h"
#include "tests/support/PageWindowTest.h"
#include "tests/support/TempHome.h"

namespace {

using S = PrintControlState;

// The defaults describe one fitted sheet (mode 1), the first and only one. Pages count from 0, so
// State(9, 0, 1, 2, 3) is nine photos with the last of three sheets showing. Fields not set here
// keep the struct's own defaults, and the table below relies on those: no working image and a
// neutral factor.
S State(int items, int selected, int fit = 1, int page = 0, int pages = 1) {
    S s;
    s.itemCount = items;
    s.selectedCount = selected;
    s.fitMode = fit;
    s.currentPage = page;
    s.pageCount = pages;
    return s;
}

// The rows set a control's disabled and enabled states side by side, changing the input its rule
// reads. Previous needs a page above 0 and Next a page below the count less one: with three
// sheets, page 1 enables both, page 0 blocks Previous and page 2 blocks Next.
TEST(PrintRulesTest, TheEnablingFollowsPhotosSelectionFitModeAndPage) {
    // Two photos and no selection: resetting all depends on an edited photo being there. The
    // counterpart row has a selected photo and no edit, and stays disabled.
    S edited = State(2, 0);
    edited.anyWorkingImage = true;
    // There are no photos in this state, so the factor's reset button is shown to depend on the
    // factor alone.
    S changedFactor = State(0, 0);
    changedFactor.factorIsNeutral = false;
    const struct Case {
        const char* what;
        int id;
        S state;
        bool enabled;
    } cases[] = {
        {"print without photos", kPrintPrintId, State(0, 0), false},
        {"print with photos", kPrintPrintId, State(1, 0), true},
        {"remove all without photos", kPrintRemoveAllId, State(0, 0), false},
        {"tone for all without photos", kPrintTone101Id, State(0, 0), false},
        {"tone for all with photos", kPrintTone102Id, State(3, 0), true},
        {"reset all with photos, none edited", kPrintResetAllId, State(3, 1), false},
        {"reset all with an edited photo", kPrintResetAllId, edited, true},
        {"delete without a selection", kPrintDeleteId, State(3, 0), false},
        {"delete with a selection", kPrintDeleteId, State(3, 2), true},
        {"alignment when stretched", kPrintAlignId, State(1, 0, 0), false},
        {"alignment when fitted", kPrintAlignId, State(1, 0, 2), true},
        {"resolution when fitted", kPrintDpiId, State(1, 0, 1), false},
        {"resolution at its resolution", kPrintDpiId, State(1, 0, 4), true},
        {"factor reset at 1.0", kPrintFactorResetId, State(0, 0), false},
        {"factor reset away from 1.0", kPrintFactorResetId, changedFactor, true},
        {"previous on the first page", kPrintPreviousId, State(9, 0, 1, 0, 3), false},
        {"previous on the second page", kPrintPreviousId, State(9, 0, 1, 1, 3), true},
        {"next on the last page", kPrintNextId, State(9, 0, 1, 2, 3), false},
        {"next before the last page", kPrintNextId, State(9, 0, 1, 1, 3), true},
        {"printer setup is never governed", kPrintSetupId, State(0, 0), true},
        {"the add button is never governed", kPrintAddMenuId, State(0, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPrintControlEnabled(c.id, c.state), c.enabled) << c.what;
}

TEST(PrintRulesTest, EachLayoutModeShowsItsOwnControls) {
    // The second argument is the layout mode: 0 lays out by print size, 1 by rows and columns. The
    // two lists mirror each other, so a switch of mode must hide one group and show the other.
    for (int id : {kPrintSizeComboId, kPrintPortraitId, kPrintLandscapeId}) {
        EXPECT_TRUE(IsPrintControlShown(id, 0, false)) << id;
        EXPECT_FALSE(IsPrintControlShown(id, 1, false)) << id;
    }
    for (int id : {kPrintRowsId, kPrintRowsLabelId, kPrintColumnsId, kPrintColumnsLabelId}) {
        EXPECT_FALSE(IsPrintControlShown(id, 0, false)) << id;
        EXPECT_TRUE(IsPrintControlShown(id, 1, false)) << id;
    }
    EXPECT_FALSE(IsPrintControlShown(kPrintWebId, 0, false));
    EXPECT_TRUE(IsPrintControlShown(kPrintWebId, 1, true));
    EXPECT_TRUE(IsPrintControlShown(kPrintCellSizeId, 1, false));
    // The page's update loop reaches every control these rules govern.
    const std::vector<int>& governed = PrintGovernedControls();
    // A control absent from the governed list would keep a stale state however right its rule is,
    // so ids from several groups are looked up here.
    for (int id : {kPrintSizeComboId, kPrintRowsId, kPrintWebId, kPrintDpiId, kPrintNextId, kPrintResetAllId})
        EXPECT_NE(std::find(governed.begin(), governed.end(), id), governed.end()) << id;
}

TEST(PrintRulesTest, AStoredCaptionSizeSelectsTheFirstRowAtLeastAsLarge) {
    // The rest of the test takes 13 as the last row, so a changed table has to stop here first.
    ASSERT_EQ(PrintCaptionRowCount(), 14);
    EXPECT_EQ(PrintCaptionSize(0), 0);
    for (int row = 1; row < PrintCaptionRowCount(); ++row) {
        // The sizes must grow strictly. The lookup takes the first row that is large enough, and
        // two equal sizes would make the second unreachable. Strict growth of whole numbers also
        // makes the previous size plus one at most this row's size, which the last check of the
        // loop needs.
        EXPECT_GT(PrintCaptionSize(row), PrintCaptionSize(row - 1)) << row;
        EXPECT_EQ(PrintCaptionRowFor(PrintCaptionSize(row)), row);
        // Between two sizes: the larger row.
        EXPECT_EQ(PrintCaptionRowFor(PrintCaptionSize(row - 1) + 1), row);
    }
    EXPECT_EQ(PrintCaptionRowFor(-5), 0);
    // A size beyond the largest has no row at least as large, so the last one stands in. A
    // negative size falls to row 0, whose size is 0.
    EXPECT_EQ(PrintCaptionRowFor(PrintCaptionSize(13) + 1), 13);
    EXPECT_EQ(PrintCaptionRowFor(1000), 13);
}

TEST(PrintRulesTest, TheFactorSliderHasOneDotZeroInTheMiddleAndEveryPositionComesBack) {
    EXPECT_FLOAT_EQ(PrintFactorFromPosition(0), kPrintFactorMin);
    // The middle position has to give exactly the neutral factor, because the reset button puts
    // the thumb there and is then expected to be disabled.
    EXPECT_FLOAT_EQ(PrintFactorFromPosition(kPrintFactorSteps / 2), 1.0f);
    EXPECT_FLOAT_EQ(PrintFactorFromPosition(kPrintFactorSteps), kPrintFactorMax);
    for (int p = 0; p <= kPrintFactorSteps; ++p) {
        // Without an exact round trip, a factor turned back into a position could move the thumb
        // by a step although the user touched nothing.
        EXPECT_EQ(PrintPositionFromFactor(PrintFactorFromPosition(p)), p) << p;
        if (p > 0) {
            // Two positions with the same factor could not both come back from it, so the factor
            // must rise at each step.
            EXPECT_GT(PrintFactorFromPosition(p), PrintFactorFromPosition(p - 1)) << p;
        }
    }
    // Values beyond the range sit at the ends; a value between two positions takes the lower one.
    EXPECT_EQ(PrintPositionFromFactor(0.0f), 0);
    EXPECT_EQ(PrintPositionFromFactor(100.0f), kPrintFactorSteps);
    // Halfway between positions 25 and 26 must give 25, so the inverse rounds down. Together with
    // the round trip this is a tight rule: a float that lands a hair below a whole position must
    // still count as that position.
    const float between = (PrintFactorFromPosition(25) + PrintFactorFromPosition(26)) / 2;
    EXPECT_EQ(PrintPositionFromFactor(between), 25);
}

// One function turns a stored size to the wanted orientation, the other says whether a typed size
// contradicts it. For portrait with 200 x 100 the first gives 100 x 200 and the second gives true.
// A square fits both orientations, so 90 x 90 stays as it is and flips nothing.
TEST(PrintRulesTest, CellsTakeTheStoredOrientationAndTypedSizesTurnIt) {
    const struct Case {
        bool portrait;
        int w, h;
        std::pair<int, int> cell;
        bool flips;
    } cases[] = {
        {false, 100, 150, {150, 100}, true}, {true, 150, 100, {100, 150}, true},
        {true, 100, 150, {100, 150}, false}, {false, 150, 100, {150, 100}, false},
        {true, 90, 90, {90, 90}, false},     {false, 90, 90, {90, 90}, false},
        {true, 200, 100, {100, 200}, true},
    };
    for (const Case& c : cases) {
        // The comparison is with the whole pair, so a swapped width and height fails even though
        // both numbers are present.
        EXPECT_EQ(OrientPrintCell(c.portrait, c.w, c.h), c.cell) << c.w << "x" << c.h;
        EXPECT_EQ(PrintSizeFlipsOrientation(c.portrait, c.w, c.h), c.flips) << c.w << "x" << c.h;
    }
}

TEST(PrintRulesTest, TheKeysMapToThePagesCommands) {
    using A = PrintKeyAction;
    // Enter and Escape mean OK and Cancel in a dialog window, so they are swallowed, Escape even
    // while an edit has the focus. None leaves a key to its usual handling: that is how Delete
    // still reaches the text of the edit and how plain arrows stay with the control that has the
    // focus.
    const struct Case {
        unsigned vk;
        bool control;
        bool inEdit;
        A action;
    } cases[] = {
        {VK_RETURN, false, false, A::Swallow},
        {VK_ESCAPE, false, true, A::Swallow},
        {VK_F5, false, false, A::Refresh},
        {VK_F5, true, false, A::RefreshFlushing},
        {VK_INSERT, false, false, A::AddPhotos},
        {VK_DELETE, false, false, A::DeleteSelected},
        {VK_DELETE, true, false, A::RemoveAll},
        // Delete in the gap edit edits the text.
        {VK_DELETE, false, true, A::None},
        {VK_LEFT, true, false, A::MoveUp},
        {VK_UP, true, false, A::MoveUp},
        {VK_RIGHT, true, false, A::MoveDown},
        {VK_DOWN, true, false, A::MoveDown},
        {VK_LEFT, false, false, A::None},
        {'C', true, false, A::Copy},
        {'C', false, false, A::None},
        {'V', true, false, A::Paste},
        {'P', true, false, A::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapPrintKey(c.vk, c.control, c.inEdit), c.action)
            << c.vk << (c.control ? " with Ctrl" : "") << (c.inEdit ? " in the edit" : "");
}

}  // namespace

// ---- The page ------------------------------------------------------------------------------------------

namespace {

// The text pdfinfo prints for a file; empty when it cannot read it.
std::string PdfInfo(const std::string& path) {
    std::string out;
    // The quotes let the path contain spaces. Error output is dropped, so a missing tool or an
    // unreadable file shows up as an empty text, and the caller's search in it then fails.
    if (FILE* pipe = popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        // Each read takes at most 511 characters, and appending the pieces joins a longer line
        // again.
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Runs a real print page in a host window, with a temporary home and photo folder for each test.
// Tests look into the page's members directly, while the helpers send the messages that a user's
// action would cause. The page is not opened by the setup, so a test can change settings before
// the page reads them.
class PrintPageTest : public PageWindowTest<CPrintPage> {
protected:
    void SetUp() override {
        // The work area is 40 pixels lower than the screen, as with a task bar. The fixed size
        // keeps results independent of the machine, and the largest page the screenshots ask for
        // is just as big.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
        ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
        folder = home.Path("photos");
        std::filesystem::create_directories(folder);
        // The first function takes the place of the shell's page selection and only records the
        // name, since there is no main window here. It captures the fixture, so the teardown must
        // put an empty set back before the fixture is destroyed.
        SetPrintShellFunctions({[this](CWnd*, const std::string& name) { selected.push_back(name); }, {}});
        CreateHost();
    }
    void TearDown() override {
        // The order matters. The hook goes first so that closing the page can't call into a
        // finished test. The page closes and its queued messages run out before the singletons are
        // destroyed, because both may still use them. Destroying them last gives the next test
        // fresh settings.
        ClearModalHook();
        ClosePage();
        SetPrintShellFunctions({});
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }
    void Open(int width = 1100, int height = 760) { OpenPage(IDD_PRINT, width, height); }
    // Writes a plain one-colour picture and returns its full path. On the canvas the photo is
    // named without its extension, so a.png appears as "a".
    std::string Photo(const std::string& name, int width = 60, int height = 40, QRgb colour = 0xFF3080C0) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = folder + "/" + name;
        // An ASSERT would not compile here, because it returns nothing from a function that must
        // return a string. A failed save is reported and the path is still handed back.
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    std::vector<std::string> CanvasNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < page->m_canvas.GetItemCount(); ++i)
            names.push_back(page->m_canvas.GetItemName(i));
        return names;
    }
    std::vector<int> Selected() const {
        std::vector<int> out;
        page->m_strip.GetSortedSelection(out);
        return out;
    }
    void Select(std::initializer_list<int> indices) {
        // The old selection is dropped first, so the indices given are the whole selection
        // afterwards. The event follows once at the end, so the page reacts to the finished
        // selection and not to a half-built one.
        page->m_strip.ClearSelection();
        for (int i : indices)
            page->m_strip.AddToSelection(i);
        page->OnEvent(&page->m_strip, CThumbnailView::kSelectionChanged, "");
    }
    bool Enabled(int id) const { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Reads the control's own visible bit. IsWindowVisible would also be false when a parent is
    // hidden, which says nothing about the page's rules.
    bool Shown(int id) const { return (page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    bool Checked(int id) const {
        return static_cast<CButton*>(page->GetDlgItem(id))->GetCheck() == BST_CHECKED;
    }
    void ChooseInCombo(CComboBox& combo, int id, int row) {
        // Setting the row from code sends no notification, unlike a choice by the user, so the
        // message is sent by hand afterwards. The row has to be set first because the page reads
        // it while handling the message.
        combo.SetCurSel(row);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(&combo));
    }
    void ClickButton(int id) {
        // Only the notification is sent. The button's check mark does not change, so tests of
        // check boxes and radio buttons set it first, and a disabled button still reaches the page
        // this way.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)));
    }
    // The first print-size row of the given size; -1 when the table has none.
    static int SizeRow(int width, int height) {
        // The size matches in either order, so 100 x 150 also finds a row stored as 150 x 100. The
        // cell's orientation comes from the setting and not from the table.
        const CPrintSizeTable* sizes = CPrintSizeTable::GetInstance(true);
        for (int row = 0; row < sizes->GetCount(); ++row)
            if ((sizes->GetWidth(row) == width && sizes->GetHeight(row) == height) ||
                (sizes->GetWidth(row) == height && sizes->GetHeight(row) == width))
                return row;
        return -1;
    }
    // Finds the row that stands for the user's own size, which opens a dialog when chosen. Callers
    // assert that the result is not -1 before they use it as a combo row.
    static int UserSizeRow() {
        const CPrintSizeTable* sizes = CPrintSizeTable::GetInstance(true);
        for (int row = 0; row < sizes->GetCount(); ++row)
            if (sizes->IsUserSize(row))
                return row;
        return -1;
    }

    TempHome home;
    std::string folder;
    // The page names asked of the shell, in call order. Repeats are kept, so the size also counts
    // the requests.
    std::vector<std::string> selected;
};

TEST_F(PrintPageTest, TheSinkSelectsThePageAndFillsTheCanvasAndTheStrip) {
    EXPECT_EQ(GetPrintPageSink(), nullptr);
    Open();
    IPrintSink* sink = GetPrintPageSink();
    ASSERT_EQ(sink, static_cast<IPrintSink*>(page.get()));

    // The third path does not exist. It is left out without spoiling the call, which still returns
    // true and adds the other two.
    EXPECT_TRUE(sink->AddFiles({Photo("a.png"), Photo("b.png"), folder + "/missing.png"}));
    EXPECT_EQ(selected, (std::vector<std::string>{PrintPageName}));
    EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(page->m_stripModel.GetCount(), 2);
    // A photo from a file has an empty path in the strip, whereas a pooled picture has its key
    // there. Code that reads the path has to expect both.
    EXPECT_EQ(page->m_stripModel.GetPath(0), "");
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));

    // A picture from the editor: pooled under a generated key, which the strip keeps as its path.
    CImageBuffer picture;
    ASSERT_TRUE(picture.Create(50, 30));
    EXPECT_TRUE(sink->AddImage(picture, "holiday.jpg"));
    // Each hand-over asks for the page again, even though the print page was asked for already.
    EXPECT_EQ(selected.size(), 2u);
    ASSERT_EQ(page->m_canvas.GetItemCount(), 3);
    ASSERT_EQ(page->m_stripModel.GetCount(), 3);
    EXPECT_TRUE(IsGeneratedKey(page->m_canvas.GetItemKey(2)));
    EXPECT_EQ(page->m_stripModel.GetPath(2), page->m_canvas.GetItemKey(2));
    EXPECT_EQ(page->m_canvas.GetCaption(2), "holiday");
    EXPECT_TRUE(picture.IsValid()) << "the caller keeps its picture";
    // New photos replace the selection instead of joining it: items 0 and 1 were selected before,
    // and now only item 2 is, on the canvas as well as in the strip.
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    EXPECT_TRUE(page->m_canvas.IsItemSelected(2));
    EXPECT_FALSE(page->m_canvas.IsItemSelected(0));

    // An empty picture adds nothing, but the page still answers.
    EXPECT_TRUE(sink->AddImage(CImageBuffer(), "empty"));
    EXPECT_EQ(page->m_canvas.GetItemCount(), 3);

    // The page is the sink itself, so it must withdraw the pointer when its window goes. Otherwise
    // the next caller would use a destroyed page.
    page->DestroyWindow();
    EXPECT_EQ(GetPrintPageSink(), nullptr);
}

TEST_F(PrintPageTest, FilesAddedSeveralTimesFollowEachOtherInTheStripAndOnTheCanvas) {
    Open();
    const std::string a = Photo("a.png");
    const std::string b = Photo("b.png");
    // Two files three times give six items. The copies of one file stay together, so the order is
    // a a a b b b and not a b a b a b.
    EXPECT_EQ(page->AddFilesTimes({a, b}, 3), 6);
    EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"a", "a", "a", "b", "b", "b"}));
    EXPECT_EQ(page->m_stripModel.GetCount(), 6);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The number dialog of the add command gives the count.
    CAppSettings::GetInstance(true)->UseSystemFileDialog = true;
    // The hook plays the user: it picks one file, then types 2 in the number dialog and confirms.
    // Other requests run as usual.
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::FileDialog)
            return ModalAnswer::Answer(IDOK, a);
        // The cast gives null for a window of another type, so one condition both recognises the
        // dialog and supplies the pointer for driving it.
        if (auto* number = dynamic_cast<CNumberDlg*>(request.window);
            number && request.kind == ModalKind::Dialog)
            return ModalAnswer::Driven([number] {
                number->edit.SetWindowText("2");
                wintest::Click(number->GetDlgItem(IDOK));
            });
        return ModalAnswer::Normal();
    });
    page->RunCommand(CPrintPage::kAddPhotosCommand);
    // Six photos were there and the command adds a.png twice, which makes eight. The new ones are
    // at the end, at 6 and 7, and they alone are selected.
    EXPECT_EQ(page->m_canvas.GetItemCount(), 8);
    EXPECT_EQ(Selected(), (std::vector<int>{6, 7}));
}

TEST_F(PrintPageTest, TheSettingsControlsReachTheCanvasAndTheStore) {
    Open();
    page->AddFilesTimes({Photo("a.png")}, 1);
    CAppSettings* settings = CAppSettings::GetInstance(true);

    page->m_layoutTabs.SetCurSel(1);
    // A tab chosen from code sends no notification, so the one the user's click would cause is
    // built here. The page must then take the mode from the tab control and swap the two groups of
    // controls.
    NMHDR header{page->m_layoutTabs.GetSafeHwnd(), static_cast<UINT_PTR>(kPrintLayoutTabsId), TCN_SELCHANGE};
    page->SendMessage(WM_NOTIFY, kPrintLayoutTabsId, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(page->m_canvas.GetLayoutMode(), 1);
    EXPECT_TRUE(Shown(kPrintRowsId));
    EXPECT_FALSE(Shown(kPrintSizeComboId));

    // Combo rows count from 0 and the grid from 1: row 2 means three rows and row 3 means four
    // columns, which makes 12 photos per page in the text below.
    ChooseInCombo(page->m_rowsCombo, kPrintRowsId, 2);
    ChooseInCombo(page->m_columnsCombo, kPrintColumnsId, 3);
    EXPECT_EQ(page->m_canvas.GetRows(), 3);
    EXPECT_EQ(page->m_canvas.GetColumns(), 4);
    EXPECT_EQ(GetWindowTextStr(&page->m_perPageText).find("12") != std::string::npos, true)
        << GetWindowTextStr(&page->m_perPageText);

    ChooseInCombo(page->m_captionCombo, kPrintCaptionId, 5);
    EXPECT_EQ(page->m_canvas.GetCaptionSize(), PrintCaptionSize(5));
    EXPECT_EQ(settings->PrintValue3, PrintCaptionSize(5));

    // The gap edit: clamped to 0..100 and stored.
    for (const auto& [typed, gap] : {std::pair{"7", 7}, {"250", 100}, {"", 0}}) {
        // The edit is emptied before each typing, so the digits don't join the previous value.
        // Typing 250 passes through 2 and 25 before it is clamped to 100. The empty case comes
        // last on purpose: the stored gap is 100 by then, so emptying the edit alone has to bring
        // it to 0.
        page->m_gapEdit.SetFocus();
        page->m_gapEdit.SetWindowText("");
        wintest::TypeText(&page->m_gapEdit, typed);
        wintest::RunUntilIdle();
        EXPECT_EQ(page->m_canvas.GetGap(), gap) << typed;
        EXPECT_EQ(settings->PrintValue2, gap) << typed;
    }

    // The radio ids and the fit modes are parallel arrays, so index i must mean the same choice in
    // both. The resolution combo is enabled in mode 4 only, and the alignment in each mode except
    // 0, where the photo fills the cell and leaves nothing to align.
    for (int i = 0; i < 4; ++i) {
        ClickButton(kPrintFitIds[i]);
        EXPECT_EQ(page->m_canvas.GetFitMode(), kPrintFitModes[i]);
        EXPECT_EQ(Enabled(kPrintDpiId), kPrintFitModes[i] == 4) << i;
        EXPECT_EQ(Enabled(kPrintAlignId), kPrintFitModes[i] != 0) << i;
    }
    ChooseInCombo(page->m_alignCombo, kPrintAlignId, 8);
    EXPECT_EQ(page->m_canvas.GetAlignment(), 8);
    // The row is found by its text, so the list may change its order. A missing text gives -1,
    // which the assertion catches before it is used as a row.
    const int dpiRow = page->m_dpiCombo.FindStringExact(-1, "300 dpi");
    ASSERT_GE(dpiRow, 0);
    ChooseInCombo(page->m_dpiCombo, kPrintDpiId, dpiRow);
    EXPECT_EQ(page->m_canvas.GetPrintDpi(), 300);

    // The box is set to the opposite of what the canvas has. If it were set to the same value, the
    // check would pass even when the page ignored the click.
    page->m_bordersCheck.SetCheck(page->m_canvas.GetShowCellBorders() ? BST_UNCHECKED : BST_CHECKED);
    const bool borders = page->m_bordersCheck.GetCheck() == BST_CHECKED;
    ClickButton(kPrintBordersId);
    EXPECT_EQ(page->m_canvas.GetShowCellBorders(), borders);
    page->m_photoFlagCheck.SetCheck(page->m_canvas.GetPhotoFlag() ? BST_UNCHECKED : BST_CHECKED);
    const bool flag = page->m_photoFlagCheck.GetCheck() == BST_CHECKED;
    ClickButton(kPrintPhotoFlagId);
    EXPECT_EQ(page->m_canvas.GetPhotoFlag(), flag);

    // The slider: the value text follows the thumb, the canvas takes it at the end; reset goes back to 1.
    EXPECT_FALSE(Enabled(kPrintFactorResetId));
    page->m_factorSlider.SetPos(kPrintFactorSteps);
    page->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, kPrintFactorSteps),
                      reinterpret_cast<LPARAM>(&page->m_factorSlider));
    EXPECT_FLOAT_EQ(page->m_canvas.GetPhotoFactor(), 1.0f);
    EXPECT_EQ(GetWindowTextStr(&page->m_factorText), "2.00");
    // The end message carries position 0 here, so the page must read the thumb from the slider. If
    // it took the position from the message, the canvas would get the smallest factor instead of
    // the largest.
    page->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                      reinterpret_cast<LPARAM>(&page->m_factorSlider));
    EXPECT_FLOAT_EQ(page->m_canvas.GetPhotoFactor(), kPrintFactorMax);
    EXPECT_TRUE(Enabled(kPrintFactorResetId));
    ClickButton(kPrintFactorResetId);
    EXPECT_FLOAT_EQ(page->m_canvas.GetPhotoFactor(), 1.0f);
    // The reset must move the thumb as well as the canvas value, or the next drag would start from
    // the old place.
    EXPECT_EQ(page->m_factorSlider.GetPos(), kPrintFactorSteps / 2);
    EXPECT_FALSE(Enabled(kPrintFactorResetId));
}

TEST_F(PrintPageTest, APrintSizeTakesTheOrientationAndATypedSizeTurnsIt) {
    const int row = SizeRow(100, 150);
    const int own = UserSizeRow();
    ASSERT_GE(row, 0);
    ASSERT_GE(own, 0);
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Set before the page opens, because the page takes the orientation from the settings. The
    // flag is true for portrait.
    settings->PrintFlag1 = false;  // landscape
    Open();
    // The 100 x 150 row becomes a cell of 150 x 100, because landscape is stored. The row index
    // itself is kept as the preset.
    ChooseInCombo(page->m_sizeCombo, kPrintSizeComboId, row);
    EXPECT_EQ(page->m_canvas.GetCellWidth(), 150);
    EXPECT_EQ(page->m_canvas.GetCellHeight(), 100);
    EXPECT_EQ(page->m_canvas.GetSizePresetIndex(), row);
    EXPECT_TRUE(Checked(kPrintLandscapeId));
    // Both radio buttons are set by hand, since the helper sends only the click. The page then
    // stores the flag and turns the same preset to 100 x 150.
    page->m_portraitButton.SetCheck(BST_CHECKED);
    page->m_landscapeButton.SetCheck(BST_UNCHECKED);
    ClickButton(kPrintPortraitId);
    EXPECT_TRUE(settings->PrintFlag1);
    EXPECT_EQ(page->m_canvas.GetCellWidth(), 100);
    EXPECT_EQ(page->m_canvas.GetCellHeight(), 150);

    // The user's own size: Cancel puts the previous row back and changes nothing.
    {
        // The hook lives in its own block, so it is gone before the next one with other answers is
        // set up.
        ScopedModalHook hook([](const ModalRequest& request) {
            return request.kind == ModalKind::Dialog ? ModalAnswer::Answer(IDCANCEL) : ModalAnswer::Normal();
        });
        ChooseInCombo(page->m_sizeCombo, kPrintSizeComboId, own);
    }
    // Choosing the user's row has already moved the combo before the dialog appears. After Cancel
    // the page must move it back, or the combo would name a size the canvas doesn't have.
    EXPECT_EQ(page->m_sizeCombo.GetCurSel(), row);
    EXPECT_EQ(page->m_canvas.GetSizePresetIndex(), row);
    EXPECT_EQ(page->m_canvas.GetCellWidth(), 100);
    // 200 x 100 typed while portrait is stored: kept as typed, and the orientation turns to landscape.
    {
        ScopedModalHook hook([](const ModalRequest& request) {
            auto* dialog = dynamic_cast<CCellSizeDlg*>(request.window);
            if (request.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([dialog] {
                dialog->widthEdit.SetWindowText("200");
                dialog->heightEdit.SetWindowText("100");
                wintest::Click(dialog->GetDlgItem(IDOK));
            });
        });
        ChooseInCombo(page->m_sizeCombo, kPrintSizeComboId, own);
    }
    EXPECT_EQ(page->m_canvas.GetCellWidth(), 200);
    EXPECT_EQ(page->m_canvas.GetCellHeight(), 100);
    EXPECT_EQ(page->m_canvas.GetSizePresetIndex(), own);
    // A typed size wins over the stored orientation. Portrait with 200 x 100 counts as a flip, so
    // the cell stays 200 x 100 and the flag changes to landscape, and the radio buttons have to
    // follow it.
    EXPECT_FALSE(settings->PrintFlag1);
    EXPECT_TRUE(Checked(kPrintLandscapeId));
    EXPECT_FALSE(Checked(kPrintPortraitId));
}

TEST_F(PrintPageTest, TheButtonsFollowThePhotosAndTheirChanges) {
    Open();
    for (int id : {kPrintPrintId, kPrintRemoveAllId, kPrintTone101Id, kPrintTone102Id, kPrintResetAllId,
                   kPrintDeleteId})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Shown(kPrintWebId));
    page->AddFilesTimes({Photo("a.png"), Photo("b.png")}, 1);
    // Delete is enabled here without a separate selection step, because newly added photos are
    // selected at once.
    for (int id : {kPrintPrintId, kPrintRemoveAllId, kPrintTone101Id, kPrintTone102Id, kPrintDeleteId})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(kPrintResetAllId)) << "no photo is changed yet";

    // The tone command for all photos gives each item a working image, and the presence of one is
    // what enables the reset button.
    ClickButton(kPrintTone101Id);
    EXPECT_TRUE(page->m_canvas.HasWorkingImage(0));
    EXPECT_TRUE(page->m_canvas.HasWorkingImage(1));
    EXPECT_TRUE(Enabled(kPrintResetAllId));
    ClickButton(kPrintResetAllId);
    // The reset must leave no working image on either photo. The menu check further down relies on
    // this, since it expects photo 0 to have none.
    EXPECT_FALSE(page->m_canvas.HasAnyWorkingImage());
    EXPECT_FALSE(Enabled(kPrintResetAllId));

    // A command of the photo menu runs on the selection only.
    Select({1});
    {
        // The menu's answer is the command id itself, as if the user had picked that entry.
        ScopedModalHook hook([](const ModalRequest& request) {
            return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(CPrintPage::kPhotoTone103)
                                                        : ModalAnswer::Normal();
        });
        page->OnEvent(&page->m_canvas, CPrintCanvas::kContextMenuEvent, "1");
    }
    EXPECT_FALSE(page->m_canvas.HasWorkingImage(0));
    EXPECT_TRUE(page->m_canvas.HasWorkingImage(1));
}

TEST_F(PrintPageTest, DeleteTakesTheSelectionAndCtrlDeleteAsksFirst) {
    Open();
    page->AddFilesTimes({Photo("a.png"), Photo("b.png"), Photo("c.png")}, 1);
    // Adding the photos has selected them, so the selection is cleared first. The canvas event
    // then tells the page that nothing is selected, as a click on an empty spot would.
    page->m_strip.ClearSelection();
    page->OnEvent(&page->m_canvas, CPrintCanvas::kEmptyClickEvent, "");
    int asked = 0;
    INT_PTR answer = IDNO;
    // The answer is captured by reference, so the loop below can change it without a new hook.
    // Only message boxes are counted.
    ScopedModalHook hook([&](const ModalRequest& request) {
        asked += request.kind == ModalKind::MessageBox;
        return ModalAnswer::Answer(answer);
    });
    // The key goes to the strip, which has to pass it through the page's key map before anything
    // is deleted.
    wintest::PressKey(VK_DELETE, wintest::kNone, &page->m_strip);
    wintest::RunUntilIdle();
    EXPECT_EQ(page->m_canvas.GetItemCount(), 3) << "nothing selected, nothing removed";

    // A click on the canvas selects the same photo in the strip. Delete then removes item 1 from
    // both, which leaves a and c.
    page->OnEvent(&page->m_canvas, CPrintCanvas::kItemClickEvent, "1");
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    wintest::PressKey(VK_DELETE, wintest::kNone, &page->m_strip);
    wintest::RunUntilIdle();
    EXPECT_EQ(CanvasNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(page->m_stripModel.GetCount(), 2);
    EXPECT_EQ(asked, 0);

    // The two refusals come first because Yes empties the page. Each press of Ctrl+Delete asks
    // once, which gives the three questions counted after the loop, while the plain Delete above
    // asked none.
    for (const auto& [reply, left] : {std::pair{IDNO, 2}, {IDCANCEL, 2}, {IDYES, 0}}) {
        answer = reply;
        wintest::PressKey(VK_DELETE, wintest::kCtrl, &page->m_strip);
        wintest::RunUntilIdle();
        EXPECT_EQ(page->m_canvas.GetItemCount(), left);
        EXPECT_EQ(page->m_stripModel.GetCount(), left);
    }
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(Enabled(kPrintPrintId));
}

TEST_F(PrintPageTest, DraggingInTheStripAndCtrlArrowsReorderTheCanvasTheSameWay) {
    Open();
    page->AddFilesTimes({Photo("a.png"), Photo("b.png"), Photo("c.png"), Photo("d.png")}, 1);
    Select({0});
    const RECT from = page->m_strip.GetCellRect(0);
    const RECT to = page->m_strip.GetCellRect(3);
    // Cell rectangles are in the coordinates of the strip's whole content, whereas mouse points
    // are relative to its visible part, so the scroll offset is taken off.
    const POINT start{(from.left + from.right) / 2 - page->m_strip.GetScrollX(),
                      (from.top + from.bottom) / 2};
    // The drop point is just three pixels inside the last cell, near its left edge.
    const POINT end{to.left + 3 - page->m_strip.GetScrollX(), (to.top + to.bottom) / 2};
    wintest::MouseDown(&page->m_strip, start);
    // Several small moves look like a real drag, where a single jump might not. At step 8 the
    // division comes out exactly, so the last move is at the end point's x.
    for (int step = 1; step <= 8; ++step)
        wintest::MouseMove(&page->m_strip, POINT{start.x + (end.x - start.x) * step / 8, start.y});
    wintest::MouseUp(&page->m_strip, end);
    wintest::RunUntilIdle();
    // The exact target is left open: the strip says where the dragged photo went, and the canvas
    // must have it at the same index. An index of 0 would mean that nothing moved, and the
    // comparison would then prove nothing.
    const std::vector<int> moved = Selected();
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_NE(moved[0], 0) << "the strip did not reorder";
    EXPECT_EQ(CanvasNames()[static_cast<std::size_t>(moved[0])], "a");
    EXPECT_TRUE(page->m_canvas.IsItemSelected(moved[0]));

    Select({1});
    // Read after the drag, because the order has changed and the name at index 1 is no longer
    // known in advance.
    const std::string second = CanvasNames()[1];
    wintest::PressKey(VK_LEFT, wintest::kCtrl, &page->m_strip);
    wintest::RunUntilIdle();
    EXPECT_EQ(CanvasNames()[0], second);
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    // The focus must stay in the strip, so that the user can press Ctrl+Left again to move the
    // photo further.
    EXPECT_TRUE(HasFocus(&page->m_strip));
    EXPECT_EQ(page->m_stripModel.GetCount(), page->m_canvas.GetItemCount());
}

TEST_F(PrintPageTest, CtrlCCopiesTheSelectedPhotoAndCtrlVPastesItUnderItsPoolKey) {
    Open();
    // The size differs from the helper's default of 60 x 40, so a width of 70 at the end shows
    // that this photo was copied.
    page->AddFilesTimes({Photo("a.png", 70, 50)}, 1);
    Select({0});
    wintest::PressKey('C', wintest::kCtrl, &page->m_strip);
    wintest::PressKey('V', wintest::kCtrl, &page->m_strip);
    wintest::RunUntilIdle();
    ASSERT_EQ(page->m_canvas.GetItemCount(), 2);
    ASSERT_EQ(page->m_stripModel.GetCount(), 2);
    // A pasted picture has no file behind it. It is pooled under a generated key like a picture
    // from the editor, and the strip and the canvas must hold the same key to find it.
    EXPECT_TRUE(IsGeneratedKey(page->m_canvas.GetItemKey(1)));
    EXPECT_EQ(page->m_stripModel.GetPath(1), page->m_canvas.GetItemKey(1));
    ASSERT_NE(page->m_canvas.GetItemImage(1), nullptr);
    EXPECT_EQ(page->m_canvas.GetItemImage(1)->GetWidth(), 70);
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
}

TEST_F(PrintPageTest, AStoredFitModeOfThreeShowsAndPrintsAsTheLastRadio) {
    // Set before the page opens, since the page reads the mode from the settings. A stored 3
    // becomes 4, so a radio button is checked for it and the resolution combo is enabled to match.
    CAppSettings::GetInstance(true)->PrintCanvasChoice = 3;
    Open();
    EXPECT_EQ(page->m_canvas.GetFitMode(), 4);
    EXPECT_TRUE(Checked(kPrintFit4Id));
    EXPECT_FALSE(Checked(kPrintFit1Id));
    EXPECT_TRUE(Enabled(kPrintDpiId));
}

TEST_F(PrintPageTest, ThePageButtonsWalkTheSheetsAndTheSelectionShowsItsSheet) {
    Open();
    // One cell per sheet makes each photo a sheet of its own, so photo and page indices are the
    // same and three photos give three sheets.
    page->m_canvas.SetLayoutMode(1);
    page->m_canvas.SetGrid(1, 1);
    page->AddFilesTimes({Photo("a.png"), Photo("b.png"), Photo("c.png")}, 1);
    // The sheet of the last photo added is shown.
    EXPECT_EQ(page->m_canvas.GetCurrentPage(), 2);
    // The text counts from 1 and the canvas from 0, so page 2 reads as "3 / 3".
    EXPECT_EQ(GetWindowTextStr(&page->m_pageText), "3 / 3");
    EXPECT_FALSE(Enabled(kPrintNextId));
    // The third step presses Previous once more on the first sheet. The message arrives although
    // the button is disabled, and the page must stay at 0 instead of going to -1.
    const struct Step {
        int button;
        int page;
        bool previous, next;
    } steps[] = {
        {kPrintPreviousId, 1, true, true},
        {kPrintPreviousId, 0, false, true},
        {kPrintPreviousId, 0, false, true},
        {kPrintNextId, 1, true, true},
    };
    for (const Step& step : steps) {
        ClickButton(step.button);
        EXPECT_EQ(page->m_canvas.GetCurrentPage(), step.page);
        EXPECT_EQ(Enabled(kPrintPreviousId), step.previous);
        EXPECT_EQ(Enabled(kPrintNextId), step.next);
    }
    // The walk ended on page 1, so showing page 0 here is the work of the selection.
    Select({0});
    EXPECT_EQ(page->m_canvas.GetCurrentPage(), 0);
    EXPECT_EQ(GetWindowTextStr(&page->m_pageText), "1 / 3");
}

TEST_F(PrintPageTest, PrintWithoutAPrinterAsksForAPdfFileAndWritesThePages) {
    Open();
    // With a printer the print would not ask for a file, and the order of dialogs checked below
    // would not hold.
    ASSERT_TRUE(page->GetPrinterSettings().IsPdfOnly()) << "the test machine has a printer";
    page->m_canvas.SetLayoutMode(1);
    page->m_canvas.SetGrid(2, 2);
    // Two photos three times make six items. A sheet of 2 x 2 holds four, so they need two sheets.
    page->AddFilesTimes({Photo("a.png", 80, 60, 0xFFC04030), Photo("b.png", 80, 60, 0xFF3060C0)}, 3);
    ASSERT_EQ(page->m_canvas.GetPageCount(), 2);
    const std::string pdf = home.Path("sheets.pdf");
    std::vector<std::string> asked;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (auto* range = dynamic_cast<CPrintRangeDlg*>(request.window);
            range && request.kind == ModalKind::Dialog) {
            asked.push_back("range");
            return ModalAnswer::Driven([range] {
                range->copiesEdit.SetWindowText("2");
                wintest::Click(range->GetDlgItem(IDOK));
            });
        }
        if (request.kind == ModalKind::FileDialog) {
            asked.push_back("file");
            return ModalAnswer::Answer(IDOK, pdf);
        }
        // Requests of any other kind are recorded too, so an unexpected message box makes the
        // comparison of the list fail.
        asked.push_back("other");
        return ModalAnswer::Answer(IDOK);
    });
    ClickButton(kPrintPrintId);
    // The range comes before the file name, so a user who cancels the range is not asked for a
    // file first.
    EXPECT_EQ(asked, (std::vector<std::string>{"range", "file"}));
    // The page count is searched for with the padding pdfinfo puts between label and value. Two
    // sheets in two copies make four pages.
    const std::string info = PdfInfo(pdf);
    // Two sheets, each twice in a row.
    EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
    // The chosen file's folder is remembered in the settings.
    EXPECT_EQ(CAppSettings::GetInstance(true)->PrintFolder, GetFolderPart(pdf));
}

TEST_F(PrintPageTest, AFailedPrintSaysWhyAndCancelPrintsNothing) {
    Open();
    page->AddFilesTimes({Photo("a.png")}, 1);
    // The folder is missing, so the file can't be created and the print has to fail after the user
    // has answered all the questions.
    const std::string pdf = home.Path("no such folder/sheet.pdf");
    std::vector<std::string> messages;
    // Captured by reference: the first click is cancelled in the range dialog, and the second goes
    // on to the file dialog with the same hook.
    INT_PTR rangeAnswer = IDCANCEL;
    int files = 0;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox) {
            messages.push_back(request.text);
            return ModalAnswer::Answer(IDOK);
        }
        if (request.kind == ModalKind::FileDialog) {
            ++files;
            return ModalAnswer::Answer(IDOK, pdf);
        }
        return ModalAnswer::Answer(rangeAnswer);
    });
    ClickButton(kPrintPrintId);
    EXPECT_EQ(files, 0) << "Cancel in the range dialog ends the print";
    rangeAnswer = IDOK;
    ClickButton(kPrintPrintId);
    EXPECT_EQ(files, 1);
    // The one message must come from the failed print, as the cancelled one is silent. The
    // assertion also guards the access to the first element.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintPageTest, ThePrinterSetupsCancelKeepsThePrinterAndTheSheet) {
    Open();
    // The width and the paper name are read before the dialog opens, since the test compares the
    // page with its own earlier state and not with a fixed paper.
    const int width = page->m_canvas.GetPageMetrics().widthPx;
    const std::string paper = GetWindowTextStr(&page->m_paperText);
    EXPECT_EQ(paper, page->GetPrinterSettings().GetPaperName());
    EXPECT_EQ(GetWindowTextStr(&page->m_areaText), page->GetPrinterSettings().FormatPaperSize());
    ScopedModalHook hook([](const ModalRequest&) { return ModalAnswer::Answer(IDCANCEL); });
    ClickButton(kPrintSetupId);
    EXPECT_EQ(page->m_canvas.GetPageMetrics().widthPx, width);
    EXPECT_EQ(GetWindowTextStr(&page->m_paperText), paper);
}

TEST_F(PrintPageTest, ThePageIsTheEighthTabAfterTheGifMaker) {
    const std::vector<TabPageSlot> tabs = ProgramTabPages();
    const auto at =
        std::find_if(tabs.begin(), tabs.end(), [](const TabPageSlot& s) { return s.name == PrintPageName; });
    // Stops before the iterator is used, because the end of the list must not be dereferenced.
    ASSERT_NE(at, tabs.end());
    EXPECT_EQ(at->templateId, IDD_PRINT);
    // The rank counts from 0, so 7 is the eighth tab.
    EXPECT_EQ(at->memberRank, 7);
    EXPECT_EQ(at->pictureFile, "tab-print.png");
    EXPECT_EQ(std::prev(at)->name, GifMakerPageName);
}

// The program's home, viewer and print pages in the main window: the launcher opens the print tab, and the
// viewer's print command hands its selected photos over, which makes the print page current.
TEST_F(PrintPageTest, TheLauncherAndTheViewersPrintCommandOpenThePrintTab) {
    const std::string a = Photo("a.png");
    const std::string b = Photo("b.png");
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->MainWindowMaximized = false;
    // The viewer opens on its last folder, so storing the photo folder makes it list both pictures
    // without any dialog.
    settings->SetLastFolder(ViewerPageName, folder);
    std::vector<TabPageSlot> tabSlots;
    // Only three pages are built, in the program's own order. The slots are moved out of the list,
    // which is not used again.
    for (TabPageSlot& slot : ProgramTabPages())
        if (slot.name == HomePageName || slot.name == ViewerPageName || slot.name == PrintPageName)
            tabSlots.push_back(std::move(slot));
    ASSERT_EQ(tabSlots.size(), 3u);
    CMainDlg dlg(nullptr, std::move(tabSlots));
    ScopedModalHook hook([&](const ModalRequest& r) {
        // The main window is driven by the function below, and each other request is answered with
        // 0, so that no other dialog can hold up the test.
        if (r.kind != ModalKind::Dialog || r.window != &dlg)
            return ModalAnswer::Answer(0);
        return ModalAnswer::Driven([&] {
            dlg.SetWindowPos(nullptr, 0, 0, 1200, 800, SWP_NOZORDER);
            wintest::RunUntilIdle();
            EXPECT_TRUE(IsCommandAvailable(&dlg, PrintPageName));
            auto* homePage = dynamic_cast<IEventListener*>(dlg.GetPageWindow(HomePageName));
            ASSERT_NE(homePage, nullptr);
            // The launcher names the page to open in the event itself, so the page's name is the
            // event.
            homePage->OnEvent(nullptr, PrintPageName, "");
            EXPECT_EQ(dlg.GetCurrentPage(), PrintPageName);

            dlg.SelectPage(ViewerPageName);
            auto* viewer = dynamic_cast<CViewerPage*>(dlg.GetPageWindow(ViewerPageName));
            ASSERT_NE(viewer, nullptr);
            // The thumbnails may arrive while messages run, so the test waits up to five seconds
            // for both files before it selects one.
            ASSERT_TRUE(wintest::RunUntil([&] { return viewer->thumbnailModel.GetCount() == 2; }, 5000));
            viewer->thumbnailView.SelectOnly(viewer->thumbnailModel.FindPath(b));
            viewer->SendMessage(WM_COMMAND, MAKEWPARAM(CViewerPage::kPrintId, BN_CLICKED),
                                reinterpret_cast<LPARAM>(viewer->GetDlgItem(CViewerPage::kPrintId)));
            wintest::RunUntilIdle();
            EXPECT_EQ(dlg.GetCurrentPage(), PrintPageName);
            auto* print = dynamic_cast<CPrintPage*>(dlg.GetPageWindow(PrintPageName));
            ASSERT_NE(print, nullptr);
            ASSERT_EQ(print->m_canvas.GetItemCount(), 1);
            // A photo from a file has its path as the key, unlike the generated keys of pictures
            // without one. Only b was selected, so exactly one item may arrive.
            EXPECT_EQ(print->m_canvas.GetItemKey(0), b);
            // Ends the modal loop from inside, which lets DoModal return and the test finish.
            dlg.EndDialog(IDABORT);
        });
    });
    dlg.DoModal();
}

TEST_F(PrintPageTest, ScreenshotsOfSheetsAtASmallAndALargeSize) {
    // The pictures go next to the program's folder and not to the temporary home, so they are
    // still there after the test.
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    Open(1000, 640);
    const QRgb colours[] = {0xFFC04030, 0xFF30A050, 0xFF3060C0, 0xFFD0B020, 0xFF8040A0, 0xFF20A0A0};
    std::vector<std::string> files;
    // The widths alternate between 320 and 400 at the same height, so the sheets show two aspect
    // ratios.
    for (int i = 0; i < 6; ++i)
        files.push_back(Photo("p" + std::to_string(i) + ".png", 320 + 80 * (i % 2), 240, colours[i]));
    page->AddFilesTimes(files, 1);
    ChooseInCombo(page->m_captionCombo, kPrintCaptionId, 5);
    Select({1});
    const struct Shot {
        const char* name;
        int width, height;
        int layoutMode;
    } sizes[] = {{"small", 1000, 640, 0}, {"large", 1920, 1200, 0}, {"small-grid", 1000, 640, 1}};
    for (const Shot& shot : sizes) {
        page->m_canvas.SetLayoutMode(shot.layoutMode);
        // The mode is set on the canvas directly, without the tabs, so the page has to be told to
        // show and enable the matching controls.
        page->UpdateControls();
        SCOPED_TRACE(shot.name);
        Resize(shot.width, shot.height);
        // The new size must be laid out and painted before the picture is taken, or the grab could
        // show the previous layout.
        wintest::RunUntilIdle();
        EXPECT_EQ(wintest::Grab(page.get()).width(), shot.width);
        EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/print-page-" + shot.name + ".png"));
    }
}

}  // namespace
