// The malloc family of the benchmark programs that meter the heap: each entry forwards to the C
// library's own and, while a meter is open, counts the usable size of what it hands out and
// takes back.
#include "support/heap_meter.h"

#include <malloc.h>

#include <cerrno>
#include <cstdint>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// The benchmarks run on one thread; the counters need no atomics.
bool metering = false;
int64_t in_use = 0; // bytes handed out less bytes taken back while metering
int64_t peak_in_use = 0;
size_t handed_out = 0;

inline void counted_out(void* block) {
    if (!metering || !block) return;
    ++handed_out;
    in_use += int64_t(malloc_usable_size(block));
    if (in_use > peak_in_use) peak_in_use = in_use;
}

inline void counted_back(void* block) {
    if (metering && block) in_use -= int64_t(malloc_usable_size(block));
}

} // namespace

extern "C" {

void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    counted_out(block);
    return block;
}

void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    counted_out(block);
    return block;
}

void* realloc(void* block, size_t size) {
    counted_back(block);
    void* moved = __libc_realloc(block, size);
    counted_out(moved ? moved : (size ? block : nullptr));
    return moved;
}

void free(void* block) {
    counted_back(block);
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    counted_out(block);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1))) return EINVAL;
    void* block = memalign(alignment, size);
    if (!block && size) return ENOMEM;
    *out = block;
    return 0;
}

} // extern "C"

namespace bench_support {

heap_meter::heap_meter() {
    in_use = 0;
    peak_in_use = 0;
    handed_out = 0;
    metering = true;
}

heap_meter::~heap_meter() {
    metering = false;
}

size_t heap_meter::peak() const {
    return size_t(peak_in_use);
}

size_t heap_meter::allocations() const {
    return handed_out;
}

size_t heap_meter::held() const {
    return in_use > 0 ? size_t(in_use) : 0;
}

} // namespace bench_support
