// The process-wide decode limits.
#include "graphics/image_limits.h"

#include <algorithm>
#include <atomic>

namespace gool {

namespace {

// Stands before the atomics because they read it for their starting values, and objects in one
// file are initialised in the order of their declaration.
const decode_limits defaults;

std::atomic<int64_t> max_pixels{defaults.max_pixels};
std::atomic<int64_t> document_max_pixels{defaults.document_max_pixels};
std::atomic<int64_t> jpeg_max_memory{defaults.jpeg_max_memory};
std::atomic<int32_t> jpeg_max_scans{defaults.jpeg_max_scans};

} // namespace

// Loads the fields one by one, so a snapshot taken while set_decode_limits runs on another thread
// can mix old and new limits.
decode_limits current_decode_limits() {
    decode_limits limits;
    limits.max_pixels = max_pixels.load(std::memory_order_relaxed);
    limits.document_max_pixels = document_max_pixels.load(std::memory_order_relaxed);
    limits.jpeg_max_memory = jpeg_max_memory.load(std::memory_order_relaxed);
    limits.jpeg_max_scans = jpeg_max_scans.load(std::memory_order_relaxed);
    return limits;
}

void set_decode_limits(const decode_limits& limits) {
    // No image kind holds more pixels than the default, so it is also the ceiling.
    bool pixels_set = limits.max_pixels > 0 && limits.max_pixels < defaults.max_pixels;
    // With a default of 1 << 28, a request of 1000 is stored as 1000, while 0 and 1 << 30 both
    // store the default.
    max_pixels.store(pixels_set ? limits.max_pixels : defaults.max_pixels,
                     std::memory_order_relaxed);
    bool document_set =
        limits.document_max_pixels > 0 && limits.document_max_pixels < defaults.document_max_pixels;
    document_max_pixels.store(document_set ? limits.document_max_pixels
                                           : defaults.document_max_pixels,
                              std::memory_order_relaxed);
    // The two JPEG limits have no ceiling: 1000 scans stay 1000, above the default of 300.
    jpeg_max_memory.store(limits.jpeg_max_memory > 0 ? limits.jpeg_max_memory
                                                     : defaults.jpeg_max_memory,
                          std::memory_order_relaxed);
    jpeg_max_scans.store(limits.jpeg_max_scans > 0 ? limits.jpeg_max_scans
                                                   : defaults.jpeg_max_scans,
                         std::memory_order_relaxed);
}

// The limit can be lowered below what is already held: 600 held against a limit of 500 gives 0,
// not -100.
int64_t pixel_budget::available() const {
    return std::max<int64_t>(0, limit() - held());
}

bool pixel_budget::charge(int64_t pixels) {
    int64_t now = held();
    int64_t most = limit();
    // A failed exchange reloads now, so the test runs again on the fresh count. Comparing with
    // most - now keeps a huge request from overflowing the sum, and a negative one is refused
    // because it would lower the count.
    do {
        if (pixels < 0 || pixels > most - now) return false;
    } while (!held_.compare_exchange_weak(now, now + pixels, std::memory_order_relaxed));
    return true;
}

// Subtracts without a check, so the caller must return exactly what charge accepted, and once.
void pixel_budget::give_back(int64_t pixels) {
    held_.fetch_sub(pixels, std::memory_order_relaxed);
}

} // namespace gool
