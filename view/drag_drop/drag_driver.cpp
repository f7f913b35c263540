// The in-view drag driver: moves or copies an element to another place of its document as the
// mouse drags it. A ghost copy follows the mouse, a marker stands live where a drop would put
// the element, and CSS decides what may be dragged (draggable), what accepts it (accept-drop)
// and how it goes in (drop).
#include "view/events/view_mouse.h"

#include "css/html_style.h"
#include "dom/html_document.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <cstdint>

namespace html {

// The behaviour that runs one in-view drag from the view-level handler list. Invariants: mode is
// 1 (move) or 2 (copy) from the start until finish sets 0; while it is not 0 the driver holds
// the ghost, a clone of the dragged element that stands as the last child of the element's
// starting parent, and the marker, which is the dragged element itself in move mode and a
// second clone in copy mode. The view mirrors the ghost and the mode (drag_ghost, drag_mode)
// for the drag marking of mouse events.
class drag_driver_ctl : public ctl {
public:
    // The start: the mode, the ghost and the marker, the drop targets marked, the capture and
    // the first move step at the mouse position of the starting event.
    drag_driver_ctl(view* v, block* dragged, const event_mouse& started_by);

    tool::string name() const override { return view::drag_driver_name(); }
    int class_number() const override { return 1; }
    // Escape cancels and Ctrl switches between copy and move within what draggable allows;
    // every key is handled while the drag runs.
    bool on_key(view* v, block* element, event_key& e) override;
    // Moves, drops and cancels by the marked mouse events; never marks an event handled.
    bool on_mouse(view* v, block* element, event_mouse& e) override;

    // Ends a drag that is still running as a cancel: the element returns to where it stood.
    void cancel(view* v);

    // 1 move, 2 copy, 0 once the drag has ended.
    uint32_t mode = 0;

private:
    struct marking {
        block* common = nullptr;
        int count = 0;
        bool only = false;
    };

    // Sets (on) or clears :drop-target, and :drag-over with it, on every element of the
    // document that accepts the element.
    marking mark_drop_targets(view* v, block* element, bool on);
    void move_step(view* v, const gool::point& mouse);
    void place_marker(view* v, const gool::rect& ghost_rect);
    void drop(view* v, const event_mouse& e);
    void finish(view* v);
    void invalidate_ghost(view* v);
    // The ghost's border box and margin box in its own coordinates, from the size it was given:
    // a flow pass of its parent may measure a paragraph's content again meanwhile.
    gool::rect ghost_border_box() const;
    gool::rect ghost_margin_box() const;
    // The ghost's margin box at the ghost position.
    gool::rect ghost_rect(view* v);
    bool ghost_shown(view* v) const { return ghost && ghost->get_view() == v; }
    void set_mode(view* v, uint32_t m);
    // The marker of the new mode takes the old one's place: the element itself in move mode, a
    // clone in copy mode, while the element returns to where it started.
    void swap_marker(view* v, uint32_t new_mode);
    // A clone of the dragged element without its states.
    block* stateless_clone(block* e);
    // The nearest element from the hit element up that accepts the ghost, else the only target.
    block* target_at(view* v, block* hit_element);
    // Sends the target a copy of the mouse event with the code; the copy's cursor, when a
    // handler set one, goes back into the event.
    void send_copy(view* v, block* to, event_mouse& e, uint32_t code);

    tool::handle<block> origin_parent;
    int32_t origin_index = 0;
    tool::handle<block> ghost;
    tool::handle<block> hit;
    gool::point grab_offset;
    gool::point last_mouse;
    gool::point ghost_position;
    gool::size ghost_size;
    tool::handle<block> marker;
    tool::handle<block> target;
    int32_t index = -1;
    tool::handle<block> only_target;
};

namespace {

constexpr uint32_t key_escape = 27;
constexpr uint32_t key_control = 17;
constexpr int max_walk_depth = 65535;

enum draggable_code : int32_t {
    draggable_only_copy = 1,
    draggable_only_move = 2,
    draggable_copy_move = 3
};
enum drop_code : int32_t {
    drop_insert = 0,
    drop_recycle = 1,
    drop_append = 2,
    drop_prepend = 3,
    drop_replace = 4
};

int32_t draggable_of(view* v, block* e) {
    tool::handle<style> s = e ? e->get_style(v) : tool::handle<style>();
    return s ? s->rect.draggable : UNDEFINED_INT;
}

// The target's drop value; not set counts as insert.
int32_t drop_of(view* v, block* e) {
    tool::handle<style> s = e->get_style(v);
    int32_t d = s ? s->rect.drop : UNDEFINED_INT;
    return d == UNDEFINED_INT ? drop_insert : d;
}

// The wanted mode as draggable allows it: copy-move keeps it, only-copy copies, every other
// value (and none) moves.
uint32_t allowed_mode(int32_t draggable, uint32_t wanted) {
    if (draggable == draggable_copy_move) return wanted;
    if (draggable == draggable_only_copy) return DRAGGING_COPY;
    return DRAGGING_MOVE;
}

// Flows default, vertical and vertical-flow measure plainly; the others weight rows.
bool weights_rows(view* v, block* e) {
    tool::handle<style> s = e->get_style(v);
    int32_t flow = s ? s->rect.flow.kind() : 0;
    return !(flow == 0 || flow == 1 || flow == 4);
}

uint64_t isqrt64(uint64_t value) {
    uint64_t root = 0;
    uint64_t bit = uint64_t(1) << 62;
    while (bit > value)
        bit >>= 2;
    while (bit) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

int32_t clamped(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

// Twice the centre, so that odd sizes keep their half pixel.
int64_t doubled_centre(int32_t low, int32_t high) {
    return int64_t(low) + high;
}

// Minus the shared area when the rectangles overlap; otherwise the distance of their centres,
// a vertical difference counting a hundred times a horizontal one when rows are weighted.
int64_t distance(const gool::rect& a, const gool::rect& b, bool row_weighted) {
    gool::rect shared = a & b;
    if (!shared.is_empty()) return -(int64_t(shared.width()) * shared.height());
    // Each difference is below 2^32, so its square fits; the weighted sum saturates.
    int64_t dx = (doubled_centre(a.left, a.right) - doubled_centre(b.left, b.right)) / 2;
    int64_t dy = (doubled_centre(a.top, a.bottom) - doubled_centre(b.top, b.bottom)) / 2;
    uint64_t x2 = uint64_t(dx < 0 ? -dx : dx) * uint64_t(dx < 0 ? -dx : dx);
    uint64_t y2 = uint64_t(dy < 0 ? -dy : dy) * uint64_t(dy < 0 ? -dy : dy);
    const uint64_t weight = row_weighted ? 10000u : 1u;
    uint64_t square = y2 > (UINT64_MAX - x2) / weight ? UINT64_MAX : y2 * weight + x2;
    return int64_t(isqrt64(square));
}

// Clears state bits with their consequences, or only in the word of an element that has left
// the document (the marker copy between two places).
void clear_states(view* v, block* e, uint64_t bits) {
    if (e->get_document())
        e->clear_state_bits(v, bits);
    else
        e->state.set_bits(bits, false);
}

// Takes the element out of its parent, queuing the parent for update; nothing without one.
void take_out(view* v, block* e) {
    if (!e || !e->parent) return;
    tool::handle<block> parent(e->parent);
    parent->remove_child(e);
    v->request_element_update(parent.ptr(), true);
}

// Empties the target of a replacing drop.
void empty_target(view* v, block* t) {
    t->release_content();
    v->request_element_update(t, true);
}

class drop_target_marker : public element_visitor {
public:
    drop_target_marker(view* v, block* e, bool on) : v_(v), element_(e), on_(on) {}
    bool visit(block* candidate) override {
        // Marking off also clears what the element no longer accepts as it accepted the start.
        bool marked = !on_ && candidate->state.has(STATE_DROP_TARGET | STATE_DRAG_OVER);
        if (!candidate->style_selector_accepts(v_, element_)) {
            if (!marked) return false;
            candidate->state.set_bits(STATE_DROP_TARGET | STATE_DRAG_OVER, false);
            v_->request_element_update(candidate, false);
            return false;
        }
        if (on_)
            candidate->state.set_bits(STATE_DROP_TARGET, true);
        else
            candidate->state.set_bits(STATE_DROP_TARGET | STATE_DRAG_OVER, false);
        v_->request_element_update(candidate, false);
        ++count;
        common = common ? block::common_ancestor_or_self(common, candidate) : candidate;
        return false;
    }

    int count = 0;
    block* common = nullptr;

private:
    view* v_;
    block* element_;
    bool on_;
};

} // namespace

drag_driver_ctl::drag_driver_ctl(view* v, block* dragged, const event_mouse& started_by) {
    subscriptions = MOUSE | KEY;
    tool::handle<block> keep(dragged);
    uint32_t wanted = (started_by.modifiers() & MODIFIER_CONTROL) ? DRAGGING_COPY : DRAGGING_MOVE;
    mode = allowed_mode(draggable_of(v, dragged), wanted);

    dragged->clear_state_bits(v, STATE_HOVER | STATE_ACTIVE);
    v->hover_element = nullptr;
    v->drag_element = dragged;

    origin_parent = dragged->parent;
    origin_index = dragged->parent ? dragged->index : 0;

    // The ghost: a stateless clone at the end of the element's parent with a style record of its
    // own sized to the element's box, which no sibling shares.
    ghost = stateless_clone(dragged);
    if (!ghost->runtime_style) ghost->runtime_style = new style();
    style& own = *ghost->runtime_style;
    ghost_size = dragged->content_size;
    own.rect.width.set_pixels(ghost_size.width);
    own.rect.height.set_pixels(ghost_size.height);
    ghost->drop_style();
    if (origin_parent) {
        origin_parent->append_child(ghost.ptr());
        ghost->init_states_from_attributes(v);
        v->request_element_update(origin_parent.ptr(), true);
    }

    dragged->set_state_bits(v, STATE_DRAG_SOURCE);
    ghost_position = dragged->position_in_view(v);
    gool::point at = started_by.view_position();
    grab_offset = gool::point(clamped(int64_t(at.x) - ghost_position.x),
                              clamped(int64_t(at.y) - ghost_position.y));

    if (mode == DRAGGING_COPY) {
        ghost->set_state_bits(v, STATE_COPYING);
        marker = stateless_clone(dragged);
    } else {
        ghost->set_state_bits(v, STATE_MOVING);
        marker = dragged;
        (void)dragged->relayout(v);
    }
    marker->set_state_bits(v, STATE_DROP_MARKER);
    v->drag_ghost = ghost;
    v->drag_mode = mode;

    marking m = mark_drop_targets(v, dragged, true);
    if (m.only) only_target = m.common;
    v->set_capture(only_target ? only_target.ptr() : v->doc.ptr());

    (void)ghost->relayout(v);
    invalidate_ghost(v);
    move_step(v, at);
}

drag_driver_ctl::marking drag_driver_ctl::mark_drop_targets(view* v, block* element, bool on) {
    marking m;
    if (!v->doc || !element) return m;
    tool::handle<document> d = v->doc;
    drop_target_marker walk(v, element, on);
    (void)d->walk_pre_order(walk, max_walk_depth);
    m.common = walk.common;
    m.count = walk.count;
    m.only = walk.count == 1 && element->is_inside(walk.common, false);
    return m;
}

void drag_driver_ctl::set_mode(view* v, uint32_t m) {
    mode = m;
    v->drag_mode = m;
}

block* drag_driver_ctl::stateless_clone(block* e) {
    block* copy = e->clone();
    copy->state = element_state();
    return copy;
}

void drag_driver_ctl::swap_marker(view* v, uint32_t new_mode) {
    tool::handle<block> element = v->drag_element;
    if (!element || !marker) return;
    tool::handle<block> old = marker;
    tool::handle<block> placed_in(old->parent);
    int32_t placed_at = old->index;
    if (new_mode == DRAGGING_COPY) {
        if (old != element) return;
        tool::handle<block> copy(stateless_clone(element.ptr()));
        clear_states(v, element.ptr(), STATE_DROP_MARKER);
        take_out(v, element.ptr());
        int32_t back_at = origin_index;
        if (placed_in) {
            placed_in->insert_child_at(copy.ptr(), placed_at);
            copy->init_states_from_attributes(v);
            if (placed_in == origin_parent && placed_at <= back_at) ++back_at;
            v->request_element_update(placed_in.ptr(), true);
        }
        if (origin_parent) {
            origin_parent->insert_child_at(element.ptr(), back_at);
            v->request_element_update(origin_parent.ptr(), true);
        }
        marker = copy;
    } else {
        if (old == element) return;
        clear_states(v, old.ptr(), STATE_DROP_MARKER);
        take_out(v, old.ptr());
        if (placed_in) {
            tool::handle<block> from(element->parent);
            if (from == placed_in && element->index < placed_at) --placed_at;
            take_out(v, element.ptr());
            placed_in->insert_child_at(element.ptr(), placed_at);
            v->request_element_update(placed_in.ptr(), true);
        }
        marker = element;
    }
    marker->set_state_bits(v, STATE_DROP_MARKER);
    v->update_now();
}

gool::rect drag_driver_ctl::ghost_border_box() const {
    gool::rect r(gool::point(0, 0), ghost_size);
    const block& g = *ghost;
    r.left -= g.paddings.left + g.borders.left;
    r.top -= g.paddings.top + g.borders.top;
    r.right += g.paddings.right + g.borders.right;
    r.bottom += g.paddings.bottom + g.borders.bottom;
    return r;
}

gool::rect drag_driver_ctl::ghost_margin_box() const {
    gool::rect r = ghost_border_box();
    const block& g = *ghost;
    r.left -= g.margins.left > 0 ? g.margins.left : 0;
    r.top -= g.margins.top > 0 ? g.margins.top : 0;
    r.right += g.margins.right > 0 ? g.margins.right : 0;
    r.bottom += g.margins.bottom > 0 ? g.margins.bottom : 0;
    return r;
}

gool::rect drag_driver_ctl::ghost_rect(view* v) {
    (void)v;
    return ghost_margin_box() + ghost_position;
}

void drag_driver_ctl::invalidate_ghost(view* v) {
    if (!ghost) return;
    if (!ghost->parent) {
        v->refresh_all();
        return;
    }
    block* host = ghost->nearest_window_element(false);
    if (!host) return;
    gool::point origin = host->position_in_view(v);
    v->invalidate_element(host, ghost_rect(v) + gool::point(-origin.x, -origin.y));
}

block* drag_driver_ctl::target_at(view* v, block* hit_element) {
    for (block* b = hit_element; b; b = b->parent)
        if (b->style_selector_accepts(v, ghost.ptr())) return b;
    return only_target.ptr();
}

void drag_driver_ctl::send_copy(view* v, block* to, event_mouse& e, uint32_t code) {
    event_mouse copy = e;
    copy.event_code = code;
    copy.target = to;
    copy.cursor = -1;
    (void)v->send_mouse_event_plain(to, copy);
    if (copy.cursor >= 0) e.cursor = copy.cursor;
}

bool drag_driver_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    (void)element;
    if (mode == 0) return false;
    tool::handle<tool::resource> keep(this);
    uint32_t code = e.event_code & ~HANDLED;
    bool handled = (e.event_code & HANDLED) != 0;
    if (code == (MOUSE_MOVE | DRAGGING | SINKING)) {
        if (!ghost_shown(v)) {
            cancel(v);
            return false;
        }
        if (!(e.buttons() & BUTTON_MAIN)) {
            drop(v, e);
            return false;
        }
        if (e.buttons() & BUTTON_SECONDARY) {
            cancel(v);
            return false;
        }
        gool::point at = e.view_position();
        tool::handle<block> under(v->find_element_at(at));
        if (under != hit) {
            hit = under;
            tool::handle<block> next(target_at(v, under.ptr()));
            if (next != target) {
                if (!target && next)
                    ghost->set_state_bits(v, STATE_DROP_TARGET);
                else if (target && !next)
                    ghost->clear_state_bits(v, STATE_DROP_TARGET);
                if (target) {
                    tool::handle<block> old = target;
                    take_out(v, marker.ptr());
                    send_copy(v, old.ptr(), e, DRAG_LEAVE);
                }
                target = next;
                if (target) send_copy(v, target.ptr(), e, DRAG_ENTER);
                if (mode == 0) return false;
            }
        }
        move_step(v, at);
        return false;
    }
    if (code == (MOUSE_MOVE | DRAGGING)) {
        if (e.dragging == 0) cancel(v);
        return false;
    }
    if (code == (MOUSE_UP | DRAGGING)) {
        if (handled)
            cancel(v);
        else
            drop(v, e);
    }
    return false;
}

bool drag_driver_ctl::on_key(view* v, block* element, event_key& e) {
    (void)element;
    if (mode == 0) return false;
    tool::handle<tool::resource> keep(this);
    uint32_t code = e.event_code & ~HANDLED;
    if (code == (KEY_DOWN | SINKING) && e.key_value == key_escape) {
        cancel(v);
        return true;
    }
    if (!ghost) return false;
    bool ctrl_down = code == (KEY_DOWN | SINKING);
    bool ctrl_up = code == (KEY_UP | SINKING);
    if ((ctrl_down || ctrl_up) && e.key_value == key_control) {
        uint32_t wanted = ctrl_down ? DRAGGING_COPY : DRAGGING_MOVE;
        int32_t draggable = draggable_of(v, ghost.ptr());
        if (draggable == draggable_only_copy) wanted = DRAGGING_COPY;
        if (draggable == draggable_only_move) wanted = DRAGGING_MOVE;
        if (wanted != mode) {
            swap_marker(v, wanted);
            set_mode(v, wanted);
            ghost->invalidate_style(false);
            if (mode == DRAGGING_MOVE) {
                ghost->clear_state_bits(v, STATE_COPYING);
                ghost->set_state_bits(v, STATE_MOVING);
            } else {
                ghost->clear_state_bits(v, STATE_MOVING);
                ghost->set_state_bits(v, STATE_COPYING);
            }
            (void)ghost->relayout(v);
            invalidate_ghost(v);
        }
        return true;
    }
    return true;
}

void drag_driver_ctl::move_step(view* v, const gool::point& mouse) {
    if (!ghost) return;
    tool::handle<block> g = ghost;
    gool::rect before = ghost_rect(v);
    last_mouse = mouse;
    gool::point wanted(clamped(int64_t(mouse.x) - grab_offset.x),
                       clamped(int64_t(mouse.y) - grab_offset.y));
    if (only_target) {
        gool::rect box = ghost_border_box() + wanted;
        gool::rect container = only_target->view_rect(v);
        // Twice a negative margin on a side widens the container on that side.
        auto widened = [](int32_t edge, int32_t margin, int direction) {
            return margin < 0 ? clamped(int64_t(edge) + direction * 2 * int64_t(margin)) : edge;
        };
        container.left = widened(container.left, g->margins.left, 1);
        container.top = widened(container.top, g->margins.top, 1);
        container.right = widened(container.right, g->margins.right, -1);
        container.bottom = widened(container.bottom, g->margins.bottom, -1);
        gool::rect confined = box;
        confined.fit_into(container);
        wanted.x = clamped(int64_t(wanted.x) + confined.left - box.left);
        wanted.y = clamped(int64_t(wanted.y) + confined.top - box.top);
        v->refresh_rect(container);
    }
    ghost_position = wanted;
    gool::rect after = ghost_rect(v);
    gool::rect united = before;
    united.unite(after);
    place_marker(v, after);
    if (!ghost) return;
    v->refresh_rect(united);
    invalidate_ghost(v);
    // The size keeps the ghost laid out at the element's box, which a popup-positioned element
    // is not given by its container.
    v->move_element(g.ptr(), ghost_position.x, ghost_position.y, &ghost_size, false);
    invalidate_ghost(v);
    v->update_now();
}

void drag_driver_ctl::place_marker(view* v, const gool::rect& ghost_box) {
    if (!target) return;
    tool::handle<block> t = target;
    if (drop_of(v, t.ptr()) != drop_insert) {
        v->refresh_element(t.ptr());
        index = -1;
        return;
    }
    bool row_weighted = weights_rows(v, t.ptr());
    block* winner = nullptr;
    int64_t best = 0;
    index = -1;
    for (int i = 0; i < t->child_count(); ++i) {
        block* child = t->child_at(i);
        if (!child || child == ghost.ptr()) continue;
        int64_t d = distance(child->view_rect(v), ghost_box, row_weighted);
        if (!winner || d < best) {
            winner = child;
            best = d;
        }
    }
    if (winner) index = winner->index;
    v->request_element_update(ghost.ptr(), true);
    if (winner == marker.ptr() || t == marker) return;
    if (marker->parent == t.ptr() && marker->index == index) return;
    tool::handle<block> former(marker->parent);
    if (former) former->remove_child(marker.ptr());
    t->insert_child_at(marker.ptr(), index < 0 ? 0 : index);
    if (!former) marker->init_states_from_attributes(v);
    marker->set_state_bits(v, STATE_DROP_MARKER);
    v->request_element_update(t.ptr(), true);
    if (former && former != t) v->request_element_update(former.ptr(), true);
    v->update_now();
}

void drag_driver_ctl::drop(view* v, const event_mouse& e) {
    if (mode == 0) return;
    if (!target || !ghost_shown(v)) {
        cancel(v);
        return;
    }
    tool::handle<block> t = target;
    tool::handle<block> g = ghost;
    invalidate_ghost(v);
    (void)mark_drop_targets(v, g.ptr(), false);

    int32_t how = drop_of(v, t.ptr());
    if (how == drop_append) index = t->child_count();
    if (how == drop_prepend) index = 0;
    if (how == drop_replace) {
        index = 0;
        empty_target(v, t.ptr());
    }
    int32_t at = index < 0 ? 0 : index;
    v->refresh_element(g.ptr());

    tool::handle<block> dropped;
    if (mode == DRAGGING_COPY) {
        if (how == drop_recycle) {
            if (g->state.has(STATE_POPUP)) (void)v->close_popup_window(g.ptr());
        } else {
            g->clear_state_bits(v, STATE_COPYING);
            g->invalidate_style(false);
            take_out(v, g.ptr());
            if (how == drop_insert && marker->parent == t.ptr()) {
                dropped = marker;
            } else {
                // A fresh copy: what the ghost shows of the drag stays with the ghost.
                dropped = stateless_clone(g.ptr());
                t->insert_child_at(dropped.ptr(), at);
                dropped->init_states_from_attributes(v);
            }
        }
    } else {
        tool::handle<block> element = v->drag_element;
        g->clear_state_bits(v, STATE_MOVING);
        if (element) {
            tool::handle<block> former(element->parent);
            element->invalidate_style(false);
            if (former == t && element->index < at) --at;
            if (former) former->remove_child(element.ptr());
            if (former && former != t) v->request_element_update(former.ptr(), true);
            if (how == drop_recycle) {
                if (g->state.has(STATE_POPUP)) (void)v->close_popup_window(g.ptr());
            } else {
                t->insert_child_at(element.ptr(), at);
                dropped = element;
                v->request_element_update(element.ptr(), true);
            }
        }
    }
    v->refresh_element(t.ptr());
    v->request_element_update(t.ptr(), true);
    if (dropped) {
        event_mouse copy = e;
        copy.event_code = DROP;
        copy.target = dropped;
        (void)v->send_mouse_event_plain(dropped.ptr(), copy);
    }
    finish(v);
}

void drag_driver_ctl::cancel(view* v) {
    if (mode == 0) return;
    tool::handle<tool::resource> keep(this);
    if (marker && marker == v->drag_element) {
        take_out(v, marker.ptr());
        if (origin_parent) {
            origin_parent->insert_child_at(marker.ptr(), origin_index);
            v->request_element_update(origin_parent.ptr(), true);
        }
    } else if (marker) {
        take_out(v, marker.ptr());
    }
    if (ghost_shown(v)) {
        tool::handle<block> g = ghost;
        v->refresh_rect(ghost_rect(v));
        v->refresh_element(g.ptr());
        (void)mark_drop_targets(v, g.ptr(), false);
    } else if (v->drag_element) {
        // A ghost taken out of the document accepts nothing: the marked targets are cleared
        // by the walk for the element.
        (void)mark_drop_targets(v, v->drag_element.ptr(), false);
    }
    finish(v);
}

void drag_driver_ctl::finish(view* v) {
    tool::handle<tool::resource> keep(this);
    if (marker) {
        clear_states(v, marker.ptr(), STATE_DROP_MARKER);
        marker = nullptr;
    }
    if (tool::handle<block> dragged = v->drag_element)
        dragged->clear_state_bits(v, STATE_DRAG_SOURCE | STATE_ACTIVE);
    if (tool::handle<block> g = ghost) {
        ghost = nullptr;
        v->drag_ghost = nullptr;
        if (g->state.has(STATE_POPUP)) {
            (void)v->close_popup_window(g.ptr());
            v->refresh_element(g.ptr());
        }
        (void)block::remove_from_parent(g.ptr(), true);
    }
    target = nullptr;
    hit = nullptr;
    only_target = nullptr;
    origin_parent = nullptr;
    v->drag_element = nullptr;
    v->set_capture(nullptr);
    set_mode(v, 0);
}

ctl* create_drag_driver(view* v, block* dragged, const event_mouse& started_by) {
    return new drag_driver_ctl(v, dragged, started_by);
}

uint32_t drag_driver_mode(const ctl* driver) {
    const drag_driver_ctl* d = dynamic_cast<const drag_driver_ctl*>(driver);
    return d ? d->mode : 0;
}

void cancel_drag_driver(view* v, ctl* driver) {
    if (drag_driver_ctl* d = dynamic_cast<drag_driver_ctl*>(driver)) d->cancel(v);
}

} // namespace html
