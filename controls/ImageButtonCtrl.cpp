// CImageButtonCtrl: frame choice, painting, the press with its capture, the tip and BN_CLICKED.
#include "controls/ImageButtonCtrl.h"

#include <algorithm>

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"

namespace {
constexpr int kNormalFrame = 0;
constexpr int kHotFrame = 1;
constexpr int kPressedFrame = 2;
constexpr int kDisabledFrame = 3;
}  // namespace

CImageButtonCtrl::CImageButtonCtrl() {
    RegisterWindowClass();
}

CImageButtonCtrl::~CImageButtonCtrl() {
    if (m_hWnd)
        DestroyWindow();
}

bool CImageButtonCtrl::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.cursor = LoadCursor(nullptr, IDC_HAND);
    info.background = GetSysColor(COLOR_WINDOW);
    info.hasBackground = true;
    // A template's control that no member binds still behaves as a button.
    info.objectFactory = [] { return static_cast<CWnd*>(new CImageButtonCtrl); };
    return ::RegisterWindowClass(info);
}

void CImageButtonCtrl::SetToolTip(const std::string& text) {
    tipText = text;
    if (tips.GetSafeHwnd()) {
        tips.UpdateTipText(tipText.c_str(), this, 1);
        tips.Activate(tipText.empty() ? FALSE : TRUE);
    } else {
        EnsureToolTip();
    }
}

void CImageButtonCtrl::SetPicture(const CImageBuffer& picture, int frames) {
    strip = picture;
    frameCount = std::max(1, frames);
    // Each frame keeps at least one column.
    if (strip.IsValid())
        frameCount = std::min(frameCount, strip.GetWidth());
    if (m_hWnd)
        Invalidate(FALSE);
}

int CImageButtonCtrl::GetShownFrame() const {
    int frame = kNormalFrame;
    if (m_hWnd && !IsWindowEnabled())
        frame = kDisabledFrame;
    else if (pressed && hot)
        frame = kPressedFrame;
    else if (hot && !pressed)
        frame = kHotFrame;
    return frame < frameCount ? frame : kNormalFrame;
}

// The tip window is made once the button has both a window and a text, outside the mouse handlers (a
// window made there would lose the pointer's leave tracking). Its one tool, id 1, covers the client area.
void CImageButtonCtrl::EnsureToolTip() {
    if (tips.GetSafeHwnd() || !m_hWnd || tipText.empty())
        return;
    if (!tips.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
        return;
    RECT client;
    GetClientRect(&client);
    tips.AddTool(this, tipText.c_str(), &client, 1);
}

int CImageButtonCtrl::OnCreate(LPCREATESTRUCT cs) {
    const int result = CWnd::OnCreate(cs);
    EnsureToolTip();
    return result;
}

void CImageButtonCtrl::PreSubclassWindow() {
    EnsureToolTip();
    CWnd::PreSubclassWindow();
}

void CImageButtonCtrl::OnDestroy() {
    // The tip's tool is this window; a window made again gets a new tip.
    if (tips.GetSafeHwnd())
        tips.DestroyWindow();
    hot = pressed = tracking = false;
    CWnd::OnDestroy();
}

void CImageButtonCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (tips.GetSafeHwnd()) {
        const RECT rect{0, 0, cx, cy};
        tips.SetToolRect(this, 1, &rect);
    }
}

BOOL CImageButtonCtrl::PreTranslateMessage(MSG* msg) {
    EnsureToolTip();
    if (tips.GetSafeHwnd())
        tips.RelayEvent(msg);
    // Rapid clicks are separate clicks.
    if (msg->message == WM_LBUTTONDBLCLK && msg->hwnd == this)
        msg->message = WM_LBUTTONDOWN;
    return CWnd::PreTranslateMessage(msg);
}

BOOL CImageButtonCtrl::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    return TRUE;
}

void CImageButtonCtrl::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    Gdiplus::Bitmap* bitmap = strip.GetBitmap();
    if (!bitmap)
        return;
    const int frameWidth = strip.GetWidth() / frameCount;
    const int frameHeight = strip.GetHeight();
    // At its own size, centred; a larger frame is cut at the edges rather than blurred.
    const int x = (client.right - frameWidth) / 2;
    const int y = (client.bottom - frameHeight) / 2;
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.DrawImage(bitmap, Gdiplus::Rect(x, y, frameWidth, frameHeight), GetShownFrame() * frameWidth, 0,
                       frameWidth, frameHeight, Gdiplus::UnitPixel);
}

void CImageButtonCtrl::OnLButtonDown(UINT flags, CPoint point) {
    if (!IsWindowEnabled())
        return;
    pressed = true;
    hot = true;
    SetCapture();
    Invalidate(FALSE);
    (void)flags;
    (void)point;
}

// Ends a press without a click: the capture goes back and the look returns to normal.
void CImageButtonCtrl::EndPress() {
    const bool wasPressed = pressed;
    pressed = false;
    if (GetCapture() == this)
        ReleaseCapture();
    if (wasPressed && m_hWnd)
        Invalidate(FALSE);
}

void CImageButtonCtrl::OnLButtonUp(UINT flags, CPoint point) {
    (void)flags;
    if (!pressed)
        return;
    RECT client;
    GetClientRect(&client);
    const bool inside = PtInRect(&client, point) != FALSE;
    EndPress();
    hot = inside;
    if (!inside || !IsWindowEnabled())
        return;
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // Last: the parent may disable or destroy this button while it handles the click.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CImageButtonCtrl::OnMouseMove(UINT flags, CPoint point) {
    (void)flags;
    RECT client;
    GetClientRect(&client);
    const bool inside = PtInRect(&client, point) != FALSE && IsWindowEnabled();
    if (inside != hot) {
        hot = inside;
        Invalidate(FALSE);
    }
    if (inside && !tracking) {
        tracking = TrackMouseLeave(this);
    }
}

void CImageButtonCtrl::OnMouseLeave() {
    tracking = false;
    if (tips.GetSafeHwnd())
        tips.Pop();
    // While pressed the capture keeps reporting moves, which decide the look.
    if (hot && !pressed) {
        hot = false;
        Invalidate(FALSE);
    }
}

void CImageButtonCtrl::OnCaptureChanged(CWnd* window) {
    CWnd::OnCaptureChanged(window);
    if (window != this && pressed) {
        pressed = false;
        hot = false;
        Invalidate(FALSE);
    }
}

void CImageButtonCtrl::OnEnable(BOOL enable) {
    CWnd::OnEnable(enable);
    if (!enable) {
        // Disabled in the middle of a press (often by the click's own handler): no click follows.
        EndPress();
        hot = false;
        if (tips.GetSafeHwnd())
            tips.Pop();
    }
    Invalidate(FALSE);
}
