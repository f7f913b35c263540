// The GIF decoder: the engine's own reader of GIF 87a and 89a files, their colour tables,
// extensions and LZW-compressed rasters. One image gives a plain image, two or more an animated
// image of the logical screen's size.
#pragma once

#include "core/tool_string.h"
#include "graphics/gool_dib.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gool {

// Reads from cursor to end; a read that wants more than remains moves the cursor to the end,
// copies nothing and fails.
struct gif_reader {
    const uint8_t* cursor;
    const uint8_t* end;

    [[nodiscard]] bool read(void* buffer, size_t n);
};

struct gif_color {
    uint8_t red, green, blue;
};

// The logical screen.
struct gif_screen {
    int32_t width = 0;
    int32_t height = 0;
    gif_color colors[256] = {};
    bool has_global_table = false;
    int32_t color_count = 0; // 2 << n of the screen's flags, table or not
    int32_t background = -1; // the background index with a global table, else -1
};

// The graphic control in force for the next image, and where the last image lay.
struct gif_control {
    int32_t transparent = -1; // -1: none
    int32_t delay = -1;       // hundredths of a second; -1: no graphic control came
    int32_t user_input = -1;  // read and not used
    int32_t disposal = 0;
    int32_t left = 0; // of the last image, after clamping to the screen
    int32_t top = 0;

    // After each image: no transparency, delay or user input, disposal 0.
    void reset();
};

// The LZW decoder of one raster; one fixed-size allocation per frame.
struct gif_lzw_state {
    int32_t current_bit = 0;
    int32_t last_bit = 0;
    bool done = false; // the zero-length sub-block was read
    int32_t last_byte = 2;
    bool fresh = true;
    uint8_t buffer[280] = {};
    int32_t code_size = 0;
    int32_t minimum_code_size = 0;
    int32_t next_code = 0;
    int32_t code_limit = 0; // the next code at which the code size grows
    int32_t clear_code = 0;
    int32_t end_code = 0;
    // Wide enough for every code: after a clear code of up to 2048 the suffixes of the first
    // entries are their own codes, which a colour count then refuses.
    uint16_t prefix[4096] = {};
    uint16_t suffix[4096] = {};
    uint16_t stack[8192] = {};
    int32_t stack_top = 0; // values on the stack
    int32_t first_code = 0;
    int32_t old_code = 0;
};

// Decodes the file: true with the image in result (no handle holds it yet), or false with
// result null. A file past the pixel limit (the decode limit in force unless max_pixels is
// above 0) is refused with the reason in refusal and past_limit set; an animation whose
// frames would pass it keeps the frames before (reason in refusal too). Images without
// transparency are 24-bit, or 32-bit (opaque) in the four-byte form.
[[nodiscard]] bool gif_decoder(const uint8_t* data, size_t size, image*& result,
                               tool::string* refusal = nullptr, int64_t max_pixels = 0,
                               bool* past_limit = nullptr,
                               decoded_form form = decoded_form::natural);

// One image of the stream at the reader, or null. The image is refused (null, over_budget set)
// when its size after clamping exceeds the pixel budget. The colours are written straight into
// the image's pixels: 32-bit with a transparent colour or in the four-byte form, else 24-bit.
std::unique_ptr<dib> gif_read_image(gif_reader& reader, const gif_screen& screen,
                                    gif_control& control, int64_t pixel_budget, bool& over_budget,
                                    decoded_form form = decoded_form::natural);
// Reads count colours into the table and sets the rest of its 256 entries to black: 0, or 1
// when the data ends ("bad colormap" on standard error).
int gif_read_colormap(gif_reader& reader, int32_t count, gif_color (&table)[256]);
// The extension with the label after its introducer: 0 to go on, 1 to stop.
int gif_do_extension(gif_control& control, gif_reader& reader, int label);
// One sub-block into the buffer (at least 255 bytes): its count (0 for the terminator, which
// sets zero_seen) or -1 when the data ends.
int gif_get_data_block(gif_reader& reader, uint8_t* buffer, bool& zero_seen);
// The colour indexes of a width x height raster, rows from the top (interlaced rows in their
// four passes); false when the raster is broken or an index is not below the colour count.
[[nodiscard]] bool gif_read_raster(tool::array<uint8_t>& indexes, gif_reader& reader,
                                   int32_t color_count, int32_t width, int32_t height,
                                   bool interlaced, bool& zero_seen);
// The LZW layer: a state for a minimum code size (null above 11), the next code and the next
// value (negative at the end or on an error).
std::unique_ptr<gif_lzw_state> gif_lzw_new(int32_t minimum_code_size);
int gif_lzw_get_code(gif_lzw_state& state, gif_reader& reader, bool& zero_seen);
int gif_lzw_read_byte(gif_lzw_state& state, gif_reader& reader, bool& zero_seen);

} // namespace gool
