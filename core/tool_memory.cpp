// The foundation's raw blocks over the C++ allocator's operator new and delete.
#include "core/tool_memory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tool {

void* allocate_block(size_t bytes) {
    return ::operator new(bytes ? bytes : 1);
}

void free_block(void* block) noexcept {
    ::operator delete(block);
}

void* reallocate_block(void* block, size_t old_bytes, size_t new_bytes) {
    void* fresh = allocate_block(new_bytes);
    if (block) {
        std::memcpy(fresh, block, std::min(old_bytes, new_bytes));
        free_block(block);
    }
    return fresh;
}

} // namespace tool
