// COffscreenBuffer: memory context, bitmap and the one blit.
#include "controls/OffscreenBuffer.h"

#include "platform/draw/Gdi.h"

#include <QImage>

// Owns a memory context and the bitmap selected into it, and copies the picture to a target in one
// blit. Both creation routes start with Release and end in Create, so a failed attempt leaves the
// buffer empty instead of keeping the old picture.
COffscreenBuffer::~COffscreenBuffer() {
    Release();
}

bool COffscreenBuffer::Create(HDC reference, int newWidth, int newHeight) {
    Release();
    if (!reference || newWidth <= 0 || newHeight <= 0)
        return false;
    HDC memory = ::CreateCompatibleDC(reference);
    if (!memory)
        return false;
    HBITMAP surface = ::CreateCompatibleBitmap(reference, newWidth, newHeight);
    if (!surface) {
        ::DeleteDC(memory);
        return false;
    }
    // Members are set only after both handles exist, so a failure above leaves nothing half made.
    memoryContext = memory;
    bitmap = surface;
    memoryContext->SelectObject(bitmap);
    context.Attach(memoryContext);
    width = newWidth;
    height = newHeight;
    RECT all{0, 0, width, height};
    context.FillRect(&all, static_cast<CBrush*>(GetStockObject(WHITE_BRUSH)));
    return true;
}

bool COffscreenBuffer::CreateForWindow(HWND window, int newWidth, int newHeight) {
    Release();
    CWnd* source = window ? CWnd::FromHandle(window) : CWnd::GetDesktopWindow();
    CDC* windowContext = source ? source->GetDC() : nullptr;
    if (windowContext) {
        const bool made = Create(windowContext, newWidth, newHeight);
        source->ReleaseDC(windowContext);
        return made;
    }
    if (window)
        return false;
    // The desktop has no surface of its own here: a colour image of the screen's format stands in.
    QImage screen(1, 1, QImage::Format_RGB32);
    // The context draws on `screen`, so the image must outlive it; declaration order ensures that.
    CDC screenContext(&screen);
    return Create(&screenContext, newWidth, newHeight);
}

void COffscreenBuffer::BlitTo(HDC target, int x, int y) {
    if (IsEmpty() || !target)
        return;
    ::BitBlt(target, x, y, width, height, memoryContext, 0, 0, SRCCOPY);
}

void COffscreenBuffer::Release() {
    // The wrapper lets go before its context is deleted, and the context goes before the bitmap,
    // because a bitmap still selected into a context cannot be deleted.
    if (context.GetSafeHdc())
        context.Detach();
    if (memoryContext) {
        ::DeleteDC(memoryContext);
        memoryContext = nullptr;
    }
    if (bitmap) {
        ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
    width = height = 0;
}
