// The foundation's raw blocks: every block of the engine's arrays, strings and values is taken
// here, from the C library's heap, so that running out of memory is answered in one way.
#pragma once

#include "platform/kernel32/msvcrt_heap.h"

#include <cstddef>

namespace tool {

// A block of bytes (at least 1), aligned for any scalar kind. Throws std::bad_alloc when the
// memory cannot be had.
void* allocate_block(size_t bytes);

// Gives back a block of allocate_block or reallocate_block; null is allowed.
void free_block(void* block) noexcept;

// A block of new_bytes holding the first min(old_bytes, new_bytes) bytes of block (null with
// old_bytes 0 allocates). Throws std::bad_alloc and leaves block as it was when the memory
// cannot be had; otherwise block is given back.
void* reallocate_block(void* block, size_t old_bytes, size_t new_bytes);

// The bytes of block that may be used: at least the bytes it was taken with, more where the
// allocator rounded the request up; 0 when the allocator cannot tell. The C runtime reads the
// size from the block's header; under the sanitizers it is the size asked for.
inline size_t usable_size(void* block) noexcept {
    return block ? _msize(block) : 0;
}

} // namespace tool
