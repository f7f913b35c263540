// The element model's part of layout: the width pass that decides whether the content must be
// laid out again, the cache of intrinsic sizes with its measuring step, the relayout test, and
// the formatting-root, layout-boundary and outline tests.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "layout/box/layer_list.h"
#include "view/html_ctl.h"

namespace html {

namespace {

int32_t defined_or_zero(int32_t v) {
    return v == UNDEFINED_SIZE ? 0 : v;
}

bool clips_content(const rect_style& r) {
    int32_t smaller = r.min_overflow();
    return smaller != UNDEFINED_INT && smaller >= overflow_hidden;
}

bool both_clip(const rect_style& r) {
    return r.overflow_x != UNDEFINED_INT && r.overflow_y != UNDEFINED_INT &&
           r.overflow_x >= overflow_hidden && r.overflow_y >= overflow_hidden;
}

// Drops the intrinsic sizes of the descendants marked for it that hold sizes, with their
// layout flags; elements that skip restyles keep theirs.
void drop_marked_intrinsics(block* e) {
    for (int i = 0; i < e->children.size(); ++i) {
        block* child = e->children[i].ptr();
        if (!child || (child->flags & sized_externally) || !(child->flags & percent_dependents))
            continue;
        if (child->intrinsic[intrinsic_max_width] != UNDEFINED_SIZE ||
            child->intrinsic[intrinsic_height] != UNDEFINED_SIZE) {
            for (int32_t& size : child->intrinsic)
                size = UNDEFINED_SIZE;
            block_table::note_part_changed(child);
            child->layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
        }
        drop_marked_intrinsics(child);
    }
}

} // namespace

void block::layout_content_if_needed(view* v) {
    if (!is_para() && (flags & layout_deferred)) return;
    if (parent) flags = (flags & ~uint32_t(measuring)) | (parent->flags & measuring);
    if (flags & measuring) {
        measure_intrinsic(v);
        layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
        flags &= ~uint32_t(measuring);
        return;
    }
    int w = content_rect(v).width();
    bool laid_out = (layout_flags & layout_width_known) && laid_out_box_size.width == w;
    bool sizes_known = is_para() ? !static_cast<para*>(this)->lines.is_empty() &&
                                       intrinsic[intrinsic_max_width] != UNDEFINED_SIZE
                                 : intrinsic[intrinsic_max_width] != UNDEFINED_SIZE &&
                                       intrinsic[intrinsic_height] != UNDEFINED_SIZE;
    if (!(laid_out && sizes_known)) {
        if (flags & percent_dependents) {
            drop_intrinsics();
            layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
            drop_marked_intrinsics(this);
        }
        layout_content(v);
        laid_out_box_size.width = w;
        layout_flags |= layout_width_known;
        layout_flags &= ~uint32_t(layout_height_known);
    }
    flags &= ~uint32_t(measuring);
}

void block::measure_intrinsic(view* v) {
    if (intrinsic[intrinsic_max_width] == UNDEFINED_SIZE) {
        flags |= measuring;
        flags &= ~uint32_t(percent_dependents);
        int32_t width = content_size.width;
        content_size.width = 0;
        layout_content(v);
        layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
        flags &= ~uint32_t(measuring);
        content_size.width = width;
    }
    if (intrinsic[intrinsic_max_width] == UNDEFINED_SIZE) {
        content_size = gool::size(300, 150);
        intrinsic[intrinsic_max_width] = 300;
        intrinsic[intrinsic_height] = 150;
    }
}

int block::max_intrinsic_width(view* v) {
    if (intrinsic[intrinsic_max_width] == UNDEFINED_SIZE) measure_intrinsic(v);
    int value = 0;
    if (behaviors && behaviors->max_intrinsic_width(v, this, value)) return value;
    return defined_or_zero(intrinsic[intrinsic_max_width]);
}

int block::min_intrinsic_width(view* v) {
    // A paragraph whose floats were taken back by its formatting root has its minimum
    // dropped alone and measures it again.
    if (intrinsic[intrinsic_max_width] == UNDEFINED_SIZE ||
        intrinsic[intrinsic_min_width] == UNDEFINED_SIZE)
        measure_intrinsic(v);
    int value = 0;
    if (behaviors && behaviors->min_intrinsic_width(v, this, value)) return value;
    return defined_or_zero(intrinsic[intrinsic_min_width]);
}

int block::max_intrinsic_width_in_view() {
    if (view* v = get_view()) return max_intrinsic_width(v);
    return defined_or_zero(intrinsic[intrinsic_max_width]);
}

int block::min_intrinsic_width_in_view() {
    if (view* v = get_view()) return min_intrinsic_width(v);
    return defined_or_zero(intrinsic[intrinsic_min_width]);
}

int block::min_intrinsic_height(view* v) {
    int value = 0;
    if (behaviors && behaviors->min_intrinsic_height(v, this, value)) return value;
    if (intrinsic[intrinsic_height] == UNDEFINED_SIZE && content_size.width >= 1)
        intrinsic[intrinsic_height] = reported_content_size.height;
    return defined_or_zero(intrinsic[intrinsic_height]);
}

int block::content_height_at_width(view* v) {
    int value = 0;
    if (behaviors && behaviors->max_intrinsic_height(v, this, value)) return value;
    if (intrinsic[intrinsic_height] == UNDEFINED_SIZE) layout_content_if_needed(v);
    return defined_or_zero(intrinsic[intrinsic_height]);
}

bool block::needs_relayout(view* v) {
    if (is_para() && is_inline()) return false;
    if (intrinsic[intrinsic_max_width] == UNDEFINED_SIZE ||
        intrinsic[intrinsic_height] == UNDEFINED_SIZE)
        return true;
    if ((layout_flags & (layout_width_known | layout_height_known)) !=
        (layout_width_known | layout_height_known))
        return true;
    gool::rect r = content_rect(v);
    return gool::size(r.width(), r.height()) != laid_out_box_size;
}

namespace {

// The element's record read in place, without a counted reference, when get_style would return
// it at once (it and its parent resolved); null when get_style has to resolve something.
const html::style* record_in_place(block* e) {
    const html::style* placeholder = html::style::placeholder();
    if (e->style.ptr() == placeholder) return nullptr;
    if (e->parent && e->parent->style.ptr() == placeholder) return nullptr;
    return e->style.ptr();
}

} // namespace

bool block::is_formatting_root(view* v) {
    if (tag == tag_body || tag == tag_fieldset) return true;
    // Asked for every block of a layout: the records are read in place when they stand.
    tool::handle<html::style> held;
    const html::style* s = record_in_place(this);
    if (!s) {
        held = get_style(v);
        s = held.ptr();
    }
    const rect_style& r = s->rect;
    if (clips_content(r)) return true;
    if (r.float_code != UNDEFINED_INT && r.float_code != 0) return true;
    if (r.display == display_inline_block) return true;
    if (flags & sized_externally) return true;
    if (state.has(STATE_POPUP)) return true;
    if (r.flow.is_defined()) return true;
    if (r.position != UNDEFINED_INT && r.position > 0) return true;
    if (!parent) return false;
    // A row's cells are laid out by the table's layout, each an independent box: their floats
    // stay inside them.
    if (parent->class_number() == class_table_row) return true;
    if (const html::style* ps = record_in_place(parent)) return ps->rect.flow.is_defined();
    return parent->get_style(v)->rect.flow.is_defined();
}

block* block::formatting_root(view* v) {
    for (block* b = this; b; b = b->parent)
        if (b->is_formatting_root(v)) return b;
    return this;
}

bool block::is_layout_boundary(view* v) {
    if ((flags & sized_externally) || state.has(STATE_POPUP)) return true;
    return get_style(v)->rect.is_layout_boundary();
}

bool block::clips_both(view* v) {
    return both_clip(get_style(v)->rect);
}

bool block::has_outlines(view* v) {
    tool::handle<html::style> s = get_style(v);
    if (s->rect.outline_style != UNDEFINED_INT && s->rect.outline_style != 0) return true;
    if (clips_content(s->rect)) return false;
    return outlined_descendants > 0;
}

} // namespace html

namespace html {

void block::collect_positioned_children(view* v) {
    if (layers && !layers->is_empty()) {
        layers->refresh(v);
        return;
    }
    for (int i = children.size() - 1; i >= 0; --i) {
        block* child = children[i].ptr();
        if (!child) continue;
        if (child->is_style_unresolved()) child->resolve_style(v);
        if (v && child->is_positioned(v)) services_of(v)->refresh_element(child);
    }
}

} // namespace html
