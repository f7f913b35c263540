// Fuzz target of the clipboard formats read from other programs: "HTML Format" bytes through
// the header reader and the document reader, the writer's own text read back whole, and the
// same bytes split into the blocks of another program's drag ("HTML Format", UTF-16 text,
// DROPFILES, "FileGroupDescriptorW", "UniformResourceLocatorW", "JSON Data Format") entering,
// moving over and dropped on a window view.
#include "fuzz/fuzz_startup.h"

#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "platform/kernel32/kernel32_global.h"
#include "platform/ole32/ole32_drag.h"
#include "platform/ole32/shell32.h"
#include "platform/user32/host_windows.h"
#include "platform/user32/user32_clipboard.h"
#include "tests/support/foreign_data_object.h"
#include "view/clipboard/clipboard.h"
#include "view/clipboard/clipboard_data.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/window/layout_view.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Takes the drags over the element it is on, and answers a copy for the drop.
class drop_taker : public html::ctl {
public:
    tool::string name() const override { return tool::string("fuzz-drop-taker"); }
    int class_number() const override { return 1; }
    bool on_exchange(html::view*, html::block*, html::event_exchange& ev) override {
        uint32_t code = ev.event_code & ~(html::SINKING | html::HANDLED);
        if (code == html::X_DROP) ev.effect = DROPEFFECT_COPY;
        return code == html::X_DRAG || code == html::X_DROP;
    }
};

// One engine window of 300 x 200 at the screen's top-left, made on first use, showing two
// bands; the lower one takes drags.
html::layout_view* drop_view() {
    static html::layout_view* made = [] {
        (void)OleInitialize(nullptr);
        HWND w = CreateWindowExA(0, "VANTLE", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        html::layout_view* v = w ? html::layout_view::get(w) : nullptr;
        if (!v) std::abort();
        const char page[] = "<html><body style='margin:0'><div style='height:100px'>refuses</div>"
                            "<div style='height:100px'>takes</div></body></html>";
        v->load_bytes(tool::string("file:///drop.htm"), reinterpret_cast<const uint8_t*>(page),
                      int(sizeof page - 1));
        host_run_for(0);
        if (!v->doc || v->doc->children.size() < 1) std::abort();
        html::block* body = v->doc->children[v->doc->children.size() - 1].ptr();
        if (body->children.size() < 2) std::abort();
        tool::handle<html::ctl> taker(new drop_taker());
        html::block* lower = body->children[1].ptr();
        taker->next = lower->behaviors;
        lower->behaviors = taker;
        return v;
    }();
    return made;
}

// The blocks of the bytes after the first, split at each separator.
std::vector<std::string> split_blocks(const uint8_t* data, size_t size) {
    static const char separator[] = "\x00"
                                    "DND"
                                    "\x00";
    const size_t n = sizeof separator - 1;
    std::vector<std::string> blocks;
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t from = 1;
    while (from <= all.size()) {
        size_t at = all.find(separator, from, n);
        if (at == std::string::npos) at = all.size();
        blocks.push_back(all.substr(from, at - from));
        from = at + n;
    }
    return blocks;
}

// The first byte chooses the allowed effects (bits 0-2), Control (bit 3), leaving instead of
// dropping (bit 4) and the points (bits 5-7); the blocks that follow are offered in turn.
void drag_blocks(const uint8_t* data, size_t size) {
    if (size == 0) return;
    html::layout_view* v = drop_view();
    uint8_t control = data[0];
    const UINT formats[] = {html::clipboard_html_format(),
                            CF_UNICODETEXT,
                            CF_HDROP,
                            html::clipboard_file_group_format(),
                            html::clipboard_url_format(),
                            html::clipboard_json_format()};
    test_support::foreign_data_object source;
    std::vector<std::string> blocks = split_blocks(data, size);
    for (size_t i = 0; i < blocks.size() && i < sizeof formats / sizeof formats[0]; ++i)
        source.add(formats[i], blocks[i], blocks[i].size() + (control >> 5));
    DWORD allowed = control & 7;
    DWORD keys = MK_LBUTTON | ((control & 8) ? MK_CONTROL : 0);
    POINTL first{LONG(10 + (control >> 5) * 30), 50};
    POINTL second{first.x, 150};

    DWORD effect = allowed;
    if (v->DragEnter(&source, keys, first, &effect) != S_OK) std::abort();
    if (effect != DROPEFFECT_NONE) std::abort();
    html::clipboard::data* got = v->drop_data.ptr();
    if (!got) std::abort();
    for (const auto& item : got->items) {
        tool::bytes b = item->as_bytes();
        if (b.length < 0) std::abort();
        if (item->kind == html::clipboard::kind_html && size_t(b.length) > blocks[0].size())
            std::abort();
        if (item->kind == html::clipboard::kind_file) {
            auto* files = static_cast<html::clipboard::file_item*>(item.ptr());
            // A name has at most one unit per byte of the block (ANSI names) or per two.
            for (int k = 0; k < files->names.size(); ++k)
                if (size_t(files->names[k].length()) > blocks[2].size()) std::abort();
        }
    }
    for (POINTL at : {first, second}) {
        effect = allowed;
        if (v->DragOver(keys, at, &effect) != S_OK) std::abort();
        if (effect & ~allowed) std::abort();
    }
    if (control & 16) {
        if (v->DragLeave() != S_OK || v->drop_data) std::abort();
        return;
    }
    effect = allowed;
    if (v->Drop(&source, 0, second, &effect) != S_OK) std::abort();
    if (effect != DROPEFFECT_NONE && effect != DROPEFFECT_COPY) std::abort();
    if (source.release_object.references != 0) std::abort();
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

    // The rich editor's reading: its offsets, when accepted, stand in order within the text.
    html::html_header_options rich;
    rich.rich_values = true;
    rich.check_order = true;
    const void* first_zero = std::memchr(data, 0, size);
    int length = first_zero ? int(static_cast<const uint8_t*>(first_zero) - data) : n;
    if (html::clipboard_parse_html_header(start_html, end_html, tool::bytes(data, n),
                                          start_fragment, end_fragment, url, rich) &&
        !(0 <= start_html && start_html <= start_fragment && start_fragment <= end_fragment &&
          end_fragment <= end_html && end_html <= length))
        std::abort();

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

    drag_blocks(data, size);
    return 0;
}
