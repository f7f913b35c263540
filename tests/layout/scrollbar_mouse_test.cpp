// Scroll-bar mouse handling as sequences of mouse events in and scroll events out: presses on
// the arrows with their repeat ticks, thumb drags above and below the track, the release over
// the thumb, the wheel, the corner, hover and the cursor, the capture, and an owner that drops
// the bar while it handles the bar's scroll event.
#include "dom/html_blocks.h"
#include "layout/scroll/html_scrollbar.h"
#include "tests/layout/flow_tree.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using html::scrollbar;

// A container that owns one vertical bar of 17 x 183 (the corner of its 17 x 200 content box
// below it), writes down the scroll events it receives and applies their positions to the bar,
// as a scrolling container sets the range and position back.
class bar_owner : public layout_test::flow_box {
public:
    explicit bar_owner(html::view* v) : flow_box("", v) {
        content_size = gool::size(17, 200);
        scrollbars.vertical = new scrollbar(true, false);
        bar()->rect = gool::rect(0, 0, 16, 182);
        bar()->set_range(0, 1000, 100, 10);
    }
    scrollbar* bar() { return scrollbars.vertical.ptr(); }

    bool on_scroll(html::view* v, html::event_scroll& e) override {
        (void)v;
        received.push_back(std::to_string(e.code()) + " " + std::to_string(e.pos) +
                           (e.vertical ? "" : " h"));
        if (drop_bar_on_scroll) {
            scrollbars.vertical = nullptr;
            return true;
        }
        if (e.code() != html::SCROLL_SLIDER_RELEASED && e.code() != html::SCROLL_CORNER_PRESSED &&
            e.code() != html::SCROLL_CORNER_RELEASED) {
            bar()->set_position(e.pos);
            bar()->layout_parts(v, this);
        }
        return true;
    }

    std::vector<std::string> received;
    bool drop_bar_on_scroll = false;
};

// An owner with its bar laid out (once a handle holds the owner: resolving its style takes
// and drops references to it).
tool::handle<bar_owner> make_owner(html::view* v) {
    tool::handle<bar_owner> owner(new bar_owner(v));
    owner->bar()->layout_parts(v, owner.ptr());
    return owner;
}

// One event in and what must follow.
struct step {
    uint32_t code;
    int y;
    uint32_t buttons;
    bool handled;
    const char* scroll; // "code position" or "" for none
    int cursor;         // the event's cursor afterwards (-1 untouched)
    int32_t hover;
    bool pressed;
};

constexpr uint32_t L = html::BUTTON_MAIN;
constexpr int untouched = -1;

struct sequence {
    const char* label;
    int position;
    std::vector<step> steps;
};

std::string scroll_text(uint32_t code, int position) {
    return std::to_string(code) + " " + std::to_string(position);
}

void run(const sequence& s) {
    SCOPED_TRACE(s.label);
    html::recording_view v;
    tool::handle<bar_owner> owner = make_owner(&v);
    owner->bar()->set_position(s.position);
    owner->bar()->layout_parts(&v, owner.ptr());
    int index = 0;
    for (const step& st : s.steps) {
        SCOPED_TRACE(testing::Message() << "step " << index++);
        owner->received.clear();
        html::event_mouse e(owner.ptr(), 8, st.y, st.buttons, 0);
        e.event_code = st.code;
        EXPECT_EQ(owner->bar()->handle_mouse(&v, owner.ptr(), e), st.handled);
        std::string sent = owner->received.empty() ? "" : owner->received.front();
        EXPECT_EQ(owner->received.size() > 1, false);
        EXPECT_EQ(sent, st.scroll);
        EXPECT_EQ(e.cursor, st.cursor);
        EXPECT_EQ(owner->bar()->hover_part, st.hover);
        EXPECT_EQ(owner->bar()->pressed, st.pressed);
    }
}

TEST(ScrollbarMouse, Sequences) {
    using namespace html;
    const std::string up0 = scroll_text(SCROLL_STEP_MINUS, 0);
    const std::string pos0 = scroll_text(SCROLL_POS, 0);
    const std::string pos900 = scroll_text(SCROLL_POS, 900);
    const std::string released900 = scroll_text(SCROLL_SLIDER_RELEASED, 900);
    const std::string wheel520 = scroll_text(SCROLL_POS, 520);
    const std::string wheel500 = scroll_text(SCROLL_POS, 500);
    const std::string corner_down = scroll_text(SCROLL_CORNER_PRESSED, 0);
    const std::string corner_up = scroll_text(SCROLL_CORNER_RELEASED, 0);
    const std::string page_plus = scroll_text(SCROLL_PAGE_PLUS, 200);
    const std::string step_plus = scroll_text(SCROLL_STEP_PLUS, 510);
    const std::string step_plus_210 = scroll_text(SCROLL_STEP_PLUS, 210);
    const sequence sequences[] = {
        {"the prev arrow at 0 steps to 0 and repeats only over the arrow",
         0,
         {{MOUSE_DOWN, 5, L, true, up0.c_str(), 0, part_prev, true},
          {MOUSE_TICK, 5, L, true, up0.c_str(), 0, part_prev, true},
          {MOUSE_TICK, 100, L, true, "", untouched, part_prev, true},
          {MOUSE_TICK, 5, L, true, up0.c_str(), 0, part_prev, true},
          {MOUSE_TICK, 5, 0, true, "", untouched, part_prev, true},
          {MOUSE_UP, 5, L, true, "", 0, part_prev, false}}},
        {"a drag above the track sends min, below it max - page; the release over the thumb",
         500,
         {{MOUSE_DOWN, 95, L, true, "", 0, part_slider, true},
          {MOUSE_MOVE, -50, L, true, pos0.c_str(), 0, part_slider, true},
          {MOUSE_MOVE, 400, L, true, pos900.c_str(), 0, part_slider, true},
          {MOUSE_TICK, 160, L, true, "", untouched, part_slider, true},
          {MOUSE_UP, 160, L, true, released900.c_str(), 0, part_slider, false}}},
        {"a release away from the thumb sends nothing",
         0,
         {{MOUSE_DOWN, 20, L, true, "", 0, part_slider, true},
          {MOUSE_UP, 120, L, true, "", 0, part_next_page, false}}},
        {"pages, the next arrow and a double click",
         100,
         {{MOUSE_DOWN, 150, L, true, page_plus.c_str(), 0, part_next_page, true},
          {MOUSE_UP, 150, L, true, "", 0, part_next_page, false},
          {MOUSE_DCLICK, 170, L, true, step_plus_210.c_str(), 0, part_next, true}}},
        {"the wheel moves a fifth of the page either way, clamped",
         500,
         {{MOUSE_WHEEL, 150, uint32_t(-3), true, wheel520.c_str(), 0, part_next_page, false},
          {MOUSE_WHEEL, 150, 3, true, wheel500.c_str(), 0, part_next_page, false}}},
        {"the corner sends its press and its release",
         0,
         {{MOUSE_DOWN, 190, L, true, corner_down.c_str(), 0, part_corner, true},
          {MOUSE_UP, 190, L, true, corner_up.c_str(), 0, part_corner, false}}},
        {"hover follows the pointer without buttons and goes when it leaves",
         500,
         {{MOUSE_MOVE, 5, 0, true, "", 0, part_prev, false},
          {MOUSE_MOVE, 175, 0, true, "", 0, part_next, false},
          {MOUSE_CHECK, 175, 0, true, "", 0, part_next, false},
          {MOUSE_ENTER, 175, 0, false, "", untouched, part_next, false},
          {MOUSE_LEAVE, 175, 0, false, "", untouched, part_base, false}}},
        {"the secondary button presses nothing",
         500,
         {{MOUSE_DOWN, 5, BUTTON_SECONDARY, false, "", untouched, part_base, false},
          {MOUSE_DOWN, 175, L, true, step_plus.c_str(), 0, part_next, true},
          {MOUSE_MOVE, 175, L, true, "", 0, part_next, true}}},
    };
    for (const sequence& s : sequences)
        run(s);
}

TEST(ScrollbarMouse, EventsOutsideTheBarAreNotItsUnlessPressed) {
    html::recording_view v;
    tool::handle<bar_owner> owner = make_owner(&v);
    scrollbar* bar = owner->bar();
    html::event_mouse over(owner.ptr(), 8, 5, 0, 0);
    over.event_code = html::MOUSE_MOVE;
    ASSERT_TRUE(bar->handle_mouse(&v, owner.ptr(), over));
    ASSERT_EQ(bar->hover_part, html::part_prev);

    // Outside: the hover goes, the event is not the bar's.
    v.clear_calls();
    html::event_mouse away(owner.ptr(), 40, 5, 0, 0);
    away.event_code = html::MOUSE_MOVE;
    EXPECT_FALSE(bar->handle_mouse(&v, owner.ptr(), away));
    EXPECT_EQ(bar->hover_part, html::part_base);
    EXPECT_EQ(v.count_of("invalidate_element"), 1);
    EXPECT_EQ(away.cursor, -1);

    // Pressed, every event is the bar's wherever it is; the press took a grabbing capture.
    html::event_mouse down(owner.ptr(), 8, 20, html::BUTTON_MAIN, 0);
    down.event_code = html::MOUSE_DOWN;
    v.clear_calls();
    ASSERT_TRUE(bar->handle_mouse(&v, owner.ptr(), down));
    EXPECT_EQ(v.count_of("set_capture_grab"), 1);
    EXPECT_EQ(v.capture_element.ptr(), owner.ptr());
    EXPECT_EQ(v.capture_grab, 1);
    away.button_bits = html::BUTTON_MAIN;
    away.cursor = -1;
    EXPECT_TRUE(bar->handle_mouse(&v, owner.ptr(), away));
    EXPECT_EQ(away.cursor, 0);
    html::event_mouse up(owner.ptr(), 40, 500, html::BUTTON_MAIN, 0);
    up.event_code = html::MOUSE_UP;
    EXPECT_TRUE(bar->handle_mouse(&v, owner.ptr(), up));
    EXPECT_EQ(v.capture_element.ptr(), nullptr);
    EXPECT_EQ(v.capture_grab, 0);
    EXPECT_FALSE(bar->pressed);

    // The sinking phase and handled events are not the bar's codes.
    html::event_mouse sinking(owner.ptr(), 8, 5, html::BUTTON_MAIN, 0);
    sinking.event_code = html::MOUSE_DOWN | html::SINKING;
    EXPECT_FALSE(bar->handle_mouse(&v, owner.ptr(), sinking));
    EXPECT_FALSE(bar->pressed);
}

TEST(ScrollbarMouse, TheRepaintCoversTheBarAndTheCornerInTheOwner) {
    html::recording_view v;
    tool::handle<bar_owner> owner = make_owner(&v);
    v.clear_calls();
    owner->bar()->invalidate(&v, owner.ptr());
    ASSERT_EQ(v.calls.size(), 1);
    EXPECT_EQ(std::string(v.calls[0].c_str()),
              "invalidate_element " + std::to_string(owner->uid) + " 0 0 16 199");
}

// The owner drops its only reference to the bar while it handles the bar's scroll event; the
// bar finishes the event on the reference it holds for the call.
TEST(ScrollbarMouse, AnOwnerMayDropTheBarWhileItHandlesTheEvent) {
    struct drop_case {
        const char* label;
        uint32_t press_code;
        int y;
        uint32_t buttons;
    };
    const drop_case cases[] = {
        {"a press on the arrow", html::MOUSE_DOWN, 175, html::BUTTON_MAIN},
        {"the wheel", html::MOUSE_WHEEL, 100, 3},
        {"the release of the thumb", html::MOUSE_UP, 20, html::BUTTON_MAIN},
        {"a drag", html::MOUSE_MOVE, 60, html::BUTTON_MAIN},
    };
    for (const drop_case& c : cases) {
        SCOPED_TRACE(c.label);
        html::recording_view v;
        tool::handle<bar_owner> owner = make_owner(&v);
        scrollbar* bar = owner->bar();
        if (c.press_code == html::MOUSE_UP || c.press_code == html::MOUSE_MOVE) {
            html::event_mouse down(owner.ptr(), 8, 20, html::BUTTON_MAIN, 0);
            down.event_code = html::MOUSE_DOWN;
            ASSERT_TRUE(bar->handle_mouse(&v, owner.ptr(), down));
        }
        owner->drop_bar_on_scroll = true;
        html::event_mouse e(owner.ptr(), 8, c.y, c.buttons, 0);
        e.event_code = c.press_code;
        EXPECT_TRUE(bar->handle_mouse(&v, owner.ptr(), e));
        EXPECT_EQ(owner->received.size(), 1u);
        EXPECT_TRUE(owner->scrollbars.vertical.is_null());
    }
}

} // namespace
