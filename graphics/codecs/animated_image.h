// The animated image: timed frames on a canvas, as the animated-PNG and GIF decoders make them;
// an attached player draws the animation's current state.
#pragma once

#include "core/tool_array.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_image.h"

#include <cstdint>

namespace gool {

// One frame: where it lies on the canvas, how long it shows and how it is composed. Copies
// share the two images.
struct animation_frame {
    int32_t x = 0;
    int32_t y = 0;
    int32_t dispose = 0; // 0 not specified, 1 leave in place, 2 restore background, 3 previous
    int32_t delay = 0;   // milliseconds
    int32_t blend = 0;   // 0 composite over the canvas, 1 replace the canvas area
    tool::handle<gool::image> picture; // of the frame's own size
    // The canvas area under the frame, saved before a frame of dispose code 3 is drawn.
    tool::handle<gool::image> composed;
};

// Valid with more than one frame (the decoders hand a single frame over as a plain image).
// Without a player the first frame stands for the animation. Playing composes the frames on a
// canvas of the image's size, which becomes the player, so every element drawing the image
// shows the frame reached.
class animated_image : public image {
public:
    animated_image(int32_t width, int32_t height);
    ~animated_image() override;

    // Appends a frame holding the image.
    void add_frame(image* picture, int32_t delay, int32_t dispose, const point& offset,
                   int32_t blend);

    bool is_valid() const override { return frames.size() > 1; }
    bool is_animated() const override { return true; }
    bool has_transparency() const override { return true; }
    void draw_tiled(surface* target, const rect& area, int32_t origin_x, int32_t origin_y) override;
    // With a player the call goes to it; without one the first frame is drawn at its own size
    // at the destination's top-left corner plus its offset.
    void draw(surface* target, const rect& dst, const rect& src) override;
    gool::size size() const override { return gool::size(canvas_width, canvas_height); }
    void draw_expanded(surface* target, const rect& dst, const margins& m,
                       uint32_t stretch_mask) override;
    // The image of the handle, when there is one, drawn with the two rectangles.
    virtual void draw_frame(const tool::handle<image>& frame, surface* target, const rect& dst,
                            const rect& src);

    // Clears the canvas (made on first use) and draws frame 0 on it; false, with nothing to
    // play, when there are no frames or the canvas cannot be had (a zero or refused size).
    bool reset_playback();
    // Disposes of the current frame, moves to the next one and draws it; answers its delay in
    // milliseconds, or 0 when the animation has ended (past the last frame with a negative loop
    // count, or once the completed loops exceed a positive one) or cannot play.
    uint32_t advance_frame();

    tool::array<animation_frame> frames;
    int32_t canvas_width;
    int32_t canvas_height;
    int32_t loop_count = -1; // -1: the file gave none; 0: forever
    tool::handle<image> player;

    // Playback: the composed canvas, the frame on it, the passes completed and the clock
    // millisecond when the next frame is due (its keeper compares by signed difference).
    tool::handle<dib32> canvas;
    int32_t frame_index = 0;
    int32_t completed_loops = 0;
    uint32_t next_frame_time = 0;
    // Set once the passes the loop count allows have been played; a reset keeps it.
    bool played_out = false;

private:
    void draw_current_frame();
};

} // namespace gool
