// Large blocks through aligned_alloc and madvise.
#include "platform/system/LargeMemory.h"

#include <cstdlib>

#include <sys/mman.h>

namespace platform {

void* AllocateLargeBlock(std::size_t bytes) {
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (bytes < 2 * kHugePage) {
        const std::size_t rounded = (bytes + 63) & ~std::size_t(63);
        return std::aligned_alloc(64, rounded == 0 ? 64 : rounded);
    }
    const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* block = std::aligned_alloc(kHugePage, rounded);
    // Only advice: where the kernel has huge pages off, the block works the same with small pages.
    if (block)
        ::madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

}  // namespace platform
