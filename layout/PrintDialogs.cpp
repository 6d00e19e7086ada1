// The number, cell-size and print-range dialogs: templates, texts and the checks of OK.
#include "layout/PrintDialogs.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/MessageMap.h"

namespace {

// Asks the user for a number, for a cell size in millimetres, or for a page range with copies.
// Each dialog builds its controls from a static template, attaches them in DoDataExchange and
// fills in translated texts and starting values in OnInitDialog. OnOK reads the typed numbers, and
// a bad one brings a message and leaves the dialog open. Results reach the members only after
// every check has passed, so the caller should read them once the dialog has ended with IDOK. The
// cell size also goes back to the application settings.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The spin writes its position into its buddy edit, without a thousands separator, so 1500 appears
// as plain digits. There is no automatic buddy style, which is why SetUpSpin names the edit
// itself.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The OK text is a parameter because the range dialog labels that button with its print text.
void SetDialogButtons(CDialog& dialog, const std::string& okText) {
    SetWindowTextStr(dialog.GetDlgItem(IDOK), okText);
    SetWindowTextStr(dialog.GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
}

// The range is set before the position, since the control limits a position to its current range.
// The edit is written last with the unclamped value: moving the spin has already put the clamped
// number there, and a starting value outside the range should show as it is and be judged by OnOK.
// lower must not exceed upper.
void SetUpSpin(CSpinButtonCtrl& spin, CEdit& edit, int lower, int upper, int value) {
    spin.SetBuddy(&edit);
    spin.SetRange32(lower, upper);
    spin.SetPos32(std::clamp(value, lower, upper));
    SetWindowInt(&edit, value);
}

// Labels are left empty here and the captions are placeholders, because OnInitDialog replaces them
// with translated texts. Positions and sizes are in dialog units.
const DialogTemplate kNumberTemplate{
    .id = CNumberDlg::IDD,
    .caption = "Add Photos",
    .cx = 176,
    .cy = 66,
    .controls =
        {
            {"STATIC", CNumberDlg::kLabelId, "", 7, 7, 162, 20, SS_LEFT},
            {"EDIT", CNumberDlg::kEditId, "", 7, 28, 50, 12, kNumber},
            {"msctls_updown32", CNumberDlg::kSpinId, "", 57, 28, 10, 12, kSpin},
            {"BUTTON", IDOK, "OK", 65, 45, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 119, 45, 50, 14, WS_TABSTOP},
        },
};

// Each spin sits directly right of its edit: the edits end at 90 + 50 = 140, where the spins
// begin.
const DialogTemplate kCellSizeTemplate{
    .id = CCellSizeDlg::IDD,
    .caption = "Cell Size",
    .cx = 176,
    .cy = 66,
    .controls =
        {
            {"STATIC", CCellSizeDlg::kWidthLabelId, "", 7, 7, 80, 12, kLabel},
            {"EDIT", CCellSizeDlg::kWidthId, "", 90, 7, 50, 12, kNumber},
            {"msctls_updown32", CCellSizeDlg::kWidthSpinId, "", 140, 7, 10, 12, kSpin},
            {"STATIC", CCellSizeDlg::kHeightLabelId, "", 7, 25, 80, 12, kLabel},
            {"EDIT", CCellSizeDlg::kHeightId, "", 90, 25, 50, 12, kNumber},
            {"msctls_updown32", CCellSizeDlg::kHeightSpinId, "", 140, 25, 10, 12, kSpin},
            {"BUTTON", IDOK, "OK", 65, 45, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 119, 45, 50, 14, WS_TABSTOP},
        },
};

using R = CPrintRangeDlg;

// WS_GROUP on the first radio button starts the group and WS_GROUP on the first edit ends it, so
// the three radio buttons exclude one another. A control inserted between them must keep that
// order.
const DialogTemplate kRangeTemplate{
    .id = CPrintRangeDlg::IDD,
    .caption = "Print",
    .cx = 196,
    .cy = 128,
    .controls =
        {
            {"BUTTON", R::kRangeLabelId, "", 7, 4, 182, 74, BS_GROUPBOX},
            {"BUTTON", R::kAllId, "", 15, 17, 166, 12, kRadio | WS_GROUP},
            {"BUTTON", R::kCurrentId, "", 15, 33, 166, 12, kRadio},
            {"BUTTON", R::kFromToId, "", 15, 49, 62, 12, kRadio},
            {"EDIT", R::kFromId, "", 78, 49, 36, 12, kNumber | WS_GROUP},
            {"msctls_updown32", R::kFromSpinId, "", 114, 49, 10, 12, kSpin},
            {"STATIC", R::kDashId, "-", 126, 49, 10, 12, SS_CENTER | SS_CENTERIMAGE},
            {"EDIT", R::kToId, "", 138, 49, 36, 12, kNumber},
            {"msctls_updown32", R::kToSpinId, "", 174, 49, 10, 12, kSpin},
            {"STATIC", R::kCopiesLabelId, "", 7, 86, 80, 12, kLabel},
            {"EDIT", R::kCopiesId, "", 90, 86, 40, 12, kNumber},
            {"msctls_updown32", R::kCopiesSpinId, "", 130, 86, 10, 12, kSpin},
            {"BUTTON", IDOK, "OK", 85, 107, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 139, 107, 50, 14, WS_TABSTOP},
        },
};

}  // namespace

// ---- CNumberDlg -----------------------------------------------------------------------------------

CNumberDlg::CNumberDlg(CWnd* parent) : CDialog(kNumberTemplate, parent) {}

void CNumberDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSpinId, spin);
    DDX_Control(dx, kEditId, edit);
}

// The base call comes first because it runs DoDataExchange, and SetUpSpin needs the spin and the
// edit attached.
BOOL CNumberDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Text("Print.Number.Title"));
    SetWindowTextStr(GetDlgItem(kLabelId), Text("Print.Number.Label"));
    SetDialogButtons(*this, Text("Control.Dialog.OK"));
    SetUpSpin(spin, edit, kMin, kMax, 1);
    return TRUE;
}

void CNumberDlg::OnOK() {
    const int typed = GetWindowInt(&edit);
    // Typing can pass the spin's limits, so the range is checked again here. Returning without
    // EndDialog keeps the dialog open and number unchanged.
    if (typed < kMin || typed > kMax) {
        ShowMessage(FormatString(Text("Print.Number.OutOfRange"), kMin, kMax));
        edit.SetFocus();
        return;
    }
    number = typed;
    EndDialog(IDOK);
}

// ---- CCellSizeDlg ---------------------------------------------------------------------------------

CCellSizeDlg::CCellSizeDlg(CWnd* parent) : CDialog(kCellSizeTemplate, parent) {
    // Starts from the size last accepted, which OnOK stores in the same two settings.
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    width = settings->PrintSizeValue1;
    height = settings->PrintSizeValue2;
}

void CCellSizeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kHeightSpinId, heightSpin);
    DDX_Control(dx, kHeightId, heightEdit);
    DDX_Control(dx, kWidthSpinId, widthSpin);
    DDX_Control(dx, kWidthId, widthEdit);
}

BOOL CCellSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Text("Print.CellSize.Title"));
    // The unit is appended in code, so the translated texts hold only the words.
    const std::string suffix = " (mm):";
    SetWindowTextStr(GetDlgItem(kWidthLabelId), Text("Print.CellSize.Width") + suffix);
    SetWindowTextStr(GetDlgItem(kHeightLabelId), Text("Print.CellSize.Height") + suffix);
    SetDialogButtons(*this, Text("Control.Dialog.OK"));
    // A stored size outside kMin..kMax is shown unchanged, and OK refuses it until it is
    // corrected.
    SetUpSpin(widthSpin, widthEdit, kMin, kMax, width);
    SetUpSpin(heightSpin, heightEdit, kMin, kMax, height);
    return TRUE;
}

void CCellSizeDlg::OnOK() {
    const int typedWidth = GetWindowInt(&widthEdit);
    const int typedHeight = GetWindowInt(&heightEdit);
    // Remembers which box to return to: the width if it is out of range, even when the height is
    // too, otherwise the height.
    const bool widthGood = typedWidth >= kMin && typedWidth <= kMax;
    if (!widthGood || typedHeight < kMin || typedHeight > kMax) {
        ShowMessage(FormatString(Text("Print.CellSize.OutOfRange"), kMin, kMax));
        (widthGood ? heightEdit : widthEdit).SetFocus();
        return;
    }
    // Reached only when both values are in range, so a refused or cancelled entry changes neither
    // the members nor the settings.
    width = typedWidth;
    height = typedHeight;
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->PrintSizeValue1 = width;
    settings->PrintSizeValue2 = height;
    EndDialog(IDOK);
}

// ---- CPrintRangeDlg -------------------------------------------------------------------------------

CPrintRangeDlg::CPrintRangeDlg(int pageCount, CWnd* parent)
    : CDialog(kRangeTemplate, parent), pageCount(std::max(1, pageCount)), to(std::max(1, pageCount)) {}

void CPrintRangeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kCopiesSpinId, copiesSpin);
    DDX_Control(dx, kCopiesId, copiesEdit);
    DDX_Control(dx, kAllId, allRadio);
    DDX_Control(dx, kCurrentId, currentRadio);
    DDX_Control(dx, kFromToId, fromToRadio);
    DDX_Control(dx, kToSpinId, toSpin);
    DDX_Control(dx, kFromSpinId, fromSpin);
    DDX_Control(dx, kToId, toEdit);
    DDX_Control(dx, kFromId, fromEdit);
}

// The map is built once, on the first call, and chains to the CDialog map so that messages not
// listed here still reach the base class.
const MessageMap* CPrintRangeDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(kAllId, &CPrintRangeDlg::OnAll),
                                    on::BnClicked(kCurrentId, &CPrintRangeDlg::OnCurrentPage),
                                    on::BnClicked(kFromToId, &CPrintRangeDlg::OnFromTo),
                                });
    return &map;
}

BOOL CPrintRangeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::string print = Text("Print.Range.Print");
    SetWindowText(print);
    SetDialogButtons(*this, print);
    SetWindowTextStr(GetDlgItem(kRangeLabelId), Text("Print.Range.Pages"));
    SetWindowTextStr(&allRadio, Text("Print.Range.All"));
    SetWindowTextStr(&currentRadio, Text("Print.Range.Current"));
    SetWindowTextStr(&fromToRadio, Text("Print.Range.FromTo"));
    SetWindowTextStr(GetDlgItem(kCopiesLabelId), Text("Print.Range.Copies") + ":");
    // The position in this array is compared with rangeKind, so the order must follow the values
    // of kAll, kCurrentPage and kFromTo.
    CButton* radios[] = {&allRadio, &currentRadio, &fromToRadio};
    for (int i = 0; i < 3; ++i)
        radios[i]->SetCheck(i == rangeKind ? BST_CHECKED : BST_UNCHECKED);
    SetUpSpin(copiesSpin, copiesEdit, 1, kMaxCopies, copies);
    // The spins hold 16-bit positions.
    const int last = std::min(pageCount, 32767);
    // The limit affects only the arrows. OnOK compares with pageCount itself, so in a job of 40000
    // pages the number 40000 can still be typed.
    SetUpSpin(fromSpin, fromEdit, 1, last, from);
    SetUpSpin(toSpin, toEdit, 1, last, to);
    // No click has arrived yet, so the enabled state for the starting choice is set here.
    UpdateEnable();
    return TRUE;
}

// A single page leaves nothing to choose, so the radio buttons are disabled as well. The from and
// to controls need both several pages and the from-to choice.
void CPrintRangeDlg::UpdateEnable() {
    const bool several = pageCount > 1;
    for (CWnd* radio :
         {static_cast<CWnd*>(&allRadio), static_cast<CWnd*>(&currentRadio), static_cast<CWnd*>(&fromToRadio)})
        radio->EnableWindow(several);
    const bool range = several && rangeKind == kFromTo;
    for (CWnd* control : {static_cast<CWnd*>(&fromEdit), static_cast<CWnd*>(&toEdit),
                          static_cast<CWnd*>(&fromSpin), static_cast<CWnd*>(&toSpin)})
        control->EnableWindow(range);
}

// The automatic radio buttons change their own check marks; the three click handlers only keep
// rangeKind in step, which OnOK and GetPages read instead of the buttons.
void CPrintRangeDlg::OnAll() {
    rangeKind = kAll;
    UpdateEnable();
}

void CPrintRangeDlg::OnCurrentPage() {
    rangeKind = kCurrentPage;
    UpdateEnable();
}

void CPrintRangeDlg::OnFromTo() {
    rangeKind = kFromTo;
    UpdateEnable();
}

void CPrintRangeDlg::OnOK() {
    const int typedFrom = GetWindowInt(&fromEdit);
    const int typedTo = GetWindowInt(&toEdit);
    const int typedCopies = GetWindowInt(&copiesEdit);
    // The range is checked only when it will be used, so leftover text in the disabled boxes
    // cannot block OK. The end page needs no lower check, because it is at least the start page,
    // which is at least 1.
    if (rangeKind == kFromTo &&
        !(typedFrom <= typedTo && typedFrom >= 1 && typedFrom <= pageCount && typedTo <= pageCount)) {
        ShowMessage(Text("Print.Range.BadRange"));
        fromEdit.SetFocus();
        return;
    }
    // The number of copies applies to every kind of range, so it is always checked.
    if (typedCopies < 1 || typedCopies > kMaxCopies) {
        ShowMessage(FormatString(Text("Print.Range.BadCopies"), 1, kMaxCopies));
        copiesEdit.SetFocus();
        return;
    }
    // For the other kinds these two may hold unchecked numbers, but GetPages uses them only for
    // kFromTo.
    from = typedFrom;
    to = typedTo;
    copies = typedCopies;
    EndDialog(IDOK);
}

// Turns the choice into pages counted from 0 with last included, the form CPrintCanvas::Print
// takes. From 2 to 4 becomes first 1 and last 3.
void CPrintRangeDlg::GetPages(int current, int& first, int& last) const {
    switch (rangeKind) {
        case kCurrentPage:
            // A current page outside the job moves to the nearest one, so -1 gives page 0. The
            // constructor keeps pageCount at 1 or more, so the bounds of the clamp stay in order.
            first = last = std::clamp(current, 0, pageCount - 1);
            break;
        case kFromTo:
            first = from - 1;
            last = to - 1;
            break;
        default:
            first = 0;
            last = pageCount - 1;
            break;
    }
}
