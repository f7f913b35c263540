// The editor test host: timers on the manual clock, painting into an image and the replay of
// an events file.
#include "tests/support/editor_test_host.h"

#include "graphics/image_surfaces.h"
#include "graphics/pixel_ops.h"
#include "platform/host/host_clock.h"
#include "tests/support/png_io.h"
#include "tools/render/event_script.h"
#include "view/html_event.h"

#include <algorithm>

// The host drives an editor without a window or real time: it keeps its own list of timers, paints
// into an image it holds and feeds parsed events to the view's input methods. The constructor puts
// the clock in manual mode and the destructor returns it to real time, so a host's lifetime
// brackets the manual clock. During a replay, waiting steps fire timers through advance, and each
// picture is painted afresh when it is written.
editor_test_host::editor_test_host(int width, int height) {
    host_clock_use_manual(0, 1000);
    image_ = new gool::dib32(width, height);
    set_viewport_size(width, height);
}

editor_test_host::~editor_test_host() {
    host_clock_use_real();
}

void editor_test_host::set_caret_timer(int id, int32_t period_ms) {
    recording_editor_view::set_caret_timer(id, period_ms);
    // Setting a timer first removes any with the same id, so a second call restarts it, and a
    // period of zero or less just stops it.
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [id](const running_timer& t) { return t.id == id; }),
                  running.end());
    if (period_ms > 0)
        running.push_back({id, period_ms, host_clock_tick_milliseconds() + uint64_t(period_ms)});
}

// Moves the clock from one due timer to the next instead of jumping to the end, so each callback
// sees the time it was due. With a 500 ms timer set at 1000, advancing by 1200 fires it at 1500
// and 2000 and leaves the clock at 2200.
void editor_test_host::advance(uint32_t milliseconds) {
    uint64_t until = host_clock_tick_milliseconds() + milliseconds;
    for (;;) {
        // The search is repeated on every pass because a callback may set or stop timers.
        auto next = std::min_element(
            running.begin(), running.end(),
            [](const running_timer& a, const running_timer& b) { return a.due < b.due; });
        if (next == running.end() || next->due > until) break;
        uint64_t now = host_clock_tick_milliseconds();
        if (next->due > now) host_clock_advance(next->due - now);
        // The id is copied and the next due time stored before the callback runs: on_timer may
        // change the list through set_caret_timer, which would leave the iterator dangling. Adding
        // the period to the old due time keeps the beat even.
        int id = next->id;
        next->due += uint64_t(next->period);
        (void)on_timer(id);
    }
    uint64_t now = host_clock_tick_milliseconds();
    if (until > now) host_clock_advance(until - now);
}

gool::dib32& editor_test_host::paint_image() {
    gool::size v = viewport_size();
    {
        gool::dib_surface surface(image_, false);
        // The right and bottom coordinates are inclusive, hence the minus one. The white fill
        // clears what an earlier paint left in the image.
        surface.fill_rect(0, 0, v.width - 1, v.height - 1, 0x00FFFFFFu);
        paint(&surface, gool::rect(0, 0, v.width - 1, v.height - 1));
    }
    return *image_;
}

bool editor_test_host::write_png(const std::string& name) {
    gool::dib32& picture = paint_image();
    gool::size v = viewport_size();
    std::vector<uint8_t> rows;
    rows.reserve(size_t(v.width) * size_t(v.height) * 4);
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            // The loaded pixel holds the colour as the styles write it: red in the low byte.
            uint32_t p = gool::load_pixel(picture.row(y) + x * picture.bytes_per_pixel());
            rows.push_back(uint8_t(p));
            rows.push_back(uint8_t(p >> 8));
            rows.push_back(uint8_t(p >> 16));
            // The file is written fully opaque; the pixel's top byte is not used.
            rows.push_back(255);
        }
    std::string path = test_support::output_path(name);
    if (!test_support::write_png(path, v.width, v.height, rows.data(), v.width * 4,
                                 test_support::png_alpha::keep))
        return false;
    written.push_back(path);
    return true;
}

// Runs the steps in order and writes a numbered picture after each one except a shot, which writes
// its own file. On failure it returns false with the reason in error, and the steps already run
// keep their effect.
bool editor_test_host::replay(const std::string& events, const std::string& prefix,
                              std::string& error) {
    std::vector<render_tool::script_step> steps;
    render_tool::script_error fault;
    // The whole text is parsed first, so a malformed script runs no step at all.
    if (!render_tool::parse_event_script(events, steps, fault)) {
        error = render_tool::describe(fault);
        return false;
    }
    int n = 0;
    for (const render_tool::script_step& s : steps) {
        using render_tool::step_kind;
        gool::point at(s.x, s.y);
        int key_state = int(s.modifiers);
        switch (s.kind) {
        case step_kind::move:
            // A move between a press and its release drags with the buttons held.
            mouse = at;
            (void)on_mouse(html::MOUSE_MOVE, int(held_buttons), key_state, at);
            break;
        case step_kind::down:
            mouse = at;
            // The press itself reports only its own buttons, while the accumulated mask is what
            // later moves report.
            held_buttons |= s.buttons;
            (void)on_mouse(html::MOUSE_DOWN, int(s.buttons), key_state, at);
            break;
        case step_kind::up:
            mouse = at;
            held_buttons &= ~s.buttons;
            (void)on_mouse(html::MOUSE_UP, int(s.buttons), key_state, at);
            break;
        case step_kind::dclick:
            // The second press of a double click, then its release.
            mouse = at;
            (void)on_mouse(html::MOUSE_DCLICK, int(s.buttons), key_state, at);
            (void)on_mouse(html::MOUSE_UP, int(s.buttons), key_state, at);
            break;
        // The button argument carries the number of lines here, and the stored mouse position
        // stays unchanged.
        case step_kind::wheel:
            (void)on_mouse(html::MOUSE_WHEEL, s.wheel_lines, key_state, at);
            break;
        case step_kind::key:
            (void)on_key(html::KEY_DOWN, int(s.key_code), key_state, int32_t(0x80000000), nullptr,
                         0);
            (void)on_key(html::KEY_UP, int(s.key_code), key_state, int32_t(0x80000000), nullptr, 0);
            break;
        case step_kind::typed:
            // One event is sent per UTF-16 unit, so a character outside the basic plane arrives as
            // two.
            for (char16_t unit : s.text)
                (void)on_key(html::KEY_CHAR, int(unit), 0, int32_t(0x80000000), nullptr, 0);
            break;
        case step_kind::wait:
            advance(s.milliseconds);
            break;
        case step_kind::shot:
            if (!write_png(s.file)) {
                error = "cannot write " + s.file;
                return false;
            }
            // This skips the counter too: a move, a shot and a move give the numbers 1 and 2.
            continue;
        }
        ++n;
        if (!write_png(prefix + "-" + std::to_string(n) + ".png")) {
            error = "cannot write the PNG of step " + std::to_string(n);
            return false;
        }
    }
    return true;
}
