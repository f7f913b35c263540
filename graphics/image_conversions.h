// Images made from outside forms: icons from icon files and image lists, device-dependent
// bitmaps and packed DIBs (the clipboard's CF_DIB).
#pragma once

#include "graphics/gool_ddb.h"
#include "graphics/gool_dib.h"
#include "platform/user32/comctl32.h"

#include <cstddef>
#include <cstdint>

namespace gool {

// The 32-bit rendering of one entry of an icon file (count bytes at directory): the largest
// entry that fits max_width x max_height (the deepest of equal sizes), else the deepest entry
// of exactly exact_width x exact_height. Null when no entry is chosen, when the directory or
// the entry's bytes lie outside the data, or when the entry cannot be decoded.
tool::handle<dib32> icon_from_resource(int32_t max_width, int32_t max_height, int32_t exact_width,
                                       int32_t exact_height, const uint8_t* directory,
                                       size_t count);

// The 32-bit rendering of entry index of the image list at width x height; null when the
// images cannot be made.
tool::handle<dib32> icon_from_image_list(HIMAGELIST list, int32_t index, int32_t width,
                                         int32_t height);

// A copy of the bitmap's pixels: a 32-bit image (its fourth byte turned into transparency) for
// a 32-bit bitmap, else a 24-bit one.
tool::handle<dib> ddb_to_dib(ddb& bitmap);

// The image of a packed DIB of count bytes (a BITMAPINFOHEADER, 4 x colours-used table bytes,
// the pixels): 24 bits give a 24-bit image, 32 bits a 32-bit one (alpha turned into
// transparency). Null for other depths, compression, a size below 1 or over 2^28 pixels, or
// fewer pixel bytes than the image needs.
tool::handle<dib> dib_from_packed_dib(const uint8_t* packed, size_t count);

} // namespace gool
