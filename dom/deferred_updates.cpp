// Queuing elements for restyle and relayout after a change, and flushing the queue when the
// view's outermost event ends.
#include "dom/deferred_updates.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "dom/kept_styles.h"
#include "dom/view_services.h"
#include "layout/flows/flow_layout.h"

#include <climits>

namespace html {

namespace {

// The kind of the table layout manager that lays a table out row by row: a change inside such
// a table is laid out with the whole table.
constexpr int table_rows_layout_kind = 4;

// Popups and elements that keep their own layout are queued even under a pending ancestor:
// the ancestor's layout does not place them.
bool keeps_own_layout(const block* e) {
    return (e->flags & sized_externally) || e->state.has(STATE_POPUP);
}

bool is_listed(const tool::array<tool::handle<block>>& list, const block* e) {
    for (int i = list.size() - 1; i >= 0; --i)
        if (list[i].ptr() == e) return true;
    return false;
}

bool is_position_out_of_flow(int32_t position) {
    return position != UNDEFINED_INT && position > position_relative;
}

// The nearest layout boundary among the containing blocks of the element; none when the
// climb reaches the top.
block* layout_boundary_above(view& owner, block* e) {
    for (block* b = e->containing_block(&owner); b; b = b->containing_block(&owner))
        if (b->is_layout_boundary(&owner)) return b;
    return nullptr;
}

bool lays_out_by_rows(block* e) {
    return e->class_number() == class_table && e->layout_manager &&
           e->layout_manager->kind() == table_rows_layout_kind;
}

// A row of a table element, whose cells the table lays out at their columns' widths whether
// the row is displayed or not.
bool laid_out_by_its_table(const block* e) {
    return e->class_number() == class_table_row && e->parent &&
           e->parent->class_number() == class_table;
}

// Displayed, or inside a table row that is not displayed in a displayed table.
bool laid_out_with_its_ancestors(view& owner, block* e) {
    for (block* b = e; b; b = b->parent) {
        if (b->state.has(STATE_POPUP)) return true;
        if (b->is_displayed_in(&owner)) continue;
        return b != e && laid_out_by_its_table(b) && b->parent->is_visible_resolving(&owner);
    }
    return true;
}

} // namespace

void deferred_updates::request(view& owner, block* element, bool deferred) {
    if (!element || element->get_view() != &owner) return;
    tool::handle<block> keep(element);
    if (update_requests < INT32_MAX) ++update_requests;

    if (!deferred) {
        services_of(&owner)->refresh_element(element);
        element->restyle_children_upto(INT_MAX, true);
        int32_t position = element->get_style(&owner)->rect.position;
        if (position == position_absolute || position == position_fixed)
            element->layout_positioned(&owner);
        services_of(&owner)->refresh_element(element);
        return;
    }

    // A float is laid out by its formatting root, an inline element by its nearest
    // non-inline ancestor.
    block* target = element;
    if (element->parent && element->float_code(&owner) != 0) {
        target = element->parent->formatting_root(&owner);
    } else {
        while (target->parent && target->get_style(&owner)->rect.display == display_inline)
            target = target->parent;
    }
    if (target) queue(owner, target);
}

// A queued element loses its style and those of its subtree: a change of its attributes or
// place can change the styles below it.
void deferred_updates::queue(view& owner, block* e) {
    if (keeps_own_layout(e) && !is_listed(pending, e)) {
        e->invalidate_style(true);
        pending.push(tool::handle<block>(e));
        return;
    }
    // The list is collapsed when the element would make it hold more than max_pending.
    if (pending.size() >= max_pending) collapse(owner);
    for (int i = pending.size() - 1; i >= 0; --i) {
        block* listed = pending[i].ptr();
        if (listed == e) return;
        if (listed && e->is_inside(listed, false)) {
            e->invalidate_style(true);
            return;
        }
    }
    e->invalidate_style(true);
    block* added = e;
    if (block* boundary = layout_boundary_above(owner, e)) {
        services_of(&owner)->refresh_element(boundary);
        boundary->invalidate_style(false);
        if (lays_out_by_rows(boundary)) added = boundary;
    }
    for (int i = pending.size() - 1; i >= 0; --i) {
        block* listed = pending[i].ptr();
        if (!listed || (listed != added && listed->is_inside(added, false))) pending.remove(i);
    }
    if (!is_listed(pending, added)) pending.push(tool::handle<block>(added));
}

void deferred_updates::collapse(view& owner) {
    block* common = nullptr;
    for (int i = 0; i < pending.size(); ++i) {
        block* listed = pending[i].ptr();
        if (!listed) continue;
        common = common ? block::common_ancestor_or_self(common, listed) : listed;
        if (!common) break;
    }
    if (!common) common = services_of(&owner)->root_element();
    if (!common) return;
    tool::handle<block> keep(common);
    pending.clear();
    pending.push(keep);
    common->invalidate_layout(&owner);
}

void deferred_updates::flush(view& owner) {
    if (flushing) return;
    uint8_t was_flushing = flushing;
    flushing = 1;

    // Elements queued while a pass runs wait for the next pass.
    for (int pass = 0; pass < 2 && pending.size() > 0; ++pass) {
        tool::array<tool::handle<block>> list;
        list.swap(pending);
        for (int i = 0; i < list.size(); ++i)
            update_one(owner, list[i].ptr(), list, i);
    }

    if (scroll_target) {
        tool::handle<block> target;
        target.swap(scroll_target);
        services_of(&owner)->scroll_to_view_now(target.ptr(), scroll_flag != 0, scroll_mode);
    }
    if (update_requests != 0) {
        services_of(&owner)->update_scroll_ranges();
        services_of(&owner)->refresh();
        update_requests = 0;
    }
    flushing = was_flushing;
}

void deferred_updates::update_one(view& owner, block* e, tool::array<tool::handle<block>>& list,
                                  int at) {
    if (!e || e->get_view() != &owner) return;
    tool::handle<block> keep(e);
    // The queue dropped the subtree's styles when the element was queued: a style resolved
    // since then was resolved after the change, so only the layout goes.
    invalidate_layout_keeping_styles(&owner, e, true);
    tool::handle<style> s = e->get_style(&owner);

    if ((e->flags & sized_externally) && e->parent && e->get_document()) {
        // An element with a layout of its own is placed again against its anchor.
        services_of(&owner)->refresh_element(e);
        e->invalidate_style(true);
        block* anchor = services_of(&owner)->popup_owner(e);
        if (!anchor) anchor = services_of(&owner)->root_element();
        gool::rect anchor_box;
        if (anchor) {
            gool::point at_in_view = anchor->position_in_view(&owner);
            anchor_box = anchor->border_box(&owner);
            anchor_box.offset(at_in_view.x, at_in_view.y);
        }
        services_of(&owner)->place_out_of_flow(e, anchor, anchor_box);
        e->layout_out_of_flow(&owner);
        services_of(&owner)->refresh_element(e);
        return;
    }

    if (!is_position_out_of_flow(s->rect.position)) {
        if (s->is_visible() && laid_out_with_its_ancestors(owner, e)) {
            // The element's size change climbs until a layout boundary or an element whose
            // size does not reach its parent; that one is laid out again.
            block* top = e->parent ? e->parent : e;
            while (top->parent && !top->is_layout_boundary(&owner) &&
                   (top->size_affects_parent(&owner) || laid_out_by_its_table(top)))
                top = top->parent;
            // The elements between hold measures that the change makes stale: without them
            // the relayout from the top would keep their old layout and never reach the element.
            for (block* b = e; b && b != top; b = b->parent)
                b->invalidate_layout(&owner);
            // The relayout holds the view's relayout counter, so that a style resolved for the
            // first time inside it (a cell below a restyled row) only refreshes styles instead
            // of laying its ancestors out again in the middle of their measure.
            const bool took = services_of(&owner)->take_relayout();
            top->relayout(&owner);
            if (took) services_of(&owner)->give_back_relayout();
            for (int i = at + 1; i < list.size(); ++i)
                if (list[i] && list[i]->is_inside(top, true)) list[i] = nullptr;
        }
    } else if (s->is_visible()) {
        e->layout_positioned(&owner);
    }
    services_of(&owner)->refresh_element(e);
}

} // namespace html
