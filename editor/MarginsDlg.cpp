// CMarginsDlg: the template, the values and their settings, the number edits, the enabling and the preview;
// CViewPreview.
#include "editor/MarginsDlg.h"
#include "editor/EditorText.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CMarginsDlg;

constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kHeading = SS_LEFT;
// Not a digits-only edit: a typed minus sign counts as 0.
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// There is no UDS_AUTOBUDDY here, so the spins are tied to their edits by hand in ShowValues.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kColour = WS_TABSTOP | BS_OWNERDRAW;

// The template of the full kind only. The plain kind passes its own to the second constructor, and
// that one must use the same ids for the controls DoDataExchange attaches in both kinds.
const DialogTemplate kTemplate{
    .id = CMarginsDlg::IDD,
    .caption = "Margins",
    .cx = 226,
    .cy = 178,
    .controls =
        {
            {"STATIC", D::kMarginsLabelId, "Margins", 7, 7, 212, 10, kHeading},
            {"BUTTON", D::kSameForAllId, "Same width on all sides", 7, 19, 212, 12,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"STATIC", D::kSingleLabelId, "All sides:", 7, 35, 66, 12, kLabel},
            {"EDIT", D::kSingleId, "", 76, 35, 34, 12, kNumber},
            {"msctls_updown32", D::kSingleSpinId, "", 110, 35, 10, 12, kSpin},
            {"STATIC", D::kTopLabelId, "Top:", 7, 51, 66, 12, kLabel},
            {"EDIT", D::kTopId, "", 76, 51, 34, 12, kNumber},
            {"msctls_updown32", D::kTopSpinId, "", 110, 51, 10, 12, kSpin},
            {"STATIC", D::kBottomLabelId, "Bottom:", 128, 51, 44, 12, kLabel},
            {"EDIT", D::kBottomId, "", 175, 51, 34, 12, kNumber},
            {"msctls_updown32", D::kBottomSpinId, "", 209, 51, 10, 12, kSpin},
            {"STATIC", D::kLeftLabelId, "Left:", 7, 67, 66, 12, kLabel},
            {"EDIT", D::kLeftId, "", 76, 67, 34, 12, kNumber},
            {"msctls_updown32", D::kLeftSpinId, "", 110, 67, 10, 12, kSpin},
            {"STATIC", D::kRightLabelId, "Right:", 128, 67, 44, 12, kLabel},
            {"EDIT", D::kRightId, "", 175, 67, 34, 12, kNumber},
            {"msctls_updown32", D::kRightSpinId, "", 209, 67, 10, 12, kSpin},
            {"STATIC", D::kColour1LabelId, "Colour:", 7, 83, 66, 14, kLabel},
            {"BUTTON", D::kColour1Id, "", 76, 83, 44, 14, kColour},
            {"STATIC", D::kLineLabelId, "Line and corners", 7, 105, 212, 10, kHeading},
            {"STATIC", D::kLineWidthLabelId, "Line width:", 7, 118, 66, 12, kLabel},
            {"EDIT", D::kLineWidthId, "", 76, 118, 34, 12, kNumber},
            {"msctls_updown32", D::kLineWidthSpinId, "", 110, 118, 10, 12, kSpin},
            {"STATIC", D::kColour2LabelId, "Colour:", 128, 118, 44, 14, kLabel},
            {"BUTTON", D::kColour2Id, "", 175, 118, 44, 14, kColour},
            {"STATIC", D::kRadiusLabelId, "Corner radius:", 7, 134, 66, 12, kLabel},
            {"EDIT", D::kRadiusId, "", 76, 134, 34, 12, kNumber},
            {"msctls_updown32", D::kRadiusSpinId, "", 110, 134, 10, 12, kSpin},
            {"BUTTON", IDOK, "OK", 115, 157, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 169, 157, 50, 14, WS_TABSTOP},
        },
};

// The message number is fetched once and then shared by every dialog of this class.
const UINT& ColourChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

}  // namespace

// ---- CViewPreview ---------------------------------------------------------------------------------------

CViewPreview::CViewPreview(CImageView* view) : view(view) {
    // The original is copied because previews replace the view's picture. The view itself is only
    // pointed to, so it must outlive this object. With a null view the source stays empty, and
    // Show and Restore do nothing.
    if (view)
        source.CopyFrom(view->GetImage());
}

// Puts a preview on the view and keeps it as the result. An invalid picture means the preview
// failed: the view then shows the original and the result is emptied, so that an earlier preview
// cannot be taken for the current values.
void CViewPreview::Show(CImageBuffer&& picture) {
    if (!view || !source.IsValid())
        return;
    shown = true;
    if (picture.IsValid()) {
        // The view has to get the picture before the move, which leaves `picture` without its
        // contents.
        view->SetImage(picture);
        result = std::move(picture);
    } else {
        view->SetImage(source);
        result.Clear();
    }
}

// Does nothing unless a preview has been shown, and nothing on a second call, because the flag is
// cleared. The result is left alone, so it can still be fetched afterwards.
void CViewPreview::Restore() {
    if (!view || !shown)
        return;
    shown = false;
    view->SetImage(source);
}

// ---- MarginValues ---------------------------------------------------------------------------------------

RECT MarginValues::GetMargins() const {
    // The four side values are kept but ignored while one width serves all: with `single` 10 and
    // `top` 5 the result is 10 on each side. Otherwise the order is that of RECT: left, top,
    // right, bottom.
    if (sameForAll)
        return RECT{single, single, single, single};
    return RECT{left, top, right, bottom};
}

// Tests the margins in force, not the stored fields. With the same width on all sides, `single` 0
// and `top` 5, the margins are all 0, and only a line or a radius would still count. The colours
// play no part, as they change nothing by themselves.
bool MarginValues::HasEffect() const {
    const RECT m = GetMargins();
    return lineWidth > 0 || m.left != 0 || m.top != 0 || m.right != 0 || m.bottom != 0 || radius > 0;
}

MarginValues MarginValues::Clamped() const {
    MarginValues c = *this;
    // The list holds pointers into the copy, so one loop limits all six widths in place: -3
    // becomes 0, and anything above kMaxWidth becomes kMaxWidth. The radius has a limit of its
    // own.
    for (int* width : {&c.lineWidth, &c.single, &c.left, &c.top, &c.right, &c.bottom})
        *width = std::clamp(*width, 0, kMaxWidth);
    c.radius = std::clamp(c.radius, 0, kMaxRadius);
    return c;
}

// ---- The dialog -----------------------------------------------------------------------------------------

CMarginsDlg::CMarginsDlg(CImageView* view, int x, int y, bool storeInSettings, CWnd* parent)
    : CMarginsDlg(kTemplate, Kind::Full, view, x, y, storeInSettings, parent) {}

// Both kinds are built here. `kind` has to be set before LoadSettings runs, since it chooses the
// group of settings to read.
CMarginsDlg::CMarginsDlg(const DialogTemplate& dialogTemplate, Kind kind, CImageView* view, int x, int y,
                         bool storeInSettings, CWnd* parent)
    : CDialog(dialogTemplate, parent),
      kind(kind),
      storeInSettings(storeInSettings),
      x(x),
      y(y),
      preview(view) {
    LoadSettings();
}

// Each kind has its own group of settings, so the two dialogs remember their values separately.
// Whatever is read passes through Clamped before it becomes the dialog's values.
void CMarginsDlg::LoadSettings() {
    const CAppSettings* s = CAppSettings::GetInstance(true);
    MarginValues v;
    if (kind == Kind::Full) {
        v.colour1 = s->MarginColor;
        v.lineWidth = s->MarginLineWidth;
        v.sameForAll = s->MarginUniform;
        v.single = s->MarginValue1;
        v.top = s->MarginValue2;
        v.bottom = s->MarginValue3;
        v.left = s->MarginValue4;
        v.right = s->MarginValue5;
        v.radius = s->MarginRadius;
        v.colour2 = s->MarginLineColor;
    } else {
        // Plain margins: no line and no corners; the unused line colour is white.
        v.colour1 = s->Dialog302Color;
        v.sameForAll = s->Dialog302Flag;
        v.single = s->Dialog302Value1;
        v.top = s->Dialog302Value2;
        v.bottom = s->Dialog302Value3;
        v.left = s->Dialog302Value4;
        v.right = s->Dialog302Value5;
        v.colour2 = RGB(255, 255, 255);
    }
    values = v.Clamped();
}

// The mirror of LoadSettings: a field added to one has to be added to the other. The plain kind
// leaves the settings of the line, its colour and the radius untouched, so it cannot overwrite
// what the full dialog remembers.
void CMarginsDlg::StoreSettings() const {
    CAppSettings* s = CAppSettings::GetInstance(true);
    if (kind == Kind::Full) {
        s->MarginColor = values.colour1;
        s->MarginLineWidth = values.lineWidth;
        s->MarginUniform = values.sameForAll;
        s->MarginValue1 = values.single;
        s->MarginValue2 = values.top;
        s->MarginValue3 = values.bottom;
        s->MarginValue4 = values.left;
        s->MarginValue5 = values.right;
        s->MarginRadius = values.radius;
        s->MarginLineColor = values.colour2;
    } else {
        s->Dialog302Color = values.colour1;
        s->Dialog302Flag = values.sameForAll;
        s->Dialog302Value1 = values.single;
        s->Dialog302Value2 = values.top;
        s->Dialog302Value3 = values.bottom;
        s->Dialog302Value4 = values.left;
        s->Dialog302Value5 = values.right;
    }
}

// Replaces all values from outside. Before the window exists they are only stored, and
// OnInitDialog shows them later. With a window, the controls, the enabling and the preview follow
// at once. It does not go through Changed, so the settings are not written.
void CMarginsDlg::SetValues(const MarginValues& newValues) {
    values = newValues.Clamped();
    if (kind == Kind::Plain) {
        // The plain kind has no controls for these, so values from the caller are forced to no
        // line and no corners; otherwise the preview would draw something the user could not
        // switch off.
        values.lineWidth = values.radius = 0;
        values.colour2 = RGB(255, 255, 255);
    }
    if (!GetSafeHwnd())
        return;
    // The values are already in place when the edits are rewritten, so the change messages this
    // causes find nothing new.
    ShowValues();
    UpdateEnabling();
    UpdatePreview();
}

void CMarginsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSingleId, singleEdit);
    DDX_Control(dx, kTopId, topEdit);
    DDX_Control(dx, kBottomId, bottomEdit);
    DDX_Control(dx, kLeftId, leftEdit);
    DDX_Control(dx, kRightId, rightEdit);
    DDX_Control(dx, kSingleSpinId, singleSpin);
    DDX_Control(dx, kTopSpinId, topSpin);
    DDX_Control(dx, kBottomSpinId, bottomSpin);
    DDX_Control(dx, kLeftSpinId, leftSpin);
    DDX_Control(dx, kRightSpinId, rightSpin);
    DDX_Control(dx, kSameForAllId, sameForAllCheck);
    DDX_Control(dx, kColour1Id, colour1Button);
    // In the plain kind these five objects stay without a window. The methods that touch them test
    // the handle first.
    if (kind == Kind::Full) {
        DDX_Control(dx, kLineWidthId, lineWidthEdit);
        DDX_Control(dx, kRadiusId, radiusEdit);
        DDX_Control(dx, kLineWidthSpinId, lineWidthSpin);
        DDX_Control(dx, kRadiusSpinId, radiusSpin);
        DDX_Control(dx, kColour2Id, colour2Button);
    }
}

const MessageMap* CMarginsDlg::GetMessageMap() const {
    // One map serves both kinds. The entries for the line, the radius and the second colour matter
    // only where the template has those controls.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::ControlRange(EN_CHANGE, kLineWidthId, kLineWidthId, &CMarginsDlg::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kSingleId, kSingleId, &CMarginsDlg::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kTopId, kTopId, &CMarginsDlg::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kBottomId, kBottomId, &CMarginsDlg::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kLeftId, kLeftId, &CMarginsDlg::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kRightId, kRightId, &CMarginsDlg::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kRadiusId, kRadiusId, &CMarginsDlg::OnNumberEdited),
            on::BnClicked(kSameForAllId, &CMarginsDlg::OnSameForAllClicked),
            on::Registered(ColourChangedMessage(), &CMarginsDlg::OnColourChanged),
        });
    return &map;
}

BOOL CMarginsDlg::OnInitDialog() {
    // Attaches the controls through DoDataExchange, which ShowValues relies on.
    CDialog::OnInitDialog();
    ShowValues();
    if (kind == Kind::Full) {
        SetWindowText(Text("Editor.Margins.Title"));
        SetWindowTextStr(GetDlgItem(kLineLabelId), Text("Editor.Margins.Line"));
        // The label is put together from two texts, in the form "width (unit):".
        SetWindowTextStr(GetDlgItem(kLineWidthLabelId),
                         Text("Editor.Margins.LineWidth") + " (" + Text("Editor.Margins.Pixels") + "):");
        SetWindowTextStr(GetDlgItem(kColour2LabelId), Text("Editor.Margins.Colour"));
        SetWindowTextStr(GetDlgItem(kRadiusLabelId), Text("Editor.Margins.Radius"));
    } else {
        SetWindowText(Text("Editor.Margins.PlainTitle"));
    }
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowTextStr(GetDlgItem(kMarginsLabelId), Text("Editor.Margins.Margins"));
    SetWindowTextStr(&sameForAllCheck, Text("Editor.Margins.SameForAll"));
    SetWindowTextStr(GetDlgItem(kSingleLabelId), Text("Editor.Margins.AllSides"));
    SetWindowTextStr(GetDlgItem(kTopLabelId), Text("Editor.Margins.Top"));
    SetWindowTextStr(GetDlgItem(kBottomLabelId), Text("Editor.Margins.Bottom"));
    SetWindowTextStr(GetDlgItem(kLeftLabelId), Text("Editor.Margins.Left"));
    SetWindowTextStr(GetDlgItem(kRightLabelId), Text("Editor.Margins.Right"));
    SetWindowTextStr(GetDlgItem(kColour1LabelId), Text("Editor.Margins.Colour"));
    // Setting the check mark from code sends no click, so the enabling has to be brought in line
    // with it here.
    UpdateEnabling();
    // Called directly and not through Changed: opening the dialog draws the first preview without
    // writing the settings.
    UpdatePreview();
    MoveWindowOntoMonitor(this, x, y);
    PostInitDialog(this, 90);
    return TRUE;
}

// Writes the values into the controls, both at the start and after SetValues. It may run
// repeatedly, as it only sets the buddy, range, position and text anew.
void CMarginsDlg::ShowValues() {
    const auto show = [](CEdit& edit, CSpinButtonCtrl& spin, int value, int high) {
        // The plain kind has no line width or radius edit; their calls below end here.
        if (!edit.GetSafeHwnd())
            return;
        spin.SetBuddy(&edit);
        // The range comes before the position, which the up-down control would otherwise limit to
        // the old range.
        spin.SetRange32(0, high);
        spin.SetPos32(value);
        SetWindowInt(&edit, value);
    };
    show(singleEdit, singleSpin, values.single, MarginValues::kMaxWidth);
    show(topEdit, topSpin, values.top, MarginValues::kMaxWidth);
    show(bottomEdit, bottomSpin, values.bottom, MarginValues::kMaxWidth);
    show(leftEdit, leftSpin, values.left, MarginValues::kMaxWidth);
    show(rightEdit, rightSpin, values.right, MarginValues::kMaxWidth);
    show(lineWidthEdit, lineWidthSpin, values.lineWidth, MarginValues::kMaxWidth);
    show(radiusEdit, radiusSpin, values.radius, MarginValues::kMaxRadius);
    sameForAllCheck.SetCheck(values.sameForAll ? BST_CHECKED : BST_UNCHECKED);
    colour1Button.SetColor(values.colour1);
    if (colour2Button.GetSafeHwnd())
        colour2Button.SetColor(values.colour2);
}

// Either the single width or the four sides can be edited, never both. A disabled edit keeps its
// number, so switching back brings the earlier sides back into use.
void CMarginsDlg::UpdateEnabling() {
    singleEdit.EnableWindow(values.sameForAll);
    singleSpin.EnableWindow(values.sameForAll);
    for (CWnd* side :
         {static_cast<CWnd*>(&topEdit), static_cast<CWnd*>(&topSpin), static_cast<CWnd*>(&bottomEdit),
          static_cast<CWnd*>(&bottomSpin), static_cast<CWnd*>(&leftEdit), static_cast<CWnd*>(&leftSpin),
          static_cast<CWnd*>(&rightEdit), static_cast<CWnd*>(&rightSpin)})
        side->EnableWindow(!values.sameForAll);
}

// Draws the margins, line and corners on a fresh copy of the original, so margins from an earlier
// preview never add up. When AddMargins fails, the cleared picture makes Show return the view to
// the original.
void CMarginsDlg::UpdatePreview() {
    if (!preview.HasView() || !preview.Source().IsValid())
        return;
    CWaitCursor wait;
    CImageBuffer picture(preview.Source());
    // Both colours are made opaque with an alpha of 255: RGB(255, 0, 0) becomes 0xFFFF0000.
    if (!picture.AddMargins(values.GetMargins(), values.lineWidth, ColorRefToArgb(values.colour1, 255),
                            values.radius, ColorRefToArgb(values.colour2, 255)))
        picture.Clear();
    preview.Show(std::move(picture));
}

// The common end of the change handlers. With storeInSettings false the values stay in the dialog
// object alone, and only the preview follows.
void CMarginsDlg::Changed() {
    if (storeInSettings)
        StoreSettings();
    UpdatePreview();
}

void CMarginsDlg::OnNumberEdited(UINT id) {
    // Each row ties a control id to its value, its edit and its upper limit through member
    // pointers, so one handler serves all seven edits. A new number edit needs a row here and an
    // entry in the message map.
    struct Field {
        int id;
        int MarginValues::*value;
        CEdit D::*edit;
        int high;
    };
    static constexpr Field kFields[] = {
        {kLineWidthId, &MarginValues::lineWidth, &D::lineWidthEdit, MarginValues::kMaxWidth},
        {kSingleId, &MarginValues::single, &D::singleEdit, MarginValues::kMaxWidth},
        {kTopId, &MarginValues::top, &D::topEdit, MarginValues::kMaxWidth},
        {kBottomId, &MarginValues::bottom, &D::bottomEdit, MarginValues::kMaxWidth},
        {kLeftId, &MarginValues::left, &D::leftEdit, MarginValues::kMaxWidth},
        {kRightId, &MarginValues::right, &D::rightEdit, MarginValues::kMaxWidth},
        {kRadiusId, &MarginValues::radius, &D::radiusEdit, MarginValues::kMaxRadius},
    };
    const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                    [id](const Field& f) { return f.id == static_cast<int>(id); });
    // An id without a row, or an edit that has no window yet, is ignored. The test of the row must
    // come first, because the end of the table cannot be dereferenced.
    if (field == std::end(kFields) || !(this->*field->edit).GetSafeHwnd())
        return;
    // The lower limit is 0 for every field; a number above the row's limit counts as that limit.
    // The text in the edit is not rewritten.
    const int value = std::clamp(GetWindowInt(&(this->*field->edit)), 0, field->high);
    // The texts the dialog writes itself come back here too; an unchanged value asks for nothing.
    if (values.*field->value == value)
        return;
    // The value is stored before Changed, which reads it for the settings and the preview.
    values.*field->value = value;
    Changed();
}

// An automatic check box has already switched itself when the click arrives, so its state is read,
// not toggled. With `single` 10 and `top` 5, ticking the box makes the top margin 10, and clearing
// it returns to 5.
void CMarginsDlg::OnSameForAllClicked() {
    const bool on = sameForAllCheck.GetCheck() == BST_CHECKED;
    if (on == values.sameForAll)
        return;
    values.sameForAll = on;
    UpdateEnabling();
    Changed();
}

LRESULT CMarginsDlg::OnColourChanged(WPARAM id, LPARAM) {
    // Stays null for an id that is neither of the two buttons, and nothing happens then.
    COLORREF* target = nullptr;
    COLORREF chosen = 0;
    if (static_cast<int>(id) == kColour1Id) {
        target = &values.colour1;
        chosen = colour1Button.GetColor();
    } else if (static_cast<int>(id) == kColour2Id && colour2Button.GetSafeHwnd()) {
        target = &values.colour2;
        chosen = colour2Button.GetColor();
    }
    // Choosing the same colour again neither writes the settings nor redraws the preview.
    if (target && *target != chosen) {
        *target = chosen;
        Changed();
    }
    return 1;
}

void CMarginsDlg::OnDestroy() {
    CDialog::OnDestroy();
    // The view returns to its original picture however the dialog was closed. The result remains
    // available to the caller.
    preview.Restore();
}
