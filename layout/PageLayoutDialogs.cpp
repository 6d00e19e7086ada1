// The page-size dialog and the two-number dialog: templates, presets and the checks of OK.
#include "layout/PageLayoutDialogs.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/SizePresets.h"
#include "layout/PageLayoutProject.h"
#include "platform/window/MessageBox.h"

namespace {

// Both dialogs follow one path: the controls come from a template table, DoDataExchange ties the
// edits to members, OnInitDialog fills in translated texts and starting numbers, and OnOK reads
// the edits back. The number members change only once every check in OnOK has passed, so a
// cancelled dialog still holds the values it was built with. The preset menus write into the edits
// alone, so a chosen preset goes through the same range check as a typed number. The custom ratio
// entry opens the second dialog on top of the first and turns its two numbers into a height.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
// ES_NUMBER stops letters and signs from being typed, but pasted text, an empty field and a number
// out of range still get through, so OnOK has to check the values.
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER;

using P = CPageSizeDlg;
using T = CTwoNumberDlg;

// The captions here are replaced by translated texts in OnInitDialog; a control added to this
// table needs its line there too.
const DialogTemplate kPageSizeTemplate{
    .id = CPageSizeDlg::IDD,
    .caption = "Page Size",
    .cx = 200,
    .cy = 74,
    .controls =
        {
            {"STATIC", P::kWidthLabelId, "Width:", 7, 9, 80, 12, kLabel},
            {"EDIT", P::kWidthId, "", 90, 9, 46, 12, kNumber},
            {"BUTTON", P::kWidthPresetsId, "...", 140, 8, 53, 14, WS_TABSTOP},
            {"STATIC", P::kHeightLabelId, "Height:", 7, 29, 80, 12, kLabel},
            {"EDIT", P::kHeightId, "", 90, 29, 46, 12, kNumber},
            {"BUTTON", P::kRatioPresetsId, "...", 140, 28, 53, 14, WS_TABSTOP},
            {"BUTTON", IDOK, "OK", 89, 53, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 143, 53, 50, 14, WS_TABSTOP},
        },
};

// The colon has id 0 because no code looks it up or translates it.
const DialogTemplate kTwoNumberTemplate{
    .id = CTwoNumberDlg::IDD,
    .caption = "Custom Ratio",
    .cx = 160,
    .cy = 56,
    .controls =
        {
            {"STATIC", T::kLabelId, "", 7, 9, 60, 12, kLabel},
            {"EDIT", T::kFirstId, "", 70, 9, 34, 12, kNumber},
            {"EDIT", T::kSecondId, "", 119, 9, 34, 12, kNumber},
            {"STATIC", 0, ":", 106, 9, 11, 12, SS_CENTER | SS_CENTERIMAGE},
            {"BUTTON", IDOK, "OK", 49, 35, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 103, 35, 50, 14, WS_TABSTOP},
        },
};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// A label of two texts joined by fixed punctuation: "Page width (pixels):".
std::string Label(const char* first, const char* second) {
    return Text(first) + " (" + Text(second) + "):";
}

void SelectAndFocus(CEdit& edit) {
    // 0 to -1 selects the whole text, so the next typed digit replaces the old number.
    edit.SetSel(0, -1);
    edit.SetFocus();
}

}  // namespace

// ---- CPageSizeDlg ---------------------------------------------------------------------------------------

CPageSizeDlg::CPageSizeDlg(int tw, int th, int w, int h, int s, CWnd* parent)
    : CDialog(kPageSizeTemplate, parent),
      templateWidth(std::max(1, tw)),
      templateHeight(std::max(1, th)),
      width(w),
      height(h),
      spacing(std::clamp(s, 0, pagelayout::kMaxSpacing)) {}

// Spacing is taken from both ends of a side, and one pixel must remain: spacing 10 gives 21.
int CPageSizeDlg::MinSide(int s) {
    return 2 * std::clamp(s, 0, pagelayout::kMaxSpacing) + 1;
}

// Shifted by the same two spacings as MinSide, so the part inside the spacing can be 1 to
// kMaxPageSide whatever the spacing is.
int CPageSizeDlg::MaxSide(int s) {
    return 2 * std::clamp(s, 0, pagelayout::kMaxSpacing) + pagelayout::kMaxPageSide;
}

// Width 1000 at 3:5 gives 1666.67, rounded to 1667. A ratio part of zero or less returns the width
// itself, which also keeps the division from meeting a zero.
int CPageSizeDlg::RatioHeight(int w, int e, int d) {
    if (e <= 0 || d <= 0)
        return w;
    return static_cast<int>(std::lround(double(w) * d / e));
}

// Only the area inside the spacing is scaled, then the spacing is added back: width 1000, template
// 300 x 200 and spacing 10 give 980 * 200 / 300 + 20 = 673.33, cut to 673. A width no larger than
// the two spacings counts as one inner pixel.
int CPageSizeDlg::TemplateProportionHeight(int w, int tw, int th, int s) {
    tw = std::max(1, tw);
    th = std::max(1, th);
    return static_cast<int>(double(std::max(1, w - 2 * s)) * th / tw + 2 * s);
}

void CPageSizeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kWidthId, widthEdit);
    DDX_Control(dx, kHeightId, heightEdit);
}

BOOL CPageSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Text("PageLayout.PageSize.Title"));
    SetWindowTextStr(GetDlgItem(kWidthLabelId), Label("PageLayout.PageSize.Width", "PageLayout.PageSize.Pixels"));
    SetWindowTextStr(GetDlgItem(kHeightLabelId),
                     Label("PageLayout.PageSize.Height", "PageLayout.PageSize.Pixels"));
    SetWindowTextStr(GetDlgItem(kWidthPresetsId), Text("PageLayout.PageSize.Presets"));
    SetWindowTextStr(GetDlgItem(kRatioPresetsId), Text("PageLayout.PageSize.Ratios"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    // The edits must be attached by DoDataExchange before this point. The starting numbers are
    // shown as given; their range is checked only on OK.
    SetWindowInt(&widthEdit, width);
    SetWindowInt(&heightEdit, height);
    return TRUE;
}

void CPageSizeDlg::OnWidthPresets() {
    int value = 0;
    if (!RunSizePresetMenu(value, GetDlgItem(kWidthPresetsId), this))
        return;
    SetWindowInt(&widthEdit, value);
    SelectAndFocus(widthEdit);
}

void CPageSizeDlg::PutHeight(int value) {
    SetWindowInt(&heightEdit, value);
    SelectAndFocus(heightEdit);
}

void CPageSizeDlg::OnRatioPresets() {
    // Read from the edit, not the width member, so that a number typed but not yet confirmed is
    // the one used.
    const int w = GetWindowInt(&widthEdit);
    if (w <= 0) {
        AfxMessageBox(Text("PageLayout.PageSize.NoWidth"), MB_OK | MB_ICONEXCLAMATION);
        SelectAndFocus(widthEdit);
        return;
    }
    CPopupMenuBuilder menu;
    menu.SetOpenBeside(true);
    menu.AddItem(kCustomRatioItem, Text("PageLayout.Menu.CustomRatio"));
    menu.AddItem(kTemplateRatioItem, Text("PageLayout.PageSize.TemplateRatio"));
    menu.AddSeparator();
    // Ratio ids are the table index plus kFirstRatioItem, here 1 to 25. The table must stay under
    // 100 entries, or its ids would run into kCustomRatioItem.
    for (int i = 0; i < int(std::size(kPageRatios)); ++i)
        menu.AddItem(kFirstRatioItem + i,
                     FormatString("%d : %d", kPageRatios[size_t(i)].e, kPageRatios[size_t(i)].d));
    const int id = menu.TrackBeside(GetDlgItem(kRatioPresetsId), this, true);
    if (id == kTemplateRatioItem) {
        PutHeight(TemplateProportionHeight(w, templateWidth, templateHeight, spacing));
    } else if (id == kCustomRatioItem) {
        CTwoNumberDlg ratio(1, 1, this);
        if (ratio.DoModal() == IDOK)
            PutHeight(RatioHeight(w, ratio.GetFirst(), ratio.GetSecond()));
    } else if (id >= kFirstRatioItem && id < kFirstRatioItem + int(std::size(kPageRatios))) {
        // Undoes the id offset: id 9 is index 8, the ratio 9:16, so width 900 gives height 1600.
        const PageRatio& r = kPageRatios[size_t(id - kFirstRatioItem)];
        PutHeight(RatioHeight(w, r.e, r.d));
    }
}

void CPageSizeDlg::OnOK() {
    const int low = MinSide(spacing);
    const int high = MaxSide(spacing);
    const int w = GetWindowInt(&widthEdit);
    const int h = GetWindowInt(&heightEdit);
    // Width is tested first, so when both are wrong only the width is reported and selected. With
    // spacing 10, 20 is refused and 21 accepted.
    for (auto [value, edit, key] : {std::tuple{w, &widthEdit, "PageLayout.PageSize.BadWidth"},
                                    std::tuple{h, &heightEdit, "PageLayout.PageSize.BadHeight"}}) {
        if (value < low || value > high) {
            AfxMessageBox(Text(key) + " " + FormatString(Text("PageLayout.PageSize.Range"), low, high),
                          MB_OK | MB_ICONEXCLAMATION);
            SelectAndFocus(*edit);
            return;
        }
    }
    width = w;
    height = h;
    EndDialog(IDOK);
}

// The map is built on the first call and shared by all instances. It chains to the base map, and a
// new button does nothing until its handler is listed here.
const MessageMap* CPageSizeDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(kWidthPresetsId, &CPageSizeDlg::OnWidthPresets),
                                    on::BnClicked(kRatioPresetsId, &CPageSizeDlg::OnRatioPresets),
                                });
    return &map;
}

// ---- CTwoNumberDlg --------------------------------------------------------------------------------------

CTwoNumberDlg::CTwoNumberDlg(int a, int b, CWnd* parent) : CDialog(kTwoNumberTemplate, parent), first(a), second(b) {}

void CTwoNumberDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kFirstId, firstEdit);
    DDX_Control(dx, kSecondId, secondEdit);
}

BOOL CTwoNumberDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Text("PageLayout.Menu.CustomRatio"));
    SetWindowTextStr(GetDlgItem(kLabelId),
                     Text("PageLayout.Ratio.Width") + " : " + Text("PageLayout.Ratio.Height"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowInt(&firstEdit, first);
    SetWindowInt(&secondEdit, second);
    return TRUE;
}

void CTwoNumberDlg::OnOK() {
    const int a = GetWindowInt(&firstEdit);
    const int b = GetWindowInt(&secondEdit);
    if (a <= 0 || b <= 0) {
        AfxMessageBox(Text("PageLayout.Ratio.NotPositive"), MB_OK | MB_ICONEXCLAMATION);
        // When both numbers are wrong, the first one gets the focus.
        SelectAndFocus(a <= 0 ? firstEdit : secondEdit);
        return;
    }
    first = a;
    second = b;
    EndDialog(IDOK);
}
