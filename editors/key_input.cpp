// Keyboard input and commands of the editor view: the key table, the input method's
// composition shown in place, the numbered commands of execute, and the command names made
// once at start-up.
#include "editors/editor_view.h"

#include "core/tool_startup.h"
#include "core/tool_utf.h"
#include "editors/editing_actions.h"
#include "editors/editor_commands.h"
#include "platform/user32/user32_input.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"
#include "view/clipboard/clipboard.h"
#include "view/html_event.h"

#include <cstring>

namespace {

using rubric::bookmark;

// Tests with == demand exactly that modifier and tests with & accept others beside it, so
// Ctrl+Shift+B matches no entry of the Ctrl table, while Ctrl+Shift+Left still moves as Ctrl+Left
// does.
constexpr int ctrl_bit = 1, shift_bit = 2;
// Stands for "no cursor given" with a composition; show_composition then puts the caret after the
// composed text.
constexpr int32_t no_cursor = int32_t(0x80000000);

// Navigation keys: the motion code without and with Ctrl.
struct navigation_key {
    int key, plain, with_ctrl;
};
// Equal codes mean that Ctrl changes nothing, as for VK_UP. The numbers are also written out
// elsewhere: on_key_down uses 2 and 3 for Ctrl+Delete and Ctrl+Backspace, and execute uses 10 and
// 11 to select everything, so renumbering a motion must reach those calls too.
constexpr navigation_key navigation_keys[] = {
    {VK_LEFT, 1, 3},  {VK_RIGHT, 0, 2}, {VK_UP, 6, 6},    {VK_DOWN, 7, 7},
    {VK_HOME, 4, 10}, {VK_END, 5, 11},  {VK_PRIOR, 8, 8}, {VK_NEXT, 9, 9},
};

// Keys that run a command with Ctrl alone: the command and its first argument.
struct command_key {
    int key, command, argument;
};
// The argument reaches execute as a1, and its meaning depends on the command: a tag to toggle for
// 517, a list tag for 524, unused 0 for the clipboard and undo commands.
constexpr command_key ctrl_command_keys[] = {
    {'1', 1793, 0},
    {'2', 1794, 0},
    {'3', 1800, 0},
    {'4', 1801, 0},
    {'A', 263, 0},
    {'B', 517, rubric::rich_strong},
    {'I', 517, rubric::rich_em},
    {'U', 517, rubric::rich_u},
    {'D', 517, rubric::rich_code},
    {'C', 259, 0},
    {'V', 261, 0},
    {'X', 260, 0},
    {'Z', 256, 0},
    {'Y', 257, 0},
    {VK_NUMPAD0 + 1, 772, 0},
    {VK_NUMPAD0 + 2, 773, 0},
    {VK_NUMPAD0 + 3, 774, 0},
    {VK_NUMPAD0 + 4, 775, 0},
    {VK_NUMPAD0 + 5, 776, 0},
    {VK_NUMPAD0 + 6, 777, 0},
    {VK_NUMPAD0 + 7, 526, 0},
    {VK_NUMPAD0, 524, rubric::rich_ol},
    {VK_DECIMAL, 524, rubric::rich_ul},
    {VK_DIVIDE, 524, rubric::rich_dt},
    {VK_ADD, 523, 0},
    {VK_SUBTRACT, 522, 0},
};

// A zero-terminated UTF-16 text handed to a command as a number; empty for null.
tool::ustring text_argument(intptr_t a) {
    // The number must be null or a pointer to text that ends in a zero unit, since the loop below
    // has no other bound. Execute therefore calls this only for commands whose argument is text.
    const char16_t* p = reinterpret_cast<const char16_t*>(a);
    if (!p) return tool::ustring();
    int n = 0;
    while (p[n])
        ++n;
    return tool::ustring(p, n);
}

} // namespace

bool editor_view::on_key(const html::event_key& e) {
    // Only the low byte of the event code selects the case, so bits above it do not matter here.
    return on_key(int(e.code() & 0xFF), int(e.key_value), int(e.modifier_bits),
                  e.composition_cursor, e.composition_text.start, e.composition_text.length);
}

bool editor_view::on_key(int code, int key, int key_state, int32_t cursor, const char16_t* text,
                         int count) {
    if (!document_) return false;
    // With neither a caret nor a selection there is no place for a key to act on, not even a
    // navigation key.
    if (selection_.caret_state == 0 && selection_.mode == 0) return false;
    bool editable = is_editable();
    // Null text counts as empty, so a composition event without text just takes the previous
    // composition out.
    if (count < 0 || !text) count = 0;
    switch (code) {
    case html::KEY_CHAR:
        // Control characters stop here, because Enter and Backspace are served as key-down events.
        // Ctrl alone is refused so that a shortcut does not also type its letter; Ctrl together
        // with another modifier still types.
        if (key < 32 || !editable || key_state == ctrl_bit) return false;
        return rubric::type_char(*undo_stack_, char16_t(key));
    case html::KEY_DOWN:
        return on_key_down(key, key_state);
    case 3: // the composition changed
        if (!editable) return false;
        // The selection has to go first, because show_composition starts at the caret that is
        // left.
        if (selection_.mode != 0) (void)rubric::delete_key(*undo_stack_, true);
        remove_composition();
        return show_composition(cursor, text, count);
    case 4: // the composition's result
        if (!editable) return false;
        if (selection_.mode != 0) (void)rubric::delete_key(*undo_stack_, true);
        // The provisional characters were put straight into the paragraph without the undo stack.
        // They are taken out before the result is typed through the stack like ordinary input,
        // otherwise the text would stand there twice.
        remove_composition();
        // The first character refused ends the typing, yet the event still answers true.
        for (int i = 0; i < count; ++i)
            if (!rubric::type_char(*undo_stack_, text[i])) break;
        return true;
    default:
        return false;
    }
}

// Keys are tried in order: navigation, which works in a read-only view too, then the editing keys,
// then the table of Ctrl commands.
bool editor_view::on_key_down(int key, int key_state) {
    bool ctrl = (key_state & ctrl_bit) != 0, shift = (key_state & shift_bit) != 0;
    bool ctrl_alone = key_state == ctrl_bit;
    for (const navigation_key& k : navigation_keys)
        if (k.key == key) {
            navigate(ctrl ? k.with_ctrl : k.plain, shift, true, true);
            return true;
        }
    bool editable = is_editable();
    rubric::undo_stack* stack = undo_stack_.get();
    switch (key) {
    case VK_BACK:
        if (!editable) return true;
        if (ctrl_alone && selection_.mode == 0) {
            // Word deletion is made of two steps: the motion of Ctrl+Left extends a selection from
            // the caret, then delete_key removes that selection.
            navigate(3, true, true, true);
            return rubric::delete_key(*stack, false);
        }
        if (ctrl_alone) return execute(516, 0, 0);
        // Mode 2 is a selection of table cells, for which Backspace runs the merge command; Delete
        // has no such case and passes on to delete_key.
        if (selection_.mode == 2) return execute(1792, 0, 0);
        return rubric::delete_key(*stack, false);
    case VK_DELETE:
        if (!editable) return true;
        if (ctrl_alone && selection_.mode == 0) {
            navigate(2, true, true, true);
            return rubric::delete_key(*stack, true);
        }
        if (ctrl_alone) return execute(514, 0, 0);
        if (key_state == shift_bit) return execute(260, 0, 0);
        if (key_state == (ctrl_bit | shift_bit)) return execute(516, 0, 0);
        return rubric::delete_key(*stack, true);
    case VK_INSERT:
        if (!editable) return false;
        if (key_state == shift_bit) return execute(261, 0, 0);
        if (ctrl_alone) return execute(259, 0, 0);
        return false;
    case VK_RETURN:
        if (!editable) return false;
        // The carriage return goes directly to type_char, since the KEY_CHAR case of on_key
        // refuses everything below 32.
        if (key_state == shift_bit) return rubric::type_char(*stack, u'\r');
        if (key_state == 0) return rubric::enter_key(*stack);
        return false;
    default:
        break;
    }
    if (!ctrl_alone) return false;
    for (const command_key& k : ctrl_command_keys)
        if (k.key == key) return execute(k.command, k.argument, 0);
    return false;
}

bool editor_view::show_composition(int32_t cursor, const char16_t* text, int count) {
    // Remembered for remove_composition, which must run before each new call: the start and the
    // length describe one composition at a time.
    composition_start_ = selection_.caret();
    bookmark start = composition_start_;
    if (!start.is_valid() || start.get_node()->kind() != rubric::kind_paragraph) return false;
    rubric::paragraph* p = static_cast<rubric::paragraph*>(start.get_node());
    int at = start.position < 0 ? 0 : start.position;
    // A position equal to the count is allowed and appends to the paragraph.
    if (at > p->char_count()) return false;
    gool::rect before = p->content_box_in_document();
    rubric::char_record record = typing_record_;
    // The typing record is copied so that later typing keeps its own format. The copy loses the
    // object flag, as these are plain characters, and gains the underline that marks text still
    // being composed.
    record.set_flags(uint8_t(record.flags() & ~rubric::char_record::object_flag));
    record.words[2] |= rubric::char_record::underline_mark;
    for (int i = 0; i < count; ++i) {
        (void)p->insert_char_at(at + i, text[i], record);
        p->after_char_edit();
    }
    relayout();
    gool::rect after = p->content_box_in_document();
    // An unchanged box means nothing below the paragraph moved, so repainting it alone is enough.
    // If the text wraps onto a new line the box grows, and the whole view is repainted.
    if (after == before)
        invalidate(to_view_rect(after));
    else
        invalidate_all();
    // Set only once the characters are in. After an early return above it stays 0, as
    // remove_composition left it, and the next removal does nothing.
    composition_length_ = count;
    // The cursor counts from the start of the composition and is clamped to it: with three
    // characters, no_cursor gives 3, -1 gives 0 and 5 gives 3.
    int offset = cursor == no_cursor ? count : cursor;
    if (offset < 0) offset = 0;
    if (offset > count) offset = count;
    move_caret_to(bookmark(p, at + offset));
    return true;
}

void editor_view::remove_composition() {
    int length = composition_length_;
    // Cleared before the checks, so no later call can remove the same characters a second time.
    composition_length_ = 0;
    bookmark start = composition_start_;
    if (length == 0 || !start.is_valid() || start.get_node()->kind() != rubric::kind_paragraph)
        return;
    rubric::paragraph* p = static_cast<rubric::paragraph*>(start.get_node());
    // The position stays fixed while removing, because the following characters move up: a
    // composition of three at 5 is removed by taking out position 5 three times.
    int at = start.position < 0 ? 0 : start.position;
    // remove_char lays out what it removed: an object anew in the whole document, text in
    // its paragraph.
    for (int i = 0; i < length && p->char_exists(at); ++i)
        (void)p->remove_char(bookmark(p, at), nullptr, nullptr);
    relayout();
    invalidate_all();
    // The caret returns to where the composition began, since the new composition or the typed
    // result goes in at the caret.
    move_caret_to(start);
}

bool editor_view::can_select_all() {
    if (!document_ || selection_.mode != 1) return false;
    rubric::visitor v(document_);
    bookmark first = v.to_start();
    // The document's first place may be one where no caret can stand, so the comparison uses the
    // nearest caret position inside it; the end is treated likewise.
    if (!first.at_caret_position()) first = v.next_caret_position();
    if (first.is_valid() && selection_.start() != first) return true;
    bookmark last = v.to_end();
    if (!last.at_caret_position()) last = v.prev_caret_position();
    return last.is_valid() && selection_.end() != last;
}

// The meaning of a1 and a2 depends on the command: a number, a tag, a pointer to text or a length.
// False covers an unknown command as well as one refused for lack of a document, a caret, a
// selection or editability.
bool editor_view::execute(int command, intptr_t a1, intptr_t a2) {
    if (!document_) return false;
    if (undo_stack_) complete_link_check();
    bool editable = is_editable();
    bool selected = selection_.mode != 0;
    bool caret = selection_.caret_state > 0 || selected;
    rubric::undo_stack* stack = undo_stack_.get();
    // The block formats: alignment, indents, lists, block tags, headings and preformatted.
    if ((command >= 521 && command <= 526) || (command >= 772 && command <= 778)) {
        // Here a2 is a pointer to attributes, and 0 means none. Past this check the answer is true
        // whatever the formatting did.
        if (!editable || !caret) return false;
        (void)rubric::format_blocks_undoable(*stack, command, uint32_t(a1),
                                             reinterpret_cast<const html::attribute_list*>(a2));
        typing_state_changed(0);
        return true;
    }
    switch (command) {
    case 256:
        return editable && stack->undo();
    case 257:
        return editable && stack->redo();
    case 258:
        return editable && rubric::delete_key(*stack, true);
    case 259: {
        // Copying asks only for a selection, so it works in a read-only view.
        if (!selected) return false;
        rubric::visitor v(document_);
        (void)visit_selection(v);
        copy_selection(v);
        return true;
    }
    case 260: {
        if (!editable || !selected) return false;
        rubric::visitor v(document_);
        (void)visit_selection(v);
        // Copying must come before the removal, which takes away the selection being copied.
        copy_selection(v);
        bool removed = rubric::delete_selection(*stack);
        typing_state_changed(0);
        return removed;
    }
    case 261:
    case 265:
    case 266:
    case 267: {
        if (!editable || !caret || selection_.mode == 2) return false;
        // The paste modes are 0 for 261, the normal paste, 2 for plain text, 1 for HTML without
        // tables and 3 for text read as HTML.
        int mode = command == 261 ? 0 : command == 265 ? 2 : command == 266 ? 1 : 3;
        if (!paste(selection_.caret(), mode, allow_clipboard_images())) return false;
        relayout();
        invalidate_all();
        typing_state_changed(0);
        return true;
    }
    case 262: {
        // The HTML comes as a byte pointer with its length in a2, so it needs no terminating zero.
        // The empty base URL passed on makes the document's own base resolve relative links.
        if (!editable || !caret || !a1 || a2 <= 0) return false;
        tool::string html(reinterpret_cast<const char*>(a1), int(a2));
        return rubric::insert_html_undoable(*stack, tool::string(), html);
    }
    case 264: {
        if (!selected) return false;
        (void)html::clipboard_empty();
        rubric::visitor v(document_);
        (void)visit_selection(v);
        copy_selection_html(v);
        return true;
    }
    case 263:
        if (!document_->root()) return false;
        // The first motion goes to the document's start without extending, the second extends to
        // its end; they are the motions of Ctrl+Home and Ctrl+End.
        navigate(10, false, false, false);
        navigate(11, true, false, false);
        // Kept as the command always answered: the selection is made, the answer is false.
        return false;
    case 512:
    case 513:
    case 514:
    case 515:
    case 516:
    case 518:
    case 519:
    case 520:
        // Only 519 has a text in a1. For the others a1 is a plain number that must not be read as
        // a pointer, hence the choice in the call below.
        if (!editable || !caret) return false;
        (void)rubric::format_chars_undoable(*stack, command, uint32_t(a1),
                                            command == 519 ? text_argument(a1) : tool::ustring());
        return true;
    case 517: {
        if (!editable || !caret) return false;
        uint32_t tag = uint32_t(a1);
        // This makes the command a toggle. If the typing format already has the tag, 513 takes it
        // off and receives the tag itself; otherwise the document registers an inline element and
        // 512 applies it by its id.
        if (typing_record_.element_with_tag(*document_, tag)) return execute(513, intptr_t(tag), 0);
        int id = document_->add_inline_element_by_tag(tag);
        return execute(512, id, 0);
    }
    case 768: {
        // Without a caret or selection the search starts at the first character of the document; a
        // document without characters answers false.
        if (selection_.caret_state <= 0 && !selected) {
            rubric::visitor v(document_);
            bookmark first = v.to_start();
            while (first.is_valid() && !first.at_char())
                first = v.next();
            if (!first.is_valid()) return false;
            selection_.set_caret(first, false);
        }
        return find_text(text_argument(a2), (a1 & 32) != 0);
    }
    case 771:
        return spell_check_step(a1 != 0);
    case 769: {
        if (!editable) return false;
        tool::ustring text = text_argument(a2);
        if (selection_.mode == 1) return rubric::replace_selection_undoable(*stack, text);
        if (caret) return rubric::insert_text_undoable(*stack, text);
        return false;
    }
    case 1792:
        return editable && rubric::merge_table_cells(*stack, true);
    case 1793:
    case 1794:
        return editable && rubric::split_table_cells(*stack, command == 1793);
    case 1795:
    case 1796:
        return editable && rubric::remove_table_rows(*stack);
    case 1797:
    case 1798:
        return editable && rubric::remove_table_columns(*stack);
    case 1800:
    case 1801:
        return editable && rubric::insert_table_column(*stack, command == 1801);
    case 1799: {
        if (!editable) return false;
        rubric::table* t = selection_.cell_table();
        if (!t) return false;
        bookmark from, to;
        // The whole table is selected from its start to its end and then removed by the ordinary
        // selection delete, which works through the undo stack.
        from.set_node_start(t);
        to.set_node_end(t);
        move_caret(from, to);
        (void)rubric::delete_selection(*stack);
        return true;
    }
    default:
        return false;
    }
}

namespace editor_commands {

namespace {

// The command names the behaviours map to execute, in the order of their menu and keys.
constexpr named_command commands[] = {
    {"richtext:undo", 256, 0},
    {"richtext:redo", 257, 0},
    {"richtext:cut", 260, 0},
    {"richtext:copy", 259, 0},
    {"richtext:paste", 261, 0},
    {"richtext:paste-plain-text", 265, 0},
    {"richtext:paste-text-as-html", 267, 0},
    {"richtext:paste-html-no-tables", 266, 0},
    {"richtext:h1", 772, 0},
    {"richtext:h2", 773, 0},
    {"richtext:h3", 774, 0},
    {"richtext:h4", 775, 0},
    {"richtext:h5", 776, 0},
    {"richtext:h6", 777, 0},
    {"richtext:p", 526, 0},
    {"richtext:strong", 517, rubric::rich_strong},
    {"richtext:em", 517, rubric::rich_em},
    {"richtext:u", 517, rubric::rich_u},
    {"richtext:code", 517, rubric::rich_code},
    {"richtext:pre", 778, 0},
    {"richtext:li-ul", 524, rubric::rich_ul},
    {"richtext:li-ol", 524, rubric::rich_ol},
    {"richtext:dt-dl", 524, rubric::rich_dt},
    {"richtext:dd-dl", 524, rubric::rich_dd},
    {"richtext:indent-dec", 522, 0},
    {"richtext:indent-inc", 523, 0},
    {"richtext:selectall", 263, 0},
    {"richtext:show-rulers", 0, 0},
    {"richtext:merge-cells", 1792, 0},
    {"richtext:split-cells-by-rows", 1793, 0},
    {"richtext:split-cells-by-cols", 1794, 0},
};
// The loops below run to command_count, so a new entry here needs that count changed with it.
static_assert(sizeof(commands) / sizeof(commands[0]) == command_count, "31 command names");

// Made at attach and given back at detach; a plain pointer, since attach may run before the
// dynamic initialisers of this file.
tool::ustring* atoms = nullptr;

void make_atoms() {
    // Both the start-up step and atom_at call this, in whichever order; the names are built once.
    if (atoms) return;
    atoms = new tool::ustring[command_count];
    for (int i = 0; i < command_count; ++i)
        atoms[i] = tool::from_utf8(commands[i].name, int(std::strlen(commands[i].name)));
}

void drop_atoms() {
    delete[] atoms;
    // Reset to null so that a later make_atoms builds the names again.
    atoms = nullptr;
}

} // namespace

// The index must lie between 0 and command_count - 1; it is not checked here or in atom_at.
const named_command& command_at(int index) {
    return commands[index];
}

// The reference holds only until drop_atoms frees the array.
const tool::ustring& atom_at(int index) {
    make_atoms();
    return atoms[index];
}

// Null means an unknown name. A name found may still carry command 0, as "richtext:show-rulers"
// does, which execute answers with false, so the caller has to serve it itself.
const named_command* find(const tool::ustring& name) {
    for (int i = 0; i < command_count; ++i)
        if (atom_at(i) == name) return &commands[i];
    return nullptr;
}

VANTLE_STARTUP_STEP(editor_command_atoms_step, editors, make_atoms, drop_atoms);

} // namespace editor_commands
