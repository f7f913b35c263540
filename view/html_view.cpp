// The view operations that the base gives every form of view.
#include "view/html_view.h"

#include "css/html_style.h"
#include "css/html_style_set.h"
#include "view/html_event.h"

namespace html {

bool view::dispatch_posted_event(posted_event& e) {
    if (e.for_element && e.target) return e.target->on_posted_event(this, e);
    return handle_posted_event(e);
}

void view::update_child_window(block* element) {
    if (!element || !element->hwnd || !element->parent) return;
    gool::rect where = element->state.has(STATE_POPUP) ? element->visual_box_on_screen(this)
                                                       : element->content_rect_in_view(this);
    place_window(element->hwnd, where, element->is_visible_resolving(this));
}

bool view::has_popup(const block* element) const {
    if (!element || !element->state.has(STATE_POPUP)) return false;
    for (int i = popups.size() - 1; i >= 0; --i)
        if (popups[i].popup.ptr() == element) return true;
    return false;
}

block* view::popup_owner(const block* popup) const {
    for (int i = popups.size() - 1; i >= 0; --i)
        if (popups[i].popup.ptr() == popup) return popups[i].owner;
    return nullptr;
}

block* view::popup_of_owner(const block* owner) const {
    for (int i = popups.size() - 1; i >= 0; --i)
        if (popups[i].owner == owner) return popups[i].popup.ptr();
    return nullptr;
}

bool view::states_affect_style(block* element, int argument, uint64_t changed_mask) {
    if (!element) return false;
    tool::handle<style> own = element->get_style(this);
    block* scope = nullptr;
    const tool::string& set_name = own->para.style_set_name;
    if (!set_name.is_empty()) {
        scope = element;
        for (block* p = element->parent; p; p = p->parent) {
            tool::handle<style> ps = p->get_style(this);
            if (!(ps->para.style_set_name == set_name)) break;
            scope = p;
        }
        if (scope == element) changed_mask |= STATE_IS_DOCUMENT;
    }
    if (style_set* set = style_set_of(element))
        if (set->depends_on_states(element, argument, scope, changed_mask)) return true;
    style_set* master = master_style_sheet();
    return master && master->depends_on_states(element, argument, scope, changed_mask);
}

view* view_of_window_if_alive(HWND window) {
    // No window of this process answers the who-is message until the engine's window
    // classes exist.
    (void)window;
    return nullptr;
}

} // namespace html

namespace html {

gool::font* view::get_font(const style& s) {
    return s.font;
}

} // namespace html
