// The graphics table's codec steps: decoding through the image factory; encoding waits for the
// PNG and JPEG encoders, so nothing is encoded yet.
#include "graphics/strovo_codecs.h"

#include "graphics/image_factory.h"

namespace gool {

tool::handle<dib32> strovo_decode(const uint8_t* bytes, uint32_t length) {
    if (!bytes || !length) return nullptr;
    tool::handle<image> decoded(image_from_bytes(tool::string(), bytes, length));
    if (!decoded) return nullptr;
    // A 32-bit image itself, a new 32-bit copy of a 24-bit one, nothing for the other kinds.
    return tool::handle<dib32>(decoded->as_dib32());
}

bool strovo_encode(dib32&, bool, int32_t, tool::array<uint8_t>&) {
    return false;
}

} // namespace gool
