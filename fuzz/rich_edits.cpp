// Edits in the rich-text editor view over outside bytes: the input starts with a document (two
// bytes of length, then its HTML, as the rich import's corpus holds them), then every byte
// pair or group is an edit command: typing a character, caret motions with and without
// extension, mouse presses, moves, releases and double clicks at points, finds, character
// formats, removal, breaks, text insertion, the typed-link conversion, undo and redo, and
// through the view's key handling keys with modifiers, typed characters, input-method
// compositions and their results, the numbered commands 256 to 1801, and pastes of text,
// HTML and "HTML Format" bytes put on the clipboard. The document's invariants hold after
// every command; at the end undoing everything gives the start's export and redoing everything
// the end's.
#include "fuzz/byte_reader.h"
#include "fuzz/edit_history.h"
#include "fuzz_startup.h"

#include "editors/editing_actions.h"
#include "editors/editor_view.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_writer.h"
#include "richdoc/rich_visitor.h"
#include "tests/support/recording_editor_view.h"
#include "tests/support/rich_export.h"
#include "view/clipboard/clipboard.h"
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

using fuzz_edits::check;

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

// The text's ASCII, other units as 'x', for HTML bytes.
std::string ascii_of(const tool::ustring& text) {
    std::string out;
    for (int i = 0; i < text.length(); ++i)
        out += text[i] < 0x80 ? char(text[i]) : 'x';
    return out;
}

// Keys of the key table and a few it does not know, with any of the three modifiers.
void key_down(editor_view& view, byte_reader& in) {
    static const uint8_t keys[] = {8,  13, 33, 34, 35,  36,  37,  38,  39,  40,  45,  46,  49,
                                   50, 51, 52, 65, 66,  67,  68,  73,  85,  86,  88,  89,  90,
                                   96, 97, 98, 99, 100, 101, 102, 103, 107, 109, 110, 111, 9};
    int key = keys[in.byte() % sizeof(keys)];
    int key_state = in.byte() & 7;
    (void)view.on_key(html::KEY_DOWN, key, key_state, int32_t(0x80000000), nullptr, 0);
}

// A composition shown with a cursor inside it (or none), then its result, as an input method
// sends them.
void composition(editor_view& view, byte_reader& in) {
    tool::ustring shown = short_text(in);
    int32_t cursor = in.byte() & 1 ? int32_t(in.byte() % 8) : int32_t(0x80000000);
    (void)view.on_key(3, 0, 0, cursor, shown.c_str(), shown.length());
    tool::ustring result = short_text(in);
    (void)view.on_key(4, 0, 0, int32_t(0x80000000), result.c_str(), result.length());
}

// A numbered command with arguments of its kind.
void command(editor_view& view, byte_reader& in) {
    static const int16_t commands[] = {256,  257,  258,  259,  260,  261,  262,  263,  264,  265,
                                       266,  267,  268,  512,  513,  514,  515,  516,  517,  518,
                                       519,  520,  521,  522,  523,  524,  525,  526,  768,  769,
                                       770,  771,  772,  773,  774,  775,  776,  777,  778,  779,
                                       1792, 1793, 1794, 1795, 1796, 1797, 1798, 1799, 1800, 1801};
    static const uint32_t tags[] = {rubric::rich_strong, rubric::rich_em,  rubric::rich_u,
                                    rubric::rich_code,   rubric::rich_ul,  rubric::rich_ol,
                                    rubric::rich_dt,     rubric::rich_dd,  rubric::rich_b,
                                    rubric::rich_a,      rubric::rich_font};
    int c = commands[in.byte() % (sizeof(commands) / sizeof(commands[0]))];
    uint8_t b = in.byte();
    intptr_t a1 = b;
    tool::ustring text = short_text(in);
    std::string html;
    switch (c) {
    case 512:
    case 515:
        a1 = view.document()->add_inline_element_by_tag(tags[b % (sizeof(tags) / sizeof(tags[0]))]);
        break;
    case 513:
    case 517:
    case 524:
        a1 = intptr_t(tags[b % (sizeof(tags) / sizeof(tags[0]))]);
        break;
    case 518:
        a1 = intptr_t(uint32_t(b) * 0x010305u);
        break;
    case 519:
        a1 = reinterpret_cast<intptr_t>(u"Tahoma");
        break;
    case 521:
        a1 = b % 5;
        break;
    case 262: {
        html = ascii_of(text);
        html = (b & 1 ? "<b>" : "<p>") + html + (b & 2 ? "</b>" : "");
        (void)view.execute(c, reinterpret_cast<intptr_t>(html.data()), intptr_t(html.size()));
        return;
    }
    default:
        break;
    }
    // The block commands' second argument is an attribute list: none here.
    bool takes_text = c == 768 || c == 769;
    (void)view.execute(c, a1, takes_text ? reinterpret_cast<intptr_t>(text.c_str()) : 0);
}

// Text, HTML or "HTML Format" bytes on the clipboard, pasted with one of the four modes.
void paste(editor_view& view, byte_reader& in) {
    static const int commands[] = {261, 265, 266, 267};
    uint8_t b = in.byte();
    tool::ustring text = short_text(in);
    std::string html = ascii_of(text);
    switch (b % 4) {
    case 0:
        (void)html::clipboard_write_text(text.c_str(), text.length());
        break;
    case 1:
        html = "<table><tr><td>" + html + "</td><td>c</td></tr></table><p>" + html + "</p>";
        [[fallthrough]];
    case 2: {
        tool::array<uint8_t> bytes = html::clipboard_html_format_text(
            reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), false);
        (void)html::clipboard_write_html_bytes(bytes.head(), bytes.size());
        break;
    }
    case 3:
        html = "<b>" + html + "</b>";
        (void)html::clipboard_write_html_bytes(reinterpret_cast<const uint8_t*>(html.data()),
                                               int(html.size()));
        break;
    }
    (void)view.execute(commands[(b >> 2) % 4], 0, 0);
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
    // The modifier bits of codes 14 and 15 choose among the view's keys and commands.
    case 14:
        switch (op >> 6) {
        case 0:
            (void)rubric::convert_typed_link(stack);
            break;
        case 1:
            key_down(view, in);
            break;
        case 2:
            (void)view.on_key(html::KEY_CHAR, typed_char(in.byte()), in.byte() & 7,
                              int32_t(0x80000000), nullptr, 0);
            break;
        case 3:
            command(view, in);
            break;
        }
        break;
    case 15:
        switch (op >> 6) {
        case 0:
            (void)view.on_mouse(html::MOUSE_WHEEL, int(int8_t(in.byte())) % 4, 0, point_of(in));
            break;
        case 1:
            composition(view, in);
            break;
        case 2:
            paste(view, in);
            break;
        case 3:
            key_down(view, in);
            break;
        }
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 8192) return 0;
    size_t length = size_t(data[0]) | size_t(data[1]) << 8;
    if (length > size - 2) length = size - 2;
    // The clipboard is the process's: each input starts with an empty one, so that it pastes
    // only what it put there.
    (void)html::clipboard_empty();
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

    fuzz_edits::undo_and_redo_everything(*view, stack, start);
    return 0;
}
