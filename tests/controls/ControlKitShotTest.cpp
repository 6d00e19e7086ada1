// A small dialog with every button type, separators with straight and turned captions, attached by data
// exchange as the program's dialogs do; its screenshot goes to the build folder for a person to look at.
#include "ControlsTestSupport.h"

#include "controls/ControlBitmaps.h"
#include "controls/SeparatorStatic.h"
#include "controls/SkinButton.h"

#include "platform/window/DialogTemplate.h"

namespace {

// Shows a dialog built from a template, in which the test's own classes take over the plain
// buttons and statics, and saves a picture of it. The ids tie the parts together: they run without
// gaps, so a control's id minus the first id of its group is its index in the member array and,
// for buttons, in the setup table. The data exchange attaches the controls, OnInitDialog then
// gives them their types and states, and the test grabs the window from inside the modal loop. A
// new button has to be added at the same position in the ids and in the setup table, and the array
// sizes and loop limits have to grow with it.
enum : int {
    kPush = 1001,
    kHot,
    kArrow,
    kSplit,
    kToggle,
    kHotToggle,
    kCheck,
    kRadioSmall,
    kRadioLarge,
    kLink,
    kLabel,
    kDisabled,
    kGradient,
    kSeparatorPush = 1101,
    kSeparatorChoice,
    kSeparatorLinks,
    kSeparatorSide,
};

// Positions are in dialog units. The rightmost control, Cancel, ends at 229 + 50 = 279, which
// leaves a margin of 7 in the width of 286. The Preview separator is 16 wide and 120 high, so it
// runs down the side, unlike the three flat ones.
const DialogTemplate kKitTemplate{
    .id = 29001,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .caption = "Control kit",
    .cx = 286,
    .cy = 156,
    .controls =
        {
            {"STATIC", kSeparatorPush, "Buttons", 7, 4, 246, 10, SS_LEFT},
            {"BUTTON", kPush, "Open", 7, 17, 56, 16, WS_TABSTOP},
            {"BUTTON", kHot, "Save", 68, 17, 56, 16, WS_TABSTOP},
            {"BUTTON", kArrow, "Print", 129, 17, 56, 16, WS_TABSTOP},
            {"BUTTON", kSplit, "Export", 190, 17, 63, 16, WS_TABSTOP},
            {"STATIC", kSeparatorChoice, "Toggles and choices", 7, 38, 246, 10, SS_LEFT},
            {"BUTTON", kToggle, "Bold", 7, 51, 56, 16, WS_TABSTOP},
            {"BUTTON", kHotToggle, "", 68, 51, 20, 16, WS_TABSTOP},
            {"BUTTON", kCheck, "Keep proportions", 96, 51, 90, 16, WS_TABSTOP},
            {"BUTTON", kRadioSmall, "Small", 190, 51, 36, 16, WS_TABSTOP},
            {"BUTTON", kRadioLarge, "Large", 226, 51, 36, 16, WS_TABSTOP},
            {"STATIC", kSeparatorLinks, "Links and labels", 7, 72, 246, 10, SS_LEFT},
            {"BUTTON", kLink, "Visit the web site", 7, 85, 80, 14, WS_TABSTOP},
            {"BUTTON", kLabel, "Ready", 96, 85, 60, 14, 0},
            {"BUTTON", kDisabled, "Disabled", 7, 104, 80, 16, WS_TABSTOP},
            {"BUTTON", kGradient, "Gradient", 96, 104, 60, 16, WS_TABSTOP},
            {"STATIC", kSeparatorSide, "Preview", 262, 4, 16, 120, SS_CENTER},
            {"BUTTON", IDOK, "OK", 175, 134, 50, 16, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 229, 134, 50, 16, WS_TABSTOP},
        },
};

// The controls are members of the dialog object and not of its window, so the test can still ask
// for their checked state after DoModal has returned.
class CKitDlg : public CDialog {
public:
    CKitDlg() : CDialog(kKitTemplate) {}
    CSkinButton buttons[13];
    CSkinButton ok;
    CSkinButton cancel;
    CSeparatorStatic separators[4];

    void DoDataExchange(CDataExchange* dx) override {
        // The last step, i = 12, gives 1001 + 12 = 1013, which is kGradient. An id inserted in the
        // middle of the enum would shift each control after it.
        for (int i = 0; i < 13; ++i)
            DDX_Control(dx, kPush + i, buttons[i]);
        for (int i = 0; i < 4; ++i)
            DDX_Control(dx, kSeparatorPush + i, separators[i]);
        DDX_Control(dx, IDOK, ok);
        DDX_Control(dx, IDCANCEL, cancel);
    }
    BOOL OnInitDialog() override {
        // Comes first because the base class runs the data exchange, as in MFC; the members have
        // to be attached before the calls below can act on real controls.
        CDialog::OnInitDialog();
        struct Setup {
            int type;
            unsigned image;
            int textStyle;
        };
        // Row i describes the button with id kPush + i. Row 5 is the star toggle without text,
        // which matches its empty caption in the template. An image of 0 means none, and SetImage
        // is then not called.
        const Setup setups[13] = {
            {CSkinButton::Push, ControlBitmaps::kButtonFolder, CSkinButton::CentredText},
            {CSkinButton::HotTrack, ControlBitmaps::kButtonDisk, CSkinButton::CentredText},
            {CSkinButton::MenuArrow, ControlBitmaps::kButtonPrinter, CSkinButton::CentredText},
            {CSkinButton::Split, 0, CSkinButton::CentredText},
            {CSkinButton::Toggle, 0, CSkinButton::CentredText},
            {CSkinButton::HotTrackToggle, ControlBitmaps::kButtonStar, CSkinButton::NoText},
            {CSkinButton::CheckBox, 0, CSkinButton::LeftText},
            {CSkinButton::Radio, 0, CSkinButton::LeftText},
            {CSkinButton::Radio, 0, CSkinButton::LeftText},
            {CSkinButton::Hyperlink, 0, CSkinButton::LeftText},
            {CSkinButton::Label, ControlBitmaps::kButtonStar, CSkinButton::LeftText},
            {CSkinButton::Push, ControlBitmaps::kButtonDisk, CSkinButton::CentredText},
            {CSkinButton::Push, 0, CSkinButton::CentredText},
        };
        for (int i = 0; i < 13; ++i) {
            buttons[i].SetButtonType(setups[i].type);
            buttons[i].SetTextStyle(setups[i].textStyle);
            if (setups[i].image)
                buttons[i].SetImage(static_cast<int>(setups[i].image));
        }
        // Both radio buttons join one group, so checking the first must leave the second
        // unchecked; the test confirms this after the dialog has closed.
        buttons[7].SetGroupName("size");
        buttons[8].SetGroupName("size");
        buttons[4].SetCheck(true);
        buttons[5].SetCheck(true);
        buttons[6].SetCheck(true);
        buttons[7].SetCheck(true);
        buttons[11].EnableWindow(FALSE);
        buttons[12].SetGradient(true);
        ok.SetFocusStyle(CSkinButton::FocusRectAndDefaultFrame);
        separators[1].SetSunken(true);
        ok.SetFocus();
        // FALSE tells the dialog that the focus has already been set. With TRUE it would move the
        // focus to the first tab stop, and the picture would not show OK with its focus frame.
        return FALSE;
    }
};

using ControlKitShotTest = ControlTest;

TEST_F(ControlKitShotTest, EveryButtonTypeInOneDialog) {
    // The pictures have to be registered before the dialog asks for them by id; without them the
    // test stops here instead of saving a misleading picture.
    ASSERT_GE(ControlBitmaps::Register(std::string(ORVENLY_BIN_DIR) + "/bitmaps"), 9);
    CKitDlg dialog;
    QImage shot;
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            // The order matters: the pointer has to arrive and the repaint has to finish before
            // the grab, and the grab has to come before Escape closes the window.
            wintest::MouseMove(&dialog.buttons[1], POINT{10, 10});  // the hot-track button under the pointer
            wintest::RunUntilIdle();
            shot = wintest::Grab(&dialog);
            wintest::PressKey(VK_ESCAPE);
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The image is null until the driver fills it, so this also catches a dialog that was never
    // driven.
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(ShotPath("control-kit"))));
    EXPECT_TRUE(dialog.buttons[7].IsChecked());
    EXPECT_FALSE(dialog.buttons[8].IsChecked());
}

}  // namespace
