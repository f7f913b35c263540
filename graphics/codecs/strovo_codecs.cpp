// The graphics table's codec steps, through the image factory and its PNG and JPEG encoders.
#include "graphics/codecs/strovo_codecs.h"

#include "graphics/image_factory.h"

namespace gool {

tool::handle<dib32> strovo_decode(const uint8_t* bytes, uint32_t length) {
    if (!bytes || !length) return nullptr;
    // The pixel formats decode straight into 32 bits, so no 24-bit image is held beside the
    // 32-bit one.
    tool::handle<image> decoded(
        image_from_bytes(tool::string(), bytes, length, nullptr, decoded_form::four_bytes));
    if (!decoded) return nullptr;
    // A 32-bit image itself, a new 32-bit copy of a 24-bit one, nothing for the other kinds.
    tool::handle<dib32> pixels(decoded->as_dib32());
    if (!pixels || !pixels->is_valid()) return nullptr;
    return pixels;
}

bool strovo_encode(dib32& picture, bool jpeg, int32_t quality, tool::array<uint8_t>& out) {
    return encode_image(&picture, out, jpeg ? image_type_jpeg : image_type_png, quality) > 0;
}

} // namespace gool
