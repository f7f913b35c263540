// The path fields: a caption showing the chosen file's name and a button that browses while
// the field is empty and clears it while a path is set; "file" is the form's upload field.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "core/tool_array.h"

namespace html {

// A "-filter" text ("Images:*.png,*.jpg;Text:*.txt") as the dialog's double-zero list: each
// item's display text and its patterns joined by ";", each zero-terminated, and a last zero.
// False (out unchanged) when an item's description or a pattern is empty, the text holds a
// zero character, or nothing was converted.
[[nodiscard]] bool convert_file_filter(const tool::ustring& text, tool::array<char16_t>& out);

// The list offered when "-filter" is absent or does not convert.
void all_files_filter(tool::array<char16_t>& out);

class path_select_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    void attach(view* v, block* element) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool is_empty(block* element, bool& empty) override;

    // Sets the first value at attach.
    virtual void init_value(view* v, block* element);
    // Whether the field picks a folder (its "type" is "folder-path").
    virtual bool is_folder_mode(view* v, block* element);

protected:
    // Shows the dialog; true when a path was chosen (and set with notice).
    bool open_dialog(view* v, block* element);
    void set_path(view* v, block* element, const tool::ustring& chosen, bool notice);
    void clear(view* v, block* element, bool notice);
    // Restyles and relays the field out, then posts BUTTON_STATE_CHANGED.
    void notice_change(view* v, block* element);

    tool::ustring path;
};

class file_select_ctl : public path_select_ctl {
public:
    using path_select_ctl::path_select_ctl;
    void init_value(view* v, block* element) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
};

} // namespace html
