// The process's one GDI+ start and shutdown, with the token in one process-wide variable.
#pragma once

#include "platform/draw/Gdiplus.h"

extern ULONG_PTR gdiplusToken;

// Starts GDI+ (version 1, no debug callback, nothing suppressed) and returns its status. A second start
// while started returns Ok and keeps the first token.
Gdiplus::Status StartGdiplus();
// Shuts GDI+ down; nothing when it was not started (or is shut down already).
void ShutdownGdiplus();
