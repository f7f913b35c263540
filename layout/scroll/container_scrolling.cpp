// Scrolling containers: the bars that overflow asks for and their ranges, the rectangles inside
// the bars, the scroll position, the scroll geometry, and the container's handling of SCROLL
// events, pan gestures and mouse events over its bars.
#include "dom/html_blocks.h"

#include "css/html_style.h"
#include "dom/html_state.h"
#include "dom/view_services.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/layer_list.h"
#include "layout/flows/flow_layout.h"
#include "layout/scroll/html_scroll_geometry.h"
#include "layout/scroll/html_scrollbar.h"
#include "layout/scroll/scroll_steps.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_window.h"
#include "style_script/html_animator.h"
#include "view/html_event.h"

#include <cmath>

namespace html {

namespace {

// Decides which bars a container has, keeps its scroll offset and turns input into new offsets.
// The range update asks for the scroll geometry, creates or drops bars, and lays out again when a
// bar has changed the space left for the content. An offset lives in the bar of its axis, or in
// the container's own field while that axis has no bar, and readers go through scroll_position,
// which joins both with the offset of a hosted window. Scroll events and pans only compute a
// target and hand it to the view's services together with a mode number.
int32_t overflow_of(int32_t value) {
    return value == UNDEFINED_INT ? 0 : value;
}

// Hidden overflow gets no bar, and the event handlers below do not scroll it either.
bool wants_bar(int32_t overflow) {
    return overflow == overflow_scroll || overflow == overflow_auto;
}

// The step of a vertical bar's range: a twelfth of the page, at least 10, at most the page.
int32_t bar_step(int32_t page) {
    // A page of 300 steps by 25, a page of 100 by 10 rather than 8, and a page of 6 by 6.
    int32_t step = page / 12 > 10 ? page / 12 : 10;
    return page < step ? page : step;
}

// A new bar takes over the offset the container kept while it had no bar (set before its
// first layout with a range, say), so that no scroll is lost.
void adopt_offset(scrollbar& bar, int32_t& kept) {
    // The bar must have its range before this runs, since the position is set within that range.
    // The kept offset is then zeroed, so that the bar alone holds it.
    if (kept != 0) bar.set_position(kept, false);
    kept = 0;
}

scroll_geometry fresh_geometry() {
    return scroll_geometry();
}

} // namespace

// --- Rectangles and the space of the bars ---

int block_container::horizontal_scrollbar_height(view* v) {
    if (!scrollbars.horizontal) return 0;
    return scrollbars.horizontal->bar_height(v, this);
}

int block_container::vertical_scrollbar_width(view* v) {
    if (!scrollbars.vertical) return 0;
    return scrollbars.vertical->bar_width(v, this);
}

gool::rect block_container::content_rect(view* v) {
    return scrollbars.client_rect(v, this, false);
}

gool::rect block_container::client_padding_rect(view* v) {
    return scrollbars.client_rect(v, this, true);
}

gool::rect block_container::scrollbars_inner_rect(view* v) {
    (void)v;
    return scrollbars.inner_rect(this);
}

// The measured content extent united with the boxes of the visible positioned descendants.
gool::rect block_container::local_rect(view* v) {
    // With layers present their bounds are the whole answer. Otherwise the edges are inclusive: a
    // measured 100 x 40 gives right 99 and bottom 39, and an unmeasured side counts 0, which puts
    // its edge at -1, an empty rectangle.
    if (layers && !layers->is_empty()) {
        gool::rect bounds;
        layers->bounds(bounds, v, this);
        return bounds;
    }
    auto measured = [](int32_t size) { return size == UNDEFINED_SIZE ? 0 : size; };
    return gool::rect(0, 0, measured(intrinsic[intrinsic_min_width]) - 1,
                      measured(intrinsic[intrinsic_height]) - 1);
}

bool block_container::refresh_scrollbar(view* v, bool vertical) {
    // The local handle keeps the bar alive through the call. The result tells whether the axis has
    // a bar at all.
    tool::handle<scrollbar> bar = vertical ? scrollbars.vertical : scrollbars.horizontal;
    if (!bar) return false;
    bar->invalidate(v, this);
    return true;
}

// --- Bars ---

bool block_container::ensure_vertical_bar(int32_t min, int32_t max, int32_t page, bool always) {
    // True is returned only when the bar appears or goes, which is when the caller must lay out
    // again; a mere change of range returns false. With always set, the bar stays even if the
    // content fits.
    if (!always && (min >= max || int64_t(max) - min <= page)) {
        if (!scrollbars.vertical) return false;
        // The position goes with the bar. The kept offset was zeroed when the bar took it over, so
        // the container is back at its start.
        scrollbars.vertical = nullptr;
        scrollbars.laid_out = false;
        return true;
    }
    bool created = false;
    if (!scrollbars.vertical) {
        scrollbars.vertical = new scrollbar(true, false);
        created = true;
    }
    // The content's last pixel is inclusive and the bar's range end is one past it: content 0 to
    // 399 gives a range of 0 to 400. INT32_MAX stays as it is, as adding 1 would overflow.
    int32_t range_max = max == INT32_MAX ? max : max + 1;
    int32_t range_page = page < range_max ? page : range_max;
    scrollbars.vertical->set_range(min, range_max, range_page, bar_step(range_page));
    // Only a new bar adopts the kept offset, and only after set_range; an existing bar already
    // holds its own position.
    if (created) adopt_offset(*scrollbars.vertical, scrollbars.y);
    scrollbars.laid_out = false;
    return created;
}

bool block_container::ensure_horizontal_bar(int32_t min, int32_t max, int32_t page, bool always,
                                            bool reversed) {
    // The same test and the same meaning of the result as for the vertical bar.
    if (!always && (min >= max || int64_t(max) - min <= page)) {
        if (!scrollbars.horizontal) return false;
        scrollbars.horizontal = nullptr;
        scrollbars.laid_out = false;
        return true;
    }
    bool created = false;
    if (!scrollbars.horizontal) {
        scrollbars.horizontal = new scrollbar(false, reversed);
        created = true;
    }
    int32_t range_max = max == INT32_MAX ? max : max + 1;
    scrollbars.horizontal->set_range(min, range_max, page, bar_step(page));
    if (created) adopt_offset(*scrollbars.horizontal, scrollbars.x);
    scrollbars.laid_out = false;
    return created;
}

void block_container::update_scroll_ranges(view* v, bool deep) {
    (void)deep;
    if (!v) return;
    // While the box is only being measured or its layout is deferred, its sizes are not final, so
    // bars are neither made nor dropped from them.
    if (flags & (measuring | layout_deferred)) return;
    if (content_size.width < 1 || content_size.height < 1) return;
    tool::handle<html::style> s = get_style(v);
    int32_t overflow_x = overflow_of(s->rect.overflow_x);
    int32_t overflow_y = overflow_of(s->rect.overflow_y);
    bool want_horizontal = wants_bar(overflow_x) && !services_of(v)->is_print_view();
    bool want_vertical = wants_bar(overflow_y) && !services_of(v)->is_print_view();
    // A bar that exists but is no longer wanted must get past this test, because the loop below is
    // what drops it.
    if (!scrollbars.vertical && !scrollbars.horizontal && !want_horizontal && !want_vertical)
        return;
    bool reversed = s->chars.direction == direction_rtl;
    // Repaints the places of the old bars; the call at the end does the same for the new ones.
    scrollbars.invalidate(v, this);

    scroll_geometry g = fresh_geometry();
    query_behaviors_geometry(v, g);
    // Each bar takes room from the other axis, so one pass may not settle both. The limit of two
    // also ends the case where a bar makes the content fit and its absence makes it overflow
    // again.
    for (int pass = 0; pass < 2; ++pass) {
        int32_t left = g.content_left, right = g.content_right;
        bool changed = false;
        if (!want_horizontal) {
            scrollbars.laid_out = false;
            if (scrollbars.horizontal) {
                scrollbars.horizontal = nullptr;
                // Without the reset, an offset left from before would shift content that can no
                // longer be scrolled by a bar.
                scrollbars.x = 0;
                changed = true;
            }
        } else if (ensure_horizontal_bar(g.content_left, g.content_right, g.page_width,
                                         overflow_x == overflow_scroll, reversed)) {
            changed = true;
        }
        // A horizontal bar that came or went changes the height left inside, so the height is
        // applied again and the geometry read afresh before the vertical axis is judged.
        if (changed) {
            apply_height(v, content_size.height);
            g = fresh_geometry();
            query_behaviors_geometry(v, g);
        }
        bool vertical_changed = false;
        if (!want_vertical) {
            if (scrollbars.vertical) {
                scrollbars.vertical = nullptr;
                scrollbars.y = 0;
                scrollbars.laid_out = false;
                vertical_changed = true;
            }
        } else if (ensure_vertical_bar(g.content_top, g.content_bottom, g.page_height,
                                       overflow_y == overflow_scroll)) {
            vertical_changed = true;
        }
        if (vertical_changed) {
            // The content width changed with the bar.
            layout_content_if_needed(v);
            apply_height(v, content_size.height);
            g = fresh_geometry();
            query_behaviors_geometry(v, g);
            // Content laid out at a new width may now overflow sideways, or no longer do so; the
            // next pass checks the horizontal bar against the new geometry.
            continue;
        }
        if (!changed && g.content_left == left && g.content_right == right) break;
    }
    gool::rect client = content_rect(v);
    // The client size without the bars is recorded last, once they have settled; scroll_position
    // compares it with the reported width.
    laid_out_box_size = gool::size(client.width(), client.height());
    layout_flags |= layout_width_known | layout_height_known;
    scrollbars.invalidate(v, this);
}

// --- Position and geometry ---

// Scroll offsets stay within the layout bound, so that positions computed through them do
// too, whatever a script or an unclamped request set.
gool::point block_container::scroll_position() const {
    // The sums are made in 64 bits and bounded only at the end, so adding the offsets cannot
    // overflow.
    int64_t x = scrollbars.horizontal ? scrollbars.horizontal->position() : scrollbars.x;
    int64_t y = scrollbars.vertical ? scrollbars.vertical->position() : scrollbars.y;
    int32_t reported = reported_box_size.width, client = laid_out_box_size.width;
    // For this alignment the content moves by the difference of the two widths: reported 200 and
    // client 183 give -17. A reported width of 0 counts as not known.
    if (reported != 0 && reported != client && style->rect.horizontal_align == 3)
        x += int64_t(client) - reported;
    return gool::point(bound_layout(x + native_offset.x), bound_layout(y + native_offset.y));
}

void block_container::set_scroll_position(const gool::point& to, bool unclamped) {
    // A hosted window scrolls through its own system bars, so the position goes there and the
    // unclamped flag plays no part.
    if (hwnd && !state.has(STATE_POPUP)) {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        info.nPos = to.y;
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
        info.nPos = to.x;
        SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
        // SetScrollInfo holds the position within the window's range, so the value in force is
        // read back rather than assumed. An axis that cannot be read counts as 0.
        SCROLLINFO back = {};
        back.cbSize = sizeof(back);
        back.fMask = SIF_POS;
        native_offset.y = GetScrollInfo(hwnd, SB_VERT, &back) ? back.nPos : 0;
        back.nPos = 0;
        native_offset.x = GetScrollInfo(hwnd, SB_HORZ, &back) ? back.nPos : 0;
    } else {
        gool::point bounded(bound_layout(to.x), bound_layout(to.y));
        // Where a bar exists it gets the offset and the field is zeroed; otherwise the field keeps
        // the offset until a bar adopts it.
        if (scrollbars.horizontal) {
            scrollbars.horizontal->set_position(bounded.x, unclamped);
            scrollbars.x = 0;
        } else {
            scrollbars.x = bounded.x;
        }
        if (scrollbars.vertical) {
            scrollbars.vertical->set_position(bounded.y, unclamped);
            scrollbars.y = 0;
        } else {
            scrollbars.y = bounded.y;
        }
    }
    scrollbars.laid_out = false;
}

// No scroll animator runs yet, so the current target is the position itself.
namespace {

// A smooth scroll that runs on the element: its target is where the element is going.
const scroll_animator* running_scroll(const block* e) {
    const block_animator* a = dynamic_cast<const block_animator*>(e->animator.ptr());
    // The kind is checked first, as the static_cast relies on it. With no animator the
    // dynamic_cast gives null, and so does this.
    return a && a->kind() == block_animator::scroll_animation
               ? static_cast<const scroll_animator*>(a)
               : nullptr;
}

} // namespace

// Pans build on the target, not on the offset shown at the moment, so quick ones add up: at 100 on
// the way to 300, a further 20 leads to 320.
int block_container::current_scroll_x() {
    if (const scroll_animator* a = running_scroll(this)) return a->target_x;
    return scroll_position().x;
}

int block_container::current_scroll_y() {
    if (const scroll_animator* a = running_scroll(this)) return a->target_y;
    return scroll_position().y;
}

bool block_container::query_behaviors_geometry(view* v, scroll_geometry& geometry) {
    // A layout manager, when there is one, answers in place of the block; block_behaviors_geometry
    // is the way to the block's own answer that does not come back here.
    tool::handle<flow_layout> manager = layout_manager;
    if (manager) return manager->query_geometry(v, this, geometry);
    return block_behaviors_geometry(v, geometry);
}

bool block_container::block_behaviors_geometry(view* v, scroll_geometry& geometry) {
    return block::query_behaviors_geometry(v, geometry);
}

bool block_container::has_no_fixed_attachments() {
    if (!block::has_no_fixed_attachments()) return false;
    // Fixed or popup layers count against the container even when the block itself has no fixed
    // attachment.
    return !layers || !layers->has_fixed_or_popup(get_view());
}

void block_container::draw_scrollbars(view* v, gool::surface& surface, const gool::point& at,
                                      bool vertical, bool horizontal) {
    if (!scrollbars.vertical && !scrollbars.horizontal) return;
    // The surface call takes horizontal before vertical, the reverse of this method's parameters.
    scrollbars.draw(surface, v, this, horizontal, vertical, at.x, at.y);
}

// --- Events ---

bool block_container::on_mouse(view* v, event_mouse& e) {
    if (!(e.event_code & SINKING)) {
        // Both bars are held by handles, so they outlive a handler that makes the container drop
        // them. The horizontal bar is asked only if the vertical one declined.
        tool::handle<scrollbar> vertical = scrollbars.vertical;
        tool::handle<scrollbar> horizontal = scrollbars.horizontal;
        bool taken = vertical && vertical->handle_mouse(v, this, e);
        if (!taken && horizontal) taken = horizontal->handle_mouse(v, this, e);
        if (taken) {
            // A press on a bar takes the focus and the mouse capture, so that a drag still reaches
            // this element when the pointer leaves the bar.
            if (v && e.target.ptr() == this && (e.plain_code() & 0xFF) == MOUSE_DOWN) {
                services_of(v)->set_focus_element(this, 0);
                services_of(v)->set_capture(this);
            }
            return true;
        }
    }
    return block::on_mouse(v, e);
}

bool block_container::on_scroll(view* v, event_scroll& e) {
    if (block::on_scroll(v, e)) return true;
    if (e.event_code & SINKING) return false;
    if (!v) return false;
    tool::handle<html::style> s = get_style(v);
    int32_t overflow_x = overflow_of(s->rect.overflow_x);
    int32_t overflow_y = overflow_of(s->rect.overflow_y);
    // Relies on the order of the overflow codes: only values above overflow_hidden scroll, and one
    // such axis is enough to go on.
    if ((overflow_x > overflow_y ? overflow_x : overflow_y) <= overflow_hidden) return false;
    scroll_geometry g = fresh_geometry();
    query_behaviors_geometry(v, g);
    gool::point start(g.scroll_x, g.scroll_y);
    gool::point target = start;
    int mode = 1;
    uint32_t code = e.plain_code();
    bool vertical = e.is_vertical();
    // The event's own axis must scroll as well; otherwise the target stays at the start.
    if (vertical ? overflow_y > overflow_hidden : overflow_x > overflow_hidden) {
        const rect_style& r = s->rect;
        int32_t& t = vertical ? target.y : target.x;
        scroll_steps steps(v, this, g.page_width, g.page_height);
        switch (code) {
        case SCROLL_HOME:
        case SCROLL_END:
            // The end is given as the content's last pixel and brought back by the clamp below:
            // content 0 to 999 with a page of 300 turns 999 into 700.
            t = code == SCROLL_HOME ? (vertical ? g.content_top : g.content_left)
                                    : (vertical ? g.content_bottom : g.content_right);
            mode = r.home_animation(vertical) ? 2 : 1;
            break;
        case SCROLL_STEP_PLUS:
        case SCROLL_STEP_MINUS: {
            tool::value entry = r.step_manner(vertical);
            if (vertical)
                t = code == SCROLL_STEP_PLUS ? steps.step_down(entry) : steps.step_up(entry);
            else
                t = code == SCROLL_STEP_PLUS ? steps.step_right(entry) : steps.step_left(entry);
            mode = r.step_animation() ? 2 : 1;
            break;
        }
        case SCROLL_PAGE_PLUS:
        case SCROLL_PAGE_MINUS: {
            tool::value entry = r.page_manner(vertical);
            if (vertical)
                t = code == SCROLL_PAGE_PLUS ? steps.page_down(entry) : steps.page_up(entry);
            else
                t = code == SCROLL_PAGE_PLUS ? steps.page_right(entry) : steps.page_left(entry);
            mode = r.page_animation() ? 2 : 1;
            break;
        }
        case SCROLL_POS:
            t = e.scroll_pos();
            break;
        default:
            break;
        }
    }
    // The last offset that still fills the page, 999 - 300 + 1 = 700, computed in 64 bits and held
    // to the int32_t range.
    auto last = [](int32_t end, int32_t page) {
        int64_t l = int64_t(end) - page + 1;
        return int32_t(l < INT32_MIN ? INT32_MIN : l > INT32_MAX ? INT32_MAX : l);
    };
    gool::point to(tool::clamp(target.x, g.content_left, last(g.content_right, g.page_width)),
                   tool::clamp(target.y, g.content_top, last(g.content_bottom, g.page_height)));
    // At the limit already: the event is reported as not handled, and no scroll is requested.
    if (to == start) return false;
    services_of(v)->set_scroll_pos(this, mode, true, to);
    return true;
}

bool block_container::on_gesture(view* v, event_gesture_pos& e) {
    if (block::on_gesture(v, e)) return true;
    tool::handle<html::style> s = get_style(v);
    // An axis can be panned only if its overflow scrolls and its bar exists, so content that fits
    // under automatic overflow does not pan.
    bool vertical_axis = overflow_of(s->rect.overflow_y) > overflow_hidden && scrollbars.vertical;
    bool horizontal_axis =
        overflow_of(s->rect.overflow_x) > overflow_hidden && scrollbars.horizontal;
    uint32_t code = e.plain_code();
    // The request only asks which axes can pan; nothing moves yet.
    if (code == GESTURE_REQUEST) {
        if (vertical_axis) e.flags |= GESTURE_FLAG_PAN_VERTICAL;
        if (horizontal_axis) e.flags |= GESTURE_FLAG_PAN_HORIZONTAL;
        if (!vertical_axis && !horizontal_axis) return false;
        e.flags |= GESTURE_FLAG_PAN_WITH_GUTTER;
        return true;
    }
    if (code != GESTURE_PAN) return false;
    // The elapsed time is the divisor of the speeds below, so a zero is turned away here.
    if ((!vertical_axis && !horizontal_axis) || e.time_delta == 0 || !v) return false;
    int32_t dx = horizontal_axis ? e.delta_x : 0;
    int32_t dy = vertical_axis ? e.delta_y : 0;
    int64_t x0 = horizontal_axis ? current_scroll_x() : 0;
    int64_t y0 = vertical_axis ? current_scroll_y() : 0;
    double t = double(e.time_delta < 1 ? 1u : e.time_delta);
    double speed_x = std::fabs(double(dx) / t), speed_y = std::fabs(double(dy) / t);
    auto bounded = [](int64_t value) {
        return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    };
    // A slow pan moves directly by its delta. With an animator on the element even a slow pan
    // takes the other branch, where its delta is scaled by the speed.
    if (speed_x < 1.5 && speed_y < 1.5 && !animator) {
        services_of(v)->set_scroll_pos(this, 1, true,
                                       gool::point(bounded(x0 + dx), bounded(y0 + dy)));
    } else {
        // A fling: the delta times the speed, at most one content extent either way.
        auto fling = [](int32_t delta, double speed, int32_t extent) {
            // A delta of 20 in 10 time units has speed 2 and travels 40; in a box 30 high it is
            // cut to 30.
            double d = double(delta) * speed;
            double limit = double(extent < 0 ? 0 : extent);
            if (!(d == d)) return int32_t(0);
            d = d < -limit ? -limit : d > limit ? limit : d;
            return int32_t(d);
        };
        int32_t ex = fling(dx, speed_x, content_size.width);
        int32_t ey = fling(dy, speed_y, content_size.height);
        if (ex != 0 || ey != 0)
            services_of(v)->set_scroll_pos(this, 3, true,
                                           gool::point(bounded(x0 + ex), bounded(y0 + ey)));
    }
    // The deltas used here are zeroed and true is returned only if both axes were taken, so a
    // container that pans vertically leaves delta_x in the event and reports it as not fully
    // handled.
    if (horizontal_axis) e.delta_x = 0;
    if (vertical_axis) e.delta_y = 0;
    return horizontal_axis && vertical_axis;
}

} // namespace html
