// Mouse input of the editor view: the gestures of editable and read-only views, double clicks,
// cursor zones, caret placement at a point or a position, the drop caret while something is
// dragged over the view, and the row and column selection the rulers ask for.
#include "editors/editor_view.h"

#include "editors/editing_actions.h"
#include "richdoc/rich_visitor.h"
#include "view/html_event.h"

namespace {

using rubric::bookmark;

// Key states and buttons of the handlers.
constexpr int key_ctrl = 1, key_shift = 2;
// The handlers compare buttons with ==, not as bits, so a value of 3 matches neither constant.
constexpr int button_main = 1, button_secondary = 2;
// Cursor kinds of set_cursor.
constexpr int cursor_arrow = 0, cursor_beam = 1, cursor_hand = 13;
// The flags an event code may carry, and the host's code for a cursor check.
constexpr int sinking_phase = 0x8000, already_handled = 0x10000;
constexpr int cursor_check = 0xFFF;
// Bit 0x01 of caret_context: the caret stands at an object character.
constexpr int context_object = 0x01;

// A picture answers its own entering and leaving; other nodes take none.
bool node_mouse(editor_view* view, rubric::node* n, int code) {
    // False also means "not taken", which lets the enter and leave walks go on to the next node.
    if (n->kind() != rubric::kind_picture) return false;
    return static_cast<rubric::picture*>(n)->on_mouse(view, code);
}

} // namespace

// Callers read handle_object() before and after they change the selection and pass both here. The
// same object twice needs no repaint, and a null or the body is passed over. The box grows by 4 on
// each side: 10, 10, 50, 30 is repainted as 6, 6, 54, 34.
void editor_view::invalidate_handle_objects(rubric::node* old_object, rubric::node* new_object) {
    if (old_object == new_object) return;
    for (rubric::node* object : {old_object, new_object}) {
        if (!object || object->kind() == rubric::kind_body) continue;
        gool::rect box = object->box_in_document();
        invalidate(
            to_view_rect(gool::rect(box.left - 4, box.top - 4, box.right + 4, box.bottom + 4)));
    }
}

// The pending check ends in the typed-link conversion of the word before the caret.
void editor_view::complete_link_check() {
    if (!undo_stack_ || !undo_stack_->link_check_pending) return;
    // Cleared before the conversion runs, so one pending check gives one conversion, and a call
    // made meanwhile returns at the test above.
    undo_stack_->link_check_pending = false;
    (void)rubric::convert_typed_link(*undo_stack_);
}

bool editor_view::on_mouse_edit(int code, int buttons, int key_state, gool::point host_point) {
    if (!document_ || (code & sinking_phase)) return false;
    // The flag must go before the switch, since the cases compare the whole code.
    code &= ~already_handled;
    gool::point p = to_document_point(host_point);
    bool after = false;
    bookmark q = document_->position_at(0, after, p.x, p.y);
    switch (code) {
    case html::MOUSE_DOWN:
        drag_candidate_ = 0;
        mouse_capture_mode_ = 0;
        // Kept before the press moves anything: on_double_click compares the selected word with
        // the selection as it stood before this press.
        press_anchor_ = selection_.anchor();
        press_caret_ = selection_.caret();
        // A press inside the selection leaves it standing, because it may be the start of a drag.
        // If no drag follows, the release places the caret through move_caret_to.
        if (q.is_valid() && selection_contains(after, q)) {
            if (!undo_stack_) return true;
            if (caret_context() & context_object) move_caret(q, bookmark());
            drag_candidate_ = 1;
            return true;
        }
        // Only Shift by itself extends; with Ctrl held too, the key state differs from key_shift
        // and the press starts a new selection. Without an undo stack a press never extends.
        place_caret_at(undo_stack_ && key_state == key_shift, p);
        set_cursor(cursor_beam);
        return buttons == button_main;
    case html::MOUSE_UP: {
        // Read and reset together, so the release that ends a double click returns early.
        // Otherwise move_caret_to would collapse the word or block just selected.
        bool was_double_click = double_click_ != 0;
        double_click_ = 0;
        drag_candidate_ = 0;
        set_cursor(cursor_beam);
        if (buttons == button_main) {
            if (was_double_click) return true;
            // A point the document cannot resolve leaves the selection as it is.
            if (q.is_valid() && client_rect().contains(host_point)) move_caret_to(q);
            return true;
        }
        // The host shows its context menu after a right release.
        if (buttons == button_secondary) (void)select_object_at(q);
        return false;
    }
    case html::MOUSE_MOVE:
        // Without an undo stack no drag is started: the main button extends the selection, and the
        // hand shows only over a handle while nothing is selected.
        if (!undo_stack_) {
            if (buttons == button_main) place_caret_at(true, p);
            set_cursor(selection_.mode == 0 && handle_at(p) != 0 ? cursor_hand : cursor_arrow);
            return true;
        }
        if (buttons != button_main) {
            set_cursor(cursor_beam);
            return true;
        }
        if (!selection_.caret().is_valid() && selection_.mode == 0) {
            set_cursor(cursor_beam);
            return true;
        }
        // The order matters: select_object_at has a side effect, selecting the object when the
        // caret stands at one, and that selection is then what gets dragged. Failing that, a drag
        // needs both a press that began inside the selection and a pointer still within it.
        if (select_object_at(q) ||
            (drag_candidate_ && q.is_valid() && selection_contains(after, q))) {
            selection_.suspend(true);
            // The argument is false only when Ctrl alone is held. The selection is suspended for
            // the length of the call and must be resumed after it.
            start_drag(key_state != key_ctrl);
            selection_.suspend(false);
            return true;
        }
        place_caret_at(true, p);
        set_cursor(cursor_beam);
        return true;
    case html::MOUSE_DCLICK:
        return buttons == button_main && on_double_click(button_main, key_state, host_point);
    case html::MOUSE_WHEEL:
        // Each step a twelfth of the viewport; positive steps scroll up.
        return set_scroll_position(scroll_x_, scroll_y_ + viewport_height_ * buttons / -12);
    case html::MOUSE_TICK:
        set_cursor(cursor_beam);
        return auto_scroll(code, buttons, host_point.x, host_point.y);
    case cursor_check:
        set_cursor(cursor_beam);
        return true;
    default:
        set_cursor(cursor_beam);
        return false;
    }
}

bool editor_view::on_double_click(int, int key_state, gool::point host_point) {
    double_click_ = 1;
    if (!document_) return false;
    gool::point p = to_document_point(host_point);
    bool after = false;
    bookmark q = document_->position_at(0, after, p.x, p.y);
    if (key_state == key_ctrl) {
        select_block_at(q);
    } else {
        // The word is selected first and then compared with the ends saved at the press; equal
        // ends mean that the press found this word already selected.
        select_word_at(q);
        // A double click on the word that was already selected takes the whole block.
        if (selection_.anchor() == press_anchor_ && selection_.caret() == press_caret_)
            select_block_at(q);
    }
    set_cursor(cursor_beam);
    return true;
}

bool editor_view::on_mouse_read(int code, int buttons, int, gool::point host_point) {
    if (!document_) return false;
    gool::point p = to_document_point(host_point);
    rubric::node* n = document_->node_at(0, p.x, p.y);
    if (n != hover_node_.ptr()) {
        // Nodes from the common ancestor upwards contain both the old and the new place, so they
        // hear neither leave nor enter. With either side null there is no common node and the walk
        // runs to the root.
        rubric::node* common =
            n && hover_node_ ? rubric::node::common_ancestor(n, hover_node_) : nullptr;
        if (hover_node_) notify_leave(hover_node_, common);
        if (n) notify_enter(n, common);
        rubric::node* marked = n;
        while (marked && !marked->has_marker())
            marked = marked->parent();
        // What is kept is the nearest node with a marker, starting from n itself, or null if there
        // is none; the repaint and the cursor choice below rely on it.
        hover_node_ = marked;
    }
    switch (code & ~already_handled) {
    case html::MOUSE_UP:
    case html::MOUSE_DOWN:
        // The marked node is repainted on both press and release; only the press places the caret.
        if (hover_node_) invalidate(to_view_rect(hover_node_->content_box_in_document()));
        if ((code & ~already_handled) == html::MOUSE_DOWN) place_caret_at(false, p);
        break;
    case html::MOUSE_WHEEL:
        (void)set_scroll_position(scroll_x_, scroll_y_ + viewport_height_ * buttons / -12);
        break;
    case html::MOUSE_TICK:
        return auto_scroll(code, buttons, host_point.x, host_point.y);
    default:
        break;
    }
    set_cursor(hover_node_ && hover_node_->has_marker() ? cursor_hand : cursor_arrow);
    return true;
}

// Goes from the innermost node outwards, excluding stop, and ends at the first picture that takes
// the event.
void editor_view::notify_leave(rubric::node* from, rubric::node* stop) {
    for (rubric::node* n = from; n && n != stop; n = n->parent())
        if (node_mouse(this, n, html::MOUSE_LEAVE)) return;
}

// Enter runs the opposite way to leave. The chain is gathered from the inside out and read
// backwards: for a picture in a paragraph below stop, it holds picture, paragraph, and the
// paragraph is asked first.
void editor_view::notify_enter(rubric::node* n, rubric::node* stop) {
    tool::array<rubric::node*> chain;
    for (rubric::node* at = n; at && at != stop; at = at->parent())
        chain.push(at);
    for (int i = chain.size() - 1; i >= 0; --i)
        if (node_mouse(this, chain[i], html::MOUSE_ENTER)) return;
}

// Takes a document point, not a host point. The result is 0 for nothing, 1 for a character, 2 for
// a handle and 3 for a character inside the selection; a handle wins over the text beneath it.
int32_t editor_view::cursor_at(gool::point p, int32_t& handle) {
    handle = 0;
    handle_under_mouse_ = 0;
    cursor_zone_ = 0;
    if (!document_) return 0;
    rubric::node* n = document_->node_at(0, p.x, p.y);
    if (n && n->holds_text()) {
        handle_under_mouse_ = handle_at(p);
        handle = handle_under_mouse_;
    }
    if (handle_under_mouse_ != 0) {
        cursor_zone_ = 2;
    } else {
        bool after = false;
        bookmark q = document_->position_at(0, after, p.x, p.y);
        if (q.at_char()) cursor_zone_ = selection_contains(after, q) ? 3 : 1;
    }
    return cursor_zone_;
}

void editor_view::place_caret_at(bool extend, gool::point p) {
    if (!document_ || !document_->root()) return;
    bool after = false;
    bookmark q = document_->position_at(0, after, p.x, p.y);
    if (undo_stack_) complete_link_check();
    rubric::node* old_object = handle_object();
    if (!q.is_valid()) return;
    bookmark caret = selection_.caret();
    // Nothing would change here. A plain click on the caret's own position while a range is
    // selected still goes on, since it has to collapse that range.
    if (caret == q && (extend || selection_.mode == 0)) return;
    selection_.set_caret(q, extend);
    // A point past a character takes the typing style of that character.
    bookmark style_at = q;
    if (q.at_char() && after) (void)q.get_node()->step_backward(style_at);
    // Read after set_caret, so that it comes from the new caret's box.
    desired_x_ = selection_.caret_box.left;
    invalidate_handle_objects(old_object, handle_object());
    pick_typing_style(style_at);
    typing_state_changed(0);
}

void editor_view::move_caret_to(const bookmark& given) {
    if (!document_ || !document_->root()) return;
    rubric::node* old_object = handle_object();
    bookmark position = given;
    // A position that cannot hold the caret is moved on to the next one that can; if none follows,
    // the selection is cleared.
    if (!position.at_caret_position()) {
        rubric::visitor v(document_);
        (void)v.set_position(given.get_node(), given.position);
        position = v.next_caret_position();
    }
    if (!position.is_valid()) {
        selection_.clear();
        return;
    }
    // This also keeps a selection made by dragging: the release at its moving end gives the
    // caret's own position, and set_caret would collapse the range.
    if (selection_.caret() == position) return;
    selection_.set_caret(position, false);
    pick_typing_style(position);
    typing_state_changed(0);
    invalidate_handle_objects(old_object, handle_object());
}

// The first position becomes both ends, then a valid second one extends from it. An invalid second
// leaves a plain caret.
void editor_view::move_caret(const bookmark& first, const bookmark& second) {
    selection_.set_caret(first, false);
    if (second.is_valid()) selection_.set_caret(second, true);
    (void)ensure_visible(selection_.caret_box);
    pick_typing_style(first);
}

// The context tested is that of the current caret, so the caret must already stand at an object.
// The selection then runs from the given position to the next caret position.
bool editor_view::select_object_at(const bookmark& position) {
    if (!document_ || !position.is_valid() || !(caret_context() & context_object)) return false;
    rubric::visitor v(document_);
    (void)v.set_position(position.get_node(), position.position);
    move_caret(position, v.next_caret_position());
    return true;
}

// The point is tested against the client area in host coordinates, before its conversion. A place
// that cannot take the caret still returns true and leaves the drop caret unchanged.
bool editor_view::track_drop(bool from_here, int32_t x, int32_t y) {
    if (!document_ || !is_editable() || !client_rect().contains(gool::point(x, y))) return false;
    gool::point p = to_document_point(gool::point(x, y));
    bool after = false;
    bookmark q = document_->position_at(0, after, p.x, p.y);
    if (q.at_caret_position() && q.get_node()->holds_text()) {
        // Dropping the view's own selection onto itself would change nothing: the drop caret
        // shows at its end.
        bool over_own = from_here && selection_contains(after, q);
        selection_.set_drop_caret(over_own ? selection_.end() : q);
    }
    return true;
}

void editor_view::select_table_rows(rubric::table* t, int row, bool extend) {
    if (!t) return;
    selection_.invalidate_selection();
    // Extending keeps the first row of an existing cell selection: with row 2 selected, extending
    // to 5 passes 2 and 5. Without a cell selection it starts at the given row. The columns run
    // from the last to 0, which covers whole rows.
    int first = extend && selection_.mode == 2 ? selection_.first_row : row;
    selection_.select_cells(t, first, row, t->column_count() - 1, 0);
}

void editor_view::select_table_columns(rubric::table* t, int column, bool extend) {
    if (!t) return;
    selection_.invalidate_selection();
    // The counterpart for columns: the first column is kept when extending, and the rows run from
    // the last to 0.
    int first = extend && selection_.mode == 2 ? selection_.first_col : column;
    selection_.select_cells(t, t->row_count() - 1, 0, first, column);
}
