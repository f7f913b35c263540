// Moving children between elements.
#include "dom/html_element.h"

#include "view/html_view.h"

namespace html {

namespace {

// Takes the source's children out of it, in order.
tool::array<tool::handle<block>> take_children(block* source) {
    tool::array<tool::handle<block>> taken;
    if (!source) return taken;
    for (int i = 0; i < source->children.size(); ++i)
        if (source->children[i]) taken.push(source->children[i]);
    for (int i = taken.size() - 1; i >= 0; --i)
        source->remove_child(taken[i].ptr());
    return taken;
}

} // namespace

void block::take_content(view* v, block* source) {
    if (!source || source == this || is_inside(source, false)) return;
    release_content();
    for (tool::handle<block>& child : take_children(source))
        append_child(child.ptr());
    if (v) v->request_element_update(this, true);
}

void block::adopt_children(view* v, block* source, bool at_front) {
    if (!source || source == this || is_inside(source, false)) return;
    tool::array<tool::handle<block>> taken = take_children(source);
    for (int i = 0; i < taken.size(); ++i) {
        if (at_front)
            insert_child_at(taken[i].ptr(), i);
        else
            append_child(taken[i].ptr());
    }
    if (v) v->request_element_update(this, true);
}

void block::insert_children_from(view* v, block* source, int at, bool replace) {
    if (!source || source == this || is_inside(source, false)) return;
    if (replace && at >= 0 && at < children.size() && children[at])
        remove_child(children[at].ptr());
    tool::array<tool::handle<block>> taken = take_children(source);
    for (int i = 0; i < taken.size(); ++i)
        insert_child_at(taken[i].ptr(), at + i);
    if (v) v->request_element_update(this, true);
}

void block::remove_all_children(view* v) {
    while (children.size() > 0) {
        block* last = children.last().ptr();
        if (!last) {
            children.pop();
            continue;
        }
        remove_child(last);
    }
    if (v) v->request_element_update(this, true);
}

} // namespace html
