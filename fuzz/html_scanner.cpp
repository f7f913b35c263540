// Feeds random bytes to the HTML scanner (first byte: charset and white-space mode, then the
// document), reading raw text after script and textarea tags and including a second input,
// and to the rich-document markup tokenizer.
#include "dom/html_scanner.h"
#include "dom/html_tags.h"
#include "dom/markup_scanner.h"

#include <cstddef>
#include <cstdint>

namespace {

// Eight entries, one for each value of the three mode bits that index the table, so both scanners
// can use it without a range check.
const char* const charsets[] = {"utf-8",      "",       "windows-1251", "shift_jis",
                                "iso-8859-1", "euc-kr", "big5",         "utf-7"};

void scan_html(const uint8_t* data, int size, uint8_t mode) {
    // A mode of 0x0B, for example, picks shift_jis (low bits 3) and keeps white space (bit 3 set).
    html::html_scanner s(data, size, charsets[mode & 7]);
    s.set_keep_white_space((mode & 8) != 0);
    bool included = false;
    // The cap ends the run even if the scanner has not reported the end by then.
    for (int n = 0; n < 100000; ++n) {
        int kind = s.next_token();
        if (kind == html::token_end) break;
        if (kind != html::token_start_tag) continue;
        switch (s.tag_id()) {
        case html::tag_script:
            s.read_script_text();
            break;
        case html::tag_textarea:
            s.read_textarea_text();
            break;
        case html::tag_meta:
            s.set_charset("windows-1252");
            break;
        case html::tag_include:
            // The pushed half may itself hold an include tag; without the flag it would be pushed
            // again each time one was met.
            if (!included) {
                included = true;
                // An odd size gives the extra byte to the pushed half: of 5 bytes, the last 3 go
                // in.
                int half = size / 2;
                s.push_input(tool::string("doc"), tool::string(n % 2 ? "doc" : "part"),
                             tool::array<uint8_t>(data + half, size - half));
            }
            break;
        default:
            break;
        }
    }
}

void scan_markup(const uint8_t* data, int size, uint8_t mode) {
    markup_scanner s(data, size,
                     mode & 1 ? html::input_encoding::ansi : html::input_encoding::utf8);
    // Bits 1 to 3 count only when bit 0 chose ANSI: mode 0x97 gives shift_jis with newlines kept
    // and raw off.
    if (mode & 1) s.set_charset(charsets[(mode >> 1) & 7]);
    s.set_keep_newlines((mode & 16) != 0);
    s.set_raw((mode & 32) != 0);
    markup_range range;
    for (int n = 0; n < 100000; ++n) {
        int kind = s.next_token();
        if (kind == html::token_end) break;
        // A missing end tag is an answer like any other here.
        if (kind == html::token_start_tag && s.tag_name() == "script")
            static_cast<void>(s.scan_script_text(range));
        if (kind == html::token_start_tag && s.tag_name() == "style")
            static_cast<void>(s.scan_style_text(range));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The mode byte must exist; a size of 1 scans an empty document.
    if (size < 1 || size > 65536) return 0;
    html::init_element_definitions();
    uint8_t mode = data[0];
    // The top bit picks the scanner, and the same byte goes on to it for its lower bits.
    if (mode & 0x80)
        scan_markup(data + 1, int(size - 1), mode);
    else
        scan_html(data + 1, int(size - 1), mode);
    return 0;
}
