// The image and graphics objects behind the handles of the exported graphics table, and the
// table of live ones against which every handle a host passes is checked.
#pragma once

#include "core/tool_resource.h"
#include "graphics/canvas/agg2d.h"
#include "graphics/gool_dib.h"

namespace qrl {
struct gfx_state;
}

namespace gool {

// A host's image: a 32-bit image whose fourth bytes hold real alpha (255 opaque), attached as
// the canvas's rendering buffer bottom-up (negative stride, the buffer pointer at the bottom
// row). Created with a count of 0 and entered in the live table; it leaves the table when it
// dies.
class strovo_image : public tool::resource, public agg2d::image {
public:
    // Over the pixels of the image (null or without pixels: an image object without pixels).
    explicit strovo_image(dib32* pixels);
    ~strovo_image() override;

    dib32* pixels_image() const { return pixels_; }
    // The start of the pixel memory (the bottom row); null without pixels.
    uint8_t* pixel_buffer() const;
    int32_t width_pixels() const;
    int32_t height_pixels() const;
    bool has_pixels() const { return pixel_buffer() != nullptr; }

    // The references the host holds through its handle (1 from the entry that made it, 0 once
    // released): a handle whose object lives on only because graphics hold it is stale to the
    // host, and releasing it again drops nothing.
    int32_t host_references = 0;

private:
    tool::handle<dib32> pixels_;
};

// A host's drawing context: the canvas over one image, which it keeps alive, and its stack of
// saved states (top first, each linked to the one saved before; owned).
class strovo_graphics : public tool::resource, public agg2d {
public:
    // Attached to the image's pixels when it has them; otherwise without a target.
    explicit strovo_graphics(strovo_image* target);
    ~strovo_graphics() override;

    strovo_image* target() const { return target_; }
    bool has_target() const { return target_ && target_->has_pixels(); }
    // Pushes a record of the current state; false, with the stack as it was, when no memory.
    bool push_state();
    // Restores and frees the top record; false when there is none.
    bool pop_state();

    // As for images: the host's references through its handle.
    int32_t host_references = 0;

private:
    tool::handle<strovo_image> target_;
    qrl::gfx_state* saved_ = nullptr;
};

// Whether the pointer is a live object of its kind (entered at construction, taken out at
// destruction).
bool is_live_image(const void* handle);
bool is_live_graphics(const void* handle);

} // namespace gool
