// Drives the select family with byte-coded input: the first bytes build an option tree (nodes,
// captions, values, disabled and hidden options) inside a list box (single, multiple or
// checks), a tree (with or without check marks) or a drop-down (plain or editable); the rest
// is a program of keys, type-ahead text, clicks, auto-scroll ticks, scroll steps, drops and
// value strings sent through the test view. After every step the value still answers.
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "fuzz/fuzz_documents.h"
#include "fuzz/view_input_steps.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// These bounds cap the work of one input: at most 40 top-level loop turns of options, 6 nested
// open nodes and 96 operations.
constexpr int max_options = 40;
constexpr int max_depth = 6;
constexpr int max_operations = 96;
constexpr int client_width = 240, client_height = 200;

using fuzz_input::input_view;
using fuzz_input::reader;

// The last entry is "été" spelled as UTF-8 bytes, so captions, values and typed text also meet
// bytes above 0x7F.
const char* const words[] = {"Apple", "apricot", "Banana",           "", " ", "2",
                             "10",    "b",       "\xc3\xa9t\xc3\xa9"};
constexpr int word_count = int(sizeof words / sizeof words[0]);

// The options: a depth step, then per option its tag, caption, value and marks.
std::string option_tree(reader& in) {
    std::string out;
    int count = 1 + in.byte() % max_options;
    // Counts the <option> nodes still open in the markup; it never goes below 0 or above
    // max_depth.
    int depth = 0;
    for (int i = 0; i < count && !in.done(); ++i) {
        uint8_t shape = in.byte();
        uint8_t marks = in.byte();
        // Closing comes before the new option, so shape 5 opens a node and goes one level down,
        // while shape 4 after it closes that node and opens a sibling at the same depth.
        if ((shape & 3) == 0 && depth > 0) {
            out += "</option>";
            --depth;
        }
        bool node = (shape & 4) && depth < max_depth;
        out += node && (shape & 8) ? "<options" : "<option";
        if (marks & 1) out += " disabled";
        if (marks & 2) out += " selected";
        if (marks & 4) out += " expanded";
        if (marks & 8) out += " style=\"display:none\"";
        if (marks & 16) out += " role=option";
        if (marks & 32) out += std::string(" value=\"") + words[in.byte() % word_count] + "\"";
        out += ">";
        if (node) {
            out += std::string("<caption>") + words[in.byte() % word_count] + "</caption>";
            // The <options> form gets one child and is closed at once, so it leaves depth alone;
            // only the <option> form stays open for the options that follow.
            if (shape & 8) {
                out += "<option>";
                out += words[in.byte() % word_count];
                out += "</option></options>";
            } else {
                ++depth;
            }
            continue;
        }
        out += words[in.byte() % word_count];
        out += "</option>";
    }
    // Closes whatever the loop left open, so the control's own end tag follows balanced options.
    // The count ends at -1 and is not used again.
    while (depth-- > 0)
        out += "</option>";
    return out;
}

std::string page(reader& in) {
    static const char* const kinds[] = {"<select type=select id=c size=5>",
                                        "<select type=select id=c multiple>",
                                        "<select type=select id=c multiple=checks>",
                                        "<select type=tree id=c>",
                                        "<select type=tree checkmarks id=c>",
                                        "<select type=select-dropdown id=c>",
                                        "<select type=select-dropdown editable id=c>",
                                        "<widget type=select-dropdown id=c novalue=\"none\">"};
    // The divisor must equal the number of entries in kinds, and kind 7 must stay the <widget>
    // entry, because the end tag below is chosen by that index.
    int kind = in.byte() % 8;
    std::string markup = "<html><body style=\"margin: 0\"><p>before</p>" + std::string(kinds[kind]);
    markup += option_tree(in);
    markup += kind == 7 ? "</widget>" : "</select>";
    // The 300px paragraph is taller than the 200px client area, so the page itself overflows the
    // view as well as the control.
    markup += "<p style=\"height: 300px\">after</p></body></html>";
    return markup;
}

// An option item of the control, chosen by the byte; the control itself without one.
html::block* pick_option(html::block* control, uint8_t which) {
    tool::array<tool::handle<html::block>> items;
    html::select_all(items, control, html::wchars(u"option,options,caption,text,[role='option']"));
    if (items.is_empty()) return control;
    return items[which % items.size()].ptr();
}

gool::point point_in(input_view& v, html::block* e, reader& in) {
    gool::rect r = e->box_rect_in_view(&v);
    // Picks one of five columns a quarter of the width apart: for a width of 100, a byte of 3
    // gives left + 75 and a byte of 4 gives left + 100. An empty box counts as 1 wide, which keeps
    // the point at or next to its corner.
    int x = r.left + (in.byte() % 5) * (r.width() > 0 ? r.width() : 1) / 4;
    int y = r.top + (in.byte() % 5) * (r.height() > 0 ? r.height() : 1) / 4;
    // An odd byte spends one more byte on a signed shift of -128 to 127, which can move the point
    // off the element.
    if (in.byte() & 1) y += int(int8_t(in.byte()));
    return gool::point(x, y);
}

void run_operation(input_view& v, html::block* control, reader& in) {
    // The one byte gives both the operation (op % 10) and its flags (bits 16 to 128). Op 133, for
    // example, is case 3 with bit 128 set: a click with a drag.
    uint8_t op = in.byte();
    // Keeps the control alive while handlers and posted work run, since get_value is still called
    // on it at the end.
    tool::handle<html::block> keep(control);
    switch (op % 10) {
    case 0:
    case 1: {
        static const uint32_t keys[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
                                        0x27, 0x28, 0x20, 0x0D, 0x1B, 0x09};
        uint32_t key = keys[in.byte() % 12];
        uint32_t modifiers = in.byte() & 7;
        (void)v.on_key((op & 16) ? html::KEY_UP : html::KEY_DOWN, key, modifiers);
        break;
    }
    case 2: {
        // Type-ahead: a few characters.
        const char* word = words[in.byte() % word_count];
        // Sends one KEY_CHAR per byte, not per character, so "é" arrives as 0xC3 and then 0xA9.
        // The uint8_t cast stops such bytes from being sign-extended into huge codes.
        for (const char* c = word; *c; ++c)
            (void)v.on_key(html::KEY_CHAR, uint8_t(*c), (op & 16) ? html::MODIFIER_CONTROL : 0);
        break;
    }
    case 3:
    case 4: {
        // A click (or a double click, or a drag to another option) on an option.
        html::block* target = pick_option(control, in.byte());
        tool::handle<html::block> hold(target);
        gool::point p = point_in(v, target, in);
        uint32_t buttons = (op & 16) ? html::BUTTON_SECONDARY : html::BUTTON_MAIN;
        // Bit 64 is shared with the double click below: op 64 is case 4 with modifiers 2 and a
        // double click.
        uint32_t modifiers = (op >> 5) & 3;
        (void)v.on_mouse(html::MOUSE_MOVE, 0, modifiers, p);
        (void)v.on_mouse(html::MOUSE_DOWN, buttons, modifiers, p);
        // The other option is looked up and measured after the press, so it reflects any change
        // the press made. The button is still released at p, where it went down.
        if (op & 128) {
            html::block* other = pick_option(control, in.byte());
            (void)v.on_mouse(html::MOUSE_MOVE, buttons, modifiers, point_in(v, other, in));
        }
        (void)v.on_mouse(html::MOUSE_UP, buttons, modifiers, p);
        if (op & 64) (void)v.on_mouse(html::MOUSE_DCLICK, buttons, modifiers, p);
        break;
    }
    case 5: {
        // The button held outside the list: the view's repeat ticks.
        gool::rect r = control->box_rect_in_view(&v);
        // Each signed byte is doubled, giving offsets of -256 to 254 from the control's corner;
        // 0xF6 is -10 and so 20 to the left or above.
        gool::point p(r.left + int(int8_t(in.byte())) * 2, r.top + int(int8_t(in.byte())) * 2);
        (void)v.on_mouse(html::MOUSE_TICK, html::BUTTON_MAIN, 0, p);
        break;
    }
    case 6: {
        static const uint32_t codes[] = {html::SCROLL_STEP_PLUS, html::SCROLL_STEP_MINUS,
                                         html::SCROLL_PAGE_PLUS, html::SCROLL_PAGE_MINUS};
        // The scroll event goes straight to the control's handler, without passing through the
        // view's own input path.
        html::event_scroll e(control, codes[in.byte() % 4], (op & 16) == 0, 0);
        (void)control->on_scroll(&v, e);
        break;
    }
    case 7: {
        html::block* target = pick_option(control, in.byte());
        tool::handle<html::block> hold(target);
        gool::point p = point_in(v, target, in);
        // The drop is built by hand on the picked option and passed directly to the control; the
        // constructor is given code 0, so the event code is set afterwards.
        html::event_mouse drop(target, p.x, p.y, 0, 0);
        drop.event_code = html::DROP;
        (void)control->on_mouse(&v, drop);
        break;
    }
    case 8: {
        tool::value wanted;
        uint8_t kind = in.byte();
        // An odd kind leaves 1 or 3 as kind % 4, and the loop counts down through 0, so the array
        // holds 2 or 4 words, possibly repeated. An even kind sends a single string.
        if (kind & 1) {
            wanted = tool::value::make_array(0);
            for (int n = kind % 4; n >= 0; --n)
                wanted.array_push(
                    tool::value::from_string(tool::ustring(words[in.byte() % word_count])));
        } else {
            wanted = tool::value::make_string(tool::ustring(words[in.byte() % word_count]).c_str());
        }
        (void)v.set_element_value(control, wanted);
        break;
    }
    default:
        // Op 19 moves the focus, while op 9 lays the page out and paints it, so drawing also
        // happens between other operations.
        if (op & 16) {
            (void)v.set_focus_element(control, in.byte() & 3);
        } else {
            v.update_now();
            fuzz_input::paint(v, client_width, client_height);
        }
        break;
    }
    (void)v.process_posted();
    // The value is read only after posted work has run, so deferred changes from this step are
    // already in place.
    tool::value value;
    (void)control->get_value(&v, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    reader in{data, data + size};
    // The page takes its bytes first; what remains in the same reader is the program of
    // operations.
    std::string markup = page(in);
    // The view is built once and reused for every input, so begin_input has to run before each
    // load.
    static tool::handle<input_view> view(new input_view(gool::size(client_width, client_height)));
    fuzz_input::begin_input(*view, gool::size(client_width, client_height));
    if (!view->load_bytes(tool::string("file:///fuzz/select_keys.htm"),
                          reinterpret_cast<const uint8_t*>(markup.data()), int(markup.size())))
        return 0;
    // Holds this input's document until finish_input has been given it, whatever the operations do
    // to the view.
    tool::handle<html::document> doc = view->doc;
    view->on_size(client_width, client_height);
    view->update_now();
    html::block* control = doc ? doc->find_by_id(tool::ustring(u"c"), false) : nullptr;
    if (control) {
        tool::handle<html::block> keep(control);
        (void)view->set_focus_element(control, 0);
        // Stops at the end of the input or after max_operations, whichever comes first.
        for (int i = 0; i < max_operations && !in.done(); ++i)
            run_operation(*view, control, in);
    }
    fuzz_input::finish_input(*view, doc.ptr(), client_width, client_height);
    return 0;
}
