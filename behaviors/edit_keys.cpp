// The edit box's caret and selection: placing and moving them, horizontal scrolling, the
// blinking caret, focus, deleting, typing, the key table and the input method's notices.
#include "behaviors/edit_ctl.h"

#include "core/tool_unicode.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"
#include "platform/user32/user32_input.h"
#include "view/html_view.h"

namespace html {

namespace {

constexpr uint32_t caret_period = 500;
// Tells the caret's timer apart in on_timer, which answers only to timer 0 of this kind;
// show_caret starts and stops the timer with the same value.
constexpr int caret_timer_kind = 1;

bool is_high(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

bool is_word_unit(char16_t u) {
    return tool::iswalpha(u) || tool::iswdigit(u);
}

// One code point forward or back from the position.
int next_position(const edit_chars& t, int at) {
    // The position must not be negative, since only the upper end is clamped here. With a
    // surrogate pair at units 0 and 1, position 0 leads to 2; a high half without its low half
    // counts as one unit, so a broken pair still lets the loops below advance.
    if (at >= t.size()) return t.size();
    if (is_high(t[at]) && at + 1 < t.size() && is_low(t[at + 1])) return at + 2;
    return at + 1;
}
int previous_position(const edit_chars& t, int at) {
    if (at <= 0) return 0;
    if (at > t.size()) return t.size();
    // Looks at the two units before the position, so the caret steps back over a whole pair: from
    // 3 in "a" plus a pair it goes to 1. The test for at least 2 keeps the index from going below
    // 0.
    if (is_low(t[at - 1]) && at >= 2 && is_high(t[at - 2])) return at - 2;
    return at - 1;
}

} // namespace

// The code points of the text before the position, and the position after that many code
// points of another text: how positions pass between the edited and the displayed text.
int edit_code_points_before(const edit_chars& t, int position) {
    // A position inside a pair counts the whole pair: for position 1 in a text that starts with a
    // pair, the loop runs once and moves to 2. Such a position therefore comes back from
    // edit_position_after behind the pair, not inside it.
    int count = 0;
    for (int i = 0; i < position && i < t.size(); i = next_position(t, i))
        ++count;
    return count;
}
int edit_position_after(const edit_chars& t, int code_points) {
    // Stops at the end of the text when it has fewer code points than asked for, so the result is
    // a valid position in either text.
    int at = 0;
    for (int i = 0; i < code_points && at < t.size(); ++i)
        at = next_position(t, at);
    return at;
}

// Units can't be passed on directly, because the two texts may use different numbers of them for
// one character. For "a", a pair and "b", edited position 3 is two code points; in a displayed
// text of single units that becomes position 2.
int edit_ctl::displayed_position(block* element, int position) {
    return edit_position_after(display_text(element),
                               edit_code_points_before(edit_text(element), position));
}

bool edit_ctl::is_focused(block* element) {
    // The focus may lie on the caption itself or on the element that holds it, so both are asked.
    if (element->state.has(STATE_FOCUS)) return true;
    return element->tag == tag_caption && element->parent &&
           element->parent->state.has(STATE_FOCUS);
}

// Wider than is_focused: focus on an element logically inside this one, or inside a caption's
// parent, counts too. An element without a parent gets false even when its own focus state is set.
bool edit_ctl::has_view_focus(view* v, block* element) {
    if (!element->parent) return false;
    block* e = element->tag == tag_caption ? element->parent : element;
    if (e->state.has(STATE_FOCUS)) return true;
    if (!v || !v->focus_element) return false;
    return v->focus_element->is_inside_logically(v, e, true);
}

// --- Caret placement ---

bool edit_ctl::set_caret(view* v, block* element, int position, bool extend) {
    bool had_selection = caret != anchor;
    int length = edit_text(element).size();
    if (length == 0 || position < 0) position = 0;
    if (position > length) position = length;
    // Starts out empty, so that the test at the end invalidates it only when get_caret_rect has
    // filled it.
    gool::rect old_caret(0, 0, -1, -1);
    if (v) {
        // The old rectangle has to be taken before the caret and scroll_x change, since
        // get_caret_rect computes it from both. Where a selection exists or is being extended,
        // more than the caret changes its look, so the whole element is refreshed.
        if (!extend && !had_selection)
            (void)get_caret_rect(v, element, old_caret);
        else
            v->refresh_element(element);
    }
    caret = position;
    if (!extend) anchor = position;
    // Scrolling reads the new caret, so it must follow the assignment above.
    scroll_to_caret(v, element);
    show_caret(v, element, true);
    if (v && !old_caret.is_empty()) v->invalidate_element(element, old_caret);
    return true;
}

// The size of the step picks the distance: 1 a code point, 2 a word, 3 an end of the text. The
// sign gives the direction, and 0 places the caret again where it is, which also drops the
// selection unless extend is set.
bool edit_ctl::move_caret(view* v, block* element, int step, bool extend) {
    // Steps of a character or word are visual, so right to left they change sign; steps to the
    // ends are logical and stay. A caller that wants to go forward in the text whatever the
    // direction must pass -1 for right to left.
    if (is_rtl(v, element) && step >= -2 && step <= 2) step = -step;
    const edit_chars& t = edit_text(element);
    int at = caret;
    switch (step) {
    case -3:
        at = 0;
        break;
    case 3:
        at = t.size();
        break;
    case -1:
        at = previous_position(t, at);
        break;
    case 1:
        at = next_position(t, at);
        break;
    // Passes the rest of the present word, then the gap behind it, and stops at the start of the
    // next word: in "ab  cd" from 0 to 4. From inside a gap the first loop does nothing.
    case 2:
        while (at < t.size() && is_word_unit(t[at]))
            at = next_position(t, at);
        while (at < t.size() && !is_word_unit(t[at]))
            at = next_position(t, at);
        break;
    // Steps back at least once, so a caret already at the start of a word leaves it. In "ab  cd",
    // 6 leads to 4; from 4 the first loop crosses the gap to 1, and the second goes on to 0.
    case -2:
        do {
            at = previous_position(t, at);
        } while (at > 0 && !is_word_unit(t[at]));
        while (at > 0 && is_word_unit(t[at - 1]))
            at = previous_position(t, at);
        break;
    default:
        break;
    }
    if (at < 0) at = 0;
    if (at > t.size()) at = t.size();
    return set_caret(v, element, at, extend);
}

// The results are columns within the displayed text, before scrolling and without the text
// rectangle's left edge; callers add both. Without a surface both are 0.
void edit_ctl::caret_x(view* v, block* element, gool::surface* s, int& x_from, int& x_to) {
    x_from = x_to = 0;
    if (!s) return;
    edit_chars& text = edit_text(element);
    // While text is dragged over the box the drop position stands in for the caret, so whatever
    // uses these columns follows the drop position until it is reset to edit_no_position.
    int position = drop_position != edit_no_position ? drop_position : caret;
    if (position > text.size()) position = text.size();
    if (position < 0) position = 0;
    edit_chars& shown = display_text(element);
    int index = displayed_position(element, position);
    gool::range columns = s->char_range_x(shown.head(), shown.size(), index, is_rtl(v, element));
    x_from = columns.start;
    x_to = columns.end;
}

// Keeps the caret's column within the text rectangle and also sets the alignment, which is
// expressed as a scroll. Without a view, a surface or room for the text, scroll_x stays as it was.
void edit_ctl::scroll_to_caret(view* v, block* element) {
    if (!v) return;
    gool::rect r = text_rect(v, element);
    if (r.is_empty()) return;
    gool::surface* s = ctl::measure_surface(v, element);
    if (!s) return;
    int w = r.width();
    int x_from = 0, x_to = 0;
    caret_x(v, element, s, x_from, x_to);
    int old = scroll_x;
    // The smallest scroll that shows the caret. With a width of 100 and the caret at column 130,
    // scroll_x becomes 31 and the caret takes the last column, 99; a caret at 20 then brings it
    // back to 20.
    if (x_from - scroll_x >= w) scroll_x = x_from - w + 1;
    if (x_from - scroll_x < 0) scroll_x = x_from;
    edit_chars& shown = display_text(element);
    int total = s->text_width(shown.head(), shown.size());
    // Text that fits needs no scrolling, so the value found above is replaced by one that only
    // aligns. The default alignment 0 goes left, or right when the text runs right to left.
    if (total <= w) {
        int align = element->get_style(v)->para.text_align;
        bool rtl = is_rtl(v, element);
        // 1 left, 2 centre, 3 right; right to left exchanges the two sides.
        if (rtl && align == 1)
            align = 3;
        else if (rtl && (align == 3 || align == 0))
            align = align == 3 ? 1 : 3;
        // The scroll is negative here and pushes the text to the right. A text 40 wide in a
        // rectangle of 100 gets -60 at the right and -30 in the centre.
        int offset = align == 3 ? w - total : align == 2 ? (w - total) / 2 : 0;
        scroll_x = -offset;
    } else if (total - scroll_x <= w) {
        // Closes the gap that opens at the right after a long text was shortened: a text 300 wide
        // scrolled to 250 in a width of 100 goes back to 201. The extra column leaves room for a
        // caret behind the last character.
        scroll_x = total - w + 1;
    }
    if (scroll_x != old) v->refresh_element(element);
}

// --- The caret's blinking ---

void edit_ctl::show_caret(view* v, block* element, bool on) {
    if (on) {
        if (is_focused(element)) {
            // Begins with the visible half, so the caret can be seen at once after a move or a
            // typed character.
            caret_phase = 2;
            if (v) v->start_element_timer(element, caret_period, 0, 0, caret_timer_kind);
        } else {
            caret_phase = 1;
        }
    } else {
        caret_phase = 0;
        if (v) v->stop_element_timer(element, 0, 0, caret_timer_kind);
    }
    refresh_caret(v, element);
}

void edit_ctl::refresh_caret(view* v, block* element) {
    if (!v) return;
    // The window view asks get_caret_rect itself where the input method's windows go.
    v->refresh_element(element);
}

bool edit_ctl::on_timer(view* v, block* element, uint32_t timer_id, int kind) {
    if (timer_id != 0 || kind != caret_timer_kind) return false;
    // An element that is neither focused nor current loses its caret here, and false is returned
    // in place of true.
    if (!has_view_focus(v, element) && !element->state.has(STATE_CURRENT)) {
        caret_phase = 0;
        refresh_caret(v, element);
        return false;
    }
    caret_phase = caret_phase == 2 ? 1 : 2;
    refresh_caret(v, element);
    return true;
}

void edit_ctl::on_size(view* v, block* element) {
    scroll_to_caret(v, element);
}

bool edit_ctl::on_focus(view* v, block* element, event_focus& e) {
    if (e.code() & SINKING) return false;
    // The handled mark is taken off before comparing, so the caret and styles follow the focus
    // even when the event was already dealt with.
    uint32_t code = e.code() & ~HANDLED;
    auto drop_styles = [&] {
        if (element->tag == tag_caption && element->parent) element->parent->drop_style();
        element->drop_style(true, 0);
    };
    if (v) v->refresh_element(element);
    if (code == GOT_FOCUS) {
        show_caret(v, element, true);
        // Only reasons 2 and 3 select the whole text; otherwise the caret and selection stay as
        // they were.
        if (e.reason == 2 || e.reason == 3) (void)select_all(v, element);
        drop_styles();
        e.wants_ime = ime_allowed(element);
        return true;
    }
    if (code == LOST_FOCUS) {
        // The composition goes first: its removal shows the caret, which then goes off.
        pending_high = 0;
        (void)remove_composition(v, element);
        show_caret(v, element, false);
        drop_styles();
        e.wants_ime = false;
        return true;
    }
    return false;
}

// Puts the anchor at 0 and extends to the end. The result tells whether anything is selected, so
// it is false for an empty text.
bool edit_ctl::select_all(view* v, block* element) {
    if (!can_select_all()) return false;
    (void)set_caret(v, element, 0, false);
    (void)set_caret(v, element, display_text(element).size(), true);
    return caret != anchor;
}

// --- Deleting and typing ---

bool edit_ctl::delete_chars(view* v, block* element, int direction) {
    if (ctl::is_read_only(element)) return false;
    if (caret != anchor) {
        // Both ends are read before the notice and the removal, as they are derived from the caret
        // and anchor.
        int from = selection_start(), to = selection_end();
        (void)notify_changing(v, element, edit_reason_delete_selection);
        (void)remove_range(v, element, from, to);
        // Collapsed before the change is reported, so that whoever hears of it doesn't find a
        // selection reaching into removed text.
        caret = anchor = from;
        (void)notify_changed(v, element, edit_reason_delete_selection);
        if (v) v->refresh_element(element);
        scroll_to_caret(v, element);
        show_caret(v, element, true);
        return true;
    }
    if (direction == 0) return false;
    const edit_chars& t = edit_text(element);
    int from = caret, to = caret;
    if (direction < 0) {
        if (caret <= 0) return false;
        from = previous_position(t, caret);
    } else {
        if (caret >= t.size()) return false;
        to = next_position(t, caret);
    }
    // Right to left the same characters go, a pair whole: the visual mirroring is the
    // caret's business, not the deletion's.
    (void)notify_changing(v, element, edit_reason_delete_char);
    caret = anchor = remove_range(v, element, from, to);
    (void)notify_changed(v, element, edit_reason_delete_char);
    if (v) v->refresh_element(element);
    scroll_to_caret(v, element);
    show_caret(v, element, true);
    return true;
}

// Handles a single unit; on_key puts pairs in itself. The caret isn't advanced here, the caller
// does that after a true result.
bool edit_ctl::type_char(view* v, block* element, char16_t unit) {
    if (ctl::is_read_only(element)) return false;
    (void)remove_composition(v, element);
    (void)delete_chars(v, element, 0);
    // The selection is already gone, so typing over selected text works in a full box. A limit of
    // 0 means none, and the length counted is that of the displayed text.
    int limit = max_length(element);
    if (limit != 0 && display_text(element).size() >= limit) {
        beep();
        return true;
    }
    (void)notify_changing(v, element, edit_reason_char);
    int at = caret;
    if (!can_insert_char(element, unit, at) || !insert_char_at(element, at, unit)) {
        beep();
        return false;
    }
    scroll_to_caret(v, element);
    show_caret(v, element, true);
    if (v) v->refresh_element(element);
    (void)notify_changed(v, element, edit_reason_char);
    return true;
}

// Takes the input method's unfinished text out again and puts the caret where it began. Without
// such text the caret and anchor stay, so a selection survives for the delete_chars call that
// follows in several callers.
bool edit_ctl::remove_composition(view* v, block* element) {
    if (ctl::is_read_only(element)) return false;
    if (composition_start >= 0 && composition_length >= 1) {
        edit_chars& t = edit_text(element);
        // The text may have become shorter than the composition's end. With 5 units left, a start
        // of 3 and a length of 4, it is cut to 3 rather than asked to remove units it doesn't
        // have.
        if (t.size() < composition_start + composition_length) {
            if (composition_start < t.size()) t.set_size(composition_start);
        } else {
            t.remove(composition_start, composition_length);
        }
        caret = anchor = composition_start < t.size() ? composition_start : t.size();
    }
    // A length of 0 marks that no composition is open; draw_content then draws no underline and a
    // second call removes nothing.
    composition_start = 0;
    composition_length = 0;
    if (v) v->refresh_element(element);
    scroll_to_caret(v, element);
    show_caret(v, element, true);
    return true;
}

// Called ahead of the key table. The false returned here lets handle_key_down go on; after true it
// would put both caret and anchor at the position left in caret_position.
bool edit_ctl::key_hook(block* element, int& caret_position, uint32_t key, bool ctrl, bool shift) {
    (void)element;
    (void)caret_position;
    (void)key;
    (void)ctrl;
    (void)shift;
    return false;
}

// --- Keys ---

bool edit_ctl::on_key(view* v, block* element, event_key& e) {
    if (e.code() & SINKING) return false;
    block* target = e.target.ptr();
    bool ours = target && (target == element || target->is_inside(element, true));
    // Keys aimed elsewhere are taken too while this element is current.
    if (!ours && !element->state.has(STATE_CURRENT)) return false;
    // Holds the element during the notices and edits below. It is declared before the scope and so
    // released after it, which means the element still exists when the scope ends.
    tool::handle<block> keep(element);
    change_scope scope(this, element, v);
    uint32_t code = e.code() & ~HANDLED;
    switch (code) {
    case KEY_CHAR: {
        char16_t unit = char16_t(e.key_code());
        // Control units are no text, among them 0x7F, which Windows sends for Ctrl+Backspace. The
        // modifiers are compared with Alt alone, so that Ctrl together with Alt, as AltGr reports
        // itself, can still type.
        if (unit == 0x7F || element->is_disabled() || ctl::is_read_only(element) ||
            e.modifiers() == MODIFIER_ALT || unit < 0x20)
            return false;
        // A character past the basic plane comes as two units: the pair is typed whole when
        // its second half arrives, a lone half never enters the text.
        if (is_high(unit)) {
            pending_high = unit;
            return true;
        }
        if (is_low(unit)) {
            // Taken and cleared first, so one high half can't serve two low halves, whatever
            // happens below.
            char16_t high = pending_high;
            pending_high = 0;
            if (!high) return false;
            if (!accepts_char(element, high, true) || !accepts_char(element, unit, true))
                return false;
            int limit = max_length(element);
            (void)remove_composition(v, element);
            (void)delete_chars(v, element, 0);
            // Both halves must fit: with a limit of 5, a text of 3 takes the pair, while a text of
            // 4 would reach 6 and is refused.
            if (limit == 0 || display_text(element).size() + 2 <= limit) {
                (void)notify_changing(v, element, edit_reason_char);
                int at = caret;
                if (!can_insert_char(element, high, at) || !insert_char_at(element, at, high))
                    return false;
                // The second half goes directly behind the first. With the caret at 4 they land at
                // 4 and 5, and the move at the end steps over both to 6.
                at = caret + 1;
                (void)insert_char_at(element, at, unit);
                scroll_to_caret(v, element);
                if (v) v->refresh_element(element);
                (void)notify_changed(v, element, edit_reason_char);
            } else {
                beep();
            }
            (void)move_caret(v, element, is_rtl(v, element) ? -1 : 1, false);
            return true;
        }
        // Any other character breaks off a pair that was begun.
        pending_high = 0;
        if (!accepts_char(element, unit, true)) return false;
        // The step that follows is -1 for right to left because move_caret reverses it again: the
        // caret ends up behind the new character in the text's own order.
        if (!type_char(v, element, unit)) return false;
        (void)move_caret(v, element, is_rtl(v, element) ? -1 : 1, false);
        return true;
    }
    case KEY_DOWN:
        return handle_key_down(v, element, e);
    // Code 3 brings the composition as it stands so far, code 4 its finished text.
    case 3:
        return handle_composition(v, element, e, false);
    case 4:
        return handle_composition(v, element, e, true);
    default:
        return false;
    }
}

// The unfinished text is really put into the edited text and marked by composition_start and
// composition_length. Every further event first takes the earlier one out, which also returns the
// caret to the start, and then inserts anew.
bool edit_ctl::handle_composition(view* v, block* element, event_key& e, bool result) {
    if (!is_editable(element) || !ime_allowed(element)) return false;
    const char16_t* units = e.composition_text.begin();
    int count = int(e.composition_text.size());
    if (!result) {
        // An empty composition leaves the selection alone; only one with text replaces it.
        if (count > 0) (void)delete_chars(v, element, 0);
        (void)remove_composition(v, element);
        edit_chars accepted = accepted_units(element, units, count, true);
        int limit = max_length(element);
        if (limit != 0) {
            int room = limit - display_text(element).size();
            accepted.set_size(edit_cut_length(accepted.head(), accepted.size(), room));
        }
        int inserted = insert_units_at(element, caret, accepted.head(), accepted.size());
        composition_start = caret;
        composition_length = inserted;
        // The cursor counts from the start of the composition. A missing one counts as 0, and one
        // beyond the units actually inserted, say 6 after only 4 were accepted, becomes 4.
        int cursor = e.composition_cursor == edit_no_position ? 0 : e.composition_cursor;
        if (cursor < 0) cursor = 0;
        if (cursor > inserted) cursor = inserted;
        (void)set_caret(v, element, caret + cursor, false);
        if (v) v->refresh_element(element);
        return true;
    }
    (void)delete_chars(v, element, 0);
    (void)remove_composition(v, element);
    (void)notify_changing(v, element, edit_reason_text);
    // The preview is out of the text by now, so the size below counts only what stays, and its
    // marks are cleared, so the finished text isn't underlined.
    edit_chars accepted = accepted_units(element, units, count, true);
    // The committed text is limited even with a maximum of 0.
    int room = max_length(element) - display_text(element).size();
    accepted.set_size(edit_cut_length(accepted.head(), accepted.size(), room));
    int inserted = insert_units_at(element, caret, accepted.head(), accepted.size());
    (void)set_caret(v, element, caret + inserted, false);
    (void)notify_changed(v, element, edit_reason_char);
    if (v) v->refresh_element(element);
    return true;
}

bool edit_ctl::handle_key_down(view* v, block* element, event_key& e) {
    uint32_t mods = e.modifiers();
    if (mods & MODIFIER_ALT) return false;
    bool ctrl = (mods & MODIFIER_CONTROL) != 0;
    bool shift = (mods & MODIFIER_SHIFT) != 0;
    uint32_t key = e.key_code();
    int position = caret;
    // Asked before the editable test and the table, so a hook can take a key over in a read-only
    // box as well.
    if (key_hook(element, position, key, ctrl, shift)) {
        caret = anchor = position;
        scroll_to_caret(v, element);
        show_caret(v, element, true);
        if (v) v->refresh_element(element);
        (void)notify_changed(v, element, edit_reason_char);
        return true;
    }
    bool editable = is_editable(element);
    switch (key) {
    case VK_DELETE:
        if (shift) return editable && cut_selection(v, element);
        // Ctrl deletes by selecting first: the caret is extended by a word and the selection
        // removed. Left to right, "ab cd" with the caret at 0 loses "ab" and the space.
        if (ctrl) {
            (void)move_caret(v, element, 2, true);
            return editable && delete_chars(v, element, 0);
        }
        return editable && delete_chars(v, element, 1);
    case VK_BACK:
        if (ctrl) {
            (void)move_caret(v, element, -2, true);
            return editable && delete_chars(v, element, 0);
        }
        return editable && delete_chars(v, element, -1);
    case VK_SHIFT: {
        if (!ctrl || element->get_style(v)->chars.direction == UNDEFINED_CODE_255) return false;
        // The key code is the same for both Shift keys, so the state of the right one decides
        // between right to left and left to right.
        bool right = (GetKeyState(VK_RSHIFT) & 0x8000) != 0;
        (void)element->attributes.set(attr_dir, tool::ustring(right ? u"rtl" : u"ltr"));
        // The style has to be renewed before the caret is placed, since is_rtl, the alignment and
        // the scroll depend on the direction. The step of 0 then recomputes them without moving
        // the caret.
        element->reset_style(v, true);
        (void)move_caret(v, element, 0, false);
        return true;
    }
    case VK_END:
        return move_caret(v, element, 3, shift);
    case VK_HOME:
        return move_caret(v, element, -3, shift);
    // Passes the visual direction; move_caret turns it round for right to left text.
    case VK_LEFT:
        return move_caret(v, element, ctrl ? -2 : -1, shift);
    case VK_RIGHT:
        return move_caret(v, element, ctrl ? 2 : 1, shift);
    case VK_INSERT:
        if (shift) return editable && paste_clipboard(v, element);
        if (ctrl) return copy_selection(v, element);
        return false;
    default:
        break;
    }
    // Further keys without Ctrl are left to others. Below, copying and selecting work in a
    // read-only box too, while the changing commands ask for an editable one.
    if (!ctrl) return false;
    switch (key) {
    case 'A':
        (void)select_all(v, element);
        return true;
    case 'C':
        return copy_selection(v, element);
    case 'V':
        return editable && paste_clipboard(v, element);
    case 'X':
        return editable && cut_selection(v, element);
    case 'Y':
        return editable && redo(v, element);
    case 'Z':
        return editable && undo(v, element);
    default:
        return false;
    }
}

} // namespace html
