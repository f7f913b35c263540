// Drawing of pixel images onto a drawing surface. These roads go through the surface's device
// context (StretchBlt, AlphaBlend, pattern brushes) or its target image, and are drawn by the
// surface layer; until it exists the images draw nothing on a surface.
#include "graphics/gool_dib.h"

namespace gool {

// Drawn by the surface layer: a pattern brush on the GDI road, tile_blend into the surface's
// target image or a 24-bit snapshot on the pixel road.
void dib::draw_tiled(surface*, const rect&, int32_t, int32_t) {}

// Drawn by the surface layer: StretchDIBits on printers, StretchBlt from a memory DC elsewhere.
void dib::draw(surface*, const rect&, const rect&) {}

// Drawn by the surface layer: the nine parts through the surface (solid parts filled,
// corners drawn, edges and centre stretched or tiled with tile_part).
void dib::draw_expanded(surface*, const rect&, const margins&, uint32_t) {}

// Drawn by the surface layer: the source rectangle repeated over the destination under the
// surface's clip.
void dib::tile_part(surface*, const rect&, const rect&) {}

// Drawn by the surface layer: blend_image into the surface's target image, a solid brush for a
// 1 x 1 opaque image, else the scaled copy through AlphaBlend.
void dib32::draw(surface*, const rect&, const rect&) {}

// Drawn by the surface layer: blend_image_at into the surface's target image, or a 24-bit
// snapshot of the area blended with the opacity.
void dib32::draw_at(surface*, int32_t, int32_t, uint8_t) {}

} // namespace gool
