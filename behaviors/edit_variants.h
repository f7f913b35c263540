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

} // namespace html
