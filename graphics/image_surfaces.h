// Surfaces over images and printers: the window's back buffer, surfaces over a 32-bit image
// (plain and for layered windows) and the printer surface that paints one page band at a time.
#pragma once

#include "core/tool_string.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"

namespace gool {

// The window view's back buffer: a memory device context over a 32-bit image, to be copied to
// the window. Image, fill and text operations that must keep per-pixel transparency write the
// pixels through the image; the image's pixel clip follows the surface's clip.
class bitmap_surface : public surface {
public:
    // Paints into the back buffer (kept alive by the surface).
    bitmap_surface(dib32* back_buffer, bool buffered_painting);
    ~bitmap_surface() override;

    bool target_has_alpha() override { return true; }
    void draw_image(const rect& area, image* picture) override;
    void fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) override;
    bool push_clip(const rect& area) override;
    bool pop_clip() override;

    dib32* back_buffer_image() const { return back_buffer_; }

private:
    tool::handle<dib32> back_buffer_;
    HGDIOBJ saved_bitmap_ = nullptr; // what the memory device context had selected
    HDC memory_dc_ = nullptr;        // owned
};

// The data part of a surface over a pixel image.
struct dib_surface_data {
    rect clip;                        // device pixels; the whole image once constructed
    dib* target = nullptr;            // not owned: the caller keeps it alive
    tool::handle<dib32> scratch_text; // made on demand by text_out_run
    bool text_alpha = false;          // text keeps the transparency of the pixels around it
    HGDIOBJ saved_bitmap = nullptr;   // what the memory device context had selected
    HDC memory_dc = nullptr;          // owned
    bool clip_pushed = false;         // the constructor's clip is pushed
};

// Draws into a given image through a memory device context: snapshots, script images,
// gradient fills with transparency, text with alpha. It must not outlive its target.
class dib_surface : public surface, public dib_surface_data {
public:
    dib_surface(dib* target_picture, bool text_with_alpha);
    ~dib_surface() override;

    image* target_image() override;
    void draw_image(const rect& area, image* picture) override;
    bool text_out_run(int32_t x, int32_t y, const char16_t* text, int32_t length,
                      bool rtl) override;
    void draw_image_mode(int32_t x1, int32_t y1, int32_t x2, int32_t y2, image* picture,
                         const margins& m, uint32_t stretch_mask) override;
    void fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) override;
    // Inverts red, green and blue of the visible pixels and keeps their fourth byte.
    void invert_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    bool push_clip(const rect& area) override;
    bool pop_clip() override;
};

// The paint target of layered (per-pixel alpha) windows.
class dib_buffer_surface : public dib_surface {
public:
    using dib_surface::dib_surface;
    bool is_layered() override { return true; }
};

// A surface over a printer or print-preview device context. The destructor restores the
// device context's state and deletes it when the ownership value is neither 0 nor 255.
class printer_surface : public surface {
public:
    explicit printer_surface(HDC printer_dc);
    ~printer_surface() override;

    range paint_band() override { return range(band_top, band_bottom); }
    void draw_image(const rect& area, image* picture) override;
    bool is_printer() override { return true; }
    uint32_t printer_data() override { return printer_value; }
    // The band painters keep to; empty (0, -1) until set.
    virtual void set_page_band(int32_t top, int32_t bottom);
    virtual void round_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // A rectangle of the page that links to the URL, for the pager to hand on with the page.
    struct link_area {
        rect area;
        tool::string url;
    };
    void add_link(const rect& area, const tool::string& url) { links.push(link_area{area, url}); }

    tool::array<link_area> links;

    int32_t saved_level = 0;
    uint32_t printer_value = 0; // set by the pager that creates the surface
    int32_t page_index = -1;    // the page whose band is set; -1 before the first
    rect area;                  // set by the pager; not read by the surface
    uint32_t ownership = 255;   // neither 0 nor 255: the surface deletes the device context
    int32_t band_top = 0;
    int32_t band_bottom = -1;
};

} // namespace gool
