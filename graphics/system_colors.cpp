// System colour references resolved through the platform's system colours.
#include "graphics/system_colors.h"

#include "platform/user32/user32.h"

namespace gool {

namespace {

// The platform gives 0x00BBGGRR: the engine form of an opaque colour.
uint32_t system_color(int index) {
    return uint32_t(GetSysColor(index)) & 0x00FFFFFF;
}

// The channel-wise mean of two opaque colours.
uint32_t mixture(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return out;
}

bool is_reference(uint32_t color) {
    return (color & 0xFFFFFF00u) == 0xFF000000u && (color & 0xFF) >= 1 && (color & 0xFF) <= 32;
}

} // namespace

uint32_t resolve_color(uint32_t color) {
    if (!is_reference(color)) return color;
    int n = int(color & 0xFF);
    if (n <= 30) return system_color(n);
    if (n == 31) return mixture(system_color(COLOR_3DLIGHT), system_color(COLOR_WINDOW));
    return mixture(system_color(COLOR_3DLIGHT), system_color(COLOR_BTNFACE));
}

bool color_is_transparent(uint32_t color) {
    if (color == 0xFF000000u || color == 0xFFFFFFFFu) return true;
    if ((color >> 24) != 0xFF) return false;
    // Numbers up to 32 name system colours and their mixes, which are opaque; "invert" and the
    // numbers above it stay fully transparent.
    return (color & 0xFF) > 32;
}

} // namespace gool
