// Drives byte-coded input through a view over a random document. The input up to its first NUL
// byte is loaded as the document (the layout corpus gives the seeds); the rest is a program of
// operations, each a code byte and its operands: mouse presses, moves and clicks, the wheel,
// keys, element timers, posted behaviour events, focus moves, update, scroll and move requests
// and repaints. Test behaviours attached to elements act while the events run: they remove
// their element, detach themselves, move the focus, post events and start timers.
#include "core/tool_unicode.h"
#include "core/tool_utf.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_state.h"
#include "fuzz/fuzz_documents.h"
#include "fuzz/interned_names.h"
#include "fuzz/view_input_steps.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/tree_walker.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The most operations one input runs, and the most elements an operation chooses among.
constexpr int max_operations = 256;
constexpr int max_candidates = 512;

using fuzz_input::input_view;
using fuzz_input::reader;

// Acting behaviours run their action only this deep in one another.
thread_local int acting_depth = 0;

// A behaviour that acts on every event it hears, by its action byte: the low three bits choose
// the action, bit 7 the answer.
class acting_behavior : public html::ctl {
public:
    explicit acting_behavior(uint8_t what) : action(what) {}
    tool::string name() const override { return tool::string(" fuzz-acting"); }
    int class_number() const override { return 1; }
    bool on_mouse(html::view* v, html::block* e, html::event_mouse& ev) override {
        return act(v, e, ev.code());
    }
    bool on_key(html::view* v, html::block* e, html::event_key& ev) override {
        return act(v, e, ev.code());
    }
    bool on_focus(html::view* v, html::block* e, html::event_focus& ev) override {
        return act(v, e, ev.code());
    }
    bool on_event(html::view* v, html::block* e, html::event_behavior& ev) override {
        return act(v, e, ev.code());
    }
    bool on_scroll(html::view* v, html::block* e, html::event_scroll& ev) override {
        return act(v, e, ev.code());
    }
    bool on_timer(html::view* v, html::block* e, uint32_t timer_id, int kind) override {
        return act(v, e, timer_id + uint32_t(kind));
    }

private:
    bool act(html::view* v, html::block* e, uint32_t code) {
        bool answer = (action & 0x80) != 0;
        if (!v || !e || acting_depth >= 3) return answer;
        // Every third event acts, so that a sequence sees the behaviour both ways.
        if ((++heard + code) % 3 != 0) return answer;
        ++acting_depth;
        tool::handle<html::ctl> self(this);
        tool::handle<html::block> keep(e);
        switch (action & 7) {
        case 1:
            (void)html::block::remove_from_parent(e, true);
            break;
        case 2:
            e->detach_handler(v, this);
            break;
        case 3:
            (void)v->set_focus_element(e->parent ? e->parent : e, 0);
            break;
        case 4:
            // A behaviour that posts on every posted event it hears would keep the view's
            // queue from ever running dry: each posts a few times at most.
            if (posts_left > 0) {
                --posts_left;
                v->post_behavior_event(e, action >> 3, (action & 0x40) != 0);
            }
            break;
        case 5:
            v->request_element_update(e, true);
            (void)v->scroll_to_view(e, (action & 8) != 0, 0);
            break;
        case 6:
            v->start_element_timer(e, 10 + (action >> 3), action, 0, 1);
            break;
        case 7:
            (void)e->set_state_bits(v, html::STATE_CHECKED | html::STATE_EXPANDED);
            break;
        default:
            break;
        }
        --acting_depth;
        return answer;
    }

    uint8_t action;
    uint32_t heard = 0;
    int posts_left = 8;
};

fuzz_names::interned_names_reserve names_reserve;

html::block* pick(html::view& v, uint8_t which) {
    return fuzz_input::pick<max_candidates>(v, which);
}

const uint32_t mouse_codes[] = {html::MOUSE_MOVE,   html::MOUSE_DOWN,  html::MOUSE_UP,
                                html::MOUSE_DCLICK, html::MOUSE_ENTER, html::MOUSE_LEAVE,
                                html::MOUSE_TICK,   html::MOUSE_IDLE};
const uint32_t key_codes[] = {html::KEY_DOWN, html::KEY_UP, html::KEY_CHAR};

// Operands are read one statement at a time, so that their order is the program's.
gool::point point_of(reader& r) {
    int x = int(r.byte()) * 2 - 40;
    int y = int(r.byte()) * 2 - 40;
    return gool::point(x, y);
}

void paint(input_view& v) {
    fuzz_input::paint(v, 80, 60);
}

void run_operation(input_view& v, reader& r) {
    uint8_t op = r.byte();
    switch (op % 14) {
    case 0: {
        uint32_t code = mouse_codes[r.byte() % 8];
        uint8_t bits = r.byte();
        (void)v.on_mouse(code, bits & 3, (bits >> 2) & 7, point_of(r));
        break;
    }
    case 1: {
        int lines = int(int8_t(r.byte()));
        uint32_t modifiers = r.byte() & 7;
        (void)v.on_mouse(html::MOUSE_WHEEL, uint32_t(lines), modifiers, point_of(r));
        break;
    }
    case 2: {
        uint32_t code = key_codes[r.byte() % 3];
        uint32_t key = r.byte();
        (void)v.on_key(code, key, r.byte() & 7);
        break;
    }
    case 3:
        if (html::block* e = pick(v, r.byte()))
            e->append_behavior(&v, new acting_behavior(r.byte()));
        break;
    case 4:
        if (html::block* e = pick(v, r.byte())) v.post_behavior_event(e, r.byte(), (op & 16) != 0);
        break;
    case 5:
        (void)v.process_posted();
        (void)v.run_posted_calls();
        break;
    case 6: {
        // A timer started, then the owner's timer of a running one (or an id of the owner's
        // own) fires.
        html::block* e = pick(v, r.byte());
        uint32_t cookie = r.byte();
        int kind = 1 + r.byte() % 4;
        uint8_t which = r.byte();
        if (e) v.start_element_timer(e, 1 + (which & 31), cookie, which >> 5, kind);
        uint32_t owner_id = which;
        if (!v.element_timers.is_empty() && (which & 1))
            owner_id = v.element_timers[which % v.element_timers.size()].owner_id;
        (void)v.on_timer(owner_id);
        break;
    }
    case 7:
        // The focus moves to an element, or along the tab order by the mode byte.
        if (op & 64) {
            (void)v.advance_focus(r.byte() % 10);
        } else if (html::block* e = pick(v, r.byte())) {
            tool::handle<html::block> keep(e);
            (void)v.set_focus_element(e, r.byte() & 3, (op & 32) != 0);
        }
        break;
    case 8: {
        html::block* e = pick(v, r.byte());
        uint8_t how = r.byte();
        if (!e) break;
        tool::handle<html::block> keep(e);
        switch (how & 3) {
        case 0:
            v.request_element_update(e, (how & 4) != 0);
            break;
        case 1:
            v.refresh_element(e);
            break;
        case 2:
            v.update_element(e, how);
            break;
        default:
            v.update_now();
            break;
        }
        break;
    }
    case 9:
        if (html::block* e = pick(v, r.byte())) {
            tool::handle<html::block> keep(e);
            uint8_t how = r.byte();
            if (how & 1)
                (void)v.scroll_to_view_now(e, (how & 2) != 0, how >> 2 & 3);
            else
                (void)v.scroll_to_view(e, (how & 2) != 0, how >> 2 & 3);
        }
        break;
    case 10:
        if (html::block* e = pick(v, r.byte())) {
            tool::handle<html::block> keep(e);
            int x = r.word();
            int y = r.word();
            int width = r.word();
            int height = r.word();
            gool::point at(x, y);
            gool::size size(width, height);
            v.move_element(e, at.x, at.y, (op & 16) ? &size : nullptr, (op & 32) != 0);
        }
        break;
    case 11:
        if (html::block* e = pick(v, r.byte())) {
            tool::handle<html::block> keep(e);
            (void)html::block::remove_from_parent(e, (op & 16) != 0);
        }
        break;
    case 12: {
        int width = r.byte() * 2;
        int height = r.byte() * 2;
        v.client_size = gool::size(width, height);
        v.on_size(width, height);
        paint(v);
        break;
    }
    default: {
        html::block* e = pick(v, r.byte());
        fuzz_input::toggle_state(v, e, (op & 16) != 0, r.byte());
        break;
    }
    }
    fuzz_input::end_operation(v);
}

// What the process keeps of the text it meets, made once before the first input: the classes
// of every character of the basic plane in the character property cache, and the glyphs of the
// printable ASCII and Latin-1 characters and the replacement character in the faces and sizes
// that documents show without styles of their own. An input that met one of these first would
// otherwise keep its blocks, and libFuzzer would run it again for a leak check.
void warm_text_caches(input_view& v) {
    for (uint32_t c = 0x100; c <= 0xFFFF; ++c)
        (void)tool::unicode_has_property(c, ~0u, ~0u);
    // Words of eight characters, so that the lines wrap inside the painted width.
    std::u16string units;
    int in_word = 0;
    auto add = [&](char16_t c) {
        units += c;
        if (++in_word == 8) {
            units += u' ';
            in_word = 0;
        }
    };
    for (char16_t c = 0x21; c < 0x7F; ++c)
        add(c);
    for (char16_t c = 0xA1; c < 0x100; ++c)
        add(c);
    add(0xFFFD);
    const tool::string text = tool::to_utf8(units.data(), int(units.size()));
    tool::string markup("<html><body>");
    for (const char* tag :
         {"p", "b", "i", "pre", "h1", "h2", "h3", "h4", "h5", "h6", "small", "button", "code"}) {
        markup += "<";
        markup += tag;
        markup += ">";
        markup += text;
        markup += "</";
        markup += tag;
        markup += ">";
    }
    markup += "</body></html>";
    const gool::size client(800, 1600);
    fuzz_input::begin_input(v, client);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(markup.c_str());
    if (!v.load_bytes(tool::string("file:///fuzz/glyphs.htm"), bytes, markup.length())) {
        fuzz_documents::reset_shut_down(v);
        fuzz_documents::clear_records(v);
        return;
    }
    tool::handle<html::document> doc = v.doc;
    v.on_size(client.width, client.height);
    {
        tool::handle<gool::dib32> image(new gool::dib32(client.width, client.height));
        gool::dib_surface surface(image.ptr(), false);
        v.paint_layers(surface, gool::rect(gool::point(0, 0), client));
    }
    fuzz_input::finish_input(v, doc.ptr(), 80, 60);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 16384) return 0;
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t markup_length = split ? size_t(split - data) : size;
    reader program{split ? split + 1 : data + size, data + size};

    // One view for the run, reset before each input to what a new view is.
    static tool::handle<input_view> view(new input_view(gool::size(320, 240)));
    static const bool warmed = (warm_text_caches(*view), true);
    (void)warmed;
    names_reserve.begin();
    fuzz_input::begin_input(*view, gool::size(320, 240));
    if (!view->load_bytes(tool::string("file:///fuzz/view_input.htm"), data, int(markup_length))) {
        fuzz_documents::reset_shut_down(*view);
        fuzz_documents::clear_records(*view);
        names_reserve.end();
        return 0;
    }
    tool::handle<html::document> doc = view->doc;
    view->on_size(320, 240);
    paint(*view);
    for (int i = 0; i < max_operations && !program.done(); ++i) {
        run_operation(*view, program);
        fuzz_trace::elements(*view, i);
    }
    fuzz_input::finish_input(*view, doc.ptr(), 80, 60);
    names_reserve.end();
    return 0;
}
