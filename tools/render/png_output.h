// Writing the rendered bitmap as a PNG: premultiplied blue, green, red and alpha bytes become
// straight red, green, blue and alpha, written with libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render_tool {

// The straight-alpha RGBA bytes of width x height premultiplied BGRA pixels whose rows start
// stride bytes apart (first is the top row, stride negative for bottom-up rows). The engine
// premultiplies a colour c by alpha a as (c * a) >> 8; each colour is divided back by that rule,
// so that opaque pixels keep the colour painted, and kept to 255 where a colour byte exceeds
// what its alpha allows. Alpha 0 gives four zero bytes.
std::vector<uint8_t> straight_rgba(const uint8_t* first, ptrdiff_t stride, int width, int height);

// Writes the pixels to path; on failure answers false with libpng's or the system's reason.
bool write_png(const std::string& path, const uint8_t* first, ptrdiff_t stride, int width,
               int height, std::string& error);

} // namespace render_tool
