// Window opacity: SetLayeredWindowAttributes with LWA_ALPHA over the top-level widget's opacity.
#pragma once

#include "platform/window/Wnd.h"

#include "platform/draw/GdiDefs.h"

constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// With LWA_ALPHA the top-level window of `window` shows with `alpha` (0 transparent .. 255 opaque) where the
// window manager composes windows; LWA_COLORKEY is not offered (false when it is the only flag). False for a
// dead window.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
// The alpha last set (255 for a window never made translucent).
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
