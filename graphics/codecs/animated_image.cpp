// The animated image: its frames and drawing without or through a player.
#include "graphics/codecs/animated_image.h"

namespace gool {

animated_image::animated_image(int32_t width, int32_t height)
    : canvas_width(width), canvas_height(height) {}

animated_image::~animated_image() = default;

void animated_image::add_frame(image* picture, int32_t delay, int32_t dispose, const point& offset,
                               int32_t blend) {
    animation_frame frame;
    frame.x = offset.x;
    frame.y = offset.y;
    frame.dispose = dispose;
    frame.delay = delay;
    frame.blend = blend;
    frame.picture = picture;
    frames.push(frame);
}

void animated_image::draw_tiled(surface* target, const rect& area, int32_t origin_x,
                                int32_t origin_y) {
    if (player) player->draw_tiled(target, area, origin_x, origin_y);
}

void animated_image::draw(surface* target, const rect& dst, const rect& src) {
    if (frames.is_empty()) return;
    if (player) {
        player->draw(target, dst, src);
        return;
    }
    const animation_frame& first = frames[0];
    if (!first.picture) return;
    point at(int32_t(int64_t(dst.left) + first.x), int32_t(int64_t(dst.top) + first.y));
    first.picture->draw_at(target, at);
}

void animated_image::draw_expanded(surface* target, const rect& dst, const margins& m,
                                   uint32_t stretch_mask) {
    if (player) player->draw_expanded(target, dst, m, stretch_mask);
}

void animated_image::draw_frame(const tool::handle<image>& frame, surface* target, const rect& dst,
                                const rect& src) {
    if (frame) frame->draw(target, dst, src);
}

} // namespace gool
