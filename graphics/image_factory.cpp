// The image factory's sniffing order, the icon-directory probe, encoding to a format and the
// encoding on demand of pixel images.
#include "graphics/image_factory.h"

#include "core/tool_debug.h"
#include "graphics/codecs/animated_image.h"
#include "graphics/codecs/icon_image.h"
#include "graphics/codecs/image_codec.h"
#include "graphics/gool_dib.h"
#include "graphics/svg/svg_image.h"

#include <algorithm>
#include <climits>

namespace gool {

namespace {

constexpr size_t icon_header_size = 6;
constexpr size_t icon_entry_size = 16;

// One pass over the decoders: the pixels they may make and why one refused.
struct decode_attempt {
    int64_t max_pixels = 0;
    tool::string refusal;
    bool past_pixel_limit = false;
    decoded_form form = decoded_form::natural;
};

template <class Codec>
image* run_codec(const uint8_t* data, size_t size, decode_attempt& attempt) {
    Codec codec(data, size);
    codec.max_pixels = std::min(codec.max_pixels, attempt.max_pixels);
    codec.form = attempt.form;
    image* made = codec.decode();
    if (attempt.refusal.is_empty()) {
        attempt.refusal = codec.refusal;
        attempt.past_pixel_limit = codec.past_pixel_limit;
    }
    return made;
}

// The icon-file step: an icon image over the whole file.
image* icon_from_bytes(const uint8_t* data, size_t size, decode_attempt&) {
    gool::size smallest, largest;
    if (!ico_probe(data, size, smallest, largest)) return nullptr;
    return new icon_image(tool::array<uint8_t>(data, int(size)), smallest, largest);
}

// The SVG step: an SVG image over the whole file when "<svg" starts in its first 512 bytes.
image* svg_from_bytes(const uint8_t* data, size_t size, decode_attempt&) {
    return svg_image_probe(data, size);
}

struct decoder_step {
    image_type type;
    // Null for a step whose image kind is not built in.
    image* (*decode)(const uint8_t* data, size_t size, decode_attempt& attempt);
};

// In the order the formats are tried; each decoder rejects foreign bytes by its own test.
const decoder_step decoder_steps[] = {
    {image_type_gif, run_codec<gif_codec>}, {image_type_bmp, run_codec<bmp_codec>},
    {image_type_png, run_codec<png_codec>}, {image_type_jpeg, run_codec<jpeg_codec>},
    {image_type_svg, svg_from_bytes},       {image_type_ico, icon_from_bytes},
};

} // namespace

bool ico_probe(const uint8_t* data, size_t size, gool::size& smallest, gool::size& largest) {
    if (!data || size < 5) return false;
    if (data[0] != 0 || data[1] != 0 || data[2] != 1 || data[3] != 0) return false;
    smallest = gool::size(INT_MAX, INT_MAX);
    largest = gool::size(0, 0);
    size_t count = size >= icon_header_size ? size_t(data[4]) | size_t(data[5]) << 8 : 0;
    size_t present = size >= icon_header_size ? (size - icon_header_size) / icon_entry_size : 0;
    count = std::min(count, present);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + icon_header_size + i * icon_entry_size;
        int width = entry[0];
        int height = entry[1];
        if (width == 0 || height == 0) continue;
        smallest = gool::size(std::min(smallest.width, width), std::min(smallest.height, height));
        largest = gool::size(std::max(largest.width, width), std::max(largest.height, height));
    }
    return largest.width > 0 && largest.height > 0;
}

int64_t decoded_pixels(image& picture) {
    if (auto* animation = dynamic_cast<animated_image*>(&picture)) {
        int64_t sum = 0;
        for (const animation_frame& frame : animation->frames)
            if (frame.picture) sum += decoded_pixels(*frame.picture);
        return sum;
    }
    if (!picture.has_pixels()) return 0;
    gool::size extent = picture.size();
    return int64_t(extent.width) * extent.height;
}

image* image_from_bytes(const tool::string& url, const uint8_t* data, size_t size,
                        pixel_budget* budget, decoded_form form) {
    // The image keeps a copy of the bytes in an array counted in 32 bits.
    if (!data || size < 5 || size > size_t(INT_MAX)) return nullptr;
    int64_t process_limit = current_decode_limits().max_pixels;
    // The decoders stop at what the budget has left, before they allocate; at least 1, which
    // the decoders take as a limit (an image that still fits is then refused when charged).
    decode_attempt attempt;
    attempt.max_pixels = process_limit;
    attempt.form = form;
    if (budget)
        attempt.max_pixels = std::min(process_limit, std::max<int64_t>(1, budget->available()));
    image* made = nullptr;
    image_type type = image_type_none;
    for (const decoder_step& step : decoder_steps) {
        if (!step.decode) continue;
        made = step.decode(data, size, attempt);
        if (!made) continue;
        type = step.type;
        break;
    }
    // Charged here; another decode against the same budget may have taken what was left.
    if (made && budget) {
        int64_t pixels = decoded_pixels(*made);
        if (budget->charge(pixels)) {
            made->charged_budget = budget;
            made->charged_pixels = pixels;
        } else {
            delete made; // no handle holds it yet
            made = nullptr;
            attempt.past_pixel_limit = true;
            attempt.refusal = tool::string();
        }
    }
    bool past_budget = budget && attempt.past_pixel_limit && attempt.max_pixels < process_limit;
    if (past_budget)
        attempt.refusal =
            tool::string::format("the document's images would hold more than %lld pixels together",
                                 static_cast<long long>(budget->limit()));
    if (attempt.refusal.length())
        tool::debug_print("IMAGE ERROR in %s: %s\n", url.c_str(), attempt.refusal.c_str());
    if (!made) return nullptr;
    made->url = url;
    // The icon image keeps the file's bytes already.
    if (made->data.size() != int(size)) made->data = tool::array<uint8_t>(data, int(size));
    made->type = type;
    return made;
}

image* load_image(const tool::array<uint8_t>& bytes, const tool::string& url,
                  pixel_budget* budget) {
    return image_from_bytes(url, bytes.head(), size_t(bytes.size()), budget);
}

int32_t encode_image(image* picture, tool::array<uint8_t>& output, int32_t type, int32_t quality) {
    if (type == image_type_png) return png_codec(nullptr, 0, &output).encode(picture, quality);
    if (type == image_type_jpeg) return jpeg_codec(nullptr, 0, &output).encode(picture, quality);
    return 0;
}

void encode_on_demand(image& picture) {
    dib* pixels = dib::pixel_source(&picture);
    if (!pixels) return;
    tool::array<uint8_t> png;
    int32_t png_size = encode_image(&picture, png, image_type_png, 0);
    if (!pixels->has_alpha_channel()) {
        tool::array<uint8_t> jpeg;
        int32_t jpeg_size = encode_image(&picture, jpeg, image_type_jpeg, 85);
        if (jpeg_size > 0 && (png_size == 0 || jpeg_size <= png_size)) {
            picture.data = std::move(jpeg);
            picture.type = image_type_jpeg;
            return;
        }
    }
    if (png_size == 0) return;
    picture.data = std::move(png);
    picture.type = image_type_png;
}

} // namespace gool
