// Caret motion of the editor view: the motion codes by character, word, line, page and
// document, the vertical probes at the remembered column, word and block selection under a
// position and the forward text search.
#include "editors/editor_view.h"

#include "core/tool_unicode.h"
#include "platform/kernel32/kernel32_string_type.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_visitor.h"

namespace {

using rubric::bookmark;

// The motion codes of navigate.
enum motion : int {
    next_char = 0,
    prev_char = 1,
    next_word = 2,
    prev_word = 3,
    line_start = 4,
    line_end = 5,
    line_up = 6,
    line_down = 7,
    page_up = 8,
    page_down = 9,
    doc_start = 10,
    doc_end = 11,
};

bool is_word_at(const rubric::visitor& v) {
    return rubric::is_word_char_by_os_type(v.current_char());
}

// The caret rectangle of the position in document coordinates: for a paragraph the box of the
// line that holds it.
gool::rect caret_rect_in_document(const bookmark& b) {
    gool::rect r = b.caret_rect();
    gool::point origin = b.get_node()->document_origin();
    r.offset(origin.x, origin.y);
    return r;
}

// Ctrl+Right: over the rest of the word, then over what separates it from the next one; the
// end of a node stops the motion. Running out of the document keeps the last place visited.
void move_to_next_word(rubric::visitor& v) {
    if (!v.position().at_char()) {
        (void)v.next_char();
        return;
    }
    bool separator_phase = false;
    bookmark last = v.position();
    while (v.position().is_valid()) {
        last = v.position();
        if (!v.at_char()) return;
        bool word = is_word_at(v);
        if (!separator_phase && !word) separator_phase = true;
        if (separator_phase && word) return;
        (void)v.next();
    }
    (void)v.set_position(last.get_node(), last.position);
}

// Ctrl+Left: back to the start of the current or previous word; a node's start ends the motion
// at the caret position before it, and the document's start moves nothing.
void move_to_prev_word(rubric::visitor& v) {
    if (!v.position().at_char()) {
        (void)v.prev_char();
        return;
    }
    bookmark start = v.position();
    bookmark word;
    for (;;) {
        (void)v.prev();
        if (!v.position().is_valid()) {
            (void)v.set_position(start.get_node(), start.position);
            return;
        }
        if (!v.at_char()) {
            (void)v.prev_caret_position();
            return;
        }
        if (is_word_at(v)) {
            word = v.position();
            break;
        }
    }
    for (;;) {
        (void)v.prev();
        if (!v.position().is_valid() || !v.at_char() || !is_word_at(v)) break;
        word = v.position();
    }
    (void)v.set_position(word.get_node(), word.position);
}

// Home and End: the first or last caret position that shares the starting line box, inside the
// same node.
void move_along_line(rubric::visitor& v, bool to_start) {
    bookmark saved = v.position();
    if (!saved.is_valid()) return;
    gool::rect line = saved.caret_rect();
    rubric::node* n = saved.get_node();
    while (v.position().is_valid()) {
        if (v.position().get_node() != n || !(v.position().caret_rect() == line)) break;
        saved = v.position();
        (void)(to_start ? v.prev_caret_position() : v.next_caret_position());
    }
    (void)v.set_position(saved.get_node(), saved.position);
}

bool same_char(char16_t a, char16_t b, bool match_case) {
    return a == b || (!match_case && tool::towlower(a) == tool::towlower(b));
}

// Whether the text stands at the node's characters from the position on; object characters
// match nothing.
bool matches_at(rubric::node* n, int position, const tool::ustring& text, bool match_case) {
    for (int i = 0; i < text.length(); ++i) {
        int at = position + i;
        if (!n->char_exists(at) || n->object_char_at(at) != 0) return false;
        if (!same_char(n->char_at(at), text[i], match_case)) return false;
    }
    return true;
}

} // namespace

int editor_view::char_class(char16_t c) {
    WORD type = 0;
    if (!GetStringTypeW(CT_CTYPE1, &c, 1, &type)) return 0;
    return int(type) & (C1_SPACE | C1_PUNCT | C1_CNTRL | C1_BLANK);
}

void editor_view::extend_cell_selection(int code) {
    rubric::table* t = selection_.cell_table();
    int row = selection_.last_row, column = selection_.last_col;
    if (code == next_char) ++column;
    if (code == prev_char) --column;
    if (code == line_up) --row;
    if (code == line_down) ++row;
    selection_.select_cells(t, selection_.first_row, row, selection_.first_col, column);
    gool::point corner =
        selection_.bounds().anchor_point(code == next_char || code == line_down ? 3 : 7);
    (void)ensure_visible(gool::rect(corner.x, corner.y, corner.x, corner.y));
    typing_state_changed(0);
}

void editor_view::navigate(int code, bool extend, bool finish_link_check, bool pick_style) {
    if (!document_ || !document_->root()) return;
    if (finish_link_check && undo_stack_) complete_link_check();
    rubric::visitor v(document_);
    bookmark caret = selection_.caret();
    (void)v.set_position(caret.get_node(), caret.position);
    bool keep_column = code < line_up || code > page_down;
    if (selection_.mode != 0) selection_.invalidate_selection();
    rubric::node* old_object = handle_object();
    bool cell_extension = extend && selection_.mode == 2;

    switch (code) {
    case next_char:
    case prev_char:
        if (cell_extension) {
            extend_cell_selection(code);
            return;
        }
        if (!extend && selection_.mode != 0) {
            // A selection collapses to its end (start) without moving further.
            bookmark end = code == next_char ? selection_.end() : selection_.start();
            (void)v.set_position(end.get_node(), end.position);
        } else {
            (void)(code == next_char ? v.next_caret_position() : v.prev_caret_position());
        }
        break;
    case next_word:
        move_to_next_word(v);
        break;
    case prev_word:
        move_to_prev_word(v);
        break;
    case line_start:
    case line_end:
        move_along_line(v, code == line_start);
        break;
    case line_up:
    case line_down:
        if (cell_extension) {
            extend_cell_selection(code);
            return;
        }
        {
            bookmark target = vertical_target(code == line_up, 1);
            (void)v.set_position(target.get_node(), target.position);
        }
        break;
    case page_up:
    case page_down: {
        bookmark target = vertical_target(code == page_up, viewport_height_);
        (void)v.set_position(target.get_node(), target.position);
        break;
    }
    case doc_start:
        (void)v.to_start();
        (void)v.next_caret_position();
        break;
    case doc_end:
        (void)v.to_end();
        (void)v.prev_caret_position();
        break;
    default:
        return;
    }

    if (!v.position().is_valid()) return;
    bookmark old_caret = selection_.caret();
    bookmark p = v.position();
    if (!p.at_caret_position()) {
        p = v.next_caret_position();
        if (!p.is_valid()) {
            (void)v.to_end();
            p = v.prev_caret_position();
            if (!p.is_valid()) return;
        }
    }
    selection_.set_caret(p, extend);
    if (keep_column) desired_x_ = selection_.caret_box.left;
    if (pick_style) {
        // Moving right picks the style of the character just passed over.
        bool passed_over = code == next_char && old_caret.get_node() == p.get_node();
        pick_typing_style(passed_over ? old_caret : p);
    }
    (void)ensure_visible(selection_.caret_box);
    typing_state_changed(0);
    invalidate_handle_objects(old_object, handle_object());
}

bookmark editor_view::vertical_target(bool up, int distance) {
    bookmark caret = selection_.caret();
    if (!document_ || !caret.is_valid()) return caret;
    int32_t x = desired_x_;
    rubric::visitor v(document_);
    (void)v.set_position(caret.get_node(), caret.position);
    bool after = false;
    if (up) {
        int32_t base = 0;
        if (caret.at_caret_position()) {
            base = caret_rect_in_document(caret).top;
        } else {
            bookmark before = v.prev_caret_position();
            if (!before.is_valid()) return caret;
            base = caret_rect_in_document(before).bottom + distance;
        }
        for (int32_t y = base - distance < 0 ? 0 : base - distance; y >= 0; --y) {
            bookmark p = document_->position_at(0, after, x, y);
            if (!p.at_caret_position()) continue;
            gool::rect r = caret_rect_in_document(p);
            if (r.top < base) return document_->position_at(0, after, x, r.bottom - 1);
        }
        (void)v.to_start();
        return v.next_caret_position();
    }
    int32_t base = 0;
    if (caret.at_caret_position()) {
        base = caret_rect_in_document(caret).bottom + 1;
    } else {
        bookmark next = v.next_caret_position();
        if (!next.is_valid()) return caret;
        base = caret_rect_in_document(next).top - distance;
    }
    int32_t height = document_->extent().height;
    int32_t y = base + distance;
    if (y > height - 1) y = height - 1;
    for (; y >= 0 && y < height; ++y) {
        bookmark p = document_->position_at(0, after, x, y);
        if (!p.at_caret_position()) continue;
        if (caret_rect_in_document(p).bottom > base) return p;
    }
    (void)v.to_end();
    return v.prev_caret_position();
}

void editor_view::select_word_at(const bookmark& position) {
    if (!document_ || !position.is_valid()) return;
    rubric::visitor v(document_);
    (void)v.set_position(position.get_node(), position.position);
    if (!v.at_char()) (void)v.next_char();
    bookmark p = v.position();
    if (!p.is_valid()) return;
    int kind = char_class(v.current_char());
    bookmark start = p, end = p;
    while (v.position().is_valid() && v.position().get_node() == p.get_node() && v.at_char() &&
           char_class(v.current_char()) == kind) {
        start = v.position();
        (void)v.prev_char();
    }
    (void)v.set_position(p.get_node(), p.position);
    while (v.position().is_valid()) {
        end = v.position();
        if (!v.at_char() || end.get_node() != p.get_node() || char_class(v.current_char()) != kind)
            break;
        (void)v.next();
    }
    move_caret(start, end);
}

void editor_view::select_block_at(const bookmark& position) {
    if (!document_ || !position.is_valid()) return;
    rubric::visitor v(document_);
    (void)v.set_position(position.get_node(), position.position);
    if (!v.at_char()) (void)v.next_char();
    rubric::node* n = v.position().get_node();
    if (!v.position().is_valid() || !n) return;
    // The node's start stands before its first position; the caret position before that would
    // be the end of the node before, so the selection starts at the node's first caret
    // position instead.
    bookmark start = n->start_bookmark();
    if (!start.at_caret_position()) {
        (void)v.set_position(start.get_node(), start.position);
        start = v.next_caret_position();
    }
    move_caret(start, n->end_bookmark());
}

bool editor_view::find_text(const tool::ustring& text, bool match_case) {
    if (!document_ || text.is_empty()) return false;
    rubric::visitor v(document_);
    bookmark caret = selection_.caret();
    if (caret.is_valid())
        (void)v.set_position(caret.get_node(), caret.position);
    else
        (void)v.to_start();
    // A match never crosses a position without a character, so each node's own characters are
    // compared in place.
    for (bookmark b = v.position(); b.is_valid(); b = v.next()) {
        if (!b.at_char() || !matches_at(b.get_node(), b.position, text, match_case)) continue;
        move_caret(b, bookmark(b.get_node(), b.position + text.length()));
        (void)ensure_visible(selection_.caret_box);
        return true;
    }
    return false;
}
