// The password edit (masked display, no copy, no undo, wiped buffers) and the url edit
// (decoded while edited, encoded and completed on leaving).
#include "behaviors/edit_variants.h"

#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

uint32_t invalid_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("invalid"));
    return id;
}

void wipe(edit_chars& units) {
    if (units.size() > 0) std::memset(units.head(), 0, size_t(units.size()) * sizeof(char16_t));
}

// The characters an address keeps as they are.
bool is_address_char(uint32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr("/:$-_.!*'(),?&=@#%+", int(c)) != nullptr;
}

int hex_digit(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// --- Password ---

password_ctl::password_ctl(builtin_behavior kind) : edit_ctl(kind) {
    set_keeps_undo(false);
}

password_ctl::~password_ctl() {
    wipe(masked_text);
}

void password_ctl::detach(view* v, block* element) {
    wipe(masked_text);
    masked_text.clear();
    edit_ctl::detach(v, element);
}

bool password_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    edit_chars& text = edit_text(element);
    value = tool::value::make_string(text.head(), text.size(), tool::units_secret);
    return true;
}

edit_chars& password_ctl::display_text(block* element) {
    tool::ustring given;
    char16_t mask = 0x25CF;
    if (element->attr_or_style_value("-password-char", given) && !given.is_empty()) mask = given[0];
    int count = edit_code_points_before(edit_text(element), edit_text(element).size());
    masked_text.set_size(count);
    for (int i = 0; i < count; ++i)
        masked_text[i] = mask;
    return masked_text;
}

bool password_ctl::copy_allowed() {
    return false;
}

bool password_ctl::ime_allowed(block* element) {
    (void)element;
    return false;
}

// --- Url texts ---

tool::ustring url_decode_text(const tool::ustring& text) {
    tool::string bytes = tool::to_utf8(text);
    std::string out;
    const char* p = bytes.c_str();
    int n = bytes.length();
    for (int i = 0; i < n; ++i) {
        if (p[i] == '%' && i + 1 < n && p[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        if (p[i] == '%' && i + 2 < n && hex_digit(char16_t(p[i + 1])) >= 0 &&
            hex_digit(char16_t(p[i + 2])) >= 0) {
            out.push_back(char(hex_digit(char16_t(p[i + 1])) * 16 + hex_digit(char16_t(p[i + 2]))));
            i += 2;
            continue;
        }
        out.push_back(p[i]);
    }
    return tool::ustring(tool::utf8_bytes, out.data(), int(out.size()));
}

tool::ustring url_encode_text(const tool::ustring& text) {
    static const char digits[] = "0123456789ABCDEF";
    tool::string bytes = tool::to_utf8(text);
    std::string out;
    for (int i = 0; i < bytes.length(); ++i) {
        uint8_t b = uint8_t(bytes.c_str()[i]);
        if (b == '\\') {
            out.push_back('/');
        } else if (b < 0x80 && is_address_char(b)) {
            out.push_back(char(b));
        } else {
            out.push_back('%');
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 15]);
        }
    }
    return tool::ustring(tool::utf8_bytes, out.data(), int(out.size()));
}

bool url_text_is_encoded(const tool::ustring& text) {
    bool percent = false;
    for (int i = 0; i < text.length(); ++i) {
        char16_t c = text[i];
        if (c == '%') percent = true;
        if (c >= 0x80 || !is_address_char(c)) return false;
    }
    return percent;
}

// --- Url ---

bool url_ctl::set_text(block* element, const char16_t* characters, int length) {
    tool::ustring decoded =
        url_decode_text(tool::ustring(characters ? characters : u"", characters ? length : 0));
    return edit_ctl::set_text(element, decoded.c_str(), decoded.length());
}

bool url_ctl::on_focus(view* v, block* element, event_focus& e) {
    if (e.code() & SINKING) return edit_ctl::on_focus(v, element, e);
    uint32_t code = e.code() & ~HANDLED;
    auto replace_text = [&](const tool::ustring& with) {
        edit_chars& text = edit_text(element);
        edit_chars given(with.c_str(), with.length());
        text.swap(given);
        if (caret > text.size()) caret = text.size();
        if (anchor > text.size()) anchor = text.size();
    };
    if (code == GOT_FOCUS) {
        (void)element->attributes.remove(invalid_attribute());
        element->drop_style();
        edit_chars& text = edit_text(element);
        replace_text(url_decode_text(tool::ustring(text.head(), text.size())));
        if (v) v->refresh_element(element);
    } else if (code == LOST_FOCUS) {
        if (!ctl::is_read_only(element) && can_undo(element)) {
            edit_chars& text = edit_text(element);
            tool::ustring typed(text.head(), text.size());
            tool::ustring encoded = url_text_is_encoded(typed) ? typed : url_encode_text(typed);
            tool::ustring completed;
            bool done = tool::make_auto_link_url(encoded, completed, true);
            if (v) v->refresh_element(element);
            if (done)
                (void)element->attributes.remove(invalid_attribute());
            else
                (void)element->attributes.set(invalid_attribute(), tool::ustring());
            replace_text(done ? completed : encoded);
        }
        element->drop_style();
        if (v) v->refresh_element(element);
    }
    return edit_ctl::on_focus(v, element, e);
}

} // namespace html
