// The green ring that outlines the window being picked: an unmanaged window above all others whose shape is a
// hollow rectangle four pixels wide, so everything inside stays visible and the pointer goes through it.
#pragma once

#include "platform/system/ScreenAccess.h"
#include "platform/window/Wnd.h"

// The ring's one window. It is not a toolkit window: the desktop's own window system draws it, so it shows
// over every program and never takes input.
class CFrameOverlayDlg {
public:
    static constexpr std::uint32_t kRingColor = 0x3C803C;  // red 60, green 128, blue 60
    static constexpr int kRingWidth = 4;

    bool Exists() const { return outline != 0; }
    bool Create();
    // Moves the window onto `rect` and shapes it to the ring.
    bool Place(const RECT& rect);
    void Hide();
    void Destroy();

private:
    platform::OutlineId outline = 0;
};

CFrameOverlayDlg* GetFrameOverlay();

void ShowFrameOverlay(const RECT& rect);
void HideFrameOverlay();
void DestroyFrameOverlay();
