// The drop-down select: a caption showing the selected option, a button and a popup list (a
// "select" in a POPUP) that opens below the element; an "edit" caption makes it editable.
#pragma once

#include "behaviors/builtin_behaviors.h"

#include "core/tool_value.h"

namespace html {

class dropdown_select_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool is_focusable(block* element) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool max_intrinsic_height(view* v, block* element, int& value) override;
    bool min_intrinsic_height(view* v, block* element, int& value) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool set_element_state(view* v, block* owner, block* target, uint64_t& bits) override;
    bool is_empty(block* element, bool& empty) override;

    // At least three children and an "edit" behaviour on the caption.
    bool is_editable(block* element) const;
    // Shows the checked option (or the no-value text) in the caption; whether the shown
    // option changed.
    bool update_caption(view* v, block* element);
    void open_popup(view* v, block* element);
    void close_popup(view* v, block* element);

    tool::handle<block> popup;
    tool::handle<block> button;
    tool::handle<block> caption;
    bool changed_while_open = false;
    bool open = false;
    tool::value saved_value;
    tool::handle<block> shown_option;

private:
    bool parts_exist() const { return caption && button; }
    bool popup_shown() const;
    // Hands a key to the list's own key handling.
    bool list_key(view* v, event_key& e);
    void post_selection(view* v, block* element, uint32_t reason);
};

} // namespace html
