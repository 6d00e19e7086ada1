// COffscreenBuffer: a memory drawing context with a bitmap of a given size. A window paints into it and
// copies the finished picture to the screen in one step, so that painting does not flicker.
#pragma once

#include "platform/draw/DC.h"
#include "platform/window/Wnd.h"

class COffscreenBuffer {
public:
    COffscreenBuffer() = default;
    virtual ~COffscreenBuffer();
    COffscreenBuffer(const COffscreenBuffer&) = delete;
    COffscreenBuffer& operator=(const COffscreenBuffer&) = delete;

    // A context and bitmap compatible with `reference`, filled white; false (and empty) when either cannot
    // be made. Earlier content is released first.
    bool Create(HDC reference, int width, int height);
    // As Create, against the window's context (the desktop's when window is null).
    bool CreateForWindow(HWND window, int width, int height);
    // Copies the whole buffer to (x, y) of `target`; nothing when empty or without a target.
    void BlitTo(HDC target, int x, int y);
    void Release();

    HDC GetSafeHdc() const { return memoryContext; }
    CDC* GetDC() { return memoryContext ? &context : nullptr; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    bool IsEmpty() const { return memoryContext == nullptr || bitmap == nullptr; }

private:
    HDC memoryContext = nullptr;
    CDC context;  // attached to the memory context while it exists
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
};
