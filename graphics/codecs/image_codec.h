// The codec objects: one decode of an image file's bytes or one encode of an image into them,
// for PNG (with animated PNG), JPEG, GIF and BMP.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "graphics/gool_image.h"

#include <cstddef>
#include <cstdint>

namespace gool {

// Made on the stack for one decode or one encode. A decoder reads the bytes from cursor to
// end; an encoder appends to output. A decoder that recognises its format and still refuses
// the input (past a decode limit, counts that the data cannot hold) or cuts it short (an
// animation ended early) leaves the reason in refusal, which the image factory reports.
class image_codec {
public:
    image_codec(const uint8_t* data, size_t size, tool::array<uint8_t>* output = nullptr);
    virtual ~image_codec();
    image_codec(const image_codec&) = delete;
    image_codec& operator=(const image_codec&) = delete;

    // A new image that no handle holds yet (the caller takes it into a tool::handle), or null.
    [[nodiscard]] virtual image* decode() = 0;
    // Appends the encoded form of the image to output; the length of output afterwards, or 0
    // when nothing usable was written (output is then as it was).
    virtual int32_t encode(image* picture, int32_t quality) = 0;

    // Copies n bytes from the cursor and advances it; when fewer remain, copies nothing, leaves
    // the cursor and answers false.
    [[nodiscard]] bool read(void* buffer, size_t n);
    size_t remaining() const { return size_t(end - cursor); }
    // Records the reason of a refusal; the first one recorded stands.
    void refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Records that the image is past max_pixels, as the refusal of an image of more pixels.
    void refuse_pixels();

    const uint8_t* begin;
    const uint8_t* end;
    const uint8_t* cursor;
    tool::array<uint8_t>* output;
    tool::string refusal;
    // The pixels a decode may make: the decode limit in force, or less when the image factory
    // lowers it to what an owner's budget has left.
    int64_t max_pixels;
    bool past_pixel_limit = false; // the image, or its first frame, was past max_pixels
    // The PNG, JPEG, GIF and BMP decoders make a 32-bit image (opaque) where they would make a
    // 24-bit one; the other decoders make their own kinds.
    decoded_form form = decoded_form::natural;
};

// PNG files, animated ones too; encodes 8-bit RGB or RGBA. The quality is not used.
class png_codec final : public image_codec {
public:
    using image_codec::image_codec;
    image* decode() override;
    int32_t encode(image* picture, int32_t quality) override;
};

// JPEG files (baseline and progressive; CMYK files are not decoded); encodes with the quality
// handed to the JPEG library unchanged.
class jpeg_codec final : public image_codec {
public:
    using image_codec::image_codec;
    image* decode() override;
    int32_t encode(image* picture, int32_t quality) override;
};

// GIF 87a and 89a files, animated ones too; writes nothing.
class gif_codec final : public image_codec {
public:
    using image_codec::image_codec;
    image* decode() override;
    int32_t encode(image*, int32_t) override { return 0; }
};

// Windows bitmap files with the 40-byte header; encodes a pixel image as such a file.
class bmp_codec final : public image_codec {
public:
    using image_codec::image_codec;
    image* decode() override;
    // Appends the file header, the image's own information header and its pixel rows as they
    // lie in memory; answers the file's size, also without an output array (0 for an image
    // without pixels).
    int32_t encode(image* picture, int32_t quality) override;
};

} // namespace gool
