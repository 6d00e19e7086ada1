// Device contexts of windows. A window that paints itself owns a backing image of its client size; CPaintDC
// (in OnPaint) and CClientDC (anywhere on the user-interface thread) draw into it, and the widget's paint
// event shows it. CPaintDC clips to the update region, sends WM_ERASEBKGND first when an erase was asked, and
// validates the window.
#pragma once

#include "platform/window/Wnd.h"

#include "platform/draw/DC.h"

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;  // true when WM_ERASEBKGND left the background to the painter
    RECT rcPaint{};
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

protected:
    CWnd* window_;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    CWnd* window_;
};

// The platform's window DC covers the frame too; here the frame belongs to the window manager, so it is the
// client DC.
class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(CWnd* window) : CClientDC(window) {}
};
