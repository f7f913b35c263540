// An element joining and leaving a view: states taken from attributes, behaviours detached,
// popups closed; and whether the element can take the focus.
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "layout/box/layer_list.h"
#include "view/html_ctl.h"
#include "view/html_view.h"

namespace html {

// The bits are written directly: styles are resolved right after, for the whole subtree.
void block::init_states_from_attributes(view* v) {
    state.set_bits(STATE_DISABLED, attributes.contains(attr_disabled));
    state.set_bits(STATE_READONLY, attributes.contains(attr_readonly));
    if (attributes.contains(attr_expanded)) {
        state.set_bits(STATE_EXPANDED, true);
        state.set_bits(STATE_COLLAPSED, false);
    } else if (tag == tag_options || (tag == tag_option && child_count() >= 2)) {
        state.set_bits(STATE_COLLAPSED, true);
        state.set_bits(STATE_EXPANDED, false);
    }
    if (is_style_unresolved()) get_style(v);
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr()) child->init_states_from_attributes(v);
    tool::handle<block> keep(this);
    for (tool::handle<ctl> b = behaviors; b; b = b->next)
        b->states_initialized(v, this);
}

void block::on_detach_from_view(view* v) {
    if (v) v->note_tree_change();
    if (layers) layers->clear();
    detach_all_behaviors(v);
    if (v && animator) v->remove_animation(this);
    if (v && state.has(STATE_POPUP)) v->close_popups_within(this);
    for (int i = children.size() - 1; i >= 0; --i)
        if (block* child = children[i].ptr()) child->on_detach_from_view(v);
    if (hwnd) {
        HWND window = hwnd;
        hwnd = nullptr;
        if (v) v->destroy_window(window);
    }
}

bool block::is_focus_candidate(view* v) {
    if (!v || is_disabled()) return false;
    if (get_tabindex() == UNDEFINED_TABINDEX) return false;
    return is_visible_resolving(v);
}

bool block::request_resources(view* v) {
    (void)v;
    return true;
}

} // namespace html
