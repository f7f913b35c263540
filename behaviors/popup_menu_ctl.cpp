// The owner button of a menu (opening it on release, from the keyboard with its first item
// current, closing it on a second press without reopening) and the selector button whose menu
// lists values, shown in its caption.
#include "behaviors/menu_ctl.h"

#include "behaviors/press_tracking.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

#include <algorithm>

namespace html {

namespace {

uint32_t menu_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("menu"));
    return id;
}

struct align_name {
    const char* name;
    int placement;
};
const align_name align_names[] = {
    {"left", menus::left_of},
    {"right", menus::right_of},
    {"bottom", menus::below},
    {"top", menus::above},
};

int placement_of(block* owner) {
    tool::ustring setting;
    if (!owner->attr_or_style_value("-align-popup", setting)) return menus::below;
    tool::ustring word = setting.trim();
    for (const align_name& row : align_names)
        if (is_word_ignoring_case(word, row.name)) return row.placement;
    return menus::below;
}

bool inside(block* element, block* container) {
    return element && container && element->is_inside(container, true);
}

} // namespace

// --- popup-menu ---

bool popup_menu_ctl::is_focusable(block* element) {
    (void)element;
    return false;
}

block* popup_menu_ctl::find_menu(block* owner) {
    if (block* child = select_first(owner, wchars(u"popup,menu", 10))) return child;
    tool::ustring selector = owner->attributes.value_or_empty(menu_attribute());
    if (selector.is_empty()) return nullptr;
    block* document = owner->get_document();
    return document ? select_first(document, wchars(selector.c_str(), selector.length())) : nullptr;
}

block* popup_menu_ctl::current_item(block* menu) {
    return menus::current_item(menu);
}

void popup_menu_ctl::reset_menu(view* v, block* owner, block* menu) {
    (void)v;
    (void)owner;
    menus::reset_menu(menu);
}

void popup_menu_ctl::show_menu(view* v, block* owner, bool by_mouse) {
    block* menu = find_menu(owner);
    if (!v || !menu || menus::is_shown(menu)) return;
    tool::handle<block> keep(menu);
    reset_menu(v, owner, menu);
    if (!menus::show_menu_popup(v, owner, menu, placement_of(owner), 1)) return;
    // Keys reach the owner, which hands them on to the menu while it is open.
    menu_ctl::set_takes_keys(menu, true);
    menus::mark_opening(v, menu, by_mouse);
}

bool popup_menu_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (!v || (e.code() & SINKING)) return false;
    switch (e.plain_code()) {
    case MENU_ITEM_CLICK:
        (void)v->set_focus_element(element, 0);
        return false;
    case BUTTON_PRESS: {
        // A press by the mouse opens the menu on release (on_mouse); this is the press of a
        // key or of a program.
        if (e.target.ptr() != element || e.reason == 0) return false;
        block* menu = find_menu(element);
        if (inside(element, menu)) return false;
        tool::handle<block> keep(element);
        show_menu(v, element, false);
        return true;
    }
    default:
        return false;
    }
}

bool popup_menu_ctl::on_focus(view* v, block* element, event_focus& e) {
    if (!v || e.plain_code() != LOST_FOCUS) return false;
    block* menu = find_menu(element);
    if (!menus::is_shown(menu)) return false;
    block* to = e.target.ptr();
    if (to && to->is_inside_logically(v, menu, true)) return false;
    menu_ctl::close_menu(v, menu);
    return false;
}

bool popup_menu_ctl::on_key(view* v, block* element, event_key& e) {
    if (!v || e.modifiers() != 0) return false;
    tool::handle<block> keep(element);
    block* menu = find_menu(element);
    tool::handle<block> keep_menu(menu);
    bool shown = menus::is_shown(menu);
    // Everything is handled in the sinking phase, so that the owner's own button never sees
    // the keys that open or drive the menu.
    if (!(e.code() & SINKING)) return false;
    if (shown && menu_ctl::takes_keys(menu))
        if (menu_ctl* m = menu_ctl::of(menu))
            if (m->handle_key(v, menu, e)) return true;
    if (e.plain_code() != KEY_DOWN) return false;
    uint32_t key = e.key_code();
    if (key != key_return && key != key_space && key != key_down) return false;
    if (!shown) {
        show_menu(v, element, false);
        return true;
    }
    menu_ctl* m = menu_ctl::of(menu);
    return m && m->handle_key(v, menu, e);
}

bool popup_menu_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    block* menu = find_menu(element);
    tool::handle<block> keep_menu(menu);
    switch (e.code() & ~uint32_t(DRAGGING)) {
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
        if (!main_button(e) || inside(e.target.ptr(), menu)) return false;
        v->refresh_element(element);
        pressed = true;
        if (open_at_press) {
            menu_ctl::close_menu(v, menu);
            open_at_press = false;
        } else {
            open_at_press = element->state.has(STATE_OWNS_POPUP) || menus::is_shown(menu);
            // A windowless view closes nothing by itself when the owner is pressed.
            if (open_at_press) menu_ctl::close_menu(v, menu);
        }
        return true;
    case MOUSE_MOVE:
        if (!main_button(e) || v->get_capture() != element) return false;
        if (pointer_inside(v, element, e) != element->state.has(STATE_HOVER)) {
            if (element->state.has(STATE_HOVER)) {
                element->state.clear(STATE_HOVER);
                change_state(v, element, STATE_ACTIVE, false);
                if (!element->state.has(STATE_OWNS_POPUP)) open_at_press = false;
            } else {
                element->state.set(STATE_HOVER);
                change_state(v, element, STATE_ACTIVE, true);
            }
        }
        return false;
    case MOUSE_UP: {
        if (!main_button(e)) return false;
        v->refresh_element(element);
        bool was_pressed = pressed;
        pressed = false;
        if (!was_pressed || !element->state.has(STATE_HOVER) || inside(e.target.ptr(), menu) ||
            open_at_press)
            return false;
        show_menu(v, element, true);
        return true;
    }
    case MOUSE_LEAVE:
        pressed = false;
        return false;
    case MOUSE_WHEEL:
        return true;
    case MOUSE_ENTER:
        if ((e.code() & DRAGGING) && e.dragged && menu && !element->state.has(STATE_OWNS_POPUP) &&
            menu->style_selector_accepts(v, e.dragged.ptr())) {
            show_menu(v, element, true);
            v->update_now();
        }
        return false;
    default:
        return false;
    }
}

bool popup_menu_ctl::on_method_call(view* v, block* element, method_params& params) {
    if (params.method_id != METHOD_FOCUS) return builtin_ctl::on_method_call(v, element, params);
    if (!v) return false;
    tool::handle<block> keep(element);
    (void)v->set_focus_element(element, 2);
    show_menu(v, element, false);
    return true;
}

// --- popup-selector ---

bool popup_selector_ctl::is_focusable(block* element) {
    (void)element;
    return true;
}

block* popup_selector_ctl::caption_of(block* owner) {
    block* first = owner->children.size() ? owner->children[0].ptr() : nullptr;
    return first && first->tag == tag_caption ? first : nullptr;
}

block* popup_selector_ctl::item_of_value(block* menu, const tool::ustring& text) {
    if (!menu) return nullptr;
    tool::array<block*> pending;
    for (int i = menu->children.size() - 1; i >= 0; --i)
        if (block* c = menu->children[i].ptr()) pending.push(c);
    while (pending.size()) {
        block* e = pending.pop();
        if (menus::is_menu_item(e) && e->attributes.value_or_empty(attr_value) == text) return e;
        for (int i = e->children.size() - 1; i >= 0; --i)
            if (block* c = e->children[i].ptr()) pending.push(c);
    }
    return nullptr;
}

void popup_selector_ctl::attach(view* v, block* element) {
    if (!caption_of(element)) {
        tool::handle<block> caption(create_element(tag_caption));
        (void)block::insert_child(element, 0, caption.ptr());
    }
    tool::ustring value = element->attributes.value_or_empty(attr_value);
    if (value.is_empty()) return;
    block* caption = caption_of(element);
    block* item = item_of_value(find_menu(element), value);
    if (!caption || !item) return;
    caption->copy_content_from(item);
    if (v) v->request_element_update(element, true);
}

void popup_selector_ctl::reset_menu(view* v, block* owner, block* menu) {
    (void)v;
    menu->state.set_bits(STATE_SYNTHETIC, true);
    tool::ustring value = owner->attributes.value_or_empty(attr_value);
    if (value.is_empty()) return;
    tool::array<tool::handle<block>> items;
    menus::items_of(menu, items);
    for (const tool::handle<block>& item : items)
        item->state.clear(STATE_CURRENT);
    if (block* chosen = item_of_value(menu, value)) {
        chosen->state.set(STATE_CURRENT);
        chosen->state.set(STATE_CHECKED);
    }
}

bool popup_selector_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (!v || (e.code() & SINKING)) return false;
    switch (e.plain_code()) {
    case MENU_ITEM_CLICK: {
        if (!e.source) return false;
        block* caption = caption_of(element);
        if (!caption) return false;
        block* item = e.target.ptr();
        tool::ustring value = item ? item->attributes.value_or_empty(attr_value) : tool::ustring();
        if (value.is_empty()) return true;
        tool::handle<block> keep(element), keep_item(item);
        (void)element->set_attribute(attr_value, value);
        caption->copy_content_from(item);
        v->request_element_update(caption, true);
        v->post_event(event_behavior(element, element, BUTTON_STATE_CHANGED, e.reason), false);
        return true;
    }
    case POPUP_READY: {
        block* menu = find_menu(element);
        if (block* current = menu ? select_first(menu, wchars(u":current", 8)) : nullptr)
            (void)v->scroll_to_view_now(current, false, 0);
        return false;
    }
    default:
        return false;
    }
}

bool popup_selector_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    block* menu = find_menu(element);
    block* caption = caption_of(element);
    if (!menu || !caption) return false;
    value = std::max(menu->max_intrinsic_width(v), caption->max_intrinsic_width(v));
    return true;
}

bool popup_selector_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    block* menu = find_menu(element);
    block* caption = caption_of(element);
    if (!menu || !caption) return false;
    value = std::max(menu->max_intrinsic_width(v), caption->min_intrinsic_width(v));
    return true;
}

bool popup_selector_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    value = tool::value::from_string(element->attributes.value_or_empty(attr_value));
    return true;
}

bool popup_selector_ctl::set_value(view* v, block* element, const tool::value& value) {
    tool::ustring text = value.to_string();
    block* item = item_of_value(find_menu(element), text);
    block* caption = caption_of(element);
    if (!item || !caption) return false;
    (void)element->set_attribute(attr_value, text);
    caption->copy_content_from(item);
    if (v) v->request_element_update(element, true);
    return true;
}

} // namespace html
