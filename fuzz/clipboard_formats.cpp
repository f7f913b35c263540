// Fuzz target of the clipboard formats read from other programs: "HTML Format" bytes through
// the header reader and the document reader, and the writer's own text read back whole.
#include "platform/kernel32_global.h"
#include "platform/user32_clipboard.h"
#include "view/clipboard.h"

#include <cstdlib>
#include <cstring>

namespace {

// Puts the bytes on the clipboard as "HTML Format", as another program would.
void put_html_format(const uint8_t* data, size_t size) {
    static UINT format = RegisterClipboardFormatW(u"HTML Format");
    if (!OpenClipboard(nullptr)) std::abort();
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block && size) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    if (block && !SetClipboardData(format, block)) GlobalFree(block);
    CloseClipboard();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    int n = int(size);

    int start_html, end_html, start_fragment, end_fragment;
    tool::string url;
    bool parsed = html::clipboard_parse_html_header(start_html, end_html, tool::bytes(data, n),
                                                    start_fragment, end_fragment, url);
    if (parsed && start_html == 0) std::abort();
    if (url.length() > n) std::abort();

    // The document part is a run of the bytes before the first zero (or all of them, with the
    // zero the read adds, when the header cannot be read).
    put_html_format(data, size);
    tool::array<uint8_t> document;
    tool::string source;
    bool read = html::clipboard_read_html_document(document, source);
    const void* zero = std::memchr(data, 0, size);
    int text_length = zero ? int(static_cast<const uint8_t*>(zero) - data) : n;
    if (read != (size > 0)) std::abort();
    if (read && document.size() > text_length + 1) std::abort();

    // The writer's text around a fragment without zeros reads back as its document.
    if (!zero) {
        tool::array<uint8_t> text = html::clipboard_html_format_text(data, n, n % 2 == 1);
        if (text.size() == 0) std::abort();
        if (!html::clipboard_parse_html_header(start_html, end_html, tool::bytes(text),
                                               start_fragment, end_fragment, url))
            std::abort();
        // The offsets name the first markers, so a fragment holding an end marker before its
        // start marker gives an end before the start.
        if (start_html != 97 || end_html != text.size() - 1 || start_fragment < 109 ||
            end_fragment < 109 || start_fragment >= end_html || end_fragment > end_html)
            std::abort();
        if (!html::clipboard_write_html_bytes(text.begin(), text.size() - 1)) std::abort();
        if (!html::clipboard_read_html_document(document, source)) std::abort();
        if (document.size() != end_html - 97 ||
            std::memcmp(document.begin(), text.begin() + 97, size_t(document.size())) != 0)
            std::abort();
    }
    return 0;
}
