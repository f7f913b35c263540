// The graphics table's codec steps. The image factory and its encoders are not part of the
// engine yet: nothing decodes and nothing is encoded.
#include "graphics/strovo_codecs.h"

namespace gool {

tool::handle<dib32> strovo_decode(const uint8_t*, uint32_t) {
    return nullptr;
}

bool strovo_encode(dib32&, bool, int32_t, tool::array<uint8_t>&) {
    return false;
}

} // namespace gool
