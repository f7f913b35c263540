// The edit box's mouse: placing the caret, selecting, the double click, dragging the selected
// text out and text dropped in; drawing the text, selection, placeholder, composition and
// caret; and the caret rectangle.
#include "behaviors/edit_ctl.h"

#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_input.h"
#include "view/clipboard/clipboard_data.h"
#include "view/html_view.h"

#include <cmath>

namespace html {

namespace {

// Both 0 and 255 count as not set.
bool flag_set(int32_t value) {
    return value != 0 && value != 255;
}

bool main_button_held(const event_mouse& e) {
    return (e.buttons() & BUTTON_MAIN) != 0;
}

// The text item of dragged data; null when it holds none.
clipboard::text_item* dragged_text(const event_exchange& e) {
    // The casts give null for data of another kind, and a cast of null is null again, so callers
    // need just one test.
    auto* data = dynamic_cast<clipboard::data*>(e.data.ptr());
    if (!data) return nullptr;
    return dynamic_cast<clipboard::text_item*>(data->find_text_item());
}

} // namespace

// --- Positions under points ---

int edit_ctl::position_at_point(view* v, block* element, int x, int y, int flag) {
    (void)y;
    (void)flag;
    // Without a surface nothing can be measured, and the present caret is the answer. The vertical
    // place plays no part, as the box has a single line.
    gool::surface* s = ctl::measure_surface(v, element);
    if (!s) return caret;
    edit_chars& shown = display_text(element);
    gool::rect r = text_rect(v, element);
    bool trailing = false;
    // Turns the point into a column of the unscrolled text: x 50 with the rectangle at 4 and a
    // scroll of 30 gives 76. This is the reverse of how draw_content places the caret.
    int index = s->char_index_at(shown.head(), shown.size(), scroll_x + x - r.left, trailing,
                                 is_rtl(v, element));
    if (index < 0) index = 0;
    if (index > shown.size()) index = shown.size();
    // The index belongs to the displayed text and goes back to the edited one by way of code
    // points, the opposite way to displayed_position.
    return edit_position_after(edit_text(element), edit_code_points_before(shown, index));
}

// A point inside the selection of a focused box answers with the selection's end: for 2 to 5, a
// point at 3 gives 5. Text is thus not dropped into the middle of itself, and drop_text knows the
// case by this value.
int edit_ctl::drop_position_at(view* v, block* element, int x, int y) {
    int position = position_at_point(v, element, x, y, 0);
    if (element->state.has(STATE_FOCUS) && position >= selection_start() &&
        position < selection_end())
        return selection_end();
    return position;
}

void edit_ctl::caret_at_point(view* v, block* element, bool extend, const gool::point& at) {
    (void)set_caret(v, element, position_at_point(v, element, at.x, at.y, 0), extend);
}

// The end doesn't belong to the selection, so with caret and anchor equal no point is inside.
bool edit_ctl::point_in_selection(view* v, block* element, const gool::point& at) {
    int position = position_at_point(v, element, at.x, at.y, 0);
    return position >= selection_start() && position < selection_end();
}

// --- Mouse ---

bool edit_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    block* target = e.target.ptr();
    block* holder = text_holder(element);
    bool shift = (e.modifiers() & MODIFIER_SHIFT) != 0;
    if (e.code() == (MOUSE_DOWN | SINKING)) {
        // The focus is set while the event is still sinking, and false lets it travel on to the
        // part below that places the caret.
        if (target && (target == element || target->is_inside(element, true)))
            (void)v->set_focus_element(element, 1);
        return false;
    }
    if (e.code() & SINKING) return false;
    switch (e.code() & ~(HANDLED | DRAGGING)) {
    case MOUSE_DOWN:
        double_click_pending = 0;
        if (!main_button_held(e)) {
            show_caret(v, element, true);
            return false;
        }
        if (target != holder && target != element) return false;
        press_point = e.view_position();
        // The caret must not move here, or the selection that might be dragged would be gone.
        if (point_in_selection(v, element, e.position()))
            press_in_selection = 1;
        else
            caret_at_point(v, element, shift, e.position());
        v->set_capture(element);
        return true;
    case MOUSE_DCLICK:
        if (!main_button_held(e)) return false;
        // Only noted; the whole text is selected when the button is released. The next press
        // clears the note.
        double_click_pending = 1;
        return true;
    case MOUSE_MOVE: {
        if (!main_button_held(e) || target != holder) return false;
        gool::point now = e.view_position();
        int dx = now.x - press_point.x, dy = now.y - press_point.y;
        int distance = int(std::sqrt(double(dx) * dx + double(dy) * dy));
        if (flag_set(press_in_selection) && point_in_selection(v, element, e.position()) &&
            distance <= 3) {
            v->set_capture(nullptr);
            // What leaves the box is the displayed text, not the edited one, so where the two
            // differ only the shown characters are handed out. The ends are converted to match.
            edit_chars& shown = display_text(element);
            int from = displayed_position(element, selection_start());
            int to = displayed_position(element, selection_end());
            tool::handle<clipboard::data> data(new clipboard::data());
            data->add_item(tool::handle<clipboard::item>(
                new clipboard::text_item(shown.head() + from, to - from)));
            // Cleared before the drag, so that a later release isn't taken for a plain click in
            // the selection. With the phase at 0, draw_content shows a caret only at a drop
            // position.
            press_in_selection = 0;
            caret_phase = 0;
            // An editable box offers 3, any other just 1. The selected text is removed here only
            // when the drag ends with 2.
            int effect = v->do_drag_drop(element, data.ptr(), is_editable(element) ? 3 : 1);
            if (effect == 2) {
                change_scope scope(this, element, v);
                (void)delete_chars(v, element, 0);
            }
            return true;
        }
        caret_at_point(v, element, true, e.position());
        return true;
    }
    case MOUSE_UP:
        if (!main_button_held(e) || target != element) return false;
        if (flag_set(double_click_pending)) {
            (void)select_all(v, element);
            double_click_pending = 0;
        } else if (flag_set(press_in_selection)) {
            // The press fell inside the selection and no drag cleared the flag, so the caret is
            // placed now as an ordinary click would have done.
            caret_at_point(v, element, shift, e.position());
            press_in_selection = 0;
        }
        if (v->get_capture() == element) v->set_capture(nullptr);
        return true;
    case MOUSE_WHEEL: {
        // The button word of a wheel event holds its turn.
        int turn = int32_t(e.button_bits);
        if (turn == 0) return false;
        caret_at_point(v, element, false, e.position());
        // The key names this element as its target, so on_key accepts it. The table in
        // handle_key_down has no entry for either arrow, which leaves them to key_hook.
        event_key key(element, KEY_DOWN, turn < 0 ? VK_DOWN : VK_UP, 0);
        return on_key(v, element, key);
    }
    default:
        return false;
    }
}

// --- Drag and drop ---

bool edit_ctl::on_exchange(view* v, block* element, event_exchange& e) {
    if (e.code() & SINKING) return false;
    uint32_t code = e.code() & ~HANDLED;
    // Handled before the data is looked at, so the drop caret goes away whatever was being
    // dragged.
    if (code == X_DRAG_LEAVE) {
        refresh_caret(v, element);
        drop_position = edit_no_position;
        return true;
    }
    clipboard::text_item* text = dragged_text(e);
    if (!text) return false;
    switch (code) {
    case X_DRAG_ENTER:
    case X_DRAG:
        refresh_caret(v, element);
        drop_position = drop_position_at(v, element, e.x, e.y);
        refresh_caret(v, element);
        return true;
    case X_DROP: {
        // Only text from this very element with an effect other than 1 is moved within the box;
        // all else is inserted and leaves the selection's text in place.
        bool insert_only = !(e.source.ptr() == element && e.effect != 1);
        return drop_text(v, element, insert_only, text->text, gool::point(e.x, e.y));
    }
    default:
        return false;
    }
}

bool edit_ctl::drop_text(view* v, block* element, bool insert_only, const tool::ustring& text,
                         const gool::point& at) {
    change_scope scope(this, element, v);
    // Must be reset before the caret is placed, because caret_x prefers the drop position and
    // scrolling would follow it instead of the caret.
    drop_position = edit_no_position;
    if (ctl::is_read_only(element)) return false;
    int target = drop_position_at(v, element, at.x, at.y);
    if (!insert_only) {
        if (target == selection_end()) return true;
        // The target was measured with the selected text still present, so one behind it shifts by
        // the length removed. With 2 to 5 selected, target 8 becomes 5; a target before the
        // selection stays.
        if (target > selection_end()) target -= selection_end() - selection_start();
        (void)delete_chars(v, element, 0);
    }
    edit_chars accepted = accepted_units(element, text.c_str(), text.length(), false);
    if (accepted.is_empty()) {
        if (v) v->refresh_element(element);
        return true;
    }
    (void)notify_changing(v, element, edit_reason_text);
    (void)set_caret(v, element, target, false);
    int limit = max_length(element);
    if (limit != 0) {
        // For a move the old text is already out, so its room can be used again even in a full
        // box.
        int room = limit - display_text(element).size();
        accepted.set_size(edit_cut_length(accepted.head(), accepted.size(), room));
    }
    // Uses the number of units really inserted, which puts the caret behind the new text even if
    // not all of it was taken.
    int end = caret + insert_units_at(element, caret, accepted.head(), accepted.size());
    (void)set_caret(v, element, end, false);
    if (v) v->refresh_element(element);
    (void)notify_changed(v, element, edit_reason_text);
    return true;
}

// --- Drawing ---

bool begin_edit_drawing(view* v, block* element, gool::surface& s, const gool::rect& r,
                        int32_t& height, int32_t& ascent, int& baseline) {
    // After true the caller has to take the clip off again with pop_clip; after false it must not
    // draw.
    if (!s.push_clip(r)) return false;
    if (gool::font* f = element->get_font(v)) s.select_font(f);
    s.set_text_color(element->get_style(v)->chars.color);
    s.set_brush(gool::no_color, 0);
    s.set_pen(gool::no_color, 0, 0);
    height = ascent = 0;
    s.font_metrics(height, ascent);
    // Centres the line and gives its baseline, rounding up an odd remainder. For a top of 10, a
    // height of 21, a font height of 16 and an ascent of 12: 10 + 3 + 12 = 25.
    baseline = r.top + (r.height() + 1 - height) / 2 + ascent;
    return true;
}

// The colours belong to the surface, which others draw on as well, so they are changed for this
// one call and put back. A colour the style doesn't name keeps the surface's own.
void draw_selected_run(gool::surface& s, const style& st, int x, int y, const char16_t* text,
                       int length, int from, int to, bool rtl) {
    uint32_t saved_text = s.selection_text_color;
    uint32_t saved_background = s.selection_background_color;
    if (st.chars.selection_color != gool::no_color)
        s.selection_text_color = st.chars.selection_color;
    if (st.chars.selection_background_color != gool::no_color)
        s.selection_background_color = st.chars.selection_background_color;
    s.text_out_selected(x, y, text, length, from, to, rtl);
    s.selection_text_color = saved_text;
    s.selection_background_color = saved_background;
}

// Draws one of three things: the text with its selection while focused, the placeholder of an
// empty box without focus, or the plain text with the composition underlined. A selection in a box
// without focus is kept but drawn as plain text. The caret comes last, since it inverts what is
// already there.
bool edit_ctl::draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
    int32_t height = 0, ascent = 0;
    int y = 0;
    if (!begin_edit_drawing(v, element, s, r, height, ascent, y)) return true;
    tool::handle<style> st = element->get_style(v);
    // A negative scroll_x, set by scroll_to_caret for aligned text, moves the text to the right
    // here.
    int x = r.left - scroll_x;
    bool rtl = is_rtl(v, element);
    edit_chars& shown = display_text(element);
    bool focused = is_focused(element) || has_view_focus(v, element);
    if (caret != anchor && focused) {
        int from = displayed_position(element, selection_start());
        int to = displayed_position(element, selection_end());
        draw_selected_run(s, *st, x, y, shown.head(), shown.size(), from, to, rtl);
    } else if (!has_view_focus(v, element) && cached_empty) {
        // A caption without a placeholder of its own shows its parent's. It is aligned within the
        // rectangle by the draw flags, so scroll_x doesn't affect it.
        tool::ustring placeholder = element->attributes.value_or_empty(attr_novalue);
        if (placeholder.is_empty() && element->tag == tag_caption && element->parent)
            placeholder = element->parent->attributes.value_or_empty(attr_novalue);
        if (!placeholder.is_empty())
            s.draw_text(r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rtl ? DT_RIGHT : DT_LEFT),
                        placeholder.c_str(), placeholder.length());
    } else {
        (void)s.text_out_run(x, y, shown.head(), shown.size(), rtl);
        if (composition_length > 0) {
            // The marks count in the edited text and are converted before measuring. With x at 5,
            // 20 of text before and a width of 30, the line runs from 25 to 54, two rows from the
            // baseline down.
            int start = displayed_position(element, composition_start);
            int end = displayed_position(element, composition_start + composition_length);
            int before = s.text_width(shown.head(), start);
            int width = s.text_width(shown.head() + start, end - start);
            s.fill_rect(x + before, y, x + before + width - 1, y + 1, s.text_color());
        }
    }
    // A drop position is shown steadily, without regard to the blink or the focus.
    if (caret_phase == 2 || drop_position != edit_no_position) {
        int x_from = 0, x_to = 0;
        caret_x(v, element, &s, x_from, x_to);
        // The same sum as in get_caret_rect, so the reported rectangle and the drawn caret share
        // their column; change both together.
        int c = x_from - scroll_x + r.left;
        // A block caret is a bar of two rows under the character's full width, the other a single
        // column. With the baseline at 25, an ascent of 12 and a height of 16, the column covers
        // rows 14 to 29 and the bar rows 28 and 29.
        if (block_caret())
            s.invert_rect(c, y - ascent + height - 1, x_to - scroll_x + r.left - 1,
                          y - ascent + height);
        else
            s.invert_rect(c, y - ascent + 1, c, y - ascent + height);
    }
    (void)s.pop_clip();
    return true;
}

// Starts from the element's box and replaces the horizontal edges, so an ordinary caret's
// rectangle has the height of the box rather than of the font.
bool edit_ctl::get_caret_rect(view* v, block* element, gool::rect& out) {
    out = element->local_box_rect(v);
    gool::surface* s = ctl::measure_surface(v, element);
    int x_from = 0, x_to = 0;
    caret_x(v, element, s, x_from, x_to);
    // The caret stands where it is drawn: in the text rectangle, after the scroll.
    int left = text_rect(v, element).left;
    // Equal edges mean a width of one column. With the text at 4, the caret at column 130 and a
    // scroll of 31, both become 103.
    out.left = out.right = left + x_from - scroll_x;
    if (block_caret()) {
        out.right = left + x_to - scroll_x;
        out.top = out.bottom - 1;
    }
    return true;
}

} // namespace html
