// Element UI states while the element is shown in a view: the public setter and clearer with
// the behaviours' CURRENT and CHECKED hooks, the state changes with their restyles, updates,
// transitions and focus moves, the focus path, the disabled-change notice, the current item
// of a focus scope, and the view services they use.
#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace html {

namespace {

constexpr uint64_t low_word = 0xFFFFFFFFu;
constexpr int whole_subtree = 0x0FFFFFFF;
constexpr int walk_depth = 65535;
constexpr uint32_t disabled_state_changed = 18;

// Stores the word with its derived bits, as the change operations see it.
void refresh_word(block* e) {
    e->state = element_state(e->get_state(false));
}

block* restyle_root(block* e, view* v) {
    block* n = e->nearest_non_inline(v);
    return n ? n : e;
}

// The rectangle the element paints, outlines included, in its own coordinates.
gool::rect paint_area(block* e, view* v) {
    return e->update_area(v, false);
}

bool has_transition(const html::style& s) {
    int32_t kind = s.rect.transition_kind;
    return kind != UNDEFINED_INT && kind != 0;
}

// The next sibling restyled after a state change of the element: with its subtree, or alone.
void restyle_next_sibling(block* e, view* v, bool with_subtree) {
    block* s = e->next_sibling();
    if (!s || s->is_style_unresolved()) return;
    tool::handle<block> keep(s);
    tool::handle<html::style> kept = s->style;
    if (with_subtree)
        s->drop_style(true, whole_subtree);
    else
        s->drop_style();
    tool::handle<html::style> fresh = s->get_style(v);
    if (kept.ptr() == fresh.ptr()) return;
    if (fresh->equals_visually(*kept))
        v->refresh_element(s);
    else
        v->request_element_update(s, true);
}

// The change of the bits is offered to the behaviours of the element and then of each
// ancestor; the first that answers true has taken it. A behaviour may rewrite the bits.
bool behaviors_take_change(block* e, view* v, uint64_t& bits, bool setting) {
    tool::handle<block> keep(e);
    for (block* owner = e; owner; owner = owner->parent) {
        for (tool::handle<ctl> b = owner->behaviors; b; b = b->next) {
            bool taken = setting ? b->set_element_state(v, owner, e, bits)
                                 : b->clear_element_state(v, owner, e, bits);
            if (taken) return true;
        }
    }
    return false;
}

// The deferred notice of a DISABLED change, run after the current event.
class disabled_change_task : public task {
public:
    disabled_change_task(block* e, view* v, bool disabled)
        : element_(e), view_(v), view_ref_(v), disabled_(disabled) {}
    void run() override {
        if (element_) element_->on_disabled_change(view_, disabled_);
    }

private:
    tool::handle<block> element_;
    view* view_;
    tool::handle<tool::resource> view_ref_;
    bool disabled_;
};

} // namespace

// Restyles every visited element that is CURRENT, whose style depends on the focus above it;
// it never stops the walk.
class restyle_current_visitor : public element_visitor {
public:
    explicit restyle_current_visitor(view* v) : view_(v) {}
    bool visit(block* e) override {
        if (!e->state.has(STATE_CURRENT)) return false;
        view_->request_element_update(e, false);
        e->drop_style(true, whole_subtree);
        return false;
    }

private:
    view* view_;
};

// --- Style drops over a subtree ---

void block::drop_style(bool with_children, int depth) {
    tool::array<std::pair<block*, int>> pending;
    pending.push(std::make_pair(this, 0));
    while (!pending.is_empty()) {
        std::pair<block*, int> next = pending.pop();
        next.first->drop_style();
        if (!with_children || next.second >= depth) continue;
        for (tool::handle<block>& c : next.first->children)
            if (c) pending.push(std::make_pair(c.ptr(), next.second + 1));
    }
}

void block::drop_style_keep_previous(bool with_children, int depth) {
    tool::array<std::pair<block*, int>> pending;
    pending.push(std::make_pair(this, 0));
    while (!pending.is_empty()) {
        std::pair<block*, int> next = pending.pop();
        block* e = next.first;
        if (!e->is_style_unresolved()) e->previous_style = e->style;
        e->drop_style();
        if (!with_children || next.second >= depth) continue;
        for (tool::handle<block>& c : e->children)
            if (c) pending.push(std::make_pair(c.ptr(), next.second + 1));
    }
}

// --- The public setter and clearer ---

bool block::set_state(view* v, uint64_t bits) {
    if (!bits) return false;
    tool::handle<block> keep(this);
    if (v && (bits & STATE_FOCUS)) {
        bits &= ~STATE_FOCUS;
        v->set_focus_element(this, 0);
    }
    flags |= flag_states_from_attributes;
    if ((bits & (STATE_CURRENT | STATE_CHECKED)) && behaviors_take_change(this, v, bits, true))
        return true;
    if (!v) {
        state.set(bits);
        return false;
    }
    return set_state_bits(v, bits);
}

bool block::clear_state(view* v, uint64_t bits) {
    if (!bits) return false;
    tool::handle<block> keep(this);
    flags |= flag_states_from_attributes;
    if ((bits & (STATE_CURRENT | STATE_CHECKED)) && behaviors_take_change(this, v, bits, false))
        return true;
    if (!v) {
        state.clear(bits);
        return false;
    }
    return clear_state_bits(v, bits);
}

// --- The changes with their consequences ---

bool block::set_state_bits(view* v, uint64_t bits) {
    tool::handle<block> keep(this);
    refresh_word(this);
    uint64_t requested = bits & low_word;
    if ((state.bits() & requested) == requested) return true;
    // EXPANDED and COLLAPSED exclude each other, so a change of one changes the other.
    uint64_t changed = requested;
    if (requested & (STATE_COLLAPSED | STATE_EXPANDED)) changed |= STATE_EXPANDED | STATE_COLLAPSED;
    if (requested & STATE_CURRENT) v->set_current_element(this);
    if ((requested & STATE_DISABLED) && parent && v->focus_element &&
        v->focus_element->is_inside(this, true))
        v->set_focus_element(parent, 0);
    tool::handle<html::style> old = style;
    bool expand_change = ((requested & STATE_EXPANDED) && !state.has(STATE_EXPANDED)) ||
                         ((requested & STATE_COLLAPSED) && !state.has(STATE_COLLAPSED));
    bool candidate = (requested & (STATE_EXPANDED | STATE_COLLAPSED | STATE_HOVER)) != 0;
    state.set(requested);
    document* d = get_document();
    if (!d) return false;
    if (!v->restyle_on_state_change(d, this, child_count() < 32, changed)) {
        if (requested & STATE_DISABLED) {
            v->updates.request(*v, this, false);
            drop_style(true, whole_subtree);
        }
    } else {
        tool::handle<block> n(restyle_root(this, v));
        gool::rect dirty = paint_area(n.ptr(), v);
        n->drop_style_keep_previous(true, whole_subtree);
        tool::handle<html::style> fresh = get_style(v);
        dirty.unite(paint_area(n.ptr(), v));
        bool relayout = expand_change || !fresh->equals_visually(*old);
        restyle_next_sibling(this, v, true);
        v->invalidate_element(n.ptr(), dirty);
        v->request_element_update(this, relayout);
        if (requested & STATE_ACTIVE) {
            v->remove_animation(n.ptr());
            v->refresh_element(n.ptr());
        }
        if (n.ptr() == this && candidate && has_transition(*fresh)) {
            style = old;
            bool started = false;
            int32_t kind = fresh->rect.transition_kind;
            if (kind == 2 && (requested & (STATE_EXPANDED | STATE_COLLAPSED)))
                started = v->create_animator(this, 2, fresh.ptr());
            else if (kind == 1 && (requested & STATE_HOVER))
                started = v->create_animator(this, 1, fresh.ptr());
            if (started) return true;
            style = fresh;
        }
    }
    if (requested & STATE_DISABLED) post_disabled_change(v, true);
    return true;
}

bool block::clear_state_bits(view* v, uint64_t bits) {
    tool::handle<block> keep(this);
    document* d = get_document();
    if (!d) return false;
    refresh_word(this);
    uint64_t requested = bits & low_word;
    if (!(state.bits() & requested)) return true;
    if ((requested & STATE_POPUP) && state.has(STATE_POPUP)) {
        v->close_popup_window(this);
        if (requested == STATE_POPUP) return true;
    }
    tool::handle<html::style> old = style;
    uint64_t changed = requested & state.bits();
    if (changed & (STATE_COLLAPSED | STATE_EXPANDED)) changed |= STATE_EXPANDED | STATE_COLLAPSED;
    if (!v->restyle_on_state_change(d, this, child_count() < 32, changed)) {
        state.clear(requested);
        if (requested & STATE_DISABLED) {
            drop_style(true, whole_subtree);
            v->request_element_update(this, false);
        }
    } else {
        bool expand_change = ((requested & STATE_EXPANDED) && state.has(STATE_EXPANDED)) ||
                             ((requested & STATE_COLLAPSED) && state.has(STATE_COLLAPSED));
        bool candidate = (requested & (STATE_EXPANDED | STATE_COLLAPSED | STATE_HOVER)) != 0;
        tool::handle<block> n(restyle_root(this, v));
        v->refresh_element(n.ptr());
        n->drop_style_keep_previous(true, whole_subtree);
        bool cleared = false;
        if (n.ptr() == this && candidate && has_transition(*old)) {
            state.clear(requested);
            cleared = true;
            tool::handle<html::style> fresh = get_style(v);
            style = old;
            bool started = false;
            int32_t kind = old->rect.transition_kind;
            if (kind == 2 && (requested & STATE_EXPANDED))
                started = v->create_animator(this, 2, fresh.ptr());
            else if (kind == 1 && (requested & STATE_HOVER))
                started = v->create_animator(this, 1, fresh.ptr());
            if (started) return true;
        }
        if (!cleared) state.clear(requested);
        restyle_next_sibling(this, v, true);
        drop_style(true, whole_subtree);
        tool::handle<html::style> fresh = get_style(v);
        v->request_element_update(this, expand_change || !fresh->equals_visually(*old));
    }
    if (requested & STATE_DISABLED) post_disabled_change(v, false);
    return true;
}

// --- The focus path ---

bool block::set_focus_state(view* v, bool by_keyboard) {
    tool::handle<block> keep(this);
    tool::handle<html::style> old = style;
    state.set_bits(STATE_FOCUS, true);
    if (by_keyboard) state.set_bits(STATE_TAB_FOCUS, true);
    document* d = get_document();
    if (!d || !v) return false;
    if (v->restyle_on_state_change(d, this, true, state.bits())) {
        v->refresh_element(restyle_root(this, v));
        drop_style();
        tool::handle<html::style> fresh = get_style(v);
        if (fresh.ptr() != old.ptr())
            v->request_element_update(this, !fresh->equals_visually(*old));
    }
    restyle_next_sibling(this, v, false);
    if (class_number() != class_document) {
        restyle_current_visitor visitor(v);
        walk_pre_order(visitor, walk_depth);
    }
    return true;
}

bool block::clear_focus_state(view* v) {
    tool::handle<block> keep(this);
    tool::handle<html::style> old = style;
    document* d = get_document();
    if (!d || !v) return false;
    const uint64_t focus_bits = STATE_FOCUS | STATE_TAB_FOCUS | STATE_ACTIVE;
    if (is_displayed_in(v) && v->restyle_on_state_change(d, this, true, state.bits())) {
        state.set_bits(focus_bits, false);
        block* n = restyle_root(this, v);
        v->refresh_element(n);
        drop_style();
        tool::handle<html::style> fresh = get_style(v);
        if (fresh.ptr() != old.ptr()) v->request_element_update(n, !fresh->equals_visually(*old));
    } else {
        state.set_bits(focus_bits, false);
    }
    restyle_next_sibling(this, v, false);
    if (class_number() != class_document) {
        restyle_current_visitor visitor(v);
        walk_pre_order(visitor, walk_depth);
    }
    return true;
}

// --- The disabled-change notice ---

void block::post_disabled_change(view* v, bool disabled) {
    if (!v) return;
    tool::handle<task> t(new disabled_change_task(this, v, disabled));
    v->post_task(t.ptr(), true);
}

void block::on_disabled_change(view* v, bool disabled) {
    tool::handle<block> keep(this);
    event_behavior e(this, this, disabled_state_changed, disabled ? 1 : 0);
    broadcast_behavior_event(v, e);
    if (v) v->request_element_update(this, false);
}

// --- The view's services of UI states ---

bool view::restyle_on_state_change(document* d, block* element, bool few_children,
                                   uint64_t changed) {
    if (!d || !element) return false;
    if (style_set* own = d->style_set())
        if (own->depends_on_states(element, few_children, nullptr, changed)) return true;
    return states_affect_style(element, few_children, changed);
}

// The rectangle, relative to the element, goes into the view's coordinates and then into those
// of the nearest element that hosts a window (the document of a windowless view).
void view::invalidate_element(block* element, const gool::rect& area) {
    if (!element || area.is_empty()) return;
    gool::rect r = area + element->position_in_view(this);
    block* host = element->nearest_window_element(true);
    if (host && host->get_hwnd()) {
        gool::point at = host->position_in_view(this);
        if (host->is_position_absolute(this)) {
            at.x -= host->near_frame_horizontal();
            at.y -= host->near_frame_vertical();
        }
        r = r + gool::point(-at.x, -at.y);
    }
    refresh_rect(r);
}

} // namespace html
