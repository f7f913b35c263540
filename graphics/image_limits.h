// The sizes past which the image decoders refuse their input, checked before anything is
// allocated: one process-wide setting, lowered by hosts that decode in little memory and by
// tests and fuzz targets.
#pragma once

#include "core/tool_resource.h"

#include <atomic>
#include <cstdint>

namespace gool {

struct decode_limits {
    // Pixels of a still image, of one animation frame, of an animation's canvas and of the sum
    // of its frames.
    int64_t max_pixels = int64_t(1) << 28;
    // Pixels that the decoded images of one document hold together (see pixel_budget).
    int64_t document_max_pixels = int64_t(1) << 29;
    // Bytes that the JPEG library may hold for one image (progressive files keep every
    // coefficient).
    int64_t jpeg_max_memory = int64_t(1) << 29;
    // Scans of a progressive JPEG after which its decode is given up.
    int32_t jpeg_max_scans = 300;
};

// The limits in force; the defaults above until set_decode_limits changes them.
decode_limits current_decode_limits();
// Replaces the limits for every later decode, on any thread; a value of 0 or less in a field
// restores its default, and neither pixel count can be raised past its default (no image kind
// holds more).
void set_decode_limits(const decode_limits& limits);

// The pixels that the decoded images of one owner (a document) may hold together, at most the
// document limit in force. An image decoded against the budget is charged its pixels and holds
// the budget until it is destroyed, which gives them back; so the count is of the images alive,
// wherever they are held.
class pixel_budget : public tool::resource {
public:
    int64_t limit() const { return current_decode_limits().document_max_pixels; }
    int64_t held() const { return held_.load(std::memory_order_relaxed); }
    // What an image decoded now may hold.
    int64_t available() const;
    // Adds the pixels when they fit in what is left; false, nothing changed, when not.
    [[nodiscard]] bool charge(int64_t pixels);
    void give_back(int64_t pixels);

private:
    std::atomic<int64_t> held_{0};
};

} // namespace gool
