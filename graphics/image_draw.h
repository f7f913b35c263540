// The free functions that hand pixel images to a surface's device context: stretching,
// AlphaBlend of 32-bit images, blits with a snapshot fallback, and drawing a top-left part.
#pragma once

#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "platform/gdi32/msimg32.h"

namespace gool {

typedef BOOL(WINAPI* alpha_blend_fn)(HDC, int, int, int, int, HDC, int, int, int, int,
                                     BLENDFUNCTION);

// AlphaBlend of "Msimg32.dll", bound once per process; null when the system has none.
alpha_blend_fn alpha_blend_function();

// StretchDIBits of the source rectangle into the destination in COLORONCOLOR mode; false.
bool stretch_dib_to_dc(surface* target, dib* picture, const rect& dst, const rect& src);
// AlphaBlend of the source rectangle into the destination (per-pixel alpha when the image has
// an alpha channel, whose pixels must then be premultiplied); without AlphaBlend the image is
// composited into a 24-bit snapshot of the destination. False when nothing could be drawn.
bool blit_dib_to_dc(surface* target, dib* picture, const rect& dst, const rect& src);
// AlphaBlend of the image's premultiplied copy; false when AlphaBlend is missing or fails.
bool alpha_blend_to_dc(surface* target, dib32* picture, const rect& dst, const rect& src);
// alpha_blend_to_dc with the image's whole rectangle as source.
bool alpha_blend_whole(surface* target, dib32* picture, const rect& dst);
// The image's top-left part of the rectangle's size drawn into the rectangle.
void draw_top_left_part(image* picture, surface* target, const rect& area);

} // namespace gool
