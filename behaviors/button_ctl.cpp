// The button family's bodies: press and click by mouse and keys, the checked state of checks,
// radios and switches, the clickable's repeated press and the label's forwarding; and the
// family's registrar.
#include "behaviors/button_ctl.h"

#include "behaviors/press_tracking.h"
#include "core/tool_symbol_atoms.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

void post(view* v, block* source, block* target, uint32_t code, bool by_mouse) {
    if (!v) return;
    v->post_event(event_behavior(source, target, code, by_mouse ? 0 : 1), false);
}

// Marks the style unresolved when the bits changed it, then resolves an unresolved style.
void restyle_after(view* v, block* element, bool changed) {
    if (changed) element->drop_style();
    if (element->is_style_unresolved()) (void)element->get_style(v);
}

// Algorithm of the plain members: CHECKED follows the presence of the "checked" attribute.
void sync_checked(view* v, block* element) {
    bool on = element->attributes.contains(attr_checked);
    bool changed = element->state.has(STATE_CHECKED) != on;
    if (changed) element->state.set_bits(STATE_CHECKED, on);
    restyle_after(v, element, changed);
}

int depth_of(const block* element) {
    int depth = 0;
    for (const block* p = element->parent; p; p = p->parent)
        ++depth;
    return depth;
}

uint32_t mixed_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("mixed"));
    return id;
}

} // namespace

// --- The press-and-click base ---

void button_ctl::attach(view* v, block* element) {
    sync_checked(v, element);
}

bool button_ctl::accepts_enter(view* v, block* element) {
    (void)v;
    (void)element;
    return true;
}

bool button_ctl::base_press(view* v, block* element, block* target, bool pressed, bool by_mouse) {
    if (pressed) post(v, element, target, BUTTON_PRESS, by_mouse);
    return true;
}

bool button_ctl::base_click(view* v, block* element, block* target, bool by_mouse) {
    post(v, element, target, BUTTON_CLICK, by_mouse);
    return true;
}

bool button_ctl::on_press(view* v, block* element, block* target, bool pressed, bool by_mouse) {
    return base_press(v, element, target, pressed, by_mouse);
}

bool button_ctl::on_click(view* v, block* element, block* target, bool by_mouse) {
    return base_click(v, element, target, by_mouse);
}

bool button_ctl::on_focus(view* v, block* element, event_focus& e) {
    if ((e.code() & ~HANDLED) == LOST_FOCUS) element->state.clear(STATE_PRESSED);
    if (v) v->refresh_element(element);
    return false;
}

bool button_ctl::on_key(view* v, block* element, event_key& e) {
    if (e.modifiers() != 0) return false;
    uint32_t key = e.key_code();
    if (e.code() == KEY_DOWN) {
        if (key != key_space && key != key_return) return false;
        pressed_key = key;
        if (key == key_return && !accepts_enter(v, element)) return false;
        change_state(v, element, STATE_ACTIVE, true);
        element->state.set(STATE_PRESSED);
        (void)on_press(v, element, e.target.ptr(), true, false);
        return true;
    }
    if (e.code() != KEY_UP || !element->state.has(STATE_PRESSED) || key != pressed_key)
        return false;
    if (key != key_space && !(key == key_return && accepts_enter(v, element))) return false;
    tool::handle<block> keep(element);
    tool::handle<block> target = e.target;
    change_state(v, element, STATE_ACTIVE, false);
    element->state.clear(STATE_PRESSED);
    pressed_key = 0;
    (void)on_press(v, element, target.ptr(), false, false);
    (void)on_click(v, element, target.ptr(), false);
    return true;
}

bool button_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    switch (track_press(v, element, e)) {
    case press_step::unanswered:
        return false;
    case press_step::pressed:
        return on_press(v, element, element, true, true);
    case press_step::released_over:
        (void)on_press(v, element, element, false, true);
        return on_click(v, element, element, false);
    case press_step::other:
        break;
    }
    // The view's repeat tick while the button is held over the element presses again.
    if (e.code() != MOUSE_TICK || !main_button(e) || !pointer_inside(v, element, e)) return false;
    return on_press(v, element, element, true, true);
}

bool button_ctl::on_method_call(view* v, block* element, method_params& params) {
    if (params.method_id != METHOD_FOCUS) return builtin_ctl::on_method_call(v, element, params);
    tool::handle<block> keep(element);
    if (v) (void)v->set_focus_element(element, 2);
    return on_click(v, element, element, false);
}

bool button_ctl::is_focusable(block* element) {
    (void)element;
    return true;
}

bool button_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    value = tool::value::make_bool(element->state.has(STATE_CHECKED));
    return true;
}

// --- Push button ---

void push_button_ctl::attach(view* v, block* element) {
    tool::ustring text_now;
    element->get_text(text_now);
    if (element->children.size() == 0 && text_now.is_empty()) {
        tool::ustring caption = element->attributes.value_or_empty(attr_value);
        if (!caption.is_empty()) {
            tool::handle<block> text(create_element(tag_text));
            (void)text->set_text(wchars(caption.c_str(), caption.length()));
            element->append_child(text.ptr());
        }
    }
    button_ctl::attach(v, element);
}

// --- Check box ---

bool check_ctl::is_tristate(block* element) {
    return element->attributes.contains(mixed_attribute());
}

void check_ctl::attach(view* v, block* element) {
    if (!is_tristate(element)) {
        sync_checked(v, element);
        return;
    }
    tool::ustring given;
    if (!element->attributes.get(attr_checked, given)) return;
    tool::ustring word = given.trim();
    bool checked = word.is_empty() || word == u"true";
    bool mixed = word == u"undefined";
    bool changed =
        element->state.has(STATE_CHECKED) != checked || element->state.has(STATE_EMPTY) != mixed;
    if (changed) {
        element->state.set_bits(STATE_CHECKED, checked);
        element->state.set_bits(STATE_EMPTY, mixed);
    }
    restyle_after(v, element, changed);
}

bool check_ctl::on_click(view* v, block* element, block* target, bool by_mouse) {
    tool::handle<block> keep(element);
    if (!is_tristate(element)) {
        change_state(v, element, STATE_CHECKED, !element->state.has(STATE_CHECKED));
    } else if (element->state.has(STATE_EMPTY)) {
        change_state(v, element, STATE_EMPTY, false);
        change_state(v, element, STATE_CHECKED, true);
    } else if (element->state.has(STATE_CHECKED)) {
        change_state(v, element, STATE_CHECKED, false);
    } else {
        change_state(v, element, STATE_EMPTY, true);
    }
    element->reset_style(v, true);
    post(v, target, element, BUTTON_STATE_CHANGED, by_mouse);
    return base_click(v, element, target, by_mouse);
}

bool check_ctl::get_value(view* v, block* element, tool::value& value) {
    if (is_tristate(element) && element->state.has(STATE_EMPTY)) {
        value = tool::value::make_null();
        return true;
    }
    return button_ctl::get_value(v, element, value);
}

bool check_ctl::set_value(view* v, block* element, const tool::value& value) {
    bool tristate = is_tristate(element);
    if (tristate && (value.is_null() || value.is_undefined())) {
        change_state(v, element, STATE_EMPTY, true);
        change_state(v, element, STATE_CHECKED, false);
        return true;
    }
    change_state(v, element, STATE_CHECKED, value.get_bool(false));
    if (tristate) change_state(v, element, STATE_EMPTY, false);
    return true;
}

bool check_ctl::is_empty(block* element, bool& empty) {
    empty = is_tristate(element) && element->state.has(STATE_EMPTY);
    return true;
}

// --- Radio button, its menu form and the switch ---

namespace {

// Finds the checked members of the element's group other than the element itself.
class group_members : public element_visitor {
public:
    group_members(block* checking, const tool::string& behavior_name)
        : element(checking), name(behavior_name),
          group_name(checking->attributes.value_or_empty(attr_name)), depth(depth_of(checking)) {}

    bool visit(block* candidate) override {
        if (candidate != element && candidate->state.has(STATE_CHECKED) && in_group(candidate))
            found.push(tool::handle<block>(candidate));
        return false;
    }

    tool::array<tool::handle<block>> found;

private:
    bool in_group(block* candidate) const {
        ctl* first = candidate->behaviors.ptr();
        if (!first || !(first->name() == name)) return false;
        if (!group_name.is_empty())
            return candidate->attributes.value_or_empty(attr_name) == group_name;
        return candidate->tag == element->tag && depth_of(candidate) == depth;
    }

    block* element;
    tool::string name;
    tool::ustring group_name;
    int depth;
};

} // namespace

// Every other checked member loses CHECKED, so a page that started with two checked members
// of one group ends with one.
void radio_ctl::set_checked(view* v, block* element, bool on) {
    tool::handle<block> keep(element);
    if (!on) {
        change_state(v, element, STATE_CHECKED, false);
        return;
    }
    if (document* d = element->get_document()) {
        group_members members(element, name());
        (void)d->walk_pre_order(members, 0xFFFF);
        for (int i = 0; i < members.found.size(); ++i)
            change_state(v, members.found[i].ptr(), STATE_CHECKED, false);
    }
    change_state(v, element, STATE_CHECKED, true);
}

void radio_ctl::check_by_input(view* v, block* element, block* target, bool by_mouse) {
    if (element->state.has(STATE_CHECKED)) return;
    set_checked(v, element, true);
    post(v, target, element, BUTTON_STATE_CHANGED, by_mouse);
}

bool radio_ctl::on_click(view* v, block* element, block* target, bool by_mouse) {
    tool::handle<block> keep(element);
    check_by_input(v, element, target, by_mouse);
    return base_click(v, element, target, by_mouse);
}

bool radio_ctl::set_value(view* v, block* element, const tool::value& value) {
    set_checked(v, element, value.get_bool(false));
    return true;
}

bool switch_ctl::on_press(view* v, block* element, block* target, bool pressed, bool by_mouse) {
    (void)base_press(v, element, target, pressed, by_mouse);
    check_by_input(v, element, target, by_mouse);
    return true;
}

// --- Clickable ---

bool clickable_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    switch (e.code()) {
    case MOUSE_DOWN:
        if (!main_button(e)) return false;
        element->state.set(STATE_PRESSED);
        v->set_capture(element);
        post(v, element, element, BUTTON_PRESS, true);
        // The press does not move the focus: it stays where it was (the edit beside).
        v->focus_redirected = 1;
        return true;
    case MOUSE_UP:
        if (element->state.has(STATE_PRESSED) && main_button(e))
            post(v, element, element, BUTTON_CLICK, true);
        element->state.clear(STATE_PRESSED);
        if (v->get_capture() == element) v->set_capture(nullptr);
        return true;
    case MOUSE_DCLICK:
        if (!main_button(e)) return false;
        post(v, element, element, BUTTON_PRESS, true);
        return true;
    case MOUSE_TICK:
        if (!main_button(e) || !pointer_inside(v, element, e)) return false;
        post(v, element, element, BUTTON_PRESS, true);
        return true;
    default:
        return false;
    }
}

bool clickable_ctl::on_method_call(view* v, block* element, method_params& params) {
    if (params.method_id != METHOD_FOCUS) return builtin_ctl::on_method_call(v, element, params);
    post(v, element, element, BUTTON_CLICK, true);
    return true;
}

// --- Label ---

block* label_ctl::labelled_control(view* v, block* label) {
    (void)v;
    tool::ustring id = label->attributes.value_or_empty(attr_for);
    if (!id.is_empty()) return label->find_nearest_by_id(id, nullptr);
    for (int i = 0; i < label->children.size(); ++i) {
        block* child = label->children[i].ptr();
        if (!child) continue;
        int type = child->ui_class();
        if (type != 0 && type != 1 && type != builtin_type_number(builtin_behavior::label))
            return child;
    }
    return nullptr;
}

bool label_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> control(labelled_control(v, element));
    if (!control) return false;
    switch (e.code()) {
    case MOUSE_ENTER:
        change_state(v, control.ptr(), STATE_HOVER, true);
        return false;
    case MOUSE_LEAVE:
        change_state(v, control.ptr(), STATE_HOVER, false);
        return false;
    case MOUSE_DOWN:
        change_state(v, control.ptr(), STATE_ACTIVE, true);
        return false;
    case MOUSE_UP:
        change_state(v, control.ptr(), STATE_ACTIVE, false);
        return false;
    case MOUSE_DCLICK:
    case MOUSE_CLICK: {
        method_params click;
        click.method_id = METHOD_FOCUS;
        bool answered = false;
        for (tool::handle<ctl> b = control->behaviors; b && !answered; b = b->next)
            if (b->subscriptions & METHOD_CALL)
                answered = b->on_method_call(v, control.ptr(), click);
        if (!answered) (void)v->set_focus_element(control.ptr(), 1);
        return true;
    }
    default:
        return false;
    }
}

// --- Registration ---

void register_button_behaviors() {
    register_builtin<push_button_ctl>(builtin_behavior::button);
    register_builtin<check_ctl>(builtin_behavior::check);
    register_builtin<menu_check_ctl>(builtin_behavior::menucheck);
    register_builtin<radio_ctl>(builtin_behavior::radio);
    register_builtin<menu_radio_ctl>(builtin_behavior::menuradio);
    register_builtin<clickable_ctl>(builtin_behavior::clickable);
    register_builtin<switch_ctl>(builtin_behavior::switch_button);
    register_file_picker_behaviors();
    register_builtin<label_ctl>(builtin_behavior::label);
}

} // namespace html
