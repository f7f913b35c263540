// The pull tokenizer of XML and HTML-like text behind the script class XMLScanner: each call
// of token answers the kind of the next token read from a character stream and leaves its
// parts (tag name, attribute name, value) in the scanner. It builds no tree and checks no
// well-formedness.
#pragma once

#include "script/vm/value.h"

#include <string>

namespace qrl {

class stream;
class VM;

// The token kinds (the class constants of XMLScanner).
enum xml_token : int {
    xml_error = -1,
    xml_eof = 0,
    xml_head = 1,
    xml_tail = 2,
    xml_head_end = 3,
    xml_empty_head_end = 4,
    xml_attr = 5,
    xml_text = 6,
    xml_comment = 7,
    xml_cdata = 8,
    xml_pi = 9,
    xml_word = 10,
    xml_space = 11,
    xml_doctype = 12,
};

// No token pushed back by step_back.
constexpr int xml_no_token = -100;
// Tag and attribute names keep at most this many UTF-16 units; further ones are dropped.
constexpr int xml_name_limit = 127;
// An entity reference's name or number has at most this many characters.
constexpr int xml_entity_limit = 31;

class xml_scanner {
public:
    // Where the next token is read from.
    enum class scan_state { text, tag, attribute };

    // The next token read from source (null: the input has ended), or the token pushed back
    // by step_back; remembered as the last token. With words, text comes as runs of
    // whitespace (SPACE) and of other characters (WORD).
    int token(stream* source, bool words);
    // Makes the next token call answer the last token again.
    void step_back() { pushed_token = last_token; }

    const std::u16string& value_text() const { return value; }
    std::u16string tag() const { return std::u16string(tag_name, size_t(tag_length)); }
    std::u16string attribute() const { return std::u16string(attr_name, size_t(attr_length)); }

    scan_state state = scan_state::text;
    std::u16string value;
    char16_t tag_name[xml_name_limit] = {};
    int tag_length = 0;
    char16_t attr_name[xml_name_limit] = {};
    int attr_length = 0;
    // One character of look-ahead; 0 = none.
    int pushed_char = 0;
    // Starts at 1; every U+000A read from the stream adds one.
    int line = 1;
    bool words = false;
    // The script Stream object read from (the script class keeps it; the collector moves it).
    qrl::value stream_object = null_reference;
    int last_token = xml_no_token;
    int pushed_token = xml_no_token;

private:
    // The look-ahead character or the next one of the source; 0 at the end of the input. The
    // first answer of 0 or below from the source ends the input for good.
    int get_char();
    void push_back(int c) { pushed_char = c; }
    void append(std::u16string& to, int c);
    // After '&': decodes a reference into value, or puts what was read there as written.
    // False when the input ended inside it.
    bool read_entity();

    int scan_text();
    int scan_words(int first);
    int scan_tag();
    int scan_attribute();
    // Everything up to the terminator goes into value; false when the input ended first.
    bool read_until(const char16_t* terminator, size_t length);
    void store_name(char16_t* name, int& length, int c);

    stream* source_ = nullptr;
    // A byte-order mark that comes first is no character of the text.
    bool started_ = false;
    bool ended_ = false;
};

} // namespace qrl
