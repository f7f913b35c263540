// The class `Event`: the property getter and setter that read and write the fields of the event
// record being handled (names dispatched by their place in the predefined symbol list), the
// printed form, and the table of the class's constants.
#include "script_dom/event_class.h"

#include "core/tool_utf.h"
#include "platform/user32/user32_input.h"
#include "platform/user32/user32_window.h"
#include "script/vm/handlers.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/predefined_symbols.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"
#include "script_dom/xvm.h"
#include "view/clipboard/clipboard_data.h"
#include "view/html_event.h"
#include "view/window/layout_view.h"
#include "view/xview.h"

namespace qrl {

namespace {

// The event fields, in the order of the predefined symbol list (positions 0 to 32).
enum field : int {
    f_altKey,
    f_sinking,
    f_buttons,
    f_xRoot,
    f_yRoot,
    f_xView,
    f_yView,
    f_xScreen,
    f_yScreen,
    f_ctrlKey,
    f_target,
    f_owner,
    f_source,
    f_reason,
    f_cancel,
    f_keyCode,
    f_shiftKey,
    f_type,
    f_group,
    f_wheelDelta,
    f_x,
    f_y,
    f_mainButton,
    f_propButton,
    f_scrollPos,
    f_dragging,
    f_draggingMode,
    f_draggingDataType,
    f_isOnIcon,
    f_data,
    f_deltaX,
    f_deltaY,
    f_deltaV,
    field_count
};

// The handler names that select the record kinds, by their place in the predefined list.
enum handler_name : int {
    h_onMouse = 49,
    h_onKey = 50,
    h_onFocus = 51,
    h_onScroll = 52,
    h_onControlEvent = 57,
    h_onExchange = 66,
    h_onGesture = 67,
};

xview* view_of(value object) {
    return static_cast<xview*>(object_of<native_instance_layout>(object)->native_pointer());
}

// The place of a symbol in the predefined list; -1 for any other value.
int predefined_position(value key) {
    if (!is_symbol(key)) return -1;
    int64_t position = int64_t(symbol_id(key)) - int64_t(predefined_symbol_base());
    return position >= 0 && position < predefined_symbol_count ? int(position) : -1;
}

bool runs(const xview& v, int handler) {
    return v.current_handler_name == make_symbol(predefined_symbol_base() + uint32_t(handler));
}

value boolean(bool b) {
    return b ? true_value : false_value;
}

value element_or_null(VM& vm, html::block* element) {
    return element ? vm.element_object(element) : null_value;
}

// The type symbols of the exchanged item kinds.
struct kind_name {
    int32_t kind;
    const char* name;
};
const kind_name kind_names[] = {
    {html::clipboard::kind_text, "text"}, {html::clipboard::kind_html, "html"},
    {html::clipboard::kind_link, "url"},  {html::clipboard::kind_json, "json"},
    {html::clipboard::kind_file, "file"}, {html::clipboard::kind_picture, "picture"},
};

value type_symbol_of_kind(int32_t kind) {
    for (const kind_name& k : kind_names)
        if (k.kind == kind) return symbol_value_from_cstr(k.name);
    return undefined_value;
}

html::clipboard::item* first_exchange_item(html::event& e) {
    auto* exchange = dynamic_cast<html::event_exchange*>(&e);
    if (!exchange) return nullptr;
    auto* package = dynamic_cast<html::clipboard::data*>(exchange->data.ptr());
    if (!package || package->items.size() == 0) return nullptr;
    return package->items[0].ptr();
}

value string_of(VM& vm, const tool::ustring& text) {
    return vm.new_string(text.c_str(), uint32_t(text.length()));
}

// The first exchanged item as a script value. JSON is read as a data literal: nothing in it
// runs, and text that is no literal fails as unreadable text does.
value exchange_item_value(VM& vm, html::clipboard::item* item) {
    using namespace html::clipboard;
    switch (item->kind) {
    case 0:
        return undefined_value;
    case kind_text:
        return string_of(vm, static_cast<text_item*>(item)->text);
    case kind_html: {
        const tool::string& bytes = static_cast<html_item*>(item)->bytes;
        return string_of(vm, tool::from_utf8(bytes));
    }
    case kind_link: {
        auto* link = static_cast<link_item*>(item);
        value object = vm.new_object(undefined_value);
        temporary_root object_root(vm, object);
        value caption = string_of(vm, link->caption);
        temporary_root caption_root(vm, caption);
        (void)vm.set_property(object, symbol_value_from_cstr("caption"), caption);
        value url = string_of(vm, link->url);
        temporary_root url_root(vm, url);
        (void)vm.set_property(object, symbol_value_from_cstr("url"), url);
        return object;
    }
    case kind_json: {
        auto* json = static_cast<json_item*>(item);
        if (json->bytes.size() == 0) return undefined_value;
        tool::ustring text =
            tool::from_utf8(reinterpret_cast<const char*>(json->bytes.head()), json->bytes.size());
        return vm.eval_data_text(text.c_str(), uint32_t(text.length()), tool::ustring(u"json"));
    }
    case kind_file: {
        auto* files = static_cast<file_item*>(item);
        if (files->names.size() == 1) return string_of(vm, files->names[0]);
        value list = vm.new_array(0);
        temporary_root list_root(vm, list);
        for (int i = 0; i < files->names.size(); ++i) {
            value name = string_of(vm, files->names[i]);
            temporary_root name_root(vm, name);
            vm.set_item(list, make_integer(i), name);
        }
        return list;
    }
    default:
        return null_value;
    }
}

// The view's origin on the screen: a window view's client origin, (0, 0) without a window.
gool::point screen_origin(xview& v) {
    POINT origin = {0, 0};
    if (auto* window_view = dynamic_cast<html::layout_view*>(&v))
        if (window_view->window) (void)ClientToScreen(window_view->window, &origin);
    return gool::point(origin.x, origin.y);
}

// The value of an event field; nothing_value for a field the running handler does not serve.
value read_field(VM& vm, xview& v, html::event& e, int f) {
    const uint32_t modifiers = e.modifiers();
    switch (f) {
    case f_type:
        return make_integer(int32_t(e.event_code));
    case f_sinking:
        return boolean(e.event_code & html::SINKING);
    case f_group:
        return is_symbol(v.current_handler_name) ? v.current_handler_name : undefined_value;
    case f_target:
        return element_or_null(vm, e.target.ptr());
    case f_x:
        return make_integer(e.position().x);
    case f_y:
        return make_integer(e.position().y);
    case f_xView:
        return make_integer(e.view_position().x);
    case f_yView:
        return make_integer(e.view_position().y);
    case f_xRoot:
    case f_yRoot: {
        gool::point p = e.position();
        if (e.target) {
            gool::point origin = e.target->view_position(&v);
            p.x += origin.x;
            p.y += origin.y;
        }
        return make_integer(f == f_xRoot ? p.x : p.y);
    }
    case f_xScreen:
    case f_yScreen: {
        gool::point p = e.view_position();
        gool::point origin = screen_origin(v);
        return make_integer(f == f_xScreen ? p.x + origin.x : p.y + origin.y);
    }
    case f_buttons:
        return make_integer(int32_t(e.buttons()));
    case f_mainButton:
        return boolean(e.buttons() & 1);
    case f_propButton:
        return boolean(e.buttons() & 2);
    case f_wheelDelta:
        if (e.event_code != html::MOUSE_WHEEL) return undefined_value;
        return make_integer(int32_t(e.buttons()));
    case f_ctrlKey:
        return boolean(modifiers & html::MODIFIER_CONTROL);
    case f_shiftKey:
        return boolean(modifiers & html::MODIFIER_SHIFT);
    case f_altKey:
        return boolean(modifiers & html::MODIFIER_ALT);
    case f_keyCode:
        return make_integer(int32_t(e.key_code()));
    case f_scrollPos:
        return make_integer(e.scroll_pos());
    case f_owner:
    case f_source:
        if (!runs(v, h_onControlEvent)) return null_value;
        return element_or_null(vm, static_cast<html::event_behavior&>(e).source.ptr());
    case f_reason:
        if (runs(v, h_onControlEvent))
            return make_integer(int32_t(static_cast<html::event_behavior&>(e).reason));
        if (runs(v, h_onFocus))
            return make_integer(int32_t(static_cast<html::event_focus&>(e).reason));
        if (runs(v, h_onScroll)) return boolean(static_cast<html::event_scroll&>(e).vertical);
        if (runs(v, h_onGesture))
            return make_integer(int32_t(static_cast<html::event_gesture_pos&>(e).flags));
        return undefined_value;
    case f_cancel:
        if (!runs(v, h_onFocus)) return undefined_value;
        return boolean(static_cast<html::event_focus&>(e).cancel);
    case f_data:
        if (!runs(v, h_onControlEvent)) return undefined_value;
        return variant_to_script(vm, static_cast<html::event_behavior&>(e).data);
    case f_dragging:
        if (runs(v, h_onMouse))
            return element_or_null(vm, static_cast<html::event_mouse&>(e).dragged.ptr());
        if (runs(v, h_onExchange)) {
            html::clipboard::item* item = first_exchange_item(e);
            return item ? exchange_item_value(vm, item) : null_value;
        }
        return undefined_value;
    case f_draggingMode:
        if (!runs(v, h_onMouse)) return undefined_value;
        return make_integer(int32_t(static_cast<html::event_mouse&>(e).dragging));
    case f_draggingDataType: {
        if (!runs(v, h_onExchange)) return undefined_value;
        html::clipboard::item* item = first_exchange_item(e);
        return item ? type_symbol_of_kind(item->kind) : null_value;
    }
    case f_isOnIcon:
        if (!runs(v, h_onMouse)) return undefined_value;
        return boolean(e.is_on_icon());
    case f_deltaX:
    case f_deltaY:
        if (!runs(v, h_onGesture)) return undefined_value;
        return make_integer(f == f_deltaX ? static_cast<html::event_gesture_pos&>(e).delta_x
                                          : static_cast<html::event_gesture_pos&>(e).delta_y);
    case f_deltaV:
        if (!runs(v, h_onGesture)) return undefined_value;
        return make_float(static_cast<html::event_gesture_pos&>(e).delta);
    default:
        return undefined_value;
    }
}

bool event_get_property(VM& vm, value* object, value key, value* out) {
    xview* v = view_of(*object);
    if (!v || !v->current_event) return false;
    int position = predefined_position(key);
    if (position < 0 || position >= field_count) return native_get_property(vm, object, key, out);
    *out = read_field(vm, *v, *v->current_event, position);
    return true;
}

// Stores an element value into a counted field: `null` clears it, an Element sets it.
bool store_element(VM& vm, tool::handle<html::block>& field, value v, bool null_allowed) {
    if (null_allowed && v == null_value) {
        field = nullptr;
        return true;
    }
    html::block* element = vm.element_of_or_null(v);
    if (!element) return false;
    field = element;
    return true;
}

// Writes an event field; false when the write is not the Event's (an ordinary assignment).
bool write_field(VM& vm, xview& v, html::event& e, int f, value key, value x) {
    switch (f) {
    case f_keyCode: {
        if (!runs(v, h_onKey)) return false;
        auto& k = static_cast<html::event_key&>(e);
        if (is_integer(x)) {
            k.key_value = uint32_t(integer_of(x));
            return true;
        }
        if (is_string(x) && object_of<string_layout>(x)->length >= 1) {
            k.key_value = object_of<string_layout>(x)->units()[0];
            return true;
        }
        vm.raise_error(qrl_error::expected_type, key, "only Integer or String(1)");
    }
    case f_owner:
    case f_source:
        if (!runs(v, h_onControlEvent)) return false;
        if (!store_element(vm, static_cast<html::event_behavior&>(e).source, x, true))
            vm.raise_error(qrl_error::expected_type, key, "only Element or null");
        return true;
    case f_reason:
        if (runs(v, h_onControlEvent)) {
            static_cast<html::event_behavior&>(e).reason = uint32_t(integer_of(x));
            return true;
        }
        if (runs(v, h_onGesture)) {
            static_cast<html::event_gesture_pos&>(e).flags = uint32_t(integer_of(x));
            return true;
        }
        return false;
    case f_cancel:
        if (!runs(v, h_onFocus)) return false;
        static_cast<html::event_focus&>(e).cancel = vm.is_truthy(x);
        return true;
    case f_data:
        if (!runs(v, h_onControlEvent)) return false;
        static_cast<html::event_behavior&>(e).data = variant_from_script(vm, x);
        return true;
    case f_dragging:
        if (!runs(v, h_onMouse)) return false;
        return store_element(vm, static_cast<html::event_mouse&>(e).dragged, x, false);
    case f_draggingMode:
        if (!runs(v, h_onMouse) || !is_integer(x)) return false;
        static_cast<html::event_mouse&>(e).dragging = uint32_t(integer_of(x));
        return true;
    default:
        return false;
    }
}

bool event_set_property(VM& vm, value object, value key, value x) {
    xview* v = view_of(object);
    int position = predefined_position(key);
    if (v && v->current_event && position >= 0 && position < field_count &&
        write_field(vm, *v, *v->current_event, position, key, x))
        return true;
    return native_set_property(vm, object, key, x);
}

bool event_print(VM&, value object, stream& out, int) {
    xview* v = view_of(object);
    if (!v || !v->current_event || !is_symbol(v->current_handler_name))
        return out.print_string("[event:unknown]");
    tool::string name = symbol_to_string(v->current_handler_name);
    return out.print_string("[event:") && out.print_string(name.c_str()) && out.print_string("]");
}

void event_finalize(VM&, value) {}

#define EVENT_CONSTANT(name)                                                                       \
    { #name, make_integer(int32_t(html::name)) }
#define KEY_CONSTANT(name)                                                                         \
    { #name, make_integer(name) }

native_constant event_constants[] = {
    // Flags.
    EVENT_CONSTANT(SINKING),
    EVENT_CONSTANT(HANDLED),
    // Mouse codes.
    EVENT_CONSTANT(MOUSE_ENTER),
    EVENT_CONSTANT(MOUSE_LEAVE),
    EVENT_CONSTANT(MOUSE_MOVE),
    EVENT_CONSTANT(MOUSE_UP),
    EVENT_CONSTANT(MOUSE_DOWN),
    EVENT_CONSTANT(MOUSE_DCLICK),
    EVENT_CONSTANT(MOUSE_CLICK),
    EVENT_CONSTANT(MOUSE_WHEEL),
    EVENT_CONSTANT(MOUSE_TICK),
    EVENT_CONSTANT(MOUSE_IDLE),
    EVENT_CONSTANT(DRAGGING),
    EVENT_CONSTANT(DROP),
    EVENT_CONSTANT(DRAG_REQUEST),
    EVENT_CONSTANT(DRAG_ENTER),
    EVENT_CONSTANT(DRAG_LEAVE),
    // Key codes.
    EVENT_CONSTANT(KEY_DOWN),
    EVENT_CONSTANT(KEY_UP),
    EVENT_CONSTANT(KEY_CHAR),
    // Scroll codes.
    EVENT_CONSTANT(SCROLL_HOME),
    EVENT_CONSTANT(SCROLL_END),
    EVENT_CONSTANT(SCROLL_STEP_PLUS),
    EVENT_CONSTANT(SCROLL_STEP_MINUS),
    EVENT_CONSTANT(SCROLL_PAGE_PLUS),
    EVENT_CONSTANT(SCROLL_PAGE_MINUS),
    EVENT_CONSTANT(SCROLL_POS),
    EVENT_CONSTANT(SCROLL_SLIDER_RELEASED),
    EVENT_CONSTANT(SCROLL_CORNER_PRESSED),
    EVENT_CONSTANT(SCROLL_CORNER_RELEASED),
    // Focus codes.
    EVENT_CONSTANT(LOST_FOCUS),
    EVENT_CONSTANT(GOT_FOCUS),
    // Behaviour-event codes.
    EVENT_CONSTANT(BUTTON_CLICK),
    EVENT_CONSTANT(BUTTON_PRESS),
    EVENT_CONSTANT(BUTTON_STATE_CHANGED),
    EVENT_CONSTANT(EDIT_VALUE_CHANGING),
    EVENT_CONSTANT(EDIT_VALUE_CHANGED),
    EVENT_CONSTANT(SELECT_SELECTION_CHANGED),
    EVENT_CONSTANT(SELECT_STATE_CHANGED),
    EVENT_CONSTANT(HYPERLINK_CLICK),
    EVENT_CONSTANT(ACTIVATE_CHILD),
    EVENT_CONSTANT(POPUP_REQUEST),
    EVENT_CONSTANT(POPUP_READY),
    EVENT_CONSTANT(POPUP_DISMISSED),
    EVENT_CONSTANT(MENU_ITEM_ACTIVE),
    EVENT_CONSTANT(MENU_ITEM_CLICK),
    EVENT_CONSTANT(CONTEXT_MENU_REQUEST),
    EVENT_CONSTANT(CONTEXT_MENU_SETUP),
    EVENT_CONSTANT(VISUAL_STATUS_CHANGED),
    EVENT_CONSTANT(UI_STATE_CHANGED),
    EVENT_CONSTANT(ELEMENT_COLLAPSED),
    EVENT_CONSTANT(ELEMENT_EXPANDED),
    EVENT_CONSTANT(FORM_SUBMIT),
    EVENT_CONSTANT(FORM_RESET),
    EVENT_CONSTANT(DRAGGING_MOVE),
    EVENT_CONSTANT(DRAGGING_COPY),
    EVENT_CONSTANT(DOCUMENT_COMPLETE),
    EVENT_CONSTANT(HISTORY_PUSH),
    EVENT_CONSTANT(HISTORY_DROP),
    EVENT_CONSTANT(HISTORY_NEXT),
    EVENT_CONSTANT(HISTORY_PRIOR),
    EVENT_CONSTANT(HISTORY_STATE_CHANGED),
    EVENT_CONSTANT(CLOSE_POPUP),
    EVENT_CONSTANT(REQUEST_TOOLTIP),
    EVENT_CONSTANT(ANIMATION),
    // Exchange codes.
    EVENT_CONSTANT(X_DRAG_ENTER),
    EVENT_CONSTANT(X_DRAG_LEAVE),
    EVENT_CONSTANT(X_DRAG),
    EVENT_CONSTANT(X_DROP),
    EVENT_CONSTANT(X_PASTE),
    EVENT_CONSTANT(X_DRAG_REQUEST),
    // Gesture codes, states and flags.
    EVENT_CONSTANT(GESTURE_REQUEST),
    EVENT_CONSTANT(GESTURE_ZOOM),
    EVENT_CONSTANT(GESTURE_PAN),
    EVENT_CONSTANT(GESTURE_ROTATE),
    EVENT_CONSTANT(GESTURE_TAP1),
    EVENT_CONSTANT(GESTURE_TAP2),
    EVENT_CONSTANT(GESTURE_STATE_BEGIN),
    EVENT_CONSTANT(GESTURE_STATE_END),
    EVENT_CONSTANT(GESTURE_STATE_INERTIA),
    EVENT_CONSTANT(GESTURE_FLAG_ZOOM),
    EVENT_CONSTANT(GESTURE_FLAG_ROTATE),
    EVENT_CONSTANT(GESTURE_FLAG_PAN_VERTICAL),
    EVENT_CONSTANT(GESTURE_FLAG_PAN_HORIZONTAL),
    EVENT_CONSTANT(GESTURE_FLAG_TAP1),
    EVENT_CONSTANT(GESTURE_FLAG_TAP2),
    EVENT_CONSTANT(GESTURE_FLAG_PAN_WITH_GUTTER),
    EVENT_CONSTANT(GESTURE_FLAG_PAN_WITH_INERTIA),
    EVENT_CONSTANT(GESTURE_FLAGS_ALL),
    // Event groups.
    EVENT_CONSTANT(MOUSE),
    EVENT_CONSTANT(KEY),
    EVENT_CONSTANT(FOCUS),
    EVENT_CONSTANT(SCROLL),
    EVENT_CONSTANT(TIMER),
    EVENT_CONSTANT(SIZE),
    EVENT_CONSTANT(DRAW),
    EVENT_CONSTANT(DATA_ARRIVED),
    EVENT_CONSTANT(BEHAVIOR_EVENT),
    EVENT_CONSTANT(METHOD_CALL),
    EVENT_CONSTANT(EXCHANGE),
    // Virtual keys.
    KEY_CONSTANT(VK_LBUTTON),
    KEY_CONSTANT(VK_RBUTTON),
    KEY_CONSTANT(VK_CANCEL),
    KEY_CONSTANT(VK_MBUTTON),
    KEY_CONSTANT(VK_BACK),
    KEY_CONSTANT(VK_TAB),
    KEY_CONSTANT(VK_CLEAR),
    KEY_CONSTANT(VK_RETURN),
    KEY_CONSTANT(VK_SHIFT),
    KEY_CONSTANT(VK_CONTROL),
    KEY_CONSTANT(VK_MENU),
    KEY_CONSTANT(VK_PAUSE),
    KEY_CONSTANT(VK_CAPITAL),
    KEY_CONSTANT(VK_KANA),
    KEY_CONSTANT(VK_HANGUL),
    KEY_CONSTANT(VK_JUNJA),
    KEY_CONSTANT(VK_FINAL),
    KEY_CONSTANT(VK_HANJA),
    KEY_CONSTANT(VK_KANJI),
    KEY_CONSTANT(VK_ESCAPE),
    KEY_CONSTANT(VK_CONVERT),
    KEY_CONSTANT(VK_SPACE),
    KEY_CONSTANT(VK_PRIOR),
    KEY_CONSTANT(VK_NEXT),
    KEY_CONSTANT(VK_END),
    KEY_CONSTANT(VK_HOME),
    KEY_CONSTANT(VK_LEFT),
    KEY_CONSTANT(VK_UP),
    KEY_CONSTANT(VK_RIGHT),
    KEY_CONSTANT(VK_DOWN),
    KEY_CONSTANT(VK_SELECT),
    KEY_CONSTANT(VK_PRINT),
    KEY_CONSTANT(VK_EXECUTE),
    KEY_CONSTANT(VK_SNAPSHOT),
    KEY_CONSTANT(VK_INSERT),
    KEY_CONSTANT(VK_DELETE),
    KEY_CONSTANT(VK_HELP),
    KEY_CONSTANT(VK_SLEEP),
    KEY_CONSTANT(VK_NUMPAD0),
    KEY_CONSTANT(VK_NUMPAD1),
    KEY_CONSTANT(VK_NUMPAD2),
    KEY_CONSTANT(VK_NUMPAD3),
    KEY_CONSTANT(VK_NUMPAD4),
    KEY_CONSTANT(VK_NUMPAD5),
    KEY_CONSTANT(VK_NUMPAD6),
    KEY_CONSTANT(VK_NUMPAD7),
    KEY_CONSTANT(VK_NUMPAD8),
    KEY_CONSTANT(VK_NUMPAD9),
    KEY_CONSTANT(VK_MULTIPLY),
    KEY_CONSTANT(VK_ADD),
    KEY_CONSTANT(VK_SEPARATOR),
    KEY_CONSTANT(VK_SUBTRACT),
    KEY_CONSTANT(VK_DECIMAL),
    KEY_CONSTANT(VK_DIVIDE),
    KEY_CONSTANT(VK_F1),
    KEY_CONSTANT(VK_F2),
    KEY_CONSTANT(VK_F3),
    KEY_CONSTANT(VK_F4),
    KEY_CONSTANT(VK_F5),
    KEY_CONSTANT(VK_F6),
    KEY_CONSTANT(VK_F7),
    KEY_CONSTANT(VK_F8),
    KEY_CONSTANT(VK_F9),
    KEY_CONSTANT(VK_F10),
    KEY_CONSTANT(VK_F11),
    KEY_CONSTANT(VK_F12),
    KEY_CONSTANT(VK_F13),
    KEY_CONSTANT(VK_F14),
    KEY_CONSTANT(VK_F15),
    KEY_CONSTANT(VK_F16),
    KEY_CONSTANT(VK_F17),
    KEY_CONSTANT(VK_F18),
    KEY_CONSTANT(VK_F19),
    KEY_CONSTANT(VK_F20),
    KEY_CONSTANT(VK_F21),
    KEY_CONSTANT(VK_F22),
    KEY_CONSTANT(VK_F23),
    KEY_CONSTANT(VK_F24),
    {},
};

#undef EVENT_CONSTANT
#undef KEY_CONSTANT

static_assert(sizeof event_constants / sizeof event_constants[0] == 178 + 1,
              "the Event class has 178 constants");

} // namespace

void register_event_class(VM& vm) {
    type_record* record =
        vm.define_class(&cobject_type, "Event", nullptr, nullptr, event_constants);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    record->get_property = event_get_property;
    record->set_property = event_set_property;
    record->print = event_print;
    record->finalizer = event_finalize;
    if (xvm* machine = xvm::of(&vm)) machine->event_type = record;
}

} // namespace qrl
