// CNewImageDlg: the template, the two size fields and the colour, and the checks of OK.
#include "editor/NewImageDlg.h"
#include "editor/EditorText.h"

#include "common/AppSettings.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

// The sizes the two lists offer; any other number can be typed.
constexpr int kWidths[] = {320, 640, 800, 1024, 1280, 1600, 1920, 2048, 2560, 3840};
// The two lists are independent and their entries do not pair up by index: the sixth width is
// 1600, the sixth height 1080.
constexpr int kHeights[] = {240, 480, 600, 768, 960, 1080, 1200, 1536, 2160};

// CBS_DROPDOWN keeps an edit part above the list, which is what allows typed sizes;
// CBS_DROPDOWNLIST would allow the listed ones only.
constexpr DWORD kSizeCombo = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;

using D = CNewImageDlg;

const DialogTemplate kTemplate{
    .id = CNewImageDlg::IDD,
    .caption = "New Picture",
    .cx = 176,
    .cy = 86,
    .controls =
        {
            {"STATIC", D::kWidthLabelId, "Width:", 7, 7, 66, 14, kLabel},
            {"COMBOBOX", D::kWidthId, "", 76, 7, 93, 14, kSizeCombo},
            {"STATIC", D::kHeightLabelId, "Height:", 7, 25, 66, 14, kLabel},
            {"COMBOBOX", D::kHeightId, "", 76, 25, 93, 14, kSizeCombo},
            {"STATIC", D::kColorLabelId, "Background:", 7, 43, 66, 14, kLabel},
            {"BUTTON", D::kColorId, "", 76, 43, 40, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", IDOK, "OK", 65, 65, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 119, 65, 50, 14, WS_TABSTOP},
        },
};

const UINT& ColorChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

}  // namespace

CNewImageDlg::CNewImageDlg(CWnd* parent) : CDialog(kTemplate, parent) {
    // The stored values are taken unchecked; a size of zero or less is caught in OnOK like a typed
    // one.
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    width = settings->NewImageWidth;
    height = settings->NewImageHeight;
    color = settings->NewImageColor;
}

bool CNewImageDlg::IsLargePicture(int width, int height) {
    // Both factors are widened before multiplying: 65536 x 65536 is 4294967296, which an int
    // cannot hold. The limit itself passes without a question: 2048 x 2048 is exactly 4194304,
    // while 2049 x 2048 is above it.
    return static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height) > kLargePicturePixels;
}

void CNewImageDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kColorId, colorButton);
    DDX_Control(dx, kHeightId, heightCombo);
    DDX_Control(dx, kWidthId, widthCombo);
}

const MessageMap* CNewImageDlg::GetMessageMap() const {
    // Each combo box needs two entries, because typing and choosing from the list send different
    // notifications; both handlers of a field write the same member. The map is built on the first
    // call, shared by later dialogs, and passes the rest on to CDialog's map.
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::CbnEditChange(kWidthId, &CNewImageDlg::OnWidthEdited),
                                    on::CbnSelChange(kWidthId, &CNewImageDlg::OnWidthChosen),
                                    on::CbnEditChange(kHeightId, &CNewImageDlg::OnHeightEdited),
                                    on::CbnSelChange(kHeightId, &CNewImageDlg::OnHeightChosen),
                                    on::Registered(ColorChangedMessage(), &CNewImageDlg::OnColorChanged),
                                });
    return &map;
}

BOOL CNewImageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int value : kWidths)
        widthCombo.AddString(IntToString(value));
    for (int value : kHeights)
        heightCombo.AddString(IntToString(value));
    // Set as text and not as a selection, so a size missing from the list, such as 1000, is shown
    // too.
    SetWindowInt(&widthCombo, width);
    SetWindowInt(&heightCombo, height);
    colorButton.SetColor(color);
    SetWindowText(Text("Editor.NewImage.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowTextStr(GetDlgItem(kWidthLabelId), Text("Editor.Size.Width"));
    SetWindowTextStr(GetDlgItem(kHeightLabelId), Text("Editor.Size.Height"));
    SetWindowTextStr(GetDlgItem(kColorLabelId), Text("Editor.NewImage.Background"));
    return TRUE;
}

// The edit part's text is not yet the chosen entry's when the selection changes: read the entry.
void CNewImageDlg::OnWidthEdited() {
    // Runs while the user is still typing, so the width passes through unfinished numbers (1, 19,
    // 192, 1920); that is why the range is checked only in OnOK.
    width = StringToInt(GetWindowTextStr(&widthCombo));
}

void CNewImageDlg::OnWidthChosen() {
    const int index = widthCombo.GetCurSel();
    // GetCurSel gives a negative index when no entry is selected; the width then keeps its last
    // value.
    if (index >= 0)
        width = StringToInt(widthCombo.GetLBText(index));
}

void CNewImageDlg::OnHeightEdited() {
    height = StringToInt(GetWindowTextStr(&heightCombo));
}

void CNewImageDlg::OnHeightChosen() {
    const int index = heightCombo.GetCurSel();
    if (index >= 0)
        height = StringToInt(heightCombo.GetLBText(index));
}

LRESULT CNewImageDlg::OnColorChanged(WPARAM id, LPARAM) {
    if (static_cast<int>(id) == kColorId)
        color = colorButton.GetColor();
    return 1;
}

void CNewImageDlg::RefuseField(CComboBox& combo, int& value) {
    // The member is zeroed together with the text, so another OK without an edit is refused again.
    value = 0;
    SetWindowInt(&combo, 0);
    combo.SetFocus();
    // Selects the whole text, so the next digit typed replaces the 0.
    combo.SetEditSel(0, -1);
}

// The first bad field ends the check, so with both wrong the height is refused only on an OK after
// the width is corrected. The signs must be tested before the size: -3000 x -3000 would otherwise
// count as a large picture of 9000000 pixels.
void CNewImageDlg::OnOK() {
    if (width <= 0) {
        RefuseField(widthCombo, width);
        return;
    }
    if (height <= 0) {
        RefuseField(heightCombo, height);
        return;
    }
    if (IsLargePicture(width, height)) {
        // Converting before the multiplication avoids int overflow; 3840 x 2160 gives 8.2944.
        const double megapixels = static_cast<double>(width) * static_cast<double>(height) / 1e6;
        const std::string question =
            FormatString(Text("Editor.NewImage.AskLarge"), width, height, megapixels);
        // No and Cancel act alike: the dialog stays open with its values, and nothing is stored.
        if (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
    }
    // The settings change only here, after every check has passed, so a cancelled dialog leaves
    // the next one's starting values alone.
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->NewImageWidth = width;
    settings->NewImageHeight = height;
    settings->NewImageColor = color;
    EndDialog(IDOK);
}
