// Edits in the rich-text editor view over outside bytes: the input starts with a document (two
// bytes of length, then its HTML, as the rich import's corpus holds them), then every byte
// pair or group is an edit command: typing a character, caret motions with and without
// extension, mouse presses, moves, releases and double clicks at points, finds, character
// formats, removal, breaks, text insertion, the typed-link conversion, undo and redo. The
// document's invariants hold after every command; at the end undoing everything gives the
// start's export and redoing everything the end's.
#include "fuzz/byte_reader.h"
#include "fuzz_startup.h"

#include "editors/editing_actions.h"
#include "editors/editor_view.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_writer.h"
#include "richdoc/rich_visitor.h"
#include "tests/support/recording_editor_view.h"
#include "tests/support/rich_export.h"
#include "view/html_event.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using test_support::export_plain;

using fuzz_input::byte_reader;

constexpr int view_width = 240, view_height = 160;
constexpr int max_commands = 160;

void check(editor_view& view) {
    if (!view.check_document().is_empty()) __builtin_trap();
}

char16_t typed_char(uint8_t b) {
    static const char16_t table[] = u"abc xyz w.:/@\t-_'\u00E9\u4E00\u0E01";
    return table[b % (sizeof(table) / sizeof(table[0]) - 1)];
}

tool::ustring short_text(byte_reader& in) {
    tool::ustring text;
    int n = in.byte() % 6;
    for (int i = 0; i < n; ++i)
        text += typed_char(in.byte());
    if (in.byte() & 1) text += u'\n';
    return text;
}

gool::point point_of(byte_reader& in) {
    int x = int(in.byte()) * view_width / 256;
    int y = int(in.byte()) * view_height / 256;
    return gool::point(x, y);
}

void format(editor_view& view, rubric::undo_stack& stack, byte_reader& in) {
    static const uint32_t tags[] = {rubric::rich_b,    rubric::rich_i,    rubric::rich_strong,
                                    rubric::rich_em,   rubric::rich_code, rubric::rich_u,
                                    rubric::rich_font, rubric::rich_a};
    int command = 512 + in.byte() % 9;
    uint32_t tag = tags[in.byte() % (sizeof(tags) / sizeof(tags[0]))];
    uint32_t value = in.byte();
    switch (command) {
    case 512:
    case 515:
        value = uint32_t(view.document()->add_inline_element_by_tag(tag));
        break;
    case 513:
        value = tag;
        break;
    case 518:
        value = value * 0x010305u;
        break;
    default:
        break;
    }
    (void)rubric::format_chars_undoable(
        stack, command, value, command == 519 ? tool::ustring(u"Tahoma") : tool::ustring());
}

void step(editor_view& view, rubric::undo_stack& stack, byte_reader& in) {
    uint8_t op = in.byte();
    int key_state = (op >> 6) & 3; // control 1, shift 2
    switch (op % 16) {
    case 0:
    case 1:
        (void)rubric::type_char(stack, typed_char(in.byte()));
        break;
    case 2: {
        uint8_t b = in.byte();
        view.navigate(b % 12, (b & 0x80) != 0, (b & 0x40) != 0, true);
        break;
    }
    case 3:
        (void)view.on_mouse(html::MOUSE_DOWN, 1 + (op >> 7), key_state, point_of(in));
        break;
    case 4:
        (void)view.on_mouse(html::MOUSE_MOVE, in.byte() & 1, key_state, point_of(in));
        break;
    case 5:
        (void)view.on_mouse(html::MOUSE_UP, 1 + (op >> 7), key_state, point_of(in));
        break;
    case 6: {
        gool::point p = point_of(in);
        (void)view.on_mouse(html::MOUSE_DCLICK, 1, key_state, p);
        (void)view.on_mouse(html::MOUSE_UP, 1, key_state, p);
        break;
    }
    case 7:
        (void)view.find_text(short_text(in), (op & 0x80) != 0);
        break;
    case 8:
        format(view, stack, in);
        break;
    case 9:
        (void)stack.undo();
        break;
    case 10:
        (void)stack.redo();
        break;
    case 11: {
        if (view.selection().mode == 0) break;
        tool::handle<rubric::remove_chars_action> record(new rubric::remove_chars_action());
        if (record->remove_selection(&view)) stack.push(record);
        break;
    }
    case 12: {
        tool::handle<rubric::insert_chars_action> record(new rubric::insert_chars_action());
        if (record->insert_break(&view, view.selection().caret()))
            stack.push(record);
        else if (record->chained)
            stack.push(record->chained);
        break;
    }
    case 13:
        if (op & 0x80)
            (void)rubric::replace_selection_undoable(stack, short_text(in));
        else
            (void)rubric::insert_text_undoable(stack, short_text(in));
        break;
    case 14:
        (void)rubric::convert_typed_link(stack);
        break;
    case 15:
        (void)view.on_mouse(html::MOUSE_WHEEL, int(int8_t(in.byte())) % 4, 0, point_of(in));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 8192) return 0;
    size_t length = size_t(data[0]) | size_t(data[1]) << 8;
    if (length > size - 2) length = size - 2;
    std::unique_ptr<recording_editor_view> view(new recording_editor_view());
    static const char16_t sheet[] =
        u"body { font-family: \"Vantle Test Box\"; font-size: 10px } p { margin: 0 }";
    view->set_style_sheet_text(tool::slice<char16_t>(sheet, int(sizeof(sheet) / 2 - 1)), "");
    if (length == 0 || !view->load("file:///fuzz/", data + 2, int(length), true))
        view->load_blank();
    view->set_viewport_size(view_width, view_height);
    (void)view->on_focus(true, false);
    check(*view);
    rubric::undo_stack& stack = *view->undo_history();
    std::string start = export_plain(view->document());

    byte_reader in{data + 2 + length, data + size};
    for (int n = 0; n < max_commands && !in.done(); ++n) {
        step(*view, stack, in);
        check(*view);
    }

    while (stack.can_redo())
        if (!stack.redo()) __builtin_trap();
    std::string end = export_plain(view->document());
    while (stack.can_undo()) {
        if (!stack.undo()) __builtin_trap();
        check(*view);
    }
    if (export_plain(view->document()) != start) __builtin_trap();
    while (stack.can_redo()) {
        if (!stack.redo()) __builtin_trap();
        check(*view);
    }
    if (export_plain(view->document()) != end) __builtin_trap();
    return 0;
}
