// Layer lists: the ordered insertion of positioned elements, their lazy removal and moves, the
// lower and upper paint passes, the popup pass of the root, hit testing and scrollable bounds.
#include "layout/box/layer_list.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/view_services.h"
#include "graphics/gool_surface.h"

namespace html {

void layer_ring::link_after(layer_ring* head) {
    unlink();
    next = head->next;
    prev = head;
    head->next->prev = this;
    head->next = this;
}

void layer_ring::unlink() {
    next->prev = prev;
    prev->next = next;
    next = prev = this;
}

void layer_ring::unlink_all() {
    while (next != this)
        next->unlink();
}

namespace {

// An entry has left when it has no parent any more or no longer shares the owner's document.
bool has_left(block* e, block* owner) {
    return !e->parent || e->get_document() != owner->get_document();
}

int32_t z_of(view* v, block* e) {
    return e->z_index(v);
}

bool content_clips(view* v, block* e) {
    const rect_style& r = resolved_style(e, v).rect;
    auto code = [](int32_t c) { return c == UNDEFINED_INT ? 0 : c; };
    return code(r.overflow_x) > overflow_visible || code(r.overflow_y) > overflow_visible;
}

// The area an element paints, in its own coordinates: its visual border box widened by a
// foreground image that overflows it and, for a list item with a marker, by the marker's gutter.
gool::rect ink_area(view* v, block* e) {
    gool::rect ink = e->visual_border_box(v);
    tool::handle<html::style> s = e->get_style(v);
    if (!s) return ink;
    gool::rect image;
    if (e->area_rect(v, s->rect.foreground, image)) ink.unite(image);
    const int32_t type = s->para.list_style_type;
    if (type != UNDEFINED_INT && type != 0) e->add_marker_extent(ink);
    return ink;
}

// The painted area of an element in view coordinates. An inline span has no box of its own:
// its area is the union of its runs in the host paragraph, moved by its relative offset.
gool::rect painted_in_view(view* v, block* e) {
    if (e->is_para() && static_cast<para*>(e)->is_inline_span(v)) {
        gool::rect runs = e->view_rect(v);
        if (!runs.is_empty()) return runs + e->relative_offset(v);
    }
    return ink_area(v, e) + e->position_in_view(v);
}

} // namespace

void layer_list::insert(view* v, block* owner_element, block* element) {
    // Only a descendant is listed: an owner listing an element that holds it would keep both
    // alive.
    if (!owner_element || !element || !element->is_inside(owner_element, false)) return;
    tool::handle<block> held(element);
    layer_list*& node = owner_element->layers;
    if (node) node->remove(element);
    int32_t z = z_of(v, element);
    bookmark b = element->bookmark_in_parent();
    if (!node) node = new layer_list(owner_element);
    int place = 0;
    for (int i = node->elements.size() - 1; i >= 0; --i) {
        block* e = node->elements[i].ptr();
        if (has_left(e, owner_element)) {
            node->remove_at(i);
            continue;
        }
        int32_t ze = z_of(v, e);
        if (ze < z || (ze == z && bookmark::less(e->bookmark_in_parent(), b))) {
            place = i + 1;
            break;
        }
    }
    node->elements.insert(place, held);
    if (node->elements.size() == 1 && v) node->link_after(&services_of(v)->layer_ring_head);
}

void layer_list::remove_at(int index) {
    elements.remove(index);
    if (elements.is_empty()) unlink();
}

void layer_list::remove(block* element) {
    for (int i = elements.size() - 1; i >= 0; --i)
        if (elements[i].ptr() == element) {
            remove_at(i);
            return;
        }
}

void layer_list::clear() {
    unlink();
    elements.clear();
}

void layer_list::refresh(view* v) {
    for (int i = elements.size() - 1; i >= 0; --i) {
        tool::handle<block> e = elements[i];
        if (has_left(e.ptr(), owner)) {
            remove_at(i);
            continue;
        }
        if (z_of(v, e.ptr()) < 0) break;
        // A restyle request, not a full restyle: that would forget the style the element last
        // reacted to, and a running transition would take each of its frames for a new change.
        if (e->is_visible_resolving(v)) e->reset_style(v, false);
    }
}

void layer_list::draw_pass(gool::surface& surface, view* v, block* owner_element, bool upper,
                           const gool::point& at) {
    gool::rect clip = surface.clip_box();
    tool::handle<block> keep_owner(owner_element);
    // The upper pass paints the popups shown in place (those without windows of their own) in a
    // second round, after every other layer, so that they lie above the page's content.
    const int rounds = upper ? 2 : 1;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < elements.size(); ++i) {
            tool::handle<block> e = elements[i];
            e->resolve_style(v);
            if (upper && e->state.has(STATE_POPUP) != (round == 1)) continue;
            if (has_left(e.ptr(), owner_element) || !e->is_inside(owner_element, false)) {
                remove_at(i--);
                continue;
            }
            block* container = e->positioning_container(v);
            if (container != owner_element) {
                remove_at(i--);
                if (container) insert(v, container, e.ptr());
                continue;
            }
            int32_t z = z_of(v, e.ptr());
            bool out_of_flow = e->is_out_of_flow(v) && !e->state.has(STATE_POPUP);
            if (!upper) {
                if (z >= 0) return;
                if (!e->is_visible_resolving(v)) continue;
            } else {
                if (out_of_flow) {
                    e->draw(v, surface, e->position_in_view(v));
                    continue;
                }
                if (!e->is_visible_resolving(v) || z < 0) continue;
                if (e->state.has(STATE_POPUP) && !surface.is_layered() && v &&
                    services_of(v)->popups_have_windows())
                    continue;
                gool::rect painted = painted_in_view(v, e.ptr());
                if ((painted & clip).is_empty()) {
                    if (!content_clips(v, e.ptr()) && e->layers && !e->layers->is_empty())
                        e->layers->draw_pass(surface, v, e.ptr(), true, e->position_in_view(v));
                    continue;
                }
            }
            gool::point p;
            if (e->is_position_fixed(v) || e->is_out_of_flow(v)) {
                p = e->position_in_view(v);
            } else if (e->is_position_absolute(v)) {
                if (upper && e->needs_relayout(v)) e->layout_positioned(v);
                p = gool::point(at.x + e->content_origin.x, at.y + e->content_origin.y);
            } else if (e->is_position_relative(v)) {
                gool::point r = e->position_relative_to(v, owner_element);
                p = gool::point(at.x + r.x, at.y + r.y);
            } else {
                remove_at(i--);
                continue;
            }
            e->draw(v, surface, p);
            // A positioned element's outline and those of its in-flow children are drawn here,
            // above its own boxes; the lower pass draws none.
            if (!upper) continue;
            e->draw_outline(v, surface, p, false);
            e->draw_flow_children(v, surface, p, false);
        }
    }
}

void layer_list::draw_all(gool::surface& surface, view* v, block* element) {
    for (int i = 0; i < elements.size(); ++i) {
        tool::handle<block> e = elements[i];
        if (e->is_style_unresolved()) e->resolve_style(v);
        if (!e->is_out_of_flow(v) || e->state.has(STATE_POPUP) || !e->is_inside(element, false))
            continue;
        e->draw(v, surface, e->position_in_view(v));
    }
}

block* layer_list::element_at(view* v, block* owner_element, const gool::point& owner_point,
                              const gool::point& local_point) {
    tool::handle<block> keep_owner(owner_element);
    for (int i = elements.size() - 1; i >= 0; --i) {
        if (i >= elements.size()) continue;
        tool::handle<block> e = elements[i];
        if (has_left(e.ptr(), owner_element) || !e->is_inside(owner_element, false)) {
            remove_at(i);
            continue;
        }
        if (z_of(v, e.ptr()) < 0) return nullptr;
        if (!e->is_visible_resolving(v) || e->state.has(STATE_MOVING) ||
            e->state.has(STATE_COPYING))
            continue;
        gool::point p;
        bool at_view =
            (e->is_out_of_flow(v) && v && owner_element == services_of(v)->root_element()) ||
            (e->is_position_fixed(v) && e->get_document() == owner_element);
        if (at_view) {
            p = local_point;
        } else if (e->is_position_absolute(v)) {
            p = owner_point;
        } else if (e->is_position_relative(v)) {
            gool::point r = e->position_relative_to(v, owner_element);
            gool::point shift = e->relative_offset(v);
            p = gool::point(owner_point.x - r.x + e->content_origin.x + shift.x,
                            owner_point.y - r.y + e->content_origin.y + shift.y);
        } else {
            remove_at(i);
            continue;
        }
        if (block* hit = e->hit_test(v, p.x, p.y)) return hit;
    }
    return nullptr;
}

void layer_list::bounds(gool::rect& out, view* v, block* owner_element) {
    // The in-flow content as measured, never less than the origin's pixel: content with no
    // minimum width (empty blocks) keeps its height, and the start stays in range, when the
    // positioned boxes are united with it.
    auto measured = [](int32_t size) { return size == UNDEFINED_SIZE || size < 1 ? 1 : size; };
    out = gool::rect(0, 0, measured(owner_element->intrinsic[intrinsic_min_width]) - 1,
                     measured(owner_element->intrinsic[intrinsic_height]) - 1);
    for (int i = elements.size() - 1; i >= 0; --i) {
        if (i >= elements.size()) continue;
        block* e = elements[i].ptr();
        if (has_left(e, owner_element)) {
            remove_at(i);
            continue;
        }
        if (!e->is_visible_resolving(v) || e->is_out_of_flow(v) || e->is_position_fixed(v))
            continue;
        out.unite(e->border_box(v) + e->position_relative_to(v, owner_element));
    }
}

bool layer_list::has_fixed_or_popup(view* v) {
    for (int i = elements.size() - 1; i >= 0; --i) {
        if (i >= elements.size()) continue;
        block* e = elements[i].ptr();
        if (has_left(e, owner)) {
            remove_at(i);
            continue;
        }
        if (e->is_position_fixed(v) || e->is_out_of_flow(v)) return true;
    }
    return false;
}

} // namespace html
