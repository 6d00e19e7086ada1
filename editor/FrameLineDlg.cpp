// CFrameLineDlg: the template, the values and their settings, the pattern list and the preview.
#include "editor/FrameLineDlg.h"
#include "editor/EditorText.h"

#include <algorithm>

#include <QPainter>
#include <QPen>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "imageview/ViewDrawing.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CFrameLineDlg;

constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
// Not a digits-only edit: a typed minus sign counts as the lowest value.
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_SETBUDDYINT makes an arrow click write the number into the edit. The edit then sends
// EN_CHANGE, so spin and keyboard input both reach OnNumberEdited and the spin needs no handler of
// its own.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// The pattern samples: a line across a white strip, beside the pattern's name (the closed list shows the
// name only).
constexpr int kSampleWidth = 44;
// With these sizes the sample line runs from x 4 to x 40 at y 6, the middle of the strip.
constexpr int kSampleHeight = 12;

// The order of the entries is also the tab order. The English captions are replaced in
// OnInitDialog by the texts looked up there.
const DialogTemplate kTemplate{
    .id = CFrameLineDlg::IDD,
    .caption = "Frame line",
    .cx = 226,
    .cy = 139,
    .controls =
        {
            {"STATIC", D::kWidthLabelId, "Line width:", 7, 7, 90, 12, kLabel},
            {"EDIT", D::kWidthId, "", 100, 7, 34, 12, kNumber},
            {"msctls_updown32", D::kWidthSpinId, "", 134, 7, 10, 12, kSpin},
            {"STATIC", D::kDistanceLabelId, "Distance from the edges:", 7, 23, 90, 12, kLabel},
            {"EDIT", D::kDistanceId, "", 100, 23, 34, 12, kNumber},
            {"msctls_updown32", D::kDistanceSpinId, "", 134, 23, 10, 12, kSpin},
            {"STATIC", D::kCornerLabelId, "Corner radius:", 7, 39, 90, 12, kLabel},
            {"EDIT", D::kCornerId, "", 100, 39, 34, 12, kNumber},
            {"msctls_updown32", D::kCornerSpinId, "", 134, 39, 10, 12, kSpin},
            {"STATIC", D::kOpacityLabelId, "Opacity:", 7, 55, 90, 14, kLabel},
            {"msctls_trackbar32", D::kOpacityId, "", 96, 55, 127, 16, WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},
            {"STATIC", D::kColourLabelId, "Colour:", 7, 75, 90, 14, kLabel},
            {"BUTTON", D::kColourId, "", 100, 75, 44, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"STATIC", D::kPatternLabelId, "Line pattern:", 7, 95, 90, 14, kLabel},
            {"COMBOBOX", D::kPatternId, "", 100, 94, 119, 16, WS_TABSTOP | CImageCombo::kStyle},
            {"BUTTON", IDOK, "OK", 115, 118, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 169, 118, 50, 14, WS_TABSTOP},
        },
};

// The static local fetches the message number on first use, so it is ready when GetMessageMap
// builds its table, whatever the order in which globals are initialised.
const UINT& ColourChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

// Qt paints through a QImage laid over the sample's own pixels, so the sample must outlive the
// painter's work. Ending the painter explicitly finishes the drawing before the sample is
// returned. The flat cap matters too: a square or round cap would lengthen each dash by half the
// pen width, 1 pixel, at both ends and narrow the gaps.
CImageBuffer PatternSample(int index) {
    CImageBuffer sample(kSampleWidth, kSampleHeight);
    sample.Fill(0xFFFFFFFF);
    QImage surface = sample.WrapAsQImage();
    QPainter painter(&surface);
    QPen pen(Qt::black, 2, DashStyle(index), Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(4, kSampleHeight / 2.0), QPointF(kSampleWidth - 4, kSampleHeight / 2.0));
    painter.end();
    return sample;
}

}  // namespace

// ---- FrameLineValues ------------------------------------------------------------------------------------

std::uint32_t FrameLineValues::GetArgb() const {
    // Opacity 128 with RGB(255, 0, 0), stored as 0x000000FF, gives 0x80FF0000: red and blue change
    // places and the opacity becomes the top byte.
    return ColorRefToArgb(colour, opacity);
}

// Works on a copy and leaves the object as it was. An opacity of 10 becomes 64, a width of 0
// becomes 1, and a pattern beyond the last style becomes the last style. The colour passes through
// unchanged.
FrameLineValues FrameLineValues::Clamped() const {
    FrameLineValues c = *this;
    c.width = std::clamp(c.width, kMinWidth, kMaxWidth);
    c.distance = std::clamp(c.distance, 0, kMaxDistance);
    c.corner = std::clamp(c.corner, 0, kMaxCorner);
    c.opacity = std::clamp(c.opacity, kMinOpacity, kMaxOpacity);
    c.pattern = std::clamp(c.pattern, 0, kDashStyleCount - 1);
    return c;
}

// ---- The dialog -----------------------------------------------------------------------------------------

CFrameLineDlg::CFrameLineDlg(CImageView* view, int x, int y, CWnd* parent)
    : CDialog(kTemplate, parent), x(x), y(y), preview(view) {
    const CAppSettings* s = CAppSettings::GetInstance(true);
    FrameLineValues v;
    v.width = s->LineStyleValue1;
    v.distance = s->LineStyleValue2;
    v.corner = s->LineStyleValue3;
    v.opacity = s->LineStyleValue4;
    v.colour = s->LineStyleColor;
    v.pattern = s->LineStyleValue5;
    // Settings may hold numbers outside the ranges, so they are limited before anything uses them.
    // The dash pattern is derived afterwards, from the limited index.
    values = v.Clamped();
    pattern = DashPattern(values.pattern);
}

std::vector<float> CFrameLineDlg::DashPattern(int index) {
    // The pen's own dashes of the style, so the line matches what the drawing tools draw.
    const Qt::PenStyle style = DashStyle(index);
    // The empty vector stands for a solid line; GetPattern then returns null and GetPatternLength
    // 0.
    if (style == Qt::SolidLine)
        return {};
    // Qt gives these lengths in pen widths, dash and gap in turn, so they hold for every line
    // width. Qt::DashLine yields 4 and 2: at width 3 that is a dash of 12 pixels and a gap of 6.
    const QList<qreal> dashes = QPen(style).dashPattern();
    return std::vector<float>(dashes.begin(), dashes.end());
}

// Only attaches the control objects to their windows. The values themselves travel through
// OnInitDialog and the change handlers.
void CFrameLineDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kWidthId, widthEdit);
    DDX_Control(dx, kDistanceId, distanceEdit);
    DDX_Control(dx, kCornerId, cornerEdit);
    DDX_Control(dx, kWidthSpinId, widthSpin);
    DDX_Control(dx, kDistanceSpinId, distanceSpin);
    DDX_Control(dx, kCornerSpinId, cornerSpin);
    DDX_Control(dx, kOpacityId, opacitySlider);
    DDX_Control(dx, kColourId, colourButton);
    DDX_Control(dx, kPatternId, patternList);
}

const MessageMap* CFrameLineDlg::GetMessageMap() const {
    // Built once, on the first call, and chained to the base class's map. Each range holds a
    // single id; the range form is used because it passes the id, which lets one handler serve the
    // three edits.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::ControlRange(EN_CHANGE, kWidthId, kWidthId, &CFrameLineDlg::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kDistanceId, kDistanceId, &CFrameLineDlg::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kCornerId, kCornerId, &CFrameLineDlg::OnNumberEdited),
            on::CbnSelChange(kPatternId, &CFrameLineDlg::OnPatternSelected),
            on::Registered(ColourChangedMessage(), &CFrameLineDlg::OnColourChanged),
        });
    return &map;
}

BOOL CFrameLineDlg::OnInitDialog() {
    // The base call runs DoDataExchange, so it has to come first: the lines below use the attached
    // controls.
    CDialog::OnInitDialog();
    FillPatternList();
    // The range is set before the position, because an up-down control limits a new position to
    // the range it has at that moment.
    const auto show = [](CEdit& edit, CSpinButtonCtrl& spin, int value, int low, int high) {
        spin.SetBuddy(&edit);
        spin.SetRange32(low, high);
        spin.SetPos32(value);
        SetWindowInt(&edit, value);
    };
    show(widthEdit, widthSpin, values.width, FrameLineValues::kMinWidth, FrameLineValues::kMaxWidth);
    show(distanceEdit, distanceSpin, values.distance, 0, FrameLineValues::kMaxDistance);
    show(cornerEdit, cornerSpin, values.corner, 0, FrameLineValues::kMaxCorner);
    opacitySlider.SetRange(FrameLineValues::kMinOpacity, FrameLineValues::kMaxOpacity, TRUE);
    opacitySlider.SetPos(values.opacity);
    colourButton.SetColor(values.colour);

    SetWindowText(Text("Editor.FrameLine.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowTextStr(GetDlgItem(kWidthLabelId), Text("Editor.FrameLine.Width"));
    SetWindowTextStr(GetDlgItem(kDistanceLabelId), Text("Editor.FrameLine.Distance"));
    SetWindowTextStr(GetDlgItem(kCornerLabelId), Text("Editor.FrameLine.Corner"));
    SetWindowTextStr(GetDlgItem(kOpacityLabelId), Text("Editor.FrameLine.Opacity"));
    SetWindowTextStr(GetDlgItem(kColourLabelId), Text("Editor.FrameLine.Colour"));
    SetWindowTextStr(GetDlgItem(kPatternLabelId), Text("Editor.FrameLine.Pattern"));
    // Filling the controls with the current values counts as no change, so the first preview has
    // to be asked for here.
    UpdatePreview();
    MoveWindowOntoMonitor(this, x, y);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFrameLineDlg::FillPatternList() {
    patternList.Init(true);
    patternList.SetItemSize(kSampleWidth, kSampleHeight);
    // The row number doubles as the dash style index, both here and in OnPatternSelected, so the
    // names must follow the order of DashStyle. Each style needs a name: a missing one would leave
    // a null pointer in the array.
    static const char* const kNames[kDashStyleCount] = {"Editor.FrameLine.Solid", "Editor.FrameLine.Dashed",
                                                        "Editor.FrameLine.Dotted", "Editor.FrameLine.DashDot",
                                                        "Editor.FrameLine.DashDotDot"};
    for (int index = 0; index < kDashStyleCount; ++index)
        patternList.AddItem(Text(kNames[index]), PatternSample(index));
    patternList.SetCurSel(values.pattern);
}

// Without a view or a valid picture nothing is drawn, and the result stays empty.
void CFrameLineDlg::UpdatePreview() {
    if (!preview.HasView() || !preview.Source().IsValid())
        return;
    CWaitCursor wait;
    // Each preview starts from a fresh copy of the untouched picture; drawing on the last preview
    // would pile up one line on another. If drawing fails, the cleared picture makes Show put the
    // original back and empty the result.
    CImageBuffer picture(preview.Source());
    // The corner is both radii of the rounded corners.
    if (!picture.DrawFrameLine(values.width, values.distance, values.corner, values.corner, values.GetArgb(),
                               GetPattern(), GetPatternLength()))
        picture.Clear();
    preview.Show(std::move(picture));
}

// Called after a value has really changed. All six settings are written at once, and nothing here
// takes them back on Cancel.
void CFrameLineDlg::Changed() {
    CAppSettings* s = CAppSettings::GetInstance(true);
    s->LineStyleValue1 = values.width;
    s->LineStyleValue2 = values.distance;
    s->LineStyleValue3 = values.corner;
    s->LineStyleValue4 = values.opacity;
    s->LineStyleColor = values.colour;
    s->LineStyleValue5 = values.pattern;
    UpdatePreview();
}

void CFrameLineDlg::OnNumberEdited(UINT id) {
    CEdit* edit = nullptr;
    int* value = nullptr;
    // The lower limit stays 0 for distance and corner; only the width sets its own, 1.
    int low = 0, high = 0;
    switch (static_cast<int>(id)) {
        case kWidthId:
            edit = &widthEdit, value = &values.width;
            low = FrameLineValues::kMinWidth, high = FrameLineValues::kMaxWidth;
            break;
        case kDistanceId:
            edit = &distanceEdit, value = &values.distance, high = FrameLineValues::kMaxDistance;
            break;
        case kCornerId:
            edit = &cornerEdit, value = &values.corner, high = FrameLineValues::kMaxCorner;
            break;
        default:
            return;
    }
    // An edit can report a change before its control object is attached; reading it then would
    // have no window to ask.
    if (!edit->GetSafeHwnd())
        return;
    // Only the value is limited, not the text: typing 500 as the width draws a line of 32 while
    // the edit keeps what was typed.
    const int typed = std::clamp(GetWindowInt(edit), low, high);
    // The texts the dialog writes itself come back here too; an unchanged value asks for nothing.
    if (*value == typed)
        return;
    *value = typed;
    Changed();
}

// The trackbar reports through WM_HSCROLL with its own window in place of the scroll bar, hence
// the comparison. Its position is read from the control because `pos` carries it only for the
// thumb codes.
void CFrameLineDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (reinterpret_cast<CWnd*>(bar) != &opacitySlider) {
        CDialog::OnHScroll(code, pos, bar);
        return;
    }
    const int opacity =
        std::clamp(opacitySlider.GetPos(), FrameLineValues::kMinOpacity, FrameLineValues::kMaxOpacity);
    // A drag ends with one more message at the same position; this test saves a second drawing.
    if (opacity == values.opacity)
        return;
    values.opacity = opacity;
    Changed();
}

void CFrameLineDlg::OnPatternSelected() {
    const int index = patternList.GetCurSel();
    // GetCurSel gives a negative index when no row is selected.
    if (index < 0 || index == values.pattern)
        return;
    values.pattern = index;
    // The dash lengths must follow the index before Changed runs, since the preview draws with
    // them.
    pattern = DashPattern(index);
    Changed();
}

LRESULT CFrameLineDlg::OnColourChanged(WPARAM id, LPARAM) {
    // The message is shared by colour buttons, so the id tells whether it came from this dialog's.
    if (static_cast<int>(id) == kColourId && colourButton.GetColor() != values.colour) {
        values.colour = colourButton.GetColor();
        Changed();
    }
    return 1;
}

void CFrameLineDlg::OnDestroy() {
    CDialog::OnDestroy();
    // Runs after OK as well as Cancel. The view gets its original picture back, while the result
    // stays in the preview object for the caller to commit.
    preview.Restore();
}
