// Fuzz target of handlers on elements: the input up to its first NUL byte is the declarations
// a rule of the page's sheet gets (handlers, e.g. "click!: ..."), up to the second NUL the text
// of a calc() width in the same rule; the rest is a program of mouse, key, timer and animation
// steps through the test view on the manual clock. No input may crash, leak, read out of
// bounds or run unbounded. Its dictionary, style_handlers.dict, holds the script's tokens and
// the handler, event-function and method names.
#include "dom/html_document.h"
#include "fuzz/fuzz_documents.h"
#include "fuzz/view_input_steps.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "platform/host/host_clock.h"
#include "style_script/html_animator.h"
#include "view/html_event.h"
#include "view/tree_walker.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int max_operations = 128;
constexpr size_t max_text = 4096;
constexpr int max_candidates = 64;

using fuzz_input::reader;

// The test view with its updates and refreshes done as the base view does them.
class handler_view : public fuzz_input::input_view {
public:
    handler_view() : input_view(gool::size(240, 160)) {}
};

// The next piece of the input up to a NUL byte (or its end).
std::string piece(const uint8_t*& at, const uint8_t* end) {
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(at, 0, size_t(end - at)));
    const uint8_t* stop = split ? split : end;
    std::string text(reinterpret_cast<const char*>(at), size_t(stop - at));
    at = split ? split + 1 : end;
    return text;
}

html::block* pick(html::view& v, uint8_t which) {
    return fuzz_input::pick<max_candidates>(v, which);
}

void paint(handler_view& v) {
    fuzz_input::paint(v, 60, 40);
}

const uint32_t mouse_codes[] = {html::MOUSE_MOVE, html::MOUSE_DOWN, html::MOUSE_UP,
                                html::MOUSE_DCLICK, html::MOUSE_LEAVE};
const uint32_t key_codes[] = {html::KEY_DOWN, html::KEY_UP, html::KEY_CHAR};

// The view clock of the run: it starts shortly before its 32 bits wrap, so that a run of
// steps crosses the wrap.
uint64_t clock_now = 0;

void run_operation(handler_view& v, reader& r) {
    uint8_t op = r.byte();
    switch (op % 7) {
    case 0: {
        uint32_t code = mouse_codes[r.byte() % 5];
        uint8_t bits = r.byte();
        gool::point at(int(r.byte()), int(r.byte()) % 160);
        (void)v.on_mouse(code, bits & 3, (bits >> 2) & 7, at);
        break;
    }
    case 1: {
        uint32_t code = key_codes[r.byte() % 3];
        uint32_t key = r.byte();
        (void)v.on_key(code, key, r.byte() & 7);
        break;
    }
    case 2: {
        // The element timers that are due fire.
        uint32_t advance = r.byte();
        clock_now += advance;
        host_clock_advance(advance);
        if (!v.element_timers.is_empty()) {
            uint32_t id = v.element_timers[r.byte() % v.element_timers.size()].owner_id;
            (void)v.on_timer(id);
        }
        break;
    }
    case 3: {
        uint32_t advance = uint32_t(r.byte()) * 4;
        clock_now += advance;
        host_clock_advance(advance);
        (void)v.step_animations(uint32_t(clock_now));
        break;
    }
    case 4:
        // The style handlers' animator, as the view makes it by number.
        if (html::block* e = pick(v, r.byte())) {
            tool::handle<html::block> keep(e);
            (void)v.create_animator(e, 9, e->get_style(&v));
        }
        break;
    case 5: {
        html::block* e = pick(v, r.byte());
        fuzz_input::toggle_state(v, e, (op & 16) != 0, r.byte());
        break;
    }
    default:
        (void)v.process_posted();
        (void)v.run_posted_calls();
        v.update_now();
        paint(v);
        break;
    }
    fuzz_input::end_operation(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    std::string handlers = piece(at, end);
    std::string calc = piece(at, end);
    if (handlers.size() > max_text || calc.size() > max_text) return 0;
    reader program{at, end};

    std::string page = "<html><head><style>#b, #t, li { " + handlers + "; width: calc(" + calc +
                       "); } li { height: 10% }</style></head><body>"
                       "<button id=b>go</button><input type=checkbox id=t>"
                       "<ul><li>3</li><li>1</li><li>2</li></ul><p>text</p></body></html>";

    clock_now = 0xFFFFFFFFull - 600;
    host_clock_use_manual(0, clock_now);
    static tool::handle<handler_view> view(new handler_view());
    fuzz_input::begin_input(*view, gool::size(240, 160));
    if (!view->load_bytes(tool::string("file:///fuzz/style_handlers.htm"),
                          reinterpret_cast<const uint8_t*>(page.data()), int(page.size())))
        return 0;
    tool::handle<html::document> doc = view->doc;
    view->on_size(240, 160);
    paint(*view);
    for (int i = 0; i < max_operations && !program.done(); ++i)
        run_operation(*view, program);
    view->stop_all_animations();
    view->stop_all_element_timers();
    fuzz_input::finish_input(*view, doc.ptr(), 60, 40);
    return 0;
}
