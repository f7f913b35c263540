// The rich editor's "HTML Format" texts over the clipboard's writer and header reader.
#include "richdoc/rich_html_format.h"

#include "core/tool_os.h"
#include "core/tool_string.h"
#include "dom/html_writer.h"
#include "platform/kernel32/kernel32_string_type.h"
#include "richdoc/rich_html_writer.h"
#include "view/clipboard/clipboard.h"

#include <cstring>

namespace rubric {

namespace {

// Builds clipboard texts from a visitor's export or from given HTML, reads such a text's header
// back, and classifies characters for word motion. Both builders call the same clipboard writer
// and differ in their input and options; this helper turns the bytes they get back into a string,
// and an empty array into an empty string.
tool::string string_of(const tool::array<uint8_t>& text) {
    // The writer's terminating zero is not part of the string.
    int length = text.size();
    if (length > 0 && text[length - 1] == 0) --length;
    return tool::string(reinterpret_cast<const char*>(text.begin()), length);
}

} // namespace

tool::string make_html_format(editor_view* owner, visitor& v) {
    tool::array<uint8_t> exported;
    html::ostream_buffer stream(exported);
    html_writer writer(owner, stream);
    // The visitor is the caller's own and is moved here, so the export begins at the start
    // wherever it stood before.
    v.to_start();
    write_rich_html(writer, v, export_absolute);
    html::html_format_options o;
    o.document_start = "";
    o.document_end = "";
    o.markers = html::html_format_options::added_markers::none;
    o.plaintext_fragment = true;
    return string_of(html::clipboard_html_format_text(exported.begin(), exported.size(), o));
}

tool::string make_html_format_from_text(const char* html) {
    html::html_format_options o;
    o.document_start = "<rubric><body>";
    o.document_end = "</body>\r\n</rubric>";
    o.markers = html::html_format_options::added_markers::each_missing;
    // A null pointer is passed on with length 0, which keeps strlen away from it.
    int length = html ? int(std::strlen(html)) : 0;
    return string_of(
        html::clipboard_html_format_text(reinterpret_cast<const uint8_t*>(html), length, o));
}

bool parse_html_format(const tool::string& text, int& start_html, int& end_html,
                       int& start_fragment, int& end_fragment, tool::string& source_url) {
    html::html_header_options o;
    o.rich_values = true;
    o.check_order = true;
    return html::clipboard_parse_html_header(
        start_html, end_html,
        tool::bytes(reinterpret_cast<const uint8_t*>(text.c_str()), text.length()), start_fragment,
        end_fragment, source_url, o);
}

bool is_word_char_by_os_type(char16_t c) {
    WORD type = 0;
    if (tool::os_version() < tool::os_windows_nt4) {
        // The older family knows only 8-bit text: the character in the ANSI code page.
        tool::string narrow(&c, 1);
        // GetStringTypeA writes one word per byte, so the array has room for the four bytes the
        // length test admits; only the first word is used.
        WORD types[4] = {0, 0, 0, 0};
        if (narrow.length() > 0 && narrow.length() <= 4 &&
            GetStringTypeA(LOCALE_USER_DEFAULT, CT_CTYPE1, narrow.c_str(), narrow.length(), types))
            type = types[0];
    } else {
        (void)GetStringTypeW(CT_CTYPE1, &c, 1, &type);
    }
    // The types are bits of one word, so either is enough. When the narrow conversion gives
    // nothing, type stays 0 and only the underscore and the apostrophe pass.
    return (type & (C1_ALPHA | C1_DIGIT)) != 0 || c == u'_' || c == u'\'';
}

} // namespace rubric
