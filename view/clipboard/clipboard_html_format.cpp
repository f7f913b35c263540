// The "HTML Format" text: its writer (a fixed 97-byte header whose values are patched once the
// document is in place) and its header reader.
#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_writer.h"
#include "view/clipboard/clipboard.h"

#include "core/tool_startup.h"
#include "platform/user32/user32_clipboard.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace html {

namespace {

// Every value has a fixed width of eight digits, so patch can overwrite it in place without moving
// the document behind it. The lines take 13 + 20 + 18 + 24 + 22 = 97 bytes, and offsets count from
// the first byte of the header.
const char header_template[] = "Version:1.0\r\n"
                               "StartHTML:00000000\r\n"
                               "EndHTML:00000000\r\n"
                               "StartFragment:00000000\r\n"
                               "EndFragment:00000000\r\n";
static_assert(sizeof header_template - 1 == clipboard_html_header_length, "the header is 97 bytes");

const char start_marker[] = "<!--StartFragment-->";
const char end_marker[] = "<!--EndFragment-->";
const char body_ltr[] = "<html><body>";
const char body_rtl[] = "<html><body dir=\"rtl\">";
const char document_end[] = "</body></html>";

int length_of(const char* text) {
    return int(std::strlen(text));
}

// The first occurrence of the text in the count bytes from from on, or -1.
int find(const uint8_t* bytes, int count, int from, const char* text) {
    // The loop stops where fewer than n bytes remain, so an empty range is not read and gives -1.
    int n = length_of(text);
    for (int i = from; i + n <= count; ++i)
        if (bytes[i] == uint8_t(text[0]) && std::memcmp(bytes + i, text, size_t(n)) == 0) return i;
    return -1;
}
int find(const tool::array<uint8_t>& bytes, int from, const char* text) {
    return find(bytes.begin(), bytes.size(), from, text);
}

void append(tool::array<uint8_t>& out, const char* text) {
    out.append(reinterpret_cast<const uint8_t*>(text), length_of(text));
}

// Writes the value as eight digits after "name:" in the header.
void patch(tool::array<uint8_t>& text, const char* name, int value) {
    // The search starts at the front of the text, so it meets the name in the header before any
    // same word in the document.
    int at = find(text, 0, name);
    if (at < 0) return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", unsigned(value));
    // Skips the name and its colon and copies eight characters without the terminator, so the line
    // break behind them stays: 97 becomes 00000097. A value of more than eight digits would be
    // cut, so the writer limits the total length first.
    std::memcpy(text.begin() + at + length_of(name) + 1, digits, 8);
}

bool equal_name(const uint8_t* name, int count, const char* wanted) {
    return tool::equal_ignoring_case(reinterpret_cast<const char*>(name), count, wanted);
}

// The leading decimal number of the value, read as atoi reads it (white space, a sign,
// digits), held within the int range.
int leading_number(const uint8_t* value, int count) {
    int i = 0;
    while (i < count && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < count && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    long long n = 0;
    // Once n has passed INT_MAX further digits are skipped, so the long long cannot overflow
    // however long the number is. 2147483648 stops one above the limit and is then held at
    // 2147483647. A value without digits gives 0.
    for (; i < count && value[i] >= '0' && value[i] <= '9'; ++i)
        if (n <= INT_MAX) n = n * 10 + (value[i] - '0');
    if (n > INT_MAX) n = INT_MAX;
    return int(negative ? -n : n);
}

} // namespace

// Builds the text front to back with zeros in the header, then searches the finished text for the
// offsets and patches them in. The result ends with a zero byte that its size counts; an empty
// array means that the text would be too long.
tool::array<uint8_t> clipboard_html_format_text(const uint8_t* html, int length,
                                                const html_format_options& o) {
    using added = html_format_options::added_markers;
    tool::array<uint8_t> text;
    if (length < 0 || !html) length = 0;
    // Both markers are looked up in the caller's bytes before anything is added, because the
    // choice below depends on what the input brought along.
    bool has_start = find(html, length, 0, start_marker) >= 0;
    bool has_end = find(html, length, 0, end_marker) >= 0;
    bool add_start = o.markers == added::when_no_start
                         ? !has_start
                         : o.markers == added::each_missing && !has_start;
    // With when_no_start the end marker depends on the start marker too: both are added or
    // neither. With each_missing each marker is judged by itself, and with any other setting none
    // is added.
    bool add_end = o.markers == added::when_no_start ? !has_start
                                                     : o.markers == added::each_missing && !has_end;
    const char* marker_break = o.markers == added::each_missing ? "\r\n" : "";
    // The sum is made in long long, so a length near INT_MAX cannot overflow it. The 2 stands for
    // the line break that both layouts put after the fragment.
    long long total = (long long)clipboard_html_header_length + length_of(o.document_start) +
                      length + 2 + length_of(o.document_end) +
                      (add_start ? length_of(start_marker) + length_of(marker_break) : 0) +
                      (add_end ? length_of(end_marker) + length_of(marker_break) : 0);
    if (total >= clipboard_html_max_length) return text;

    text.append(reinterpret_cast<const uint8_t*>(header_template), clipboard_html_header_length);
    append(text, o.document_start);
    int html_start = text.size();
    if (add_start) {
        append(text, start_marker);
        append(text, marker_break);
    }
    text.append(html, length);
    // Taken before the line break and any added end marker, so it is the offset just past the
    // caller's bytes. It serves as EndFragment when no end marker is found.
    int fragment_end = text.size();
    // The layouts differ in order: each_missing puts its end marker directly behind the fragment
    // and the line break after it, while the other settings put the line break first.
    if (o.markers == added::each_missing) {
        if (add_end) {
            append(text, end_marker);
            append(text, marker_break);
        }
        append(text, "\r\n");
    } else {
        append(text, "\r\n");
        if (add_end) append(text, end_marker);
    }
    append(text, o.document_end);

    patch(text, "StartHTML", clipboard_html_header_length);
    // Must come before the closing zero is pushed, as that byte is not part of the document. The
    // fragment "abc" in a left-to-right body with both markers added gives 97 + 12 + 20 + 3 + 2 +
    // 18 + 14 = 166.
    patch(text, "EndHTML", text.size());
    // Searching the finished text finds a marker wherever it came from: the input, the document
    // start or the lines above.
    int start_at = find(text, clipboard_html_header_length, start_marker);
    int end_at = find(text, clipboard_html_header_length, end_marker);
    if (start_at < 0 && o.plaintext_fragment) {
        int plain = find(text, html_start, "<plaintext>");
        if (plain >= 0) {
            start_at = plain + length_of("<plaintext>");
            end_at = find(text, start_at, "</plaintext>");
            // Without a closing tag the start is dropped as well, so both fragment fields keep the
            // zeros of the template.
            if (end_at < 0) start_at = -1;
        }
    }
    if (start_at >= 0) patch(text, "StartFragment", start_at);
    // A fragment with its own start marker but no end marker ends where its bytes end.
    if (start_at >= 0) patch(text, "EndFragment", end_at >= 0 ? end_at : fragment_end);
    text.push(0);
    return text;
}

tool::array<uint8_t> clipboard_html_format_text(const uint8_t* fragment, int length, bool rtl) {
    html_format_options o;
    o.document_start = rtl ? body_rtl : body_ltr;
    o.document_end = document_end;
    return clipboard_html_format_text(fragment, length, o);
}

tool::array<uint8_t> clipboard_write_html(view* v, const bookmark& start, const bookmark& end) {
    tool::array<uint8_t> serialised;
    ostream_buffer out(serialised);
    block* common = html_writer::write_fragment_html(out, start, end);
    // An empty array tells the caller that there is nothing to put on the clipboard;
    // clipboard_copy_all then places the text alone.
    if (!common) return tool::array<uint8_t>();
    // The direction comes from the block the writer returned, and decides whether the body gets
    // dir="rtl".
    bool rtl = common->get_style(v)->chars.direction == direction_rtl;
    return clipboard_html_format_text(serialised.begin(), serialised.size(), rtl);
}

bool clipboard_parse_html_header(int& start_html, int& end_html, tool::bytes text,
                                 int& start_fragment, int& end_fragment, tool::string& source_url,
                                 const html_header_options& o) {
    // The four numbers are reset even when the result is false. source_url is written only when a
    // SourceUrl line is met, so otherwise the caller's value stays.
    start_html = end_html = start_fragment = end_fragment = 0;
    const uint8_t* p = text.start;
    int n = text.length;
    if (n <= 0 || p[0] == 0) return false;
    // Bytes up to the space separate the lines; bytes from 0x80 on too, unless values keep
    // them.
    auto separates = [&](uint8_t c) { return c <= 0x20 || (!o.rich_values && c >= 0x80); };
    auto in_value = [&](uint8_t c) {
        return o.rich_values ? c != '\r' && c != '\n' && c != 0 : c >= 0x20 && c < 0x80;
    };
    bool complete = false;
    int at = 0;
    while (at < n) {
        // Tested between lines only. Getting as far as StartHTML ends the header and counts as
        // complete, even if other fields were absent.
        if (start_html != 0 && at >= start_html) {
            complete = true;
            break;
        }
        while (at < n && p[at] != 0 && separates(p[at]))
            ++at;
        if (at >= n || p[at] == 0) break;
        int name = at;
        while (at < n && p[at] != ':' && !(o.rich_values && (p[at] == '\r' || p[at] == '\n')))
            ++at;
        int name_length = at - name;
        if (at < n && p[at] == ':') ++at;
        int value = at;
        while (at < n && in_value(p[at]))
            ++at;
        int value_length = at - value;
        ++at; // the CR that ends the line

        // Names match in full and without regard to case. A line with another name, such as
        // Version, is passed over.
        if (equal_name(p + name, name_length, "StartHTML"))
            start_html = leading_number(p + value, value_length);
        else if (equal_name(p + name, name_length, "EndHTML"))
            end_html = leading_number(p + value, value_length);
        else if (equal_name(p + name, name_length, "StartFragment"))
            start_fragment = leading_number(p + value, value_length);
        else if (equal_name(p + name, name_length, "EndFragment"))
            end_fragment = leading_number(p + value, value_length);
        else if (equal_name(p + name, name_length, "SourceUrl")) {
            source_url = tool::string(reinterpret_cast<const char*>(p + value), value_length);
            if (o.rich_values) source_url = tool::to_utf8(tool::url_unescape(source_url.c_str()));
        }

        if (at < n && p[at] == 0) break;
    }
    // The scan ended before it could see StartHTML reached, so the header counts only if all four
    // offsets were given and are not zero.
    if (!complete)
        complete = start_html != 0 && end_html != 0 && start_fragment != 0 && end_fragment != 0;
    if (complete && o.check_order) {
        // The length of the text: up to its first zero byte.
        int length = 0;
        while (length < n && p[length] != 0)
            ++length;
        // An absent fragment offset fails here: it is still 0, and a StartHTML of 97 is not at or
        // below it.
        complete = 0 <= start_html && start_html <= start_fragment &&
                   start_fragment <= end_fragment && end_fragment <= end_html && end_html <= length;
    }
    return complete;
}

bool clipboard_parse_html_header(int& start_html, int& end_html, tool::bytes text,
                                 int& start_fragment, int& end_fragment, tool::string& source_url) {
    return clipboard_parse_html_header(start_html, end_html, text, start_fragment, end_fragment,
                                       source_url, html_header_options());
}

namespace {

// The document part of an "HTML Format" text, for the platform's shared clipboard.
std::string document_of_html_format(const std::string& text) {
    int start = 0, end = 0, fragment_start = 0, fragment_end = 0;
    tool::string source;
    tool::bytes whole(reinterpret_cast<const uint8_t*>(text.data()),
                      int(std::min<size_t>(text.size(), INT_MAX)));
    (void)clipboard_parse_html_header(start, end, whole, fragment_start, fragment_end, source);
    int size = int(whole.length);
    // A start inside the text keeps substr from throwing, and an end past the text is cut to its
    // size: start 97 and end 500 in 166 bytes give 69 bytes. If the offsets do not fit, the whole
    // text is returned, which is why the parser's result can be ignored.
    if (start > 0 && start < size && end > start)
        return text.substr(size_t(start), size_t(std::min(end, size) - start));
    return text;
}

std::string html_format_of_document(const std::string& document) {
    tool::array<uint8_t> text =
        clipboard_html_format_text(reinterpret_cast<const uint8_t*>(document.data()),
                                   int(std::min<size_t>(document.size(), INT_MAX)), false);
    // The writer returns an empty array for a document that is too long; this passes it on as an
    // empty string.
    if (text.size() == 0) return std::string();
    return std::string(reinterpret_cast<const char*>(text.head()), size_t(text.size()));
}

void register_html_format_codec() {
    user32::html_format_codec codec;
    codec.document_of = document_of_html_format;
    codec.html_format_of = html_format_of_document;
    user32::set_html_format_codec(codec);
}

void unregister_html_format_codec() {
    // Replaces the two functions with a default-constructed codec.
    user32::set_html_format_codec(user32::html_format_codec());
}

} // namespace

} // namespace html

VANTLE_STARTUP_STEP(html_format_codec_step, view, html::register_html_format_codec,
                    html::unregister_html_format_codec);
