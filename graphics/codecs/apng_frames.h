// The frames of an animated PNG: the acTL, fcTL and fdAT chunks gathered while the PNG library
// reads the file, and the stand-alone PNG stream rebuilt for each frame, which the library
// then decodes like any still file.
#pragma once

#include "core/tool_array.h"

#include <cstddef>
#include <cstdint>

namespace gool {

// One fcTL chunk.
struct apng_frame_control {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    uint16_t delay_numerator = 0;
    uint16_t delay_denominator = 0;
    uint8_t dispose = 0; // 0 none, 1 background, 2 previous
    uint8_t blend = 0;   // 0 source, 1 over
};

// A frame: its control and its compressed rows, the data of its fdAT chunks without their
// sequence numbers, one after the other (empty for the frame that the IDAT chunks hold).
struct apng_frame {
    apng_frame_control control;
    bool from_idat = false;
    tool::array<uint8_t> data;
};

// What a frame stream repeats of the file: IHDR's fields but the size, and PLTE, tRNS and gAMA
// as they were read.
struct png_stream_header {
    uint8_t bit_depth = 0;
    uint8_t color_type = 0;
    uint8_t interlace = 0;
    tool::array<uint8_t> palette;      // PLTE's bytes, empty when none
    tool::array<uint8_t> transparency; // tRNS's bytes, empty when none
    bool has_gamma = false;
    uint32_t gamma = 0; // gAMA's value (the gamma times 100000)
};

// Gathers the animation chunks in file order. The chunks before the first IDAT arrive first;
// the reader then calls image_started, and the rest arrive while it reads to the end. The
// collector checks as it goes: an acTL after the image data does not make an animation; a
// chunk out of sequence, a control of the wrong length or an empty frame, a frame outside the
// canvas, or frame data without a control ends the animation before the frame it belongs to,
// with the reason kept. The frame count that acTL announces only stops the gathering: nothing
// is sized by it.
class apng_collector {
public:
    // The canvas the frames must lie in (IHDR's size).
    void set_canvas(uint32_t width, uint32_t height);
    // Takes one chunk (name and data); false when the chunk cannot be kept for lack of memory.
    [[nodiscard]] bool add_chunk(const char (&name)[5], const uint8_t* data, size_t size);
    // The first IDAT is next: a frame control gathered before it makes the IDAT image frame 0.
    void image_started();

    // acTL came before the image data with a frame count above 0.
    bool is_animated() const { return animated_; }
    uint32_t plays() const { return plays_; }
    // The complete frames, in file order, at most as many as announced.
    const tool::array<apng_frame>& frames() const { return frames_; }
    // Why the gathering stopped before the announced frames, or null. A frame whose data the
    // file cut short is not caught here: its stream fails to decode.
    const char* end_reason() const { return end_reason_; }

private:
    void end(const char* reason, bool drop_current);
    bool frame_control(const uint8_t* data, size_t size);
    bool frame_data(const uint8_t* data, size_t size);

    uint32_t canvas_width_ = 0;
    uint32_t canvas_height_ = 0;
    bool seen_actl_ = false;
    bool after_image_ = false;
    bool animated_ = false;
    bool ended_ = false;
    uint32_t announced_ = 0;
    uint32_t plays_ = 0;
    uint32_t next_sequence_ = 0;
    const char* end_reason_ = nullptr;
    tool::array<apng_frame> frames_;
};

// A PNG file of one frame: signature, IHDR of the frame's size with the file's depth, colour
// type and interlace, the file's PLTE, tRNS and gAMA, one IDAT of the frame's data and IEND,
// each chunk with its CRC. Empty when the frame has no data; std::bad_alloc when memory runs
// out.
tool::array<uint8_t> build_frame_stream(const png_stream_header& header, const apng_frame& frame);

} // namespace gool
