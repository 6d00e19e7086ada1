// Global memory blocks as the clipboard, drag and drop and the print settings hand them around: a handle to a
// block of bytes that is locked to reach its memory. A handle that this module did not make is refused
// (null, 0 or FALSE), never dereferenced.
#pragma once

#include "platform/system/PlatformTypes.h"

#include <cstddef>

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;
using HANDLE = void*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = GMEM_SHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A block of `bytes` bytes (zeroed always, so GMEM_ZEROINIT is implied); null when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's memory (the lock count rises); null for a handle this module does not know.
void* GlobalLock(HGLOBAL block);
// FALSE once the lock count is back at zero, as the platform reports it.
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null on success; the handle itself when it names no live block.
HGLOBAL GlobalFree(HGLOBAL block);
// The block whose memory starts at `memory`, or null.
HGLOBAL GlobalHandle(const void* memory);
// Whether the handle names a live block.
bool IsGlobalBlock(HGLOBAL block);
