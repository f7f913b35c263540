// The edit box's undo and redo history, its change notices, the clipboard operations, the
// commands of its context menu with the enabling of their items, and its numbered and named
// methods.
#include "behaviors/edit_ctl.h"

#include "api/include/vantle_window.h"
#include "behaviors/press_tracking.h"
#include "core/tool_slice.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "view/clipboard/clipboard.h"
#include "view/html_view.h"

#include <cstring>
#include <iterator>

namespace html {

namespace {

// Measures up to the terminating zero, so the text must end with one and must not be null.
wchars text_of(const char16_t* text) {
    int n = 0;
    while (text[n])
        ++n;
    return wchars(text, n);
}

bool clipboard_has_text() {
    // The lowest bit of the format mask is the one tested for text.
    return (clipboard_available_formats() & 1) != 0;
}

} // namespace

// Reads a script argument as an integer. "3" gives 3, while text that does not parse, undefined,
// null, arrays and maps give the fallback.
int integer_argument(const tool::value& v, int fallback) {
    if (v.is_string()) {
        int parsed = 0;
        return tool::parse_int_wide(v.get_string().c_str(), parsed) ? parsed : fallback;
    }
    if (v.is_undefined() || v.is_null() || v.is_array() || v.is_map()) return fallback;
    return v.get_int(fallback);
}

edit_undo_record::~edit_undo_record() {
    // What was typed (a password's too) does not stay behind in freed memory.
    volatile char16_t* units = text.head();
    // The pointer is volatile so that these writes, which nothing reads afterwards, are not
    // optimized away.
    for (int i = 0; i < text.size(); ++i)
        units[i] = 0;
}

// --- The history ---

bool edit_ctl::notify_changing(view* v, block* element, int reason) {
    // A change after an undo always starts a step of its own, so that redo never replays
    // texts the change has moved away from.
    if (reason != edit_reason_undo && keeps_undo &&
        (!undo_head || undo_head->reason != reason || redo_head)) {
        // The record keeps the state before the change. Further changes with the same reason add
        // no record, so if "abc" is typed under one reason, the single record holds the text
        // before "a" and one undo takes back all three letters.
        tool::handle<edit_undo_record> record(new edit_undo_record());
        const edit_chars& text = edit_text(element);
        record->text = text;
        record->caret = caret;
        record->anchor = anchor;
        record->reason = reason;
        record->next = undo_head;
        undo_head = record;
        // A new change ends the redo list.
        redo_head = nullptr;
        trim_undo();
    }
    // The undo step above is recorded even without a view; only the event needs one. The result is
    // what sending the event returned, or false when there was no view to send it.
    if (!v) return false;
    event_behavior e(element, element, EDIT_VALUE_CHANGING, uint32_t(reason));
    return v->send_behavior_event(e);
}

// Walks from the newest record to the oldest and cuts the list where a limit is met. The newest
// record always stays, even if its text alone is over the unit limit.
void edit_ctl::trim_undo() {
    int count = 0;
    int units = 0;
    for (edit_undo_record* r = undo_head.ptr(); r; r = r->next.ptr()) {
        ++count;
        units += r->text.size();
        edit_undo_record* older = r->next.ptr();
        if (!older) return;
        // The older record is counted before it is reached. If the unit limit were 100 and the
        // texts 60, 30 and 20 long, the first two make 90 and the third would make 110, so it goes
        // along with everything older.
        if (count >= edit_undo_max_records || units + older->text.size() > edit_undo_max_units) {
            // Cutting this link lets go of the whole rest of the list.
            r->next = nullptr;
            return;
        }
    }
}

int edit_ctl::undo_count() const {
    int count = 0;
    for (edit_undo_record* r = undo_head.ptr(); r; r = r->next.ptr())
        ++count;
    return count;
}

void edit_ctl::set_keeps_undo(bool on) {
    // Switching the history off also discards what it holds, so switching it on again starts from
    // nothing.
    keeps_undo = on;
    if (on) return;
    undo_head = nullptr;
    redo_head = nullptr;
}

bool edit_ctl::can_undo(block* element) const {
    return is_editable(element) && undo_head;
}

bool edit_ctl::can_redo(block* element) const {
    return is_editable(element) && redo_head;
}

namespace {

// Moves the newest record of one list to the other, the element's text, caret and anchor
// taking the record's.
bool step_history(edit_ctl* edit, view* v, block* element, tool::handle<edit_undo_record>& from,
                  tool::handle<edit_undo_record>& to) {
    // Serves undo and redo alike: the lists come in by reference and the caller's order gives the
    // direction. If the box is read-only or the list is empty, nothing changes and no event is
    // sent.
    if (ctl::is_read_only(element) || !from) return false;
    edit_ctl::change_scope scope(edit, element, v);
    (void)edit->notify_changing(v, element, edit_reason_undo);
    // This handle keeps the record alive while it is on neither list. The notice before it carries
    // the undo reason, which makes notify_changing leave both lists as they are.
    tool::handle<edit_undo_record> record = from;
    edit_chars& text = edit->edit_text(element);
    // The current text, caret and anchor are saved before they are overwritten, since the record
    // will carry them to the other list.
    edit_chars saved = text;
    int32_t saved_caret = edit->caret, saved_anchor = edit->anchor;
    // The text is restored before the positions, which belong to it. The anchor is then set first
    // and the caret extends from it, bringing back the selection.
    text = record->text;
    (void)edit->set_caret(v, element, record->anchor, false);
    (void)edit->set_caret(v, element, record->caret, true);
    // The link has to be read before record->next is redirected below, or the rest of this list
    // would be lost.
    from = record->next;
    // The record now holds the state just left, so the opposite step can return to it. If undo
    // turns "abc" into the recorded "ab", the record goes to the redo list holding "abc".
    record->text.swap(saved);
    record->caret = saved_caret;
    record->anchor = saved_anchor;
    record->next = to;
    to = record;
    if (v) v->refresh_element(element);
    (void)edit->notify_changed(v, element, edit_reason_undo);
    return true;
}

} // namespace

bool edit_ctl::undo(view* v, block* element) {
    return step_history(this, v, element, undo_head, redo_head);
}

bool edit_ctl::redo(view* v, block* element) {
    // The same step as undo with the two lists exchanged.
    return step_history(this, v, element, redo_head, undo_head);
}

// --- Inserting and the clipboard ---

int edit_ctl::insert_text(view* v, block* element, const tool::ustring& text) {
    // Inserts at the caret and returns the position after the insertion without moving the caret:
    // with the caret at 2 and three units accepted it returns 5. The maximum length is not checked
    // here; replace_selection cuts the text first.
    change_scope scope(this, element, v);
    if (text.is_empty()) return caret;
    edit_chars accepted(text.c_str(), text.length());
    filter_text(element, accepted);
    return caret + insert_units_at(element, caret, accepted.head(), accepted.size());
}

bool edit_ctl::replace_selection(view* v, block* element, const tool::ustring& text) {
    // The scope spans the deletion and the insertion, so replacing a fully selected text does not
    // report the box as empty in between.
    change_scope scope(this, element, v);
    (void)delete_chars(v, element, 0);
    (void)notify_changing(v, element, edit_reason_text);
    // What does not fit is left out of the inserted text; the text already there stays.
    edit_chars accepted = accepted_units(element, text.c_str(), text.length(), false);
    int limit = max_length(element);
    if (limit != 0) {
        // The room is measured after the selection is gone, so the units it held are free again.
        // With a limit of 10 and 4 of 10 units selected, 6 remain and 4 units of the new text fit.
        int room = limit - display_text(element).size();
        // If the text is already over the limit the room is negative, which edit_cut_length takes
        // as 0, so nothing is inserted.
        accepted.set_size(edit_cut_length(accepted.head(), accepted.size(), room));
    }
    int end = insert_text(v, element, tool::ustring(accepted.head(), accepted.size()));
    (void)set_caret(v, element, end, false);
    if (v) v->refresh_element(element);
    (void)notify_changed(v, element, edit_reason_text);
    return true;
}

bool edit_ctl::copy_selection(view* v, block* element) {
    (void)v;
    // With nothing selected, or where copying is not allowed, the method ends before the clipboard
    // is emptied and its contents stay.
    if (caret == anchor || !copy_allowed()) return false;
    edit_chars& shown = display_text(element);
    // Caret and anchor are positions in the edited text; they are mapped because what is copied is
    // the displayed text.
    int from = displayed_position(element, selection_start());
    int to = displayed_position(element, selection_end());
    if (!clipboard_empty()) return false;
    return clipboard_write_text(shown.head() + from, to - from);
}

bool edit_ctl::cut_selection(view* v, block* element) {
    // The text is deleted only after it has been copied, so a failed copy does not lose it.
    if (ctl::is_read_only(element) || !copy_selection(v, element)) return false;
    change_scope scope(this, element, v);
    return delete_chars(v, element, 0);
}

bool edit_ctl::paste_clipboard(view* v, block* element) {
    // A read-only box returns before the clipboard is even read.
    if (ctl::is_read_only(element)) return false;
    tool::ustring text;
    if (!clipboard_read_text(text)) return false;
    edit_chars accepted = accepted_units(element, text.c_str(), text.length(), false);
    // Nothing the filter lets through: the selection stays and nothing is recorded.
    if (accepted.is_empty()) return false;
    change_scope scope(this, element, v);
    return replace_selection(v, element, tool::ustring(accepted.head(), accepted.size()));
}

bool edit_ctl::may_read_clipboard(view* v, block* element) {
    (void)v;
    document* d = element->get_document();
    // The document decides whether the clipboard may be used; an element without a document is not
    // restricted. The doPaste and paste methods ask this before they call paste_clipboard.
    return !d || d->may_use(VANTLE_FEATURE_CLIPBOARD);
}

// --- Commands and the context menu ---

bool edit_ctl::run_command(view* v, block* element, const tool::ustring& command) {
    // The operation numbers pair each command with a case of the switch below, redo being the
    // default one. A new command needs both an entry and a case.
    const struct {
        const char16_t* text;
        int operation;
    } commands[] = {
        {u"behavior:edit:cut", 0},       {u"behavior:edit:copy", 1}, {u"behavior:edit:paste", 2},
        {u"behavior:edit:selectall", 3}, {u"behavior:edit:undo", 4}, {u"behavior:edit:redo", 5},
    };
    for (const auto& c : commands) {
        // The whole command has to match. One that is not in the table opens no scope and returns
        // false.
        if (command != tool::ustring(c.text)) continue;
        change_scope scope(this, element, v);
        switch (c.operation) {
        case 0:
            return cut_selection(v, element);
        case 1:
            return copy_selection(v, element);
        case 2:
            return paste_clipboard(v, element);
        case 3:
            return select_all(v, element);
        case 4:
            return undo(v, element);
        default:
            return redo(v, element);
        }
    }
    return false;
}

bool edit_ctl::on_link(view* v, block* element, event_link& e) {
    if (e.code() != 0 || !e.target) return false;
    // Held for the length of the command, because event handlers run during it and could let go of
    // the element.
    tool::handle<block> keep(element);
    return run_command(v, element, e.target->attributes.value_or_empty(attr_command));
}

bool edit_ctl::on_event(view* v, block* element, event_behavior& e) {
    // Only the setup of a context menu is handled here: the items are enabled or disabled to suit
    // the box before the menu is used.
    if (e.code() != CONTEXT_MENU_SETUP) return false;
    block* menu = e.source.ptr();
    if (!menu) return false;
    bool editable = is_editable(element);
    // Copy needs only a selection, so it stays available in a read-only box, while cut also needs
    // an editable one.
    bool selection = caret != anchor && copy_allowed();
    // The selectors find the items by their command attribute. The strings are those in
    // run_command's table, and the two have to stay in step.
    const edit_menu_item items[] = {
        {u"[command='behavior:edit:cut']", editable && selection},
        {u"[command='behavior:edit:copy']", selection},
        {u"[command='behavior:edit:paste']", editable && clipboard_has_text()},
        {u"[command='behavior:edit:selectall']", !display_text(element).is_empty()},
        {u"[command='behavior:edit:undo']", editable && undo_head},
        {u"[command='behavior:edit:redo']", editable && redo_head},
    };
    enable_menu_items(v, menu, items, int(std::size(items)));
    return true;
}

void enable_menu_items(view* v, block* menu, const edit_menu_item* items, int count) {
    for (int i = 0; i < count; ++i) {
        block* found = select_first(menu, text_of(items[i].selector));
        // An item the menu does not have is skipped, so a menu may offer just some of the
        // commands.
        if (!found) continue;
        // The state is "disabled", hence the negation.
        change_state(v, found, STATE_DISABLED, !items[i].enabled);
        found->drop_style(true, 0);
    }
}

// --- Methods ---

bool edit_ctl::on_method_call(view* v, block* element, method_params& params) {
    // Named calls are left to the base class; from here on the method number decides the type of
    // the record.
    if (params.method_id == METHOD_BY_NAME) return builtin_ctl::on_method_call(v, element, params);
    // The record is cast according to the method number, without a check, so the caller has to
    // pass the structure that belongs to that number.
    void* record = params.host_record;
    if (!record) return false;
    change_scope scope(this, element, v);
    edit_chars& text = edit_text(element);
    switch (params.method_id) {
    case EDIT_GET_TEXT: {
        auto* p = static_cast<edit_text_params*>(record);
        // This points into the live text and is not a copy, so it holds only until the text next
        // changes. The length is given separately.
        p->text = text.head();
        p->length = uint32_t(text.size());
        return true;
    }
    case EDIT_SET_TEXT: {
        // The notice goes out first so that the undo step holds the old text. A null text empties
        // the box, whatever length comes with it.
        auto* p = static_cast<edit_text_params*>(record);
        (void)notify_changing(v, element, edit_reason_text);
        (void)set_text(element, p->text, p->text ? int(p->length) : 0);
        if (v) v->refresh_element(element);
        (void)notify_changed(v, element, edit_reason_text);
        return true;
    }
    case EDIT_GET_SELECTION: {
        auto* p = static_cast<edit_selection_params*>(record);
        p->start = uint32_t(selection_start());
        p->end = uint32_t(selection_end());
        return true;
    }
    case EDIT_SET_SELECTION: {
        auto* p = static_cast<edit_selection_params*>(record);
        uint32_t length = uint32_t(display_text(element).size());
        // Clamped while still unsigned: 0xFFFFFFFF becomes the text length, where a conversion to
        // int first would make it -1.
        if (p->start > length) p->start = length;
        if (p->end > length) p->end = length;
        (void)set_caret(v, element, int(p->start), false);
        // The start becomes the anchor and the end the caret. If they are equal, the first call
        // alone leaves a plain caret with no selection.
        if (p->end != p->start) (void)set_caret(v, element, int(p->end), true);
        return true;
    }
    case EDIT_REPLACE_SELECTION: {
        auto* p = static_cast<edit_text_params*>(record);
        // A null text counts as an empty one, so the selection is deleted and nothing takes its
        // place.
        tool::ustring given = p->text ? tool::ustring(p->text, int(p->length)) : tool::ustring();
        return replace_selection(v, element, given);
    }
    case EDIT_GET_CARET_RECT: {
        auto* p = static_cast<edit_caret_rect_params*>(record);
        gool::rect r;
        (void)get_caret_rect(v, element, r);
        p->x = r.left;
        p->y = r.top;
        // The right and bottom edges belong to the rectangle, hence the added 1: a caret with left
        // and right both 10 is 1 wide.
        p->width = r.right - r.left + 1;
        p->height = r.bottom - r.top + 1;
        return true;
    }
    case EDIT_SELECTION_TO_SINK: {
        auto* p = static_cast<edit_char_sink_params*>(record);
        if (!p->callback) return true;
        edit_chars& shown = display_text(element);
        int from = displayed_position(element, selection_start());
        int to = displayed_position(element, selection_end());
        // Hands over the displayed text one UTF-16 unit at a time, so a surrogate pair arrives in
        // two calls.
        for (int i = from; i < to; ++i)
            p->callback(shown[i], p->param);
        return true;
    }
    case EDIT_POSITION_AT_POINT: {
        auto* p = static_cast<edit_point_params*>(record);
        p->position = position_at_point(v, element, p->x, p->y, 0);
        return true;
    }
    default:
        return false;
    }
}

bool edit_ctl::call_method_by_name(view* v, block* element, const char* method,
                                   const tool::value* argv, int argc, tool::value& result) {
    if (!method) return false;
    tool::handle<block> keep(element);
    change_scope scope(this, element, v);
    // A method is matched by name and number of arguments together, so "undo" without an argument
    // is not found below.
    auto is = [&](const char* name, int count) {
        return argc == count && std::strcmp(method, name) == 0;
    };
    auto answer = [&](bool b) {
        // The outcome goes into the result, while the returned true says only that the method was
        // known. A doCut with nothing to cut thus returns true with a result of false.
        result = tool::value::make_bool(b);
        return true;
    };
    auto focus = [&] {
        if (v) (void)v->set_focus_element(element, 0);
    };
    // These answers are taken before any operation runs and describe the box as the call found it.
    bool editable = is_editable(element);
    bool selection = caret != anchor && copy_allowed();
    bool has_text = clipboard_has_text();
    if (is("canUndo", 0)) return answer(can_undo(element));
    if (is("doUndo", 0)) {
        bool done = undo(v, element);
        focus();
        return answer(done);
    }
    if (is("canRedo", 0)) return answer(can_redo(element));
    if (is("doRedo", 0)) return answer(redo(v, element));
    if (is("canCut", 0)) return answer(editable && selection);
    if (is("doCut", 0)) return answer(cut_selection(v, element));
    if (is("canCopy", 0)) return answer(selection);
    if (is("doCopy", 0)) return answer(copy_selection(v, element));
    if (is("canPaste", 0)) return answer(editable && has_text);
    if (is("doPaste", 0))
        return answer(may_read_clipboard(v, element) && paste_clipboard(v, element));
    if (is("selectionStart", 0)) {
        result = tool::value::make_int(selection_start());
        return true;
    }
    if (is("selectionEnd", 0)) {
        result = tool::value::make_int(selection_end());
        return true;
    }
    if (is("selectionText", 0)) {
        edit_chars& text = edit_text(element);
        // The selection positions index the edited text directly, so no mapping to displayed
        // positions is needed here.
        result = tool::value::make_string(text.head() + selection_start(),
                                          selection_end() - selection_start());
        return true;
    }
    const struct {
        const char* name;
        int operation;
    } toggles[] = {{"undo", 0}, {"redo", 1}, {"cut", 2}, {"copy", 3}, {"paste", 4}};
    for (const auto& t : toggles) {
        if (!is(t.name, 1)) continue;
        // A false argument only asks whether the operation is possible; a true one carries it out
        // and moves the focus to the box.
        if (!argv[0].get_bool()) {
            // The order has to match the operation numbers in the table above, which index this
            // array.
            bool can[] = {can_undo(element), can_redo(element), editable && selection, selection,
                          editable && has_text};
            return answer(can[t.operation]);
        }
        bool done = false;
        switch (t.operation) {
        case 0:
            done = undo(v, element);
            break;
        case 1:
            done = redo(v, element);
            break;
        case 2:
            done = cut_selection(v, element);
            break;
        case 3:
            done = copy_selection(v, element);
            break;
        default:
            done = may_read_clipboard(v, element) && paste_clipboard(v, element);
            break;
        }
        focus();
        return answer(done);
    }
    if (is("selectAll", 1)) {
        // As with the toggles, a false argument only asks: there is something to select when the
        // displayed text is not empty.
        if (!argv[0].get_bool()) return answer(!display_text(element).is_empty());
        return select_all(v, element);
    }
    if (is("insertText", 1)) {
        // Arguments that are not strings are inserted as their text form, so the number 5 inserts
        // "5".
        tool::ustring text = argv[0].is_string() ? argv[0].get_string() : argv[0].to_string();
        (void)replace_selection(v, element, text);
        return true;
    }
    if (is("appendText", 1)) {
        // The caret is then moved to the end without extending, which drops any selection, so the
        // replacement that follows adds text and removes none.
        tool::ustring text = argv[0].is_string() ? argv[0].get_string() : argv[0].to_string();
        (void)set_caret(v, element, edit_text(element).size(), false);
        (void)replace_selection(v, element, text);
        return true;
    }
    if (is("setSelection", 2)) {
        int length = edit_text(element).size();
        // Brings both ends into the range from 0 to the text length. In a text of 5 units, a start
        // of -2 becomes 0.
        auto clamp = [&](int at) { return at < 0 ? 0 : at > length ? length : at; };
        int start = clamp(integer_argument(argv[0], 0));
        // An end that cannot be read as a number falls back to a very large one, which the clamp
        // turns into the text length, so the selection runs to the end.
        int end = clamp(integer_argument(argv[1], 268435455));
        (void)set_caret(v, element, start, false);
        // The end may lie before the start: with 3 and 1 the anchor is at 3 and the caret at 1.
        if (end != start) (void)set_caret(v, element, end, true);
        return true;
    }
    return false;
}

} // namespace html
