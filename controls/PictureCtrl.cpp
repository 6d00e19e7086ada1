// CPictureCtrl: display copy, background, link and marker.
#include "controls/PictureCtrl.h"

#include "common/Browser.h"
#include "controls/EventListener.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to hundredths in integer arithmetic, so the decimal separator does not depend on the
// locale. 12.5 becomes 1250, which splits into 12 and 50 and prints as "12.50"; 12.0 leaves no
// remainder and prints as "12".
std::string PointText(float x, float y) {
    auto number = [](float v) {
        const long rounded = std::lround(v * 100.0f);
        std::string text = std::to_string(rounded / 100);
        const long hundredths = std::labs(rounded % 100);
        if (hundredths != 0) {
            // Integer division loses the sign when the whole part is zero: -0.25 becomes -25,
            // whose quotient prints as "0", so the minus is put back by hand to give "-0.25".
            if (rounded < 0 && rounded / 100 == 0)
                text = "-" + text;
            // The padding zero keeps small remainders in place: 3.05 splits into 3 and 5 and must
            // read "3.05", not "3.5".
            text += "." + std::string(hundredths < 10 ? "0" : "") + std::to_string(hundredths);
        }
        return text;
    };
    return number(x) + "," + number(y);
}

}  // namespace

// Registering here means the window class exists before Create asks for a window of that class.
CPictureCtrl::CPictureCtrl() : backgroundColor(GetSysColor(COLOR_BTNFACE)) {
    RegisterWindowClass();
}

// The window goes while the members its handlers read are still alive.
CPictureCtrl::~CPictureCtrl() {
    if (m_hWnd)
        DestroyWindow();
}

bool CPictureCtrl::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    // Windows sends double-click messages only to classes with this style; without it
    // OnLButtonDblClk would not be called.
    info.style = CS_DBLCLKS;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    // The leading :: reaches the global function. Inside the class the plain name finds this
    // static member, which takes no argument.
    return ::RegisterWindowClass(info);
}

BOOL CPictureCtrl::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

// Any mode other than ActualSize is taken as FitInside. The full picture is kept in `source`, so
// later resizes can work from it.
void CPictureCtrl::SetImage(const CImageBuffer& image, int fitMode, int redraw) {
    fit = fitMode == ActualSize ? ActualSize : FitInside;
    source = image;
    MakeDisplayCopy();
    if (redraw && m_hWnd)
        Invalidate();
}

void CPictureCtrl::ClearImage(bool redraw) {
    SetImage(CImageBuffer(), fit, redraw);
}

// Always starts from `source`, not from the previous display copy, so shrinking and growing the
// control does not degrade the picture step by step.
void CPictureCtrl::MakeDisplayCopy() {
    display.Clear();
    if (!source.IsValid())
        return;
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    // Without a window or a client area there is no size to reduce to, so the copy stays at full
    // size; in FitInside mode OnSize remakes it later.
    if (fit == ActualSize || width <= 0 || height <= 0)
        display = source;
    else
        source.MakeThumbnail(width, height, display);
    // The new copy may have another pixel size, so a marker held as a fraction needs new pixel
    // coordinates. One set through SetMarker keeps its pixels.
    if (markerByFraction)
        PlaceMarkerAtFraction();
}

RECT CPictureCtrl::GetImageRect() const {
    if (!display.IsValid())
        return RECT{};
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    // The offset turns negative when the picture is larger than the client area: a 300 pixel
    // picture in a 100 pixel client gives -100, which cuts 100 pixels from each side.
    const int x = (client.right - client.left - display.GetWidth()) / 2;
    const int y = (client.bottom - client.top - display.GetHeight()) / 2;
    return RECT{x, y, x + display.GetWidth(), y + display.GetHeight()};
}

// Only the pointer is kept, so the brush must outlive its use here or be replaced first.
void CPictureCtrl::SetBackgroundBrush(Gdiplus::TextureBrush* brush) {
    backgroundBrush = brush;
    if (m_hWnd)
        Invalidate();
}

void CPictureCtrl::SetBackgroundColor(COLORREF colour) {
    backgroundColor = colour;
    // OnPaint prefers the brush to the colour, so the brush has to be dropped for the colour to
    // show.
    backgroundBrush = nullptr;
    if (m_hWnd)
        Invalidate();
}

void CPictureCtrl::SetLink(const std::string& url) {
    link = url;
}

void CPictureCtrl::SetMarker(float x, float y) {
    markerX = x;
    markerY = y;
    markerShown = true;
    markerByFraction = false;
    if (display.IsValid()) {
        // Half a pixel is added to take the pixel's centre: x 49 on a picture 100 wide gives
        // 0.495. With no picture the earlier fractions stay.
        fractionX = std::clamp((x + 0.5f) / display.GetWidth(), 0.0f, 1.0f);
        fractionY = std::clamp((y + 0.5f) / display.GetHeight(), 0.0f, 1.0f);
    }
    if (m_hWnd)
        Invalidate();
}

// ---- the marker in fractions

void CPictureCtrl::SetMarkerPoint(float x, float y) {
    fractionX = std::clamp(x, 0.0f, 1.0f);
    fractionY = std::clamp(y, 0.0f, 1.0f);
    markerByFraction = true;
    markerShown = true;
    PlaceMarkerAtFraction();
    if (m_hWnd)
        Invalidate();
}

void CPictureCtrl::PlaceMarkerAtFraction() {
    // The cap keeps fraction 1.0 on the last pixel: on a width of 200, 0.5 gives 100 and 1.0 gives
    // 199 instead of 200.
    markerX = display.IsValid() ? std::min(fractionX * display.GetWidth(), display.GetWidth() - 1.0f) : 0.0f;
    markerY = display.IsValid() ? std::min(fractionY * display.GetHeight(), display.GetHeight() - 1.0f) : 0.0f;
}

void CPictureCtrl::EnableMarker() {
    markerEnabled = true;
    if (m_hWnd)
        Invalidate();
}

void CPictureCtrl::DisableMarker() {
    markerEnabled = false;
    dragging = false;
    if (m_hWnd)
        Invalidate();
}

void CPictureCtrl::HideMarker() {
    markerShown = false;
    if (m_hWnd)
        Invalidate();
}

// Claims the erase as done, because OnPaint fills the whole client area itself; erasing first
// would flicker.
BOOL CPictureCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CPictureCtrl::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    if (backgroundBrush) {
        graphics.FillRectangle(backgroundBrush, 0, 0, client.right, client.bottom);
    } else {
        Gdiplus::Color colour;
        colour.SetFromCOLORREF(backgroundColor);
        Gdiplus::SolidBrush brush(colour);
        graphics.FillRectangle(&brush, 0, 0, client.right, client.bottom);
    }
    if (!display.IsValid())
        return;
    const RECT image = GetImageRect();
    display.DrawAt(&graphics, image.left, image.top);
    if (markerShown) {
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        const float cx = image.left + markerX, cy = image.top + markerY;
        const BYTE alpha = markerEnabled ? 255 : 110;
        Gdiplus::Pen dark(Gdiplus::Color(alpha, 0, 0, 0), 3.0f);
        Gdiplus::Pen light(Gdiplus::Color(alpha, 255, 255, 255), 1.0f);
        // The wide dark pass comes first and the thin light pass on top, which leaves a dark rim,
        // so the marker shows on both bright and dark pictures. The ticks run from 3 to 10 pixels
        // off the centre and leave the marked point itself uncovered.
        for (Gdiplus::Pen* pen : {&dark, &light}) {
            graphics.DrawEllipse(pen, cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);
            graphics.DrawLine(pen, cx - 10.0f, cy, cx - 3.0f, cy);
            graphics.DrawLine(pen, cx + 3.0f, cy, cx + 10.0f, cy);
            graphics.DrawLine(pen, cx, cy - 10.0f, cx, cy - 3.0f);
            graphics.DrawLine(pen, cx, cy + 3.0f, cx, cy + 10.0f);
        }
    }
}

void CPictureCtrl::Notify(const char* event, const std::string& argument) {
    if (listener)
        listener->OnEvent(this, event, argument);
}

// Clamps to the picture, so a drag outside it holds the marker at the edge: with the picture at
// left 20 and 100 wide, a pointer at 5 gives 0 and one at 150 gives 99. An unchanged point sends
// no event.
void CPictureCtrl::MoveMarkerTo(CPoint point) {
    const RECT image = GetImageRect();
    const float x = static_cast<float>(std::clamp<LONG>(point.x - image.left, 0, display.GetWidth() - 1));
    const float y = static_cast<float>(std::clamp<LONG>(point.y - image.top, 0, display.GetHeight() - 1));
    if (markerShown && x == markerX && y == markerY)
        return;
    // SetMarker switches the marker to pixel mode. Restoring the flag lets a marker that was set
    // by fraction still follow a resize after being dragged.
    const bool byFraction = markerByFraction;
    SetMarker(x, y);
    markerByFraction = byFraction;
    Notify(kMarkerMovedEvent, PointText(x, y));
}

void CPictureCtrl::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    if (markerShown && markerEnabled && display.IsValid()) {
        dragging = true;
        // Capture keeps the moves and the release coming when the pointer leaves the control
        // during a drag.
        SetCapture();
        MoveMarkerTo(point);
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CPictureCtrl::OnMouseMove(UINT flags, CPoint point) {
    if (dragging)
        MoveMarkerTo(point);
    CWnd::OnMouseMove(flags, point);
}

void CPictureCtrl::OnLButtonUp(UINT flags, CPoint point) {
    // The release that ends a drag is not a click, so it neither notifies the listener nor opens
    // the link.
    if (dragging) {
        dragging = false;
        ReleaseCapture();
        return;
    }
    Notify(kClickedEvent, "");
    if (!link.empty() && display.IsValid() && IsWebAddress(link))
        OpenLink(link);
    CWnd::OnLButtonUp(flags, point);
}

void CPictureCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    if (!markerShown)
        Notify(kDoubleClickedEvent, "");
    CWnd::OnLButtonDblClk(flags, point);
}

// The mouse asks for the menu at the right button's release; the menu key (point -1, -1) at the control's
// middle.
void CPictureCtrl::OnRButtonUp(UINT, CPoint point) {
    POINT screen = point;
    ClientToScreen(&screen);
    Notify(kMenuRequestedEvent, std::to_string(screen.x) + "," + std::to_string(screen.y));
}

void CPictureCtrl::OnContextMenu(CWnd*, CPoint point) {
    // A real point means the mouse asked, and OnRButtonUp has already reported that; going on
    // would request the menu twice.
    if (point.x != -1 || point.y != -1)
        return;
    RECT client;
    GetClientRect(&client);
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(&middle);
    Notify(kMenuRequestedEvent, std::to_string(middle.x) + "," + std::to_string(middle.y));
}

BOOL CPictureCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (!link.empty() && display.IsValid()) {
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

void CPictureCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // ActualSize needs no new copy, since GetImageRect works out the centring from the current
    // client area at each call.
    if (fit == FitInside && source.IsValid()) {
        MakeDisplayCopy();
        Invalidate();
    }
}
