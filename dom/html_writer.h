// Turning element trees back into text: the output streams (UTF-8 bytes, UTF-16 units, a
// file), the HTML writer with its escaping and indentation, the clipboard fragment writer and
// the plain-text writer of a range.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "dom/html_element.h"

#include <cstdint>
#include <cstdio>

namespace html {

// Where the writers put their output. The writers pass markup and entities through
// write_bytes (ASCII only) and characters through write_chars, one unit at a time.
class ostream {
public:
    virtual void write_chars(const char16_t* chars, int count) = 0;
    virtual void write_bytes(const char* bytes, int count) = 0;

protected:
    ~ostream() = default;
};

// Encodes UTF-16 units as UTF-8. A surrogate pair becomes one four-byte sequence even when its
// two units arrive in separate calls; a lone surrogate becomes U+FFFD.
class utf8_encoder {
public:
    // Appends the bytes of the units to out. A high surrogate at the end of the units is kept
    // back until the next call (or finish) tells whether its low half follows.
    void encode(const char16_t* units, int count, tool::array<uint8_t>& out);
    // Writes a high surrogate still kept back, as U+FFFD.
    void finish(tool::array<uint8_t>& out);
    bool has_pending() const { return pending_high_ != 0; }

private:
    char16_t pending_high_ = 0;
};

// Collects UTF-8 bytes in an array that the caller owns. A high surrogate at the end of a
// write stands in the array as U+FFFD until its low half comes, so the array is valid UTF-8
// after every write.
class ostream_buffer : public ostream {
public:
    explicit ostream_buffer(tool::array<uint8_t>& target) : out(target) {}
    void write_chars(const char16_t* chars, int count) override;
    void write_bytes(const char* bytes, int count) override;

    tool::array<uint8_t>& out;

private:
    tool::array<uint8_t> scratch_;
    char16_t provisional_high_ = 0; // the high surrogate written as U+FFFD just now
    int provisional_end_ = -1;      // the array's length right after that U+FFFD
};

// Collects UTF-16 units in an array that the caller owns. Bytes are read as UTF-8 (the writers
// only pass ASCII this way).
class ostream_buffer_w : public ostream {
public:
    explicit ostream_buffer_w(tool::array<char16_t>& target) : out(target) {}
    void write_chars(const char16_t* chars, int count) override;
    void write_bytes(const char* bytes, int count) override;

    tool::array<char16_t>& out;
};

// Writes UTF-8 into a file, created or truncated; the file is closed by the destructor.
class ostream_file : public ostream {
public:
    explicit ostream_file(const tool::ustring& path);
    ostream_file(const ostream_file&) = delete;
    ostream_file& operator=(const ostream_file&) = delete;
    ~ostream_file();

    bool is_open() const { return file_ != nullptr; }
    void write_chars(const char16_t* chars, int count) override;
    void write_bytes(const char* bytes, int count) override;

private:
    void put(const tool::array<uint8_t>& bytes);

    std::FILE* file_ = nullptr;
    tool::array<uint8_t> scratch_;
    utf8_encoder encoder_;
};

namespace html_writer {

// One character of text or of an attribute value, escaped; U+00A0 is "&nbsp;" and a carriage
// return (a <br> in the tree) "<br/>" everywhere. With raw line breaks (attribute values, text
// that preserves white space) a line feed is written as CR LF; without, it is dropped.
void write_char(ostream& out, char16_t c, bool raw_line_breaks);
// One character as it is, but U+00A0 as a space.
void write_text_char(ostream& out, char16_t c);

// The start and end tags of an element; depth counts indentation levels of one serialisation.
void write_start_tag(block* e, ostream& out, int& depth);
void write_end_tag(block* e, ostream& out, int& depth);

// The plain text of the range [start, end).
void write_text_range(ostream& out, const bookmark& start, const bookmark& end);
// The HTML of the range [start, end) between the clipboard fragment markers, inside the tags
// of the ends' ancestors below their common ancestor; answers that ancestor (none, and nothing
// is written, when the ends have none).
block* write_fragment_html(ostream& out, const bookmark& start, const bookmark& end);

// Whether an attribute name reads back as the same attribute (names are found without regard
// to ASCII case) and every reader sees one name: ASCII letters, digits, "-", "_" and ":" only.
// Other names are left out of the markup.
bool is_writable_attribute_name(const char* name);

} // namespace html_writer

// The rings of buffers in which the API hands text to the host, one per thread and kind: each
// call empties the next of sixteen buffers (keeping its storage) and answers it, so a result
// stays valid until the same thread has made sixteen further calls.
tool::array<uint8_t>* next_api_byte_buffer();
tool::array<char16_t>* next_api_string_buffer();

} // namespace html

namespace tool {

// Reads a decimal number with an optional sign, fraction and exponent after leading white
// space; 0, with end where reading stopped, when no digit is found. Magnitudes beyond the
// doubles give infinity with the number's sign, tiny ones zero with its sign.
double str_to_double(const char* text, const char** end);

} // namespace tool
