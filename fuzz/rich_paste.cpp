// Pastes and drops of outside bytes into a fixture document of the rich-text editor view. The
// input is a run of steps: bytes put on the platform clipboard as "HTML Format", as HTML in the
// editor's envelope, as text or as a packed bitmap; carets and selections at positions of the
// document; pastes in each mode with and without images; drops of HTML, text and the view's
// own selection; undo and redo. The document's invariants hold after every step; at the end
// undoing everything gives the fixture's export and redoing everything the end's.
#include "fuzz/byte_reader.h"
#include "fuzz/edit_history.h"
#include "fuzz_startup.h"

#include "editors/editing_actions.h"
#include "editors/editor_view.h"
#include "platform/user32/user32_clipboard.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_visitor.h"
#include "tests/support/recording_editor_view.h"
#include "tests/support/rich_export.h"
#include "view/clipboard/clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzz_input::byte_reader;
using test_support::export_plain;

constexpr int view_width = 240, view_height = 160;
constexpr int max_steps = 64;

const char fixture[] = "<html><head><title>Fixture</title></head><body>"
                       "<p>first <b>bold</b> and <a href=\"http://example.org/\">link</a></p>"
                       "<ul><li>one</li><li>two</li></ul>"
                       "<table border=1><tr><td>a</td><td>b</td><td rowspan=2>c</td></tr>"
                       "<tr><td colspan=2>d</td></tr></table>"
                       "<pre>pre  text</pre>"
                       "<p>last</p></body></html>";

using fuzz_edits::check;

// A payload: two bytes of length, then that many bytes (cut to what is left).
std::string payload(byte_reader& in) {
    size_t length = size_t(in.byte()) | size_t(in.byte()) << 8;
    size_t left = size_t(in.end - in.at);
    if (length > left) length = left;
    std::string out(reinterpret_cast<const char*>(in.at), length);
    in.at += length;
    return out;
}

tool::ustring text_of(const std::string& bytes) {
    return tool::ustring(tool::utf8_bytes, bytes.data(), int(bytes.size()));
}

// The caret positions of the document in order.
std::vector<rubric::bookmark> caret_positions(rubric::document* doc) {
    std::vector<rubric::bookmark> out;
    rubric::visitor v(doc);
    (void)v.to_start();
    for (rubric::bookmark b = v.next_caret_position(); b.is_valid(); b = v.next_caret_position())
        out.push_back(b);
    return out;
}

rubric::bookmark position_of(editor_view& view, byte_reader& in) {
    std::vector<rubric::bookmark> all = caret_positions(view.document());
    if (all.empty()) return rubric::bookmark();
    size_t index = (size_t(in.byte()) << 8 | in.byte()) % all.size();
    return all[index];
}

void put_block(UINT format, const std::string& bytes) {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    (void)SetClipboardData(format,
                           html::clipboard_block_of(bytes.data(), bytes.size(), 0, GMEM_MOVEABLE));
    CloseClipboard();
}

void step(editor_view& view, rubric::undo_stack& stack, byte_reader& in) {
    uint8_t op = in.byte();
    switch (op % 10) {
    case 0:
        put_block(html::clipboard_html_format(), payload(in));
        break;
    case 1: {
        std::string html = payload(in);
        tool::string format = rubric::make_html_format_from_text(html.c_str());
        (void)html::clipboard_empty();
        (void)html::clipboard_write_html_bytes(reinterpret_cast<const uint8_t*>(format.c_str()),
                                               format.length());
        break;
    }
    case 2: {
        tool::ustring text = text_of(payload(in));
        (void)html::clipboard_empty();
        (void)html::clipboard_write_text(text.c_str(), text.length());
        break;
    }
    case 3:
        put_block(CF_DIB, payload(in));
        break;
    case 4: {
        rubric::bookmark b = position_of(view, in);
        view.selection().set_caret(b, (op & 0x80) != 0);
        break;
    }
    case 5:
        (void)view.paste(view.selection().caret(), (op >> 4) & 3, (op & 0x40) != 0);
        break;
    case 6: {
        rubric::bookmark b = position_of(view, in);
        view.selection().set_drop_caret(b);
        std::string bytes = payload(in);
        if (op & 0x80)
            view.drop_html((op & 0x40) != 0, reinterpret_cast<const uint8_t*>(bytes.data()),
                           int(bytes.size()));
        else
            view.drop_text(text_of(bytes), (op & 0x40) != 0);
        break;
    }
    case 7: {
        rubric::bookmark b = position_of(view, in);
        view.selection().set_drop_caret(b);
        view.drop_selection((op & 0x80) != 0);
        break;
    }
    case 8:
        (void)stack.undo();
        break;
    case 9:
        (void)stack.redo();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    std::unique_ptr<recording_editor_view> view(new recording_editor_view());
    static const char16_t sheet[] =
        u"body { font-family: \"Vantle Test Box\"; font-size: 10px } p { margin: 0 }";
    view->set_style_sheet_text(tool::slice<char16_t>(sheet, int(sizeof(sheet) / 2 - 1)), "");
    if (!view->load("file:///fuzz/", reinterpret_cast<const uint8_t*>(fixture),
                    int(std::strlen(fixture)), true))
        __builtin_trap();
    view->set_viewport_size(view_width, view_height);
    (void)view->on_focus(true, false);
    check(*view);
    rubric::undo_stack& stack = *view->undo_history();
    std::string start = export_plain(view->document());
    (void)html::clipboard_empty();

    byte_reader in{data, data + size};
    for (int n = 0; n < max_steps && !in.done(); ++n) {
        step(*view, stack, in);
        check(*view);
    }

    fuzz_edits::undo_and_redo_everything(*view, stack, start);
    return 0;
}
