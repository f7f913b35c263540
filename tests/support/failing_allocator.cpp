// The replaceable global operator new and delete of a test program and the foundation's raw
// blocks, over malloc and free, with the per-thread count that makes one chosen allocation fail.
#include "tests/support/failing_allocator.h"

#include "core/tool_memory.h"

#include <cstdlib>
#include <new>

namespace {

// Plain thread-locals (no constructors), so that allocations at thread start and end are safe.
thread_local bool counting = false;
thread_local int64_t counted = 0;
thread_local int64_t failing_at = 0; // 0: none
thread_local bool failed = false;

// Counts one allocation; false when it is the one to fail.
bool allocation_allowed() {
    if (!counting) return true;
    ++counted;
    if (counted != failing_at) return true;
    failed = true;
    return false;
}

void* allocate(size_t size) noexcept {
    if (!allocation_allowed()) return nullptr;
    return std::malloc(size ? size : 1);
}

void* allocate_aligned(size_t size, std::align_val_t alignment) noexcept {
    if (!allocation_allowed()) return nullptr;
    size_t align = size_t(alignment);
    if (align < sizeof(void*)) align = sizeof(void*);
    void* p = nullptr;
    return posix_memalign(&p, align, size ? size : 1) == 0 ? p : nullptr;
}

void* allocate_or_throw(size_t size) {
    void* p = allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void* allocate_aligned_or_throw(size_t size, std::align_val_t alignment) {
    void* p = allocate_aligned(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

namespace test_support {

void fail_allocation_at(int64_t n) {
    counting = true;
    counted = 0;
    failing_at = n;
    failed = false;
}

void stop_failing_allocations() {
    counting = false;
    failing_at = 0;
}

int64_t allocations_counted() {
    return counted;
}

bool allocation_failed() {
    return failed;
}

void count_allocations() {
    fail_allocation_at(0);
}

} // namespace test_support

// The foundation's raw blocks, replaced like operator new so that its arrays, strings and values
// are counted and may fail too; a failed reallocate_block leaves its block as it was.
namespace tool {

void* allocate_block(size_t bytes) {
    return allocate_or_throw(bytes);
}

void free_block(void* block) noexcept {
    std::free(block);
}

void* reallocate_block(void* block, size_t old_bytes, size_t new_bytes) {
    (void)old_bytes;
    if (!allocation_allowed()) throw std::bad_alloc();
    void* grown = std::realloc(block, new_bytes ? new_bytes : 1);
    if (!grown) throw std::bad_alloc();
    return grown;
}

} // namespace tool

void* operator new(size_t size) {
    return allocate_or_throw(size);
}
void* operator new[](size_t size) {
    return allocate_or_throw(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return allocate_aligned_or_throw(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return allocate_aligned_or_throw(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
