// CColorButton on the offscreen platform: a click opens the colour dialog (answered through the modal hook)
// at the current colour, and only a new colour is stored and reported; SetColor reports nothing; the swatch
// shows the colour, greyed when disabled; a dialog template makes one by its class name.
#include "services/ColorButton.h"

#include "platform/draw/SystemLook.h"
#include "platform/window/Application.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/Testing.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>
#include <utility>
#include <vector>

namespace {

// Puts one CColorButton in a dialog built from an in-memory template and checks it from three
// sides: what the colour dialog was opened with, what the button holds and paints, and what its
// parent was told. A click or key press leads to the modal hook, which notes the opening colour
// and supplies the answer. A resulting change comes back as a message that the dialog stores in
// its WindowProc. The hook therefore has to be set before the click, and the message loop run
// until idle before the checks.
constexpr int kButtonId = 1830;

// A COLORREF keeps red in its lowest byte, so the channels are taken out one by one: RGB(200, 100,
// 50) is 0x003264C8 and becomes QColor(200, 100, 50).
QColor Colour(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

DialogTemplate OneColourButton() {
    DialogTemplate t;
    t.id = 9830;
    t.style = WS_POPUP | WS_CAPTION;
    t.caption = "Colours";
    t.cx = 120;
    t.cy = 60;
    // The class name decides which window is made, and the id is the key for SubclassDlgItem, for
    // GetDlgItem and for the first value of the change message.
    t.controls.push_back({CColorButton::kClassName, kButtonId, "", 10, 10, 40, 16, WS_TABSTOP});
    return t;
}

// Records the change messages its colour button sends.
class ColourDialog : public CDialog {
public:
    using CDialog::CDialog;
    std::vector<std::pair<WPARAM, LPARAM>> changes;
    // Stores the pair and still hands the message to CDialog, so recording does not alter how the
    // dialog behaves.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == GetColorButtonChangedMessage())
            changes.emplace_back(wParam, lParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

class ColorButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    // The dialog comes first because SubclassDlgItem needs an existing child window to attach to.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateIndirect(OneColourButton()));
        // Bound as a page binds its member, over the template's control.
        ASSERT_TRUE(button.SubclassDlgItem(kButtonId, &dialog));
        dialog.ShowWindow(SW_SHOW);
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        // The hook's lambda holds a pointer to this fixture, so it must be gone before the fixture
        // is.
        ClearModalHook();
        // TearDown also runs after a failed SetUp, when there may be no window to destroy.
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
        wintest::RunUntilIdle();
    }
    // The colour dialog answers `result` with `chosen`; what it was opened with is kept.
    void AnswerDialog(INT_PTR result, COLORREF chosen) {
        SetModalHook([this, result, chosen](const ModalRequest& request) {
            // The cast below is only valid for a colour dialog, so other modal requests run
            // normally and are not counted.
            if (request.kind != ModalKind::ColorDialog)
                return ModalAnswer::Normal();
            const auto* shown = static_cast<const CColorDialog*>(request.object);
            ++dialogsOpened;
            // Read before any answer is given, so this is still the colour the button put in and
            // not the chosen one.
            openedAt = shown->m_cc.rgbResult;
            openedWithColour = (shown->m_cc.Flags & CC_RGBINIT) != 0;
            return ModalAnswer::Answer(result, "", static_cast<INT_PTR>(chosen));
        });
    }
    // Paints the button as it is now and samples the middle, which lies inside the swatch and away
    // from its frame.
    QColor Centre() {
        const QImage shot = wintest::Grab(&button);
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    }

    ColourDialog dialog{OneColourButton()};
    CColorButton button;
    int dialogsOpened = 0;
    // RGB() leaves the high byte zero and so cannot make this value; a hook that never ran is not
    // mistaken for one that saw black.
    COLORREF openedAt = 0xFFFFFFFF;
    bool openedWithColour = false;
};

TEST_F(ColorButtonTest, AClickOpensTheDialogAtTheColourAndReportsOnlyANewOne) {
    struct Case {
        const char* what;
        COLORREF start;
        INT_PTR result;
        COLORREF chosen;
        bool byKey;
        bool reported;
    };
    const Case cases[] = {
        {"a new colour", RGB(10, 20, 30), IDOK, RGB(200, 100, 50), false, true},
        {"from black", RGB(0, 0, 0), IDOK, RGB(255, 255, 255), false, true},
        {"to black", RGB(90, 90, 90), IDOK, RGB(0, 0, 0), false, true},
        {"the space key", RGB(1, 2, 3), IDOK, RGB(4, 5, 6), true, true},
        {"cancelled", RGB(10, 20, 30), IDCANCEL, RGB(200, 100, 50), false, false},
        {"the same colour", RGB(10, 20, 30), IDOK, RGB(10, 20, 30), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one button, so each sets its own start colour and empties the records
        // first. openedAt is not reset; the count of exactly one dialog shows that it was written
        // in this case.
        button.SetColor(c.start);
        dialog.changes.clear();
        dialogsOpened = 0;
        AnswerDialog(c.result, c.chosen);
        if (c.byKey)
            wintest::PressKey(VK_SPACE, wintest::kNone, &button);
        else
            wintest::Click(&button);
        wintest::RunUntilIdle();

        EXPECT_EQ(dialogsOpened, 1);
        EXPECT_EQ(openedAt, c.start);
        EXPECT_TRUE(openedWithColour);
        // In the cancelled case the dialog still hands over RGB(200, 100, 50), yet RGB(10, 20, 30)
        // must stay in the button and on screen.
        const COLORREF now = c.reported ? c.chosen : c.start;
        EXPECT_EQ(button.GetColor(), now);
        EXPECT_EQ(Centre(), Colour(now));
        if (c.reported) {
            // A fatal check, because the next lines index the first element.
            ASSERT_EQ(dialog.changes.size(), 1u);
            EXPECT_EQ(dialog.changes[0].first, static_cast<WPARAM>(kButtonId));
            EXPECT_EQ(dialog.changes[0].second, static_cast<LPARAM>(c.chosen));
        } else {
            EXPECT_TRUE(dialog.changes.empty());
        }
    }
}

TEST_F(ColorButtonTest, SetColorShowsTheColourInAFrameAndReportsNothing) {
    // The low byte 0xC0 is red, 0x80 green and 0x30 blue, which gives RGB(0xC0, 0x80, 0x30) once
    // 0xFF is dropped.
    button.SetColor(0xFF3080C0);  // the high byte is no part of a colour
    wintest::RunUntilIdle();
    EXPECT_EQ(button.GetColor(), RGB(0xC0, 0x80, 0x30));
    EXPECT_TRUE(dialog.changes.empty());
    const QImage shot = wintest::Grab(&button);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(0xC0, 0x80, 0x30));
    // A thin dark frame round the swatch, then the button's face.
    EXPECT_EQ(shot.pixelColor(5, shot.height() / 2), Colour(GetSysColor(COLOR_BTNTEXT)));
    // Columns 4, 5 and 6 are face, frame and swatch, which pins the frame to a width of one pixel.
    EXPECT_EQ(shot.pixelColor(6, shot.height() / 2), QColor(0xC0, 0x80, 0x30));
    EXPECT_EQ(shot.pixelColor(4, shot.height() / 2), Colour(GetSysColor(COLOR_BTNFACE)));
    wintest::GrabToPng(&dialog, std::string(ORVENLY_BIN_DIR) + "/../tests/colour-button.png");
}

TEST_F(ColorButtonTest, ADisabledButtonShowsAGreySwatchAndOpensNothing) {
    button.SetColor(RGB(230, 20, 20));
    button.EnableWindow(FALSE);
    // An answer is ready although no dialog is expected: one that did open would be counted
    // instead of waiting for input.
    AnswerDialog(IDOK, RGB(0, 0, 255));
    wintest::Click(&button);
    wintest::RunUntilIdle();
    EXPECT_EQ(dialogsOpened, 0);
    EXPECT_EQ(button.GetColor(), RGB(230, 20, 20));
    const QColor centre = Centre();
    // Equal channels mean grey of whatever lightness; the exact shade is left open.
    EXPECT_EQ(centre.red(), centre.green());
    EXPECT_EQ(centre.green(), centre.blue());
    const QImage shot = wintest::Grab(&button);
    EXPECT_EQ(shot.pixelColor(5, shot.height() / 2), Colour(GetSysColor(COLOR_GRAYTEXT)));
}

TEST_F(ColorButtonTest, ATemplateControlThatNoMemberBindsIsAColourButtonToo) {
    ColourDialog plain{OneColourButton()};
    ASSERT_TRUE(plain.CreateIndirect(OneColourButton()));
    // The fixture's dialog is alive with the same control id, so the lookup goes through this
    // dialog. The cast succeeds only if the template built a CColorButton object by itself.
    auto* unbound = dynamic_cast<CColorButton*>(plain.GetDlgItem(kButtonId));
    ASSERT_NE(unbound, nullptr);
    // The button type is a number held in the masked bits, not a single flag, so it is compared
    // after masking.
    EXPECT_EQ(unbound->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    AnswerDialog(IDOK, RGB(7, 8, 9));
    wintest::Click(unbound);
    wintest::RunUntilIdle();
    ASSERT_EQ(plain.changes.size(), 1u);
    EXPECT_EQ(plain.changes[0].second, static_cast<LPARAM>(RGB(7, 8, 9)));
    // TearDown only knows the fixture's dialog, so this one is destroyed here.
    plain.DestroyWindow();
}

}  // namespace
