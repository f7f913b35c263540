// Menus and the menu bar: items and their submenus, the current item, the 50 ms open and 400 ms
// close timers, keys with wrap-around and into and out of submenus, choosing a leaf, and the
// menu family's registrar.
#include "behaviors/menu_ctl.h"

#include "behaviors/press_tracking.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "layout/flows/flow_layout.h"
#include "view/html_view.h"

namespace html {

namespace {

// The code a bar's drop-down sends while it closes.
constexpr uint32_t popup_closing = 19;

// The ancestors count too: disabling a menu or an item also disables the items of the submenus
// below it. A null element counts as enabled.
bool is_disabled_here(block* element) {
    for (block* e = element; e; e = e->parent)
        if (e->state.has(STATE_DISABLED)) return true;
    return false;
}

// Counts the ancestors, so the root has depth 0 and its child depth 1. The element must not be
// null.
int depth_of(const block* element) {
    int depth = 0;
    for (const block* p = element->parent; p; p = p->parent)
        ++depth;
    return depth;
}

// The item of the menu that holds the element (the element itself or an ancestor below the
// menu, outside nested menus); null when there is none.
block* item_at(block* menu, block* element) {
    // The walk goes on after an item is found, because only reaching the menu proves that the
    // element lies inside it. The innermost item wins. For a SPAN in an LI of the menu the result
    // is the LI; with another MENU between the LI and the outer menu it is null, since the LI
    // belongs to the inner one. The menu itself also gives null.
    block* item = nullptr;
    block* e = element;
    for (; e && e != menu; e = e->parent) {
        if (e->tag == tag_menu) return nullptr;
        if (!item && menus::is_menu_item(e) && e->is_displayed()) item = e;
    }
    return e == menu ? item : nullptr;
}

// The first element inside the item matching ":focusable".
block* first_focusable(block* item) {
    return select_first(item, wchars(u":focusable", 10));
}

// The reason is 0 for the mouse and 1 for everything else. Without a view nothing is posted.
void post(view* v, block* source, block* target, uint32_t code, bool by_mouse) {
    if (v) v->post_event(event_behavior(source, target, code, by_mouse ? 0 : 1), false);
}

} // namespace

// --- Items ---

bool menus::is_menu_item(block* element) {
    if (!element) return false;
    // An OPTION must be a direct child of a MENU, while an LI or a "menu-item" role counts at any
    // depth. Whether the item belongs to a given menu is left to item_at and items_of.
    bool kind = element->tag == tag_li ||
                element->attributes.value_or_empty(attr_role) == u"menu-item" ||
                (element->tag == tag_option && element->parent && element->parent->tag == tag_menu);
    return kind && !is_disabled_here(element);
}

// Appends to the array without clearing it first, so callers pass an empty one.
void menus::items_of(block* menu, tool::array<tool::handle<block>>& out) {
    if (!menu) return;
    // An explicit stack: a deep document does not deepen the native stack.
    tool::array<block*> pending;
    // Children are pushed last to first so that the first one is popped first. With children A and
    // B the stack holds B, A; A is popped and its own children go on top of B, which gives
    // document order.
    for (int i = menu->children.size() - 1; i >= 0; --i)
        if (block* c = menu->children[i].ptr()) pending.push(c);
    while (pending.size()) {
        block* e = pending.pop();
        // Skipping the nested menu before its children are pushed leaves out its whole subtree.
        if (e->tag == tag_menu) continue;
        if (is_menu_item(e) && e->is_displayed()) out.push(tool::handle<block>(e));
        // The children of an item are visited as well, so an item nested in another without a MENU
        // between them is listed after it.
        for (int i = e->children.size() - 1; i >= 0; --i)
            if (block* c = e->children[i].ptr()) pending.push(c);
    }
}

block* menus::current_item(block* menu) {
    tool::array<tool::handle<block>> items;
    items_of(menu, items);
    // Only items that items_of lists are checked, so a hidden or disabled element is not reported
    // even if it has STATE_CURRENT.
    for (const tool::handle<block>& item : items)
        if (item->state.has(STATE_CURRENT)) return item.ptr();
    return nullptr;
}

block* menus::submenu_of(block* item) {
    if (!item) return nullptr;
    // Only direct children are checked; a MENU wrapped in another element inside the item is not
    // its submenu.
    for (const tool::handle<block>& child : item->children)
        if (child && child->tag == tag_menu) return child.ptr();
    return nullptr;
}

bool menus::is_shown(block* popup) {
    return popup && popup->state.has(STATE_POPUP);
}

void menus::reset_menu(block* menu) {
    tool::array<tool::handle<block>> items;
    items_of(menu, items);
    // Only this menu's own items are touched. A nested menu gets its own reset when open_submenu
    // is about to show it.
    for (const tool::handle<block>& item : items) {
        item->state.clear(STATE_CURRENT);
        if (submenu_of(item.ptr()))
            (void)item->set_attribute(attr_popup, tool::ustring());
        else
            (void)item->remove_attribute(attr_popup);
    }
}

block* menus::next_item(block* menu, block* current, bool forward) {
    tool::array<tool::handle<block>> items;
    items_of(menu, items);
    if (!items.size()) return nullptr;
    // An element that is not among the items leaves this at -1 and is treated like no current
    // item.
    int at = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].ptr() == current) at = i;
    // With three items, forward from 2 gives 0 and backward from 0 gives 2. From -1, forward gives
    // 0 and backward gives 2.
    int next;
    if (forward)
        next = at < 0 || at + 1 >= items.size() ? 0 : at + 1;
    else
        next = at <= 0 ? items.size() - 1 : at - 1;
    return items[next].ptr();
}

void menus::mark_opening(view* v, block* menu, bool by_mouse) {
    block* first = nullptr;
    if (!by_mouse) {
        tool::array<tool::handle<block>> items;
        items_of(menu, items);
        if (items.size()) first = items[0].ptr();
    }
    // A menu without items falls back to the menu element even from the keyboard. Since items_of
    // never lists the menu itself, current_item still returns null after a mouse opening, and the
    // first Down key then picks the first item.
    change_state(v, first ? first : menu, STATE_CURRENT, true);
}

bool menus::show_menu_popup(view* v, block* anchor, block* popup, int placement, uint32_t flags) {
    if (!v || !anchor || !popup || is_shown(popup)) return false;
    // A popup exactly at the bound is still shown; one level deeper is refused before the view is
    // asked.
    if (depth_of(popup) > max_layout_depth) return false;
    tool::handle<block> keep(popup);
    if (v->get_hwnd()) return v->open_popup_window(popup, anchor, placement, flags);
    uint32_t code = uint32_t(placement);
    // If the view refuses, the popup is hidden again before false is returned, so callers can
    // simply stop on false.
    if (v->show_popup(anchor, popup, code, (flags & 2) != 0)) return true;
    (void)v->hide_popup(popup);
    return false;
}

// --- menu ---

menu_ctl* menu_ctl::of(block* element) {
    if (!element) return nullptr;
    // A class derived from menu_ctl matches as well. A menu bar does not derive from it and gives
    // null, which activate_item uses to end its walk up the chain.
    for (tool::handle<ctl> b = element->behaviors; b; b = b->next)
        if (auto* m = dynamic_cast<menu_ctl*>(b.ptr())) return m;
    return nullptr;
}

bool menu_ctl::takes_keys(block* menu) {
    menu_ctl* m = of(menu);
    return m && m->keys_from_above;
}

void menu_ctl::set_takes_keys(block* menu, bool on) {
    if (menu_ctl* m = of(menu)) m->keys_from_above = on;
}

// Only the element's own attribute counts, whatever its value; a disabled ancestor does not matter
// here.
bool menu_ctl::is_focusable(block* element) {
    return !element->attributes.contains(attr_disabled);
}

void menu_ctl::post_item_active(view* v, block* menu, block* item, bool by_mouse) {
    post(v, menu, item, MENU_ITEM_ACTIVE, by_mouse);
}

int menu_ctl::submenu_placement(view* v, block* submenu, bool flag) {
    (void)flag;
    // The direction is taken from the submenu's own style, not from that of the item it opens
    // beside.
    tool::handle<html::style> s = submenu->get_style(v);
    return s->chars.direction == direction_rtl ? menus::left_of : menus::right_of;
}

void menu_ctl::close_menu(view* v, block* menu) {
    if (!v || !menu) return;
    tool::handle<block> keep(menu);
    // The flag is dropped on closing so that a later opening with the mouse does not start out
    // receiving forwarded keys. The CURRENT marks are not cleared here; reset_menu does that
    // before the next opening.
    set_takes_keys(menu, false);
    v->stop_element_timer(menu, menus::open_timer, 0, menus::behavior_timer_kind);
    v->stop_element_timer(menu, menus::close_timer, 0, menus::behavior_timer_kind);
    v->close_popups_within(menu);
}

bool menu_ctl::open_submenu(view* v, block* item) {
    block* submenu = menus::submenu_of(item);
    // A null item or a leaf ends here as well, because submenu_of returns null for both.
    if (!submenu || menus::is_shown(submenu)) return false;
    // The reset comes before showing, so the submenu does not appear with the item marked when it
    // was last open. Keys stay with this menu until the Right key sets keys_from_above on the
    // submenu.
    menus::reset_menu(submenu);
    return menus::show_menu_popup(v, item, submenu, submenu_placement(v, submenu, false), 0);
}

bool menu_ctl::make_current(view* v, block* menu, block* item, bool by_mouse) {
    block* old = menus::current_item(menu);
    if (old == item) return false;
    // Both elements are used again after calls into the view, so they are held until the method
    // ends.
    tool::handle<block> keep_old(old), keep_new(item);
    if (old) {
        block* shown = menus::submenu_of(old);
        if (menus::is_shown(shown)) {
            // The delay gives the pointer 400 ms to reach the submenu across neighbouring items.
            // The timer runs on the submenu element, so its own behaviour receives it, and
            // MOUSE_ENTER there cancels it.
            if (by_mouse)
                v->start_element_timer(shown, menus::close_delay_ms, menus::close_timer, 0,
                                       menus::behavior_timer_kind);
            else
                close_menu(v, shown);
        }
        change_state(v, old, STATE_CURRENT, false);
    }
    if (!item) return true;
    // An item that already carries the state is not announced a second time.
    if (!item->state.has(STATE_CURRENT)) {
        change_state(v, item, STATE_CURRENT, true);
        post_item_active(v, menu, item, by_mouse);
        if (v) v->update_now();
    }
    // For the mouse the submenu is not opened here; MOUSE_MOVE starts the 50 ms timer for that.
    if (!by_mouse) (void)open_submenu(v, item);
    return true;
}

bool menu_ctl::activate_item(view* v, block* menu, block* item, bool by_mouse) {
    // Nothing to choose still counts as handled: Return in a menu without a current item ends here
    // with true.
    if (!v || !item || is_disabled_here(item)) return true;
    tool::handle<block> keep_menu(menu), keep_item(item);
    // An item with a submenu is never chosen itself; activating it only opens the submenu.
    if (menus::submenu_of(item)) {
        (void)open_submenu(v, item);
        return true;
    }
    (void)make_current(v, menu, nullptr, true);
    // The click goes out while the popups are still open, because popup_owner is asked about the
    // open menu. Closing first could lose the owner.
    event_behavior click(v->popup_owner(menu), item, MENU_ITEM_CLICK, by_mouse ? 0 : 1);
    (void)v->send_behavior_event(click);
    if (item->parent) v->close_popups_within(item->parent);
    // Ancestors that are not open popups, such as the items between two menus, are passed over.
    // The walk ends at the first open popup without a menu behaviour, so a popup that merely
    // contains the menu's owner stays open.
    for (block* up = menu->parent; up; up = up->parent) {
        if (!menus::is_shown(up)) continue;
        if (!of(up)) break;
        tool::handle<block> keep(up);
        close_menu(v, up);
    }
    return true;
}

bool menu_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    switch (e.code()) {
    case MOUSE_ENTER:
        // The pointer has reached this menu, so the close timer started by the menu above is
        // cancelled.
        v->stop_element_timer(element, menus::close_timer, 0, menus::behavior_timer_kind);
        return false;
    case MOUSE_LEAVE: {
        // When something is dragged out of an open menu, the menu closes at once instead of
        // waiting for the timer.
        if ((e.dragging || (e.code() & DRAGGING)) && e.dragged && menus::is_shown(element)) {
            close_menu(v, element);
            return false;
        }
        // The open submenu gets the close timer because the pointer may be on its way there.
        // CURRENT must be cleared too: on_timer does not close a submenu whose owner item is still
        // current.
        if (block* current = menus::current_item(element)) {
            tool::handle<block> keep_current(current);
            block* shown = menus::submenu_of(current);
            if (menus::is_shown(shown))
                v->start_element_timer(shown, menus::close_delay_ms, menus::close_timer, 0,
                                       menus::behavior_timer_kind);
            change_state(v, current, STATE_CURRENT, false);
        }
        v->stop_element_timer(element, menus::open_timer, 0, menus::behavior_timer_kind);
        return false;
    }
    case MOUSE_MOVE: {
        // Between items this is null, which leaves the menu without a current item.
        block* item = item_at(element, e.target.ptr());
        (void)make_current(v, element, item, true);
        if (item && main_button(e)) {
            (void)v->scroll_to_view_now(item, false, 0);
            v->update_now();
        }
        // The open timer acts on whichever item is current when it fires, so it is stopped as soon
        // as the pointer is over a leaf, a gap or an item whose submenu is already open.
        block* submenu = menus::submenu_of(item);
        if (submenu && !menus::is_shown(submenu))
            v->start_element_timer(element, menus::open_delay_ms, menus::open_timer, 0,
                                   menus::behavior_timer_kind);
        else
            v->stop_element_timer(element, menus::open_timer, 0, menus::behavior_timer_kind);
        return false;
    }
    case MOUSE_DOWN:
    case MOUSE_DCLICK: {
        if (!main_button(e)) return false;
        // Pressing only marks the item; the choice is made on release.
        if (block* item = item_at(element, e.target.ptr()))
            (void)make_current(v, element, item, true);
        return true;
    }
    case MOUSE_UP: {
        if (!main_button(e)) return false;
        block* item = item_at(element, e.target.ptr());
        // A release counts only on the current item. Anywhere else it clears the current item and
        // chooses nothing.
        if (item && item == menus::current_item(element))
            return activate_item(v, element, item, true);
        (void)make_current(v, element, nullptr, true);
        return false;
    }
    default:
        return false;
    }
}

bool menu_ctl::on_key(view* v, block* element, event_key& e) {
    // The sinking phase is skipped so that a key does not act twice, once on the way down and once
    // on the way up.
    if (e.code() & SINKING) return false;
    return handle_key(v, element, e);
}

bool menu_ctl::handle_key(view* v, block* menu, event_key& e) {
    if (!v || e.modifiers() != 0) return false;
    tool::handle<block> keep(menu);
    block* current = menus::current_item(menu);
    tool::handle<block> keep_current(current);
    block* submenu = menus::submenu_of(current);
    // The innermost open menu that takes keys goes first, and what it leaves unhandled falls
    // through to this one. Left on a leaf of a submenu shows this: the submenu has nothing open to
    // close and returns false, then this menu finds the submenu open and closes it. With no
    // submenu, the current item's own on_key gets the first chance instead.
    if (submenu && menus::is_shown(submenu) && takes_keys(submenu)) {
        if (menu_ctl* inner = of(submenu))
            if (inner->handle_key(v, submenu, e)) return true;
    } else if (current && !submenu && current->on_key(v, e)) {
        return true;
    }
    if (e.plain_code() != KEY_DOWN) return false;
    switch (e.key_code()) {
    case key_return:
        return activate_item(v, menu, current, false);
    case key_escape:
        // The innermost menu that takes keys handles Escape and returns true, so each press closes
        // one level.
        if (menus::is_shown(menu)) close_menu(v, menu);
        return true;
    case key_left:
        if (!submenu || !menus::is_shown(submenu)) return false;
        close_menu(v, submenu);
        return true;
    case key_up:
    case key_down: {
        // Up and Down only move within this menu; opening a submenu is left to Right and Return.
        tool::handle<block> item = menus::next_item(menu, current, e.key_code() == key_down);
        if (!item) return false;
        (void)make_current(v, menu, item.ptr(), true);
        // A leaf may contain something focusable, such as an input field; it gets the focus along
        // with the mark.
        if (!menus::submenu_of(item.ptr()))
            if (block* focusable = first_focusable(item.ptr()))
                (void)v->set_focus_element(focusable, 0);
        return true;
    }
    case key_right: {
        if (!submenu) return false;
        if (!menus::is_shown(submenu)) (void)open_submenu(v, current);
        menu_ctl* inner = of(submenu);
        // A submenu that already takes keys has had its chance at this one. Returning false lets
        // Right climb further, and a bar at the top then moves on to its next item.
        if (!inner || !menus::is_shown(submenu) || inner->keys_from_above) return false;
        inner->keys_from_above = true;
        // The made-up Down key selects the first item: a freshly reset submenu has no current
        // item, so next_item starts at index 0.
        event_key down(e.target.ptr(), KEY_DOWN, key_down, 0);
        return inner->handle_key(v, submenu, down);
    }
    default:
        return false;
    }
}

bool menu_ctl::on_focus(view* v, block* element, event_focus& e) {
    if (!v || e.plain_code() != LOST_FOCUS || !menus::is_shown(element)) return false;
    block* to = e.target.ptr();
    // Focus moving to something logically inside the menu keeps it open; a null target closes it.
    if (to && to->is_inside_logically(v, element, true)) return false;
    close_menu(v, element);
    return false;
}

bool menu_ctl::on_timer(view* v, block* element, uint32_t timer_id, int kind) {
    if (!v || kind != menus::behavior_timer_kind) return false;
    tool::handle<block> keep(element);
    if (timer_id == menus::close_timer) {
        // The pointer may have come back, or the menu may have closed, since the timer started, so
        // both are checked again.
        if (element->state.has(STATE_HOVER) || !menus::is_shown(element)) return false;
        block* item = v->popup_owner(element);
        if (item && item->state.has(STATE_CURRENT)) return true;
        close_menu(v, element);
        return false;
    }
    if (timer_id == menus::open_timer) {
        // State may have changed during the 50 ms as well: the menu must still be open, and the
        // submenu is that of the item current now.
        if (!menus::is_shown(element)) return false;
        block* current = menus::current_item(element);
        block* submenu = menus::submenu_of(current);
        if (!submenu || menus::is_shown(submenu)) return false;
        (void)open_submenu(v, current);
        return true;
    }
    return false;
}

// --- menu-bar ---

bool menu_bar_ctl::is_focusable(block* element) {
    return !element->attributes.contains(attr_disabled);
}

int menu_bar_ctl::submenu_placement(view* v, block* submenu, bool flag) {
    (void)v;
    (void)submenu;
    (void)flag;
    return menus::below;
}

void menu_bar_ctl::open_submenu(view* v, block* bar, block* item, bool by_mouse,
                                bool placement_flag) {
    (void)bar;
    block* submenu = menus::submenu_of(item);
    if (!submenu || menus::is_shown(submenu)) return;
    tool::handle<block> keep(submenu);
    // The order matters: reset_menu clears the CURRENT marks, so it must run before mark_opening
    // sets one. Keys are handed over only after the popup is really shown, since the focus stays
    // on the bar and its on_key forwards to menus that take keys.
    menus::reset_menu(submenu);
    if (!menus::show_menu_popup(v, item, submenu, submenu_placement(v, submenu, placement_flag), 0))
        return;
    menu_ctl::set_takes_keys(submenu, true);
    menus::mark_opening(v, submenu, by_mouse);
}

void menu_bar_ctl::make_current(view* v, block* bar, block* item, bool by_mouse, bool open,
                                bool keep) {
    block* old = menus::current_item(bar);
    tool::handle<block> keep_old(old), keep_new(item);
    // The same item does not end the method; a click on an item that is already current must still
    // reach the opening step at the end.
    if (old && old != item) {
        // The mark is removed before the drop-down closes, so the bar's handler for the closing
        // popup no longer finds the old item current.
        change_state(v, old, STATE_CURRENT, false);
        block* shown = menus::submenu_of(old);
        if (menus::is_shown(shown)) {
            menu_ctl::close_menu(v, shown);
            // An open drop-down carries over to the new item. Moving from an open first item to
            // the second closes the first drop-down and opens the second, provided the bar has the
            // focus.
            open = true;
            keep = false;
        }
    }
    if (!item) return;
    if (!item->state.has(STATE_CURRENT)) {
        change_state(v, item, STATE_CURRENT, true);
        post(v, bar, item, MENU_ITEM_ACTIVE, by_mouse);
    }
    if (menus::submenu_of(item) && open && (keep || bar->state.has(STATE_FOCUS)))
        open_submenu(v, bar, item, by_mouse, false);
}

bool menu_bar_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    block* item = item_at(element, e.target.ptr());
    block* current = menus::current_item(element);
    // The drag flag is masked off so that dragging and plain moves reach the same cases;
    // MOUSE_MOVE then tells them apart.
    switch (e.code() & ~uint32_t(DRAGGING)) {
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
        // The bar takes the focus before the item becomes current, because later hovering switches
        // drop-downs only while the bar has it. An item that already owns a popup is left alone.
        if (main_button(e) && item && !item->state.has(STATE_OWNS_POPUP)) {
            (void)v->set_focus_element(element, 1);
            make_current(v, element, item, true, true, true);
        }
        return true;
    case MOUSE_MOVE:
        if ((e.code() & DRAGGING) && e.dragged) {
            block* submenu = menus::submenu_of(item);
            // During a drag a drop-down opens only if its menu accepts the dragged element. The
            // last argument is true because the bar need not have the focus then.
            if (item && !item->state.has(STATE_OWNS_POPUP) && submenu &&
                submenu->style_selector_accepts(v, e.dragged.ptr()))
                make_current(v, element, item, true, true, true);
            return false;
        }
        // Without a current item hovering does nothing, which keeps the bar quiet until something
        // is clicked or reached by key.
        if (item == current || !current) return false;
        if (item) {
            make_current(v, element, item, true, true, false);
        } else if (!menus::is_shown(menus::submenu_of(current))) {
            make_current(v, element, nullptr, true, false, false);
        }
        return false;
    case MOUSE_UP:
        if (!main_button(e) || !item || item != current) return false;
        // Only a leaf is clicked on release; an item with a submenu already acted when the button
        // went down.
        if (!menus::submenu_of(item)) post(v, element, item, MENU_ITEM_CLICK, true);
        return true;
    case MOUSE_LEAVE:
        // An item with an open drop-down stays marked while the pointer travels down into it. Its
        // mark goes later, when the popup reports that it is closing.
        if (current && !menus::is_shown(menus::submenu_of(current))) {
            tool::handle<block> keep_current(current);
            change_state(v, current, STATE_CURRENT, false);
        }
        return false;
    default:
        return false;
    }
}

bool menu_bar_ctl::on_key(view* v, block* element, event_key& e) {
    if (!v || (e.code() & SINKING) || e.modifiers() != 0) return false;
    tool::handle<block> keep(element);
    block* current = menus::current_item(element);
    tool::handle<block> keep_current(current);
    block* submenu = menus::submenu_of(current);
    // The drop-down sees the key first. Left and Right reach the switch below only when no open
    // menu used them, for example Right on a leaf.
    if (submenu && menus::is_shown(submenu) && menu_ctl::takes_keys(submenu)) {
        if (menu_ctl* inner = menu_ctl::of(submenu))
            if (inner->handle_key(v, submenu, e)) return true;
    } else if (current && !submenu && current->on_key(v, e)) {
        return true;
    }
    if (e.plain_code() != KEY_DOWN) return false;
    switch (e.key_code()) {
    case key_tab:
    case key_right:
    case key_left: {
        // Tab moves forward like Right. The bar is focused before make_current is called, since
        // that call leaves keep unset and would otherwise open no drop-down.
        tool::handle<block> item = menus::next_item(element, current, e.key_code() != key_left);
        if (!item) return false;
        (void)v->set_focus_element(element, 0);
        make_current(v, element, item.ptr(), false, true, false);
        return true;
    }
    case key_return:
    case key_space:
    case key_down:
        if (!current) return false;
        if (submenu) {
            open_submenu(v, element, current, false, false);
            return false;
        }
        post(v, element, current, MENU_ITEM_CLICK, false);
        return true;
    default:
        return false;
    }
}

bool menu_bar_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (!v || (e.code() & SINKING)) return false;
    if (e.plain_code() == popup_closing) {
        block* popup = e.target.ptr();
        block* current = menus::current_item(element);
        // Only the closing of the current item's own drop-down clears the mark, and not while the
        // pointer is on the item. With no current item left, hovering opens nothing again.
        if (popup && current && popup->parent == current && !current->state.has(STATE_HOVER)) {
            tool::handle<block> keep(current);
            change_state(v, current, STATE_CURRENT, false);
        }
        return false;
    }
    if (e.plain_code() == ACTIVATE_CHILD) {
        block* target = e.target.ptr();
        // Only an enabled LI below the bar can be activated this way; it gets a click with reason
        // 1, as if chosen by key.
        if (!target || target->tag != tag_li || !target->is_inside(element, false) ||
            is_disabled_here(target))
            return false;
        post(v, element, target, MENU_ITEM_CLICK, false);
        return true;
    }
    return false;
}

// The bar and the two owner behaviours do not derive from menu_ctl, so menu_ctl::of finds nothing
// on an element that has just one of them.
void register_menu_behaviors() {
    register_builtin<menu_bar_ctl>(builtin_behavior::menu_bar);
    register_builtin<menu_ctl>(builtin_behavior::menu);
    register_builtin<popup_menu_ctl>(builtin_behavior::popup_menu);
    register_builtin<popup_selector_ctl>(builtin_behavior::popup_selector);
}

} // namespace html
