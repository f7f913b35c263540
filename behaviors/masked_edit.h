// The masked edit: a value split into fixed fields (text, letters, bounded integers, choices)
// between literal runs, typed, stepped and copied field by field. masked_edit_ctl.cpp holds
// the mask, the fields and the value; masked_edit_input.cpp the keys, mouse, commands, context
// menu, focus and drawing.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "behaviors/edit_ctl.h"
#include "core/tool_array.h"
#include "core/tool_string.h"
#include "core/tool_value.h"

#include <cstdint>

namespace html {

// Limits on what a mask may ask for: an integer field's number fits 32 bits, and neither a
// mask text nor a script's field array can make the element hold unbounded text.
constexpr int masked_integer_max_width = 9;
constexpr int masked_text_max_width = 256;
constexpr int masked_mask_max_length = 4096;
// The behaviour event a field step is offered to before the field steps itself.
constexpr uint32_t MASKED_FIELD_STEP = 20;

class masked_edit_ctl : public builtin_ctl {
public:
    static constexpr int32_t undefined = int32_t(0x80000000u);

    enum field_type : int32_t {
        field_text = 1,
        field_letters = 2,
        field_integer = 3,
        field_zero_padded = 4,
        field_choice = 5,
    };

    struct field {
        int32_t start = 0;
        int32_t width = 0;
        int32_t type = 0;
        tool::ustring filter;
        int32_t max = undefined;
        int32_t min = undefined;
        int32_t step = undefined;
        tool::array<tool::ustring> choices;
        int32_t choice_index = -1;
        int32_t left_x = 0;
        int32_t right_x = -1;
        edit_chars text;
    };

    struct segment {
        int32_t start = 0;
        int32_t length = 0;
    };

    explicit masked_edit_ctl(builtin_behavior kind) : builtin_ctl(kind) {}
    static bool is_integer_type(int32_t type) {
        return type == field_integer || type == field_zero_padded;
    }

    // --- The behaviour interface. ---
    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_link(view* v, block* element, event_link& e) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_height(view* v, block* element, int& value) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool is_focusable(block* element) override;
    bool set_text(block* element, const char16_t* text, int length) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;

    // --- Mask, fields and value. ---
    // The mask text, read from "-mask" (and the fields parsed and laid out) when not yet set.
    const tool::ustring& mask_text(view* v, block* element);
    void parse_mask_text();
    bool set_mask_from_value(view* v, block* element, const tool::value& items);
    // The text walked over the mask's positions, letters and digits taken in order.
    bool set_text_in(view* v, block* element, const char16_t* text, int length);
    // Every field's text padded to its width, undefined without a mask.
    tool::value text_value();
    tool::value field_value(const field& f) const;
    bool set_field_value(field& f, const tool::value& item);
    bool accepts_char_at(char16_t unit, int position) const;
    static bool field_accepts(const field& f, char16_t unit);
    // Types the character into the field; false when refused.
    static bool field_insert(field& f, char16_t unit);
    // +2 (End), +1 (Up), -1 (Down), -2 (Home); false for fields that do not step.
    static bool field_step(field& f, int delta);
    static bool field_valid(const field& f);
    bool is_valid() const;
    bool some_field_empty() const;
    void layout_fields(view* v, block* element);
    int field_at(int x) const;

    // --- Input and commands. ---
    bool copy(view* v, block* element);
    bool cut(view* v, block* element);
    bool paste(view* v, block* element);
    bool step_key(view* v, block* element, uint32_t key, bool ctrl, bool shift);
    bool backspace(view* v, block* element);
    void clear_fields(view* v, block* element);
    void set_current_field(view* v, block* element, int index);
    bool notify_changed(view* v, block* element, int reason);
    // Sends EDIT_VALUE_CHANGING with the characters; a handler may replace them.
    bool notify_changing(view* v, block* element, int reason, tool::ustring& characters);
    bool handle_key_down(view* v, block* element, event_key& e);

    // Key, command and paste handling run inside one: when the outermost ends, the empty and
    // valid flags are computed again and a change of validity sets or removes "invalid".
    class edit_scope {
    public:
        edit_scope(masked_edit_ctl* owner, block* element, view* v);
        ~edit_scope();
        edit_scope(const edit_scope&) = delete;
        edit_scope& operator=(const edit_scope&) = delete;

    private:
        tool::handle<masked_edit_ctl> owner_;
        tool::handle<block> element_;
        view* view_;
    };

    tool::array<field> fields;
    tool::array<segment> segments;
    tool::ustring mask;
    char16_t placeholder = 0x2022;
    bool array_mask = false;
    int32_t current_field = -1;
    bool incomplete = true;
    bool valid = true;
    int32_t transaction_depth = 0;
    int32_t laid_out_width = 100;
};

} // namespace html
