// Finding elements in the tree: logical parents, ancestors of a kind, search by uid and id,
// common ancestors; and the two tree operations that tell the view of an insertion or a
// removal.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"

namespace html {

namespace {

// The chain from the root down to the element, over parents or, in a view, logical parents.
void chain_of(block* e, view* v, bool logical, tool::array<block*>& chain) {
    tool::array<block*> upward;
    for (block* b = e; b; b = logical ? b->logical_parent_in(v) : b->parent)
        upward.push(b);
    for (int i = upward.size() - 1; i >= 0; --i)
        chain.push(upward[i]);
}

block* deepest_shared(block* a, block* b, view* v, bool logical) {
    if (!a || !b) return nullptr;
    tool::array<block*> ca, cb;
    chain_of(a, v, logical, ca);
    chain_of(b, v, logical, cb);
    block* shared = nullptr;
    for (int i = 0; i < ca.size() && i < cb.size() && ca[i] == cb[i]; ++i)
        shared = ca[i];
    return shared;
}

// Resolves the styles of the element and its descendants against the view; a branch stops at
// an element whose style is already resolved.
void resolve_unresolved_styles(view* v, block* e) {
    if (!e->is_style_unresolved()) return;
    e->resolve_style(v);
    for (int i = 0; i < e->children.size(); ++i)
        if (block* child = e->children[i].ptr()) resolve_unresolved_styles(v, child);
}

// The classes a table or section and a row take as children.
bool accepts_child(const block* parent, const block* element) {
    int p = parent->class_number();
    int c = element->class_number();
    if (p == class_table)
        return c == class_table_row || c == class_table || c == class_paragraph ||
               c == class_container;
    if (p == class_table_row) return c == class_table_cell;
    return true;
}

} // namespace

block* block::logical_parent_in(view* v) {
    if (v && state.has(STATE_POPUP))
        if (block* owner = services_of(v)->popup_owner(this)) return owner;
    return parent;
}

block* block::logical_parent() {
    return logical_parent_in(get_view());
}

block* block::nearest_non_inline(view* v) {
    for (block* b = this; b; b = b->parent)
        if (b->flow_display(v) != display_inline) return b;
    return nullptr;
}

block* block::parent_table() const {
    return parent && parent->class_number() == class_table ? parent : nullptr;
}

block* block::table_of_section() {
    block* b = this;
    while (b->parent && b->parent->class_number() == class_table)
        b = b->parent;
    return b;
}

gool::size block::parent_box_size() const {
    const block* b = parent;
    while (b && b->tag == tag_text)
        b = b->parent;
    return b ? b->content_size : gool::size(0, 0);
}

block* block::find_by_uid(int32_t uid_to_find) {
    if (uid == uid_to_find) return this;
    for (int i = children.size() - 1; i >= 0; --i)
        if (block* child = children[i].ptr())
            if (block* found = child->find_by_uid(uid_to_find)) return found;
    return nullptr;
}

block* block::find_by_id(const tool::ustring& id, bool include_self) {
    if (include_self) {
        tool::ustring own;
        if (attributes.get(attr_id, own) && own == id) return this;
    }
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr())
            if (block* found = child->find_by_id(id, true)) return found;
    return nullptr;
}

block* block::common_ancestor(block* a, block* b) {
    if (a == b) return a ? a->parent : nullptr;
    return deepest_shared(a, b, nullptr, false);
}

block* block::common_ancestor_or_self(block* a, block* b) {
    if (a == b) return a;
    return deepest_shared(a, b, nullptr, false);
}

block* block::common_logical_ancestor(view* v, block* a, block* b) {
    if (a == b) return a ? a->parent : nullptr;
    return deepest_shared(a, b, v, true);
}

bool block::insert_child(block* parent_element, int position, block* element) {
    if (!parent_element || !element) return false;
    // An element under itself or under one of its descendants would make a cycle.
    if (parent_element->is_inside(element, true)) return false;
    if (!accepts_child(parent_element, element)) return false;
    tool::handle<block> held(element);
    bool fresh = element->parent == nullptr;
    if (!fresh) {
        block* old_parent = element->parent;
        if (old_parent == parent_element) {
            if (position == element->index) return true;
            if (position > element->index) --position;
        }
        if (view* v = element->get_view()) {
            services_of(v)->request_element_update(element, true);
            services_of(v)->refresh_element(old_parent);
        }
        old_parent->remove_child(element);
    }
    parent_element->insert_child_at(element, position);
    if (element->parent != parent_element) return false;
    element->drop_style();
    if (view* v = parent_element->get_view()) {
        if (fresh)
            element->init_states_from_attributes(v);
        else if (parent_element->is_style_unresolved())
            resolve_unresolved_styles(v, parent_element);
        services_of(v)->request_element_update(element, true);
    }
    return true;
}

bool block::remove_from_parent(block* element, bool detach) {
    if (!element) return false;
    block* p = element->parent;
    if (!p) return true;
    tool::handle<block> held(element);
    if (view* v = p->get_view()) {
        services_of(v)->close_popups_within(element);
        // held adds one reference: a count of 2 means the parent's reference was the last.
        if (element->ref_count() <= 2 || detach) element->on_detach_from_view(v);
        services_of(v)->request_element_update(p, true);
    }
    p->remove_child(element);
    return true;
}

} // namespace html
