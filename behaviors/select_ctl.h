// The list box: single, multiple and check-box selection over option elements whose states
// (CHECKED, CURRENT, EXPANDED, COLLAPSED, ANCHOR) hold the whole selection, and the base of the
// tree behaviours.
#pragma once

#include "behaviors/builtin_behaviors.h"

#include "core/tool_array.h"

namespace html {

// The element's "role" attribute when present and not empty, else its style's role.
tool::ustring element_role(view* v, block* e);
// OPTION, OPTIONS, or role "option".
bool is_option_item(view* v, block* e);
// OPTIONS, an OPTION with an OPTION child, or role "options"; never a disabled one.
bool is_option_node(view* v, block* e);
// The "value" attribute's typed value (null when empty), else the option's text.
tool::value option_value(block* option);
// What options_by_markup gathers: "option,[role='option']", the same with ":checked", or
// "option,options,[role='option']".
enum class option_markup { options, checked_options, items };
// The elements under the root that match the markup, in document order (at most the count
// when it is not negative).
void options_by_markup(block* root, option_markup which, tool::array<tool::handle<block>>& out,
                       int at_most = -1);
// An option's value against a wanted one: as strings when the wanted value is a string.
bool values_match(const tool::value& option, const tool::value& wanted);
// Scrolls the option (a node by its caption) into view with the view's scroll mode.
void scroll_option_into_view(view* v, block* option, int mode);

class select_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    enum selection_kind { single = 0, multiple = 1, checks = 2 };
    // How apply_selection changes the selection.
    enum operation { move_current = -1, replace = 0, extend = 1, toggle = 2 };

    void attach(view* v, block* element) override;
    bool is_focusable(block* element) override {
        (void)element;
        return true;
    }
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_scroll(view* v, block* element, event_scroll& e) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_height(view* v, block* element, int& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool set_element_state(view* v, block* owner, block* target, uint64_t& bits) override;

    virtual block* current_option(view* v, block* select);
    virtual void select_option(view* v, block* select, block* option, bool make_current,
                               bool toggle_expansion, bool scroll);
    virtual void unselect_option(view* v, block* select, block* option);

    static selection_kind selection_mode(block* select);
    void apply_selection(view* v, block* select, block* option, int op, bool toggle_expansion,
                         bool scroll);
    // Flips CHECKED of the option (CURRENT set in both cases) and posts SELECT_STATE_CHANGED.
    void toggle_option(view* v, block* select, block* option, uint32_t reason);
    // Unselects every selected option and clears the anchor marks.
    void clear_selection(view* v, block* select);

protected:
    // Adds or removes state bits of an option: through the view, or without one by dropping
    // the option's styles only (the bits stay as they are).
    void option_state(view* v, block* option, uint64_t bits, bool on);
    block* navigate_by_key(view* v, block* select, event_key& e);
    bool type_ahead(view* v, block* select, char16_t c);
    bool scroll_towards(view* v, block* element, const event_mouse& e);
};

} // namespace html
