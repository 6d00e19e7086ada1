// CInfoTipCtrl: the rest timer, the need-text question to the tool window, and the popup that shows the text.
#include "controls/InfoTipCtrl.h"

#include "platform/draw/DC.h"
#include "platform/draw/SystemLook.h"
#include "platform/system/Clock.h"
#include "platform/window/Monitors.h"
#include "platform/window/Paint.h"

#include <algorithm>

namespace {
// Shows a tip once the pointer rests, driven by relayed messages and two timers. RelayEvent arms
// the show timer on mouse moves, and every further move restarts it. When it fires, OnTimer calls
// Show, which asks the tool window for text, sizes and places the popup and starts the watch
// timer. That timer polls until the pointer has left or the display time is over, then Pop hides
// the tip. RelayEvent does nothing until both Create and AddTool have succeeded.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kWatchTimer = 2;
constexpr int kWatchPeriod = 100;
constexpr int kPadding = 4;
// A move shorter than this on either axis does not count as leaving the point the tip was asked for.
constexpr int kStillDistance = 2;
}  // namespace

CInfoTipCtrl::~CInfoTipCtrl() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CInfoTipCtrl::Create(CWnd* parent, UINT id) {
    if (m_hWnd || !parent)
        return FALSE;
    controlId = id;
    CWnd* owner = parent->GetTopLevelParent();
    // The window starts hidden at one pixel square; Show gives it its real size and place for each
    // text.
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, "", WS_POPUP, RECT{0, 0, 1, 1},
                  owner ? owner : parent, 0))
        return FALSE;
    font.CreatePointFont(80, "MS Shell Dlg");
    return TRUE;
}

void CInfoTipCtrl::SetActive(int on) {
    active = on != 0;
    if (!active)
        Pop();
}

void CInfoTipCtrl::SetWordWrap(int on) {
    wordWrap = on != 0;
}

void CInfoTipCtrl::SetCentred(int on) {
    centred = on != 0;
}

void CInfoTipCtrl::SetFollowPointer(int on) {
    followPointer = on != 0;
}

BOOL CInfoTipCtrl::AddTool(CWnd* window, UINT, LPCRECT, UINT_PTR) {
    if (!window)
        return FALSE;
    tool = window;
    return TRUE;
}

void CInfoTipCtrl::Pop() {
    if (!m_hWnd)
        return;
    // Both timers stop even when no tip is visible, since a show may still be pending.
    KillTimer(kShowTimer);
    KillTimer(kWatchTimer);
    if (shown) {
        shown = false;
        hiddenTick = GetTickCount();
        ShowWindow(SW_HIDE);
    }
}

void CInfoTipCtrl::Arm(int delay) {
    if (m_hWnd && active)
        SetTimer(kShowTimer, static_cast<UINT>(std::max(1, delay)));
}

void CInfoTipCtrl::RelayEvent(MSG* msg) {
    if (!msg || !m_hWnd || !tool || msg->hwnd != tool->m_hWnd)
        return;
    switch (msg->message) {
        case WM_MOUSEMOVE: {
            POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
            // The message carries client coordinates, while `shownAt` is in screen coordinates.
            tool->ClientToScreen(&p);
            if (shown) {
                // From (100, 100) a move to (102, 100) still counts as resting; (103, 100) does
                // not.
                const bool moved =
                    std::abs(p.x - shownAt.x) > kStillDistance || std::abs(p.y - shownAt.y) > kStillDistance;
                if (followPointer && moved) {
                    Pop();
                    Arm(kReshowDelay);
                }
            } else {
                // A tip that just went away comes back sooner for the next item.
                const bool recent = hiddenTick != 0 && GetTickCount() - hiddenTick < DWORD(kReshowDelay);
                Arm(recent ? kReshowDelay : kInitialDelay);
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_MOUSEWHEEL:
            Pop();
            // Must follow Pop, which records the current tick when it hides a tip. Zero means no
            // recent tip, so the next move waits for the initial delay.
            hiddenTick = 0;
            break;
        default:
            break;
    }
}

bool CInfoTipCtrl::PointerOnTool() const {
    if (!tool || !IsWindow(tool->m_hWnd) || !tool->IsWindowVisible())
        return false;
    POINT p;
    GetCursorPos(&p);
    RECT r;
    tool->GetClientRect(&r);
    tool->ClientToScreen(&r);
    return PtInRect(&r, p) != FALSE;
}

void CInfoTipCtrl::Show() {
    if (!PointerOnTool())
        return;
    NMINFOTIP info;
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = controlId;
    info.hdr.code = kNeedText;
    info.request = TRUE;
    GetCursorPos(&info.point);
    // Kept apart because the tool window may change `info.point`. Later moves are measured from
    // where the pointer was, not from where the tip went.
    const POINT asked = info.point;
    // SendMessage returns after the handler has run, so the text and point can be read right away.
    tool->SendMessage(WM_NOTIFY, controlId, reinterpret_cast<LPARAM>(&info));
    if (info.text.empty())
        return;
    text = info.text;

    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&font);
    const int screenWidth = std::max(200, GetSystemMetrics(SM_CXSCREEN));
    // On a screen 1920 wide, wrapped text gets at most 640 pixels per line, and unwrapped text
    // gets 7680, so it is measured at its natural width. DT_CALCRECT only adjusts the rectangle
    // and draws nothing.
    RECT measure{0, 0, wordWrap ? screenWidth / 3 : screenWidth * 4, 0};
    UINT format = DT_CALCRECT | DT_NOPREFIX | DT_LEFT;
    if (wordWrap)
        format |= DT_WORDBREAK;
    dc.DrawText(text, &measure, format);
    dc.SelectObject(oldFont);
    const int width = measure.right - measure.left + 2 * kPadding;
    const int height = measure.bottom - measure.top + 2 * kPadding;

    POINT at = info.point;
    if (centred) {
        at.x -= width / 2;
        at.y -= height / 2;
    }
    // Kept inside the work area of the monitor under the point.
    MONITORINFO monitor;
    if (GetMonitorInfo(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // With a work area from 0 to 1920 and a tip 108 wide, x = 1900 becomes 1812. The inner max
        // covers a tip wider than the work area: std::clamp needs its upper bound no lower than
        // its lower one, and the tip then starts at the left edge.
        at.x = std::clamp<int>(at.x, work.left, std::max<int>(work.left, work.right - width));
        at.y = std::clamp<int>(at.y, work.top, std::max<int>(work.top, work.bottom - height));
    }
    // Neither this call nor the show below activates the tip, so the keyboard focus stays where
    // the user is working.
    SetWindowPos(nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate(FALSE);
    shown = true;
    shownAt = asked;
    shownTick = GetTickCount();
    SetTimer(kWatchTimer, kWatchPeriod);
}

void CInfoTipCtrl::OnTimer(UINT_PTR id) {
    if (id == kShowTimer) {
        // Windows timers repeat, so this one is stopped at once to act as a single shot.
        KillTimer(kShowTimer);
        if (active && !shown)
            Show();
        return;
    }
    if (id == kWatchTimer) {
        // Polling is needed because the tool window gets no mouse moves once the pointer is
        // outside it. The unsigned tick difference stays right when the tick count wraps around.
        if (!shown)
            KillTimer(kWatchTimer);
        else if (!PointerOnTool() || GetTickCount() - shownTick >= DWORD(kAutoPopDelay))
            Pop();
        return;
    }
    CWnd::OnTimer(id);
}

void CInfoTipCtrl::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, GetSysColor(COLOR_INFOBK));
    CBrush frame(GetSysColor(COLOR_INFOTEXT));
    dc.FrameRect(&r, &frame);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    RECT inner = r;
    // Padding, font and wrap flag must match the measurement in Show, or the text no longer fits
    // the window.
    InflateRect(&inner, -kPadding, -kPadding);
    UINT format = DT_NOPREFIX | DT_LEFT;
    if (wordWrap)
        format |= DT_WORDBREAK;
    dc.DrawText(text, &inner, format);
    dc.SelectObject(oldFont);
}
