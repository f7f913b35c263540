// The base view's bodies for the windows its elements host and for the document's scroll
// position: every form shares them unless it places windows its own way.
#include "dom/html_document.h"
#include "view/html_view.h"

namespace html {

// A walk with a stack of its own, so that a deep tree costs no recursion.
void view::window_hosts_inside(block* element, tool::array<tool::handle<block>>& out) {
    out.clear();
    if (!element) return;
    tool::array<block*> pending;
    for (int i = element->children.size() - 1; i >= 0; --i)
        if (block* child = element->children[i].ptr()) pending.push(child);
    while (!pending.is_empty()) {
        block* e = pending.pop();
        if (e->get_hwnd()) out.push(tool::handle<block>(e));
        for (int i = e->children.size() - 1; i >= 0; --i)
            if (block* child = e->children[i].ptr()) pending.push(child);
    }
}

void view::update_child_windows() {
    if (!doc) return;
    if (!has_child_windows() && !has_popup_records() && !has_open_popups()) return;
    update_child_windows_of(doc.ptr());
}

void view::update_child_windows_of(block* element) {
    if (!element || !element->get_hwnd()) return;
    tool::handle<block> keep(element);
    tool::array<tool::handle<block>> hosts;
    window_hosts_inside(element, hosts);
    move_child_windows(element, hosts);
}

void view::move_child_windows(block* element, const tool::array<tool::handle<block>>& hosts) {
    (void)element;
    for (const tool::handle<block>& e : hosts)
        update_child_window(e.ptr());
}

gool::point view::document_scroll_pos() {
    if (!doc) return gool::point(0, 0);
    return doc->scroll_position();
}

void view::set_document_scroll_pos(int x, int y) {
    if (!doc) return;
    doc->set_scroll_position(gool::point(x, y), false);
}

} // namespace html
