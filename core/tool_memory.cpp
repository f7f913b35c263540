// The foundation's raw blocks over the C library's heap, so that a block of plain elements grows
// with realloc (in place where the heap can, by moving pages for large blocks) instead of being
// copied into a fresh block.
#include "core/tool_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tool {

// The three are weak: a test program may replace them as it replaces operator new (the failing
// allocator of the allocation tests does, to make a chosen block fail).

__attribute__((weak)) void* allocate_block(size_t bytes) {
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

__attribute__((weak)) void free_block(void* block) noexcept {
    std::free(block);
}

__attribute__((weak)) void* reallocate_block(void* block, size_t old_bytes, size_t new_bytes) {
    // glibc's realloc passes by the thread's cache of small blocks, which malloc and free use:
    // a small block is faster copied into a fresh one.
    constexpr size_t small_block = 1024;
    if (new_bytes <= small_block) {
        void* fresh = allocate_block(new_bytes);
        if (block) {
            size_t kept = std::min(old_bytes, new_bytes);
            // Told nothing of the bound, the compiler calls the C library's copy, which starts
            // faster on short runs than the string instruction it would put here for one.
            asm("" : "+r"(kept));
            std::memcpy(fresh, block, kept);
            free_block(block);
        }
        return fresh;
    }
    void* grown = std::realloc(block, new_bytes);
    if (!grown) throw std::bad_alloc(); // realloc leaves the block as it was
    return grown;
}

} // namespace tool
