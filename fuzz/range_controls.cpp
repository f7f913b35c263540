// Drives the range controls with byte-coded input: the first bytes choose a control (horizontal
// or vertical slider, progress bar, horizontal or vertical scroll bar), its size, direction and
// the texts of its range attributes; the rest is a program of keys, wheel deltas, thumb drags,
// track clicks, value sets and repaints. After every step the slider's thumb lies inside its
// track and its value inside its range, and a scroll bar's position inside [min, max - page].
#include "behaviors/range_ctl.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "fuzz/fuzz_documents.h"
#include "fuzz/view_input_steps.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "layout/scroll/html_scrollbar.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns the head of the input into a page with a single control, paints and checks it once, then
// lets the remaining bytes choose operations until they run out or this limit is reached. One
// reader is passed by reference through all the helpers, so the number of bytes a step consumes
// decides where the next one starts. Each operation ends by running posted work and then checking
// the control, so the rules are tested on settled state; drags are also checked between moves.
constexpr int max_operations = 128;

using fuzz_input::input_view;
using fuzz_input::reader;

// An attribute text: a number from the input, its text cut or garbled now and then.
std::string attribute_text(reader& in) {
    static const char* const odd[] = {
        "",           "abc",         "-",           "1e3",   " 7 ",       "0x10",
        "2147483647", "-2147483648", "99999999999", "12abc", "2000000000"};
    uint8_t kind = in.byte();
    // Kinds below 40 wrap around the eleven odd texts: kind 13 gives index 2, the lone "-".
    if (kind < 40) return odd[kind % (sizeof odd / sizeof odd[0])];
    int value = in.word();
    if (kind & 1) value *= 65536 + in.byte();
    return std::to_string(value);
}

void paint(html::view& v) {
    tool::handle<gool::dib32> picture(new gool::dib32(320, 240));
    if (!picture->is_valid()) return;
    gool::dib_surface surface(picture.ptr(), true);
    v.paint(surface, gool::rect(0, 0, 319, 239));
}

// Looks the control up by behavior, not by the kind chosen at the start; one with neither behavior
// passes unchecked.
void check(html::view& v, html::block* e) {
    if (auto* slider = dynamic_cast<html::slider_ctl*>(e->find_behavior("slider"))) {
        // The range must never be empty, and the step may exceed its span by one at most: for 0 to
        // 100, steps 1 to 101 pass.
        html::slider_ctl::range r = slider->read_range(e);
        if (r.min >= r.max || r.value < r.min || r.value > r.max || r.step < 1 ||
            r.step > r.max - r.min + 1)
            std::abort();
        // Placing the thumb first makes the measurements below belong to the value just read.
        slider->place_thumb(&v, e);
        html::block* thumb = html::slider_ctl::thumb(e);
        if (!thumb) return;
        bool vertical = html::slider_ctl::is_vertical(e);
        int extent = vertical ? e->content_size.height : e->content_size.width;
        gool::rect box = thumb->border_box(&v);
        int length = vertical ? box.height() : box.width();
        // Taking border and padding off the content origin gives the outer edge, which matches the
        // border box length: origin 7, border 1 and padding 2 give 4.
        int at = vertical ? thumb->content_origin.y - thumb->borders.top - thumb->paddings.top
                          : thumb->content_origin.x - thumb->borders.left - thumb->paddings.left;
        // A track shorter than the thumb has no room: the thumb then starts at 0 or at the
        // far end less its length.
        if (extent >= length && (at < 0 || at + length > extent)) std::abort();
        return;
    }
    if (auto* bar = dynamic_cast<html::scroll_bar_ctl*>(e->find_behavior("scroll-bar"))) {
        const html::scrollbar& b = *bar->bar;
        int32_t p = b.position();
        // A page that covers the whole range leaves nothing to scroll, so the position is then not
        // checked. With 0 to 100 and page 30, it must lie in 0 to 70. The 64-bit arithmetic keeps
        // extreme bounds from overflowing.
        if (b.min < b.max && int64_t(b.max) - b.min > b.page &&
            (p < b.min || int64_t(p) > int64_t(b.max) - b.page))
            std::abort();
    }
}

void run_operation(input_view& v, html::block* e, reader& in) {
    // The low three bits choose the operation and higher bits vary it: code 24 is a key operation
    // with both flags set, a key up with shift.
    uint8_t code = in.byte();
    tool::handle<html::block> keep(e);
    gool::rect box = e->content_rect_in_view(&v);
    switch (code % 8) {
    case 0: {
        static const uint32_t keys[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x0D};
        html::event_key key(e, (code & 8) ? html::KEY_UP : html::KEY_DOWN, keys[in.byte() % 9],
                            (code & 16) ? html::MODIFIER_SHIFT : 0);
        (void)e->on_key(&v, key);
        break;
    }
    case 1: {
        // The byte is read as signed, so 0xFF is a delta of -1; the cast to unsigned below keeps
        // its bits.
        int delta = int(int8_t(in.byte()));
        html::event_mouse wheel(e, box.left + 2, box.top + 2, uint32_t(delta), 0);
        wheel.event_code = html::MOUSE_WHEEL;
        (void)e->on_mouse(&v, wheel);
        break;
    }
    case 2:
    case 3: {
        // A drag: down on the thumb (or the track), moves, up.
        html::block* target = html::slider_ctl::thumb(e);
        // Without a thumb, or with bit 8 set, the control itself is the target. Either way the
        // events are delivered through the control.
        if (!target || (code & 8)) target = e;
        // The press falls from 16 pixels before the content corner to 239 past it, so it can miss
        // the control.
        int x = box.left + int(in.byte()) - 16, y = box.top + int(in.byte()) - 16;
        html::event_mouse down(target, x, y, html::BUTTON_MAIN, 0);
        down.event_code = html::MOUSE_DOWN;
        (void)e->on_mouse(&v, down);
        // Counting down to 0 inclusive gives one to four moves; a byte of 3 gives four.
        for (int steps = in.byte() % 4; steps >= 0; --steps) {
            html::event_mouse move(target, x + in.word() % 400, y + in.word() % 400,
                                   html::BUTTON_MAIN, 0);
            move.event_code = html::MOUSE_MOVE;
            (void)e->on_mouse(&v, move);
            check(v, e);
        }
        // The release returns to the press point, not to the last move.
        html::event_mouse up(target, x, y, html::BUTTON_MAIN, 0);
        up.event_code = html::MOUSE_UP;
        (void)e->on_mouse(&v, up);
        break;
    }
    case 4:
        (void)v.set_element_value(e, tool::value::make_int(in.word() * (1 + in.byte())));
        break;
    // Changes an attribute on the live control, so bounds may cross between steps; the range read
    // back must still be ordered.
    case 5: {
        std::string text = attribute_text(in);
        static const uint32_t names[] = {html::attr_min, html::attr_max, html::attr_value,
                                         html::attr_step, html::attr_maxvalue};
        tool::ustring wide(text.c_str());
        (void)e->set_attribute(names[in.byte() % 5], wide);
        break;
    }
    case 6: {
        // The five numbers are unrelated, so no order among them can be assumed.
        tool::value args[5];
        for (tool::value& a : args)
            a = tool::value::make_int(in.word());
        tool::value result;
        (void)v.call_behavior_method(e, "setValues", args, 5, result);
        break;
    }
    default:
        // Pending updates are finished first, then the control is given its present size again and
        // repainted.
        v.update_now();
        v.handle_size(e, e->content_size.width, e->content_size.height);
        paint(v);
        break;
    }
    (void)v.process_posted();
    check(v, e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Four bytes are the least that fill kind, width, height and direction.
    if (size < 4 || size > 4096) return 0;
    reader in{data, data + size};
    static const char* const kinds[] = {"type=hslider", "type=vslider", "type=progress",
                                        "type=hscrollbar", "type=vscrollbar"};
    int kind = in.byte() % 5;
    // Widths run from 1 to 256 and heights from 1 to 200: a byte of 255 gives width 256 but height
    // 56.
    int width = 1 + in.byte() % 300, height = 1 + in.byte() % 200;
    bool rtl = (in.byte() & 1) != 0;
    std::string markup = std::string("<html dir=") + (rtl ? "rtl" : "ltr") +
                         "><body style=\"margin: 0\"><input id=c " + kinds[kind] +
                         " style=\"width: " + std::to_string(width) +
                         "px; height: " + std::to_string(height) + "px\"";
    static const char* const names[] = {"min", "max", "value", "step", "maxvalue"};
    // Each attribute costs a flag byte and appears only if that is odd. The texts contain no
    // quotes, so they cannot end the attribute early.
    for (const char* name : names)
        if (in.byte() & 1) markup += std::string(" ") + name + "=\"" + attribute_text(in) + "\"";
    markup += "></body></html>";

    // The view outlives the run and serves the next input too, so begin_input comes before any
    // loading.
    static tool::handle<input_view> view(new input_view(gool::size(320, 240)));
    fuzz_input::begin_input(*view, gool::size(320, 240));
    if (!view->load_bytes(tool::string("file:///fuzz/range_controls.htm"),
                          reinterpret_cast<const uint8_t*>(markup.data()), int(markup.size())))
        return 0;
    tool::handle<html::document> doc = view->doc;
    view->on_size(320, 240);
    paint(*view);
    html::block* control = doc ? doc->find_by_id(tool::ustring(u"c"), false) : nullptr;
    if (control) {
        tool::handle<html::block> keep(control);
        // Checks what the starting attributes alone produced, before any operation.
        check(*view, control);
        for (int i = 0; i < max_operations && !in.done(); ++i)
            run_operation(*view, control, in);
    }
    (void)view->process_posted();
    // The local handle still holds the document after the view is reset, so its content can be
    // released last.
    fuzz_documents::reset_shut_down(*view);
    if (doc) doc->release_content();
    return 0;
}
