// The accordion lists: "expandable-list" keeps exactly one child expanded (and current),
// chosen by a press on an item's caption or by Up and Down; "collapsible-list" also collapses
// the expanded item when its caption is pressed again.
#include "behaviors/builtin_behaviors.h"
#include "behaviors/press_tracking.h"

#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

namespace html {

class expandable_list_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    void attach(view* v, block* element) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool is_focusable(block* element) override {
        (void)element;
        return true;
    }

    // Makes the item (none: no item) the expanded one, posting ELEMENT_COLLAPSED and
    // ELEMENT_EXPANDED for the items that changed.
    virtual void select_item(view* v, block* list, block* item);
};

class collapsible_list_ctl : public expandable_list_ctl {
public:
    using expandable_list_ctl::expandable_list_ctl;
    void select_item(view* v, block* list, block* item) override;
};

namespace {

bool is_caption(view* v, block* e) {
    if (e->tag == tag_caption) return true;
    tool::ustring role;
    if (e->attributes.get(attr_role, role)) {
        if (role == u"caption") return true;
    } else if (v) {
        tool::handle<style> s = e->get_style(v);
        if (s && s->rect.role == u"caption") return true;
    }
    return e->attributes.value_or_empty(attr_class) == u"caption";
}

// The item whose caption holds the target; none for a target elsewhere.
block* item_of(view* v, block* list, block* t) {
    for (; t && t != list; t = t->parent) {
        if (!t->parent) return t;
        if (is_caption(v, t) && t->parent->parent == list) return t->parent;
    }
    return nullptr;
}

// The first element of the subtree below the list that has the state.
block* first_with_state(block* list, uint64_t bit) {
    for (int i = 0; i < list->children.size(); ++i) {
        block* child = list->children[i].ptr();
        if (!child) continue;
        if (child->state.has(bit)) return child;
        if (block* inner = first_with_state(child, bit)) return inner;
    }
    return nullptr;
}

block* expanded_item(block* list) {
    for (int i = 0; i < list->children.size(); ++i) {
        block* child = list->children[i].ptr();
        if (child && child->state.has(STATE_EXPANDED)) return child;
    }
    return nullptr;
}

int index_of(block* list, block* item) {
    for (int i = 0; i < list->children.size(); ++i)
        if (list->children[i].ptr() == item) return i;
    return -1;
}

} // namespace

// The last item with a "default" attribute starts expanded, every other item collapsed.
void expandable_list_ctl::attach(view* v, block* element) {
    (void)v;
    static const uint32_t default_attribute = uint32_t(attribute_id_by_cstr("default"));
    bool chosen = false;
    for (int i = element->children.size() - 1; i >= 0; --i) {
        block* item = element->children[i].ptr();
        if (!item) continue;
        if (!chosen && item->attributes.contains(default_attribute)) {
            chosen = true;
            item->state.set_bits(STATE_EXPANDED, true);
            item->state.set_bits(STATE_COLLAPSED, false);
        } else {
            item->state.set_collapsed();
        }
    }
    element->drop_style(true, 0x0FFFFFFF);
}

bool expandable_list_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    uint32_t code = e.code();
    if ((code != MOUSE_DOWN && code != MOUSE_DCLICK) || !(e.buttons() & BUTTON_MAIN)) return false;
    tool::handle<block> keep(element);
    if (block* item = item_of(v, element, e.target.ptr())) select_item(v, element, item);
    return true;
}

bool expandable_list_ctl::on_key(view* v, block* element, event_key& e) {
    if (e.code() != KEY_DOWN) return false;
    uint32_t key = e.key_code();
    if (key != key_up && key != key_down) return false;
    tool::handle<block> keep(element);
    int count = element->children.size();
    block* expanded = expanded_item(element);
    int at = expanded ? index_of(element, expanded) : -1;
    int index = key == key_up ? (expanded ? at - 1 : count - 1) : (expanded ? at + 1 : 0);
    if (index >= 0 && index < count && element->children[index])
        select_item(v, element, element->children[index].ptr());
    return true;
}

bool expandable_list_ctl::on_focus(view* v, block* element, event_focus& e) {
    (void)e;
    if (v) v->refresh_element(element);
    return true;
}

namespace {

void post_for(view* v, block* item, uint32_t code) {
    if (v) v->post_behavior_event(item, code, false);
}

} // namespace

void expandable_list_ctl::select_item(view* v, block* list, block* item) {
    tool::handle<block> current(first_with_state(list, STATE_CURRENT));
    tool::handle<block> expanded(first_with_state(list, STATE_EXPANDED));
    if (current && current.ptr() != item) change_state(v, current.ptr(), STATE_CURRENT, false);
    if (expanded.ptr() == item) return;
    if (expanded) {
        change_state(v, expanded.ptr(), STATE_CURRENT | STATE_EXPANDED, false);
        post_for(v, expanded.ptr(), ELEMENT_COLLAPSED);
    }
    if (!item) return;
    change_state(v, item, STATE_CURRENT | STATE_EXPANDED, true);
    post_for(v, item, ELEMENT_EXPANDED);
}

void collapsible_list_ctl::select_item(view* v, block* list, block* item) {
    tool::handle<block> current(first_with_state(list, STATE_CURRENT));
    tool::handle<block> expanded(first_with_state(list, STATE_EXPANDED));
    if (current && current.ptr() != item) change_state(v, current.ptr(), STATE_CURRENT, false);
    if (expanded && expanded.ptr() == item) {
        change_state(v, item, STATE_CURRENT | STATE_COLLAPSED, true);
        change_state(v, item, STATE_EXPANDED, false);
        post_for(v, item, ELEMENT_COLLAPSED);
        return;
    }
    if (expanded) change_state(v, expanded.ptr(), STATE_CURRENT | STATE_EXPANDED, false);
    if (!item) return;
    change_state(v, item, STATE_CURRENT | STATE_EXPANDED, true);
    post_for(v, item, ELEMENT_EXPANDED);
}

void register_list_behaviors() {
    register_builtin<expandable_list_ctl>(builtin_behavior::expandable_list);
    register_builtin<collapsible_list_ctl>(builtin_behavior::collapsible_list);
}

} // namespace html
