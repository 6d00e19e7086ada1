// The process's GDI+ token.
#include "common/GdiplusStart.h"

// Uses a nonzero token as the mark that GDI+ is running, so repeated starts and shutdowns have no
// effect.
ULONG_PTR gdiplusToken = 0;

Gdiplus::Status StartGdiplus() {
    if (gdiplusToken)
        return Gdiplus::Ok;
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
}

void ShutdownGdiplus() {
    if (!gdiplusToken)
        return;
    Gdiplus::GdiplusShutdown(gdiplusToken);
    gdiplusToken = 0;
}
