// The edit box's variants: the password and url edits (password_url_ctl.cpp), the integer
// input with spin buttons (number_ctl.cpp) and the decimal and currency inputs that show their
// number formatted while they do not have the focus (decimal_ctl.cpp).
#pragma once

#include "behaviors/edit_ctl.h"

namespace html {

// Shows one mask character per code point and keeps the text off the clipboard and out of the
// undo records; its buffers are wiped when they go.
class password_ctl : public edit_ctl {
public:
    explicit password_ctl(builtin_behavior kind);
    ~password_ctl() override;
    void detach(view* v, block* element) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    edit_chars& display_text(block* element) override;
    bool copy_allowed() override;
    bool ime_allowed(block* element) override;

    edit_chars masked_text;
};

// Edits an address decoded and stores it percent-encoded and completed when the user leaves.
class url_ctl : public edit_ctl {
public:
    using edit_ctl::edit_ctl;
    bool set_text(block* element, const char16_t* text, int length) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
};

// Percent escapes replaced by the bytes they name ("%%" gives "%"), the bytes read as UTF-8.
tool::ustring url_decode_text(const tool::ustring& text);
// The text as UTF-8 with every byte outside the address characters written as "%XX"; a
// backslash becomes a slash.
tool::ustring url_encode_text(const tool::ustring& text);
// Whether the text has a percent sign and otherwise only address characters.
bool url_text_is_encoded(const tool::ustring& text);

// --- Spin buttons, shared by the number and the decimal inputs. ---

// Makes the plus and minus buttons (children 0 and 1) when wanted and the element has no
// children, or removes every child when not wanted; has_buttons follows. The owner's text
// stays what it was, wherever its holder is afterwards.
void set_spin_buttons(edit_ctl* owner, view* v, block* element, bool wanted, bool& has_buttons);
// Child 0 (the plus button) or 1 (the minus button); null when absent.
block* spin_button(block* element, int index);
// The edit's text area, its right edge moved to 2 pixels before the plus button (with rtl, its
// left edge after the button's width).
gool::rect spin_text_rect(view* v, block* element, const gool::rect& text_area, bool rtl);
// The width the plus button adds to the intrinsic widths.
int spin_button_width(view* v, block* element);
// The step direction of an event to a spinning element: Up or Down pressed (+1 or -1, the
// button made active), the wheel (its signed lines), a press of a button; 0 when the event
// does not step. handled tells whether the element takes the event.
int spin_direction_of_key(view* v, block* element, event_key& e, bool& handled);
int spin_direction_of_wheel(event_mouse& e, bool& handled);
int spin_direction_of_press(block* element, event_behavior& e);
// Whether the wheel over the element is the element's: the view's focus lies inside it, or no
// ancestor scrolls (has a scroll bar).
bool element_takes_wheel(view* v, block* element);

// An integer input with a minimum, a maximum and, when a step is given, spin buttons.
class number_ctl : public edit_ctl {
public:
    using edit_ctl::edit_ctl;
    static constexpr int32_t undefined_step = int32_t(0x80000000u);

    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool accepts_char(block* element, char16_t unit, bool beep) override;
    bool is_value_valid(block* element) override;
    bool set_text(block* element, const char16_t* text, int length) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    gool::rect text_rect(view* v, block* element) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;

    void set_step(view* v, block* element, int32_t new_step);
    void step_by(view* v, block* element, int64_t delta);

    bool has_buttons = false;
    int32_t step = undefined_step;
    int32_t min = 0;
    int32_t max = 0x7FFFFFFF;
};

// The "-format" option list: names with their value texts, a later entry replacing an earlier
// one. False when the text is not an option list.
class format_options {
public:
    bool read(const tool::ustring& text);
    tool::ustring text(const char* name, const char16_t* fallback) const;
    unsigned integer(const char* name, unsigned fallback) const;
    bool truth(const char* name, bool fallback) const;

private:
    const tool::ustring* find(const char* name) const;
    tool::array<tool::ustring> names_;
    tool::array<tool::ustring> values_;
};

// The text shown for a "-format" that cannot be read.
extern const char16_t format_error_text[];

// The decimal input: edits a plain number and, without the focus, shows it formatted by the
// "-format" options, marking the element "negative" and "invalid".
class decimal_ctl : public edit_ctl {
public:
    using edit_ctl::edit_ctl;

    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    edit_chars& display_text(block* element) override;
    bool is_text_empty(block* element) override;
    bool is_empty(block* element, bool& empty) override;
    bool is_value_valid(block* element) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    gool::rect text_rect(view* v, block* element) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;
    virtual bool is_negative(block* element);

    void format_decimal(block* element);
    void step_by(view* v, block* element, double delta);
    // The value of the edited text, undefined (as undefined_double) when no number starts it.
    double edited_value(block* element);

    bool has_buttons = false;
    double step = undefined_double;
    double min = undefined_double;
    double max = undefined_double;
    edit_chars formatted_text;

    // The smallest normal double stands for "not given".
    static constexpr double undefined_double = 2.2250738585072014e-308;
    static bool is_defined(double d) { return d == d && d != undefined_double; }
};

// The money input: the edited amount, formatted as currency while it does not have the focus.
class currency_ctl : public edit_ctl {
public:
    using edit_ctl::edit_ctl;

    void attach(view* v, block* element) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    edit_chars& display_text(block* element) override;
    bool get_value(view* v, block* element, tool::value& value) override;

    void format_currency(block* element);

    edit_chars formatted_text;
    // Whether the formatted text shows fewer fraction digits than the edited text has.
    bool formatted_lost_digits = false;
};

// The whole text as a decimal integer: blanks, an optional sign, decimal digits. False when it
// is not one (or does not fit 64 bits).
bool read_decimal_integer(const char16_t* text, int length, int64_t& value);
// A text typed or set as a number: blanks, an optional sign, "0x" and hexadecimal digits or
// decimal digits (a leading zero stays decimal), an optional "%" at the end. False when it is
// not one (or does not fit 64 bits).
bool read_typed_integer(const char16_t* text, int length, int64_t& value);

} // namespace html
