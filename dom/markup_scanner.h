// The markup tokenizer of the rich-document import: a sibling of the HTML scanner that
// collapses white space itself, maps tag names to the rich document's tag codes, knows no
// included inputs, and has a raw mode in which markup and references are not recognised.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "dom/html_attributes.h"
#include "dom/html_charsets.h"
#include "dom/html_scanner.h"

#include <cstdint>

// A run of raw input bytes.
struct markup_range {
    const uint8_t* start = nullptr;
    int length = 0;
};

// The scanner of one import over bytes that the caller keeps alive. A zero byte ends the
// input. Tokens are those of html::scan_token.
class markup_scanner {
public:
    markup_scanner(const uint8_t* bytes, int length,
                   html::input_encoding encoding = html::input_encoding::utf8);
    markup_scanner(const markup_scanner&) = delete;
    markup_scanner& operator=(const markup_scanner&) = delete;

    int next_token();
    void push_back() { pushed_back_ = true; }

    // As html::html_scanner::set_charset: nothing once the decoder is UTF-8.
    void set_charset(const char* name);

    // The value of the named attribute of the last start tag; empty when absent.
    tool::ustring attribute(const char* name) const;

    // Moves the position past the next script end tag, when there is one.
    void skip_script_block();
    // The raw bytes from the position up to the next script (style) end tag, the position
    // moving past the end tag; false, the range empty at the position and the position
    // unchanged, when there is no end tag.
    [[nodiscard]] bool scan_script_text(markup_range& range);
    [[nodiscard]] bool scan_style_text(markup_range& range);

    int token_kind() const { return token_; }
    const uint8_t* token_start() const { return token_start_; }
    int token_length() const { return token_length_; }
    const tool::array<char16_t>& text() const { return text_; }
    tool::ustring text_string() const;
    // The rich document's code of the last tag name; 0 for an unknown name.
    int tag_code() const { return tag_code_; }
    const tool::string& tag_name() const { return tag_name_; }
    const html::attribute_list& attributes() const { return attributes_; }
    const uint8_t* position() const { return position_; }
    uint32_t code_page() const { return decoder_.code_page; }

    bool keep_newlines() const { return keep_newlines_; }
    void set_keep_newlines(bool keep) { keep_newlines_ = keep; }
    bool raw() const { return raw_; }
    void set_raw(bool raw) { raw_ = raw; }
    void set_watcher(html::scan_watcher* watcher) { watcher_ = watcher; }
    // While the decoder is the ANSI code page's (UTF-8 here), a byte that starts no valid
    // UTF-8 sequence is read as windows-1252 instead of U+FFFD: legacy 8-bit text keeps its
    // characters. Off by default.
    void set_legacy_bytes(bool on);

private:
    bool at_end() const { return position_ >= end_ || *position_ == 0; }
    uint32_t read_char() {
        if (legacy_table_ && decoder_.code_page == 0) return read_legacy_char();
        return html::decode_code_page_char(decoder_, position_, end_);
    }
    uint32_t read_legacy_char();
    uint32_t scan_entity();
    void notify(const uint8_t* p);
    int finish_token(int kind, const uint8_t* start);
    int scan_tag(const uint8_t* start);
    int scan_attributes();
    void set_attribute(const tool::string& name, const tool::ustring& value);
    // Whether an end tag's last byte must be '>' or may be any byte.
    enum class end_tag_form { closed, any_last_byte };
    // Finds "</" name (either case) and its last byte at or after the position; null when
    // there is none.
    const uint8_t* find_end_tag(const char* name, end_tag_form form) const;

    const uint8_t* position_;
    const uint8_t* end_;
    html::scan_watcher* watcher_ = nullptr;
    int token_ = html::token_end;
    const uint8_t* token_start_ = nullptr;
    int token_length_ = 0;
    tool::array<char16_t> text_;
    int tag_code_ = 0;
    tool::string tag_name_;
    bool pushed_back_ = false;
    html::attribute_list attributes_;
    tool::array<char16_t> value_;
    html::byte_decoder decoder_;
    bool keep_newlines_ = false;
    bool raw_ = false;
    const char16_t* legacy_table_ = nullptr; // windows-1252's characters while legacy bytes are on
};
