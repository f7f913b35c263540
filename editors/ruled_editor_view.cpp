// The editor view with rulers: the rulers' room, the document/view mapping with the scroll
// offset, painting the document under the rulers, and the extension list.
#include "editors/ruled_editor_view.h"

#include "graphics/gool_surface.h"

ruled_editor_view::ruled_editor_view() = default;

ruled_editor_view::~ruled_editor_view() {
    for (editor_view_extension* e = extensions_; e;) {
        // Read before detach, since the extension is not owned and may free or relink itself
        // there.
        editor_view_extension* next = e->next;
        // The destructors of derived views have already run, so a virtual call that detach makes
        // on the view goes no further down than this class.
        e->detach(this);
        e = next;
    }
    extensions_ = nullptr;
}

void ruled_editor_view::add_extension(editor_view_extension* e) {
    if (!e) return;
    e->next = nullptr;
    // Walking the address of the link lets an empty list and a longer one share one append. The
    // link lives inside the extension, so it must not be in a list already.
    editor_view_extension** at = &extensions_;
    while (*at)
        at = &(*at)->next;
    *at = e;
}

bool ruled_editor_view::request_resource(const tool::string& url, int kind, int flag) {
    for (editor_view_extension* e = extensions_; e; e = e->next)
        if (e->request_resource(this, url, kind, flag)) return true;
    return false;
}

void ruled_editor_view::bind_widget(rubric::document* d, rubric::node* n) {
    for (editor_view_extension* e = extensions_; e; e = e->next)
        if (e->bind_widget(this, d, n)) return;
}

// Which extension bound the node is not remembered: the list is asked again from its head, so an
// extension must recognise its own nodes.
void ruled_editor_view::unbind_widget(rubric::node* n) {
    for (editor_view_extension* e = extensions_; e; e = e->next)
        if (e->unbind_widget(this, n)) return;
}

void ruled_editor_view::paint(gool::surface* surface, const gool::rect& area) {
    gool::point scroll = scroll_position();
    gool::point origin = document_area_origin();
    // With scroll.y 300 and a 24 pixel ruler dy is 276, so document row 300 lands on view row 24,
    // as in to_view_rect.
    int32_t dx = scroll.x - origin.x, dy = scroll.y - origin.y;
    surface->offset_origin(area.left, area.top);
    surface->offset_origin(-dx, -dy);
    editor_view::paint_document(surface, area);
    // Back to view coordinates: the rulers do not scroll, and being painted last they cover what
    // the document drew beneath them.
    surface->offset_origin(dx, dy);
    paint_document(surface, gool::rect(0, 0, area.width() - 1, area.height() - 1));
    surface->offset_origin(-area.left, -area.top);
}

void ruled_editor_view::paint_document(gool::surface* surface, const gool::rect& area) {
    paint_rulers(surface, area);
}

void ruled_editor_view::set_viewport_size(int32_t width, int32_t height) {
    view_width_ = width;
    view_height_ = height;
    // Rectangle ends are inclusive: an 800 by 600 view with 24 pixel rulers gets a top band of
    // 0..799 by 0..23, a left band of 0..23 by 24..599, and 776 by 576 for the document.
    gool::size r = rulers_shown() ? ruler_size() : gool::size(0, 0);
    if (r.width == 0 && r.height == 0) {
        h_ruler_ = gool::rect(0, 0, -1, -1);
        v_ruler_ = gool::rect(0, 0, -1, -1);
    } else {
        h_ruler_ = gool::rect(0, 0, width - 1, r.height - 1);
        v_ruler_ = gool::rect(0, r.height, r.width - 1, height - 1);
    }
    set_document_area_origin(r.width, r.height);
    editor_view::set_viewport_size(width - r.width, height - r.height);
}

gool::rect ruled_editor_view::client_rect() {
    return gool::rect(document_area_origin(), gool::size(view_width_, view_height_));
}

void ruled_editor_view::invalidate_all() {
    invalidate(gool::rect(0, 0, view_width_ - 1, view_height_ - 1));
}

gool::rect ruled_editor_view::to_view_rect(const gool::rect& r) {
    gool::point s = scroll_position();
    gool::point o = document_area_origin();
    return gool::rect(r.left - s.x + o.x, r.top - s.y + o.y, r.right - s.x + o.x,
                      r.bottom - s.y + o.y);
}

// The inverse of to_view_rect; the two must change together.
gool::point ruled_editor_view::to_document_point(gool::point p) {
    gool::point s = scroll_position();
    gool::point o = document_area_origin();
    return gool::point(p.x + s.x - o.x, p.y + s.y - o.y);
}
