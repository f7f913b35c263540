// The device-dependent image kind: a GDI bitmap of the device's format, drawn and blitted
// through a memory device context.
#pragma once

#include "graphics/gool_dib.h"

namespace gool {

// The header describes the bitmap (from its BITMAP); a device bitmap has no pixel pointer, so
// the pixel operations leave it alone and only drawing and blits reach it.
class ddb : public dib {
public:
    // Adopts the bitmap (deleted with the image); a handle that is not a bitmap gives an image
    // without one.
    explicit ddb(HBITMAP adopted);
    // A bitmap compatible with the screen.
    ddb(int32_t width, int32_t height);
    ~ddb() override;

    // The source rectangle into the destination: copied, or stretched in COLORONCOLOR mode.
    void draw(surface* target, const rect& dst, const rect& src) override;
    bool has_alpha_channel() const override { return header.biBitCount == 32; }
    int32_t bytes_per_pixel() const override { return header.biBitCount / 8; }
    // The whole bitmap at the point; a device bitmap has no opacity of its own.
    void draw_at(surface* target, int32_t x, int32_t y, uint8_t opacity) override;
    tool::handle<dib> create_same_kind(int32_t width, int32_t height) override;
    // Copies the source rectangle to (x, y) with SRCCOPY.
    virtual void blit(surface* target, int32_t x, int32_t y, const rect& src);

    using image::draw_at;

private:
    void describe();
};

} // namespace gool
