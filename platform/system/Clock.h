// The platform's millisecond tick count, with a replacement for tests.
#pragma once

#include <functional>

#include "platform/system/PlatformTypes.h"

// Milliseconds since an arbitrary start (the monotonic clock), wrapping at 2^32 as on the platform.
DWORD GetTickCount();
// Replaces the clock (an empty function restores the real one).
void SetTickCountForTesting(std::function<DWORD()> clock);
