// The image factory's sniffing order and the icon-directory probe.
#include "graphics/image_factory.h"

#include "graphics/icon_image.h"

#include <algorithm>
#include <climits>

namespace gool {

namespace {

constexpr size_t icon_header_size = 6;
constexpr size_t icon_entry_size = 16;

// The icon-file step: an icon image over the whole file.
image* icon_from_bytes(const uint8_t* data, size_t size) {
    gool::size smallest, largest;
    if (!ico_probe(data, size, smallest, largest)) return nullptr;
    return new icon_image(tool::array<uint8_t>(data, int(size)), smallest, largest);
}

struct decoder_step {
    image_type type;
    image* (*decode)(const uint8_t* data, size_t size);
};

// In the order the formats are tried; the GIF, BMP, PNG, JPEG and SVG steps come with their
// codecs.
const decoder_step decoder_steps[] = {
    {image_type_ico, icon_from_bytes},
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

image* image_from_bytes(const tool::string& url, const uint8_t* data, size_t size) {
    // The image keeps a copy of the bytes in an array counted in 32 bits.
    if (!data || size < 5 || size > size_t(INT_MAX)) return nullptr;
    for (const decoder_step& step : decoder_steps) {
        image* made = step.decode(data, size);
        if (!made) continue;
        made->url = url;
        // The icon image keeps the file's bytes already.
        if (made->data.size() != int(size)) made->data = tool::array<uint8_t>(data, int(size));
        made->type = step.type;
        return made;
    }
    return nullptr;
}

image* load_image(const tool::array<uint8_t>& bytes, const tool::string& url) {
    return image_from_bytes(url, bytes.head(), size_t(bytes.size()));
}

} // namespace gool
