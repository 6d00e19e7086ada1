// The printable-paper window: its template, the kind list and option lists,
// zoom, printer setup and printing.
#include "layout/PaperPrintDlg.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/ToolWindow.h"
#include "editor/DashPatternLibrary.h"
#include "layout/PrintDialogs.h"
#include "platform/draw/Gdiplus.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CPaperPrintDlg;

constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
// Printer and paper names come from the system, so SS_NOPREFIX keeps an ampersand in one from
// becoming an underline, and SS_ENDELLIPSIS shortens a name too long for the 130-unit field.
constexpr DWORD kValue = SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS;
constexpr DWORD kList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kPictureList = WS_TABSTOP | CImageCombo::kStyle;

// Positions are in dialog units. LayOutOptions moves the option rows, the group's lower edge and
// the controls under it from the constants further down, which repeat these tops (97, 110 with a
// pitch of 17, 208, 218, 245), so a change here must be made there too. The captions are replaced
// by translations in InitControls.
const DialogTemplate kPaperPrintTemplate{
    .id = CPaperPrintDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    .caption = "Printable Paper",
    .cx = 524,
    .cy = 300,
    .controls =
        {
            {CThumbnailView::kClassName, D::kKindListId, "", 7, 7, 66, 286, WS_TABSTOP | WS_BORDER},
            {CPaperPreview::kClassName, D::kPreviewId, "", 79, 7, 300, 286, WS_TABSTOP | WS_BORDER},
            {"STATIC", D::kPrinterLabelId, "Printer:", 387, 7, 130, 9, kLabel},
            {"STATIC", D::kPrinterNameId, "", 387, 16, 130, 9, kValue},
            {"STATIC", D::kPaperLabelId, "Paper:", 387, 29, 130, 9, kLabel},
            {"STATIC", D::kPaperNameId, "", 387, 38, 130, 9, kValue},
            {"STATIC", D::kSizeLabelId, "Printable area:", 387, 51, 130, 9, kLabel},
            {"STATIC", D::kPaperSizeId, "", 387, 60, 130, 9, kValue},
            {"BUTTON", D::kSetupId, "Printer setup...", 387, 74, 130, 16, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", D::kOptionsLabelId, "Options", 387, 97, 130, 102, BS_GROUPBOX},
            {"STATIC", D::kYearLabelId, "Year:", 394, 110, 44, 13, kLabel},
            {"COMBOBOX", D::kYearListId, "", 440, 110, 70, 14, kList},
            {"STATIC", D::kMonthLabelId, "Month:", 394, 127, 44, 13, kLabel},
            {"COMBOBOX", D::kMonthListId, "", 440, 127, 70, 14, kList},
            {"STATIC", D::kLineStyleLabelId, "Line style:", 394, 144, 44, 13, kLabel},
            {"COMBOBOX", D::kLineStyleListId, "", 440, 144, 70, 14, kPictureList},
            {"STATIC", D::kSchemeLabelId, "Colours:", 394, 161, 44, 13, kLabel},
            {"COMBOBOX", D::kSchemeListId, "", 440, 161, 70, 14, kPictureList},
            {"STATIC", D::kDensityLabelId, "Line spacing:", 394, 178, 44, 13, kLabel},
            {"COMBOBOX", D::kDensityListId, "", 440, 178, 70, 14, kPictureList},
            {"STATIC", D::kZoomLabelId, "Zoom:", 387, 208, 60, 9, kLabel},
            {"STATIC", D::kZoomTextId, "", 457, 208, 60, 9, SS_RIGHT | SS_CENTERIMAGE},
            {"msctls_trackbar32", D::kZoomSliderId, "", 383, 218, 138, 15,
             WS_TABSTOP | TBS_HORZ | TBS_NOTICKS},
            {"BUTTON", D::kPrintId, "Print...", 387, 245, 130, 18, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", IDCANCEL, "Close", 447, 280, 70, 13, WS_TABSTOP | BS_PUSHBUTTON},
        },
};

// Opens the dialogs that follow a button with these.
constexpr char kDialogSuffix[] = "...";
// Gives "75 %" for 75; the doubled sign prints one percent sign.
constexpr char kZoomFormat[] = "%d %%";

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The option rows, top to bottom, as placed in the template: a label and its
// list per row, one row pitch apart.
constexpr int kOptionsTop = 97, kFirstRowTop = 110, kRowPitch = 17, kRowsBelowGap = 4;
// LayOutOptions walks this in order and packs the visible rows upwards, so the order here is the
// order on screen and must match the template's.
constexpr struct {
    int label, list;
} kOptionRows[] = {{D::kYearLabelId, D::kYearListId},
                   {D::kMonthLabelId, D::kMonthListId},
                   {D::kLineStyleLabelId, D::kLineStyleListId},
                   {D::kSchemeLabelId, D::kSchemeListId},
                   {D::kDensityLabelId, D::kDensityListId}};
// The controls under the options group, moved with its lower edge.
constexpr struct {
    // The top is the template's, in dialog units, and holds when all five option rows are shown;
    // LayOutOptions subtracts one pitch for each hidden row.
    int id, top;
} kBelowOptions[] = {
    {D::kZoomLabelId, 208}, {D::kZoomTextId, 208}, {D::kZoomSliderId, 218}, {D::kPrintId, 245}};

// The key of each kind's name, by kind number.
const char* const kKindNameKeys[paper::kKindCount] = {
    "Paper.Kind.Ruled",        "Paper.Kind.Grid",          "Paper.Kind.HourPlanner",
    "Paper.Kind.MonthColumns", "Paper.Kind.MonthCalendar", "Paper.Kind.WeekdayRows",
    "Paper.Kind.MonthTracker", "Paper.Kind.WeekPlanner",   "Paper.Kind.WeekTable",
    "Paper.Kind.WeekdayLists", "Paper.Kind.Dots",          "Paper.Kind.Boxes",
    "Paper.Kind.Music",        "Paper.Kind.YearCalendar",  "Paper.Kind.YearPlanner",
};

// The line-spacing pictures: n = 9, 6 and 3 for densities 0, 1 and 2.
constexpr int kDensityLines[3] = {9, 6, 3};

}  // namespace

// List position to kind number. InitControls appends the pictures and tips in this order and
// OnEvent turns a selected position back into a kind through it, so reordering the list means
// changing only this table. The name keys are indexed by kind, not by position.
const std::vector<int> CPaperPrintDlg::kKindOrder = {
    paper::kRuled,        paper::kGrid,          paper::kDots,         paper::kBoxes,
    paper::kMusic,        paper::kMonthCalendar, paper::kYearCalendar, paper::kYearPlanner,
    paper::kMonthColumns, paper::kMonthTracker,  paper::kWeekPlanner,  paper::kWeekTable,
    paper::kWeekdayRows,  paper::kWeekdayLists,  paper::kHourPlanner,
};

// Both classes are named in the template, so they must be registered before the dialog window is
// created, or those two controls could not be made.
CPaperPrintDlg::CPaperPrintDlg() : CDialog(kPaperPrintTemplate, nullptr) {
    CThumbnailView::RegisterWindowClass();
    CPaperPreview::RegisterWindowClass();
}

// Destroyed here, while the member controls and models still exist, because the window's teardown
// can still reach them.
CPaperPrintDlg::~CPaperPrintDlg() {
    if (m_hWnd)
        DestroyWindow();
}

// Ties each member to its template control. InitControls and UpdateControls work through these
// members, so the exchange has to come first.
void CPaperPrintDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPreviewId, preview);
    DDX_Control(dx, kKindListId, kindList);
    DDX_Control(dx, kZoomSliderId, zoomSlider);
    DDX_Control(dx, kZoomTextId, zoomText);
    DDX_Control(dx, kPrinterNameId, printerName);
    DDX_Control(dx, kPaperNameId, paperName);
    DDX_Control(dx, kPaperSizeId, paperSize);
    DDX_Control(dx, kYearListId, yearList);
    DDX_Control(dx, kMonthListId, monthList);
    DDX_Control(dx, kLineStyleListId, lineStyleList);
    DDX_Control(dx, kDensityListId, densityList);
    DDX_Control(dx, kSchemeListId, schemeList);
    DDX_Control(dx, kPrintId, printButton);
    DDX_Control(dx, kSetupId, setupButton);
}

const MessageMap* CPaperPrintDlg::GetMessageMap() const {
    // Built once, on the first call, and chained to the base dialog's map, so messages not listed
    // here still reach CDialog.
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(kPrintId, &D::OnPrint),
                                    on::BnClicked(kSetupId, &D::OnSetup),
                                    on::CbnSelChange(kYearListId, &D::OnYearChanged),
                                    on::CbnSelChange(kMonthListId, &D::OnMonthChanged),
                                    on::CbnSelChange(kLineStyleListId, &D::OnLineStyleChanged),
                                    on::CbnSelChange(kDensityListId, &D::OnDensityChanged),
                                    on::CbnSelChange(kSchemeListId, &D::OnSchemeChanged),
                                });
    return &map;
}

// The order matters: the base call comes first so that the controls are attached, InitControls
// then fills them and sets the zoom, and UpdateControls shows the resulting state. TRUE leaves the
// initial focus to the dialog manager.
BOOL CPaperPrintDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    InitControls();
    UpdateControls();
    return TRUE;
}

// Draws n + 1 vertical and n - 3 horizontal lines, so a smaller n looks wider spaced: density 0 (n
// = 9) gives 10 and 6, density 1 (n = 6) gives 7 and 3, density 2 (n = 3) gives 4 and none. A
// density outside 0..2 takes the nearest one's picture.
CImageBuffer CPaperPrintDlg::MakeDensitySample(int density) {
    const int n = kDensityLines[std::clamp(density, 0, 2)];
    CImageBuffer sample;
    sample.Create(kDensityWidth, kDensityHeight);
    sample.Fill(0xFFFFFFFF);
    QImage surface = sample.WrapAsQImage();
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    for (int i = 0; i <= n; ++i) {
        // The half pixel puts a one-pixel antialiased line exactly on a pixel column. The first
        // lands on column 0 and the last on column kDensityWidth - 1, so neither is blurred or cut
        // off.
        const double x = 0.5 + i * (kDensityWidth - 1.0) / n;
        painter.drawLine(QPointF(x, 0), QPointF(x, kDensityHeight));
    }
    // Dividing by n - 2 leaves equal gaps above, between and below the n - 3 lines: for n = 6 they
    // lie at 1/4, 2/4 and 3/4 of the height. With n = 3 the loop doesn't run.
    for (int i = 0; i < n - 3; ++i) {
        const double y = (i + 1) * double(kDensityHeight) / (n - 2);
        painter.drawLine(QPointF(0, y), QPointF(kDensityWidth, y));
    }
    return sample;
}

namespace {

// The kind pictures are drawn for their 40-pixel cell rather than scaled down
// from the page: whole-pixel lines, a few of them, dark enough to see, and bars
// where the page has titles.
class CKindSketch {
public:
    // Coordinates passed to the drawing methods count from the sheet's top-left corner, not the
    // picture's. The painter is held by reference and must outlive the sketch.
    CKindSketch(QPainter& painter, const QRect& sheet) : p(painter), r(sheet) {}

    int W() const { return r.width(); }
    int H() const { return r.height(); }
    // Both ends are included: HLine(y, 1, w - 2) paints w - 2 pixels and leaves one free at each
    // side. VLine does the same downwards.
    void HLine(int y, int x1, int x2, const QColor& c) { Fill(x1, y, x2 - x1 + 1, 1, c); }
    void VLine(int x, int y1, int y2, const QColor& c) { Fill(x, y1, 1, y2 - y1 + 1, c); }
    // Every other drawing method ends here, so clipping to the sheet in this one place keeps a
    // shape that runs over the edge from spilling into the cell around it.
    void Fill(int x, int y, int w, int h, const QColor& c) {
        const QRect cell = QRect(r.left() + x, r.top() + y, w, h).intersected(r);
        if (!cell.isEmpty())
            p.fillRect(cell, c);
    }
    // The outline lies inside the w x h rectangle, so a 3 x 3 box has a single free pixel in the
    // middle and boxes placed w apart touch without sharing an edge.
    void Box(int x, int y, int w, int h, const QColor& c) {
        HLine(y, x, x + w - 1, c);
        HLine(y + h - 1, x, x + w - 1, c);
        VLine(x, y, y + h - 1, c);
        VLine(x + w - 1, y, y + h - 1, c);
    }
    // A table of `columns` x `rows` cells filling the rectangle.
    void Table(int x, int y, int w, int h, int columns, int rows, const QColor& c) {
        // Multiplying before dividing spreads the rounding over the cells and puts the last line
        // exactly on the far edge. A table 18 wide with 7 columns has lines at offsets 0, 2, 4, 7,
        // 9, 12, 14 and 17. Columns and rows must be at least 1.
        for (int i = 0; i <= columns; ++i)
            VLine(x + i * (w - 1) / columns, y, y + h - 1, c);
        for (int j = 0; j <= rows; ++j)
            HLine(y + j * (h - 1) / rows, x, x + w - 1, c);
    }

private:
    QPainter& p;
    QRect r;
};

// Shared by the sketches: kInk for frames and main lines, kLight for secondary lines, kTitle for
// heading bars, dots and staves, kShade for filled bands, and kMargin for the one vertical line of
// the ruled page.
const QColor kInk(0x3C, 0x5A, 0x8C);
const QColor kLight(0x7E, 0x98, 0xC0);
const QColor kTitle(0x28, 0x3C, 0x5C);
const QColor kMargin(0xD0, 0x30, 0x30);
const QColor kShade(0xC8, 0xD6, 0xEC);

// Draws one kind's page in a few strokes, with w and h as the sheet's inner size. Where a band
// lies under a table's lines it is filled first, since later strokes cover earlier ones. An
// unknown kind draws nothing.
void SketchKind(CKindSketch& s, int kind) {
    const int w = s.W(), h = s.H();
    switch (kind) {
        case paper::kRuled:
            for (int y = 5; y < h - 1; y += 3)
                s.HLine(y, 1, w - 2, kInk);
            // Drawn after the ruling, so the margin line runs unbroken across it.
            s.VLine(4, 1, h - 2, kMargin);
            break;
        case paper::kGrid:
            for (int y = 2; y < h - 1; y += 4)
                s.HLine(y, 1, w - 2, kInk);
            for (int x = 2; x < w - 1; x += 4)
                s.VLine(x, 1, h - 2, kInk);
            break;
        case paper::kDots:
            for (int y = 2; y < h - 1; y += 3)
                for (int x = 2; x < w - 1; x += 3)
                    s.Fill(x, y, 1, 1, kTitle);
            break;
        case paper::kBoxes:
            // A box is 4 wide and 5 high, so steps of 5 and 6 leave a one-pixel gap both ways. The
            // y + 4 < h test admits a row only if its bottom edge still fits.
            for (int y = 2; y + 4 < h; y += 6)
                for (int x = 2; x + 4 < w; x += 5)
                    s.Box(x, y, 4, 5, kInk);
            break;
        case paper::kMusic:
            // A stave covers offsets 0, 2, 4, 6 and 8, and the step of 13 leaves four blank pixels
            // before the next. With h = 32 staves start at 3 and 16; one at 29 would not fit.
            for (int y = 3; y + 9 < h; y += 13)
                for (int line = 0; line < 5; ++line)
                    s.HLine(y + line * 2, 1, w - 2, kTitle);
            break;
        case paper::kMonthCalendar:
            s.Fill(w / 2 - 6, 2, 12, 2, kTitle);
            s.Fill(2, 6, w - 4, 2, kShade);
            s.Table(2, 6, w - 4, h - 8, 7, 6, kInk);
            break;
        case paper::kYearCalendar:
            s.Fill(w / 2 - 5, 2, 10, 2, kTitle);
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 3; ++col) {
                    // Three months across and four down, the remainder spread by multiplying
                    // first. For a 22 x 32 area x is 2, 8, 14 and y is 6, 12, 18, 24, with each
                    // month 5 x 5, which leaves a pixel between neighbours.
                    const int x = 2 + col * (w - 3) / 3, y = 6 + row * (h - 7) / 4;
                    const int cw = (w - 3) / 3 - 1, ch = (h - 7) / 4 - 1;
                    s.Fill(x, y, cw, 1, kTitle);
                    s.Fill(x, y + 2, cw, ch - 2, kShade);
                }
            break;
        case paper::kYearPlanner:
            s.Fill(2, 2, w - 4, 2, kShade);
            s.Table(2, 2, w - 4, h - 4, 12, 1, kInk);
            for (int y = 6; y < h - 2; y += 3)
                s.HLine(y, 3, w - 3, kLight);
            break;
        case paper::kMonthColumns:
            s.Fill(w / 2 - 6, 2, 12, 2, kTitle);
            s.Table(2, 6, w - 4, h - 8, 6, 1, kInk);
            // Filled after the table and one pixel inside its frame, so the band hides the column
            // lines at its height and the columns appear to start below it.
            s.Fill(3, 7, w - 6, 2, kShade);
            for (int y = 11; y < h - 2; y += 3)
                s.HLine(y, 3, w - 3, kLight);
            break;
        case paper::kMonthTracker:
            s.Fill(2, 2, 8, 2, kTitle);
            // Boxes go on to the right only while their last column, x + 2, stays clear of the
            // two-pixel border: with w = 22 they start at 12 and 15.
            for (int x = 12; x + 2 < w - 2; x += 3)
                s.Box(x, 2, 3, 3, kInk);
            s.Table(2, 7, w - 4, h - 9, 7, 6, kLight);
            s.VLine(11, 7, h - 3, kInk);
            break;
        case paper::kWeekPlanner:
            s.Table(2, 2, w - 4, h - 4, 2, 4, kInk);
            // The offsets repeat Table's own formula for a 2 x 4 grid plus one pixel, so each bar
            // sits just inside its cell's top-left corner whatever the rounding. Changing the
            // table's size means changing these too.
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 2; ++col)
                    s.Fill(3 + col * (w - 5) / 2, 3 + row * (h - 5) / 4, 4, 2, kTitle);
            break;
        case paper::kWeekTable:
            s.Fill(2, 2, w - 4, 3, kShade);
            s.Table(2, 2, w - 4, h - 4, 7, 1, kInk);
            for (int y = 8; y < h - 2; y += 3)
                s.HLine(y, 3, w - 3, kLight);
            break;
        case paper::kWeekdayRows:
            s.Table(2, 2, w - 4, h - 4, 1, 7, kInk);
            s.VLine(7, 2, h - 3, kInk);
            // Same rounding as the seven table rows above, one pixel further in, so the bars stay
            // with their rows.
            for (int row = 0; row < 7; ++row)
                s.Fill(3, 3 + row * (h - 5) / 7, 4, 2, kTitle);
            break;
        case paper::kWeekdayLists:
            for (int section = 0; section < 7; ++section) {
                // With h = 32 the sections start at 2, 6, 10 and so on to 26. The light line at y
                // + 4 then falls on the next section's title row, and starts at x = 9 to stay
                // clear of the title, which ends at 7.
                const int y = 2 + section * (h - 4) / 7;
                s.Fill(2, y, 6, 2, kTitle);
                s.HLine(y + 2, 2, w - 3, kInk);
                s.HLine(y + 4, 9, w - 3, kLight);
            }
            break;
        case paper::kHourPlanner:
            s.Fill(2, 2, w - 4, 2, kTitle);
            s.VLine(7, 5, h - 3, kInk);
            // y gives the position and i the parity: lines at 6, 12, 18 are dark with a short tick
            // left of the vertical line, those at 9, 15, 21 are light without one.
            for (int y = 6, i = 0; y < h - 2; y += 3, ++i) {
                s.HLine(y, 8, w - 3, i % 2 ? kLight : kInk);
                if (i % 2 == 0)
                    s.HLine(y, 3, 5, kTitle);
            }
            break;
        default:
            break;
    }
}

}  // namespace

// The renderer is created only to learn the kind's orientation and is dropped on return; the page
// itself comes from SketchKind. A kind without a renderer yields a plain white picture, so the
// list still gets one cell per kind and positions keep matching kKindOrder.
CImageBuffer CPaperPrintDlg::MakeKindPicture(int kind) {
    // A small sheet of the kind's orientation with a sketch of its page.
    constexpr int kLong = kKindPicture - 6, kShort = kLong * 10 / 14;
    CImageBuffer picture;
    picture.Create(kKindPicture, kKindPicture);
    picture.Fill(0xFFFFFFFF);
    std::unique_ptr<IPaperRenderer> renderer = paper::CreateRenderer(kind, &preview.GetModel());
    if (!renderer)
        return picture;
    // For a 40-pixel cell the long side is 34 and the short one 34 * 10 / 14 = 24, so a portrait
    // sheet is 24 x 34 at (8, 3) and a landscape one 34 x 24 at (3, 8).
    const bool landscape = renderer->GetOrientation() == IPaperRenderer::kLandscape;
    const int w = landscape ? kLong : kShort, h = landscape ? kShort : kLong;
    const QRect sheet((kKindPicture - w) / 2, (kKindPicture - h) / 2, w, h);
    QImage surface = picture.WrapAsQImage();
    QPainter painter(&surface);
    // The grey copy is shifted one pixel right and down; the white sheet then covers all but its
    // right and bottom edge, which remain as a shadow.
    painter.fillRect(sheet.adjusted(1, 1, 1, 1), QColor(0xC0, 0xC0, 0xC0));
    painter.fillRect(sheet, Qt::white);
    // One pixel smaller on each side, which keeps that ring free for the border drawn last.
    CKindSketch sketch(painter, sheet.adjusted(1, 1, -1, -1));
    SketchKind(sketch, kind);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so it is shrunk by one to stay on the sheet.
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    return picture;
}

// Runs once, after the controls are attached. The sections follow dependencies: the list gets its
// listener before a selection is made, the paper's size is known before the fitting zoom is asked
// for, and each option list is filled before its current row is set from the model.
void CPaperPrintDlg::InitControls() {
    CPaperModel& model = preview.GetModel();

    kindModel.mode = 1;
    kindModel.showInfo = false;
    kindModel.SetThumbnailSize(kKindPicture, kKindPicture);
    kindList.cellWidth = kKindPicture;
    kindList.cellHeight = kKindPicture;
    kindList.showCaptions = false;
    kindList.contextMenuEnabled = false;
    kindList.listener = this;
    kindModel.AttachView(&kindList);
    {
        CWaitCursor wait;
        for (int kind : kKindOrder) {
            CImageBuffer picture = MakeKindPicture(kind);
            kindModel.AppendFile("", &picture, true);
        }
    }
    // The tips are optional: if the tooltip window can't be created, the list works without them
    // and PreTranslateMessage skips its part. Tool ids are position + 1, and UpdateKindTipRects
    // must use the same numbering.
    if (kindTips.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
        for (size_t i = 0; i < kKindOrder.size(); ++i) {
            const RECT cell = kindList.GetCellRect(static_cast<int>(i));
            kindTips.AddTool(&kindList, Text(kKindNameKeys[kKindOrder[i]]).c_str(), &cell, i + 1);
        }
    }
    preview.SetPaperMetrics(printerSettings.GetPrintableWidthMM(), printerSettings.GetPrintableHeightMM(),
                            printerSettings.GetPrintableWidthPx(), printerSettings.GetPrintableHeightPx());
    preview.SetListener(this);
    kindModel.SelectItem(0);

    zoomSlider.SetRange(CPaperPreview::kMinZoom, CPaperPreview::kMaxZoom);
    // Depends on the metrics set above, since it compares the page's width with the preview's
    // client width. Slider and preview get the same value so that they start in step.
    const int zoom = preview.GetFitZoom();
    zoomSlider.SetPos(zoom);
    preview.SetZoom(zoom);

    // Row r stands for year baseYear + r, so the model's year falls on row kYearsBefore. baseYear
    // is kept because OnYearChanged needs it to turn a row back into a year.
    baseYear = model.GetYear() - kYearsBefore;
    for (int i = 0; i < kYearCount; ++i)
        yearList.AddString(std::to_string(baseYear + i));
    yearList.SetCurSel(kYearsBefore);
    for (int m = 1; m <= 12; ++m)
        monthList.AddString(paper::MonthName(m));
    // Rows count from 0 and months from 1; OnMonthChanged adds the 1 back.
    monthList.SetCurSel(model.GetMonth() - 1);

    CDashPatternLibrary* styles = CDashPatternLibrary::GetInstance(true);
    lineStyleList.Init(true);
    lineStyleList.SetItemSize(styles->GetSampleWidth(), styles->GetSampleHeight());
    for (int i = 0; i < CPaperModel::LineStyleCount(); ++i)
        if (const CImageBuffer* sample = styles->GetItemOrNull(i))
            lineStyleList.AddItem(Text(("Paper.LineStyle" + std::to_string(i)).c_str()), *sample);
    lineStyleList.SetCurSel(model.GetLineStyle());

    schemeList.Init(true);
    schemeList.SetItemSize(kSwatchWidth, kSwatchHeight);
    const std::vector<Gdiplus::ARGB>& swatches = model.GetSchemeSwatches();
    // One plain swatch per scheme in the model's order, so a row number is the scheme number that
    // OnSchemeChanged hands back.
    for (size_t i = 0; i < swatches.size(); ++i) {
        CImageBuffer swatch;
        swatch.Create(kSwatchWidth, kSwatchHeight);
        swatch.Fill(swatches[i]);
        schemeList.AddItem(Text(("Paper.Scheme" + std::to_string(i)).c_str()), swatch);
    }
    schemeList.SetCurSel(model.GetColourScheme());

    densityList.Init(true);
    densityList.SetItemSize(kDensityWidth, kDensityHeight);
    for (int density = 0; density < 3; ++density)
        densityList.AddItem(Text(("Paper.Density" + std::to_string(density)).c_str()),
                            MakeDensitySample(density));
    densityList.SetCurSel(model.GetDensity());

    SetWindowTextStr(this, Text("Paper.Title"));
    printButton.SetWindowText((Text("Paper.Print") + kDialogSuffix).c_str());
    setupButton.SetWindowText((Text("Paper.PrinterSetup") + kDialogSuffix).c_str());
    // The remaining captions need no dialog suffix and are translated from one table; a new static
    // label in the template needs a row here, or it keeps its English text.
    const struct {
        int id;
        const char* key;
    } labels[] = {{kPrinterLabelId, "Paper.PrinterLabel"},
                  {kPaperLabelId, "Paper.PaperLabel"},
                  {kSizeLabelId, "Paper.SizeLabel"},
                  {kOptionsLabelId, "Paper.OptionsLabel"},
                  {kYearLabelId, "Paper.YearLabel"},
                  {kMonthLabelId, "Paper.MonthLabel"},
                  {kLineStyleLabelId, "Paper.LineStyleLabel"},
                  {kDensityLabelId, "Paper.DensityLabel"},
                  {kSchemeLabelId, "Paper.SchemeLabel"},
                  {kZoomLabelId, "Paper.ZoomLabel"},
                  {IDCANCEL, "Paper.Close"}};
    for (const auto& label : labels)
        SetWindowTextStr(GetDlgItem(label.id), Text(label.key));
}

// Rebuilds the shown state from the printer settings and the preview instead of tracking changes,
// so it can be called after any change of kind, zoom or printer.
void CPaperPrintDlg::UpdateControls() {
    SetWindowTextStr(&printerName, printerSettings.GetPrinterName());
    SetWindowTextStr(&paperName, printerSettings.GetPaperName());
    SetWindowTextStr(&paperSize, printerSettings.FormatPaperSize());
    SetWindowTextStr(&zoomText, FormatString(kZoomFormat, preview.GetZoom()));
    const IPaperRenderer* renderer = preview.GetRenderer();
    // Without a renderer both are false, which hides the two rows; the three lists further down
    // are disabled for the same reason.
    const bool year = renderer && renderer->UsesYear();
    const bool month = renderer && renderer->UsesMonth();
    for (auto [list, label, used] :
         {std::tuple{&yearList, kYearLabelId, year}, std::tuple{&monthList, kMonthLabelId, month}}) {
        // Year and month disappear when the kind ignores them, while line style, spacing and
        // colours stay in place greyed out. A hidden list is disabled as well.
        list->EnableWindow(used);
        list->ShowWindow(used ? SW_SHOW : SW_HIDE);
        if (CWnd* text = GetDlgItem(label))
            text->ShowWindow(used ? SW_SHOW : SW_HIDE);
    }
    lineStyleList.EnableWindow(renderer && renderer->UsesLineStyle());
    densityList.EnableWindow(renderer && renderer->UsesDensity());
    schemeList.EnableWindow(renderer && renderer->UsesColourScheme());
    // Must follow the ShowWindow calls, because it reads from the lists' styles which rows are
    // visible.
    LayOutOptions();
}

// Closes the gaps left by hidden rows. With only the month hidden, four rows take tops 110, 127,
// 144 and 161, the group ends at 110 + 68 + 4 = 182, and the controls below move up 17, the print
// button from 245 to 228. Positions are worked out from the template's constants each time, not
// from the current ones, so repeated calls don't drift.
void CPaperPrintDlg::LayOutOptions() {
    // Dialog units to pixels, as the template's controls were placed.
    auto pixels = [this](int dluTop) {
        RECT r{0, dluTop, 0, dluTop};
        MapDialogRect(&r);
        return static_cast<int>(r.top);
    };
    auto moveTop = [this](CWnd* control, int top) {
        if (!control)
            return;
        // GetWindowRect answers in screen coordinates, while SetWindowPos takes a child's position
        // in its parent's client area. A control already in place is left alone, which saves a
        // repaint.
        RECT r;
        control->GetWindowRect(&r);
        ScreenToClient(&r);
        if (r.top != top)
            control->SetWindowPos(nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    int shown = 0;
    for (const auto& row : kOptionRows) {
        CWnd* list = GetDlgItem(row.list);
        // Tests the control's own style bit: IsWindowVisible would also ask the parent, and the
        // dialog may still be hidden when this first runs from OnInitDialog.
        if (!list || !(list->GetStyle() & WS_VISIBLE))
            continue;
        const int top = pixels(kFirstRowTop + shown * kRowPitch);
        moveTop(GetDlgItem(row.label), top);
        moveTop(list, top);
        ++shown;
    }
    const int hidden = static_cast<int>(std::size(kOptionRows)) - shown;
    if (CWnd* group = GetDlgItem(kOptionsLabelId)) {
        RECT r;
        group->GetWindowRect(&r);
        ScreenToClient(&r);
        // With five rows shown this is 110 + 85 + 4 = 199, the template's own lower edge (97 +
        // 102).
        const int bottom = pixels(kFirstRowTop + shown * kRowPitch + kRowsBelowGap);
        group->SetWindowPos(nullptr, r.left, pixels(kOptionsTop), r.right - r.left,
                            bottom - pixels(kOptionsTop), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (const auto& below : kBelowOptions)
        moveTop(GetDlgItem(below.id), pixels(below.top - hidden * kRowPitch));
}

// The dialog listens to both the kind list and the preview, so the sender is checked as well as
// the event. No selection, or a position past the table, leaves the current kind as it is.
void CPaperPrintDlg::OnEvent(CWnd* sender, const std::string& event, const std::string&) {
    if (sender != &kindList || event != CThumbnailView::kSelectionChanged)
        return;
    const int position = kindList.GetFirstSelected();
    if (position < 0 || position >= static_cast<int>(kKindOrder.size()))
        return;
    const int kind = kKindOrder[position];
    // Reselecting the current kind needs no new renderer or layout.
    if (kind == preview.GetPaperKind())
        return;
    preview.SetPaperKind(kind);
    UpdateControls();
}

void CPaperPrintDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // The trackbar reports through its parent's WM_HSCROLL with its own window in the scroll bar's
    // place, so the pointer is used only as a window to ask for its id.
    if (bar && reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID() == kZoomSliderId) {
        // The position is read from the slider because the message's pos carries it only for the
        // thumb codes, not for arrow keys or clicks on the track.
        preview.SetZoom(zoomSlider.GetPos());
        UpdateControls();
        // Sent when the mouse button or key is released; moving the focus earlier would take it
        // from the slider in the middle of a drag.
        if (code == TB_ENDTRACK)
            preview.SetFocus();
        return;
    }
    CDialog::OnHScroll(code, pos, bar);
}

// The cells move when the list scrolls or is laid out again; the tools follow
// them before each pointer move is passed on.
void CPaperPrintDlg::UpdateKindTipRects() {
    for (size_t i = 0; i < kKindOrder.size(); ++i) {
        const RECT cell = kindList.GetCellRect(static_cast<int>(i));
        kindTips.SetToolRect(&kindList, i + 1, &cell);
    }
}

// The tooltip sees the list's mouse messages only through RelayEvent. The rectangles are refreshed
// before the relay, or a scrolled list would show the tip of the kind that used to be at that
// spot. The message then goes on to the base class either way.
BOOL CPaperPrintDlg::PreTranslateMessage(MSG* msg) {
    if (kindTips.GetSafeHwnd()) {
        if (msg->message == WM_MOUSEMOVE && msg->hwnd == &kindList)
            UpdateKindTipRects();
        kindTips.RelayEvent(msg);
    }
    return CDialog::PreTranslateMessage(msg);
}

// Option changes go straight into the preview's model, so the window has to be told to redraw.
// FALSE skips the background erase.
void CPaperPrintDlg::RepaintPreview() {
    preview.Invalidate(FALSE);
}

void CPaperPrintDlg::OnYearChanged() {
    // Without a selection the row is -1, which would otherwise set the year before the first one
    // listed.
    const int row = yearList.GetCurSel();
    if (row < 0)
        return;
    preview.GetModel().SetYear(baseYear + row);
    RepaintPreview();
}

void CPaperPrintDlg::OnMonthChanged() {
    const int row = monthList.GetCurSel();
    if (row < 0)
        return;
    preview.GetModel().SetMonth(row + 1);
    RepaintPreview();
}

void CPaperPrintDlg::OnLineStyleChanged() {
    preview.GetModel().SetLineStyle(lineStyleList.GetCurSel());
    RepaintPreview();
}

void CPaperPrintDlg::OnDensityChanged() {
    // The clamp turns the -1 of an empty selection into density 0.
    preview.GetModel().SetDensity(std::clamp(densityList.GetCurSel(), 0, 2));
    RepaintPreview();
}

void CPaperPrintDlg::OnSchemeChanged() {
    preview.GetModel().SetColourScheme(schemeList.GetCurSel());
    RepaintPreview();
}

// Asks for the copies, then for a file if the settings can only make PDFs, then prints. Cancelling
// either dialog ends it with nothing printed, and each way out returns the focus to the preview.
void CPaperPrintDlg::OnPrint() {
    CPrintRangeDlg range(1, this);
    if (range.DoModal() != IDOK) {
        preview.SetFocus();
        return;
    }
    std::string outputFile;
    // For a real printer outputFile stays empty, which tells Print to use the device.
    if (printerSettings.IsPdfOnly()) {
        CMainWindowStandIn standIn(this);
        const std::string filter = Text("Paper.PdfFilter");
        CFileDialog dialog(FALSE, "pdf", "paper.pdf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(),
                           this);
        if (dialog.DoModal() != IDOK) {
            preview.SetFocus();
            return;
        }
        outputFile = dialog.GetPathName();
        // An extension the user typed is kept: "plan" becomes "plan.pdf", "plan.txt" stays.
        if (GetFileExt(outputFile).empty())
            outputFile += ".pdf";
    }
    std::string reason;
    {
        // Lives only in this block, so the wait cursor is gone before the failure message appears.
        CWaitCursor wait;
        if (preview.Print(printerSettings, range.copies, outputFile, reason)) {
            preview.SetFocus();
            return;
        }
    }
    CMainWindowStandIn standIn(this);
    AfxMessageBox(FormatString(Text("Paper.PrintFailed"), reason), MB_OK | MB_ICONEXCLAMATION);
    preview.SetFocus();
}

void CPaperPrintDlg::OnSetup() {
    {
        CMainWindowStandIn standIn(this);
        if (printerSettings.RunPrinterSetup(this)) {
            // New metrics first, because the fitting zoom depends on the new paper width. Any zoom
            // chosen by hand is replaced. If setup is cancelled, paper and zoom stay unchanged.
            preview.SetPaperMetrics(
                printerSettings.GetPrintableWidthMM(), printerSettings.GetPrintableHeightMM(),
                printerSettings.GetPrintableWidthPx(), printerSettings.GetPrintableHeightPx());
            const int zoom = preview.GetFitZoom();
            zoomSlider.SetPos(zoom);
            preview.SetZoom(zoom);
        }
    }
    UpdateControls();
    preview.SetFocus();
}

// Hides instead of ending the dialog, and the base handler is not called, so the chosen kind,
// options and zoom are still there when the window is shown again.
void CPaperPrintDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}

// This and the two functions below go through the same CToolWindow<CPaperPrintDlg>, so callers
// never construct or delete the dialog themselves.
CPaperPrintDlg* GetPaperPrintWindow() {
    return CToolWindow<CPaperPrintDlg>::Get();
}

void DestroyPaperPrintWindow() {
    CToolWindow<CPaperPrintDlg>::Destroy();
}

CPaperPrintDlg* ShowPaperPrintWindow() {
    return CToolWindow<CPaperPrintDlg>::Show();
}
