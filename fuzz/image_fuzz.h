// What the image fuzz targets share: a lowered decode limit, so that hostile sizes are refused
// fast, and a walk over every pixel of what a decoder made, so that the sanitizer sees any row
// that was not allocated in full.
#pragma once

#include "graphics/codecs/animated_image.h"
#include "graphics/gool_dib.h"
#include "graphics/image_limits.h"

#include <cstdint>

namespace image_fuzz {

inline void lower_limits() {
    gool::decode_limits limits;
    limits.max_pixels = int64_t(1) << 18;
    limits.jpeg_max_memory = int64_t(1) << 26;
    limits.jpeg_max_scans = 100;
    gool::set_decode_limits(limits);
}

inline unsigned touch_pixels(gool::image* picture) {
    gool::dib* pixels = gool::dib::pixel_source(picture);
    if (!pixels || !pixels->is_valid()) return 0;
    gool::size extent = pixels->size();
    unsigned sum = 0;
    int32_t row_bytes = extent.width * pixels->bytes_per_pixel();
    for (int32_t y = 0; y < extent.height; ++y) {
        const uint8_t* row = pixels->row(y);
        for (int32_t x = 0; x < row_bytes; ++x)
            sum += row[x];
    }
    return sum;
}

// Every frame of an animation, or the image itself.
inline unsigned touch_image(gool::image* picture) {
    if (!picture) return 0;
    if (auto* animation = dynamic_cast<gool::animated_image*>(picture)) {
        unsigned sum = 0;
        for (int i = 0; i < animation->frames.size(); ++i)
            sum += touch_pixels(animation->frames[i].picture.ptr());
        return sum;
    }
    return touch_pixels(picture);
}

} // namespace image_fuzz
