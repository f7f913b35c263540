// The image factory: the one road from the bytes of an image file to an image. The format is
// told by the bytes alone, never by a MIME type or a file extension.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_string.h"
#include "graphics/gool_image.h"

#include <cstddef>
#include <cstdint>

namespace gool {

// Tries the decoders in their fixed order (GIF, BMP, PNG, JPEG, SVG, icon file) and answers the
// first image made, with the URL, a copy of the bytes and the type code of its decoder stored
// on it; a new image that no handle holds yet (the caller takes it into a tool::handle), or
// null for fewer than 5 bytes and for bytes that no decoder accepts. Of the decoders only the
// icon-file one is built so far: every other format answers null until its codec exists.
image* image_from_bytes(const tool::string& url, const uint8_t* data, size_t size);
// image_from_bytes over the whole array.
image* load_image(const tool::array<uint8_t>& bytes, const tool::string& url);

// Reads the directory of an icon file (reserved 0, type 1, then 16-byte entries whose first
// two bytes are width and height): the smallest and the largest width and height over the
// entries with both bytes non-zero (a 0 stands for 256 and is not counted). Only entries
// present in the data are read, whatever count the directory gives. False for fewer than 5
// bytes, for another header (a cursor file among them) and when no entry counted.
bool ico_probe(const uint8_t* data, size_t size, gool::size& smallest, gool::size& largest);

} // namespace gool
