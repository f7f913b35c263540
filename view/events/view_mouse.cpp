// The view's mouse input: the hit test with popups first, the receiver of mouse events, the
// mouse entry by code (hover changes, clicks, the focus on a press, the wheel's pace, drag
// starts, cursors), capture and grab, the event grabber, the in-view drag loop, the context
// menu, gestures, scroll positions and the dispatch of system drag-and-drop data.
#include "view/events/view_mouse.h"

#include "view/html_view.h"

#include "css/html_style.h"
#include "dom/html_document.h"
#include "layout/flows/flow_steps.h"
#include "platform/user32/user32_input.h"
#include "style_script/html_animator.h"
#include "view/events/event_road.h"
#include "view/html_ctl.h"
#include "view/window/layout_view.h"
#include "view/xview.h"

#include <cstdint>

namespace html {

namespace {

int32_t clamped(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

bool being_dragged(const block* e) {
    return e->state.has(STATE_MOVING) || e->state.has(STATE_COPYING);
}

scroll_animator* running_scroll(const block* e) {
    block_animator* a = dynamic_cast<block_animator*>(e->animator.ptr());
    return a && a->kind() == block_animator::scroll_animation ? static_cast<scroll_animator*>(a)
                                                              : nullptr;
}

// A popup covers the point when its hit box does; its own hit test is then the answer, which
// may be none.
bool popup_covers(view* v, block* popup, const gool::point& p, block*& hit) {
    if (!popup || being_dragged(popup)) return false;
    gool::point origin = popup->position_in_view(v);
    if (!(popup->hit_box(v) + origin).contains(p)) return false;
    gool::point shift = popup->relative_offset(v);
    hit = popup->hit_test(v, clamped(int64_t(p.x) - origin.x + popup->content_origin.x + shift.x),
                          clamped(int64_t(p.y) - origin.y + popup->content_origin.y + shift.y));
    return true;
}

// The cursor a receiver put into the event, else the arrow (0).
int32_t cursor_of(const event_mouse& e) {
    return e.cursor >= 0 ? e.cursor : 0;
}

// MOUSE_LEAVE to the old hover element's chain and MOUSE_ENTER to the new one's, both below
// their common logical ancestor, each sinking first and then bubbling.
void change_hover(view& v, block* to, block* from, uint32_t code, event_mouse& e) {
    v.hover_element = to;
    block* shared = block::common_logical_ancestor(&v, to, from);
    if (from) {
        tool::handle<block> keep(from);
        e.event_code = MOUSE_LEAVE | SINKING;
        qrl::xview::dispatch_sinking(&v, from, shared, e);
        e.event_code = MOUSE_LEAVE;
        qrl::xview::dispatch_bubbling(&v, from, shared, e);
    }
    if (code == MOUSE_LEAVE || !to) return;
    e.event_code = MOUSE_ENTER | SINKING;
    qrl::xview::dispatch_sinking(&v, to, shared, e);
    e.event_code = MOUSE_ENTER;
    qrl::xview::dispatch_bubbling(&v, to, shared, e);
}

// The wheel's pace from the times of the last four steps: quick steps give a low pace (the
// receivers scroll further per step), a lone step 4; 1 to 16.
uint32_t wheel_pace(view& v, int32_t distance) {
    uint32_t now = v.time_ms();
    int32_t direction = distance >= 0 ? 1 : -1;
    wheel_history& w = v.wheel;
    if (direction != v.wheel_direction) w = wheel_history();
    v.wheel_direction = direction;
    w.times[w.next_free] = now;
    w.next_free = (w.next_free + 1) % 4;
    if (w.count < 4)
        ++w.count;
    else
        w.oldest = (w.oldest + 1) % 4;
    w.full = w.count == 4;
    uint32_t sum = 1500;
    for (int i = 1; i < 4; ++i)
        sum += i < w.count ? w.times[(w.oldest + i) % 4] - w.times[(w.oldest + i - 1) % 4] : 1500;
    uint32_t pace = sum / 4 / 400 + 1;
    if (pace < 1) pace = 1;
    if (pace > 16) pace = 16;
    return pace;
}

bool dragged_more_than_three_pixels(const gool::point& from, const event_mouse& e) {
    int64_t dx = int64_t(e.view_x) - from.x;
    int64_t dy = int64_t(e.view_y) - from.y;
    int64_t square = dx * dx + dy * dy;
    return tool::isqrt(square > INT32_MAX ? INT32_MAX : int32_t(square)) > 3;
}

// The receiver of an event aimed at the element (and at whatever the grabbing element takes).
bool deliver(view& v, block* target, event_mouse& e) {
    return target && v.route_to_capture(target, e);
}

// Step 5 of the drag loop: the system capture goes when the view still holds it and the driver
// leaves the view-level list. A drag that the loop left running (WM_QUIT, the capture taken
// away) is cancelled first, so the element returns to its place and no ghost stays behind.
void close_drag(view& v) {
    tool::handle<ctl> driver = v.drag_driver;
    if (!driver) return;
    cancel_drag_driver(&v, driver.ptr());
    if (v.holds_drag_capture()) v.release_drag_capture();
    v.remove_view_handler(driver.ptr());
    v.drag_driver = nullptr;
}

// The mouse entry by code, once the target and the hover element are settled.
bool mouse_by_code(view& v, uint32_t code, block* t, event_mouse& e) {
    switch (code) {
    case MOUSE_CHECK:
        if (t) {
            e.button_bits = 0;
            deliver(v, t, e);
            v.set_cursor(cursor_of(e));
        }
        return true;
    case MOUSE_DOWN: {
        v.active_element = t;
        v.drag_origin = e.view_position();
        tool::handle<block> focused = v.focus_element;
        v.focus_redirected = 0;
        bool handled = deliver(v, t, e);
        if (t && !v.focus_redirected && v.focus_element == focused) v.set_focus_element(t, 1);
        if (handled && e.dragged && e.dragging) {
            tool::handle<block> dragged = e.dragged;
            v.drag_loop(dragged.ptr(), e);
            return true;
        }
        return handled;
    }
    case MOUSE_UP: {
        if (deliver(v, t, e)) {
            v.active_element = nullptr;
            if (e.cursor >= 0) v.set_cursor(e.cursor);
            return true;
        }
        if (v.active_element) {
            tool::handle<block> clicked(
                block::common_ancestor_or_self(v.active_element.ptr(), v.hover_element.ptr()));
            v.active_element = nullptr;
            if (clicked) {
                e.event_code = MOUSE_CLICK;
                deliver(v, clicked.ptr(), e);
            }
        }
        v.set_cursor(cursor_of(e));
        return false;
    }
    case MOUSE_MOVE: {
        if (!v.drag_driver && (e.buttons() & BUTTON_MAIN) &&
            dragged_more_than_three_pixels(v.drag_origin, e) && t && t->state.has(STATE_PRESSED)) {
            // A refused drag is tried again only after another four pixels.
            v.drag_origin = e.view_position();
            if (block* source = find_drag_source(&v, t)) {
                tool::handle<block> keep(source);
                event_mouse copy = e;
                v.drag_loop(source, copy);
                return true;
            }
        }
        bool handled = deliver(v, t, e);
        if (!v.drag_driver && handled && e.dragged && e.dragging) {
            tool::handle<block> dragged = e.dragged;
            v.drag_loop(dragged.ptr(), e);
            return true;
        }
        v.set_cursor(cursor_of(e));
        return false;
    }
    case MOUSE_LEAVE: {
        event_handler& own = v;
        if (own.on_mouse(&v, nullptr, e)) e.event_code |= HANDLED;
        for (tool::handle<ctl> b = v.view_handlers; b; b = b->next)
            if (b->subscriptions & MOUSE)
                if (b->on_mouse(&v, t, e)) e.event_code |= HANDLED;
        return e.is_handled();
    }
    case MOUSE_DCLICK: {
        tool::handle<block> focused = v.focus_element;
        bool handled = deliver(v, t, e);
        if (!handled && t && v.focus_element == focused) v.set_focus_element(t, 1);
        return handled;
    }
    case MOUSE_WHEEL:
        v.last_mouse_buttons = 0;
        e.wheel_speed = int32_t(wheel_pace(v, int32_t(e.button_bits)));
        return deliver(v, t, e);
    case MOUSE_TICK:
    case MOUSE_IDLE:
        return deliver(v, t, e);
    case MOUSE_MOVE | HANDLED:
        v.set_cursor(cursor_of(e));
        return true;
    default:
        v.set_cursor(cursor_of(e));
        return false;
    }
}

} // namespace

block* find_drag_source(view* v, block* element) {
    for (block* b = element; b; b = b->parent) {
        tool::handle<style> s = b->get_style(v);
        if (!s || s->rect.draggable == UNDEFINED_INT) continue;
        return s->rect.draggable == 0 ? nullptr : b;
    }
    return nullptr;
}

block* mouse_receiver(view* v, block* element) {
    if (!element) return nullptr;
    block* start = element;
    road::chain_walker walk(v);
    for (block* b = element; b;) {
        if (running_scroll(b)) {
            start = b;
            break;
        }
        if (!walk.step(b)) break;
    }
    return block::nearest_enabled(v, start);
}

// --- Hit testing ---

block* view::find_element_at(const gool::point& p) {
    if (!doc) return nullptr;
    block* hit = nullptr;
    for (int i = popups.size() - 1; i >= 0; --i)
        if (popup_covers(this, popups[i].popup.ptr(), p, hit)) return hit;
    for (int i = open_elements.size() - 1; i >= 0; --i)
        if (popup_covers(this, open_elements[i].ptr(), p, hit)) return hit;
    return doc->hit_test(this, p.x, p.y);
}

// --- The mouse entry ---

bool view::on_mouse(uint32_t code, uint32_t buttons, uint32_t modifiers, const gool::point& at) {
    last_mouse_pos = at;
    last_mouse_buttons = buttons;
    last_mouse_modifiers = modifiers;
    last_mouse_code = code;
    if (!doc) return false;
    tool::handle<tool::resource> keep(this);

    tool::handle<block> old = hover_element;
    tool::handle<block> capture = capture_element ? capture_element : event_grabber;
    tool::handle<block> t;
    bool capture_stands_for_hover = false;
    if (!capture) {
        if (code == MOUSE_CHECK || code == MOUSE_TICK || code == MOUSE_IDLE)
            t = element_under_cursor(last_mouse_pos);
        else if (code != MOUSE_LEAVE)
            t = find_element_at(at);
    } else if (capture_grab || flow_steps::resolved_flow_display(this, capture.ptr()) == 1) {
        t = capture;
        old = capture;
        capture_stands_for_hover = true;
    } else {
        block* under = find_element_at(at);
        t = under && under->is_inside(capture.ptr(), true) ? under : capture.ptr();
    }
    if (code == MOUSE_UP) {
        set_capture(nullptr);
        // The release re-checked the hover at this position; the hover change below starts
        // from what that check left, so no element hears the same leave or enter twice.
        last_mouse_code = code;
        if (!capture_stands_for_hover) old = hover_element;
    }
    t = mouse_receiver(this, t.ptr());

    event_mouse e(t.ptr(), at.x, at.y, buttons, modifiers);
    bool quiet = code == MOUSE_TICK || code == MOUSE_CHECK;
    bool handled;
    {
        event_scope scope(this, t.ptr(), quiet, !quiet);
        if (t != old) change_hover(*this, t.ptr(), old.ptr(), code, e);
        e.event_code = code;
        handled = mouse_by_code(*this, code, t.ptr(), e);
    }
    end_finished_drag();
    return handled;
}

void view::set_hover(bool force) {
    if (!force && (last_mouse_code == MOUSE_MOVE || last_mouse_code == MOUSE_CHECK)) return;
    on_mouse(MOUSE_CHECK, last_mouse_buttons, last_mouse_modifiers, last_mouse_pos);
}

// --- Capture and grab ---

void view::set_capture(block* element) {
    capture_element = element;
    capture_grab = 0;
    if (!element) set_hover(false);
}

void view::set_event_grabber(block* element) {
    set_capture(nullptr);
    update_now();
    event_grabber = element && element != doc.ptr() ? element : nullptr;
    if (focus_element && event_grabber && !focus_element->is_inside(event_grabber.ptr(), false))
        advance_focus(FOCUS_FIRST_BY_PROGRAM);
}

// --- The in-view drag ---

void view::mark_drag_event(event_mouse& e) {
    if (!drag_driver || !drag_ghost) return;
    uint32_t low = e.event_code & 0xF;
    if (low > MOUSE_DOWN && low != MOUSE_TICK) return;
    e.event_code |= DRAGGING;
    e.dragged = drag_ghost;
    e.dragging = drag_mode;
}

bool view::drag_loop(block* element, event_mouse& e) {
    if (!element) return false;
    tool::handle<tool::resource> keep(this);
    tool::handle<block> dragged(element);
    end_finished_drag();
    if (find_view_handler(drag_driver_name().c_str())) return false;

    event_mouse request = e;
    request.event_code = DRAG_REQUEST;
    request.target = dragged;
    request.dragging = (e.modifiers() & MODIFIER_CONTROL) ? DRAGGING_COPY : DRAGGING_MOVE;
    if (send_mouse_event_plain(dragged.ptr(), request)) return false;

    tool::handle<ctl> driver(create_drag_driver(this, dragged.ptr(), e));
    drag_driver = driver.ptr();
    append_view_handler(driver.ptr());
    take_drag_capture();
    // Without a window the drag goes on through the owner's later input, which reaches the
    // driver in the view-level list; a loop here would block the host inside its input call.
    if (!runs_drag_loop()) return true;
    while (pump_drag_message() && holds_drag_capture() && drag_driver_mode(driver.ptr()) != 0) {
    }
    close_drag(*this);
    return true;
}

bool view::runs_drag_loop() {
    return get_hwnd() != nullptr;
}

void view::take_drag_capture() {
    if (HWND window = get_hwnd()) (void)SetCapture(window);
}

bool view::holds_drag_capture() {
    HWND window = get_hwnd();
    return !window || GetCapture() == window;
}

void view::release_drag_capture() {
    HWND window = get_hwnd();
    if (window && GetCapture() == window) (void)ReleaseCapture();
}

bool view::pump_drag_message() {
    return get_hwnd() && pump_one_message();
}

bool view::end_finished_drag() {
    if (!drag_driver || runs_drag_loop() || drag_driver_mode(drag_driver.ptr()) != 0) return false;
    close_drag(*this);
    return true;
}

// --- Context menu ---

bool view::on_context_menu(int x, int y) {
    if (!doc) return false;
    tool::handle<tool::resource> keep(this);
    bool from_keyboard = x < 0 && y < 0;
    gool::point at(x, y);
    tool::handle<block> e;
    if (!from_keyboard) {
        e = hover_element ? hover_element : tool::handle<block>(doc.ptr());
    } else if (focus_element) {
        if (block* item = find_current_element(nullptr)) {
            e = item;
            gool::rect r = item->view_rect(this);
            at = gool::point(r.left, r.bottom);
        } else {
            e = focus_element;
            gool::rect r = e->view_rect(this);
            at = gool::point(r.left, r.top);
        }
    } else {
        e = doc.ptr();
    }
    if (e->state.has(STATE_OWNS_POPUP)) return false;

    uint32_t reason = from_keyboard ? 0 : 1;
    event_behavior request(nullptr, e.ptr(), CONTEXT_MENU_REQUEST, reason);
    send_behavior_event_to_tree(e.ptr(), request);
    if (request.event_code != (CONTEXT_MENU_REQUEST | HANDLED) || !request.source) return false;
    tool::handle<block> menu = request.source;
    request.event_code = CONTEXT_MENU_SETUP;
    send_behavior_event_to_tree(e.ptr(), request);
    open_popup_window_at(menu.ptr(), request.target.ptr(), at, 7, 1);
    set_focus_element(menu.ptr(), int(reason));
    return true;
}

// --- Gestures ---

bool view::on_gesture_request(int x, int y, uint32_t& flags) {
    block* under = find_element_at(gool::point(x, y));
    if (!under) return false;
    tool::handle<block> e(mouse_receiver(this, under));
    if (!e) return false;
    gesture_element = e;
    event_gesture_pos g(e.ptr(), GESTURE_REQUEST, x, y);
    if (!route_gesture(e.ptr(), g)) return false;
    flags = g.flags;
    return true;
}

bool view::on_gesture_event(uint32_t code, uint32_t flags, int x, int y, double value) {
    if (!gesture_element) return false;
    tool::handle<block> e = gesture_element;
    event_gesture_pos g(e.ptr(), code, x, y);
    g.flags = flags;
    uint32_t now = time_ms();
    if (!(flags & GESTURE_STATE_BEGIN)) {
        g.delta_x = clamped(int64_t(gesture_point.x) - x);
        g.delta_y = clamped(int64_t(gesture_point.y) - y);
        g.time_delta = now - gesture_time;
        if (code != GESTURE_ZOOM)
            g.delta = value - gesture_value;
        else
            // A zoom from nothing has no ratio: it counts as no change.
            g.delta = gesture_value != 0.0 ? value / gesture_value : 1.0;
    }
    gesture_point = gool::point(x, y);
    gesture_value = value;
    gesture_time = now;
    int32_t dx = g.delta_x, dy = g.delta_y;
    bool handled = route_gesture(e.ptr(), g);
    return handled || g.delta_x != dx || g.delta_y != dy;
}

// --- Scroll positions ---

bool view::set_scroll_pos(block* element, int mode, bool close_popups, const gool::point& to) {
    if (!element) return false;
    tool::handle<block> e(element);
    if (close_popups)
        for (int i = popups.size() - 1; i >= 0; --i) {
            if (i >= popups.size()) continue;
            tool::handle<block> popup = popups[i].popup;
            block* owner = popups[i].owner;
            if ((popup && popup->is_inside(e.ptr(), false)) ||
                (owner && owner->is_inside(e.ptr(), false)))
                close_popup_window(popup.ptr());
        }

    if ((mode == 2 || mode == 3) && smooth_scrolling && e->background_allows_blit()) {
        if (mode == 2) {
            // At most one view of distance is left to animate: the rest is jumped at once.
            gool::point s = e->scroll_position();
            gool::point was = s;
            int64_t height = e->content_size.height, width = e->content_size.width;
            if (int64_t(to.y) - s.y > height) s.y = clamped(int64_t(to.y) - height + 1);
            if (int64_t(s.y) - to.y > height) s.y = clamped(int64_t(to.y) + height - 1);
            if (int64_t(to.x) - s.x > width) s.x = clamped(int64_t(to.x) - width + 1);
            if (int64_t(s.x) - to.x > width) s.x = clamped(int64_t(to.x) + width - 1);
            if (s != was) e->set_scroll_position(s, false);
        }
        if (scroll_animator* running = running_scroll(e.ptr())) {
            running->restart(to.x, to.y);
            return true;
        }
        tool::handle<scroll_animator> animation(new scroll_animator(to.x, to.y));
        (void)start_transition(e.ptr(), animation.ptr());
        return true;
    }

    if (running_scroll(e.ptr())) remove_animation(e.ptr());
    gool::point old = e->scroll_position();
    e->set_scroll_position(to, false);
    gool::point now = e->scroll_position();
    if (now == old) return false;
    scroll_window(clamped(int64_t(old.x) - now.x), clamped(int64_t(old.y) - now.y), e.ptr(), 0);
    set_hover(false);
    return true;
}

// --- System drag and drop over elements ---

namespace {

void exchange_walks(view& v, block* element, block* stop, uint32_t code, event_exchange& e) {
    e.event_code = code | SINKING;
    v.exchange_sinking(element, stop, e);
    e.event_code = code;
    v.exchange_bubbling(element, stop, e);
}

} // namespace

bool view::dispatch_exchange(uint32_t code, uint32_t& effect, tool::resource* data, block* element,
                             const gool::point& at) {
    if (!element) return false;
    tool::handle<tool::resource> keep(this);
    tool::handle<block> x(element);
    event_exchange e(x.ptr(), code, effect, data, at.x, at.y);
    e.source = drag_source_element;
    bool handled = false;
    if (code == X_DRAG_ENTER) {
        exchange_walks(*this, x.ptr(), nullptr, X_DRAG_ENTER, e);
        hover_element = x;
    } else if (code == X_DRAG_LEAVE) {
        if (tool::handle<block> hover = hover_element) {
            e.target = hover;
            exchange_walks(*this, hover.ptr(), nullptr, X_DRAG_LEAVE, e);
        }
        hover_element = nullptr;
    } else {
        if (x != hover_element) {
            tool::handle<block> hover = hover_element;
            block* shared = block::common_logical_ancestor(this, x.ptr(), hover.ptr());
            if (hover) {
                e.target = hover;
                exchange_walks(*this, hover.ptr(), shared, X_DRAG_LEAVE, e);
            }
            e.target = x;
            exchange_walks(*this, x.ptr(), shared, X_DRAG_ENTER, e);
            hover_element = x;
        }
        if (tool::handle<block> hover = hover_element) {
            e.event_code = code;
            e.target = hover;
            handled = send_exchange_event(hover.ptr(), e);
        }
    }
    effect = e.effect;
    return handled;
}

bool view::on_drop(uint32_t& effect, tool::resource* data, const gool::point& at) {
    tool::handle<block> e(find_element_at(at));
    if (!e || !data) return false;
    bool taken = dispatch_exchange(X_DROP, effect, data, e.ptr(), at);
    if (taken) set_focus_element(e.ptr(), 1);
    return taken;
}

} // namespace html
