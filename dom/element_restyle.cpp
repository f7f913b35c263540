// Dropping styles: the restyle family walks that put the placeholder back so that the next
// style query resolves the element again.
#include "dom/html_element.h"

#include "css/html_style.h"

#include <climits>

namespace html {

bool block::is_style_unresolved() const {
    return style.ptr() == html::style::placeholder();
}

void block::on_layout_invalidated() {
    layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
}

// An element whose style is already the placeholder has nothing resolved below it that
// depends on it, so the walk stops there.
void block::invalidate_style(bool deep) {
    if (is_style_unresolved()) return;
    drop_style();
    on_layout_invalidated();
    if (!floats && !deep) return;
    drop_intrinsics();
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (child && !(child->flags & sized_externally)) child->invalidate_style(deep);
    }
}

void block::invalidate_all() {
    drop_style();
    on_layout_invalidated();
    drop_intrinsics();
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr()) child->invalidate_all();
}

void block::restyle_children_upto(int last_index, bool deep) {
    if (is_style_unresolved()) return;
    drop_style();
    if (!floats && !deep) return;
    int last = last_index < children.size() - 1 ? last_index : children.size() - 1;
    for (int i = last; i >= 0; --i) {
        block* child = children[i].ptr();
        if (child && !child->is_style_unresolved()) child->restyle_children_upto(INT_MAX, deep);
    }
}

void block::restyle_keep_previous(int last_index, bool deep) {
    if (is_style_unresolved()) return;
    previous_style = style;
    drop_style();
    if (!floats && !deep) return;
    int last = last_index < children.size() - 1 ? last_index : children.size() - 1;
    for (int i = last; i >= 0; --i) {
        block* child = children[i].ptr();
        if (child && !child->is_style_unresolved()) child->restyle_keep_previous(INT_MAX, deep);
    }
}

void block::restyle_full(bool deep) {
    drop_style();
    applied_style = html::style::placeholder();
    if (!floats && !deep) return;
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (child && !(child->flags & sized_externally)) child->restyle_full(deep);
    }
}

} // namespace html
