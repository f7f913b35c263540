// The tree behaviours: a list box whose text options become OPTION > TEXT so each option has a
// caption, and the check-mark tree whose three-state marks run between nodes and their leaves.
#pragma once

#include "behaviors/select_ctl.h"

namespace html {

class tree_ctl : public select_ctl {
public:
    using select_ctl::select_ctl;

    void attach(view* v, block* element) override;

    // Wraps every OPTION that holds its text directly into a new OPTION with the old one,
    // retagged TEXT, as its only child; the new option takes the old one's attributes. The
    // walk keeps its own stack.
    static void wrap_text_options(view* v, block* element);
};

class tree_checkmarks_ctl : public select_ctl {
public:
    using select_ctl::select_ctl;

    enum check { unchecked = 1, checked = 2, mixed = 3 };

    void attach(view* v, block* element) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    void select_option(view* v, block* select, block* option, bool make_current,
                       bool toggle_expansion, bool scroll) override;
    void unselect_option(view* v, block* select, block* option) override;

    static check check_state(const block* option);
    static void set_check_state(view* v, block* option, check state);
    // Wraps the text options and gives every node the state of its subtree's leaves.
    static void prepare(view* v, block* element);
    // Checks an unchecked or mixed option (with its subtree when deep), unchecks a checked one,
    // then recomputes every node above it up to the tree.
    static void toggle_check(view* v, block* tree, block* option, bool deep);
};

} // namespace html
