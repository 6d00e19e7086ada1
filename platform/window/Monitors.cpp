// Monitors from Qt's screens (or a test's list) and the system metrics the program reads.
#include "platform/window/Monitors.h"

#include "platform/window/Wnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// One process-wide override, created on first use. No value means that Qt is asked; an empty list
// is a value too and simulates a machine without monitors.
std::optional<std::vector<ScreenInfo>>& TestScreens() {
    static std::optional<std::vector<ScreenInfo>> screens;
    return screens;
}

// Right and bottom are exclusive, as RECT expects. QRect::right() is not used because it returns
// the last column inside: a screen 1920 wide at 0 must give 1920, not 1919.
RECT ToRECT(const QRect& r) {
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// A handle is the list index plus one, so the first monitor is not confused with null. It points
// to nothing and must not be dereferenced; if the screen list changes, an old handle may name
// another monitor.
HMONITOR HandleOf(std::size_t index) {
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1));
}

// Undoes HandleOf: null has no index and handle 1 gives index 0. The upper bound is not checked
// here, so the caller compares the index with the size of the list.
std::optional<std::size_t> IndexOf(HMONITOR monitor) {
    const auto value = reinterpret_cast<std::uintptr_t>(monitor);
    if (value == 0)
        return std::nullopt;
    return static_cast<std::size_t>(value - 1);
}

// Without a flagged monitor the first one counts as primary. An empty list also yields 0, so
// callers must rule that out before indexing.
std::size_t PrimaryIndex(const std::vector<ScreenInfo>& screens) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (screens[i].primary)
            return i;
    }
    return 0;
}

// Sides are clamped to 0 because an intersection of separate rectangles comes out inverted: sides
// of -10 and -20 would otherwise multiply to an area of 200. The product is 64-bit to avoid
// overflow.
std::int64_t Area(const RECT& r) {
    return static_cast<std::int64_t>(std::max<LONG>(0, r.right - r.left)) *
           std::max<LONG>(0, r.bottom - r.top);
}

// Squared distance between two rectangles (0 when they touch or overlap).
std::int64_t Distance(const RECT& a, const RECT& b) {
    // Edges are exclusive, so the gap runs from the last pixel inside one rectangle to the first
    // of the other. With a.right at 100, b.left at 100 gives 1 and b.left at 110 gives 11;
    // overlapping spans give 0.
    const std::int64_t dx =
        std::max<std::int64_t>({0, std::int64_t{b.left} - a.right + 1, std::int64_t{a.left} - b.right + 1});
    const std::int64_t dy =
        std::max<std::int64_t>({0, std::int64_t{b.top} - a.bottom + 1, std::int64_t{a.top} - b.bottom + 1});
    return dx * dx + dy * dy;
}

// Decides what to return when no monitor contains the point or rectangle. Any flag value other
// than the null and primary ones selects the nearest monitor.
HMONITOR Fallback(const std::vector<ScreenInfo>& screens, const RECT& rect, DWORD flags) {
    if (screens.empty() || flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return HandleOf(PrimaryIndex(screens));
    std::size_t best = 0;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const std::int64_t d = Distance(screens[i].monitor, rect);
        // The strict comparison keeps the earlier monitor in the list when two are equally near.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return HandleOf(best);
}

}  // namespace

std::vector<ScreenInfo> GetScreens() {
    // The test list comes first, so tests need no Qt application. The caller gets a copy.
    if (TestScreens())
        return *TestScreens();
    std::vector<ScreenInfo> out;
    // Before the application object exists there are no screens to ask about, and callers have to
    // cope with an empty list.
    if (!QGuiApplication::instance())
        return out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        ScreenInfo info;
        info.monitor = ToRECT(screen->geometry());
        info.work = ToRECT(screen->availableGeometry());
        info.primary = screen == primary;
        out.push_back(info);
    }
    return out;
}

void SetScreensForTesting(std::vector<ScreenInfo> screens) {
    TestScreens() = std::move(screens);
}
void ClearScreensForTesting() {
    TestScreens().reset();
}

RECT GetVirtualScreenRect() {
    const std::vector<ScreenInfo> screens = GetScreens();
    if (screens.empty())
        return RECT{};
    // Starts from a real monitor rather than an empty rectangle, which would pull the origin into
    // the result even when no monitor reaches it.
    RECT r = screens.front().monitor;
    for (const ScreenInfo& s : screens) {
        r.left = std::min(r.left, s.monitor.left);
        r.top = std::min(r.top, s.monitor.top);
        r.right = std::max(r.right, s.monitor.right);
        r.bottom = std::max(r.bottom, s.monitor.bottom);
    }
    return r;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    const std::vector<ScreenInfo> screens = GetScreens();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const RECT& m = screens[i].monitor;
        // Left and top are inside, right and bottom are not, so a point at x 1920 belongs to the
        // monitor that starts there and not to the one that ends there.
        if (point.x >= m.left && point.x < m.right && point.y >= m.top && point.y < m.bottom)
            return HandleOf(i);
    }
    // The point becomes a rectangle of one pixel so that the distance search can be reused.
    return Fallback(screens, RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect)
        return nullptr;
    const std::vector<ScreenInfo> screens = GetScreens();
    // The monitor that shares the largest area with the rectangle.
    std::int64_t bestArea = 0;
    // Stays empty unless some monitor shares a positive area, so an empty rectangle always goes on
    // to the fallback, even inside a monitor.
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const RECT& m = screens[i].monitor;
        const RECT overlap{std::max(m.left, rect->left), std::max(m.top, rect->top),
                           std::min(m.right, rect->right), std::min(m.bottom, rect->bottom)};
        const std::int64_t area = Area(overlap);
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (best)
        return HandleOf(*best);
    // Widens a copy to at least one pixel each way: an empty rectangle at 50, 50 is measured as 50
    // to 51, and the caller's rectangle is left alone.
    RECT r = *rect;
    if (r.right <= r.left)
        r.right = r.left + 1;
    if (r.bottom <= r.top)
        r.bottom = r.top + 1;
    return Fallback(screens, r, flags);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    CWnd* w = CWnd::FromHandle(window);
    // Without a window, a pixel at the origin stands in for its rectangle, and the flags still
    // choose the answer.
    if (!w)
        return flags == MONITOR_DEFAULTTONULL ? nullptr : Fallback(GetScreens(), RECT{0, 0, 1, 1}, flags);
    RECT r;
    w->GetWindowRect(&r);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
    // The caller must set cbSize first. A larger structure is accepted, but only the MONITORINFO
    // fields are filled in.
    if (!info || info->cbSize < sizeof(MONITORINFO))
        return FALSE;
    const std::optional<std::size_t> index = IndexOf(monitor);
    const std::vector<ScreenInfo> screens = GetScreens();
    // Rejects null and any handle beyond the current list, for instance one kept from before a
    // monitor was removed.
    if (!index || *index >= screens.size())
        return FALSE;
    info->rcMonitor = screens[*index].monitor;
    info->rcWork = screens[*index].work;
    info->dwFlags = screens[*index].primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

int GetSystemMetrics(int index) {
    const std::vector<ScreenInfo> screens = GetScreens();
    const ScreenInfo primary = screens.empty() ? ScreenInfo{} : screens[PrimaryIndex(screens)];
    const RECT virt = GetVirtualScreenRect();
    // Only a QApplication has a widget style. With a plain QGuiApplication, or none at all, the
    // scroll bar size falls back to 17.
    const QStyle* style =
        qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    const int scrollExtent = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 17;
    const int caption = 23;
    switch (index) {
        case SM_CXSCREEN:
            return primary.monitor.right - primary.monitor.left;
        case SM_CYSCREEN:
            return primary.monitor.bottom - primary.monitor.top;
        case SM_CXFULLSCREEN:
            return primary.work.right - primary.work.left;
        case SM_CYFULLSCREEN:
            // Work area less the caption: a work area 1040 high gives 1040 - 23 = 1017.
            return primary.work.bottom - primary.work.top - caption;
        case SM_CXMAXIMIZED:
            return primary.work.right - primary.work.left + 8;
        case SM_CYMAXIMIZED:
            return primary.work.bottom - primary.work.top + 8;
        case SM_XVIRTUALSCREEN:
            return virt.left;
        case SM_YVIRTUALSCREEN:
            return virt.top;
        case SM_CXVIRTUALSCREEN:
            return virt.right - virt.left;
        case SM_CYVIRTUALSCREEN:
            return virt.bottom - virt.top;
        case SM_CMONITORS:
            return static_cast<int>(screens.size());
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return scrollExtent;
        case SM_CYCAPTION:
            return caption;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYMENU:
            return 19;
        case SM_CXSIZE:
        case SM_CYSIZE:
            // Follows the caption height: 23 - 5 = 18.
            return caption - 5;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CXMINTRACK:
            return 112;
        case SM_CYMINTRACK:
            return 27;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXDRAG:
        case SM_CYDRAG:
            // The style hints need an application object, hence the fixed 4 without one.
            return QGuiApplication::instance() ? QGuiApplication::styleHints()->startDragDistance() : 4;
        case SM_MOUSEPRESENT:
            return 1;
        case SM_SWAPBUTTON:
            return 0;
        default:
            // An unhandled index gives the same 0 as a genuine zero metric, so callers cannot tell
            // the two apart.
            return 0;
    }
}
