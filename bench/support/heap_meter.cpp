// The malloc family of the benchmark programs that meter the heap: each entry forwards to the C
// library's own and, while a meter is open, counts the usable size of what it hands out and
// takes back.
#include "support/heap_meter.h"

#include <malloc.h>

#include <atomic>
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

// A metered engine may allocate on its loader's worker threads too, so the counters are
// atomic; relaxed order is enough for sums and a maximum.
std::atomic<bool> metering{false};
std::atomic<int64_t> in_use{0}; // bytes handed out less bytes taken back while metering
std::atomic<int64_t> peak_in_use{0};
std::atomic<size_t> handed_out{0};

inline void counted_out(void* block) {
    if (!metering.load(std::memory_order_relaxed) || !block) return;
    handed_out.fetch_add(1, std::memory_order_relaxed);
    int64_t now = in_use.fetch_add(int64_t(malloc_usable_size(block)), std::memory_order_relaxed) +
                  int64_t(malloc_usable_size(block));
    int64_t peak = peak_in_use.load(std::memory_order_relaxed);
    while (now > peak && !peak_in_use.compare_exchange_weak(peak, now, std::memory_order_relaxed))
        ;
}

inline void counted_back(void* block) {
    if (metering.load(std::memory_order_relaxed) && block)
        in_use.fetch_sub(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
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
    return size_t(peak_in_use.load());
}

size_t heap_meter::allocations() const {
    return handed_out;
}

size_t heap_meter::held() const {
    int64_t now = in_use.load();
    return now > 0 ? size_t(now) : 0;
}

} // namespace bench_support
