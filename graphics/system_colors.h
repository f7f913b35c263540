// Colours that name a system colour (0xFF0000nn) and their resolution to the system's current
// colours.
#pragma once

#include <cstdint>

namespace gool {

// Resolves a colour reference: 0xFF0000nn with nn from 1 to 30 gives the system colour nn, 31
// the mixture of system colours 22 and 5, 32 the mixture of 22 and 15; every other colour
// (no-colour 0xFF000000, "invert" 0xFF000021 and plain colours) is returned unchanged.
uint32_t resolve_color(uint32_t color);
// True for no-colour (0xFF000000), for "transparent" (0xFFFFFFFF) and for the colours of the
// system-colour form (top byte 0xFF) that name no system colour: "invert" (low byte 0x21) and
// the numbers above it.
bool color_is_transparent(uint32_t color);

} // namespace gool
