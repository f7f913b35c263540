// The hyperlink behaviour: pressed by the main button, Enter or Space, it posts HYPERLINK_CLICK
// when released over the link (or when the same key comes up), which the document turns into
// navigation.
#include "behaviors/builtin_behaviors.h"
#include "behaviors/press_tracking.h"

#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

namespace html {

class hyperlink_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_method_call(view* v, block* element, method_params& params) override;
    bool is_focusable(block* element) override {
        return !element->attributes.contains(attr_disabled);
    }

    // Shows the pressed look (or its end) at once.
    virtual void set_pressed(view* v, block* element, bool pressed);
    // Posts HYPERLINK_CLICK with the element as target.
    virtual bool click(view* v, block* element, block* source, int reason);

private:
    // The key (Enter or Space) that pressed the link, 0 when none.
    uint32_t pressed_key = 0;
};

void hyperlink_ctl::set_pressed(view* v, block* element, bool pressed) {
    (void)element;
    (void)pressed;
    if (v) v->update_now();
}

bool hyperlink_ctl::click(view* v, block* element, block* source, int reason) {
    if (v) v->post_event(event_behavior(source, element, HYPERLINK_CLICK, uint32_t(reason)), false);
    return true;
}

bool hyperlink_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    switch (track_press(v, element, e)) {
    case press_step::pressed:
        set_pressed(v, element, true);
        return true;
    case press_step::released_over:
        set_pressed(v, element, false);
        return click(v, element, element, 0);
    default:
        return false;
    }
}

bool hyperlink_ctl::on_key(view* v, block* element, event_key& e) {
    if (e.modifiers() != 0) return false;
    uint32_t key = e.key_code();
    if (e.code() == KEY_DOWN) {
        if (key != key_return && key != key_space) return false;
        pressed_key = key;
        change_state(v, element, STATE_ACTIVE, true);
        element->state.set(STATE_PRESSED);
        set_pressed(v, element, true);
        return true;
    }
    if (e.code() != KEY_UP) return false;
    bool same = element->state.has(STATE_PRESSED) && key == pressed_key &&
                (key == key_return || key == key_space);
    pressed_key = 0;
    if (!same) return false;
    tool::handle<block> keep(element);
    tool::handle<block> source = e.target;
    change_state(v, element, STATE_ACTIVE, false);
    element->state.clear(STATE_PRESSED);
    set_pressed(v, element, false);
    return click(v, element, source.ptr(), 1);
}

bool hyperlink_ctl::on_focus(view* v, block* element, event_focus& e) {
    (void)e;
    if (v) v->refresh_element(element);
    return true;
}

bool hyperlink_ctl::on_method_call(view* v, block* element, method_params& params) {
    if (params.method_id != METHOD_FOCUS) return builtin_ctl::on_method_call(v, element, params);
    return click(v, element, element, 0);
}

void register_hyperlink_behavior() {
    register_builtin<hyperlink_ctl>(builtin_behavior::hyperlink);
}

} // namespace html
