// The button family: push buttons, check boxes, radio buttons, their menu forms and the switch
// on one press-and-click base; the clickable step button, which never takes the focus and
// repeats its press while held; and the label, which passes hover, press and click on to the
// control it labels.
#pragma once

#include "behaviors/builtin_behaviors.h"

namespace html {

// Turns mouse and key input into BUTTON_PRESS, BUTTON_CLICK and BUTTON_STATE_CHANGED and keeps
// the element's ACTIVE, HOVER and pressed states; the members differ in what a press or a
// click does to CHECKED. A press lives from the button (or key) going down to its release;
// pressed_key records a key press.
class button_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    void attach(view* v, block* element) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_method_call(view* v, block* element, method_params& params) override;
    bool is_focusable(block* element) override;
    bool get_value(view* v, block* element, tool::value& value) override;

    // Whether RETURN presses the button like SPACE.
    virtual bool accepts_enter(view* v, block* element);
    // A press starts (pressed) or ends; false leaves the mouse event unanswered.
    virtual bool on_press(view* v, block* element, block* target, bool pressed, bool by_mouse);
    // A press completed as a click; false leaves the mouse event unanswered.
    virtual bool on_click(view* v, block* element, block* target, bool by_mouse);

protected:
    // Posts BUTTON_PRESS while pressed.
    bool base_press(view* v, block* element, block* target, bool pressed, bool by_mouse);
    // Posts BUTTON_CLICK.
    bool base_click(view* v, block* element, block* target, bool by_mouse);

    uint32_t pressed_key = 0;
};

class push_button_ctl : public button_ctl {
public:
    using button_ctl::button_ctl;
    void attach(view* v, block* element) override;
};

// A check box, tri-state when the element has the "mixed" attribute: the third state is
// EMPTY set and CHECKED clear.
class check_ctl : public button_ctl {
public:
    using button_ctl::button_ctl;
    void attach(view* v, block* element) override;
    bool on_click(view* v, block* element, block* target, bool by_mouse) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool is_empty(block* element, bool& empty) override;
    virtual bool is_tristate(block* element);
};

// A radio button: checking it unchecks the other members of its group (same behaviour and
// "name", or without a name the same tag at the same depth); a click never unchecks it.
class radio_ctl : public button_ctl {
public:
    using button_ctl::button_ctl;
    bool on_click(view* v, block* element, block* target, bool by_mouse) override;
    bool set_value(view* v, block* element, const tool::value& value) override;

protected:
    // Checks (or unchecks) the element, unchecking its group first; through the view when
    // there is one.
    void set_checked(view* v, block* element, bool on);
    // Checks an unchecked element and posts BUTTON_STATE_CHANGED.
    void check_by_input(view* v, block* element, block* target, bool by_mouse);
};

// The menu form of a member: its press and click leave the mouse events unanswered, so that the
// enclosing menu sees them too.
template <class Member>
class menu_form : public Member {
public:
    using Member::Member;
    bool on_press(view* v, block* element, block* target, bool pressed, bool by_mouse) override {
        (void)this->base_press(v, element, target, pressed, by_mouse);
        return false;
    }
    bool on_click(view* v, block* element, block* target, bool by_mouse) override {
        (void)Member::on_click(v, element, target, by_mouse);
        return false;
    }
};

class menu_check_ctl : public menu_form<check_ctl> {
public:
    using menu_form<check_ctl>::menu_form;
};

class menu_radio_ctl : public menu_form<radio_ctl> {
public:
    using menu_form<radio_ctl>::menu_form;
};

// A radio that turns on when pressed rather than when released.
class switch_ctl : public radio_ctl {
public:
    using radio_ctl::radio_ctl;
    bool on_press(view* v, block* element, block* target, bool pressed, bool by_mouse) override;
};

class clickable_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_method_call(view* v, block* element, method_params& params) override;
};

class label_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    // The control the label stands for: the nearest element with the "for" id, else the first
    // child that is a control (not a label); null when there is none.
    static block* labelled_control(view* v, block* label);
};

} // namespace html
