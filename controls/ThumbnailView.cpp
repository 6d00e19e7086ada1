// CThumbnailView: the window, its geometry, scrolling, painting and information tip.
#include "controls/ThumbnailView.h"

#include "common/WindowLayout.h"
#include "controls/OffscreenBuffer.h"
#include "imaging/ImageBuffer.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Controls.h"
#include "platform/window/Monitors.h"
#include "platform/window/Paint.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Shows the items of a model as a scrolling grid and keeps geometry, scroll bars and painting in
// step. Layout derives margins, columns and rows from the cell size and the client area; the cell
// rectangles, hit tests and content extents build on these, so Layout has to run before
// UpdateScrollBars and before a repaint. The scroll offsets are shared by all of them: cell
// rectangles are in client coordinates with the offset taken off, while hit tests expect content
// coordinates with it added. Full repaints go through an offscreen buffer, and DrawRange draws
// single cells at once. Captions are wrapped by a free function that measures text through a
// callback.
constexpr char kCaptionFace[] = "Tahoma";
constexpr char kCaptionSample[] = "Agjy09";
// Nested size messages from showing or hiding a scroll bar settle within two levels.
constexpr int kMaxScrollBarDepth = 2;

// Registering the same string gives the same number throughout the session; the static keeps it
// after the first call.
UINT DrawRangeMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyThumbnailDrawRange");
    return message;
}
// Refers to the static inside the function, so the message map and the posting code use one value.
const UINT& drawRangeMessage = DrawRangeMessage();

// A COLORREF holds red in its lowest byte and Gdiplus colours hold blue there, so the channels are
// passed one by one. Alpha 255 makes the colour opaque.
Gdiplus::Color OpaqueColour(COLORREF c) {
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

// Layout without a window still sets the margins and a grid of one by one, so the geometry
// functions can divide by rows and columns before Create.
CThumbnailView::CThumbnailView() {
    RegisterDefaultTexts();
    Layout();
    RegisterWindowClass();
}

// Detaching comes first so that the model keeps no pointer to a dying view. The window is
// destroyed here rather than in the base class because its last messages can still reach this
// class's overrides.
CThumbnailView::~CThumbnailView() {
    if (model)
        model->DetachView(this);
    if (m_hWnd)
        DestroyWindow();
}

bool CThumbnailView::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    // Without this style Windows sends no double-click messages.
    info.style = CS_DBLCLKS;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    info.background = GetSysColor(COLOR_WINDOW);
    info.hasBackground = true;
    // The leading colons select the global function; the plain name would find this member.
    return ::RegisterWindowClass(info);
}

BOOL CThumbnailView::Create(CWnd* parent, const RECT& rect, UINT id, DWORD style) {
    return CWnd::Create(kClassName, "", style | WS_CHILD, rect, parent, id);
}

const MessageMap* CThumbnailView::GetMessageMap() const {
    static const MessageMap map(
        CWnd::GetMessageMap(),
        {
            on::Notify(CInfoTipCtrl::kNeedText, kTipId, &CThumbnailView::OnTipNeedText),
            on::Registered(drawRangeMessage, &CThumbnailView::OnDrawRangeMessage),
        });
    return &map;
}

// ---- Model and options ------------------------------------------------------------------------------

void CThumbnailView::SetModel(CThumbnailModel* newModel) {
    model = newModel;
    // Selections hold item indices, which mean nothing once the model is gone.
    if (!model) {
        selection.clear();
        savedSelection.clear();
    }
    Layout();
    UpdateScrollBars();
}

int CThumbnailView::ItemCount() const {
    return model ? model->GetCount() : 0;
}

bool CThumbnailView::HasItems() const {
    return ItemCount() > 0;
}

void CThumbnailView::SetCellSize(int width, int height) {
    // Resolved before the clamp below, which would turn -1 into 1.
    if (height == -1)
        height = width;
    if (width != cellWidth || height != cellHeight) {
        // At least 1, since FitImageInCell divides by the cell width. Layout and the repaint run
        // even when the size is unchanged.
        cellWidth = std::max(1, width);
        cellHeight = std::max(1, height);
    }
    Layout();
    UpdateScrollBars();
    Redraw();
}

void CThumbnailView::SetHorizontal() {
    horizontal = 1;
    // Items now run down the columns and scrolling goes sideways, so offsets from the other
    // arrangement no longer fit.
    scrollX = 0;
    scrollY = 0;
    Layout();
    UpdateScrollBars();
}

void CThumbnailView::Redraw() {
    // Set even without a window, so the first paint after Create is a full one. OnEraseBkgnd reads
    // the flag and OnPaint clears it.
    redrawAll = true;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CThumbnailView::Notify(const char* event, const std::string& argument) {
    if (listener)
        listener->OnEvent(this, event, argument);
}

// ---- Geometry ----------------------------------------------------------------------------------------

void CThumbnailView::Layout() {
    // A sixth of the cell, kept between 1 and 24: a width of 90 gives 15, 300 gives 50 and so 24,
    // and 4 gives 0 and so 1. GetWidestCellForColumns repeats this formula and must change with
    // it.
    marginX = std::clamp(cellWidth / 6, 1, 24);
    marginY = std::clamp(cellHeight / 6, 1, 24);
    // Zero also means not measured yet, so the font is made and measured at the first Layout that
    // has a window and then kept.
    if (captionHeight == 0 && m_hWnd) {
        // A pass that measured 0 leads to another one, so an earlier font is released before the
        // new one is made.
        captionFont.DeleteObject();
        captionFont.CreateFont(13, 0, 0, 0, 300, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS | DEFAULT_PITCH,
                               kCaptionFace);
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&captionFont);
        dc.SetBkMode(TRANSPARENT);
        RECT client;
        GetClientRect(&client);
        captionHeight =
            std::max(0, dc.DrawText(kCaptionSample, &client, DT_CALCRECT | DT_CENTER | DT_VCENTER));
        // The font must not stay selected in a device context that is about to be released.
        dc.SelectObject(old);
    }
    if (!m_hWnd) {
        // Never 0, because column and row numbers are found by dividing by these.
        rows = 1;
        columns = 1;
        return;
    }
    int h = ClientHeight();
    // Room for the scroll bar is set aside while it is hidden, so its appearing does not change
    // the row count. Otherwise the new count could hide the bar again and the layout would swing
    // back and forth.
    if (horizontal != 0 && !(GetStyle() & WS_HSCROLL))
        h = std::max(1, h - GetSystemMetrics(SM_CYHSCROLL));
    columns = std::max(1, ColumnsWidth() / GetPitchX());
    rows = std::max(1, h / GetPitchY());
}

// The same reserve for the vertical bar. With a bar of 17 pixels, a client width of 600 without
// the bar gives 583, and with the bar the client is 583 already; at a pitch of 105 both make 5
// columns.
int CThumbnailView::ColumnsWidth() const {
    const int w = ClientWidth();
    if (horizontal == 0 && m_hWnd && !(GetStyle() & WS_VSCROLL))
        return std::max(1, w - GetSystemMetrics(SM_CXVSCROLL));
    return std::max(1, w);
}

// Tries widths downwards, because the margin depends on the width in whole steps. For 5 columns in
// 583 pixels it starts at 116; 101 needs 5 * (16 + 101) = 585 and is too wide, 100 needs 580 and
// is returned. When nothing fits the result is 1.
int CThumbnailView::GetWidestCellForColumns(int count) const {
    count = std::max(1, count);
    const int w = ColumnsWidth();
    for (int width = w / count; width > 1; --width) {
        if (count * (std::clamp(width / 6, 1, 24) + width) <= w)
            return width;
    }
    return 1;
}

// The distance from one cell's left edge to the next. The margin belongs to the left of its cell,
// which the hit tests rely on.
int CThumbnailView::GetPitchX() const {
    return std::max(1, marginX + cellWidth);
}

int CThumbnailView::GetPitchY() const {
    return std::max(1, marginY + cellHeight + (showCaptions ? GetCaptionHeight() : 0));
}

// Vertical grids fill row by row, horizontal ones column by column. Item 7 is in column 2, row 1
// both with 5 columns in a vertical grid and with 3 rows in a horizontal one.
int CThumbnailView::GetColumnOf(int index) const {
    return horizontal ? index / rows : index % columns;
}

int CThumbnailView::GetRowOf(int index) const {
    return horizontal ? index % rows : index / columns;
}

int CThumbnailView::IndexAt(int column, int row) const {
    if (column < 0 || row < 0)
        return -1;
    int index = -1;
    if (!horizontal) {
        // A column past the last must give no item: with 5 columns, column 5 of row 0 would
        // otherwise work out as item 5, the first of the next row. The row test below does the
        // same for horizontal grids.
        if (column < columns)
            index = column + columns * row;
    } else if (row < rows) {
        index = row + rows * column;
    }
    return index >= ItemCount() ? -1 : index;
}

// In client coordinates, caption included. With a pitch of 105, a margin of 15 and no scrolling,
// column 2 starts at 2 * 105 + 15 = 225.
RECT CThumbnailView::GetCellRect(int index) const {
    RECT r;
    r.left = GetColumnOf(index) * GetPitchX() + marginX - scrollX;
    r.top = GetRowOf(index) * GetPitchY() + marginY - scrollY;
    r.right = r.left + cellWidth;
    r.bottom = r.top + cellHeight + (showCaptions ? GetCaptionHeight() : 0);
    return r;
}

// Takes content coordinates, so callers add the scroll offsets to a client point. The caption
// counts as part of the cell.
int CThumbnailView::HitTest(int x, int y) const {
    if (x < 0 || y < 0)
        return -1;
    const int px = GetPitchX();
    const int py = GetPitchY();
    // The remainder is the place within one pitch, where the margin comes first. At pitch 105 and
    // margin 15, x = 220 leaves 10 and lies in the gap, while x = 225 leaves 15 and hits column 2.
    if (x % px < marginX || y % py < marginY)
        return -1;
    return IndexAt(x / px, y / py);
}

int CThumbnailView::HitTestCaption(int x, int y) const {
    if (x < 0 || y < 0)
        return -1;
    const int px = GetPitchX();
    const int py = GetPitchY();
    // Leaves out the picture area as well, so only the caption below it counts.
    if (x % px < marginX || y % py < marginY + cellHeight)
        return -1;
    return IndexAt(x / px, y / py);
}

bool CThumbnailView::IsCellVisible(int index) const {
    if (!model || index < 0 || index >= ItemCount() || !m_hWnd)
        return false;
    const RECT cell = GetCellRect(index);
    RECT client;
    GetClientRect(&client);
    RECT overlap;
    // One shared pixel is enough, so a cell cut off by the edge counts as visible.
    return IntersectRect(&overlap, &cell, &client) != FALSE;
}

int CThumbnailView::GetContentWidth() const {
    const int count = ItemCount();
    // The division rounds up: 7 items in 3 rows take (7 - 1) / 3 + 1 = 3 columns. Zero is handled
    // apart, as the formula would give 1.
    const int cells = !horizontal ? std::min(count, columns) : (count == 0 ? 0 : (count - 1) / rows + 1);
    // Each pitch brings the margin before its cell; the extra one closes the far edge.
    return marginX + GetPitchX() * cells;
}

int CThumbnailView::GetContentHeight() const {
    const int count = ItemCount();
    const int cells = !horizontal ? (count == 0 ? 0 : (count - 1) / columns + 1) : std::min(count, rows);
    return marginY + GetPitchY() * cells;
}

int CThumbnailView::ClientWidth() const {
    RECT r{};
    if (m_hWnd)
        GetClientRect(&r);
    return r.right - r.left;
}

int CThumbnailView::ClientHeight() const {
    RECT r{};
    if (m_hWnd)
        GetClientRect(&r);
    return r.bottom - r.top;
}

// Shrinks a picture to the cell in proportion and centres it; one that fits already keeps its
// size. A picture of 200 by 100 in a 90 by 90 cell has ratio 0.5 against 1, so it becomes 90 by 45
// and starts 22 pixels down.
RECT CThumbnailView::FitImageInCell(int x, int y, int w, int h) const {
    w = std::max(1, w);
    h = std::max(1, h);
    int width = w;
    int height = h;
    if (cellWidth < w || cellHeight < h) {
        const float cellRatio = static_cast<float>(cellHeight) / static_cast<float>(cellWidth);
        const float imageRatio = static_cast<float>(h) / static_cast<float>(w);
        // The picture is taller in shape than the cell, so height is the limit; otherwise width
        // is.
        if (cellRatio < imageRatio) {
            height = cellHeight;
            width = static_cast<int>(static_cast<float>(cellHeight) / imageRatio);
        } else {
            width = cellWidth;
            height = static_cast<int>(imageRatio * static_cast<float>(cellWidth));
        }
    }
    const int left = x + (cellWidth - width) / 2;
    const int top = y + (cellHeight - height) / 2;
    return RECT{left, top, left + width, top + height};
}

// ---- Scrolling -----------------------------------------------------------------------------------------

void CThumbnailView::UpdateScrollBars() {
    // Showing or hiding a bar resizes the client area, and OnSize calls this function again before
    // the first call is done. The depth count lets the outer call and two nested ones through and
    // stops the next.
    if (!m_hWnd || scrollBarDepth > kMaxScrollBarDepth)
        return;
    ++scrollBarDepth;
    const bool across = horizontal != 0;
    const int hideBar = across ? SB_VERT : SB_HORZ;
    const int bar = across ? SB_HORZ : SB_VERT;
    if (GetStyle() & (across ? WS_VSCROLL : WS_HSCROLL))
        ShowScrollBar(hideBar, FALSE);
    // Read after the other bar is hidden, since that enlarges the client area.
    const int client = across ? ClientWidth() : ClientHeight();
    const int content = across ? GetContentWidth() : GetContentHeight();
    // A reference, so the clamp below writes straight to the scroll offset of the active axis.
    int& position = across ? scrollX : scrollY;
    // Pulls the view back when the content has shrunk: with 1000 pixels of content and a client of
    // 400 the offset cannot exceed 600.
    position = std::clamp(position, 0, std::max(0, content - client));
    // SetScrollInfo brings up the bar by itself when the range exceeds the page. When everything
    // fits, the branch below removes it.
    if (client < content) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = content;
        info.nPage = static_cast<UINT>(std::max(0, client));
        info.nPos = position;
        SetScrollInfo(bar, &info, TRUE);
    } else if (GetStyle() & (across ? WS_HSCROLL : WS_VSCROLL)) {
        ShowScrollBar(bar, FALSE);
    }
    --scrollBarDepth;
}

namespace {
// The new position for a scroll-bar code; `page` is the client extent along the axis.
int ScrolledPosition(int code, int old, int trackPos, int step, int page, int max) {
    switch (code) {
        case SB_LINEUP:
            return std::max(0, old - step);
        case SB_LINEDOWN:
            return std::clamp(old + step, 0, max);
        case SB_PAGEUP:
            return std::max(0, old - page);
        case SB_PAGEDOWN:
            return std::clamp(old + page, 0, max);
        case SB_THUMBPOSITION:
        // While the thumb is dragged the position comes from the system, not from the old offset;
        // the other codes ignore trackPos.
        case SB_THUMBTRACK:
            return std::clamp(trackPos, 0, max);
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return max;
        // Codes such as the end of a scroll leave the position alone, so the callers do not
        // repaint.
        default:
            return old;
    }
}
}  // namespace

void CThumbnailView::ScrollVert(int code, int trackPos, int lines) {
    // A count of 0, which a small wheel movement gives, still moves one line.
    lines = std::clamp(lines, 1, 32);
    const int client = ClientHeight();
    const int max = std::max(0, GetContentHeight() - client);
    const int old = scrollY;
    scrollY = ScrolledPosition(code, old, trackPos, lines * GetPitchY(), client, max);
    // At either end of the range nothing moves, and the repaint is saved.
    if (scrollY != old) {
        if (m_hWnd)
            SetScrollPos(SB_VERT, scrollY, TRUE);
        Redraw();
    }
}

void CThumbnailView::ScrollHorz(int code, int trackPos, int lines) {
    lines = std::clamp(lines, 1, 32);
    const int client = ClientWidth();
    const int max = std::max(0, GetContentWidth() - client);
    const int old = scrollX;
    scrollX = ScrolledPosition(code, old, trackPos, lines * GetPitchX(), client, max);
    if (scrollX != old) {
        if (m_hWnd)
            SetScrollPos(SB_HORZ, scrollX, TRUE);
        Redraw();
    }
}

void CThumbnailView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    SCROLLINFO info;
    info.fMask = SIF_TRACKPOS;
    // The position in the message has only 16 bits, so tall content would wrap past 65535. The
    // full value is asked of the scroll bar, with the message's own as a fallback.
    const int track = GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS) ? info.nTrackPos : static_cast<int>(pos);
    ScrollVert(static_cast<int>(code), track, 1);
    CWnd::OnVScroll(code, pos, bar);
}

void CThumbnailView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    SCROLLINFO info;
    info.fMask = SIF_TRACKPOS;
    const int track = GetScrollInfo(SB_HORZ, &info, SIF_TRACKPOS) ? info.nTrackPos : static_cast<int>(pos);
    ScrollHorz(static_cast<int>(code), track, 1);
    CWnd::OnHScroll(code, pos, bar);
}

// The wheel is used here and not handed on, so the dialog around the view does not scroll as well.
BOOL CThumbnailView::OnMouseWheel(UINT, short delta, CPoint) {
    // One wheel notch is 120: a delta of -240 scrolls 2 lines down. A delta of 40 gives 0, which
    // the scroll functions raise to 1.
    const int lines = std::abs(static_cast<int>(delta)) / 120;
    const int code = delta > 0 ? SB_LINEUP : SB_LINEDOWN;
    if (horizontal)
        ScrollHorz(code, 0, lines);
    else
        ScrollVert(code, 0, lines);
    return TRUE;
}

void CThumbnailView::EnsureVisible(int index, bool onlyIfHidden) {
    if (!model || index < 0 || index >= ItemCount())
        return;
    if (onlyIfHidden && IsCellVisible(index))
        return;
    const RECT cell = GetCellRect(index);
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    // The cell rectangle is relative to the client area, so the overhang is the distance to
    // scroll: a bottom edge at 450 in a client of 400 adds 50. The left and top edges are tested
    // first and win when the cell is larger than the client.
    if (cell.left < client.left)
        scrollX += cell.left - client.left;
    else if (cell.right > client.right)
        scrollX += cell.right - client.right;
    if (cell.top < client.top)
        scrollY += cell.top - client.top;
    else if (cell.bottom > client.bottom)
        scrollY += cell.bottom - client.bottom;
    // Clamps the new offset along the scrolling axis and moves the thumb, so it must come before
    // the repaint.
    UpdateScrollBars();
    Redraw();
}

void CThumbnailView::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Layout();
    UpdateScrollBars();
    // The tip control and the drop target need a window, and a size message arrives once there is
    // one. Both are made once; later size messages find them in place.
    EnsureTipControl();
    if (!oleEnabled)
        DragAcceptFiles(TRUE);
    else if (!dropTarget.IsRegistered())
        dropTarget.Register(this, this);
}

UINT CThumbnailView::OnGetDlgCode() {
    // Without these codes a dialog around the view would use the arrow keys to move the focus and
    // would keep the characters to itself.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// ---- Painting ------------------------------------------------------------------------------------------

BOOL CThumbnailView::OnEraseBkgnd(CDC* dc) {
    // A full repaint covers the whole client area itself.
    if (redrawAll && model)
        return TRUE;
    return CWnd::OnEraseBkgnd(dc);
}

void CThumbnailView::OnPaint() {
    // Constructed before any return, because beginning the paint is what validates the damaged
    // area; otherwise Windows would keep sending paint messages.
    CPaintDC dc(this);
    const int w = ClientWidth();
    const int h = ClientHeight();
    if (!model) {
        if (redrawAll) {
            dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
            redrawAll = false;
        }
        return;
    }
    COffscreenBuffer buffer;
    CDC* target = &dc;
    bool buffered = false;
    if (redrawAll) {
        if (buffer.Create(&dc, w, h)) {
            target = buffer.GetDC();
            buffered = true;
        } else {
            // Without a buffer the cells are drawn straight to the window, on a background filled
            // here because OnEraseBkgnd left it alone.
            dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        }
        redrawAll = false;
    } else {
        // Cells are drawn over what is there, so the damaged part starts from the background.
        dc.FillSolidRect(&dc.m_ps.rcPaint, GetSysColor(COLOR_WINDOW));
    }
    {
        // The block ends the Graphics object before the buffer is copied, so none of its drawing
        // is still pending at the copy.
        Gdiplus::Graphics graphics(target);
        CFont* oldFont = nullptr;
        if (showCaptions && captionHeight > 0) {
            target->SetBkMode(TRANSPARENT);
            oldFont = target->SelectObject(&captionFont);
        }
        const int count = ItemCount();
        const int px = GetPitchX();
        const int py = GetPitchY();
        if (!horizontal) {
            // Starts at the first row that reaches into view. With an offset of 250, a pitch of
            // 120 and 5 columns that is row 2, item 10. Tops never decrease with the index, so the
            // first one below the client ends the loop.
            for (int i = (scrollY / py) * columns; i < count; ++i) {
                const int top = (i / columns) * py - scrollY + marginY;
                if (top >= h)
                    break;
                const int left = (i % columns) * px - scrollX + marginX;
                DrawCell(target, &graphics, left, top, i);
            }
        } else {
            for (int i = (scrollX / px) * rows; i < count; ++i) {
                const int left = (i / rows) * px - scrollX + marginX;
                if (left >= w)
                    break;
                const int top = (i % rows) * py - scrollY + marginY;
                DrawCell(target, &graphics, left, top, i);
            }
        }
        // The band and the marker come after the cells so that they lie on top.
        if (rubberBand)
            DrawRubberBand(target);
        if (reorderTracking && markerColumn != -1 && markerRow != -1)
            DrawMarker(&graphics);
        if (oldFont)
            target->SelectObject(oldFont);
    }
    if (buffered)
        buffer.BlitTo(&dc, 0, 0);
}

// Draws in layers: background, picture, border, selection tint, caption. x and y are client
// coordinates. Without a valid thumbnail the first two layers are left out and the rest is still
// drawn over what is there.
void CThumbnailView::DrawCell(CDC* dc, Gdiplus::Graphics* graphics, int x, int y, int index) {
    if (!model || index < 0 || index >= ItemCount())
        return;
    if (CImageBuffer* thumbnail = model->GetThumbnail(index); thumbnail && thumbnail->IsValid()) {
        const RECT fit = FitImageInCell(x, y, thumbnail->GetWidth(), thumbnail->GetHeight());
        Gdiplus::SolidBrush background(OpaqueColour(model->background));
        graphics->FillRectangle(&background, x, y, cellWidth, cellHeight);
        thumbnail->Draw(graphics, fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top);
    }
    if (showBorders) {
        Gdiplus::Pen border(Gdiplus::Color(0x80C0C0C0), 1.0f);
        graphics->DrawRectangle(&border, x, y, cellWidth, cellHeight);
    }
    if (IsSelected(index)) {
        // Half transparent, so the picture shows through; drawing it twice over the same pixels
        // would darken it.
        Gdiplus::SolidBrush tint(Gdiplus::Color(0x808080FF));
        graphics->FillRectangle(&tint, x, y, cellWidth, cellHeight);
    }
    if (showCaptions && captionHeight > 0 && captionLines > 1) {
        const std::vector<std::string> lines = WrapCaptionOf(dc, index);
        // DT_NOPREFIX shows an ampersand in a file name as it is instead of underlining the next
        // letter.
        constexpr UINT kFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX;
        const int spill = CaptionSpill();
        // The border's lower line lies on the row at cellHeight, so the text starts one pixel
        // further down.
        int top = y + cellHeight + 1;
        for (const std::string& line : lines) {
            RECT text{x - spill, top, x + cellWidth + spill, top + captionHeight};
            dc->DrawText(line, &text, kFormat);
            top += captionHeight;
        }
    } else if (showCaptions && captionHeight > 0) {
        const std::string caption = model->GetCaption(index);
        const RECT band{x, y + cellHeight + 1, x + cellWidth, y + cellHeight + captionHeight};
        RECT measured = band;
        constexpr UINT kFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX;
        // DT_CALCRECT only measures and changes the rectangle; nothing is drawn yet.
        dc->DrawText(caption, &measured, kFormat | DT_CALCRECT);
        // The measured text, centred in the band and never wider than it.
        const int width = std::min<int>(measured.right - measured.left, cellWidth);
        RECT text{x + (cellWidth - width) / 2, band.top, x + (cellWidth - width) / 2 + width, band.bottom};
        dc->DrawTextEx(caption.c_str(), static_cast<int>(caption.size()), &text, kFormat, nullptr);
    }
}

// Wrapped captions also take the gap beside their cell, all but a pixel or two that keeps neighbours apart.
int CThumbnailView::CaptionSpill() const {
    // With a margin of 24 each side gains 11 pixels, so two neighbours take 22 and leave 2 between
    // them. A single-line caption stays within its cell.
    return captionLines > 1 ? std::max(0, (marginX - 2) / 2) : 0;
}

// Measures with whatever font is selected in the device context, so callers select captionFont
// first. The width has to match the text rectangles in DrawCell.
std::vector<std::string> CThumbnailView::WrapCaptionOf(CDC* dc, int index) const {
    return WrapCaption(
        model ? model->GetCaption(index) : std::string(), cellWidth + 2 * CaptionSpill(), captionLines,
        [dc](const std::string& text) { return static_cast<int>(dc->GetTextExtent(text).cx); });
}

// Gives the same lines as painting by measuring with the same font. With one line allowed, or
// before the font exists, the whole caption comes back unwrapped.
std::vector<std::string> CThumbnailView::GetCaptionLines(int index) const {
    if (!model || index < 0 || index >= ItemCount())
        return {};
    if (captionLines <= 1 || !m_hWnd || captionHeight == 0)
        return {model->GetCaption(index)};
    CClientDC dc(const_cast<CThumbnailView*>(this));
    CFont* old = dc.SelectObject(const_cast<CFont*>(&captionFont));
    std::vector<std::string> lines = WrapCaptionOf(&dc, index);
    dc.SelectObject(old);
    return lines;
}

void CThumbnailView::DrawRubberBand(CDC* dc) {
    // Both corners are kept in content coordinates, so the band stays with the items while the
    // view scrolls. Normalizing allows a drag in any direction.
    RECT band = NormalizeRect(pressPoint.x, pressPoint.y, rubberCorner.x, rubberCorner.y);
    OffsetRect(&band, -scrollX, -scrollY);
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    // A null brush keeps the inside of the band unpainted.
    CGdiObject* oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->Rectangle(&band);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldBrush);
    // The pen is a local object and must be out of the device context before it is destroyed.
    dc->SelectObject(oldPen);
}

void CThumbnailView::DrawMarker(Gdiplus::Graphics* graphics) {
    Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
    const int px = GetPitchX();
    const int py = GetPitchY();
    // In a single column the items follow each other downwards, so the marker is a level bar in
    // the gap above a cell. Otherwise it stands upright in the gap to the left: a margin of 15
    // puts its two pixels at 6 and 7 of the pitch.
    if (!horizontal && columns == 1) {
        const int x = markerColumn * px - scrollX + marginX;
        const int y = markerRow * py + marginY / 2 - scrollY - 1;
        graphics->FillRectangle(&black, x, y, cellWidth, 2);
    } else {
        const int x = markerColumn * px + marginX / 2 - scrollX - 1;
        const int y = markerRow * py - scrollY + marginY;
        graphics->FillRectangle(&black, x, y, 2, cellHeight);
    }
}

// Draws at once instead of waiting for a paint message, and passes over items out of view.
void CThumbnailView::DrawRange(int first, int count) {
    if (!m_hWnd || count <= 0)
        return;
    // Windows belong to the user-interface thread: a call from elsewhere is drawn there.
    if (!layer::WindowSystem::OnUiThread()) {
        // Comes back through OnDrawRangeMessage, which calls this function again on the right
        // thread.
        PostMessage(DrawRangeMessage(), static_cast<WPARAM>(first), static_cast<LPARAM>(count));
        return;
    }
    if (!IsWindowVisible())
        return;
    CClientDC* dc = nullptr;
    Gdiplus::Graphics* graphics = nullptr;
    CFont* oldFont = nullptr;
    for (int i = first; i < first + count; ++i) {
        if (!IsCellVisible(i))
            continue;
        // Made at the first visible item, so a range wholly out of view costs no device context.
        if (!dc) {
            dc = new CClientDC(this);
            graphics = new Gdiplus::Graphics(dc);
            if (showCaptions && captionHeight > 0) {
                oldFont = dc->SelectObject(&captionFont);
                dc->SetBkMode(TRANSPARENT);
            }
        }
        const RECT cell = GetCellRect(i);
        // Drawn over the cell's earlier look, which would otherwise darken the tint and the caption.
        RECT area = cell;
        // One pixel takes in the border on the right and bottom edges, the spill takes in wrapped
        // captions. With a margin of 24 this reaches 12 pixels out, short of the neighbour's
        // caption, which begins at 13.
        InflateRect(&area, 1 + CaptionSpill(), 1);
        dc->FillSolidRect(&area, GetSysColor(COLOR_WINDOW));
        DrawCell(dc, graphics, cell.left, cell.top, i);
    }
    if (dc) {
        // The Graphics object draws through the device context, so it goes first.
        delete graphics;
        if (oldFont)
            dc->SelectObject(oldFont);
        delete dc;
    }
}

LRESULT CThumbnailView::OnDrawRangeMessage(WPARAM first, LPARAM count) {
    DrawRange(static_cast<int>(first), static_cast<int>(count));
    return 0;
}

// ---- Information tip ---------------------------------------------------------------------------------

void CThumbnailView::EnsureTipControl() {
    if (tipCtrl.m_hWnd)
        return;
    // After a failure the handle stays null, and the next size message tries again.
    if (!tipCtrl.Create(this, kTipId))
        return;
    tipCtrl.SetActive(1);
    tipCtrl.SetWordWrap(0);
    tipCtrl.SetCentred(0);
    tipCtrl.SetFollowPointer(1);
    tipCtrl.AddTool(this, 0, nullptr, 0);
}

BOOL CThumbnailView::PreTranslateMessage(MSG* msg) {
    // The tip control watches the mouse messages of its tool through this call, so it comes before
    // anything that may use up the message.
    tipCtrl.RelayEvent(msg);
    // Esc ends a band or a reorder here, before a dialog around the view takes it as Cancel.
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE &&
        (reorderTracking || rubberBand)) {
        // With neither a band nor a reorder under way, Esc is passed on and still closes a dialog.
        if (reorderTracking)
            CancelReorderTracking();
        else
            CancelRubberBand();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CThumbnailView::OnTipNeedText(NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMINFOTIP*>(header);
    // Leaving here sets no text. A tip would be in the way while a band or a reorder is being
    // dragged.
    if (!info->request || !showTips || reorderTracking || rubberBand || !model)
        return;
    POINT p = info->point;
    ScreenToClient(&p);
    // The point arrives in screen coordinates; the local copy becomes a client point, and adding
    // the offsets gives the content point HitTest expects.
    const int index = HitTest(p.x + scrollX, p.y + scrollY);
    if (index < 0)
        return;
    info->text = model->GetInfo(index);
    // Still in screen coordinates: the tip moves right and down, clear of the pointer.
    info->point.x += 5;
    info->point.y += 20;
}

namespace {

// The length of the UTF-8 sequence that starts at byte i.
size_t SequenceLength(const std::string& text, size_t i) {
    // Bytes of the form 10xxxxxx continue a character, so the count runs on to the next byte of
    // another form. A two-byte letter gives 2, and a stray byte counts as a character of its own.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// How many bytes of `text` (whole characters, at least one) fit `width` with `suffix` after them.
size_t FittingPrefix(const std::string& text, int width, const std::string& suffix,
                     const std::function<int(const std::string&)>& measure) {
    // The first character is taken unmeasured, so a caller gets on even when the width is too
    // small for it.
    size_t fit = SequenceLength(text, 0);
    for (size_t end = fit; end < text.size();) {
        const size_t next = end + SequenceLength(text, end);
        // Measures the whole prefix with its suffix each time, since the width of a text need not
        // be the sum of its characters.
        if (measure(text.substr(0, next) + suffix) > width)
            break;
        fit = end = next;
    }
    // For an empty text SequenceLength gives 1, and this brings the result back to 0.
    return std::min(fit, text.size());
}

}  // namespace

// Fills lines greedily with whole words and ends the last one with an ellipsis when text is left
// over. At one unit per character, width 10 and 2 lines, "holiday in the mountains" gives "holiday
// in" and "the...". A caption without words gives no lines.
std::vector<std::string> WrapCaption(const std::string& caption, int width, int lines,
                                     const std::function<int(const std::string&)>& measure) {
    static const std::string kEllipsis = "...";
    std::vector<std::string> words;
    for (size_t at = 0; at < caption.size();) {
        const size_t space = std::min(caption.find(' ', at), caption.size());
        // Leading, trailing and doubled spaces yield empty pieces, which are skipped; words are
        // rejoined with one space.
        if (space > at)
            words.push_back(caption.substr(at, space - at));
        at = space + 1;
    }
    std::vector<std::string> out;
    size_t next = 0;
    while (next < words.size() && static_cast<int>(out.size()) < std::max(1, lines)) {
        // Also true for a line count of 0 or less, which is treated as one line.
        const bool last = static_cast<int>(out.size()) + 1 >= lines;
        std::string line = words[next++];
        while (next < words.size() && measure(line + ' ' + words[next]) <= width)
            line += ' ' + words[next++];
        // Joined words were measured before they were added, so only a lone word can be too wide
        // here.
        if (measure(line) > width) {
            // A single word too wide for the line: its rest goes on, or ends the caption.
            const size_t fit = FittingPrefix(line, width, last ? kEllipsis : std::string(), measure);
            if (!last && fit < line.size()) {
                // Puts the rest back as the next word, so it opens the next line and later words
                // may join it. At width 10 a word of 14 characters splits into 10 and 4.
                words[--next] = line.substr(fit);
                line.resize(fit);
            } else if (last) {
                line = line.substr(0, fit) + kEllipsis;
                // Marks all words as used, which ends the loop.
                next = words.size();
            }
        } else if (last && next < words.size()) {
            // Words left over: drop whole words until the rest fits with the ellipsis.
            std::string shown = line;
            // In one line of width 10, "holiday in" with the ellipsis takes 13, so "in" is dropped
            // and "holiday..." fits exactly.
            while (measure(shown + kEllipsis) > width && shown.find(' ') != std::string::npos)
                shown.resize(shown.rfind(' '));
            // When even the first word is too long with the ellipsis, the line is cut between
            // characters: at width 8, "holiday" becomes "holid...".
            line = measure(shown + kEllipsis) <= width
                       ? shown + kEllipsis
                       : line.substr(0, FittingPrefix(line, width, kEllipsis, measure)) + kEllipsis;
            next = words.size();
        }
        out.push_back(line);
    }
    return out;
}

// Both limits belong to the range. A position outside it changes no size and gives 0.
int ApplyCellSizeSlider(CThumbnailView& view, int position, int minSize, int maxSize) {
    const bool inRange = position >= minSize && position <= maxSize;
    if (inRange)
        view.SetCellSize(position, position);
    // Done in either case, so that keys go to the view again and not to the slider.
    view.SetFocus();
    return inRange ? position : 0;
}
