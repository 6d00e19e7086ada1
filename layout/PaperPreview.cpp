// CPaperPreview: screen arithmetic, painting, scrolling and panning of the paper page.
#include "layout/PaperPreview.h"

#include <algorithm>
#include <cstdlib>

#include "common/Numbers.h"
#include "common/WindowLayout.h"
#include "controls/OffscreenBuffer.h"
#include "controls/TabPage.h"
#include "layout/CanvasCursors.h"
#include "layout/CanvasView.h"
#include "platform/draw/DC.h"
#include "platform/window/Application.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "platform/draw/SystemLook.h"

namespace paper {

// The blank strip beside the page, in paper millimetres. Dividing by the zoom keeps it near 4 mm
// on the screen: 8 at 50%, 4 at 100%, 2 at 200%, and never less than 1.
int PageMargin(int zoom) {
    return std::max(1, MulDiv(4, 100, std::max(1, zoom)));
}

// Takes the zoom out first, then converts to whole millimetres: 960 pixels at 200% and 96 dpi are
// 480 at full size, which is 127 mm. Inputs below one pixel count as one, so this suits sizes;
// signed distances go through PixelOffsetToPaper.
int PixelsToPaper(int pixels, int zoom, int dpi) {
    const int atFullSize = std::max(1, MulDiv(pixels, 100, std::max(1, zoom)));
    return static_cast<int>(Round(atFullSize * kMillimetresPerInch / std::max(1, dpi)));
}

// Sets the sign aside and puts it back afterwards, since PixelsToPaper would turn a negative
// distance into one pixel. Zero returns early for the same reason.
int PixelOffsetToPaper(int pixels, int zoom, int dpi) {
    if (pixels == 0)
        return 0;
    const int size = PixelsToPaper(std::abs(pixels), zoom, dpi);
    return pixels < 0 ? -size : size;
}

namespace {
// Room for the margins on both sides together, 8 mm at 100%.
int Border(int zoom) {
    return std::max(1, MulDiv(8, 100, std::max(1, zoom)));
}
}  // namespace

// The page has to fit with its margins: at 100% a 210 mm page needs a bar as soon as fewer than
// 218 mm are visible.
bool NeedsScrollBar(int paper, int visible, int zoom) {
    return visible < paper + Border(zoom);
}

// A scroll position is the paper millimetre at the window's left or top edge, so a negative one
// shows blank space before the page. A 210 mm page in 300 visible millimetres gives -45; a page
// that does not fit starts at its margin.
int CentreScroll(int paper, int visible, int zoom) {
    return paper < visible ? -(visible - paper) / 2 : -PageMargin(zoom);
}

// A page that fits is centred whatever scroll was asked for. Otherwise the range runs from one
// margin before the page to one margin after it: 210 mm with 150 visible at 100% allows -4 to 64.
int ClampScroll(int scroll, int paper, int visible, int zoom) {
    if (!NeedsScrollBar(paper, visible, zoom))
        return (paper - visible) / 2;
    const int margin = PageMargin(zoom);
    return std::clamp(scroll, -margin, std::max(-margin, paper + margin - visible));
}

// Gives the new position for a scroll code without changing any state; the limits match those of
// ClampScroll for a page that needs a bar.
int ScrollAxis(int code, int thumb, int count, int scroll, int paper, int visible, int zoom) {
    // Each count is worth 10 mm. A count of 0, as from a wheel turn smaller than a notch, still
    // moves one step, and 32 counts are the most taken at once.
    const int step = std::clamp(count, 1, 32) * 10;
    const int minimum = -PageMargin(zoom);
    const int maximum = std::max(minimum, PageMargin(zoom) + paper - visible);
    switch (code) {
        case SB_LINEUP:
            return std::max(minimum, scroll - step);
        case SB_LINEDOWN:
            return std::max(minimum, std::min(maximum, scroll + step));
        case SB_PAGEUP:
            return std::max(minimum, scroll - visible);
        case SB_PAGEDOWN:
            return std::max(minimum, std::min(maximum, scroll + visible));
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return std::clamp(thumb, minimum, maximum);
        case SB_TOP:
            return minimum;
        case SB_BOTTOM:
            return maximum;
        // Codes that carry no movement, such as the end of a scroll, leave the position alone.
        default:
            return scroll;
    }
}

// Keeps 32 pixels of the client width free, converts the rest at 100%, and compares it with the
// page and its border at the current zoom. At 96 dpi, 1000 pixels leave 256 mm; a 210 mm page at
// 100% zoom then gives 256 * 100 / 218, cut to 117.
int FitZoom(int clientWidth, int paper, int zoom, int dpi) {
    const int available = PixelsToPaper(std::max(1, clientWidth - 32), 100, dpi);
    const int fit = static_cast<int>(available * 100.0 / (paper + Border(zoom)));
    return std::clamp(fit, CPaperPreview::kMinZoom, CPaperPreview::kMaxZoom);
}

// A square page is never turned, and neither is a kind that accepts either orientation.
bool TurnsPage(int orientation, float width, float height) {
    return (orientation == IPaperRenderer::kLandscape && width < height) ||
           (orientation == IPaperRenderer::kPortrait && width > height);
}

}  // namespace paper

namespace {

}  // namespace

CPaperPreview::CPaperPreview() {
    RegisterWindowClass();
    canvas::RegisterCursors();
    // The renderer keeps this pointer and reads the model at each draw, so the model must outlive
    // it.
    renderer = paper::CreateRenderer(kind, &model);
}

CPaperPreview::~CPaperPreview() {
    // The window goes while the members that its message handlers use still exist.
    if (m_hWnd)
        DestroyWindow();
}

bool CPaperPreview::RegisterWindowClass() {
    // Every preview calls this, so a class that is already registered counts as success.
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.style = CS_DBLCLKS;
    info.background = GetSysColor(COLOR_WINDOW);
    info.hasBackground = true;
    // The leading :: is needed: without it the name would resolve to this method, not to the
    // platform function.
    return ::RegisterWindowClass(info);
}

void CPaperPreview::SetPaperKind(int value) {
    if (value == kind)
        return;
    kind = value;
    // A kind outside the known range leaves the renderer null, and OnPaint then shows the
    // background without a page.
    renderer = paper::CreateRenderer(kind, &model);
    ClampScroll();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CPaperPreview::SetPaperMetrics(int widthMM, int heightMM, int widthPx, int heightPx) {
    // Unchanged metrics return early, so repeating the call does not throw away the user's scroll
    // position.
    if (widthMM == paperWidthMM && heightMM == paperHeightMM && widthPx == paperWidthPx &&
        heightPx == paperHeightPx)
        return;
    model.SetPageSize(static_cast<float>(widthMM), static_cast<float>(heightMM));
    paperWidthMM = widthMM;
    paperHeightMM = heightMM;
    paperWidthPx = widthPx;
    paperHeightPx = heightPx;
    // Comes after the new sizes are stored, because centring reads them.
    CentrePage();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CPaperPreview::SetZoom(int percent) {
    // Clamped before the comparison, so asking again for a zoom beyond the limit causes no
    // repaint.
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (percent == zoom)
        return;
    zoom = percent;
    // The scroll is in paper millimetres, so the same point of the page stays at the top left
    // corner unless the new zoom narrows the range.
    ClampScroll();
    if (m_hWnd)
        Invalidate(FALSE);
}

int CPaperPreview::GetFitZoom() const {
    if (!m_hWnd)
        return 100;
    RECT client{};
    GetClientRect(&client);
    return paper::FitZoom(client.right, paperWidthMM, zoom, ScreenDpiX());
}

int CPaperPreview::ScreenDpiX() const {
    // CClientDC takes a non-const window; the cast only serves to read the device's resolution.
    CClientDC dc(const_cast<CPaperPreview*>(this));
    return dc.GetDeviceCaps(LOGPIXELSX);
}

int CPaperPreview::ScreenDpiY() const {
    CClientDC dc(const_cast<CPaperPreview*>(this));
    return dc.GetDeviceCaps(LOGPIXELSY);
}

// Millimetres of paper that fit across the client area. The value changes with the zoom and with
// the bars, so read it again after either has changed.
int CPaperPreview::VisibleWidth() const {
    if (!m_hWnd)
        return 0;
    RECT client{};
    GetClientRect(&client);
    return paper::PixelsToPaper(client.right, zoom, ScreenDpiX());
}

int CPaperPreview::VisibleHeight() const {
    if (!m_hWnd)
        return 0;
    RECT client{};
    GetClientRect(&client);
    return paper::PixelsToPaper(client.bottom, zoom, ScreenDpiY());
}

void CPaperPreview::CentrePage() {
    if (!m_hWnd) {
        // With no window there is no visible size to centre in; OnSize clamps the position once
        // there is one.
        scrollX = scrollY = 0;
        return;
    }
    // Showing a bar narrows the client area, so the bars are settled before the page is placed.
    UpdateScrollBars();
    scrollX = paper::CentreScroll(paperWidthMM, VisibleWidth(), zoom);
    scrollY = paper::CentreScroll(paperHeightMM, VisibleHeight(), zoom);
    // The second call hands the new positions to the bars.
    UpdateScrollBars();
}

// Brings both axes back into range after a change of zoom, window size or position. The bars are
// updated before, to settle the visible size, and after, to show the clamped positions.
void CPaperPreview::ClampScroll() {
    if (!m_hWnd)
        return;
    UpdateScrollBars();
    scrollX = paper::ClampScroll(scrollX, paperWidthMM, VisibleWidth(), zoom);
    scrollY = paper::ClampScroll(scrollY, paperHeightMM, VisibleHeight(), zoom);
    UpdateScrollBars();
}

void CPaperPreview::UpdateScrollBars() {
    if (!m_hWnd)
        return;
    const int margin = paper::PageMargin(zoom);
    // Twice: a bar that appears takes room from the other axis.
    for (int pass = 0; pass < 2; ++pass) {
        // Both visible sizes are read before either bar is applied, so only the second pass sees
        // the room that the first one took.
        const struct {
            int bar, paper, visible, position;
        } bars[] = {{SB_HORZ, paperWidthMM, VisibleWidth(), scrollX},
                    {SB_VERT, paperHeightMM, VisibleHeight(), scrollY}};
        for (const auto& b : bars) {
            // Windows lets a thumb go no further than the range's end less the page size plus 1.
            // For 210 mm with a margin of 4 and 150 visible that is 213 - 150 + 1 = 64, the same
            // limit as in ScrollAxis.
            canvas::ApplyScrollBar(
                *this, b.bar,
                combine::ScrollBarSettings{paper::NeedsScrollBar(b.paper, b.visible, zoom), -margin,
                                           b.paper + margin - 1, std::max(0, b.visible), b.position});
        }
    }
}

// Sets the model's page size for the renderer and leaves the graphics transform changed when it
// turns the page, so the caller should not go on drawing in page coordinates afterwards.
void CPaperPreview::DrawPage(Gdiplus::Graphics& g, float widthMM, float heightMM) {
    if (!renderer)
        return;
    if (paper::TurnsPage(renderer->GetOrientation(), widthMM, heightMM)) {
        // The renderer sees the sides swapped. The turn maps its point (x, y) to (widthMM - y, x):
        // on a 210 by 297 page its origin lands at (210, 0) and its far corner (297, 210) at (0,
        // 297).
        model.SetPageSize(heightMM, widthMM);
        g.TranslateTransform(widthMM, 0);
        g.RotateTransform(90);
    } else {
        model.SetPageSize(widthMM, heightMM);
    }
    CGraphicsPaperSurface surface(g, model.GetFontFamily());
    renderer->Draw(surface);
}

void CPaperPreview::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    COffscreenBuffer buffer;
    // An empty client area still gets a buffer of one pixel each way.
    if (!buffer.Create(dc.GetSafeHdc(), std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)))
        return;
    {
        Gdiplus::Graphics g(buffer.GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        g.SetPageUnit(Gdiplus::UnitPixel);
        // The background is laid out in client pixels, so it comes before the millimetre unit, the
        // zoom and the scroll are set.
        canvas::FillTexture(g, textureIndex, client);
        g.SetPageUnit(Gdiplus::UnitMillimeter);
        g.ScaleTransform(zoom / 100.0f, zoom / 100.0f);
        // Applied to points before the scaling, so the scroll counts in paper millimetres: at 200%
        // a scroll of -45 puts the page 90 screen millimetres in.
        g.TranslateTransform(float(-scrollX), float(-scrollY));
        if (renderer) {
            Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFFu)};
            g.FillRectangle(&white, 0.0f, 0.0f, float(paperWidthMM), float(paperHeightMM));
            DrawPage(g, float(paperWidthMM), float(paperHeightMM));
        }
    }
    // The inner block has ended by now, so the Graphics object is gone and its drawing is complete
    // before the buffer is copied.
    buffer.BlitTo(dc.GetSafeHdc(), 0, 0);
}

BOOL CPaperPreview::OnEraseBkgnd(CDC*) {
    return TRUE;  // the paint covers the whole window
}

void CPaperPreview::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A new window size changes the visible millimetres, so a page that now fits is centred again
    // and one that no longer fits gets its bars.
    ClampScroll();
    Invalidate(FALSE);
    DragAcceptFiles(TRUE);
}

// Does nothing while the page fits, which keeps it centred. An unchanged position skips the
// repaint, for instance at either end of the range.
void CPaperPreview::ScrollHorizontally(int code, int thumb, int count) {
    const int visible = VisibleWidth();
    if (!paper::NeedsScrollBar(paperWidthMM, visible, zoom))
        return;
    const int next = paper::ScrollAxis(code, thumb, count, scrollX, paperWidthMM, visible, zoom);
    if (next == scrollX)
        return;
    scrollX = next;
    SetScrollPos(SB_HORZ, scrollX, TRUE);
    Invalidate(FALSE);
}

void CPaperPreview::ScrollVertically(int code, int thumb, int count) {
    const int visible = VisibleHeight();
    if (!paper::NeedsScrollBar(paperHeightMM, visible, zoom))
        return;
    const int next = paper::ScrollAxis(code, thumb, count, scrollY, paperHeightMM, visible, zoom);
    if (next == scrollY)
        return;
    scrollY = next;
    SetScrollPos(SB_VERT, scrollY, TRUE);
    Invalidate(FALSE);
}

void CPaperPreview::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // The position can be negative, as the range starts one margin before the page, hence the cast
    // to int.
    ScrollHorizontally(int(code), int(pos), 1);
    CWnd::OnHScroll(code, pos, bar);
}

void CPaperPreview::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    ScrollVertically(int(code), int(pos), 1);
    CWnd::OnVScroll(code, pos, bar);
}

BOOL CPaperPreview::OnMouseWheel(UINT, short delta, CPoint) {
    // A wheel notch is 120 units, so a delta of -240 scrolls down two steps, 20 mm.
    ScrollVertically(delta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0, std::abs(int(delta)) / 120);
    return TRUE;
}

// The id is kept as well as applied, because Windows asks for the cursor again through OnSetCursor
// as the mouse moves.
void CPaperPreview::SetCursorId(UINT id) {
    cursorId = id;
    if (m_hWnd)
        SetCursorFromResource(id);
}

BOOL CPaperPreview::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // Scroll bars and frame keep their usual cursors; only the client area shows the chosen one.
    if (cursorId && hitTest == HTCLIENT) {
        SetCursorFromResource(cursorId);
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

void CPaperPreview::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    if (!dragging) {
        // Capture keeps the mouse moves coming when the pointer leaves the window during a drag.
        SetCapture();
        // Pointer and scroll position are recorded once per drag; a further press while dragging
        // keeps them.
        dragStart = POINT{point.x, point.y};
        dragScroll = POINT{scrollX, scrollY};
    }
    dragging = true;
    SetCursorId(kCursorPanning);
}

void CPaperPreview::OnMouseMove(UINT, CPoint point) {
    if (!dragging) {
        SetCursorId(kCursorPan);
        return;
    }
    // Measured from the start of the drag, not from the last move. At 100% and 96 dpi one pixel is
    // about 0.26 mm and rounds to 0, so adding up single moves would lose a slow drag. Moving 96
    // pixels to the right lowers the scroll by 25, and the page follows the pointer.
    const int x = dragScroll.x - paper::PixelOffsetToPaper(point.x - dragStart.x, zoom, ScreenDpiX());
    const int y = dragScroll.y - paper::PixelOffsetToPaper(point.y - dragStart.y, zoom, ScreenDpiY());
    if (x != scrollX || y != scrollY) {
        scrollX = x;
        scrollY = y;
        ClampScroll();
        Invalidate(FALSE);
    }
    SetCursorId(kCursorPanning);
}

// Releases the capture only if this window holds it. The page stays where the drag has brought it.
void CPaperPreview::EndDrag() {
    if (GetCapture() == this)
        ReleaseCapture();
    dragging = false;
}

void CPaperPreview::OnLButtonUp(UINT, CPoint) {
    EndDrag();
    SetCursorId(kCursorPan);
}

void CPaperPreview::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Escape is taken only during a drag; otherwise it goes on to the base class.
    if (key == VK_ESCAPE && dragging) {
        EndDrag();
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CPaperPreview::OnDropFiles(HDROP drop) {
    if (dropReceiver) {
        const std::vector<std::string> names = DragQueryFiles(drop);
        if (!names.empty())
            dropReceiver->AddFiles(this, names);
    }
    // The names are copied out before this frees the drop handle, which happens even when no
    // receiver is set.
    DragFinish(drop);
}
