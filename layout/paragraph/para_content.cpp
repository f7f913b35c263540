// A paragraph's content changes and invalidation: moving text together with the inline
// children its placeholders name, replacing the text, dropping the layout state that the next
// layout rebuilds, and the page-break questions of the print pager.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/view_services.h"
#include "layout/box/flex_distributor.h"

namespace html {

namespace {

// The first element, depth first from the element itself, that holds text.
para* first_text_holder(block* e) {
    if (!e) return nullptr;
    if (e->is_para() && !e->text.is_empty()) return static_cast<para*>(e);
    for (int i = 0; i < e->children.size(); ++i)
        if (para* found = first_text_holder(e->children[i].ptr())) return found;
    return nullptr;
}

// Lines address runs by index, so the two are cleared together; lines kept without their runs
// would point past the array.
void drop_layout_state(para* p) {
    p->runs.clear();
    p->lines.clear();
}

} // namespace

// Exchanges text and children with the first text holder inside other, which receives this
// paragraph's old content. Nothing happens when there is no such holder or when one of the two
// contains the other.
void para::take_content(view* v, block* other) {
    para* source = first_text_holder(other);
    if (!source || source == this || source->is_inside(this, true) || is_inside(source, true))
        return;
    tool::handle<block> keep(source);
    invalidate_all();
    // The old children are detached and given their new parent while this list still names them;
    // after the swap it holds the other side's children.
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr()) {
            if (v) child->on_detach_from_view(v);
            child->parent = source;
        }
    // A placeholder character names a child by its index, so text and list have to be swapped
    // together: the character first_placeholder + 2 goes on meaning the third child.
    text.swap(source->text);
    children.swap(source->children);
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr()) {
            child->parent = this;
            child->index = i;
            child->init_states_from_attributes(v);
        }
    for (int i = 0; i < source->children.size(); ++i)
        if (block* child = source->children[i].ptr()) child->index = i;
    source->children_changed();
    children_changed();
}

void para::adopt_children(view* v, block* other, bool at_front) {
    para* source = first_text_holder(other);
    if (!source || source == this || source->is_inside(this, true) || is_inside(source, true))
        return;
    tool::handle<block> keep(source);
    invalidate_style(true);
    // The source is emptied into locals before anything is inserted. The children also lose their
    // parent, so the later test for this as parent tells whether an insertion took hold.
    tool::array<char16_t> moved;
    moved.swap(source->text);
    child_list taken;
    taken.swap(source->children);
    for (int i = 0; i < taken.size(); ++i)
        if (block* child = taken[i].ptr()) child->parent = nullptr;
    source->children_changed();
    int at = 0;
    for (char16_t c : moved) {
        if (is_placeholder_char(c)) {
            int named = c - first_placeholder;
            block* child = named < taken.size() ? taken[named].ptr() : nullptr;
            if (!child) continue;
            // Inserting a child puts its placeholder at the position.
            int before = text.size();
            if (at_front)
                insert_child_at(child, at);
            else
                append_child(child);
            if (child->parent == this) {
                child->init_states_from_attributes(v);
                // The insert position advances just when the text grew, otherwise the characters
                // that follow would land one place too far.
                if (at_front && text.size() > before) ++at;
            }
            continue;
        }
        // Advancing the position keeps the order: if it stayed at 0, abc would come out as cba.
        if (at_front)
            insert_char(at++, c);
        else
            text.push(c);
    }
    children_changed();
}

void para::insert_children_from(view* v, block* source, int index, bool replace) {
    (void)v;
    (void)source;
    (void)index;
    (void)replace;
    drop_style();
}

bool para::set_text(view* v, wchars chars) {
    tool::ustring work;
    text_without_placeholders(chars, work);
    release_content();
    append_text(chars);
    children_changed();
    block* outermost = this;
    // The request goes to the outermost of the directly nested paragraphs, since the runs of an
    // inline one are laid out by an ancestor.
    for (block* b = parent; b && b->is_para(); b = b->parent)
        outermost = b;
    if (v) services_of(v)->request_element_update(outermost, true);
    return true;
}

void para::invalidate_style(bool deep) {
    block::invalidate_style(deep);
    if (deep) drop_layout_state(this);
}

void para::invalidate_all() {
    drop_layout_state(this);
    drop_style();
    layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
    drop_intrinsics();
    for (int i = children.size() - 1; i >= 0; --i)
        if (block* child = children[i].ptr()) child->invalidate_all();
}

void para::adjust_page_break(view* v, int page_top, int page_bottom, gool::range& keep,
                             int page_height) {
    int64_t origin = position_in_view(v).y;
    for (const para_seg& line : lines) {
        int64_t top = origin + line.top;
        int64_t bottom = top + line.height - 1;
        if (bottom < page_top || top > page_bottom) continue;
        // A line taller than the page cannot be kept whole by moving the break, so it does not
        // widen the range.
        if (line.height > page_height) continue;
        if (!(top <= page_bottom && bottom >= page_bottom)) continue;
        int32_t t = bound_layout(top), b = bound_layout(bottom);
        // A start beyond the end marks the range as empty. For a page ending at 999, a line from
        // 990 to 1009 sets it to 990 to 1009, and further lines across the same edge widen it.
        if (keep.start > keep.end) {
            keep = gool::range(t, b);
        } else {
            if (t < keep.start) keep.start = t;
            if (b > keep.end) keep.end = b;
        }
    }
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr())
            if (child->is_para())
                static_cast<para*>(child)->adjust_page_break(v, page_top, page_bottom, keep,
                                                             page_height);
}

bool para::fits_vertical_range(view* v, const gool::range& band) {
    int64_t origin = position_in_view(v).y;
    int64_t band_height = int64_t(band.end) - band.start + 1;
    for (const para_seg& line : lines) {
        int64_t top = origin + line.top;
        int64_t bottom = top + line.height - 1;
        // One line that lies wholly within the band is enough for a yes. A line taller than the
        // band can never do so, and for it mere overlap decides at once.
        if (line.height > band_height) return top <= band.end && bottom >= band.start;
        if (top >= band.start && bottom <= band.end) return true;
    }
    return block::fits_vertical_range(v, band);
}

} // namespace html
