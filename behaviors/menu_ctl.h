// The menu family: vertical menus shown as popups with their submenus, the horizontal menu bar
// whose submenus drop down below its items, the owner button that opens a menu, and the
// selector button whose menu lists values.
#pragma once

#include "behaviors/builtin_behaviors.h"

#include <cstdint>

namespace html {

// What the menu behaviours share about items: an item is an LI, an element whose "role" is
// "menu-item", or an OPTION in a MENU, and neither it nor an ancestor is disabled. The items of
// a menu lie in its subtree outside nested MENU elements; only displayed items count. An
// item's submenu is its first MENU child; a submenu is open while it has STATE_POPUP.
namespace menus {

bool is_menu_item(block* element);
// The first displayed item of the menu with STATE_CURRENT; null when none is.
block* current_item(block* menu);
// The displayed items of the menu in document order.
void items_of(block* menu, tool::array<tool::handle<block>>& out);
block* submenu_of(block* item);
bool is_shown(block* popup);
// The item after (forward) or before the current one, wrapping around; the first (forward) or
// the last without a current item; null for a menu without items.
block* next_item(block* menu, block* current, bool forward);
// A menu just opened: its first item becomes current when opened from the keyboard, the menu
// element itself when opened with the mouse.
void mark_opening(view* v, block* menu, bool by_mouse);
// Every item loses CURRENT; items with a submenu get the attribute "popup", the others lose it.
void reset_menu(block* menu);
// Shows the popup next to the anchor: in a popup window of its own when the view has a window,
// as a popup record otherwise. False when it is not shown (nested past the layout's depth
// bound, shown already, or refused by the view).
bool show_menu_popup(view* v, block* anchor, block* popup, int placement, uint32_t flags);

// The element timers of menus (kind 1): 2 opens the current item's submenu, 3 closes a submenu.
constexpr uint32_t open_timer = 2;
constexpr uint32_t close_timer = 3;
constexpr uint32_t open_delay_ms = 50;
constexpr uint32_t close_delay_ms = 400;
constexpr int behavior_timer_kind = 1;

// The placement codes of view::show_popup the menus use.
constexpr int below = 2;
constexpr int above = 8;
constexpr int left_of = 20;
constexpr int right_of = 22;

} // namespace menus

// A vertical menu, shown as a popup (a context menu, a drop-down of a bar, a submenu).
class menu_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    bool is_focusable(block* element) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_timer(view* v, block* element, uint32_t timer_id, int kind) override;

    // Queues MENU_ITEM_ACTIVE for the item (reason 0 by mouse, 1 otherwise).
    virtual void post_item_active(view* v, block* menu, block* item, bool by_mouse);
    // Opens an item's submenu, or chooses a leaf: MENU_ITEM_CLICK to the popup's owner, then the
    // chain of menu popups closes. Always true.
    virtual bool activate_item(view* v, block* menu, block* item, bool by_mouse);
    // 20 (to the left) when the submenu's direction is right to left, else 22.
    virtual int submenu_placement(view* v, block* submenu, bool flag);

    // Makes the item (or none) current; false when it is already. A key change closes the old
    // item's submenu at once and opens the new one's; a mouse change gives the old submenu the
    // close timer.
    bool make_current(view* v, block* menu, block* item, bool by_mouse);
    // The key handling with the phase flags removed; what a menu above or an owner forwards.
    bool handle_key(view* v, block* menu, event_key& e);
    // Resets and shows the submenu of the item with this menu's placement, unless it is shown.
    bool open_submenu(view* v, block* item);
    // Closes the popup and cancels its timers.
    static void close_menu(view* v, block* menu);
    // The menu behaviour of an element; null when it has none.
    static menu_ctl* of(block* element);
    // Whether the menu above (or the owner) hands its keys to this open menu, and setting it.
    static bool takes_keys(block* menu);
    static void set_takes_keys(block* menu, bool on);

    // Set while this open menu was opened from the keyboard, by a bar or by its owner: the
    // element that has the focus hands its keys on to it. The element's FOCUSABLE state would
    // say the same, but the state word derives that bit from the tab index on every change.
    bool keys_from_above = false;
};

// A horizontal bar of top-level items. Hovering opens nothing until an item's drop-down was
// opened by a click (the bar then has the focus); after that hovering switches drop-downs.
class menu_bar_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    bool is_focusable(block* element) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_event(view* v, block* element, event_behavior& e) override;

    // Always 2 (below the item).
    virtual int submenu_placement(view* v, block* submenu, bool flag);
    // Opens the item's submenu below it with its first item current (keyboard) or the submenu
    // itself current (mouse).
    virtual void open_submenu(view* v, block* bar, block* item, bool by_mouse, bool placement_flag);

    // Makes the item (or none) current; with open set its submenu opens, while the bar has the
    // focus unless keep is set.
    void make_current(view* v, block* bar, block* item, bool by_mouse, bool open, bool keep);
};

// The owner of a menu (a button): opens the menu, a MENU or POPUP child or the element the
// "menu" attribute selects, next to itself when pressed, clicked or opened from the keyboard.
class popup_menu_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    bool is_focusable(block* element) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_method_call(view* v, block* element, method_params& params) override;

    virtual void reset_menu(view* v, block* owner, block* menu);
    // Shows the menu with its first item current (by_mouse false) or itself current (true).
    virtual void show_menu(view* v, block* owner, bool by_mouse);
    virtual block* find_menu(block* owner);
    virtual block* current_item(block* menu);

    // Whether the menu was open already when the main button went down on the owner.
    bool open_at_press = false;
    // The main button went down on the owner outside the menu and has not come up or left.
    bool pressed = false;
};

// A button whose menu lists values: the chosen item's "value" becomes the owner's and its
// content the caption's (the owner's first child, a CAPTION).
class popup_selector_ctl : public popup_menu_ctl {
public:
    using popup_menu_ctl::popup_menu_ctl;

    void attach(view* v, block* element) override;
    bool is_focusable(block* element) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    void reset_menu(view* v, block* owner, block* menu) override;

    // The owner's first child when it is a CAPTION; null otherwise.
    static block* caption_of(block* owner);
    // The first item under the menu (every subtree entered) whose "value" is the text.
    static block* item_of_value(block* menu, const tool::ustring& text);
};

} // namespace html
