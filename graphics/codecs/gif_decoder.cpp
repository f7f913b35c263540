// The GIF decoder: header and logical screen, colour tables, extensions, LZW rasters with their
// interlaced row order, frames of 24 or 32 bits and their gathering into an animation.
#include "graphics/codecs/gif_decoder.h"

#include "graphics/codecs/animated_image.h"
#include "graphics/codecs/image_codec.h"
#include "graphics/dib_section.h"
#include "graphics/image_limits.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace gool {

namespace {

// Twelve-bit codes, the widest used here, number 0 to 4095, so this is also the size of the string
// table.
constexpr int32_t max_lzw_codes = 4096;
constexpr int32_t lzw_stack_size = 8192;

// Entries 0-247 in 31 levels of 8 hues, then 8 near-black ones.
void build_default_table(gif_color (&table)[256]) {
    // Each mask gives its red channel in bit 0, green in bit 1 and blue in bit 2. Entry 10 takes
    // masks[2] = 1 and level 248 - 8 * 1 = 240, a red of 240; entry 1 has mask 7 and level 248, a
    // near-white grey.
    static const int masks[8] = {0, 7, 1, 2, 4, 3, 5, 6};
    for (int i = 0; i < 256; ++i) {
        int mask = masks[i % 8];
        int level = i < 248 ? 248 - 8 * (i / 8) : 4;
        table[i].red = uint8_t(mask & 1 ? level : 0);
        table[i].green = uint8_t(mask & 2 ? level : 0);
        table[i].blue = uint8_t(mask & 4 ? level : 0);
    }
}

// Reads sub-blocks until the terminator or the end of the data.
void skip_data_blocks(gif_reader& reader, bool& zero_seen) {
    // A sub-block's size is one byte, so 256 bytes hold the largest one, 255. The contents are
    // dropped; both the terminator (0) and a failed read (-1) end the loop.
    uint8_t buffer[256];
    while (gif_get_data_block(reader, buffer, zero_seen) > 0) {
    }
}

// Gives 0 to 65535 from two bytes, low byte first: 44 then 1 is 44 + 256 = 300.
int32_t little_endian_16(const uint8_t* p) {
    return int32_t(p[0]) | int32_t(p[1]) << 8;
}

// Keeps the first reason recorded and ignores later ones. A null pointer means the caller wants no
// reason.
void set_refusal(tool::string* refusal, const tool::string& text) {
    if (refusal && refusal->is_empty()) *refusal = text;
}

// A frame waiting for the end of the stream, with its graphic control.
struct gif_frame {
    std::unique_ptr<dib> picture;
    int32_t delay;
    int32_t disposal;
    int32_t left;
    int32_t top;
};

// The application extension: the NETSCAPE2.0 loop count, when there is one.
void read_application_extension(gif_reader& reader, int32_t& loop_count) {
    uint8_t block[256];
    bool zero_seen = false;
    int count = gif_get_data_block(reader, block, zero_seen);
    if (count == 11 && std::memcmp(block, "NETSCAPE2.0", 11) == 0) {
        count = gif_get_data_block(reader, block, zero_seen);
        // The sub-block holds the byte 1 and then the 16-bit count. Another shape leaves
        // loop_count as the caller set it.
        if (count == 3 && block[0] == 1) loop_count = little_endian_16(block + 1);
    }
    // Drains what is left up to the terminator, so the reader stands at the next block. A count of
    // 0 means the terminator is already consumed, and reading on would eat into that next block.
    while (count > 0)
        count = gif_get_data_block(reader, block, zero_seen);
}

} // namespace

// All or nothing: a request longer than what is left copies nothing and moves the cursor to the
// end, so later non-empty reads fail too and the loops over the stream stop on truncated data.
bool gif_reader::read(void* buffer, size_t n) {
    if (n > size_t(end - cursor)) {
        cursor = end;
        return false;
    }
    if (n) std::memcpy(buffer, cursor, n);
    cursor += n;
    return true;
}

// The value -1 means that no graphic control supplied the field, which keeps it apart from a real
// index or delay of 0.
void gif_control::reset() {
    transparent = -1;
    delay = -1;
    user_input = -1;
    disposal = 0;
}

// Returns 0 on success and 1 on failure. The table is read straight into the array, three bytes
// per entry.
int gif_read_colormap(gif_reader& reader, int32_t count, gif_color (&table)[256]) {
    if (count < 0 || count > 256 || !reader.read(table, size_t(count) * 3)) {
        std::fputs("bad colormap\n", stderr);
        return 1;
    }
    // Entries past the count become black, so a byte-sized index, such as the background index in
    // gif_read_image, finds a defined colour even in a short table.
    for (int32_t i = count; i < 256; ++i)
        table[i] = gif_color{0, 0, 0};
    return 0;
}

// Returns the size of the sub-block, 0 for the terminator and -1 when the data runs out. The
// buffer must have room for 255 bytes. When the size byte itself cannot be read, zero_seen keeps
// its former value.
int gif_get_data_block(gif_reader& reader, uint8_t* buffer, bool& zero_seen) {
    uint8_t count = 0;
    if (!reader.read(&count, 1)) {
        std::fputs("error in getting DataBlock size\n", stderr);
        return -1;
    }
    zero_seen = count == 0;
    if (count && !reader.read(buffer, count)) {
        std::fputs("error in reading DataBlock\n", stderr);
        return -1;
    }
    return count;
}

// Returns 0 to go on and 1 for a label it does not know; gif_decoder then stops reading and keeps
// the frames it has.
int gif_do_extension(gif_control& control, gif_reader& reader, int label) {
    bool zero_seen = false;
    switch (label) {
    case 0xF9: { // graphic control
        uint8_t block[256] = {};
        int count = gif_get_data_block(reader, block, zero_seen);
        if (count >= 4) {
            // The packed byte has the transparency flag in bit 0, user input in bit 1 and disposal
            // in bits 2 to 4: 9 means disposal 2 with a transparent index in the fourth byte.
            control.disposal = (block[0] >> 2) & 7;
            control.user_input = (block[0] >> 1) & 1;
            control.delay = little_endian_16(block + 1);
            if (block[0] & 1) control.transparent = block[3];
        }
        // After a count of 0 the terminator is already gone, and a skip here would swallow the
        // start of the next block.
        if (count > 0) skip_data_blocks(reader, zero_seen);
        return 0;
    }
    case 0x01: // plain text: not drawn, and it ends the graphic control
        control.reset();
        skip_data_blocks(reader, zero_seen);
        return 0;
    case 0xFE: // comment
    case 0xFF: // application
        skip_data_blocks(reader, zero_seen);
        return 0;
    default:
        skip_data_blocks(reader, zero_seen);
        return 1;
    }
}

std::unique_ptr<gif_lzw_state> gif_lzw_new(int32_t minimum_code_size) {
    // With 11, the clear code is 2048 and codes start at 12 bits. With 12, the clear code would be
    // 4096, outside the table.
    if (minimum_code_size < 0 || minimum_code_size > 11) return nullptr;
    std::unique_ptr<gif_lzw_state> state(new gif_lzw_state());
    state->minimum_code_size = minimum_code_size;
    // A minimum size of 8 gives literals 0 to 255, clear code 256, end code 257, first free entry
    // 258, 9-bit codes and a limit of 512.
    state->clear_code = 1 << minimum_code_size;
    state->end_code = state->clear_code + 1;
    state->code_size = minimum_code_size + 1;
    state->code_limit = 2 * state->clear_code;
    state->next_code = state->clear_code + 2;
    return state;
}

int gif_lzw_get_code(gif_lzw_state& s, gif_reader& reader, bool& zero_seen) {
    // The first call hands out a clear code without touching the data, which makes
    // gif_lzw_read_byte fill its tables before it decodes anything.
    if (s.fresh) {
        s.fresh = false;
        return s.clear_code;
    }
    if (s.current_bit + s.code_size >= s.last_bit) {
        if (s.done) return -1;
        // A code may straddle two sub-blocks. At most 12 bits are still unread here, so the last
        // two bytes are carried to the front and the new block is placed after them.
        s.buffer[0] = s.buffer[s.last_byte - 2];
        s.buffer[1] = s.buffer[s.last_byte - 1];
        int count = gif_get_data_block(reader, s.buffer + 2, zero_seen);
        if (count < 0) return -1;
        // The terminator does not fail this call: the bits carried over may still hold a code. The
        // next call that needs more data returns -1.
        if (count == 0) s.done = true;
        // Moves the position to the new buffer, where the carried bytes are bits 0 to 15. With
        // last_bit 2056 and current_bit 2050, six bits are unread and the new position is 10, six
        // bits short of 16.
        s.current_bit = s.current_bit + 16 - s.last_bit;
        s.last_bit = (count + 2) * 8;
        s.last_byte = count + 2;
    }
    int code = 0;
    for (int i = 0; i < s.code_size; ++i) {
        int bit = s.current_bit + i;
        if (bit >= int(sizeof s.buffer) * 8) break;
        // Codes are packed from the lowest bit up, so the first bit read becomes bit 0 of the
        // code.
        code |= ((s.buffer[bit >> 3] >> (bit & 7)) & 1) << i;
    }
    s.current_bit += s.code_size;
    return code;
}

// Decodes one code into a string of indexes, returns the first and leaves the rest on the stack,
// which gif_read_raster empties before it calls again. Negative results mean the end: -1 when the
// data runs out, -2 at the end code.
int gif_lzw_read_byte(gif_lzw_state& s, gif_reader& reader, bool& zero_seen) {
    int code = gif_lzw_get_code(s, reader, zero_seen);
    if (code < 0) return code;
    while (code != s.clear_code) {
        if (code == s.end_code) {
            // The rest of the raster's sub-blocks are skipped unless the terminator was already
            // read; a second skip would run into the next block.
            if (!zero_seen) skip_data_blocks(reader, zero_seen);
            return -2;
        }
        int incoming = code;
        // A code may name the entry that is only now being made: the previous string followed by
        // its own first index. With minimum size 2, codes 1 and then 6 (the first free entry) give
        // 1 and then 1 1. The extra index is pushed first because the stack is popped in reverse.
        if (code >= s.next_code) {
            if (s.stack_top >= lzw_stack_size) return code;
            s.stack[s.stack_top++] = uint16_t(s.first_code);
            code = s.old_code;
        }
        // Follows the prefixes from the last index of the string back to its literal, which is
        // below clear_code and is the first index of the string.
        while (code >= s.clear_code) {
            if (s.stack_top >= lzw_stack_size) return code;
            s.stack[s.stack_top++] = s.suffix[code];
            if (s.prefix[code] == code) return code;
            code = s.prefix[code];
        }
        s.first_code = s.suffix[code];
        if (s.stack_top >= lzw_stack_size) return code;
        s.stack[s.stack_top++] = uint16_t(s.first_code);
        // The new entry is the previous string plus the first index of this one. A full table
        // stays as it is until a clear code.
        if (s.next_code < max_lzw_codes) {
            s.prefix[s.next_code] = uint16_t(s.old_code);
            s.suffix[s.next_code] = uint16_t(s.first_code);
            ++s.next_code;
            // Codes widen as soon as the next entry needs another bit: at next_code 512 they go
            // from 9 to 10 bits. They stay at 12 once the limit is 4096.
            if (s.next_code >= s.code_limit && s.code_limit < max_lzw_codes) {
                ++s.code_size;
                s.code_limit *= 2;
            }
        }
        // Stores the code as it was read, since the walk above has reduced code to a literal.
        s.old_code = incoming;
        if (s.stack_top > 0) return s.stack[--s.stack_top];
        code = gif_lzw_get_code(s, reader, zero_seen);
        if (code < 0) return code;
    }
    if (s.clear_code >= max_lzw_codes) return -2;
    // A literal stands for itself, which is where the prefix walk ends.
    for (int i = 0; i < s.clear_code; ++i) {
        s.prefix[i] = 0;
        s.suffix[i] = uint16_t(i);
    }
    for (int i = s.clear_code; i < max_lzw_codes; ++i) {
        s.prefix[i] = 0;
        s.suffix[i] = 0;
    }
    s.code_size = s.minimum_code_size + 1;
    s.code_limit = 2 * s.clear_code;
    s.next_code = s.clear_code + 2;
    s.stack_top = 0;
    // Repeated clear codes are skipped. The first code after them is returned directly and adds no
    // entry, as there is no previous string to extend; a negative result passes through to the
    // caller.
    do {
        s.first_code = s.old_code = gif_lzw_get_code(s, reader, zero_seen);
    } while (s.first_code == s.clear_code);
    return s.first_code;
}

bool gif_read_raster(tool::array<uint8_t>& indexes, gif_reader& reader, int32_t color_count,
                     int32_t width, int32_t height, bool interlaced, bool& zero_seen) {
    int64_t count = int64_t(width) * height;
    // The product is taken in 64 bits and must fit the int that set_size receives.
    if (count <= 0 || count > INT32_MAX) return false;
    indexes.set_size(int(count));
    uint8_t minimum_code_size = 0;
    if (!reader.read(&minimum_code_size, 1)) return false;
    std::unique_ptr<gif_lzw_state> lzw = gif_lzw_new(minimum_code_size);
    if (!lzw) return false;
    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from
    // 2, every 2nd from 1.
    static const int32_t pass_start[4] = {0, 4, 2, 1};
    static const int32_t pass_step[4] = {8, 8, 4, 2};
    int passes = interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        int32_t start = interlaced ? pass_start[pass] : 0;
        int32_t step = interlaced ? pass_step[pass] : 1;
        // For a height of 10 the interlaced order is rows 0 and 8, then 4, then 2 and 6, then 1,
        // 3, 5, 7 and 9. A pass whose start is past the last row does nothing.
        for (int32_t y = start; y < height; y += step) {
            uint8_t* row = indexes.head() + int64_t(y) * width;
            for (int32_t x = 0; x < width; ++x) {
                int value = lzw->stack_top > 0 ? lzw->stack[--lzw->stack_top]
                                               : gif_lzw_read_byte(*lzw, reader, zero_seen);
                // Rejects the negative end results and indexes outside the colour table. One bad
                // pixel fails the whole raster.
                if (value < 0 || value >= color_count) return false;
                row[x] = uint8_t(value);
            }
        }
    }
    // The end code and whatever sub-blocks remain of the raster.
    while (gif_lzw_read_byte(*lzw, reader, zero_seen) >= 0) {
    }
    return true;
}

std::unique_ptr<dib> gif_read_image(gif_reader& reader, const gif_screen& screen,
                                    gif_control& control, int64_t pixel_budget, bool& over_budget,
                                    decoded_form form) {
    // Tells the two kinds of null apart: with over_budget set, gif_decoder keeps the earlier
    // frames; without it, gif_decoder fails as a whole.
    over_budget = false;
    uint8_t descriptor[9];
    if (!reader.read(descriptor, 9)) return nullptr;
    int32_t left = little_endian_16(descriptor);
    int32_t top = little_endian_16(descriptor + 2);
    int32_t width = little_endian_16(descriptor + 4);
    int32_t height = little_endian_16(descriptor + 6);
    uint8_t flags = descriptor[8];
    bool local_table = flags & 0x80;
    bool interlaced = flags & 0x40;
    // The low three bits give the size as a power of two: 0 means 2 entries, 7 means 256.
    int32_t color_count = local_table ? 1 << ((flags & 7) + 1) : screen.color_count;
    // Clamped to the logical screen.
    if (left > screen.width) left = screen.width;
    if (top > screen.height) top = screen.height;
    if (left + width > screen.width) width = screen.width - left;
    if (top + height > screen.height) height = screen.height - top;
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    // Stored in the control because gif_decoder reads the frame's position from there after this
    // call.
    control.left = left;
    control.top = top;
    if (width == 0 || height == 0) return nullptr;
    // Tested before the index array and the picture are allocated.
    if (int64_t(width) * height > pixel_budget) {
        over_budget = true;
        return nullptr;
    }
    gif_color local_colors[256];
    if (local_table && gif_read_colormap(reader, color_count, local_colors) != 0) return nullptr;
    tool::array<uint8_t> indexes;
    bool zero_seen = false;
    if (!gif_read_raster(indexes, reader, color_count, width, height, interlaced, zero_seen))
        return nullptr;
    const gif_color* palette = local_table ? local_colors : screen.colors;
    const uint8_t* index = indexes.head();
    bool transparent = control.transparent >= 0;
    std::unique_ptr<dib> picture;
    // Transparency needs the fourth byte, so such a frame gets 32 bits whatever form was asked
    // for.
    if (transparent || form == decoded_form::four_bytes)
        picture.reset(new dib32(width, height));
    else
        picture.reset(new dib_section(width, height));
    if (!picture->is_valid()) return nullptr;
    const int32_t step = picture->bytes_per_pixel();
    // A transparent pixel shows the background colour with T = 255 (alpha 0).
    gif_color background =
        screen.background >= 0 ? palette[screen.background] : gif_color{255, 255, 255};
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = picture->row(y);
        // The index pointer runs on across rows because the raster has no padding, while p is
        // fetched anew for each row.
        for (int32_t x = 0; x < width; ++x, p += step, ++index) {
            bool clear = transparent && *index == control.transparent;
            const gif_color& c = clear ? background : palette[*index];
            p[0] = c.blue;
            p[1] = c.green;
            p[2] = c.red;
            if (step == 4) p[3] = clear ? 255 : 0;
        }
    }
    return picture;
}

// On success the caller owns result; on failure it is null. A null data pointer is refused, and
// refusal and past_limit may be null.
bool gif_decoder(const uint8_t* data, size_t size, image*& result, tool::string* refusal,
                 int64_t max_pixels, bool* past_limit, decoded_form form) {
    result = nullptr;
    if (!data) return false;
    gif_reader reader{data, data + size};
    uint8_t header[6];
    if (!reader.read(header, 6) || std::memcmp(header, "GIF", 3) != 0) return false;
    if (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0)
        return false;
    uint8_t descriptor[7];
    if (!reader.read(descriptor, 7)) return false;
    std::unique_ptr<gif_screen> screen(new gif_screen());
    screen->width = little_endian_16(descriptor);
    screen->height = little_endian_16(descriptor + 2);
    uint8_t flags = descriptor[4];
    screen->has_global_table = flags & 0x80;
    screen->color_count = 2 << (flags & 7);
    // The background byte is an index into the global table. Without that table, -1 makes
    // gif_read_image use white.
    screen->background = screen->has_global_table ? descriptor[5] : -1;
    if (max_pixels <= 0) max_pixels = current_decode_limits().max_pixels;
    // Two 16-bit sides can multiply to more than 32 bits hold, hence the 64-bit product.
    if (int64_t(screen->width) * screen->height > max_pixels) {
        if (past_limit) *past_limit = true;
        set_refusal(refusal, tool::string::format("a logical screen of more than %lld pixels",
                                                  static_cast<long long>(max_pixels)));
        return false;
    }
    if (screen->has_global_table) {
        if (gif_read_colormap(reader, screen->color_count, screen->colors) != 0) return false;
    } else {
        build_default_table(screen->colors);
    }

    gif_control control;
    int32_t loop_count = -1;
    std::vector<gif_frame> frames;
    // One budget covers the frames together. With a limit of 1000000, three frames of 640 x 480
    // leave 78400 and a fourth is cut. The first frame always fits, being clamped to a screen
    // already within the limit.
    int64_t pixel_budget = max_pixels;
    for (;;) {
        uint8_t introducer = 0;
        if (!reader.read(&introducer, 1)) break;
        if (introducer == 0x21) {
            uint8_t label = 0;
            if (!reader.read(&label, 1)) break;
            // Handled before gif_do_extension, which would skip the block without looking for the
            // loop count.
            if (label == 0xFF) {
                read_application_extension(reader, loop_count);
                continue;
            }
            if (gif_do_extension(control, reader, label) != 0) break;
            continue;
        }
        // Another introducer, such as the trailer, ends the stream, and the frames read so far are
        // kept.
        if (introducer != 0x2C) break;
        bool over_budget = false;
        std::unique_ptr<dib> frame =
            gif_read_image(reader, *screen, control, pixel_budget, over_budget, form);
        if (over_budget) {
            set_refusal(refusal, tool::string::format(
                                     "an animation cut after %d frames: frames of more "
                                     "than %lld pixels",
                                     int(frames.size()), static_cast<long long>(max_pixels)));
            break;
        }
        if (!frame || !frame->is_valid()) return false;
        gool::size extent = frame->size();
        pixel_budget -= int64_t(extent.width) * extent.height;
        frames.push_back(
            {std::move(frame), control.delay, control.disposal, control.left, control.top});
        // A graphic control applies to one image, so its values are copied into the frame first
        // and then cleared.
        control.reset();
    }
    if (frames.empty()) return false;
    // A lone frame becomes a plain picture; its delay, position and loop count are dropped.
    if (frames.size() == 1) {
        result = frames[0].picture.release();
        return true;
    }
    std::unique_ptr<animated_image> animation(new animated_image(screen->width, screen->height));
    // Delays are in hundredths of a second and become thousandths: 5 gives 50. A delay of 0 or a
    // missing one (-1) gives 100.
    for (gif_frame& f : frames)
        animation->add_frame(f.picture.release(), f.delay > 0 ? 10 * f.delay : 100, f.disposal,
                             point(f.left, f.top), 0);
    // A count of 0 is passed on too; only -1, meaning none was found, leaves the animation's own
    // value.
    if (loop_count >= 0) animation->loop_count = loop_count;
    result = animation.release();
    return true;
}

image* gif_codec::decode() {
    image* result = nullptr;
    // An animation cut by the pixel budget still returns an image, with the reason in refusal, so
    // a reason alone does not mean failure.
    if (!gif_decoder(cursor, remaining(), result, &refusal, max_pixels, &past_pixel_limit, form))
        return nullptr;
    return result;
}

} // namespace gool
