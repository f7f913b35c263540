// The canvas holder: its set-up and reset over an element's image or an Image's pixels, the
// painting of the image over the element, and the `Element` method `graphics` that makes it.
#include "script_dom/gfx_ctl.h"

#include "script_dom/element_members.h"
#include "script_dom/xvm.h"

#include "dom/html_element.h"
#include "graphics/gool_surface.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"
#include "view/html_view.h"

namespace qrl {

namespace {

// Fills the image with the background colour in canvas form: colours multiplied by alpha
// below 255, as the canvas keeps them.
void clear_with(gool::dib32& picture, uint32_t background) {
    // The colour comes packed as 0xAABBGGRR, so red is the lowest byte, while a pixel in memory is
    // blue, green, red, alpha.
    uint8_t alpha = uint8_t(background >> 24);
    uint8_t red = uint8_t(background), green = uint8_t(background >> 8),
            blue = uint8_t(background >> 16);
    // With alpha 128, a red of 200 is stored as (200 * 128) >> 8 = 100. Opaque colours skip this,
    // because the shift divides by 256 and would turn 255 into 254.
    if (alpha < 255) {
        red = uint8_t((red * alpha) >> 8);
        green = uint8_t((green * alpha) >> 8);
        blue = uint8_t((blue * alpha) >> 8);
    }
    picture.drop_derived();
    for (int32_t y = 0; y < picture.size().height; ++y) {
        uint8_t* p = picture.row(y);
        for (int32_t x = 0; x < picture.size().width; ++x, p += 4) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            p[3] = alpha;
        }
    }
}

// The canvas gets the raw pixel address and no reference to the image, so the holder's image
// handle must keep the pixels alive, and a new image needs a new attach before anything is drawn.
void attach_canvas(agg2d& canvas, gool::dib32& picture) {
    gool::size s = picture.size();
    canvas.attach(picture.bits, unsigned(s.width), unsigned(s.height), picture.signed_stride());
}

} // namespace

// The area limit matters beside the side limits: 16384 x 16384 is exactly 2^28 and passes, 16385 x
// 16384 does not. The 64-bit arguments keep the product from overflowing.
bool image_size_allowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= 32767 && height <= 32767 &&
           width * height <= (int64_t(1) << 28);
}

gfx_ctl::gfx_ctl() = default;

gfx_ctl::~gfx_ctl() {
    release_object();
}

void gfx_ctl::release_object() {
    // Both #destroy and the destructor come here, so a second call must find nothing left to do.
    if (object.is_empty()) return;
    value v = object.get();
    // The pointer is cleared while the pin still gives access to the object; later Graphics calls
    // find a null holder and return undefined.
    if (is_heap_reference(v)) object_of<native_instance_layout>(v)->set_native_pointer(nullptr);
    object.clear();
}

void gfx_ctl::attach(html::view*, html::block* e) {
    element = e;
}

// The image and canvas stay, so drawing still reaches the pixels, but `commit` returns undefined
// without an element.
void gfx_ctl::detach(html::view*, html::block*) {
    element = nullptr;
}

// Runs on a freshly attached canvas; the first set-up then saves the result as the state that
// `reset` and an unmatched `restore` go back to.
void gfx_ctl::apply_defaults() {
    canvas.set_anti_alias_gamma(1.4);
    canvas.update_gamma();
    (void)canvas.set_blend_mode(agg2d::BLEND_ALPHA);
    canvas.image_filter(1);
    canvas.set_flip_text(true);
    canvas.no_fill();
    canvas.line_width(1.0);
}

bool gfx_ctl::set_up(html::block* e, int32_t width, int32_t height, uint32_t bg) {
    // An element without a box still gets pixels for the canvas to draw into; none are shown.
    empty_box = width < 1 || height < 1;
    if (empty_box) width = height = 1;
    if (!image_size_allowed(width, height)) return false;
    tool::handle<gool::dib32> picture(new gool::dib32(width, height));
    // Nothing of the old image, background or canvas has been replaced yet, so a failure here
    // leaves them usable.
    if (!picture->is_valid()) return false;
    element = e;
    background = bg;
    image = picture;
    attach_canvas(canvas, *image);
    clear_with(*image, background);
    apply_defaults();
    // Later set-ups return to the state recorded by the first one instead of recording a new one.
    if (first_set_up) {
        canvas.save_state(initial.state);
        first_set_up = false;
    } else {
        canvas.restore_state(initial.state);
    }
    display_form = false;
    return true;
}

void gfx_ctl::reset(uint32_t bg) {
    canvas.restore_state(initial.state);
    background = bg;
    if (image) clear_with(*image, background);
    display_form = false;
}

void gfx_ctl::attach_image(gool::dib32* picture) {
    image = picture;
    attach_canvas(canvas, *picture);
    apply_defaults();
    gool::size s = picture->size();
    // World and screen rectangles are the same, so one unit is one pixel. This comes before the
    // save so that it belongs to the initial set-up.
    canvas.viewport(0, 0, s.width, s.height, 0, 0, s.width, s.height, 0, 0);
    canvas.save_state(initial.state);
    first_set_up = false;
}

void gfx_ctl::ensure_canvas_form() {
    if (!display_form) return;
    // The inversion is its own reverse (opaque 255 becomes 0 and back), so the flag must change
    // together with the pixels.
    if (image) gool::invert_alpha_byte(*image);
    display_form = false;
}

value gfx_ctl::graphics_object(VM& vm) {
    xvm* machine = xvm::of(&vm);
    if (!machine || !machine->graphics_type) return undefined_value;
    // The pinned object is reused within the same VM, so repeated calls hand the script one
    // identical Graphics.
    if (!object.is_empty() && object.vm == &vm) {
        object_of<native_instance_layout>(object.get())->set_native_pointer(this);
        return object.get();
    }
    value made = vm.new_native_object(*machine->graphics_type, this);
    object.set(&vm, made);
    return made;
}

bool gfx_ctl::draw_content(html::view*, html::block* e, gool::surface& s, const gool::rect& r) {
    if (!image || empty_box) return false;
    if (!display_form) {
        gool::invert_alpha_byte(*image);
        display_form = true;
    }
    // The image covers the border box: the content rectangle grown by paddings and borders.
    gool::rect box(r.left - e->paddings.left - e->borders.left,
                   r.top - e->paddings.top - e->borders.top, 0, 0);
    gool::size size = image->size();
    // Corners are inclusive: a left edge at 14 with a width of 100 ends at 113.
    box.right = box.left + size.width - 1;
    box.bottom = box.top + size.height - 1;
    s.draw_image(box, image.ptr());
    return false;
}

bool gfx_ctl::draw_scrollbars(html::view*, html::block*, gool::surface&, const gool::rect&) {
    return true;
}

// Element.graphics([background [, redraw]]) or graphics(#destroy).
value element_graphics(VM& vm) {
    html::block* e = element_members::self_element(vm);
    if (!e) return undefined_value;
    html::view* v = element_members::view_of(e);
    value first = vm.argument(3);
    // Slots 1 and 2 come before the script's own arguments, so the first of those is slot 3 and a
    // count above 2 means it was given.
    if (vm.arguments.count > 2 && is_symbol(first) && first != nothing_value &&
        symbol_to_string(first) == "destroy") {
        auto* holder = static_cast<gfx_ctl*>(e->find_behavior(" graphics"));
        if (holder) holder->release_object();
        if (v && holder) {
            // This reference keeps the holder alive while the element gives up its own.
            tool::handle<gfx_ctl> keep(holder);
            e->detach_handler(v, holder);
            v->refresh_element(e);
        }
        return v ? null_value : undefined_value;
    }
    uint32_t background = 0x00FFFFFF;
    bool redraw = false;
    if (vm.arguments.count > 2) {
        // For example 0x800000FF, red with transparency 128, becomes 0x7F0000FF with alpha 127.
        uint32_t color = 0;
        if (is_integer(first))
            color = uint32_t(integer_of(first));
        else if (is_color(first))
            color = color_of(first);
        else
            vm.raise_expected_type(first, "integer or color or #destroy");
        // 0xTTBBGGRR to 0xAABBGGRR.
        background = (color & 0x00FFFFFF) | ((255 - (color >> 24)) << 24);
        // A colour alone asks for a redraw; passing false after it keeps an existing drawing.
        redraw = vm.arguments.count > 3 ? vm.is_truthy(vm.argument(4)) : true;
    }
    tool::handle<gfx_ctl> holder(static_cast<gfx_ctl*>(e->find_behavior(" graphics")));
    // No size is compared here, so a resized element keeps its old image until a call that
    // redraws.
    if (holder && !redraw) {
        holder->ensure_canvas_form();
    } else {
        if (!v) return undefined_value;
        // The canvas takes the element's laid-out size, also before the view's first paint.
        v->ensure_layout();
        gool::rect box = e->border_box(v);
        int64_t width = int64_t(box.right) - box.left + 1,
                height = int64_t(box.bottom) - box.top + 1;
        // An empty box is let through because `set_up` gives it one pixel. The check comes before
        // the sizes are narrowed to 32 bits.
        if (width > 0 && height > 0 && !image_size_allowed(width, height))
            element_members::raise_message(vm, "canvas size out of range");
        if (!holder) {
            holder = new gfx_ctl;
            e->append_behavior(v, holder.ptr());
            if (!holder->set_up(e, int32_t(width), int32_t(height), background))
                vm.raise_out_of_memory();
        } else if (holder->image && !holder->empty_box &&
                   holder->image->size() == gool::size(int32_t(width), int32_t(height))) {
            // At an unchanged size the pixel buffer is reused and the canvas stays attached to it.
            holder->reset(background);
        } else if (!holder->set_up(e, int32_t(width), int32_t(height), background)) {
            vm.raise_out_of_memory();
        }
    }
    value result = holder->graphics_object(vm);
    if (redraw && v) v->refresh_element(e);
    return result;
}

} // namespace qrl
