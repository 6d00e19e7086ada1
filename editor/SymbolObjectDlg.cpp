// CSymbolObjectDlg: the symbol fonts, the glyph pictures, the grid that shows them and the dialog's handlers.
#include "editor/SymbolObjectDlg.h"
#include "editor/EditorText.h"

#include <algorithm>
#include <cctype>

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QRawFont>

#include "common/WindowText.h"
#include "editor/ObjectDefaults.h"
#include "imageview/ViewObjectShapes.h"
#include "platform/draw/GdiplusGraphics.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Paint.h"

namespace {

using D = CSymbolObjectDlg;

// Lets the user pick a glyph from the installed symbol fonts and give it a colour, an opacity and
// an outline. The SymbolFonts functions filter the system's faces, find the characters a face has
// and draw a small picture of each. CGlyphGrid shows the pictures and reports a choice through
// onSelect, as an index. The dialog keeps `codes` parallel to the pictures to turn that index into
// a character. Choosing a font refills the grid; choosing a glyph writes face and code to `values`
// and updates the view.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_AUTOBUDDY pairs the spin with the control created just before it, so in the template the
// spin must directly follow its edit.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kColour = WS_TABSTOP | BS_OWNERDRAW;

constexpr int kMinOpacity = 64;
constexpr int kMaxOpacity = 255;
// The limits hold for the spin's range and for a typed width, which OnOutlineWidthEdited clamps.
constexpr int kMinOutline = 1;
constexpr int kMaxOutline = 36;
// The em size the glyph outlines are taken at, and where the fit puts a glyph within its cell's slack.
constexpr double kGlyphPixels = 120;
constexpr double kOffsetFactor = 0.5;
// The highest code looked at: the basic plane and the supplementary one, where the symbols are.
constexpr int kLastCode = 0x1FFFF;

// LVS_SHOWSELALWAYS keeps the chosen font marked while the focus is in the grid. WS_GROUP on the
// first outline style starts the radio group and WS_GROUP on OK ends it.
const DialogTemplate kTemplate{
    .id = CSymbolObjectDlg::IDD,
    .caption = "Symbol",
    .cx = 322,
    .cy = 200,
    .controls =
        {
            {"SysListView32", D::kFontListId, "", 7, 7, 100, 150,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER |
                 LVS_NOSORTHEADER},
            {CGlyphGrid::kClassName, D::kGlyphListId, "", 112, 7, 203, 150, WS_TABSTOP | WS_BORDER | WS_VSCROLL},
            {"STATIC", D::kColorLabelId, "Colour:", 7, 163, 34, 12, kLabel},
            {CColorButton::kClassName, D::kColorId, "", 42, 162, 30, 14, kColour},
            {"STATIC", D::kOpacityLabelId, "Opacity:", 78, 163, 34, 12, kLabel},
            {"msctls_trackbar32", D::kOpacitySliderId, "", 112, 161, 90, 16, WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},
            {"BUTTON", D::kOutlineOnId, "Outline", 7, 182, 40, 12, kCheck},
            {"STATIC", D::kOutlineWidthLabelId, "Width:", 50, 182, 30, 12, kLabel},
            {"EDIT", D::kOutlineWidthId, "", 80, 182, 26, 12, kNumber},
            {"msctls_updown32", D::kOutlineWidthSpinId, "", 106, 182, 10, 12, kSpin},
            {CColorButton::kClassName, D::kOutlineColorId, "", 120, 181, 30, 14, kColour},
            {"BUTTON", D::kOutlineSolidId, "Solid", 156, 182, 34, 12, kRadio | WS_GROUP},
            {"BUTTON", D::kOutlineDashedId, "Dashed", 190, 182, 38, 12, kRadio},
            {"BUTTON", D::kOutlineDottedId, "Dotted", 228, 182, 36, 12, kRadio},
            {"BUTTON", IDOK, "OK", 210, 162, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP},
            {"BUTTON", IDCANCEL, "Cancel", 265, 162, 50, 14, WS_TABSTOP},
        },
};

// Faces that are symbol fonts whatever the system says of their character set: whole names, or a prefix of
// `length` characters.
struct KnownFace {
    const char* name;
    // 0 asks for the whole name. Otherwise it must be the exact length of `name`: 17 for "Noto
    // Sans Symbols", which then also accepts "Noto Sans Symbols2".
    int length;
};
// The array bound has to match the number of entries: one more does not compile, and one fewer
// leaves a null name for IsKnownSymbolFace to compare with.
constexpr KnownFace kKnownFaces[16] = {
    {"OpenSymbol", 0},      {"Symbola", 0},     {"Standard Symbols PS", 0},
    {"Standard Symbols L", 0}, {"D050000L", 0},  {"Dingbats", 0},
    {"Noto Music", 0},      {"Noto Emoji", 0},  {"Quivira", 0},
    {"Bravura", 0},         {"Musica", 0},      {"Unifont Upper", 0},
    {"Noto Sans Symbols", 17}, {"Font Awesome", 12}, {"Material", 8},
    {"Typicons", 8},
};

bool IsKnownSymbolFace(const std::string& name) {
    for (const KnownFace& known : kKnownFaces) {
        // The comparison is case-sensitive. A name shorter than the prefix does not match, because
        // compare then sees strings of different length.
        if (known.length == 0 ? name == known.name : name.compare(0, known.length, known.name, known.length) == 0)
            return true;
    }
    return false;
}

const UINT& ColorChangedMessage() {
    static const UINT message = GetColorButtonChangedMessage();
    return message;
}

// The grid's cells: a picture with a margin round it.
constexpr int kCellPitch = SymbolFonts::kPictureSize + 8;
constexpr COLORREF kGridBackground = 0xFFFFFF;
// COLORREF holds red in the lowest byte, so this is red 0, green 0x78, blue 0xD7: a blue.
constexpr COLORREF kSelectionColour = 0xD77800;

}  // namespace

namespace SymbolFonts {

// The list of known names stands in for the symbol character set and for nothing else: a known
// face is still refused if it has no outlines. Names that begin with '@' are the vertical-writing
// variants of Windows fonts and are left out.
bool IsAccepted(const SymbolFontFace& face) {
    const bool symbol = face.symbolCharset || IsKnownSymbolFace(face.name);
    if (!face.name.empty() && face.name.front() == '@')
        return false;
    if (!face.outline || face.raster || face.device)
        return false;
    return symbol;
}

std::vector<SymbolFontFace> SystemFaces() {
    std::vector<SymbolFontFace> faces;
    QStringList seen;
    for (const QString& family : QFontDatabase::families()) {
        // A family made by several foundries is listed once, by its own name.
        const QString name = family.section(QStringLiteral(" ["), 0, 0);
        // "Name [Foundry]" is cut to "Name". The first family with that name decides the
        // properties, and later ones are skipped.
        if (seen.contains(name))
            continue;
        seen.push_back(name);
        SymbolFontFace face;
        face.name = name.toStdString();
        face.symbolCharset = QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
        face.outline = QFontDatabase::isSmoothlyScalable(family);
        face.raster = !face.outline;
        faces.push_back(face);
    }
    return faces;
}

// Makes the transform that puts a glyph in the middle of a picture. On false, `out` is left
// untouched and the glyph has no usable size.
bool FitGlyph(const QRectF& bounds, QTransform& out) {
    // Guards the divisions below, which would give a huge or infinite scale for bounds close to
    // zero.
    if (bounds.width() <= kMinimumSize || bounds.height() <= kMinimumSize)
        return false;
    // The smaller ratio wins, so the whole glyph fits and keeps its proportions. Bounds of 60 by
    // 120 are scaled by kCellSize / 120: the height fills the cell and the width takes half of it,
    // leaving a quarter of the cell on either side.
    const double scale = std::min(kCellSize / bounds.width(), kCellSize / bounds.height());
    // The slack of the cell and of the picture round it, shared on both sides.
    const double margin = (kPictureSize - kCellSize) / 2;
    // With a factor of 0.5 half the slack goes before the glyph, which centres it. The offset is
    // cut to whole pixels.
    const int dx = int((kCellSize - bounds.width() * scale) * kOffsetFactor + margin);
    const int dy = int((kCellSize - bounds.height() * scale) * kOffsetFactor + margin);
    // Qt applies the left factor first: the glyph's corner moves to the origin, then it is scaled,
    // then it is shifted into place. In another order the shifts would be scaled too.
    out = QTransform::fromTranslate(-bounds.left(), -bounds.top()) * QTransform::fromScale(scale, scale) *
          QTransform::fromTranslate(dx, dy);
    return true;
}

// Returns an invalid picture when the face gives no outline for the code or the outline is too
// small; FillGlyphList leaves such codes out.
CImageBuffer GlyphPicture(const std::string& face, int code) {
    CImageBuffer picture;
    const QPainterPath path = SymbolGlyphPath(face, code, kGlyphPixels);
    // The bounds as a one-pixel pen would draw the outline.
    const QRectF bounds = path.boundingRect().adjusted(-0.5, -0.5, 0.5, 0.5);
    QTransform fit;
    // The path is tested itself because the widened bounds of an empty path are still one unit
    // wide and high.
    if (path.isEmpty() || !FitGlyph(bounds, fit))
        return picture;
    QImage image(kPictureSize, kPictureSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block, so it has finished with the image before the image
        // is copied.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(fit.map(path), Qt::black);
    }
    picture.CopyFromQImage(image);
    return picture;
}

// Lists the characters the face itself contains, in ascending order, or nothing if the face cannot
// be loaded under its name.
std::vector<int> FaceCodes(const std::string& face) {
    std::vector<int> codes;
    QFont font(QString::fromStdString(face));
    const QRawFont raw = QRawFont::fromFont(font);
    // Font matching quietly substitutes another family for a missing one. Comparing the names
    // catches that, or the grid would offer glyphs of a different font.
    if (!raw.isValid() || raw.familyName().compare(font.family(), Qt::CaseInsensitive) != 0)
        return codes;
    // Starts at the space, past the control codes. Close to 129,000 codes are tested for a face,
    // so this is too slow to repeat without need.
    for (int code = 0x20; code <= kLastCode; ++code) {
        // This range is reserved for UTF-16 surrogates, which are not characters by themselves.
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        if (raw.supportsCharacter(char32_t(code)))
            codes.push_back(code);
    }
    return codes;
}

}  // namespace SymbolFonts

// ---- CGlyphGrid ------------------------------------------------------------------------------------------

bool CGlyphGrid::RegisterWindowClass() {
    // The dialog's constructor calls this each time, so an existing registration counts as
    // success.
    if (IsWindowClassRegistered(kClassName))
        return true;
    // The leading :: is needed: without it the name would find this member function, which takes
    // no argument.
    return ::RegisterWindowClass(kClassName);
}

// Takes over the pictures and starts afresh: an old index or row would mean something else in the
// new set. onSelect is not called, so replacing the pictures does not change the symbol in the
// record.
void CGlyphGrid::SetPictures(std::vector<CImageBuffer> newPictures) {
    pictures = std::move(newPictures);
    selection = -1;
    topRow = 0;
    UpdateScroll();
    if (m_hWnd)
        Invalidate(FALSE);
}

// The result is a divisor elsewhere, so it is at least 1, also in a very narrow window or before
// the window exists. A column that fits in part is not counted.
int CGlyphGrid::Columns() const {
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    return std::max(1, int(client.right - client.left) / kCellPitch);
}

// Counts whole rows; OnPaint adds one for the row that is cut off at the bottom.
int CGlyphGrid::RowsVisible() const {
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    return std::max(1, int(client.bottom - client.top) / kCellPitch);
}

void CGlyphGrid::UpdateScroll() {
    if (!m_hWnd)
        return;
    // Rounded up, so a partly filled last row counts: 10 pictures in 4 columns give (10 + 3) / 4 =
    // 3 rows.
    const int rows = (GetCount() + Columns() - 1) / Columns();
    // After a resize or a new set the old top row may lie too far down, so it is pulled back until
    // the last page fills the window.
    topRow = std::clamp(topRow, 0, std::max(0, rows - RowsVisible()));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The scroll bar counts in rows. With 20 rows and 6 visible the range is 0 to 19 and the page
    // 6, so the thumb stops at 19 - 6 + 1 = 14, the same limit as the clamp above.
    info.nMax = std::max(0, rows - 1);
    info.nPage = UINT(RowsVisible());
    info.nPos = topRow;
    SetScrollInfo(SB_VERT, &info, TRUE);
}

// Clamps the row itself, so callers may pass one beyond either end. If the top row stays the same,
// nothing is repainted.
void CGlyphGrid::ScrollTo(int row) {
    const int rows = (GetCount() + Columns() - 1) / Columns();
    const int top = std::clamp(row, 0, std::max(0, rows - RowsVisible()));
    if (top == topRow)
        return;
    topRow = top;
    UpdateScroll();
    Invalidate(FALSE);
}

// The position is relative to the visible top: with 4 columns and topRow 2, index 9 is in column 1
// and at height 0. Cells above the top get a negative y.
CPoint CGlyphGrid::CellOrigin(int index) const {
    const int columns = Columns();
    return CPoint((index % columns) * kCellPitch, (index / columns - topRow) * kCellPitch);
}

int CGlyphGrid::CellAt(CPoint point) const {
    // The strip to the right of the last column belongs to no cell; without this test a click
    // there would hit the first cell of the next row.
    if (point.x < 0 || point.y < 0 || point.x >= Columns() * kCellPitch)
        return -1;
    const int index = (point.y / kCellPitch + topRow) * Columns() + point.x / kCellPitch;
    return index < GetCount() ? index : -1;
}

// Marks a cell and brings it into view without calling onSelect, so the dialog can show the
// record's glyph without changing the record. An index outside the pictures clears the selection.
void CGlyphGrid::SetSelection(int index) {
    selection = index >= 0 && index < GetCount() ? index : -1;
    if (selection >= 0) {
        const int row = selection / Columns();
        // Scrolls no further than needed: a row above the view becomes the top one, a row below it
        // the bottom one. With 6 visible rows, row 7 gives a top row of 7 - 6 + 1 = 2.
        if (row < topRow)
            ScrollTo(row);
        else if (row >= topRow + RowsVisible())
            ScrollTo(row - RowsVisible() + 1);
    }
    // Repaints even without scrolling, since the old and new cells change colour.
    if (m_hWnd)
        Invalidate(FALSE);
}

// The path for mouse and keys: it selects and then reports. An index outside the pictures is
// ignored, so a click on empty space or an arrow key at the edge keeps the current glyph.
void CGlyphGrid::Choose(int index) {
    if (index < 0 || index >= GetCount())
        return;
    SetSelection(index);
    if (onSelect)
        onSelect(index);
}

void CGlyphGrid::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    dc.FillSolidRect(&client, kGridBackground);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    const int margin = (kCellPitch - SymbolFonts::kPictureSize) / 2;
    const int first = topRow * Columns();
    // One row more than fits completely is drawn, for the part of a row at the bottom edge.
    const int last = std::min(GetCount(), first + (RowsVisible() + 1) * Columns());
    for (int i = first; i < last; ++i) {
        const CPoint at = CellOrigin(i);
        if (i == selection) {
            // The cell's colour starts 1 pixel in and the picture 4 pixels in. As the picture has
            // an opaque white ground, the selection shows as a frame 3 pixels wide.
            RECT cell{at.x + 1, at.y + 1, at.x + kCellPitch - 1, at.y + kCellPitch - 1};
            dc.FillSolidRect(&cell, kSelectionColour);
        }
        if (pictures[i].IsValid())
            pictures[i].Draw(&graphics, at.x + margin, at.y + margin, SymbolFonts::kPictureSize,
                             SymbolFonts::kPictureSize);
    }
}

void CGlyphGrid::OnLButtonDown(UINT, CPoint point) {
    // Takes the focus so that the arrow keys go to the grid after a click.
    SetFocus();
    Choose(CellAt(point));
}

void CGlyphGrid::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    switch (code) {
        case SB_LINEUP:
            ScrollTo(topRow - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(topRow + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(topRow - RowsVisible());
            break;
        case SB_PAGEDOWN:
            ScrollTo(topRow + RowsVisible());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The range is in rows, so the thumb's position is already the row to show.
            ScrollTo(int(pos));
            break;
        default:
            break;
    }
}

BOOL CGlyphGrid::OnMouseWheel(UINT, short delta, CPoint) {
    // A standard wheel notch of 120 moves 120 / 40 = 3 rows. A positive delta means the wheel was
    // turned away from the user, hence the minus sign to go up.
    ScrollTo(topRow - delta / 40);
    return TRUE;
}

void CGlyphGrid::OnSize(UINT, int, int) {
    // A new width changes the number of columns and so the rows, which makes the scroll range and
    // top row out of date.
    UpdateScroll();
}

UINT CGlyphGrid::OnGetDlgCode() {
    // Without this the dialog would use the arrow keys to move the focus between controls.
    return DLGC_WANTARROWS;
}

void CGlyphGrid::OnKeyDown(UINT vk, UINT, UINT) {
    // With nothing selected, right and down choose the first glyph, while left and up give a
    // negative index that Choose ignores.
    const int from = std::max(selection, 0);
    switch (vk) {
        case VK_LEFT:
            Choose(from - 1);
            break;
        case VK_RIGHT:
            Choose(selection < 0 ? 0 : from + 1);
            break;
        case VK_UP:
            Choose(from - Columns());
            break;
        case VK_DOWN:
            Choose(selection < 0 ? 0 : from + Columns());
            break;
        default:
            break;
    }
}

// ---- CSymbolObjectDlg ------------------------------------------------------------------------------------

CSymbolObjectDlg::CSymbolObjectDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent)
    : CObjectDialog(kTemplate, Protocol{ObjectKind::kSymbol, true, true}, record, view, x, y, parent) {
    CColorButton::RegisterWindowClass();
    // The template creates a control of this class, so it must be registered before the dialog's
    // window is made, like the colour button's.
    CGlyphGrid::RegisterWindowClass();
    // As with shape texts, a record that does not parse means a new symbol, and the values come
    // from the default record.
    if (!ParseSymbolRecord(record, values)) {
        newObject = true;
        std::string defaults;
        GetDefaultSymbolRecord(defaults);
        ParseSymbolRecord(defaults, values);
    }
}

std::string CSymbolObjectDlg::BuildRecord() const {
    return BuildSymbolRecord(values);
}

void CSymbolObjectDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kFontListId, fontList);
    DDX_Control(dx, kGlyphListId, glyphGrid);
    DDX_Control(dx, kColorId, colorButton);
    DDX_Control(dx, kOutlineColorId, outlineColorButton);
    DDX_Control(dx, kOpacitySliderId, opacitySlider);
    DDX_Control(dx, kOutlineOnId, outlineCheck);
    DDX_Control(dx, kOutlineWidthId, outlineWidthEdit);
    DDX_Control(dx, kOutlineWidthSpinId, outlineWidthSpin);
    // The array index is the outline style's value: 0 solid, 1 dashed, 2 dotted. The ids must be
    // consecutive in the same order, since OnOutlineStyle derives the value from them.
    DDX_Control(dx, kOutlineSolidId, outlineStyleRadios[0]);
    DDX_Control(dx, kOutlineDashedId, outlineStyleRadios[1]);
    DDX_Control(dx, kOutlineDottedId, outlineStyleRadios[2]);
}

// The glyph grid has no entry, as it reports through its onSelect callback, and the slider comes
// in through OnHScroll.
const MessageMap* CSymbolObjectDlg::GetMessageMap() const {
    static const MessageMap map(
        CObjectDialog::GetMessageMap(),
        {
            on::Notify(LVN_ITEMCHANGED, kFontListId, &CSymbolObjectDlg::OnFontChanged),
            on::BnClicked(kOutlineOnId, &CSymbolObjectDlg::OnOutlineClicked),
            on::EnChange(kOutlineWidthId, &CSymbolObjectDlg::OnOutlineWidthEdited),
            on::ControlRange(BN_CLICKED, kOutlineSolidId, kOutlineDottedId, &CSymbolObjectDlg::OnOutlineStyle),
            on::Registered(ColorChangedMessage(), &CSymbolObjectDlg::OnColorChanged),
        });
    return &map;
}

BOOL CSymbolObjectDlg::OnInitDialog() {
    CObjectDialog::OnInitDialog();
    // The slider first: the changes reported while the lists fill are shown, and the preview reads it.
    opacitySlider.SetRange(kMinOpacity, kMaxOpacity, TRUE);
    opacitySlider.SetPos(values.opacity);
    sliderReady = true;
    RECT client{};
    fontList.GetClientRect(&client);
    fontList.SetExtendedStyle(fontList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The column stays inside the list, so no horizontal scroll bar shows.
    fontList.InsertColumn(0, "", LVCFMT_LEFT, client.right - client.left - 4);
    for (const SymbolFontFace& face : SymbolFonts::SystemFaces()) {
        if (!SymbolFonts::IsAccepted(face))
            continue;
        // The list item and its entry in fontNames get the same index, which FillGlyphList relies
        // on; the list must therefore not be sorted afterwards.
        fontList.InsertItem(int(fontNames.size()), face.name);
        fontNames.push_back(face.name);
    }
    // Capturing `this` works because the grid is a member of the dialog and does not outlive it.
    glyphGrid.onSelect = [this](int index) { OnGlyphChosen(index); };

    bool focused = false;
    const auto font = std::find(fontNames.begin(), fontNames.end(), values.face);
    // If the record's font is not in the list, nothing is selected and the grid stays empty, but
    // `values` keeps the face and code until another glyph is chosen.
    if (font != fontNames.end()) {
        const int index = int(font - fontNames.begin());
        // The list's change notification fills the glyphs.
        fontList.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        fontList.EnsureVisible(index, FALSE);
        // Fills the grid here if the notification has not done so; the check avoids the slow work
        // being done twice.
        if (selectedFont != index)
            FillGlyphList();
        const auto code = std::find(codes.begin(), codes.end(), values.code);
        // The code can be absent, because codes without a picture are not listed. The focus then
        // goes to the font list below.
        if (code != codes.end()) {
            glyphGrid.SetSelection(int(code - codes.begin()));
            glyphGrid.SetFocus();
            focused = true;
        }
    }

    colorButton.SetColor(values.color);
    outlineCheck.SetCheck(values.outlineOn ? BST_CHECKED : BST_UNCHECKED);
    outlineWidthSpin.SetRange32(kMinOutline, kMaxOutline);
    SetWindowInt(&outlineWidthEdit, values.outlineWidth);
    outlineColorButton.SetColor(values.outlineColor);
    for (int i = 0; i < 3; ++i)
        outlineStyleRadios[i].SetCheck(values.outlineStyle == i ? BST_CHECKED : BST_UNCHECKED);
    UpdateOutlineEnabling();

    SetWindowText(Text("Editor.SymbolObject.Title"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    const std::pair<int, const char*> captions[] = {
        {kColorLabelId, "Editor.TextObject.Color"},     {kOpacityLabelId, "Editor.TextObject.Opacity"},
        {kOutlineOnId, "Editor.TextObject.Outline"},    {kOutlineSolidId, "Editor.TextObject.Solid"},
        {kOutlineDashedId, "Editor.TextObject.Dashed"}, {kOutlineDottedId, "Editor.TextObject.Dotted"},
    };
    for (const auto& [id, key] : captions)
        SetWindowTextStr(GetDlgItem(id), Text(key));
    SetWindowTextStr(GetDlgItem(kOutlineWidthLabelId), Text("Editor.TextObject.OutlineWidth") + ":");

    FinishInitDialog();
    if (!focused)
        fontList.SetFocus();
    return FALSE;
}

// Rebuilds the grid for the selected font. Pictures and `codes` are emptied together first, so an
// early return leaves no codes of the previous font behind.
void CSymbolObjectDlg::FillGlyphList() {
    codes.clear();
    glyphGrid.SetPictures({});
    const int index = fontList.GetNextItem(-1, LVNI_SELECTED);
    // Noted even if it is -1: OnGlyphChosen takes the face from here and refuses a negative index.
    selectedFont = index;
    if (index < 0 || index >= int(fontNames.size()))
        return;
    CWaitCursor wait;
    std::vector<CImageBuffer> pictures;
    for (int code : SymbolFonts::FaceCodes(fontNames[index])) {
        CImageBuffer picture = SymbolFonts::GlyphPicture(fontNames[index], code);
        // Picture and code are skipped as a pair, so picture i always belongs to codes[i].
        if (!picture.IsValid())
            continue;
        pictures.push_back(std::move(picture));
        codes.push_back(code);
    }
    glyphGrid.SetPictures(std::move(pictures));
}

// The controls are disabled but `values` is not changed, so width, colour and style return when
// the outline is switched on again.
void CSymbolObjectDlg::UpdateOutlineEnabling() {
    const bool on = values.outlineOn;
    if (CWnd* label = GetDlgItem(kOutlineWidthLabelId))
        label->EnableWindow(on);
    outlineWidthEdit.EnableWindow(on);
    outlineWidthSpin.EnableWindow(on);
    outlineColorButton.EnableWindow(on);
    for (CButton& radio : outlineStyleRadios)
        radio.EnableWindow(on);
}

void CSymbolObjectDlg::Apply() {
    if (sliderReady)
        values.opacity = opacitySlider.GetPos();
    // Writes the stored width back, which tidies up a typed one: after typing 50 the edit changes
    // to 36 at the next change elsewhere.
    SetWindowInt(&outlineWidthEdit, values.outlineWidth);
    ApplyToView();
}

void CSymbolObjectDlg::OnFontChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // One selection can raise several notifications, including those for the item that loses it.
    // Requiring both states in the new state lets the slow refill run just for the item that
    // became selected and focused.
    if ((change->uChanged & LVIF_STATE) == 0 ||
        (change->uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) != (LVIS_SELECTED | LVIS_FOCUSED))
        return;
    FillGlyphList();
}

// Face and code are stored together here, so browsing through the fonts does not alter the symbol
// until a glyph is chosen.
void CSymbolObjectDlg::OnGlyphChosen(int index) {
    if (index < 0 || index >= int(codes.size()) || selectedFont < 0)
        return;
    values.code = codes[index];
    values.face = fontNames[selectedFont];
    Apply();
}

void CSymbolObjectDlg::OnOutlineClicked() {
    values.outlineOn = outlineCheck.GetCheck() == BST_CHECKED;
    UpdateOutlineEnabling();
    Apply();
}

void CSymbolObjectDlg::OnOutlineWidthEdited() {
    // Text set by the program, as in OnInitDialog and Apply, also raises the change notification;
    // without the focus it is not taken for input.
    if (!HasFocus(&outlineWidthEdit))
        return;
    // 0 is stored as 1 and 50 as 36. ApplyToView is called directly and not Apply, which would
    // rewrite the text while the user is typing in it.
    values.outlineWidth = std::clamp(GetWindowInt(&outlineWidthEdit), kMinOutline, kMaxOutline);
    ApplyToView();
}

void CSymbolObjectDlg::OnOutlineStyle(UINT id) {
    values.outlineStyle = int(id) - kOutlineSolidId;
    Apply();
}

void CSymbolObjectDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // The slider passes itself as the bar, and Apply reads its position, so the code and position
    // arguments are not needed.
    if (reinterpret_cast<CWnd*>(bar) == &opacitySlider) {
        Apply();
        return;
    }
    CObjectDialog::OnHScroll(code, position, bar);
}

LRESULT CSymbolObjectDlg::OnColorChanged(WPARAM id, LPARAM) {
    // The stored colour is compared first, so a message without a real change does not redraw the
    // view.
    if (int(id) == kColorId && values.color != colorButton.GetColor()) {
        values.color = colorButton.GetColor();
        Apply();
    } else if (int(id) == kOutlineColorId && values.outlineColor != outlineColorButton.GetColor()) {
        values.outlineColor = outlineColorButton.GetColor();
        Apply();
    }
    return 1;
}

void CSymbolObjectDlg::OnOK() {
    SaveDefaults();
    EndDialog(IDOK);
}

// Called from OnOK alone, so Cancel leaves the shared defaults unchanged. Face and code are kept
// as well as the colours and the outline, so the whole choice is remembered; a setting added to
// the record needs a line here too.
void CSymbolObjectDlg::SaveDefaults() const {
    SymbolRecord& d = CObjectDefaults::GetInstance(true)->symbol;
    d.face = values.face;
    d.code = values.code;
    d.opacity = values.opacity;
    d.color = values.color;
    d.outlineOn = values.outlineOn;
    d.outlineWidth = values.outlineWidth;
    d.outlineColor = values.outlineColor;
    d.outlineStyle = values.outlineStyle;
}
