/*
 * Hands out zero-filled heap blocks by handle and keeps the live ones in two tables, one by handle
 * and one by memory address. Functions that take a handle look it up under one mutex before
 * reading through it. Allocation enters a block in both tables and freeing removes it from both,
 * so the two must change together.
 */
#include "platform/system/GlobalMemory.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

struct GlobalBlock {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
    int locks = 0;
};

namespace {

std::mutex& Lock() {
    static std::mutex m;
    return m;
}
// Live blocks, and their memory for GlobalHandle.
std::unordered_set<GlobalBlock*>& Blocks() {
    static std::unordered_set<GlobalBlock*> blocks;
    return blocks;
}
std::map<const void*, GlobalBlock*>& ByMemory() {
    static std::map<const void*, GlobalBlock*> byMemory;
    return byMemory;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
    auto block = std::make_unique<GlobalBlock>();
    // One byte at least, so that every block has its own address.
    block->bytes.reset(new (std::nothrow) unsigned char[bytes ? bytes : 1]());
    if (!block->bytes)
        return nullptr;
    // Keeps the requested size, so a block of 0 bytes reports 0 although one byte was allocated.
    block->size = bytes;
    std::lock_guard guard(Lock());
    ByMemory()[block->bytes.get()] = block.get();
    Blocks().insert(block.get());
    return block.release();
}

void* GlobalLock(HGLOBAL block) {
    std::lock_guard guard(Lock());
    if (!Blocks().count(block))
        return nullptr;
    ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL block) {
    std::lock_guard guard(Lock());
    if (!Blocks().count(block) || block->locks == 0)
        return FALSE;
    --block->locks;
    // After two locks the first unlock returns TRUE and the second FALSE. FALSE also answers an
    // unknown or unlocked block.
    return block->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL block) {
    std::lock_guard guard(Lock());
    return Blocks().count(block) ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    std::lock_guard guard(Lock());
    if (!Blocks().erase(block))
        return block;
    // Must come before the delete, since the key is read from the block.
    ByMemory().erase(block->bytes.get());
    delete block;
    return nullptr;
}

HGLOBAL GlobalHandle(const void* memory) {
    std::lock_guard guard(Lock());
    auto it = ByMemory().find(memory);
    return it == ByMemory().end() ? nullptr : it->second;
}

bool IsGlobalBlock(HGLOBAL block) {
    std::lock_guard guard(Lock());
    return Blocks().count(block) != 0;
}
