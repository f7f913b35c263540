// Gathering the animation chunks of an animated PNG and rebuilding each frame as a PNG stream.
#include "graphics/codecs/apng_frames.h"

#include <zlib.h>

#include <cstring>

namespace gool {

namespace {

// Gathers the animation chunks of a PNG and wraps each frame's data as a PNG file of its own.
// add_chunk sorts the chunks: a frame control opens a frame, and frame data is appended to the
// frame opened last. image_started splits the work in two, deciding whether there is an animation
// and whether the image data is its first frame. The first fault stops the gathering and keeps the
// frames before it. build_frame_stream works apart from the collector, on one frame and the file's
// header fields.
uint32_t big_endian_32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint16_t big_endian_16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

bool same_name(const char (&name)[5], const char* other) {
    return std::memcmp(name, other, 4) == 0;
}

void append_32(tool::array<uint8_t>& out, uint32_t v) {
    const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.append(bytes, 4);
}

// Length, name, data and the CRC of name and data.
void append_chunk(tool::array<uint8_t>& out, const char* name, const uint8_t* data, int size) {
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name), 4);
    // zlib's crc32 gives its starting value for a null buffer, which would lose the CRC of the
    // name, so a chunk without data, such as IEND, must pass this by.
    if (size > 0) crc = crc32(crc, data, uInt(size));
    append_32(out, uint32_t(size));
    out.append(reinterpret_cast<const uint8_t*>(name), 4);
    out.append(data, size);
    append_32(out, uint32_t(crc));
}

} // namespace

void apng_collector::set_canvas(uint32_t width, uint32_t height) {
    canvas_width_ = width;
    canvas_height_ = height;
}

bool apng_collector::add_chunk(const char (&name)[5], const uint8_t* data, size_t size) {
    if (same_name(name, "acTL")) {
        // Only the first, and only before the image data, counts.
        if (after_image_ || seen_actl_) return true;
        seen_actl_ = true;
        // An acTL of another length still counts as the one seen: the announced count stays 0 and
        // image_started finds no animation.
        if (size == 8) {
            announced_ = big_endian_32(data);
            plays_ = big_endian_32(data + 4);
        }
        return true;
    }
    // Chunks that are passed over or found faulty answer true, so the reading goes on. Only frame
    // data too long for the array's int size answers false.
    if (ended_ || (after_image_ && !animated_)) return true;
    if (same_name(name, "fcTL")) return frame_control(data, size);
    if (same_name(name, "fdAT")) return frame_data(data, size);
    return true;
}

void apng_collector::image_started() {
    after_image_ = true;
    animated_ = seen_actl_ && announced_ > 0;
    if (!animated_) {
        frames_.clear();
        return;
    }
    // With no frame control so far, the image data is not part of the animation, and the frames
    // begin with the first control after it.
    if (frames_.is_empty()) return;
    apng_frame& first = frames_[0];
    first.from_idat = true;
    const apng_frame_control& c = first.control;
    // The image data is the first frame only as a whole.
    if (c.width != canvas_width_ || c.height != canvas_height_ || c.x != 0 || c.y != 0)
        end("a first frame that differs from the image", true);
}

void apng_collector::end(const char* reason, bool drop_current) {
    ended_ = true;
    end_reason_ = reason;
    // Callers ask for the drop when the fault leaves the last frame incomplete or unusable. A
    // faulty control is not in the array yet, so the frames there stay.
    if (drop_current && !frames_.is_empty()) frames_.remove(frames_.size() - 1, 1);
}

bool apng_collector::frame_control(const uint8_t* data, size_t size) {
    // The normal finish, without a reason: with 3 frames announced, the fourth control stops the
    // gathering before its contents are looked at.
    if (after_image_ && uint32_t(frames_.size()) >= announced_) {
        ended_ = true; // every announced frame is here
        return true;
    }
    if (size != 26) {
        end("a frame control of the wrong length", false);
        return true;
    }
    // Controls and frame data share one counter, for example control 0, control 1, data 2, data 3,
    // control 4.
    if (big_endian_32(data) != next_sequence_) {
        end("an animation chunk out of sequence", false);
        return true;
    }
    ++next_sequence_;
    if (!after_image_ && !frames_.is_empty()) {
        end("two frame controls before the image data", false);
        return true;
    }
    apng_frame frame;
    apng_frame_control& c = frame.control;
    c.width = big_endian_32(data + 4);
    c.height = big_endian_32(data + 8);
    c.x = big_endian_32(data + 12);
    c.y = big_endian_32(data + 16);
    c.delay_numerator = big_endian_16(data + 20);
    c.delay_denominator = big_endian_16(data + 22);
    c.dispose = data[24];
    c.blend = data[25];
    if (c.width == 0 || c.height == 0) {
        end("an empty frame", false);
        return true;
    }
    // Added in 64 bits: in 32 bits an x of 0xFFFFFFFF with a width of 2 would wrap to 1 and pass.
    if (uint64_t(c.x) + c.width > canvas_width_ || uint64_t(c.y) + c.height > canvas_height_) {
        end("a frame outside the canvas", false);
        return true;
    }
    frames_.push(std::move(frame));
    return true;
}

bool apng_collector::frame_data(const uint8_t* data, size_t size) {
    if (size < 4) {
        end("frame data of the wrong length", true);
        return true;
    }
    if (big_endian_32(data) != next_sequence_) {
        end("an animation chunk out of sequence", true);
        return true;
    }
    ++next_sequence_;
    if (!after_image_) {
        end("frame data before the image data", true);
        return true;
    }
    // A frame held by the image data takes no frame data, so it is kept whole and only the
    // gathering ends.
    if (frames_.is_empty() || frames_[frames_.size() - 1].from_idat) {
        end("frame data without a frame control", false);
        return true;
    }
    if (size - 4 > size_t(INT32_MAX)) return false;
    frames_[frames_.size() - 1].data.append(data + 4, int(size - 4));
    return true;
}

tool::array<uint8_t> build_frame_stream(const png_stream_header& header, const apng_frame& frame) {
    tool::array<uint8_t> out;
    if (frame.data.is_empty()) return out;
    static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    uint8_t ihdr[13];
    const uint32_t size_fields[2] = {frame.control.width, frame.control.height};
    // PNG stores the size high byte first: a width of 300 becomes 0, 0, 1, 44.
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 4; ++b)
            ihdr[i * 4 + b] = uint8_t(size_fields[i] >> (24 - 8 * b));
    ihdr[8] = header.bit_depth;
    ihdr[9] = header.color_type;
    ihdr[10] = 0; // deflate
    ihdr[11] = 0; // adaptive filtering
    ihdr[12] = header.interlace;
    uint8_t gamma[4] = {uint8_t(header.gamma >> 24), uint8_t(header.gamma >> 16),
                        uint8_t(header.gamma >> 8), uint8_t(header.gamma)};
    // gAMA goes before PLTE, where the library takes it.
    out.append(signature, 8);
    append_chunk(out, "IHDR", ihdr, 13);
    if (header.has_gamma) append_chunk(out, "gAMA", gamma, 4);
    if (!header.palette.is_empty())
        append_chunk(out, "PLTE", header.palette.head(), header.palette.size());
    if (!header.transparency.is_empty())
        append_chunk(out, "tRNS", header.transparency.head(), header.transparency.size());
    // The parts were joined in order into one compressed stream, so a single IDAT can carry them.
    append_chunk(out, "IDAT", frame.data.head(), frame.data.size());
    append_chunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace gool
