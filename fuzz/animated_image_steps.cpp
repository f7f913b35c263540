// Fuzz target of animated-image playback: four leading bytes give the size of the surface the
// animation is drawn on and, when not zero, a canvas size that replaces the file's (so frames
// may lie partly or wholly outside it); the rest goes through the image factory. An animation
// is reset to its first frame and stepped over every frame of three passes, each state drawn
// scaled onto the surface. No input may crash, write outside the canvas or leak.
#include "fuzz/image_fuzz.h"
#include "graphics/codecs/animated_image.h"
#include "graphics/image_factory.h"
#include "graphics/image_surfaces.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    image_fuzz::lower_limits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 1 << 20) return 0;
    const int32_t target_width = 1 + data[0] % 64, target_height = 1 + data[1] % 64;
    const int32_t canvas_width = data[2], canvas_height = data[3];
    std::vector<uint8_t> bytes(data + 4, data + size);
    tool::handle<gool::image> picture(
        gool::image_from_bytes("fuzz:animation", bytes.data(), bytes.size()));
    auto* animation = dynamic_cast<gool::animated_image*>(picture.ptr());
    if (!animation) return 0;
    if (canvas_width || canvas_height) {
        animation->canvas_width = canvas_width - 16;
        animation->canvas_height = canvas_height - 16;
    }
    if (!animation->reset_playback()) return 0;
    tool::handle<gool::dib32> target(new gool::dib32(target_width, target_height));
    if (!target->is_valid()) return 0;
    gool::dib_surface surface(target.ptr(), false);
    const gool::rect dst(0, 0, target_width - 1, target_height - 1);
    const gool::rect src(gool::point(0, 0), animation->size());
    const int steps = 3 * animation->frames.size();
    for (int i = 0; i < steps; ++i) {
        animation->draw(&surface, dst, src);
        if (!animation->advance_frame()) break;
    }
    (void)image_fuzz::touch_pixels(animation->canvas.ptr());
    (void)animation->reset_playback();
    return 0;
}
