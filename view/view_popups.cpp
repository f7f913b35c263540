// Popups in the view: showing an element next to an anchor (placement codes and their flips),
// at a point or free-standing, hiding and closing popups with their behaviour events, the
// deferred clearing of the anchor's OWNS_POPUP, and the document's service container.
#include "view/html_view.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "platform/user32/user32.h"
#include "view/events/view_tooltips.h"
#include "view/xview.h"

#include <mutex>

namespace html {

namespace {

typedef std::lock_guard<std::recursive_mutex> view_lock;

// Clears OWNS_POPUP on the anchor when the view runs its tasks, after the event that closed the
// anchor's popup has been handled.
class clear_owns_popup_task : public task {
public:
    explicit clear_owns_popup_task(block* anchor) : anchor_(anchor) {}
    void run() override {
        if (!anchor_) return;
        if (view* v = anchor_->get_view())
            (void)anchor_->clear_state_bits(v, STATE_OWNS_POPUP);
        else
            anchor_->state.set_bits(STATE_OWNS_POPUP, false);
    }

private:
    tool::handle<block> anchor_;
};

bool is_rtl(view* v, block* e) {
    tool::handle<html::style> s = e->get_style(v);
    return s->chars.direction == direction_rtl;
}

// The rectangle of the width and height at (0, 0).
gool::rect box_of_size(const gool::rect& box) {
    return gool::rect(gool::point(0, 0), gool::size(box.width(), box.height()));
}

// Where a keypad placement puts the popup rectangle p against the anchor rectangle r; false
// for a number outside 1-9.
bool align_keypad(gool::rect& p, int popup_point, const gool::rect& r, int anchor_point) {
    if (popup_point < 1 || popup_point > 9 || anchor_point < 1 || anchor_point > 9) return false;
    p.align_to_point(popup_point, r.anchor_point(anchor_point));
    return true;
}

// The named codes: P against R (inclusive rectangles, so "below" starts one row under R's
// bottom row). False for a code that is not in the table.
bool align_named(gool::rect& p, int code, const gool::rect& r, bool rtl) {
    switch (code) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
        return align_keypad(p, code, r, code);
    case 2:
        if (rtl)
            p.align_to_point(9, gool::point(r.right, r.bottom + 1));
        else
            p.align_to_point(7, gool::point(r.left, r.bottom + 1));
        return true;
    case 8:
        if (rtl)
            p.align_to_point(3, gool::point(r.right, r.top - 1));
        else
            p.align_to_point(1, gool::point(r.left, r.top - 1));
        return true;
    case 20:
        p.align_to_point(9, gool::point(r.left - 1, r.top));
        return true;
    case 22:
        p.align_to_point(7, gool::point(r.right + 1, r.top));
        return true;
    default:
        return false;
    }
}

// The code a flipping code turns into, 0 for the codes that never flip; whether it tests the
// vertical edges (else the horizontal ones).
int opposite_code(int code, bool& vertical) {
    vertical = code == 2 || code == 8;
    switch (code) {
    case 2:
        return 8;
    case 8:
        return 2;
    case 4:
        return 6;
    case 6:
        return 4;
    case 20:
        return 22;
    case 22:
        return 20;
    default:
        return 0;
    }
}

// The margin box shrinks to the border box by the positive margins.
void apply_margins(gool::rect& p, const gool::sides<int32_t>& m) {
    p.left += m.left > 0 ? m.left : 0;
    p.top += m.top > 0 ? m.top : 0;
    p.right -= m.right > 0 ? m.right : 0;
    p.bottom -= m.bottom > 0 ? m.bottom : 0;
}

// The content origin of a popup whose border box was placed at p's top-left.
void set_popup_position(block* popup, const gool::rect& p) {
    popup->content_origin = gool::point(p.left + popup->borders.left + popup->paddings.left +
                                            (popup->margins.left < 0 ? popup->margins.left : 0),
                                        p.top + popup->borders.top + popup->paddings.top +
                                            (popup->margins.top < 0 ? popup->margins.top : 0));
}

// Forgets every style of a popup about to be shown: its own and its subtree's, except those of
// sub-popups; then it is a popup that keeps its own layout from now on.
void prepare_popup(block* popup) {
    popup->invalidate_style(true);
    popup->restyle_full(true);
    popup->state.set_bits(STATE_POPUP, true);
    popup->flags |= sized_externally;
}

// The size of the anchor's nearest non-inline ancestor (or itself), else of the fallback.
gool::size available_size_for(view* v, block* anchor, const gool::size& fallback) {
    if (!anchor) return fallback;
    block* holder = anchor->nearest_non_inline(v);
    if (!holder) holder = anchor;
    gool::rect box = holder->border_box(v);
    return gool::size(box.width(), box.height());
}

// The animations of the popup's subtree stop, and it keeps no hover or press.
void release_popup_subtree(view* v, block* e) {
    if (e->animator) v->remove_animation(e);
    e->state.set_bits(STATE_HOVER | STATE_ACTIVE, false);
    for (int i = 0; i < e->children.size(); ++i)
        if (block* child = e->children[i].ptr()) release_popup_subtree(v, child);
}

bool in_service_container(block* e) {
    return e->parent && e->parent->tag == tag_service && e->get_document();
}

// Whether the focus element is the element or inside it.
bool holds_focus(view* v, block* e) {
    return v->focus_element && v->focus_element->is_inside(e, true);
}

} // namespace

bool view::show_popup(block* anchor, block* popup, uint32_t& placement, bool focus) {
    view_lock guard(lock);
    if (!anchor || !popup) return false;
    tool::handle<block> keep_anchor(anchor), keep_popup(popup);
    if (tooltip_of_thread(this, TOOLTIP_TEST, popup))
        focus = false;
    else
        close_all_popups(anchor);
    if (popup_index(popup) >= 0) return false;

    gool::rect r = anchor->view_rect(this);
    if (popup->attributes.value_or_empty(attr_role) == u"overflow-tooltip") {
        // A copy of the anchor's clipped content: its content lands exactly on the anchor's.
        r = anchor->content_rect_in_view(this);
        popup->compute_box_edges_in_parent(this);
        r.left -= popup->borders.left + popup->paddings.left;
        r.top -= popup->borders.top + popup->paddings.top;
        r.right += popup->borders.right + popup->paddings.right;
        r.bottom += popup->borders.bottom + popup->paddings.bottom;
    }
    gool::size available = available_size_for(this, anchor, gool::size(r.width(), r.height()));

    prepare_popup(popup);
    popup_record record;
    record.owner = anchor;
    record.popup = popup;
    if (focus) record.focus = focus_element;
    popups.push(record);

    (void)popup->get_style(this);
    dispatch_behavior_event(anchor, popup, POPUP_REQUEST, 0);
    refresh_element(anchor);
    if (focus) {
        popup->state.set_bits(STATE_FOCUSABLE, true);
        (void)set_focus_element(popup, 0);
    } else {
        popup->state.set_bits(STATE_CURRENT, true);
    }

    gool::rect area(0, 0, -1, -1);
    (void)work_area(anchor, area);
    popup->size_popup(this, available.width, available.height, area.width(), area.height());
    gool::rect base = box_of_size(popup->margin_box(this));
    updates.flush(*this);

    bool rtl = is_rtl(this, anchor);
    gool::rect p = base;
    if ((placement >> placement_keypad_shift) & 0xF) {
        int popup_point = int((placement >> placement_keypad_shift) & 0xF);
        if (!align_keypad(p, popup_point, r, int(placement & 0xF))) return false;
        apply_margins(p, popup->margins);
        (void)fits_work_area(p, r);
    } else {
        int code = int(placement);
        for (int pass = 0;; ++pass) {
            p = base;
            if (!align_named(p, code, r, rtl)) return false;
            apply_margins(p, popup->margins);
            bool vertical = false;
            int opposite = opposite_code(code, vertical);
            if (!opposite) break;
            gool::rect before = p;
            (void)fits_work_area(p, r);
            bool moved = vertical ? (p.top != before.top || p.bottom != before.bottom)
                                  : (p.left != before.left || p.right != before.right);
            if (!moved || pass == 1) break;
            code = opposite;
            placement = uint32_t(code);
        }
    }
    set_popup_position(popup, p);

    dispatch_behavior_event(anchor, popup, POPUP_READY, 0);
    (void)anchor->set_state_bits(this, STATE_OWNS_POPUP);
    update_now();
    return true;
}

bool view::show_popup_at(block* anchor, const gool::point& at, block* popup, bool focus,
                         int placement) {
    view_lock guard(lock);
    if (!popup) return false;
    tool::handle<block> keep_anchor(anchor), keep_popup(popup);
    if (!tooltip_of_thread(this, TOOLTIP_TEST, popup) &&
        !popup->state.has(STATE_MOVING | STATE_COPYING))
        close_all_popups(anchor);
    if (popup_index(popup) >= 0) return false;

    prepare_popup(popup);
    popup_record record;
    record.owner = anchor ? anchor : static_cast<block*>(popup->get_document());
    record.popup = popup;
    record.focus = focus_element;
    popups.push(record);
    (void)popup->get_style(this);
    dispatch_behavior_event(anchor, popup, POPUP_REQUEST, 0);

    gool::size available = available_size_for(this, anchor, client_size());
    popup->size_popup(this, available.width, available.height, screen_width(), screen_height());
    gool::rect p = box_of_size(popup->border_box(this));
    p.align_to_point(placement >= 1 && placement <= 9 ? placement : 7, at);
    set_popup_position(popup, p);

    dispatch_behavior_event(anchor, popup, POPUP_READY, 0);
    if (anchor) (void)anchor->set_state_bits(this, STATE_OWNS_POPUP);
    if (focus) {
        popup->state.set_bits(STATE_FOCUSABLE, true);
        (void)set_focus_element(popup, 0);
    }
    update_now();
    return true;
}

bool view::show_popup_in(block* element, int& placement, const gool::point& at, bool focus) {
    view_lock guard(lock);
    if (!element || open_popup_index(element) >= 0) return false;
    tool::handle<block> keep(element);
    prepare_popup(element);
    open_elements.push(tool::handle<block>(element));
    dispatch_behavior_event(element, element, POPUP_REQUEST, 0);
    if (focus) {
        element->state.set_bits(STATE_FOCUSABLE, true);
        (void)set_focus_element(element, 0);
    }
    gool::rect area(0, 0, -1, -1);
    (void)work_area(element, area);
    (void)element->get_style(this);
    gool::size client = client_size();
    element->size_popup(this, client.width, client.height, area.width(), area.height());
    gool::rect p = box_of_size(element->border_box(this));
    p.align_to_point(placement, at);
    set_popup_position(element, p);
    dispatch_behavior_event(element, element, POPUP_READY, 0);
    return true;
}

bool view::hide_popup(block* popup) {
    view_lock guard(lock);
    if (!popup) return true;
    tool::handle<block> keep(popup);
    (void)tooltip_of_thread(this, TOOLTIP_CLEAR_IF_SAME, popup);
    int at = popup_index(popup);
    bool was_popup = popup->state.has(STATE_POPUP);
    popup->state.set_bits(STATE_POPUP, false);
    popup->drop_style(false, 0x0FFFFFFF);
    if (at < 0) return true;

    tool::handle<block> anchor = popups[at].owner;
    if (anchor && anchor->get_view() != this) anchor = nullptr;
    popups.remove(at);
    dispatch_behavior_event(anchor, popup, POPUP_DISMISSED, was_popup ? 0 : 1);
    if (in_service_container(popup)) (void)block::remove_from_parent(popup, false);

    if (anchor && anchor->state.has(STATE_HOVER)) {
        // The mouse left the anchor while the popup covered it: the anchor's chain hears it.
        block* under = find_element_at(last_mouse_pos);
        if (under && !under->is_inside(anchor.ptr(), true)) {
            tool::handle<block> keep_under(under);
            block* stop = block::common_ancestor(anchor.ptr(), under);
            event_mouse leave(anchor.ptr(), last_mouse_pos.x, last_mouse_pos.y, last_mouse_buttons,
                              last_mouse_modifiers);
            leave.event_code = MOUSE_LEAVE | SINKING;
            (void)qrl::xview::dispatch_sinking(this, anchor.ptr(), stop, leave);
            leave.event_code = MOUSE_LEAVE;
            (void)qrl::xview::dispatch_bubbling(this, anchor.ptr(), stop, leave);
        }
    }
    release_popup_subtree(this, popup);
    if (holds_focus(this, popup)) {
        block* to = anchor ? anchor.ptr() : root_element();
        (void)set_focus_element(to, 0);
    }
    if (anchor) (void)post_task(new clear_owns_popup_task(anchor.ptr()), false);
    return true;
}

void view::close_all_popups(block* keep_open) {
    view_lock guard(lock);
    for (int i = popups.size() - 1; i >= 0; --i) {
        // Closing one popup may close others with it.
        if (i >= popups.size()) continue;
        tool::handle<block> popup = popups[i].popup;
        if (!popup || popup->state.has(STATE_MOVING | STATE_COPYING)) continue;
        if (keep_open && keep_open->is_inside(popup.ptr(), true)) continue;
        close_popup_window(popup.ptr());
    }
}

bool view::popup_closed(block* element) {
    view_lock guard(lock);
    if (!element) return false;
    tool::handle<block> keep(element);
    int at = open_popup_index(element);
    bool was_popup = element->state.has(STATE_POPUP);
    // The element stops being a popup first: closing the popups inside it must not close it
    // again, which would come back here.
    element->state.set_bits(STATE_POPUP, false);
    close_popups_within(element);
    element->drop_style(false, 0x0FFFFFFF);
    if (at < 0) return false;
    // Closing the popups inside may have changed the list.
    at = open_popup_index(element);
    if (at >= 0) open_elements.remove(at);
    dispatch_behavior_event(element, element, POPUP_DISMISSED, was_popup ? 0 : 1);
    if (in_service_container(element)) (void)block::remove_from_parent(element, false);
    release_popup_subtree(this, element);
    if (holds_focus(this, element)) (void)set_focus_element(root_element(), 0);
    return true;
}

bool view::close_popup_window(block* element) {
    if (!element) return true;
    tool::handle<block> keep(element);
    event_behavior closing(element, element, 19, 0);
    (void)send_behavior_event(closing);
    // No window will report its destruction: the view closes what it shows at once.
    view_lock guard(lock);
    if (popup_index(element) >= 0)
        (void)hide_popup(element);
    else if (open_popup_index(element) >= 0)
        (void)popup_closed(element);
    return true;
}

bool view::work_area(block* element, gool::rect& out) {
    (void)element;
    out = gool::rect(0, 0, screen_width() - 1, screen_height() - 1);
    return true;
}

// Without windows of its own, the view keeps its popups inside its client area.
bool view::fits_work_area(gool::rect& area, const gool::rect& anchor) {
    (void)anchor;
    gool::rect bounds = client_rect();
    gool::rect before = area;
    int32_t width = area.width() < bounds.width() ? area.width() : bounds.width();
    int32_t height = area.height() < bounds.height() ? area.height() : bounds.height();
    int32_t left = area.left;
    if (left < bounds.left)
        left = bounds.left;
    else if (int64_t(left) + width - 1 > bounds.right)
        left = bounds.right - width + 1;
    int32_t top = area.top;
    if (top < bounds.top)
        top = bounds.top;
    else if (int64_t(top) + height - 1 > bounds.bottom)
        top = bounds.bottom - height + 1;
    area = gool::rect(gool::point(left, top), gool::size(width, height));
    return area == before;
}

block* document::service_element() {
    for (int i = children.size() - 1; i >= 0; --i)
        if (block* c = children[i].ptr())
            if (c->tag == tag_service) return c;
    block* service = create_element(tag_service);
    append_child(service);
    return service;
}

void document::adopt_service_child(block* element) {
    if (element) service_element()->append_child(element);
}

} // namespace html
