// The sizes past which the image decoders refuse their input, checked before anything is
// allocated: one process-wide setting, lowered by hosts that decode in little memory and by
// tests and fuzz targets.
#pragma once

#include <cstdint>

namespace gool {

struct decode_limits {
    // Pixels of a still image, of one animation frame, of an animation's canvas and of the sum
    // of its frames.
    int64_t max_pixels = int64_t(1) << 28;
    // Bytes that the JPEG library may hold for one image (progressive files keep every
    // coefficient).
    int64_t jpeg_max_memory = int64_t(1) << 29;
    // Scans of a progressive JPEG after which its decode is given up.
    int32_t jpeg_max_scans = 300;
};

// The limits in force; the defaults above until set_decode_limits changes them.
decode_limits current_decode_limits();
// Replaces the limits for every later decode, on any thread; a value of 0 or less in a field
// restores its default, and the pixel count cannot be raised past its default (no image kind
// holds more).
void set_decode_limits(const decode_limits& limits);

} // namespace gool
