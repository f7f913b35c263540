// The process-wide decode limits.
#include "graphics/image_limits.h"

#include <atomic>

namespace gool {

namespace {

const decode_limits defaults;

std::atomic<int64_t> max_pixels{defaults.max_pixels};
std::atomic<int64_t> jpeg_max_memory{defaults.jpeg_max_memory};
std::atomic<int32_t> jpeg_max_scans{defaults.jpeg_max_scans};

} // namespace

decode_limits current_decode_limits() {
    decode_limits limits;
    limits.max_pixels = max_pixels.load(std::memory_order_relaxed);
    limits.jpeg_max_memory = jpeg_max_memory.load(std::memory_order_relaxed);
    limits.jpeg_max_scans = jpeg_max_scans.load(std::memory_order_relaxed);
    return limits;
}

void set_decode_limits(const decode_limits& limits) {
    // No image kind holds more pixels than the default, so it is also the ceiling.
    bool pixels_set = limits.max_pixels > 0 && limits.max_pixels < defaults.max_pixels;
    max_pixels.store(pixels_set ? limits.max_pixels : defaults.max_pixels,
                     std::memory_order_relaxed);
    jpeg_max_memory.store(limits.jpeg_max_memory > 0 ? limits.jpeg_max_memory
                                                     : defaults.jpeg_max_memory,
                          std::memory_order_relaxed);
    jpeg_max_scans.store(limits.jpeg_max_scans > 0 ? limits.jpeg_max_scans
                                                   : defaults.jpeg_max_scans,
                         std::memory_order_relaxed);
}

} // namespace gool
