// Dropping styles: the restyle family walks that put the placeholder back so that the next
// style query resolves the element again.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/kept_styles.h"

#include <climits>
#include <typeinfo>

namespace html {

bool block::is_style_unresolved() const {
    return style.ptr() == html::style::placeholder_address();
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

namespace {

// Whether the element's record may be kept over a drop: not for an animated element, whose
// record holds the animation's values, nor for classes whose presentational attributes do more
// than set states (images, widgets, table parts), nor for a record without the styled flag: a
// behaviour attached by the resolution dropped the style (its attach set a run-time style) and
// the resolution put the record it had computed back.
// Asked before the drop, which clears the flag.
bool may_keep_record(const block* e) {
    if (e->animator || e->state.has(STATE_ANIMATING) || !(e->flags & flag_styled)) return false;
    const std::type_info& kind = typeid(*e);
    return kind == typeid(block_container) || kind == typeid(para) || kind == typeid(document);
}

// After a drop: sets the states a resolution sets before it computes (the direction from the
// parent, the presentational attributes') and puts the record back when they stay as they
// were, since the resolution would then compute the same record.
bool take_back_record(view* v, block* e, const tool::handle<html::style>& kept, uint64_t states) {
    if (!e->is_style_unresolved()) return false;
    if (e->parent) {
        if (e->parent->state.has(STATE_IS_LTR))
            e->state.set_ltr();
        else if (e->parent->state.has(STATE_IS_RTL))
            e->state.set_rtl(true);
    }
    static thread_local html::style discarded;
    e->apply_presentational_attributes(discarded);
    if (e->state.bits() != states) return false;
    e->style = kept;
    e->flags |= flag_styled;
    e->style_resolved(v, kept);
    e->ensure_layout_manager(v, kept);
    return true;
}

struct kept_record {
    block* element;
    tool::handle<html::style> record;
    uint64_t states;
    int parent; // the entry of the parent, -1 for the first
    bool keepable;
};

} // namespace

// The elements invalidate_style reaches are listed first (resolved ones, down through children
// that do not size themselves; only the first where not deep, whose floats' children the drop
// computes again), then dropped by it with all its layout states. A record goes back only
// where its parent's did (or for the first element, whose parent the drop does not touch):
// below a record computed again every record is computed again, as the drop would have it.
void invalidate_layout_keeping_styles(view* v, block* element, bool deep) {
    if (element->is_style_unresolved()) return;
    tool::array<kept_record> entries;
    entries.push(
        kept_record{element, element->style, element->state.bits(), -1, may_keep_record(element)});
    for (int i = 0; i < entries.size(); ++i) {
        block* e = entries[i].element;
        if (!deep) break;
        for (int k = 0; k < e->children.size(); ++k) {
            block* child = e->children[k].ptr();
            if (child && !(child->flags & sized_externally) && !child->is_style_unresolved())
                entries.push(kept_record{child, child->style, child->state.bits(), i,
                                         may_keep_record(child)});
        }
    }
    element->invalidate_style(deep);
    tool::array<bool> restored;
    for (int i = 0; i < entries.size(); ++i) {
        const kept_record& entry = entries[i];
        bool back = (entry.parent < 0 || restored[entry.parent]) && entry.keepable &&
                    take_back_record(v, entry.element, entry.record, entry.states);
        restored.push(back);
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
