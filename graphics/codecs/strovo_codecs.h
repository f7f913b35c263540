// The codec steps of the graphics table: decoding a host's bytes into a 32-bit image and
// encoding one as PNG or JPEG.
#pragma once

#include "core/tool_array.h"
#include "graphics/gool_dib.h"

#include <cstdint>

namespace gool {

// The 32-bit image the bytes decode to (a 24-bit one converted), in the engine's transparency
// form; null when they decode to nothing of the kind.
tool::handle<dib32> strovo_decode(const uint8_t* bytes, uint32_t length);
// The image (in the engine's transparency form) as PNG, or JPEG of the quality; false when
// nothing was encoded.
bool strovo_encode(dib32& picture, bool jpeg, int32_t quality, tool::array<uint8_t>& out);

} // namespace gool
