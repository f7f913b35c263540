// The rich-text editor's toolbar: a behaviour on the element that the editor's "toolbar"
// attribute selects, whose buttons carry editor command names ("richtext:strong" ...) in their
// "command" attribute. A press on a button goes to the editor as a link event; the editor keeps
// the buttons' disabled and checked states in step with its selection through the state table
// below, which also sets up the editor's context menu.
#pragma once

#include "core/tool_hash.h"
#include "view/html_ctl.h"

#include <cstdint>

class editor_view;

namespace html {

class element;

// What the button states are computed from: the editor's answers and the block state of its
// selection.
struct editor_button_facts {
    bool editable = false;
    bool can_undo = false, can_redo = false, can_cut = false, can_paste = false;
    int selection_mode = 0;
    // The block fields of the selection; 0x80000000 where nothing set them, 255 for an unset
    // preformatted flag.
    int32_t block = int32_t(0x80000000), list = int32_t(0x80000000), nesting = int32_t(0x80000000),
            preformatted = 255;
    bool strong = false, em = false, underline = false, code = false;
    bool rulers = false;
    bool caret_in_cell = false;
    // The clipboard's kinds as bits (text 1, HTML 2, link 4, picture 32).
    uint32_t clipboard_formats = 0;
};

// The facts of an editor view: editable is the editor's answer, rulers its rulers flag;
// images_allowed widens what may be pasted to pictures.
editor_button_facts button_facts_of(editor_view& view, bool editable, bool rulers,
                                    bool images_allowed);

// A command's button under the root: the first element matching [command='...'].
block* command_button(block* root, const char* command);
// STATE_DISABLED cleared when enabled, set otherwise; the button restyles. Nothing without a
// button.
void set_button_enabled(view* v, block* root, const char* command, bool enabled);
// The same, with STATE_CHECKED set when checked and cleared otherwise in the same step.
void set_button_state(view* v, block* root, const char* command, bool enabled, bool checked);

// Sets every button of the toolbar's table under the root.
void apply_toolbar_states(view* v, block* root, const editor_button_facts& facts);
// Sets the context menu's items and its "has-cell-selection" attribute.
void apply_context_menu_states(view* v, block* menu, const editor_button_facts& facts);

class richtext_toolbar : public ctl {
public:
    tool::string name() const override;
    int class_number() const override { return 34; }
    bool on_event(view* v, block* element, event_behavior& e) override;

    // The toolbar element and the editor's element (neither counted: the editor holds the
    // toolbar, and the toolbar lives on its element).
    block* element = nullptr;
    block* editor = nullptr;
};

// The toolbar that the editor element's "toolbar" attribute names: its "richtext-tools"
// behaviour, made and appended when it has none; bound to this editor. Null when the attribute
// is empty or selects nothing.
richtext_toolbar* attach_richtext_toolbar(view* v, block* editor_element);

} // namespace html
