// The canvas holder of the script class `Graphics`: a hidden behaviour (" graphics", class 27)
// that owns an element's canvas image and paints it over the element, or, unattached, the
// canvas of an `Image`; and the registration of the classes `Graphics` and `Image`.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "graphics/canvas/agg2d.h"
#include "graphics/canvas/gfx_state.h"
#include "graphics/gool_dib.h"
#include "script/vm/vm.h"
#include "view/html_ctl.h"

#include <memory>

namespace qrl {

// An element canvas draws into its own image of the element's border-box size; an image canvas
// (element null) draws into the pixels of the image it was attached to, which its `Image`
// record keeps alive. The Graphics object stays pinned while the holder lives; the holder's
// destruction clears the object's native pointer, so a Graphics that outlives it draws nothing.
class gfx_ctl : public html::ctl {
public:
    gfx_ctl();
    ~gfx_ctl() override;

    tool::string name() const override { return " graphics"; }
    int class_number() const override { return 27; }
    void attach(html::view* v, html::block* element) override;
    void detach(html::view* v, html::block* element) override;
    // Paints the image (in display form) over the element's box; the element's own content
    // comes after it.
    bool draw_content(html::view* v, html::block* element, gool::surface& s,
                      const gool::rect& r) override;
    // Taken: the layer between the content and the foreground is not drawn.
    bool draw_scrollbars(html::view* v, html::block* element, gool::surface& s,
                         const gool::rect& r) override;

    // The element canvas's full set-up at the size: a new image cleared with the background
    // colour (0xAABBGGRR) and the script's drawing defaults; false when the size is refused.
    [[nodiscard]] bool set_up(html::block* element, int32_t width, int32_t height,
                              uint32_t background);
    // The same-size reset: the initial drawing state, the background, a cleared image.
    void reset(uint32_t background);
    // Attaches the canvas to an image's pixels (an image canvas) with the script defaults.
    void attach_image(gool::dib32* picture);
    // Back into canvas form when the last paint left the pixels in display form.
    void ensure_canvas_form();

    // The Graphics object of this holder, made and pinned on first use.
    value graphics_object(VM& vm);
    // Unpins the Graphics object, which then draws nothing.
    void release_object();

    html::block* element = nullptr;
    tool::handle<gool::dib32> image;
    agg2d canvas;
    // The states pushed by `save`, the newest last.
    tool::array<std::unique_ptr<gfx_state>> stack;
    uint32_t background = 0;
    gfx_state initial;
    // The image's fourth byte holds transparency (engine form) since the last paint.
    bool display_form = false;
    pinned_value object;
    bool first_set_up = true;
    // The element had no box at the last set-up: the image is a 1 x 1 stand-in, not painted.
    bool empty_box = false;
    // The image blend mode and colour of the Graphics properties (engine form colour).
    int image_blend_mode = agg2d::BLEND_ALPHA;
    uint32_t image_blend_color = 0;

private:
    void apply_defaults();
};

// The image record behind an `Image` object (reference counted): the image in canvas form, its
// URL, the callback of `loadImage`, and its canvas holder and Graphics object.
class ximage : public tool::resource {
public:
    ~ximage() override;

    // A loaded picture arrived for the element: the record takes it over in canvas form and
    // calls the callback with a new Image, unless the element left its view.
    void image_arrived(html::block* element, gool::image* picture);
    // Takes a copy of the picture's pixels in canvas form; false when it has none.
    bool take_picture(gool::image* picture);
    tool::string name() const { return tool::string(); }
    int kind() const { return 1; }

    tool::handle<gool::dib32> image;
    tool::string url;
    pinned_value callback;
    tool::handle<gfx_ctl> canvas;
};

// The largest image a script may make: 2^28 pixels, 32767 on a side.
bool image_size_allowed(int64_t width, int64_t height);

// Defines `Graphics` and `Image` and keeps their records in the view VM.
void register_graphics_class(VM& vm);
void register_image_class(VM& vm);
// A new Image object holding one reference to the record.
value new_image_object(VM& vm, ximage* record);
// The record of an Image object; null for another value or a destroyed image.
ximage* image_record_of(VM& vm, value v);

// The members of `Element` that the canvas and image classes bring.
value element_graphics(VM& vm);
value element_load_image(VM& vm);

} // namespace qrl
