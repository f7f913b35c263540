// The writer of multipart/form-data request bodies: fields and files appended to a request's
// data between boundary lines.
#pragma once

#include "net/html_request.h"

#include <cstdint>

namespace html {
namespace pump {

// Writes one body into one request. Construction empties the request's data and sets its
// content-type line; the parts follow in the order they are added, and finish() closes the
// body. Names, file names and content types never break out of their header line: a double
// quote, CR and LF in a name are written as %22, %0D and %0A, and a content type holding CR or
// LF is written as application/octet-stream.
class multipart_writer {
public:
    explicit multipart_writer(request& r);
    multipart_writer(const multipart_writer&) = delete;
    multipart_writer& operator=(const multipart_writer&) = delete;

    // A text field; the value is written as UTF-8, a lone surrogate as U+FFFD.
    void add_field(const char* name, int name_length, const char16_t* value, int length);
    // A file part; a content type of length 0 is written as application/octet-stream.
    void add_file(const char* name, int name_length, const uint8_t* bytes, int byte_count,
                  const char* file_name, int file_name_length, const char* content_type,
                  int content_type_length);
    // Appends the closing boundary line and one more CRLF, and releases the boundary.
    void finish();

    const tool::string& boundary() const { return boundary_; }

private:
    void append(const char* text);
    void append(const char* bytes, int count);
    void append_quoted_name(const char* name, int length);
    void append_boundary_line();

    request& request_;
    tool::string boundary_;
};

// The boundary prefix; a unique suffix of upper-case base-36 digits follows it.
constexpr const char multipart_boundary_prefix[] = "----------torvin-";

} // namespace pump
} // namespace html
