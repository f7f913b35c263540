// The animated image: its frames, drawing without or through a player, and playback, which
// composes the frames on a canvas by their dispose and blend codes.
#include "graphics/codecs/animated_image.h"

#include "graphics/image_limits.h"

namespace gool {

// Holds the frames of an animation and plays them on one canvas. reset_playback makes or clears
// that canvas, draws frame 0 and installs the canvas as the player; each advance_frame then
// disposes of the current frame and draws the next. Drawing goes to the player when there is one.
// Without it, draw shows the first frame, and tiled and expanded drawing do nothing.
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
    // The sums are taken in 64 bits, so the additions themselves cannot overflow.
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

namespace {

// The fourth byte measures transparency here, not alpha: 0xFF is clear and 0 is opaque.
const uint32_t transparent = 0xFF000000;

// The edges are inclusive: a picture of 10 by 5 at (3, 4) covers (3, 4) to (12, 8). Without a
// picture the right and bottom edges lie one before the left and top, an empty area.
rect frame_area(const animation_frame& frame) {
    gool::size extent = frame.picture ? frame.picture->size() : gool::size(0, 0);
    return rect(frame.x, frame.y, frame.x + extent.width - 1, frame.y + extent.height - 1);
}

rect whole_of(image* picture) {
    gool::size extent = picture->size();
    return rect(0, 0, extent.width - 1, extent.height - 1);
}

} // namespace

bool animated_image::reset_playback() {
    if (frames.is_empty() || canvas_width <= 0 || canvas_height <= 0) return false;
    if (int64_t(canvas_width) * canvas_height > current_decode_limits().max_pixels) return false;
    // A canvas that already has the right size is used again, so a replay allocates nothing here.
    if (!canvas || canvas->size() != gool::size(canvas_width, canvas_height)) {
        tool::handle<dib32> made(new dib32(canvas_width, canvas_height));
        if (!made->is_valid()) return false;
        canvas = made;
    }
    // The failing returns are all above, so a refused reset leaves the position and the player as
    // they were.
    frame_index = 0;
    completed_loops = 0;
    canvas->fill_rect(rect(0, 0, canvas_width - 1, canvas_height - 1), transparent);
    draw_current_frame();
    player = canvas.ptr();
    return true;
}

void animated_image::draw_current_frame() {
    animation_frame& frame = frames[frame_index];
    if (!frame.picture) return;
    rect area = frame_area(frame);
    // The area must be saved before the frame covers it, as advance_frame copies it back. The
    // buffer stays with the frame for later passes. When it cannot be made, composed is null and
    // the frame is simply left in place.
    if (frame.dispose == 3) {
        gool::size extent = frame.picture->size();
        if (!frame.composed || frame.composed->size() != extent) {
            tool::handle<dib32> saved(new dib32(extent.width, extent.height));
            frame.composed = saved->is_valid() ? saved.ptr() : nullptr;
        }
        if (dib32* saved = frame.composed ? frame.composed->as_dib32() : nullptr)
            saved->copy_pixels(point(0, 0), canvas.ptr(), area);
    }
    if (frame.blend == 1)
        canvas->copy_pixels(point(area.left, area.top), frame.picture.ptr(),
                            whole_of(frame.picture.ptr()));
    else
        canvas->blend_image(point(area.left, area.top), frame.picture.ptr(),
                            whole_of(frame.picture.ptr()));
}

uint32_t animated_image::advance_frame() {
    if (frames.is_empty() || !canvas || frame_index < 0 || frame_index >= frames.size()) return 0;
    const animation_frame& current = frames[frame_index];
    rect area = frame_area(current);
    // The code of the frame being left decides, so this must run before the index moves.
    if (current.dispose == 3 && current.composed)
        canvas->copy_pixels(point(area.left, area.top), current.composed.ptr(),
                            whole_of(current.composed.ptr()));
    else if (current.dispose == 2)
        canvas->fill_rect(area, transparent);
    if (++frame_index >= frames.size()) {
        frame_index = frames.size() - 1;
        // With a loop count of 2 the counter reaches 1, 2 and then 3 at the ends of three passes,
        // and only 3 exceeds it. With 0 the counter is not touched and play goes on.
        if (loop_count < 0 || (loop_count > 0 && ++completed_loops > loop_count)) {
            played_out = true;
            return 0;
        }
        frame_index = 0;
        canvas->fill_rect(rect(0, 0, canvas_width - 1, canvas_height - 1), transparent);
    }
    draw_current_frame();
    int32_t delay = frames[frame_index].delay;
    // A frame without a positive delay also answers 0, so a 0 alone does not mean that play has
    // ended.
    return delay > 0 ? uint32_t(delay) : 0;
}

} // namespace gool
