// CNewsTicker: layout, painting, the scrolling timer and the clicks.
#include "services/NewsTicker.h"

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"

namespace {

// MeasureItems and OnPaint both append this to the date, so the measured width agrees with what is
// drawn.
constexpr char kDateSeparator[] = "  ";
constexpr COLORREF kTextColour = RGB(0x30, 0x30, 0x30);
constexpr COLORREF kDateColour = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kHotColour = RGB(0x00, 0x40, 0xC0);
constexpr char kBoldStyle[] = "new";

// The negative height asks for a character height of 11 rather than a cell height. Measuring and
// painting both take their fonts from here; different fonts would put the hit areas beside the
// drawn titles.
void MakeFont(CFont& font, bool bold) {
    font.CreateFont(-11, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                    "MS Shell Dlg");
}

}  // namespace

CNewsTicker::CNewsTicker() {
    RegisterWindowClass();
}

CNewsTicker::~CNewsTicker() {
    // The window goes while the members still exist, so a handler of this class that runs during
    // the destruction still finds them.
    if (m_hWnd)
        DestroyWindow();
}

bool CNewsTicker::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    info.background = RGB(255, 255, 255);
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

BOOL CNewsTicker::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

void CNewsTicker::Configure(int newIntervalMs, int gapPixels, int stepPixels) {
    // An interval or step of zero or less falls back to 45 and 1, since a step of 0 would never
    // move the items. A gap of 0 is allowed. UpdateTimer then puts a new interval into effect.
    intervalMs = newIntervalMs > 0 ? newIntervalMs : 45;
    gap = gapPixels >= 0 ? gapPixels : 0;
    step = stepPixels > 0 ? stepPixels : 1;
    UpdateTimer();
}

void CNewsTicker::AddItem(const std::string& title, const std::string& link, const std::string& date,
                          const std::string& style) {
    items.push_back({title, link, date, style, 0});
    // The new item has width 0 until MeasureItems runs again, which Step and OnPaint both see to.
    measured = false;
    if (m_hWnd)
        Invalidate();
}

void CNewsTicker::Clear() {
    items.clear();
    offset = 0;
    if (m_hWnd)
        Invalidate();
    UpdateTimer();
}

void CNewsTicker::Start(bool fromStart) {
    running = true;
    if (fromStart && m_hWnd) {
        CRect client;
        GetClientRect(&client);
        // An offset equal to the client width puts the first item just outside the right edge.
        // Without `fromStart` the scrolling goes on from the offset where it stopped.
        offset = client.Width();
    }
    UpdateTimer();
    if (m_hWnd)
        Invalidate();
}

void CNewsTicker::Stop() {
    running = false;
    UpdateTimer();
}

void CNewsTicker::UpdateTimer() {
    if (!m_hWnd)
        return;
    // The old timer is always removed first, so a stopped or empty ticker ends up with none and a
    // running one gets the current interval.
    KillTimer(kTimerId);
    if (running && !items.empty())
        SetTimer(kTimerId, static_cast<UINT>(intervalMs));
}

// Fills in each item's width, which TotalWidth, HitTest and OnPaint rely on. The `measured` flag
// keeps this to one pass until AddItem clears it.
void CNewsTicker::MeasureItems() {
    if (measured || !m_hWnd)
        return;
    CClientDC dc(this);
    CFont regular, bold;
    MakeFont(regular, false);
    MakeFont(bold, true);
    CFont* old = dc.SelectObject(&regular);
    for (Item& item : items) {
        int width = 0;
        if (!item.date.empty())
            width += dc.GetTextExtent(item.date + kDateSeparator).cx;
        // Only the title may be bold, so the regular font goes back in before the next item's date
        // is measured.
        dc.SelectObject(item.style == kBoldStyle ? &bold : &regular);
        width += dc.GetTextExtent(item.title).cx;
        dc.SelectObject(&regular);
        item.width = width;
    }
    // The device context must let go of the local fonts before they are destroyed at the end of
    // the method.
    dc.SelectObject(old);
    measured = true;
}

// A gap is counted after every item, the last one included. Items 100 and 60 wide with a gap of 50
// give 260.
int CNewsTicker::TotalWidth() const {
    int total = 0;
    for (const Item& item : items)
        total += item.width + gap;
    return total;
}

void CNewsTicker::Step() {
    if (items.empty() || !m_hWnd)
        return;
    MeasureItems();
    offset -= step;
    // The round ends once the last item and its gap have left on the left side. With a total of
    // 260 that is at offset -260, and the first item then comes in again from the right edge.
    if (offset + TotalWidth() <= 0) {
        CRect client;
        GetClientRect(&client);
        offset = client.Width();
    }
    Invalidate();
}

int CNewsTicker::HitTest(int x) const {
    int left = offset;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The range includes its left edge and excludes its right one. The gaps belong to no item,
        // and an item not yet measured has width 0 and cannot be hit.
        if (x >= left && x < left + items[i].width)
            return static_cast<int>(i);
        left += items[i].width + gap;
    }
    return -1;
}

BOOL CNewsTicker::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    return TRUE;
}

void CNewsTicker::OnPaint() {
    CPaintDC dc(this);
    MeasureItems();
    CRect client;
    GetClientRect(&client);
    CFont regular, bold;
    MakeFont(regular, false);
    MakeFont(bold, true);
    CFont* old = dc.SelectObject(&regular);
    dc.SetBkMode(TRANSPARENT);
    const int y = (client.Height() - 13) / 2;
    int left = offset;
    for (const Item& item : items) {
        // Positions only grow from here on, so the remaining items lie beyond the right edge too.
        if (left >= client.right)
            break;
        // Items wholly past the left edge are not drawn, but `left` still moves on by their width
        // and gap.
        if (left + item.width > 0) {
            int x = left;
            if (!item.date.empty()) {
                dc.SetTextColor(kDateColour);
                const std::string date = item.date + kDateSeparator;
                dc.TextOut(x, y, date);
                x += dc.GetTextExtent(date).cx;
            }
            dc.SelectObject(item.style == kBoldStyle ? &bold : &regular);
            // The pointer anywhere over the strip recolours every title, not just the one under
            // it.
            dc.SetTextColor(hovering ? kHotColour : kTextColour);
            dc.TextOut(x, y, item.title);
            dc.SelectObject(&regular);
        }
        left += item.width + gap;
    }
    dc.SelectObject(old);
}

void CNewsTicker::OnTimer(UINT_PTR id) {
    if (id != kTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    // The timer keeps running under the pointer; only the step is left out, so scrolling resumes
    // at the same offset on the first tick after the pointer leaves.
    if (!hovering)
        Step();
}

void CNewsTicker::OnMouseMove(UINT flags, CPoint point) {
    // Leave tracking is requested on the first move of a visit only. OnMouseLeave clears the flag,
    // so the next visit requests it again.
    if (!hovering) {
        hovering = true;
        TrackMouseLeave(this);
        Invalidate();
    }
    CWnd::OnMouseMove(flags, point);
}

void CNewsTicker::OnMouseLeave() {
    hovering = false;
    Invalidate();
    CWnd::OnMouseLeave();
}

BOOL CNewsTicker::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    CPoint point;
    GetCursorPos(&point);
    // The pointer position is in screen coordinates, while HitTest works with client ones.
    ScreenToClient(&point);
    SetCursor(LoadCursor(nullptr, HitTest(point.x) >= 0 ? IDC_HAND : IDC_ARROW));
    return TRUE;
}

void CNewsTicker::OnLButtonUp(UINT flags, CPoint point) {
    const int index = HitTest(point.x);
    if (index >= 0) {
        // A copy, because the opener or the listener may change the item list, which would leave a
        // reference into it dangling.
        const std::string link = items[static_cast<std::size_t>(index)].link;
        if (linkOpener)
            linkOpener(link);
        if (listener)
            listener->OnEvent(this, ItemClickedEvent, link);
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}

void CNewsTicker::OnDestroy() {
    KillTimer(kTimerId);
    CWnd::OnDestroy();
}
