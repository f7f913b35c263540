// The multipart/form-data writer: the exact bytes of a field and of a file part, the boundary's
// form, and bodies posted to the test server and parsed back there by python3-multipart.
#include "loader_fixture.h"
#include "tests/support/http_server.h"

#include "net/multipart_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using html::pump::multipart_writer;
using html::pump::request;
using test_net::collecting_loader;
using test_net::fetch;
using test_net::make_request;
using test_net::server;
using test_net::text_of;

// Compares the bytes that multipart_writer puts into a request with the expected text. The writer
// works on the request itself: its constructor empties the data and sets a content type with a new
// boundary, each added field or file appends one part, and finish appends the closing delimiter.
// Most tests read the data straight back; the last one posts it and compares the server's list of
// parsed parts, where the content is in hex so that zero bytes and line breaks can stand in a line
// of text.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The bytes must be read as unsigned: where char is signed, 0xE9 would be negative and c >> 4
    // would index before the table. As unsigned it gives 'e' and then '9'.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Lengths are passed explicitly: bytes for the name, UTF-16 units for the value, so a character
// outside the basic plane counts as two.
void add_field(multipart_writer& w, const std::string& name, const std::u16string& value) {
    w.add_field(name.data(), int(name.size()), value.data(), int(value.size()));
}

// The content goes with its length and not as a zero-terminated string, so a file with zero bytes
// in it is written whole.
void add_file(multipart_writer& w, const std::string& name, const std::string& bytes,
              const std::string& file_name, const std::string& type) {
    w.add_file(name.data(), int(name.size()), reinterpret_cast<const uint8_t*>(bytes.data()),
               int(bytes.size()), file_name.data(), int(file_name.size()), type.data(),
               int(type.size()));
}

TEST(Multipart, OneFieldGivesTheExactBody) {
    auto r = make_request("http://127.0.0.1/");
    r->data.push(7); // emptied by the writer
    multipart_writer w(*r);
    // Copied now because finish leaves the writer's boundary empty, and the expected body still
    // needs it.
    std::string boundary = w.boundary().c_str();
    EXPECT_EQ(std::string(r->content_type.c_str()),
              "Content-Type: multipart/form-data; boundary=" + boundary);
    EXPECT_TRUE(r->data.is_empty());
    add_field(w, "a", u"1");
    w.finish();
    // Each part ends with its own line break, so the delimiter after it starts a new line. The
    // closing delimiter differs from the opening one by the two dashes after the boundary.
    EXPECT_EQ(text_of(*r), "--" + boundary +
                               "\r\n"
                               "Content-Disposition: form-data; name=\"a\"\r\n"
                               "Content-Type: text/plain; charset=utf-8\r\n"
                               "\r\n"
                               "1\r\n"
                               "--" +
                               boundary + "--\r\n\r\n");
    EXPECT_TRUE(w.boundary().is_empty());
}

TEST(Multipart, FilePartsAndTheirContentTypes) {
    // A type that is empty or holds a line break is replaced by application/octet-stream. Written
    // as given, "text/plain\r\nX-Injected: 1" would add a header line to the part; a lone \n is
    // enough for the replacement.
    struct {
        std::string type;
        std::string written;
    } cases[] = {
        {"", "application/octet-stream"},
        {"image/png", "image/png"},
        {"text/plain\r\nX-Injected: 1", "application/octet-stream"},
        {"text/plain\nX: 1", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        auto r = make_request("http://127.0.0.1/");
        multipart_writer w(*r);
        std::string boundary = w.boundary().c_str();
        // The length 3 is needed: built from the literal alone, the string would end at the zero
        // byte and hold just "x".
        add_file(w, "f", std::string("x\0y", 3), "a.bin", c.type);
        // finish is not called here, so the body stops after the part, with no closing delimiter.
        EXPECT_EQ(text_of(*r),
                  "--" + boundary +
                      "\r\n"
                      "Content-Disposition: form-data; name=\"f\"; filename=\"a.bin\"\r\n"
                      "Content-Type: " +
                      c.written + "\r\n\r\n" + std::string("x\0y", 3) + "\r\n")
            << c.type;
    }
}

TEST(Multipart, TheBoundaryIsThePrefixAndUpperCaseBase36AndNewEachTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        auto r = make_request("http://127.0.0.1/");
        multipart_writer w(*r);
        std::string b = w.boundary().c_str();
        // The prefix is ten dashes and "torvin-", 17 characters. Asserting it first also
        // guarantees that b is long enough for substr(17).
        ASSERT_EQ(b.compare(0, 17, "----------torvin-"), 0) << b;
        std::string suffix = b.substr(17);
        // Four words of at most seven base-36 digits each.
        EXPECT_GE(suffix.size(), 4u);
        // The words need not be padded to a fixed width, so each gives one to seven digits and the
        // suffix has 4 to 28 characters.
        EXPECT_LE(suffix.size(), 28u);
        for (char c : suffix)
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << b;
        seen.insert(b);
    }
    // The set drops repeats, so it reaches 20 only if no two writers chose the same boundary.
    EXPECT_EQ(seen.size(), 20u);
}

TEST(Multipart, ValuesAreUtf8WithLoneSurrogatesReplaced) {
    struct {
        std::u16string value;
        std::string bytes;
    } cases[] = {
        {u"", ""},
        {u"\u00e9\u4e2d", "\xc3\xa9\xe4\xb8\xad"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xef\xbf\xbdx"},
        {u"x" + std::u16string(1, char16_t(0xDC00)), "x\xef\xbf\xbd"},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        auto r = make_request("http://127.0.0.1/");
        multipart_writer w(*r);
        add_field(w, "v", c.value);
        std::string body = text_of(*r);
        std::string head = "charset=utf-8\r\n\r\n";
        // The charset text ends the part's last header, so the value begins right after this match
        // and runs to the part's closing line break.
        size_t at = body.find(head) + head.size();
        EXPECT_EQ(body.substr(at), c.bytes + "\r\n");
    }
}

TEST(Multipart, QuotesAndLineBreaksInNamesAreEncoded) {
    auto r = make_request("http://127.0.0.1/");
    multipart_writer w(*r);
    add_field(w, "a\"b\r\nc", u"1");
    add_file(w, "f", "x", "e\"vil\r\nX-Part: 1.txt", "text/plain");
    std::string body = text_of(*r);
    // A quote would end the quoted name early and a line break would end the header, so they
    // become %22, %0D and %0A. Other characters, such as the colon and space in the file name,
    // stay.
    EXPECT_NE(body.find("name=\"a%22b%0D%0Ac\"\r\n"), std::string::npos);
    EXPECT_NE(body.find("filename=\"e%22vil%0D%0AX-Part: 1.txt\"\r\n"), std::string::npos);
    EXPECT_EQ(body.find("\r\nX-Part"), std::string::npos);
}

TEST(Multipart, APostedBodyParsesBackFieldByField) {
    auto* s = server();
    ASSERT_TRUE(s);
    collecting_loader l;
    auto r = make_request(s->plain("/form"));
    r->method = html::pump::method_post;
    multipart_writer w(*r);
    std::string file(300, '\0');
    // Steps of 7 wrap at 256, and as 7 is odd the first 256 bytes take each byte value exactly
    // once, zero and line breaks included.
    for (int i = 0; i < 300; ++i)
        file[i] = char(i * 7);
    add_field(w, "a", u"1");
    // A line break followed by two dashes looks like the start of a delimiter. Without the
    // boundary after it, it has to come back as plain content.
    add_field(w, "text", u"h\u00e9 \r\n--x");
    add_field(w, "q\"x", u"quoted");
    add_field(w, "line\r\nContent-Type: evil", u"broken");
    add_file(w, "upload", file, "data.bin", "");
    add_file(w, "doc", "<p>", "\"a\".htm", "text/html");
    w.finish();
    // Taken before the request is sent, because the server's answer replaces the posted body in
    // the same data buffer.
    int length = r->data.size();
    fetch(l, r);
    ASSERT_EQ(r->status, 200u) << text_of(*r);
    // The escapes in names are not undone by the server's parser: "q\"x" comes back as q%22x, and
    // the name with a line break stays one name and adds no header. The upload part was given no
    // type and reports the default.
    std::string expected = "length " + std::to_string(length) + " " + std::to_string(length) +
                           "\n"
                           "part\nname a\ntype text/plain; charset=utf-8\ndata " +
                           hex("1") +
                           "\n"
                           "part\nname text\ntype text/plain; charset=utf-8\ndata " +
                           hex("h\xc3\xa9 \r\n--x") +
                           "\n"
                           "part\nname q%22x\ntype text/plain; charset=utf-8\ndata " +
                           hex("quoted") +
                           "\n"
                           "part\nname line%0D%0AContent-Type: evil\n"
                           "type text/plain; charset=utf-8\ndata " +
                           hex("broken") +
                           "\n"
                           "part\nname upload\nfilename data.bin\ntype application/octet-stream\n"
                           "data " +
                           hex(file) +
                           "\n"
                           "part\nname doc\nfilename %22a%22.htm\ntype text/html\ndata " +
                           hex("<p>") + "\n";
    EXPECT_EQ(text_of(*r), expected);
}

} // namespace
