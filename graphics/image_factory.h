// The image factory: the one road from the bytes of an image file to an image, and from a pixel
// image back to PNG or JPEG bytes. The format is told by the bytes alone, never by a MIME type
// or a file extension.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_string.h"
#include "graphics/gool_image.h"
#include "graphics/image_limits.h"

#include <cstddef>
#include <cstdint>

namespace gool {

// Tries the decoders in their fixed order (GIF, BMP, PNG, JPEG, SVG, icon file) and answers the
// first image made, with the URL, a copy of the bytes and the type code of its decoder stored
// on it; a new image that no handle holds yet (the caller takes it into a tool::handle), or
// null for fewer than 5 bytes and for bytes that no decoder accepts. A decoder that refuses
// bytes of its format for a reason of this engine's own (a decode limit, counts the data
// cannot hold, an animation cut short) has the URL and the reason written once to the debug
// channel. With a budget, the decoders make no more pixels than it has left, and the image made
// is charged to it; an image refused for the budget is reported as such.
// The form asks the decoders for 32-bit pixels where they can make them (decoded_form).
image* image_from_bytes(const tool::string& url, const uint8_t* data, size_t size,
                        pixel_budget* budget = nullptr, decoded_form form = decoded_form::natural);
// image_from_bytes over the whole array.
image* load_image(const tool::array<uint8_t>& bytes, const tool::string& url,
                  pixel_budget* budget = nullptr);

// The pixels a decoded image holds: its own, or the sum of an animation's frames; 0 for kinds
// without pixels in memory (SVG documents, icon files).
int64_t decoded_pixels(image& picture);

// Reads the directory of an icon file (reserved 0, type 1, then 16-byte entries whose first
// two bytes are width and height): the smallest and the largest width and height over the
// entries with both bytes non-zero (a 0 stands for 256 and is not counted). Only entries
// present in the data are read, whatever count the directory gives. False for fewer than 5
// bytes, for another header (a cursor file among them) and when no entry counted.
bool ico_probe(const uint8_t* data, size_t size, gool::size& smallest, gool::size& largest);

// Appends the image to output as type 1 (PNG) or 2 (JPEG, at the quality given, which PNG
// does not use) and answers the length of output afterwards; 0, output untouched, for any
// other type, an image without pixels or an encoder failure.
int32_t encode_image(image* picture, tool::array<uint8_t>& output, int32_t type, int32_t quality);

// Fills the image's encoded bytes and their type from its pixels: an image without alpha gets
// the shorter of its PNG and its JPEG (quality 85) form, JPEG on a tie; one with alpha gets
// PNG. Nothing changes when neither can be made.
void encode_on_demand(image& picture);

} // namespace gool
