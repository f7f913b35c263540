// The native members of the class `Element`, by topic (navigation and selection, geometry and
// popups, events and timers, construction and tree editing, content and states, tables), and
// the helpers they share: the checked `this`, option symbols, value lists and the text of a
// stringizer call.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "script/vm/value.h"

#include <initializer_list>

namespace html {
class block;
class view;
} // namespace html

namespace qrl {

class VM;

namespace element_members {

// The places of the option symbols in the predefined symbol list.
enum option : int {
    opt_left = 73,
    opt_top,
    opt_bottom,
    opt_right,
    opt_width,
    opt_height,
    opt_rect,
    opt_rectw,
    opt_margin,
    opt_border,
    opt_padding,
    opt_client,
    opt_inner,
    opt_content,
    opt_icon,
    opt_position,
    opt_dimension,
    opt_screen,
    opt_root,
    opt_parent,
    opt_container,
    opt_self,
    opt_view,
};

// The place of a symbol id in the predefined list; -1 outside it.
int option_of(uint32_t symbol_id);
// The element of `this`, which must be an `Element` (or derived) instance, else error 6 naming
// "Element"; null when the object has lost its element.
html::block* self_element(VM& vm);
// The view of the element, null when it is in none.
html::view* view_of(html::block* element);
// The element's object, `null` for no element.
value object_or_null(VM& vm, html::block* element);
// A list of values in source order: the last is the answer, the others go to the value
// registers (a destructuring assignment receives them all).
value value_list(VM& vm, std::initializer_list<value> values);
// Every argument from the slot on printed without quotes and concatenated.
tool::ustring printed_arguments(VM& vm, int first_slot);
// The argument at the slot, a String formatted with the arguments after it.
tool::ustring formatted_argument(VM& vm, int slot);
// Raises error 31 with the text.
[[noreturn]] void raise_message(VM& vm, const char* text);
// The element of an element object (null once its object lost it).
html::block* element_in(value object);
// A script function of the VM's current space: words kept outside the heap (subscriptions,
// timer cookies) are tested before they are read as objects.
bool is_live_function(VM& vm, value v);
// The element's objects in a new Array, in order.
value array_of_elements(VM& vm, const tool::array<tool::handle<html::block>>& elements);

// Navigation and selection.
value navigation_root(VM& vm, value object);
value navigation_parent(VM& vm, value object);
value navigation_index(VM& vm, value object);
value navigation_id(VM& vm, value object);
value navigation_tag(VM& vm, value object);
value navigation_next(VM& vm, value object);
value navigation_prior(VM& vm, value object);
value navigation_first(VM& vm, value object);
value navigation_last(VM& vm, value object);
value navigation_length(VM& vm, value object);
value navigation_ns(VM& vm, value object);
value select_first_by_text(VM& vm);
value select_all_by_text(VM& vm);
value select_parent_by_text(VM& vm);
value select_all_parents_by_text(VM& vm);
value matches_by_text(VM& vm);
value select_formatted(VM& vm);
value select_all_formatted(VM& vm);
value select_parent_formatted(VM& vm);
value match_formatted(VM& vm);
value belongs_to(VM& vm);
// `$` and `$$` of `Behavior`: the same searches under the element that `self` names.
value behavior_select_first(VM& vm);
value behavior_select_all(VM& vm);

// Geometry, scrolling and popups.
value element_find(VM& vm);
value element_box(VM& vm);
value element_scroll(VM& vm);
value element_scroll_to(VM& vm);
value element_scroll_to_view(VM& vm);
value element_move(VM& vm);
value element_popup(VM& vm);
value element_close_popup(VM& vm);
value element_text_width(VM& vm);
value element_text_height(VM& vm);
value element_intrinsic_width_min(VM& vm);
value element_intrinsic_width_max(VM& vm);
value element_intrinsic_height(VM& vm);
value element_to_pixels(VM& vm);

// Events, timers and behaviour calls.
value element_update(VM& vm);
value element_refresh(VM& vm);
value element_post(VM& vm);
value element_post_event(VM& vm);
value element_send_event(VM& vm);
value element_send_mouse_event(VM& vm);
value element_send_key_event(VM& vm);
value element_xcall(VM& vm);
value element_timer(VM& vm);
value element_animate(VM& vm);
value element_capture(VM& vm);
value element_subscribe(VM& vm);
value element_unsubscribe(VM& vm);

// Construction and tree editing.
value element_construct(VM& vm);
value element_clone(VM& vm);
value element_create(VM& vm);
value element_insert(VM& vm);
value element_prepend(VM& vm);
value element_remove(VM& vm);
value element_detach(VM& vm);
value element_swap(VM& vm);
value element_clear(VM& vm);
value element_sort(VM& vm);
value element_html_content(VM& vm);
value element_html_prepend(VM& vm);
value element_html_append(VM& vm);
value element_html_replace(VM& vm);
value element_html_before(VM& vm);
value element_html_after(VM& vm);
value element_content(VM& vm);

// Content, values and states.
value element_to_string(VM& vm);
value element_value_of(VM& vm);
value element_raw_value(VM& vm);
value element_get_state(VM& vm);
value element_set_state(VM& vm);
value element_clear_state(VM& vm);
value element_load(VM& vm);
value element_url(VM& vm);
value content_text(VM& vm, value object);
void content_set_text(VM& vm, value object, value v);
value content_html(VM& vm, value object);
void content_set_html(VM& vm, value object, value v);
value content_outer_html(VM& vm, value object);
void content_set_outer_html(VM& vm, value object, value v);
value content_value(VM& vm, value object);
void content_set_value(VM& vm, value object, value v);
value content_is_visible(VM& vm, value object);
value content_is_enabled(VM& vm, value object);
value content_enabled(VM& vm, value object);
void content_set_enabled(VM& vm, value object, value v);
value content_checked(VM& vm, value object);
void content_set_checked(VM& vm, value object, value v);
value content_focus(VM& vm, value object);
void content_set_focus(VM& vm, value object, value v);
value content_current(VM& vm, value object);
void content_set_current(VM& vm, value object, value v);
value content_expanded(VM& vm, value object);
void content_set_expanded(VM& vm, value object, value v);

// Table access.
value table_row(VM& vm);
value table_column(VM& vm);
value table_row_y(VM& vm);
value table_column_x(VM& vm);
value table_remove_columns(VM& vm);
value table_remove_rows(VM& vm);
value table_rows(VM& vm, value object);
value table_columns(VM& vm, value object);

} // namespace element_members

} // namespace qrl
