// The HTML area: a read-only document area in which the user selects text with the mouse and
// the keyboard, copies the selection as "HTML Format" and text, and drags it out.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "dom/html_selection.h"

namespace html {

// The record through which numbered methods 9 and 10 hand characters to their caller: 16-bit
// units of the selected text, or the bytes of its HTML one by one.
struct char_sink {
    uint32_t method_id = 0;
    void (*callback)(char_sink* sink, char16_t unit) = nullptr;
    // Calls the callback once per character, in order; nothing without one or for no count.
    void put_chars(const char16_t* units, int count);
    void put_chars(const uint8_t* bytes, int count);
};

// Method 8's record: the caret rectangle relative to the element's scroll position.
struct htmlarea_caret_params {
    uint32_t method_id = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
};

class htmlarea_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_link(view* v, block* element, event_link& e) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_timer(view* v, block* element, uint32_t timer_id, int kind) override;
    bool on_method_call(view* v, block* element, method_params& params) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;
    void on_size(view* v, block* element) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool is_focusable(block* element) override;
    bool get_caret_rect(view* v, block* element, gool::rect& caret) override;

    // Calls the element's "updateUI" and posts UI_STATE_CHANGED.
    virtual void notify_ui_state(view* v, block* element);
    // Puts the range on the clipboard; false without one.
    virtual bool copy(view* v);
    virtual bool select_all(view* v);
    virtual bool can_copy();
    // Disables the menu's "htmlarea:copy" item while nothing is selected.
    virtual bool setup_context_menu(view* v, block* element, event_behavior& e);

    // The caret moves; each answers the new caret position (null when there is none).
    enum class move {
        next_char,
        prev_char,
        next_word,
        prev_word,
        line_start,
        line_end,
        line_up,
        line_down,
        page_up,
        page_down,
        doc_start,
        doc_end,
        block_start,
        block_end,
        word_at_caret,
    };
    // Runs a move, extending the selection or not.
    void run_move(view* v, move m, bool extend);

    block* element = nullptr;
    selection sel;
    bookmark press_start;
    bookmark press_end;
    // 255 before the first press, 0 for no drag, 1 when a press landed inside the range.
    int32_t drag_state = 255;
    int32_t caret_x = 0;

private:
    bookmark move_target(view* v, move m);
    bookmark next_caret(const bookmark& b);
    bookmark prev_caret(const bookmark& b);
    bookmark line_step(view* v, const bookmark& from, bool down, int start_distance);
    bookmark first_caret();
    bookmark last_caret();
    // The caret rectangle of a position in view coordinates; empty when it has none.
    gool::rect caret_rect_of(view* v, const bookmark& b);
    // Positions on one line: their caret rectangles overlap vertically.
    bool same_line(view* v, const bookmark& a, const bookmark& b);
    // The position under a point in the element's coordinates, moved on to a caret position.
    bookmark position_at_point(view* v, const gool::point& p);
    void set_caret_at_point(view* v, bool extend, const gool::point& p);
    // The caret takes the position; blinking restarts while the element has the focus.
    void place_caret(view* v, bool extend, const bookmark& b);
    bool has_range() const { return sel.kind == selection_text; }
    void start_drag(view* v);
    void auto_scroll(view* v, const gool::point& p);
    bool press_inside_range(const bookmark& at);
};

} // namespace html
