// The HTML scanner: turns the bytes of a document into the tokens of the tree builder (start
// and end tags with attributes, text, white space, line breaks), decoding characters one at a
// time through a decoder that can change mid-input, with character references, raw-text
// readers, a stack of included inputs and a watcher of two marked positions.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "dom/html_attributes.h"
#include "dom/html_charsets.h"

#include <cstdint>
#include <memory>

namespace html {

// Token kinds of the scanners.
enum scan_token : int32_t {
    token_end = 0,
    token_start_tag = 1,
    token_empty_tag = 2, // a start tag closed by "/>"
    token_end_tag = 3,
    token_text = 4,
    token_space = 5,
    token_line_break = 6,
};

// Told when a token starts at one of two marked input positions.
class scan_watcher {
public:
    const uint8_t* start_mark = nullptr;
    const uint8_t* end_mark = nullptr;

    virtual void reached_start() = 0;
    virtual void reached_end() = 0;

protected:
    virtual ~scan_watcher() = default;
};

// How a scanner made without a charset name decodes.
enum class input_encoding { ansi, utf8 };

// The scanner of one parse. Positions are pointers into the bytes of the current input; the
// bytes of the first input belong to the caller and must outlive the scanner, included inputs
// belong to their frames. Characters U+E000..U+F8FF mark inline children in element text,
// so every decoded character in that range, and every reference to one, becomes '?'.
class html_scanner {
public:
    // A scanner over the bytes: UTF-8 when they start with EF BB BF (skipped; more than three
    // bytes needed) or when utf8 is asked for, else the system ANSI code page (code page 0).
    html_scanner(const uint8_t* bytes, int length, input_encoding encoding);
    // A scanner over the bytes of a named charset: UTF-8 for "utf-8" (any case) or a leading
    // EF BB BF (skipped; four or more bytes needed); code page 0 for an empty name; otherwise
    // the charset's decoder (set_charset).
    html_scanner(const uint8_t* bytes, int length, const char* charset);
    ~html_scanner();
    html_scanner(const html_scanner&) = delete;
    html_scanner& operator=(const html_scanner&) = delete;

    // Changes the decoder to the named charset's, from the next character on; nothing once
    // the decoder is UTF-8. Unknown names take the system ANSI code page.
    void set_charset(const char* name);

    // Scans the next token and answers its kind (see scan_token).
    int next_token();
    // The next next_token answers the last token again.
    void push_back() { pushed_back_ = true; }

    // Raw text up to the element's end tag, which is consumed; references are not decoded.
    tool::ustring read_script_text() { return read_raw_text("script"); }
    tool::ustring read_style_text() { return read_raw_text("style"); }
    tool::ustring read_richtext_text() { return read_raw_text("richtext"); }
    tool::ustring read_textarea_text() { return read_raw_text("textarea"); }
    tool::ustring read_plaintext_text() { return read_raw_text("plaintext"); }

    // Scans the bytes of an included document next, in place; the input under it goes on when
    // they are exhausted. A URL equal to the document's or to one being scanned is a cycle:
    // an error paragraph naming the URL (escaped) is scanned instead.
    void push_input(const tool::string& document_url, const tool::string& url,
                    tool::array<uint8_t> bytes);

    int token_kind() const { return token_; }
    const uint8_t* token_start() const { return token_start_; }
    int token_length() const { return token_length_; }
    // The decoded text of the last text, white-space or line-break token.
    const tool::array<char16_t>& text() const { return text_; }
    tool::ustring text_string() const;
    uint32_t tag_id() const { return tag_id_; }
    // The tag name as written (made from the input's bytes when first asked for).
    const tool::string& tag_name() const {
        if (!tag_name_made_) {
            tag_name_.assign(reinterpret_cast<const char*>(tag_name_start_), tag_name_length_);
            tag_name_made_ = true;
        }
        return tag_name_;
    }
    const attribute_list& attributes() const { return attributes_; }
    attribute_list& attributes() { return attributes_; }

    const uint8_t* position() const { return position_; }
    const uint8_t* begin() const { return begin_; }
    const uint8_t* end() const { return end_; }
    uint32_t code_page() const { return decoder_.code_page; }
    int line() const { return line_; }
    bool keep_white_space() const { return keep_white_space_; }
    void set_keep_white_space(bool keep) { keep_white_space_ = keep; }
    void set_watcher(scan_watcher* watcher) { watcher_ = watcher; }
    // Whether a text token goes on over the white space between two words, holding the spaces
    // that the space and line-break tokens in between would have added to a paragraph (off by
    // default: each word and each run of white space is a token of its own).
    void set_join_words(bool join) { join_words_ = join; }
    int input_depth() const;

    // The character that no further input gives.
    static constexpr uint32_t no_char = 0xFFFFFFFF;

private:
    struct input_frame {
        tool::string url;
        tool::array<uint8_t> bytes;
        const uint8_t* saved_begin;
        const uint8_t* saved_position;
        const uint8_t* saved_end;
        byte_decoder saved_decoder;
        bool saved_keep_white_space;
        std::unique_ptr<input_frame> next;
    };

    // What reading a character changes, for reading one ahead and putting it back.
    struct read_state {
        const uint8_t* position;
        int line;
        char16_t pending_low;
    };
    read_state save() const { return {position_, line_, pending_low_}; }
    void restore(const read_state& s) {
        position_ = s.position;
        line_ = s.line;
        pending_low_ = s.pending_low;
    }
    bool at_end() const { return position_ >= end_ && pending_low_ == 0; }

    uint32_t read_char();
    uint32_t read_reference();
    void push_char(tool::array<char16_t>& out, uint32_t c);
    // Takes the run of ASCII bytes at the position for which plain(byte) holds, when nothing
    // is pending and the input is UTF-8: appended to out as characters (when out is given),
    // line feeds counted.
    template <class Plain>
    void take_ascii_run(tool::array<char16_t>* out, Plain plain);
    // The same for a run of plain text (no '<', '&', space character or byte from 0x80 up).
    inline void take_plain_text();
    // Takes the ASCII bytes from the position to run_end, which hold that many line feeds.
    inline void take_run(tool::array<char16_t>* out, const uint8_t* run_end, int lines);
    void notify(const uint8_t* p);
    bool pop_finished_inputs();
    bool join_white_space();
    void skip_space_bytes();
    int scan_tag(const uint8_t* start);
    int scan_attributes();
    bool apply_shorthand(const char* name, int length);
    void set_attribute(const char* name, int length, tool::ustring&& value);
    [[nodiscard]] bool read_attribute_value(tool::ustring& value);
    tool::ustring read_raw_text(const char* name);
    int finish_token(int kind, const uint8_t* start);

    const uint8_t* begin_;
    const uint8_t* position_;
    const uint8_t* end_;
    int token_ = token_end;
    const uint8_t* token_start_ = nullptr;
    int token_length_ = 0;
    bool pushed_back_ = false;
    scan_watcher* watcher_ = nullptr;
    tool::array<char16_t> text_;
    uint32_t tag_id_ = 0;
    // The last tag's name lies in the input until the next token is scanned.
    const uint8_t* tag_name_start_ = nullptr;
    int tag_name_length_ = 0;
    mutable tool::string tag_name_;
    mutable bool tag_name_made_ = true;
    std::unique_ptr<input_frame> inputs_;
    byte_decoder decoder_;
    bool keep_white_space_ = false;
    bool join_words_ = false;
    int line_ = 1;
    char16_t pending_low_ = 0;
    attribute_list attributes_;
    tool::array<char16_t> value_;
    tool::string name_buffer_;
    tool::string lowered_name_;
    // Attribute names met in this parse that are not fixed names, with their ids (which never
    // change once given), so that each is entered under the DOM lock once.
    struct known_attribute {
        tool::string name;
        int id;
    };
    tool::array<known_attribute> known_attributes_;
    int attribute_id_of(const char* name, int length);
    // Tag names met in this parse that are not built-in names, with their ids.
    tool::array<known_attribute> known_tags_;
    uint32_t tag_id_of(const char* name, int length);
    // Short attribute values met in this parse (class names, types, languages repeat), so
    // that equal values share one string: slots by a hash of the units (of the bytes for a
    // value taken from ASCII input), the last value of each slot kept with its hash.
    static constexpr int value_slots = 1024;
    static constexpr int shared_value_length = 48;
    struct shared_value {
        uint64_t hash = 0;
        tool::ustring text;
    };
    tool::array<shared_value> shared_values_;
    template <class Unit>
    tool::ustring value_string(const Unit* units, int length);
};

// The text as HTML character data: the five characters that markup gives meaning become
// references, so a URL shown on a page stays text.
tool::string escaped_as_text(const tool::string& text);

// The MIME type that the system sniffs from the first 256 bytes of loaded data (the URL a
// hint); the empty string when it cannot tell.
tool::string sniff_mime_type(const char16_t* url, const uint8_t* bytes, int length);

} // namespace html
