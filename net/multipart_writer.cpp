// Multipart/form-data bodies: the boundary from a new GUID and the pieces of field and file parts.
#include "net/multipart_writer.h"

#include "core/tool_utf.h"
#include "platform/ole32/ole32.h"

#include <cstring>
#include <new>

namespace html {
namespace pump {

namespace {

// A 32-bit word in upper-case base 36, as the C library's ultoa writes it with radix 36.
void append_base36(uint32_t word, tool::string& out) {
    // A 32-bit word needs at most seven digits in base 36, since 36^7 exceeds 2^32, so eight
    // places are enough.
    char digits[8];
    int n = 0;
    // The digits come out lowest first and are written back in reverse: 1295 gives Z and Z, 36
    // gives 0 then 1 and is written "10". The do loop runs once even for 0, which gives "0".
    do {
        uint32_t d = word % 36;
        digits[n++] = char(d < 10 ? '0' + d : 'A' + (d - 10));
        word /= 36;
    } while (word);
    while (n)
        out += digits[--n];
}

tool::string new_boundary() {
    GUID guid;
    std::memset(&guid, 0, sizeof guid);
    // Without a random source the suffix is that of the zero GUID; the body stays well formed.
    (void)CoCreateGuid(&guid);
    uint32_t words[4];
    static_assert(sizeof words == sizeof guid, "a GUID is four 32-bit words");
    // The GUID is read as plain words by copying, which needs no alignment or aliasing
    // assumptions; the four words add between 4 and 28 digits to the prefix.
    std::memcpy(words, &guid, sizeof words);
    tool::string out(multipart_boundary_prefix);
    for (uint32_t w : words)
        append_base36(w, out);
    return out;
}

bool has_line_break(const char* text, int length) {
    for (int i = 0; i < length; ++i)
        if (text[i] == '\r' || text[i] == '\n') return true;
    return false;
}

// UTF-16 to UTF-8 with every unpaired surrogate as U+FFFD.
void append_utf8(const char16_t* units, int count, tool::array<uint8_t>& out) {
    for (int i = 0; i < count; ++i) {
        uint32_t c = units[i];
        // A pair is joined only when its second half lies within count. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the extra step of i skips the low half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        tool::utf8_append_char(c, out);
    }
}

} // namespace

// The writer keeps a reference, so the request must outlive it. The content type is fixed here,
// before any part, and names the same boundary that the boundary lines use.
multipart_writer::multipart_writer(request& r) : request_(r), boundary_(new_boundary()) {
    request_.data.clear();
    request_.content_type = tool::string("Content-Type: multipart/form-data; boundary=");
    request_.content_type += boundary_;
}

void multipart_writer::append(const char* text) {
    append(text, int(std::strlen(text)));
}

void multipart_writer::append(const char* bytes, int count) {
    // Empty pieces are accepted and add nothing, which the run copying in append_quoted_name
    // relies on.
    if (count <= 0) return;
    int before = request_.data.size();
    request_.data.append(reinterpret_cast<const uint8_t*>(bytes), count);
    // A body that did not grow by exactly count bytes becomes an exception, so a truncated piece
    // does not pass unnoticed.
    if (request_.data.size() != before + count) throw std::bad_alloc();
}

void multipart_writer::append_quoted_name(const char* name, int length) {
    append("\"");
    // Bytes that need no escape are copied in runs; run is the start of the part not yet written.
    // For a"b the loop writes a and %22, and the tail after the loop adds b.
    int run = 0;
    for (int i = 0; i < length; ++i) {
        const char* escape = name[i] == '"'    ? "%22"
                             : name[i] == '\r' ? "%0D"
                             : name[i] == '\n' ? "%0A"
                                               : nullptr;
        if (!escape) continue;
        append(name + run, i - run);
        append(escape);
        run = i + 1;
    }
    append(name + run, length - run);
    append("\"");
}

void multipart_writer::append_boundary_line() {
    append("--");
    append(boundary_.c_str(), boundary_.length());
    append("\r\n");
}

void multipart_writer::add_field(const char* name, int name_length, const char16_t* value,
                                 int length) {
    append_boundary_line();
    append("Content-Disposition: form-data; name=");
    append_quoted_name(name, name_length);
    append("\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n");
    if (length > 0) append_utf8(value, length, request_.data);
    // This CRLF ends the value and puts the next boundary line at the start of a line.
    append("\r\n");
}

void multipart_writer::add_file(const char* name, int name_length, const uint8_t* bytes,
                                int byte_count, const char* file_name, int file_name_length,
                                const char* content_type, int content_type_length) {
    append_boundary_line();
    append("Content-Disposition: form-data; name=");
    append_quoted_name(name, name_length);
    append("; filename=");
    append_quoted_name(file_name, file_name_length);
    append("\r\nContent-Type: ");
    // A type with a line break is replaced as a whole, because a CR or LF would start a new header
    // line in the part.
    if (content_type_length <= 0 || has_line_break(content_type, content_type_length))
        append("application/octet-stream");
    else
        append(content_type, content_type_length);
    append("\r\n\r\n");
    append(reinterpret_cast<const char*>(bytes), byte_count);
    append("\r\n");
}

// Must come last: the boundary is emptied here, so a part added afterwards would get a line that
// does not match the content type.
void multipart_writer::finish() {
    append("--");
    append(boundary_.c_str(), boundary_.length());
    append("--\r\n\r\n");
    boundary_ = tool::string();
}

} // namespace pump
} // namespace html
