// CFixedSizeDlg: the template, the two sides and the check of OK.
#include "layout/FixedSizeDlg.h"

#include <cctype>
#include <charconv>
#include <tuple>

#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/MessageBox.h"

namespace {

using D = CFixedSizeDlg;

// SS_CENTERIMAGE centres the line vertically, which lines a label up with the edit of the same
// height (12 units) beside it.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
// Not a digits-only edit: what cannot be read as a side is refused by OK with the message.
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_NOTHOUSANDS matters to ParseSide: with separators the arrows would write "1,024", whose
// comma stops the reading early, so OK would refuse it.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// The English captions are placeholders; OnInitDialog replaces them, and fills the empty hint,
// with texts from the translation table.
const DialogTemplate kTemplate{
    .id = CFixedSizeDlg::IDD,
    .caption = "Fixed Size",
    .cx = 186,
    .cy = 92,
    .controls =
        {
            {"STATIC", D::kHintId, "", 7, 7, 172, 20, SS_LEFT},
            {"STATIC", D::kWidthLabelId, "Width:", 7, 31, 70, 12, kLabel},
            {"EDIT", D::kWidthId, "", 80, 31, 46, 12, kNumber},
            {"msctls_updown32", D::kWidthSpinId, "", 126, 31, 10, 12, kSpin},
            {"STATIC", D::kHeightLabelId, "Height:", 7, 49, 70, 12, kLabel},
            {"EDIT", D::kHeightId, "", 80, 49, 46, 12, kNumber},
            {"msctls_updown32", D::kHeightSpinId, "", 126, 49, 10, 12, kSpin},
            {"BUTTON", IDOK, "OK", 75, 71, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 129, 71, 50, 14, WS_TABSTOP},
        },
};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// For example 0 becomes 1 and 40000 becomes 32767.
int ClampSide(int side) {
    return side < D::kMinSide ? D::kMinSide : side > D::kMaxSide ? D::kMaxSide : side;
}

}  // namespace

CFixedSizeDlg::CFixedSizeDlg(int width, int height, CWnd* parent)
    : CDialog(kTemplate, parent), width(ClampSide(width)), height(ClampSide(height)) {}

// Trims blanks, drops one plus sign, then needs the rest to be one whole number: " +640 " gives
// 640, while "12a" stops before the end and gives nothing.
std::optional<int> CFixedSizeDlg::ParseSide(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // from_chars accepts a leading minus but no plus. "+-5" still fails, as -5 is below kMinSide.
    if (begin < end && text[begin] == '+')
        ++begin;
    long long value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const auto [stop, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || stop != last || value < kMinSide || value > kMaxSide)
        return std::nullopt;
    return static_cast<int>(value);
}

void CFixedSizeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kWidthId, widthEdit);
    DDX_Control(dx, kHeightId, heightEdit);
    DDX_Control(dx, kWidthSpinId, widthSpin);
    DDX_Control(dx, kHeightSpinId, heightSpin);
}

BOOL CFixedSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Text("Combine.FixedSize.Title"));
    SetWindowTextStr(GetDlgItem(kHintId), Text("Combine.FixedSize.Hint"));
    SetWindowTextStr(GetDlgItem(kWidthLabelId), Text("Combine.FixedSize.Width"));
    SetWindowTextStr(GetDlgItem(kHeightLabelId), Text("Combine.FixedSize.Height"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    // The range is set before the position because an up-down control limits a position to the
    // range it has at that moment.
    for (auto [spin, edit, value] :
         {std::tuple{&widthSpin, &widthEdit, width}, {&heightSpin, &heightEdit, height}}) {
        spin->SetBuddy(edit);
        spin->SetRange32(kMinSide, kMaxSide);
        spin->SetPos32(value);
        SetWindowInt(edit, value);
    }
    return TRUE;
}

// Both texts are parsed before either member changes, so a refused OK leaves width and height as
// they were. The focus goes to the width when it is wrong, even if the height is wrong too.
void CFixedSizeDlg::OnOK() {
    const std::optional<int> typedWidth = ParseSide(widthEdit.GetWindowText());
    const std::optional<int> typedHeight = ParseSide(heightEdit.GetWindowText());
    if (!typedWidth || !typedHeight) {
        AfxMessageBox(FormatString(Text("Combine.FixedSize.OutOfRange"), kMinSide, kMaxSide),
                      MB_OK | MB_ICONEXCLAMATION);
        (typedWidth ? heightEdit : widthEdit).SetFocus();
        return;
    }
    width = *typedWidth;
    height = *typedHeight;
    EndDialog(IDOK);
}
