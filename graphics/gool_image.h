// The image interface behind which every picture of the engine lives, the image type codes of
// encoded file bytes, and the nine-part division of a rectangle used by expanded drawing.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "graphics/image_limits.h"

#include <array>
#include <cstdint>

// One of the style sheets' image transformations, linked into a chain (the style subsystem's).
class image_filter;

namespace gool {

class surface;
class dib32;

// Codes of the encoded form an image was made from; no other value is ever stored.
enum image_type : int32_t {
    image_type_none = 0,
    image_type_png = 1, // also animated PNG
    image_type_jpeg = 2,
    image_type_gif = 3,
    image_type_bmp = 4,
    image_type_svg = 5,
    image_type_ico = 6,
};

// The pixel kind a decode makes: the one that fits the file (24 bits without transparency), or
// 32 bits whatever the file holds, for callers that need 32-bit pixels (made so by the decoder
// rather than copied afterwards).
enum class decoded_form { natural, four_bytes };

// The MIME name of a type code ("image/png" ...); null for 0 and any other code.
const char* image_mime_type(int32_t type);
// The file extension of a type code 1..6 (".png" ...); null for any other code.
const char* image_kind_extension(int32_t type);

// The widths of the fixed border bands of nine-part drawing, in pixels.
typedef sides<int32_t> margins;

// Bits of the stretch mask of nine-part drawing: a set bit stretches that part over its
// destination, a clear bit tiles it.
enum stretch_bits : uint32_t {
    stretch_top = 1,
    stretch_left = 2,
    stretch_middle = 4,
    stretch_right = 8,
    stretch_bottom = 16,
};

// The nine parts of a rectangle in reading order (0 top-left corner, 1 top edge, 2 top-right
// corner, 3 left edge, 4 centre, 5 right edge, 6 bottom-left, 7 bottom edge, 8 bottom-right).
// Margins that do not fit are cut: when left + right exceed the width, a zero margin leaves
// the whole width to the other one, else the right one gives way; a negative margin counts as
// 0. A part of width or height 0 is empty.
std::array<rect, 9> nine_parts(const rect& outer, const margins& m);

// What an image reports of its opaque pixels (image::opaque_area): opaque_inside when every
// pixel of the covered rectangle is opaque, and a side bit when that rectangle reaches the
// image's edge on that side.
enum opaque_area_bits : uint32_t {
    opaque_inside = 1,
    opaque_reaches_left = 2,
    opaque_reaches_top = 4,
    opaque_reaches_right = 8,
    opaque_reaches_bottom = 16,
    opaque_everywhere = 31,
};

// A picture: decoded bitmaps, icons, animated images, theme parts, SVG documents. Painting
// code asks it for its size, has it drawn into a rectangle of a surface and asks it for
// transformed copies. Always held through tool::handle; created with a count of 0. The copies
// it hands out (mirrored, filtered, scaled) belong to its caches and stay valid at least while
// it lives and its caches are not dropped (drop_derived).
class image : public tool::resource {
public:
    image() = default;
    ~image() override;

    virtual bool is_valid() const { return false; }
    // True for kinds whose pixels lie in memory and can be addressed row by row.
    virtual bool has_pixels() const { return false; }
    virtual bool is_animated() const { return false; }
    // True for kinds that may contain transparent pixels.
    virtual bool has_transparency() const { return false; }
    // Fills the area with copies of the whole image; the origin shifts the tiling pattern.
    virtual void draw_tiled(surface* target, const rect& area, int32_t origin_x,
                            int32_t origin_y) = 0;
    // Draws the source rectangle of the image scaled into the destination rectangle.
    virtual void draw(surface* target, const rect& dst, const rect& src) = 0;
    virtual gool::size size() const = 0;
    virtual gool::size natural_size() const { return size(); }
    virtual bool is_fully_transparent() const { return false; }
    // Nine-part drawing; this base draws the whole image stretched and ignores margins and mask.
    virtual void draw_expanded(surface* target, const rect& dst, const margins& m,
                               uint32_t stretch_mask);
    virtual image* mirrored() { return this; }
    virtual image* mirrored_alt() { return this; }
    virtual image* filtered(image_filter* chain) {
        (void)chain;
        return this;
    }
    virtual void drop_derived() {}
    // The encoded bytes with their MIME name and extension; an empty array, the two strings
    // untouched, when the image has none.
    virtual tool::array<uint8_t> get_data(tool::string& mime, tool::string& extension);
    virtual dib32* as_dib32() { return nullptr; }
    // The colours of the nine parts that are one solid colour (bit i of mask for part i);
    // false when the kind does not analyse its parts.
    [[nodiscard]] virtual bool solid_parts(const margins& m, uint32_t (&colors)[9],
                                           uint32_t& mask) {
        (void)m;
        (void)colors;
        (void)mask;
        return false;
    }

    // The opaque-area query (opaque_area_bits) and the covered rectangle in image pixels. Kinds
    // without transparency cover the whole image; this base knows nothing of other kinds' pixels
    // and answers 0.
    virtual uint32_t opaque_area(rect& covered);

    void draw_part(surface* target, const rect& dst, const rect& src) { draw(target, dst, src); }
    // The whole image into the destination rectangle.
    void draw_whole(surface* target, const rect& dst);
    // The whole image at its own size with its top-left corner at the point.
    void draw_at(surface* target, const point& at);

    // The encoded file form when known (from the image factory or made by get_data).
    tool::array<uint8_t> data;
    int32_t type = image_type_none; // of data
    tool::string url;               // where the image was loaded from
    tool::string name;              // the name of an embedded image ("cid:" images)
    int32_t reserved = 0;
    // The budget the image factory charged for the decoded pixels, given back on destruction.
    tool::handle<pixel_budget> charged_budget;
    int64_t charged_pixels = 0;
};

// Holds an image that already has an owner for the length of an operation, so that dropping
// derived copies (which may be what owns it) cannot free it midway. An image nobody holds yet
// is left alone: taking and dropping its first reference would delete it.
inline tool::handle<image> hold_image(image* picture) {
    if (!picture || picture->ref_count() <= 0) return nullptr;
    return tool::handle<image>(picture);
}

} // namespace gool
