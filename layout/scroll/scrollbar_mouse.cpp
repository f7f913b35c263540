// A scroll bar's mouse handling: presses on its parts with the capture, thumb drags, the
// auto-repeat ticks while a part is held, the wheel and the release, each turned into the
// scroll event it sends its owner.
#include "layout/scroll/html_scrollbar.h"

#include "dom/html_element.h"
#include "dom/view_services.h"
#include "view/html_event.h"

namespace html {

namespace {

// The cursor id of the default arrow, which the bar asks for over any of its parts.
constexpr int32_t default_cursor = 0;

bool main_button(const event_mouse& e) {
    return (e.buttons() & BUTTON_MAIN) != 0;
}

int32_t saturated(int64_t value) {
    return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// The operands must not be negative, since the remainder test rounds upwards only: 7 / 2 gives 4.
// A zero divisor gives 0 rather than a division fault.
int64_t div_round(int64_t a, int64_t b) {
    if (b == 0) return 0;
    int64_t q = a / b, r = a % b;
    return 2 * r >= b ? q + 1 : q;
}

} // namespace

// The parameter hides the method position() in this body. With min 0, max 100 and page 30, a
// request for 95 is sent as 70; when the page exceeds the range, min is sent. The stored position
// is not changed here.
bool scrollbar::send_scroll(view* v, block* owner, uint32_t code, int64_t position) {
    if (!owner) return false;
    int32_t last = saturated(int64_t(max) - page);
    int32_t p = position < min ? min : position > last ? last : int32_t(position);
    if (last < min) p = min;
    event_scroll e(owner, code, vertical, p);
    return owner->on_scroll(v, e);
}

void scrollbar::act_on_part(view* v, block* owner, int32_t part, int32_t along) {
    const int64_t at = position();
    switch (part) {
    case part_slider:
        // along is not reduced by the start of rect, so the offset includes it. The drag subtracts
        // the same offset from the same kind of coordinate, and the start cancels out: a press at
        // 150 with the thumb at 20 stores 130, and a move to 160 puts the thumb at 30.
        drag_offset = saturated(int64_t(along) - thumb_start);
        break;
    case part_prev:
        send_scroll(v, owner, SCROLL_STEP_MINUS, at - step);
        break;
    case part_prev_page:
        send_scroll(v, owner, SCROLL_PAGE_MINUS, at - page);
        break;
    case part_next:
        send_scroll(v, owner, SCROLL_STEP_PLUS, at + step);
        break;
    case part_next_page:
        send_scroll(v, owner, SCROLL_PAGE_PLUS, at + page);
        break;
    case part_corner:
        send_scroll(v, owner, SCROLL_CORNER_PRESSED, 0);
        break;
    default:
        break;
    }
}

bool scrollbar::handle_mouse(view* v, block* owner, event_mouse& e) {
    tool::handle<scrollbar> self(this);
    if (!owner) return false;
    // Codes are compared as whole words: the bar acts on the unhandled way up only.
    const uint32_t code = e.code();
    const int32_t along = vertical ? e.y : e.x;
    const bool left = main_button(e);

    // A pressed bar skips this test, so a drag or a held part keeps working with the mouse outside
    // the bar. For a vertical bar the area also covers the corner below it.
    if (!pressed) {
        gool::rect area = rect;
        if (vertical) area.bottom = owner->content_size.height - 1;
        if (!area.contains(e.position())) {
            if (hover_part != part_base) {
                hover_part = part_base;
                invalidate(v, owner);
            }
            return false;
        }
    }

    switch (code) {
    case MOUSE_UP: {
        if (v) services_of(v)->set_capture(nullptr);
        // The part is found again at the release point, and the released events below depend on it
        // as well as on pressed.
        hover_part = part_at(e);
        invalidate(v, owner);
        if (hover_part == part_slider && pressed && left)
            send_scroll(v, owner, SCROLL_SLIDER_RELEASED, position());
        else if (hover_part == part_corner && pressed && left)
            send_scroll(v, owner, SCROLL_CORNER_RELEASED, 0);
        pressed = false;
        e.cursor = default_cursor;
        return true;
    }
    case MOUSE_MOVE: {
        const bool dragging = hover_part == part_slider && pressed;
        if (dragging && left) {
            const int64_t L = bar_length();
            const int64_t last = L - next_length - thumb_length;
            int64_t start = int64_t(along) - drag_offset;
            // The lower bound is applied last, so the thumb never starts inside the previous
            // arrow, even when the track is too short for it.
            start = start > last ? last : start;
            start = start < prev_length ? prev_length : start;
            thumb_start = int32_t(start);
            const int64_t track = L - prev_length - next_length;
            const int64_t span = int64_t(max) - page - min;
            // Maps the thumb's free travel onto the scrollable span. With a bar of 200, arrows of
            // 20, a thumb of 40, min 0, max 1000 and page 200, a start of 80 gives 60 * 800 / 120
            // = 400.
            int64_t to =
                int64_t(min) + div_round((start - prev_length) * span, track - thumb_length);
            invalidate(v, owner);
            send_scroll(v, owner, SCROLL_POS, to);
        } else if (!left) {
            int32_t was = hover_part;
            hover_part = part_at(e);
            if (hover_part != was) invalidate(v, owner);
        }
        e.cursor = default_cursor;
        return true;
    }
    case MOUSE_LEAVE:
        // With the button down the part is kept, so a drag survives the mouse leaving.
        if (!left) {
            hover_part = part_base;
            invalidate(v, owner);
        }
        return false;
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
        if (!left) return false;
        if (code == MOUSE_DOWN && v) services_of(v)->set_capture_grab(owner);
        // Part and pressed are set before invalidate, because the part styles it resolves depend
        // on both. The scroll event goes last, as the owner may drop the bar while handling it.
        hover_part = part_at(e);
        pressed = true;
        invalidate(v, owner);
        act_on_part(v, owner, hover_part, along);
        e.cursor = default_cursor;
        return true;
    case MOUSE_TICK: {
        if (!left) return true;
        int32_t part = part_at(e);
        // Repeats only while the mouse is over the part that was pressed. Once the thumb arrives
        // under the mouse, the part becomes the slider and paging stops.
        if (part != hover_part || part == part_slider) return true;
        hover_part = part;
        pressed = true;
        invalidate(v, owner);
        act_on_part(v, owner, part, along);
        e.cursor = default_cursor;
        return true;
    }
    case MOUSE_WHEEL: {
        // A positive direction moves towards min by a fifth of the page: from 300 with a page of
        // 100, one unit gives 280. send_scroll clamps the result.
        int64_t to = int64_t(position()) - int64_t(e.wheel_direction()) * (page / 5);
        send_scroll(v, owner, SCROLL_POS, to);
        // Looked up after the event, since the owner may have moved the thumb while handling it.
        hover_part = part_at(e);
        invalidate(v, owner);
        e.cursor = default_cursor;
        return true;
    }
    case MOUSE_CHECK:
        e.cursor = default_cursor;
        return true;
    default:
        return false;
    }
}

} // namespace html
