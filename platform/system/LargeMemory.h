// Large blocks of memory for pictures: aligned to the huge-page size and marked for transparent huge pages,
// so that filling a fresh block of tens of megabytes takes a few page faults instead of thousands.
#pragma once

#include <cstddef>

namespace platform {

// A block of at least `bytes` bytes, aligned to 64 bytes (2 MB for large blocks); null when none could be
// had. Release it with std::free.
void* AllocateLargeBlock(std::size_t bytes);

}  // namespace platform
