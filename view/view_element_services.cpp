// The view's services to the element tree and the API: update requests, repainting an
// element's area, scrolling it into view, the measuring surface and the paint-surface scope,
// the update of one element on request, moving an element to view coordinates, and the paint
// of one page for printing.
#include "view/html_view.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"

#include <climits>

namespace html {

namespace {

// Every child level: drop_style's depth for a whole subtree.
constexpr int whole_subtree = 0x0FFFFFFF;

// The nibbles of update_element's flags.
constexpr uint32_t drop_first_child = 0x20;
constexpr uint32_t drop_deep = 0x10;
constexpr uint32_t relayout_in_place_first = 1;
constexpr uint32_t relayout_whole = 2;

// The placement code of a tool window opened for a moved element: its top-left corner at the
// point.
constexpr int placement_top_left = 7;

// Whether the element is laid out in view coordinates outside the flow, or was placed there
// by move_element: scrolling its container would not bring it into view.
bool keeps_own_place(view* v, block* e) {
    return e->is_position_absolute(v) || e->is_position_fixed(v) || (e->flags & sized_externally) ||
           e->state.has(STATE_POPUP);
}

// The element's own style, made when it has none.
style& own_style(block* e) {
    if (!e->runtime_style) e->runtime_style = new style();
    return *e->runtime_style;
}

// The style dropped to the placeholder and computed again for the view.
void resolve_again(view* v, block* e) {
    e->drop_style();
    e->flags &= ~uint32_t(flag_styled);
    e->get_style(v);
}

// The rectangle the element paints, outlines and overflow included, in its own coordinates.
gool::rect paint_area(view* v, block* e) {
    return e->update_area(v, false);
}

} // namespace

void view::schedule_update() {
    wake();
}

void view::request_element_update(block* element, bool relayout) {
    if (!element) return;
    note_tree_change();
    if (updates.pending.size() == 0) schedule_update();
    updates.request(*this, element, relayout);
}

void view::refresh_element(block* element) {
    for (block* e = element; e; e = e->parent) {
        if (e->state.has(STATE_POPUP)) {
            invalidate_element(e, e->border_box(this));
            return;
        }
        e->get_style(this);
        int display = e->flow_display(this);
        if (display == display_none) return;
        if (display == display_inline && !e->is_positioned(this)) continue;
        tool::handle<block> keep(e);
        invalidate_element(e, paint_area(this, e));
        e->collect_positioned_children(this);
        return;
    }
}

bool view::scroll_to_view(block* element, bool to_top, int mode) {
    if (!element || !element->is_visible_resolving(this)) return false;
    if (!updates.pending.is_empty()) {
        updates.scroll_target = element;
        updates.scroll_flag = to_top ? 1 : 0;
        updates.scroll_mode = mode;
        wake();
        return true;
    }
    return scroll_to_view_now(element, to_top, mode);
}

bool view::scroll_to_view_now(block* element, bool to_top, int mode) {
    if (!element) return false;
    tool::handle<block> keep(element);
    if (keeps_own_place(this, element)) return true;
    block* container = element->scrolling_container(this, false);
    if (!container || container == element) return false;
    if (!container->is_visible_resolving(this)) return false;
    tool::handle<block> keep_container(container);
    return container->scroll_into_view(this, element, to_top ? 1 : 0, mode) != 0;
}

void view::update_now() {
    updates.flush(*this);
}

// The measuring surface is answered without being bound: a paint or a restyle drops it, and a
// binding would then point at a freed surface.
gool::surface* view::drawing_surface() {
    if (paint_surface) return paint_surface;
    return ensure_drawing_surface();
}

view::reset_paint_state::reset_paint_state(view* v, gool::surface* surface) : view_(v) {
    delete view_->measuring_surface;
    view_->measuring_surface = nullptr;
    view_->paint_surface = surface;
}

view::reset_paint_state::~reset_paint_state() {
    delete view_->measuring_surface;
    view_->measuring_surface = nullptr;
    view_->paint_surface = nullptr;
}

void view::update_element(block* element, uint32_t flags) {
    if (!element) return;
    tool::handle<block> keep(element);
    refresh_element(element);
    uint32_t drops = flags & 0xF0;
    uint32_t layout = flags & 0x0F;
    if (drops == drop_first_child && element->child_count() > 0) {
        element->drop_style(false, whole_subtree);
        if (block* first = element->child_at(0)) first->drop_style(true, whole_subtree);
    } else if (drops == drop_first_child || (drops == drop_deep && layout != relayout_whole)) {
        element->drop_style(true, whole_subtree);
    }
    if (layout == relayout_in_place_first) {
        refresh_element(element);
        // An in-place relayout that cannot keep the element's outer box has already written
        // the new edges: the request finds what changed from the box the element had.
        const gool::point origin = element->content_origin;
        const gool::size size = element->content_size;
        const gool::sides<int32_t> margins = element->margins, borders = element->borders,
                                   paddings = element->paddings;
        if (!element->relayout(this)) {
            element->content_origin = origin;
            element->content_size = size;
            element->margins = margins;
            element->borders = borders;
            element->paddings = paddings;
            element->request_relayout(this, false);
        }
    } else if (layout == relayout_whole) {
        element->request_relayout(this, false);
    } else {
        return;
    }
    if (element->is_positioned(this)) element->layout_positioned(this);
    refresh_element(element);
    update_child_windows();
}

void view::move_element(block* element, int x, int y, const gool::size* size, bool as_window) {
    if (!element) return;
    tool::handle<block> keep(element);
    refresh_element(element);
    style& own = own_style(element);
    own.rect.position = position_popup;
    if (size) {
        int width = size->width;
        int height = size->height;
        if (width < 0) {
            width = width == INT_MIN ? INT_MAX : -width;
            x = int(int64_t(x) + 1 - width);
        }
        if (height < 0) {
            height = height == INT_MIN ? INT_MAX : -height;
            y = int(int64_t(y) + 1 - height);
        }
        own.rect.width.set_pixels(width);
        own.rect.height.set_pixels(height);
        element->content_size = gool::size(width, height);
    }
    own.rect.right.clear();
    own.rect.bottom.clear();
    own.rect.left.set_pixels(x);
    own.rect.top.set_pixels(y);
    own.rect.visibility = visibility_visible;
    own.rect.display = display_block;
    element->flags |= sized_externally;
    resolve_again(this, element);
    element->content_origin = gool::point(x, y);
    if (element->content_size.width <= 0 || element->content_size.height <= 0) {
        // Laid out in its container, the root of the view: the width pass, the content and
        // the height.
        block* container = element->containing_block(this);
        gool::size room = container ? container->content_size : client_size();
        element->layout_at(this, room.width, room.height);
    }

    bool in_own_window = open_popup_index(element) >= 0;
    if (!as_window && !needs_own_window(element)) {
        if (in_own_window) {
            (void)close_tool_window(element);
            own.rect.display = display_block;
            resolve_again(this, element);
        }
        if (size) (void)element->relayout(this);
        refresh_element(element);
        return;
    }
    if (!in_own_window) {
        refresh_element(element);
        own.rect.display = display_none;
        resolve_again(this, element);
        (void)element->relayout(this);
        int left = x - element->margins.left - element->borders.left - element->paddings.left;
        int top = y - element->margins.top - element->borders.top - element->paddings.top;
        (void)open_tool_window(element, placement_top_left, left, top, 0);
    } else {
        element->content_origin = gool::point(x, y);
        update_child_windows();
    }
    refresh_element(element);
}

bool view::needs_own_window(block* element) {
    if (!element) return false;
    gool::rect box = element->border_box(this) + element->position_on_screen(this);
    block* container = element->nearest_window_element(false);
    if (!container) container = doc.ptr();
    if (container) {
        gool::rect outer = container->border_box(this) + container->position_on_screen(this);
        if ((box & outer) != box) return true;
    }
    if (!doc) return false;
    tool::array<tool::handle<block>> hosts;
    doc->elements_with_windows(hosts);
    for (int i = hosts.size() - 1; i >= 0; --i) {
        block* host = hosts[i].ptr();
        if (!host || host == doc.ptr() || host == container || host == element) continue;
        gool::rect other = host->border_box(this) + host->position_on_screen(this);
        if (!(box & other).is_empty()) return true;
    }
    return false;
}

void view::paint_for_print(gool::printer_surface& surface, int page) {
    tool::handle<document> d = doc;
    if (!d || page < 0 || page >= pages.size()) return;
    const page_band band = pages[page];
    surface.set_page_band(band.top, band.bottom);
    surface.page_index = page;
    reset_paint_state scope(this, &surface);
    gool::rect clip = surface.clip_box();
    if (!surface.push_clip(clip)) return;
    if (block* body = d->find_body()) {
        tool::handle<block> keep(body);
        gool::rect area = clip;
        body->get_style(this)->rect.draw_box(this, surface, area);
    }
    surface.set_origin(0, band.top);
    d->draw(this, surface, gool::point(0, 0));
    surface.pop_clip();
}

} // namespace html

namespace html {

const tool::string& view::drag_driver_name() {
    static const tool::string name("drag-driver");
    return name;
}

void block::compute_box_edges_in_parent(view* v) {
    if (!parent) {
        compute_box_edges(v, 0, 0);
        return;
    }
    compute_box_edges(v, parent->content_size.width, parent->content_size.height);
}

tool::ustring block::get_titleid() const {
    return attributes.value_or_empty(attr_titleid);
}

tool::ustring block::get_tooltip() const {
    return attributes.value_or_empty(attr_tooltip);
}

} // namespace html
