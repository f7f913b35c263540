// The view operations that the base gives every form of view.
#include "view/html_view.h"

#include "css/html_style.h"
#include "css/html_style_set.h"
#include "view/html_event.h"

namespace html {

view::~view() {
    stop();
}

// The queue is pushed before the wake, and its lock is not held while waking, so a woken
// owner finds the request.
void view::request_done(const tool::handle<pump::request>& r) {
    push(r);
    wake();
}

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

bool view::states_affect_style(block* element, bool around, uint64_t changed_mask) {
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
        if (set->depends_on_states(element, around, scope, changed_mask)) return true;
    style_set* master = master_style_sheet();
    return master && master->depends_on_states(element, around, scope, changed_mask);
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

namespace html {

namespace {

constexpr uint32_t POPUP_READY = 8;
constexpr uint32_t POPUP_DISMISSED = 9;

} // namespace

bool view::dispatch_behavior_event(block* source, block* target, uint32_t code, int reason) {
    if (!target) return false;
    tool::handle<block> keep(target);
    bool handled = false;
    if (code == POPUP_READY || code == POPUP_DISMISSED) {
        posted_event later(target, source, code, reason);
        post_event(later, false);
    } else {
        event_behavior now(target, source, code, reason);
        handled = send_behavior_event(now);
    }
    event_behavior own(target, source, code, reason);
    return target->on_behavior_event(this, own) || handled;
}

void view::request_element_update(block* element, bool relayout) {
    if (!element) return;
    if (updates.pending.size() == 0) schedule_update();
    updates.request(*this, element, relayout);
}

void view::update_scroll_ranges() {
    if (block* r = root_element()) r->refresh_scroll_ranges(this, true);
}

void view::refresh() {
    refresh_rect(client_rect());
}

// Views without windows of their own leave popups where layout put them.
void view::place_out_of_flow(block* element, block* anchor, const gool::rect& anchor_box) {
    (void)element;
    (void)anchor;
    (void)anchor_box;
}

int view::popup_index(const block* element) const {
    for (int i = popups.size() - 1; i >= 0; --i)
        if (popups[i].popup.ptr() == element) return i;
    return -1;
}

int view::open_popup_index(const block* element) const {
    for (int i = open_elements.size() - 1; i >= 0; --i)
        if (open_elements[i].ptr() == element) return i;
    return -1;
}

} // namespace html
