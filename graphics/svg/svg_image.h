// The SVG image kind: an image that keeps its SVG text and renders it with the vector canvas
// into a cached 32-bit bitmap at each new drawing size; and the probe that recognises SVG bytes.
#pragma once

#include "graphics/gool_dib.h"
#include "graphics/gool_image.h"

#include <cstddef>
#include <cstdint>

namespace gool {

// Always valid and always 300 x 150, whatever the document declares (layout and stored
// documents rely on that size). The rendering is made at the destination's size on the first
// draw at that size and replaced by a draw at another size; it is drawn 1:1.
class svg_image : public image {
public:
    static constexpr int32_t width = 300;
    static constexpr int32_t height = 150;

    svg_image() { type = image_type_svg; }

    bool is_valid() const override { return true; }
    bool has_transparency() const override { return true; }
    gool::size size() const override { return gool::size(width, height); }
    // The source rectangle is not used: the document is rendered at the destination's size.
    void draw(surface* target, const rect& dst, const rect& src) override;
    void draw_tiled(surface* target, const rect& area, int32_t origin_x, int32_t origin_y) override;
    // The same as draw_tiled.
    virtual void draw_tiled_into(surface* target, const rect& area, int32_t origin_x,
                                 int32_t origin_y);
    // The whole document into the rectangle.
    virtual void draw_into(surface* target, const rect& area);

    // The cached rendering; null before the first draw.
    dib32* rendering() const { return rendering_.ptr(); }
    // Renders the document at the size into a new bitmap (rows cleared to transparent), whose
    // fourth bytes hold T = 255 - alpha; null when no bitmap of that size can be made.
    tool::handle<dib32> render(int32_t w, int32_t h) const;

private:
    tool::handle<dib32> rendering_;
};

// The image factory's SVG probe: a new svg_image holding all the bytes when "<svg" (exactly,
// in that case) stands within the first 512 bytes, which no handle holds yet (the caller takes
// it into a tool::handle); else null.
image* svg_image_probe(const uint8_t* data, size_t size);

} // namespace gool
