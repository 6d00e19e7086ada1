// The tool-tip popup: timers on its own window, text in the interface font on the info colours.
#include "controls/SkinToolTip.h"

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Paint.h"

#include <chrono>

namespace {
// Shows one tool's text in a small topmost popup that keeps its own time. Relayed mouse moves
// inside the tool's rectangle arm a show timer; when it fires, the popup appears near the pointer
// and a second timer hides it later. The flags armed and shown tell the two phases apart, and Pop
// ends either one. Create has to come before RelayEvent, which ignores messages while there is no
// window.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}
}  // namespace

CSkinToolTip::CSkinToolTip() = default;

CSkinToolTip::~CSkinToolTip() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CSkinToolTip::Create(CWnd* tipOwner) {
    if (m_hWnd)
        return TRUE;
    owner = tipOwner;
    CWnd* parent = tipOwner ? tipOwner->GetTopLevelParent() : nullptr;
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_BORDER, RECT{0, 0, 10, 10},
                    parent, 0);
}

void CSkinToolTip::SetDelayTime(Delay which, int milliseconds) {
    delays[which] = milliseconds;
}

int CSkinToolTip::GetDelayTime(Delay which) const {
    return delays[which];
}

void CSkinToolTip::AddTool(UINT id, const RECT& rect, const std::string& text) {
    // A second call replaces the first tool, whatever its id. Id 0 stands for no tool, so
    // RelayEvent shows nothing for it.
    toolId = id;
    toolRect = rect;
    toolText = text;
}

void CSkinToolTip::UpdateTipText(const std::string& text, UINT id) {
    if (id != toolId)
        return;
    toolText = text;
    // The new text may need another size, so a visible tip is measured and placed again, at the
    // pointer's present position. The running hide timer is not restarted.
    if (shown)
        Show();
}

void CSkinToolTip::SetToolRect(UINT id, const RECT& rect) {
    if (id == toolId)
        toolRect = rect;
}

void CSkinToolTip::Activate(bool on) {
    active = on;
    if (!on)
        Pop();
}

void CSkinToolTip::RelayEvent(const MSG* message) {
    if (!message || !m_hWnd || !IsMouseMessage(message->message))
        return;
    if (message->message != WM_MOUSEMOVE) {
        // Any click hides the tip until the pointer moves again.
        Pop();
        return;
    }
    const POINT point{GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
    if (!active || toolId == 0 || toolText.empty() || !PtInRect(&toolRect, point)) {
        Pop();
        return;
    }
    // A timer restarted on every move would keep putting the tip off while the pointer is in
    // motion.
    if (shown || armed)
        return;
    armed = true;
    // A hide time of -1 means that no tip was hidden yet. With the default delays, a tip hidden at
    // 1000 and a move at 1300 give 300 < 500, so the timer gets the reshow delay, 500, and not the
    // initial 400.
    const bool recentlyShown = hiddenAtMs >= 0 && NowMs() - hiddenAtMs < delays[Reshow];
    SetTimer(kShowTimer, static_cast<UINT>(recentlyShown ? delays[Reshow] : delays[Initial]));
}

void CSkinToolTip::Pop() {
    armed = false;
    if (!m_hWnd)
        return;
    KillTimer(kShowTimer);
    KillTimer(kPopTimer);
    // Dropping a tip that was still pending leaves the hide time alone.
    if (shown) {
        shown = false;
        hiddenAtMs = NowMs();
        ShowWindow(SW_HIDE);
    }
}

void CSkinToolTip::Show() {
    CClientDC measure(this);
    // OnPaint draws with the same font, so the measured size fits. A text of 100 by 13 gives a
    // window of 110 by 19: the padding on both sides plus 2 for the border.
    CGdiObject* oldFont = measure.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    const CSize size = measure.GetTextExtent(toolText);
    measure.SelectObject(oldFont);
    POINT cursor{};
    GetCursorPos(&cursor);
    // Below the pointer, as far as the cursor's own height.
    SetWindowPos(nullptr, cursor.x, cursor.y + 20, size.cx + 2 * kPaddingX + 2, size.cy + 2 * kPaddingY + 2,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
    shown = true;
    Invalidate();
}

void CSkinToolTip::OnTimer(UINT_PTR id) {
    // Window timers repeat, so each one is stopped at its first tick.
    KillTimer(id);
    if (id == kShowTimer) {
        armed = false;
        if (!active || toolText.empty())
            return;
        Show();
        SetTimer(kPopTimer, static_cast<UINT>(delays[AutoPop]));
    } else if (id == kPopTimer) {
        Pop();
    }
}

void CSkinToolTip::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_INFOBK));
    CBrush frame(GetSysColor(COLOR_INFOTEXT));
    dc.FrameRect(&client, &frame);
    CGdiObject* oldFont = dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    RECT text = client;
    InflateRect(&text, -kPaddingX, -kPaddingY);
    dc.DrawText(toolText, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    dc.SelectObject(oldFont);
}
