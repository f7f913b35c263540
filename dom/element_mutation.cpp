// Moving content between elements and exchanging elements' places, with the notifications
// and update requests each move owes.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "layout/box/layer_list.h"

#include <utility>

namespace html {

namespace {

// Moves are refused when they would put an element under itself.
bool can_move_between(const block* target, const block* source) {
    return source && source != target && !target->is_inside(source, false) &&
           !source->is_inside(target, false);
}

// Takes the source's children out of it, in order, leaving it without children and text.
tool::array<tool::handle<block>> take_children(block* source) {
    tool::array<tool::handle<block>> taken;
    for (int i = 0; i < source->children.size(); ++i)
        if (source->children[i]) taken.push(source->children[i]);
    for (int i = taken.size() - 1; i >= 0; --i)
        source->remove_child(taken[i].ptr());
    source->detach_children();
    source->text.clear();
    return taken;
}

void reparent_children(block* owner) {
    for (int i = 0; i < owner->children.size(); ++i) {
        if (block* child = owner->children[i].ptr()) {
            child->parent = owner;
            child->index = i;
        }
    }
}

} // namespace

void block::take_content(view* v, block* source) {
    if (!can_move_between(this, source)) return;
    tool::handle<block> keep(source);
    if (v) {
        for (int i = 0; i < source->children.size(); ++i)
            if (block* child = source->children[i].ptr()) child->on_detach_from_view(v);
        for (int i = 0; i < children.size(); ++i)
            if (block* child = children[i].ptr()) child->on_detach_from_view(v);
    }
    children.swap(source->children);
    text.swap(source->text);
    reparent_children(this);
    reparent_children(source);
    source->children_changed();
    children_changed();
    drop_intrinsics();
}

void block::adopt_children(view* v, block* source, bool at_front) {
    if (!can_move_between(this, source)) return;
    tool::handle<block> keep(source);
    tool::array<tool::handle<block>> taken = take_children(source);
    for (int i = 0; i < taken.size(); ++i) {
        block* child = taken[i].ptr();
        if (at_front)
            insert_child_at(child, i);
        else
            append_child(child);
        if (child->parent == this) child->init_states_from_attributes(v);
    }
    drop_intrinsics();
    children_changed();
}

void block::insert_children_from(view* v, block* source, int at, bool replace) {
    if (!can_move_between(this, source)) return;
    tool::handle<block> keep(source);
    // Positions are child indexes in a container and text positions in a paragraph.
    if (at < 0) at = 0;
    if (at > last_position() + 1) at = last_position() + 1;
    tool::handle<block> replaced = replace ? node_at(at) : nullptr;
    tool::array<tool::handle<block>> taken = take_children(source);
    for (int i = 0; i < taken.size(); ++i) {
        block* child = taken[i].ptr();
        insert_child_at(child, at + i);
        if (v) child->on_detach_from_view(v);
    }
    if (replaced && replaced->parent == this) {
        if (v) replaced->on_detach_from_view(v);
        remove_child(replaced.ptr());
    }
}

void block::remove_all_children(view* v) {
    if (v && get_document()) {
        services_of(v)->request_element_update(this, true);
        drop_intrinsics();
    }
    child_list old;
    old.swap(children);
    for (int i = 0; i < old.size(); ++i) {
        block* child = old[i].ptr();
        if (!child) continue;
        if (v) child->on_detach_from_view(v);
        child->parent = nullptr;
        child->index = -1;
    }
    if (layers) layers->clear();
    text.clear();
    children_changed();
}

bool block::swap_with(block* other, view* v) {
    if (!other || other == this || is_inside(other, false) || other->is_inside(this, false))
        return false;
    tool::handle<block> keep_this(this), keep_other(other);
    block* my_parent = parent;
    block* other_parent = other->parent;
    int my_index = index, other_index = other->index;
    bool mine_valid = my_parent && my_index >= 0 && my_index < my_parent->children.size() &&
                      my_parent->children[my_index].ptr() == this;
    bool other_valid = other_parent && other_index >= 0 &&
                       other_index < other_parent->children.size() &&
                       other_parent->children[other_index].ptr() == other;
    if ((my_parent && !mine_valid) || (other_parent && !other_valid)) return false;

    // The slots are exchanged as they stand, so a paragraph's placeholders keep naming their
    // slots.
    if (my_parent) my_parent->children[my_index] = other;
    if (other_parent) other_parent->children[other_index] = this;
    parent = other_parent;
    index = other_parent ? other_index : -1;
    other->parent = my_parent;
    other->index = my_parent ? my_index : -1;
    if (!v) return true;

    if (my_parent != other_parent) {
        if (my_parent) services_of(v)->request_element_update(my_parent, true);
        if (other_parent) services_of(v)->request_element_update(other_parent, true);
        return true;
    }
    tool::handle<html::style> mine = get_style(v), theirs = other->get_style(v);
    bool same_style = mine.ptr() == theirs.ptr() || mine->equals_visually(*theirs);
    if (content_size == other->content_size && tag == other->tag && same_style) {
        std::swap(content_origin, other->content_origin);
        if (class_number() == class_table_row && other->class_number() == class_table_row) {
            int n =
                children.size() < other->children.size() ? children.size() : other->children.size();
            for (int i = 0; i < n; ++i) {
                block* a = children[i].ptr();
                block* b = other->children[i].ptr();
                if (a && b) std::swap(a->content_origin, b->content_origin);
            }
        }
        services_of(v)->refresh_element(this);
        services_of(v)->refresh_element(other);
        return true;
    }
    services_of(v)->request_element_update(this, false);
    services_of(v)->request_element_update(other, false);
    return true;
}

} // namespace html
