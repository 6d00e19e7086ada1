// A device context that draws over a window and all its children. The window's own DCs draw on its backing
// image, which its child windows cover; this one draws on a transparent overlay widget above every child of
// the window. The overlay starts from a picture of what the window and its children show, so XOR drawing
// (rubber bands, drag outlines) inverts what the user sees, and drawing the same again restores it. Only the
// pixels that differ from that picture show; the overlay hides itself when none differ, and never takes
// mouse input.
#pragma once

#include "platform/window/Wnd.h"

#include "platform/draw/DC.h"

#include <QPointer>

constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;

namespace layer {
class OverlayWidget;
}

class COverlayDC : public CDC {
public:
    explicit COverlayDC(CWnd* window);
    ~COverlayDC() override;
    // False when the window has no widget; the DC then draws nowhere.
    bool IsValid() const;

    // Drops whatever is drawn over the window's children and hides the overlay.
    static void Clear(CWnd* window);
    // Whether drawing over the window's children shows now.
    static bool IsShown(CWnd* window);

private:
    QPointer<layer::OverlayWidget> overlay_;
};

// The platform's GetDCEx: a DC over the children with DCX_PARENTCLIP, or unless the window clips its
// children (WS_CLIPCHILDREN or DCX_CLIPCHILDREN); else the client DC. Release it with the window's ReleaseDC.
CDC* GetDCEx(CWnd* window, DWORD flags);
