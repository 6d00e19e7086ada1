// The symbol dialog: which faces count as symbol fonts, how a glyph is fitted into its 28 x 28 picture, the
// glyph list of an installed symbol font, and the dialog driven on the offscreen platform with a view that
// keeps the records it is given: a click on a glyph previews it, OK keeps it, and the window's end puts an
// edited symbol back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QFontDatabase>

#include "editor/ObjectDefaults.h"
#include "editor/SymbolObjectDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// The symbol font that scripts/install-deps installs.
constexpr char kSymbolFace[] = "OpenSymbol";

// Filters by kind, so the list holds nothing but symbol records, with the newest at the back. An
// override that stored other kinds as well would make ParseSymbolRecord fail on back().
class SymbolView : public CImageView {
public:
    std::vector<std::string> updates;
    void UpdateSelectedObject(int kind, const std::string& record) override {
        if (kind == ObjectKind::kSymbol)
            updates.push_back(record);
    }
};

// Used by the tests that need real fonts or a window. The two checks of the acceptance rule and of
// the fitting work on plain values and do without it.
class SymbolObjectDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // Singletons are destroyed last, after pending messages have run, so that an OK which stored a
    // glyph as the default has no effect on the defaults of the next test.
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    // Asks Qt's font database, which needs the application object created in SetUpTestSuite. The
    // tests call it first, so a missing font is reported as such and not as a puzzling failure on
    // an empty glyph list.
    static bool HasSymbolFace() { return QFontDatabase::families().contains(kSymbolFace); }
    TempHome home;
};

// The drive runs inside the modal loop and has to close the dialog itself through OK, Cancel or
// Escape. DoModal's result tells which way it ended.
INT_PTR RunDialog(CSymbolObjectDlg& dialog, const std::function<void()>& drive) {
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
    return dialog.DoModal();
}

// Selects the glyph first and asks for its cell only afterwards, so the position fits whatever the
// grid shows after the selection. The click lands 10 pixels inside the cell on both axes, clear of
// its border. The real click is still needed, because the tests rely on it to change the dialog's
// values.
void ClickGlyph(CSymbolObjectDlg& dialog, int index) {
    dialog.glyphGrid.SetSelection(index);
    const CPoint at = dialog.glyphGrid.CellOrigin(index);
    wintest::Click(&dialog.glyphGrid, CPoint(at.x + 10, at.y + 10));
}

// Two ways lead to acceptance: the first flag, or a known name or prefix. The exclusions outrank
// both, which is why OpenSymbol itself is refused when it has a leading @ or the third flag set.
// The first two rows differ only in the first flag, so that flag alone decides for an unknown
// name.
TEST(SymbolFontsTest, OnlyOutlineSymbolFontsAreAccepted) {
    const struct Case {
        SymbolFontFace face;
        bool accepted;
    } cases[] = {
        {{"Any Face", true, true, false, false}, true},
        {{"Any Face", false, true, false, false}, false},
        {{"OpenSymbol", false, true, false, false}, true},                 // a known name, whatever its set
        {{"OpenSymbolic", false, true, false, false}, false},              // whole names match whole
        {{"Noto Sans Symbols 2", false, true, false, false}, true},        // a known prefix
        {{"Noto Sans Symbol", false, true, false, false}, false},          // shorter than the prefix
        {{"@Vertical", true, true, false, false}, false},                  // vertical writing
        {{"@OpenSymbol", false, true, false, false}, false},
        {{"Bitmap Symbols", true, false, true, false}, false},              // a raster font
        {{"OpenSymbol", false, true, true, false}, false},
        {{"Printer Symbols", true, true, false, true}, false},             // a device font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face.name);
        EXPECT_EQ(SymbolFonts::IsAccepted(c.face), c.accepted);
    }
}

// Feeds bounds of different shapes and origins, some with negative coordinates as glyphs above the
// baseline have. For 200 by 50 the scale is the cell size divided by 200, so the height becomes a
// quarter of the cell size.
TEST(SymbolFontsTest, AGlyphIsFittedWholeAndCentredIntoItsPicture) {
    const struct Case {
        QRectF bounds;
        bool kept;
    } cases[] = {
        {QRectF(10, -80, 200, 50), true},    // wide
        {QRectF(-5, -120, 20, 110), true},   // tall
        {QRectF(0, 0, 40, 40), true},        // square
        {QRectF(3, 3, 0.2, 40), false},      // a line without width
        {QRectF(0, 0, 0, 0), false},         // nothing drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounds.width());
        QTransform fit;
        // Checks the return value in both directions. For a refused glyph the transform is not
        // looked at. A width of 0.2 is refused although the height is 40, so one side that is too
        // small is enough.
        ASSERT_EQ(SymbolFonts::FitGlyph(c.bounds, fit), c.kept);
        if (!c.kept)
            continue;
        const QRectF placed = fit.mapRect(c.bounds);
        EXPECT_GE(placed.left(), 0.0);
        EXPECT_GE(placed.top(), 0.0);
        // The tiny allowance covers floating-point rounding at the far edges.
        EXPECT_LE(placed.right(), SymbolFonts::kPictureSize + 1e-9);
        EXPECT_LE(placed.bottom(), SymbolFonts::kPictureSize + 1e-9);
        // The longer side fills the cell; the other is centred within a pixel.
        EXPECT_NEAR(std::max(placed.width(), placed.height()), SymbolFonts::kCellSize, 1e-6);
        EXPECT_NEAR(placed.center().x(), SymbolFonts::kPictureSize / 2.0, 1.0);
        EXPECT_NEAR(placed.center().y(), SymbolFonts::kPictureSize / 2.0, 1.0);
    }
}

TEST_F(SymbolObjectDlgTest, TheInstalledSymbolFontGivesPicturesAndSkipsTheSpace) {
    ASSERT_TRUE(HasSymbolFace()) << "scripts/install-deps installs the symbol font";
    // The codes come from the installed font, so only a lower limit is tested; the exact number
    // may differ between versions of the font.
    const std::vector<int> codes = SymbolFonts::FaceCodes(kSymbolFace);
    ASSERT_GT(codes.size(), 100u);
    // A space draws nothing, so it has no bounds to fit and yields an invalid picture rather than
    // a blank white one.
    EXPECT_FALSE(SymbolFonts::GlyphPicture(kSymbolFace, ' ').IsValid());
    const CImageBuffer heart = SymbolFonts::GlyphPicture(kSymbolFace, 0x2665);
    ASSERT_TRUE(heart.IsValid());
    EXPECT_EQ(heart.GetWidth(), 28);
    EXPECT_EQ(heart.GetHeight(), 28);
    EXPECT_EQ(heart.GetPixel(0, 0), 0xFFFFFFFFu) << "white round the glyph";
    // The mask drops the top byte, so only the three colour channels have to be 0. The point (14,
    // 14) is the middle of a 28 by 28 picture, and U+2665 is a filled heart, so it lies inside the
    // black.
    EXPECT_EQ(heart.GetPixel(14, 14) & 0xFFFFFF, 0u) << "the heart's middle is black";
    // A face that is not installed gives nothing rather than another font's glyphs.
    EXPECT_TRUE(SymbolFonts::FaceCodes("No Such Face Anywhere").empty());
}

TEST_F(SymbolObjectDlgTest, EditingAGlyphPreviewsItAndTheWindowsEndPutsTheSymbolBack) {
    ASSERT_TRUE(HasSymbolFace());
    // Opacity and keptNumber get distinctive values, because choosing another glyph must change
    // the code and leave both as they were.
    SymbolRecord first;
    first.face = kSymbolFace;
    first.code = 0x2665;
    first.opacity = 200;
    first.keptNumber = 1.5f;
    const std::string record = BuildSymbolRecord(first);
    SymbolView view;
    CSymbolObjectDlg dialog(record, &view, 10, 10);
    EXPECT_FALSE(dialog.IsNewObject());
    int chosenCode = 0;
    // Everything that needs the window happens in the drive: find the record's glyph, click
    // another, and compare the preview. The checks after it look at what outlives the window,
    // namely the dialog's values, the view's records and the stored defaults.
    const INT_PTR result = RunDialog(dialog, [&] {
        const auto& names = dialog.GetFontNames();
        ASSERT_NE(std::find(names.begin(), names.end(), kSymbolFace), names.end());
        ASSERT_FALSE(dialog.GetCodes().empty());
        const int shown = dialog.glyphGrid.GetSelection();
        ASSERT_GE(shown, 0) << "the record's glyph is selected";
        // The grid's selection is an index into the codes, so both lists must keep the same order.
        EXPECT_EQ(dialog.GetCodes()[shown], 0x2665);
        // Picks a glyph that is certain to differ from the selected one: index 1 if 0 is shown,
        // otherwise 0. Clicking the shown glyph again would not prove that a preview follows a
        // change.
        const int other = shown == 0 ? 1 : 0;
        chosenCode = dialog.GetCodes()[other];
        ClickGlyph(dialog, other);
        ASSERT_FALSE(view.updates.empty());
        SymbolRecord previewed;
        ASSERT_TRUE(ParseSymbolRecord(view.updates.back(), previewed));
        EXPECT_EQ(previewed.code, chosenCode);
        EXPECT_EQ(previewed.face, kSymbolFace);
        EXPECT_FLOAT_EQ(previewed.keptNumber, 1.5f);
        EXPECT_EQ(previewed.opacity, 200);
        // Clicked after the preview was checked, so the outline is verified through the dialog's
        // final values alone.
        wintest::Click(&dialog.outlineCheck);
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(dialog.GetValues().code, chosenCode);
    EXPECT_TRUE(dialog.GetValues().outlineOn);
    ASSERT_FALSE(view.updates.empty());
    EXPECT_EQ(view.updates.back(), record) << "only the caller's commit changes the object";
    // OK also makes the chosen glyph the default for later symbols, although the edited object
    // itself has been put back in the view.
    EXPECT_EQ(CObjectDefaults::GetInstance(true)->symbol.code, chosenCode);
}

// Between choosing a font and choosing a glyph the record must not combine the new face with the
// old code, since the same code can be a different glyph there, or none. So the face stays until a
// glyph is clicked, and then both change at once.
TEST_F(SymbolObjectDlgTest, AGlyphOfAnotherFontChangesFaceAndCodeTogether) {
    ASSERT_TRUE(HasSymbolFace());
    SymbolRecord first;
    first.face = kSymbolFace;
    first.code = 0x2665;
    SymbolView view;
    CSymbolObjectDlg dialog(BuildSymbolRecord(first), &view, 10, 10);
    std::string otherFace;
    RunDialog(dialog, [&] {
        const auto& names = dialog.GetFontNames();
        const auto other = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n != kSymbolFace; });
        // With a single symbol font there is nothing to switch to. The dialog is cancelled and
        // otherFace stays empty, which tells the test body to skip.
        if (other == names.end()) {
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
            return;
        }
        otherFace = *other;
        // The position in the names is used as the row of the font list, so the two have to be in
        // the same order.
        const int index = int(other - names.begin());
        // Choosing the font fills its glyphs and changes nothing yet.
        dialog.fontList.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_EQ(dialog.GetValues().face, kSymbolFace);
        // No glyph is selected in the new font: the current code belongs to the old face, and
        // marking a cell would suggest a choice that was not made.
        EXPECT_EQ(dialog.glyphGrid.GetSelection(), -1);
        ASSERT_FALSE(dialog.GetCodes().empty());
        ClickGlyph(dialog, 0);
        EXPECT_EQ(dialog.GetValues().face, otherFace);
        EXPECT_EQ(dialog.GetValues().code, dialog.GetCodes()[0]);
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    // The skip stands here and not in the drive, because GTEST_SKIP returns only from the function
    // that contains it, which there would be the lambda.
    if (otherFace.empty())
        GTEST_SKIP() << "one symbol font on this machine";
}

TEST_F(SymbolObjectDlgTest, ANewSymbolIsNotPutBackAndCancelKeepsTheDefaults) {
    SymbolView view;
    CSymbolObjectDlg dialog("", &view, 10, 10);
    EXPECT_TRUE(dialog.IsNewObject());
    std::string defaults;
    GetDefaultSymbolRecord(defaults);
    EXPECT_EQ(dialog.BuildRecord(), defaults);
    // Taken before the run, so the comparison at the end holds whatever the default opacity is.
    const int before = CObjectDefaults::GetInstance(true)->symbol.opacity;
    RunDialog(dialog, [&] {
        dialog.opacitySlider.SetPos(100);
        // SetPos moves the slider without telling the dialog, so the scroll message is sent by
        // hand. Its high word, where a real drag carries the position, is 0 here; the expected
        // opacity of 100 therefore has to be read from the slider itself.
        dialog.SendMessage(WM_HSCROLL, TB_THUMBTRACK, reinterpret_cast<LPARAM>(dialog.opacitySlider.m_hWnd));
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
    ASSERT_FALSE(view.updates.empty());
    SymbolRecord last;
    ASSERT_TRUE(ParseSymbolRecord(view.updates.back(), last));
    EXPECT_EQ(last.opacity, 100) << "the preview's last record, with nothing put back after it";
    EXPECT_EQ(CObjectDefaults::GetInstance(true)->symbol.opacity, before);
}

TEST_F(SymbolObjectDlgTest, ScreenshotOfTheDialog) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    SymbolRecord record;
    record.face = kSymbolFace;
    record.code = 0x2665;
    // Runs without a view, so the dialog has to open and close with no place to send previews.
    CSymbolObjectDlg dialog(BuildSymbolRecord(record), nullptr, 10, 10);
    RunDialog(dialog, [&] {
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/editor-symbol-object.png"));
        wintest::PressKey(VK_ESCAPE);
    });
}

}  // namespace
