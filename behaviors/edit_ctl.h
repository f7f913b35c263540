// The single-line edit box and the pieces its family shares: the character filter, undo
// records, the records of its numbered methods, and the edit behaviour itself, split by
// concern over edit_text.cpp (text, value, filter, sizes), edit_keys.cpp (caret, selection,
// keys, input method), edit_mouse.cpp (mouse, drag and drop, drawing) and edit_undo.cpp
// (undo, clipboard, commands, methods).
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "core/tool_array.h"
#include "core/tool_resource.h"

#include <cstdint>

namespace html {

class style;

using edit_chars = tool::array<char16_t>;

// A set over the 65,536 UTF-16 units, read from a filter text: a leading "^" negates the set;
// "a~z" is a range (inclusive), any other unit stands for itself, and a "~" that cannot start
// a range stands for itself too. An empty text accepts everything.
class char_filter {
public:
    char_filter() = default;
    explicit char_filter(const tool::ustring& text) { parse(text); }
    void parse(const tool::ustring& text);
    bool accepts(char16_t unit) const;
    bool is_everything() const { return everything_; }

private:
    void mark(char16_t from, char16_t to, bool on);
    bool everything_ = true;
    uint64_t bits_[1024] = {};
};

// One undo step: the whole edited text, caret and anchor before a change of one reason. The
// text is overwritten with zeros when the record goes, so nothing of it stays in freed memory.
class edit_undo_record : public tool::resource {
public:
    ~edit_undo_record() override;
    edit_chars text;
    int32_t caret = 0;
    int32_t anchor = 0;
    int32_t reason = 0;
    tool::handle<edit_undo_record> next;
};

// Change reasons of EDIT_VALUE_CHANGING, EDIT_VALUE_CHANGED and undo records.
enum edit_reason : int32_t {
    edit_reason_step = 2,
    edit_reason_char = 3,
    edit_reason_text = 4,
    edit_reason_delete_char = 5,
    edit_reason_delete_selection = 6,
    edit_reason_undo = -1,
};

// The numbered methods of the edit box; the host's record starts with the id.
enum edit_method : uint32_t {
    EDIT_GET_TEXT = 1,
    EDIT_SET_TEXT = 2,
    EDIT_GET_SELECTION = 3,
    EDIT_SET_SELECTION = 4,
    EDIT_REPLACE_SELECTION = 5,
    EDIT_GET_CARET_RECT = 8,
    EDIT_SELECTION_TO_SINK = 9,
    EDIT_POSITION_AT_POINT = 11,
};
struct edit_text_params {
    uint32_t method_id;
    const char16_t* text;
    uint32_t length;
};
struct edit_selection_params {
    uint32_t method_id;
    uint32_t start;
    uint32_t end;
};
struct edit_caret_rect_params {
    uint32_t method_id;
    int32_t x, y, width, height;
};
struct edit_char_sink_params {
    uint32_t method_id;
    void (*callback)(char16_t unit, void* param);
    void* param;
};
struct edit_point_params {
    uint32_t method_id;
    int32_t x, y;
    int32_t position;
};

// Limits of the undo history: at most this many records and this many UTF-16 units of text
// together; the oldest records go first.
constexpr int edit_undo_max_records = 100;
constexpr int edit_undo_max_units = (1 << 20) / 2;
// "maxlength" when it is absent or not a number.
constexpr int edit_default_max_length = 1024;
// drop_position while no drag is over the element.
constexpr int32_t edit_no_position = int32_t(0x80000000u);

class edit_ctl : public builtin_ctl {
public:
    explicit edit_ctl(builtin_behavior kind);
    ~edit_ctl() override;

    // --- The behaviour interface. ---
    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool on_exchange(view* v, block* element, event_exchange& e) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_link(view* v, block* element, event_link& e) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_timer(view* v, block* element, uint32_t timer_id, int kind) override;
    void on_size(view* v, block* element) override;
    bool on_method_call(view* v, block* element, method_params& params) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool max_intrinsic_height(view* v, block* element, int& value) override;
    bool min_intrinsic_height(view* v, block* element, int& value) override;
    bool baseline(view* v, block* element, int& value) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool is_focusable(block* element) override;
    bool set_text(block* element, const char16_t* text, int length) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool get_caret_rect(view* v, block* element, gool::rect& caret) override;
    bool is_empty(block* element, bool& empty) override;

    // --- The operations the edit variants override. ---
    virtual bool ime_allowed(block* element);
    virtual bool can_select_all();
    virtual bool is_text_empty(block* element);
    virtual bool is_value_valid(block* element);
    // What is measured and drawn, and what is edited (the holder's own array).
    virtual edit_chars& display_text(block* element);
    virtual edit_chars& edit_text(block* element);
    virtual bool drop_text(view* v, block* element, bool insert_only, const tool::ustring& text,
                           const gool::point& at);
    virtual int max_length(block* element);
    virtual bool accepts_char(block* element, char16_t unit, bool beep);
    virtual void filter_text(block* element, edit_chars& text);
    virtual int position_at_point(view* v, block* element, int x, int y, int flag);
    virtual int drop_position_at(view* v, block* element, int x, int y);
    virtual bool move_caret(view* v, block* element, int step, bool extend);
    virtual bool insert_char_at(block* element, int& position, char16_t unit);
    virtual bool key_hook(block* element, int& caret_position, uint32_t key, bool ctrl, bool shift);
    virtual bool type_char(view* v, block* element, char16_t unit);
    virtual bool can_insert_char(block* element, char16_t unit, int position);
    virtual int remove_range(view* v, block* element, int from, int to);
    virtual int insert_text(view* v, block* element, const tool::ustring& text);
    virtual bool cut_selection(view* v, block* element);
    virtual bool copy_selection(view* v, block* element);
    virtual bool replace_selection(view* v, block* element, const tool::ustring& text);
    virtual bool paste_clipboard(view* v, block* element);
    virtual bool copy_allowed();
    virtual bool notify_changed(view* v, block* element, int reason);
    virtual void apply_text_transform(view* v, block* element);
    virtual bool notify_changing(view* v, block* element, int reason);
    virtual gool::rect text_rect(view* v, block* element);
    virtual bool block_caret();

    // --- Caret and selection. ---
    bool set_caret(view* v, block* element, int position, bool extend);
    bool delete_chars(view* v, block* element, int direction);
    void scroll_to_caret(view* v, block* element);
    // The columns of the character at the caret (or the drop position) in the displayed text.
    void caret_x(view* v, block* element, gool::surface* s, int& x_from, int& x_to);
    void show_caret(view* v, block* element, bool on);
    void refresh_caret(view* v, block* element);
    bool select_all(view* v, block* element);
    bool remove_composition(view* v, block* element);
    static bool is_focused(block* element);
    bool has_view_focus(view* v, block* element);
    int selection_start() const { return caret < anchor ? caret : anchor; }
    int selection_end() const { return caret < anchor ? anchor : caret; }
    // A position of the edited text carried to the displayed text, by code points.
    int displayed_position(block* element, int position);

    // --- Undo and redo. ---
    bool undo(view* v, block* element);
    bool redo(view* v, block* element);
    bool can_undo(block* element) const;
    bool can_redo(block* element) const;
    int undo_count() const;
    // Whether changes are recorded; off, the records held are wiped.
    void set_keeps_undo(bool on);

    // --- Mouse. ---
    void caret_at_point(view* v, block* element, bool extend, const gool::point& at);
    bool point_in_selection(view* v, block* element, const gool::point& at);

    // The element whose character array holds the text (made for an empty element).
    static block* text_holder(block* element);
    // Whether the element is neither disabled nor read-only.
    static bool is_editable(block* element);
    static bool is_rtl(view* v, block* element);
    // The exclamation sound of a refused key.
    static void beep();
    // Whether a method call may read the clipboard: always for local documents, for remote
    // ones when the window grants the clipboard feature.
    static bool may_read_clipboard(view* v, block* element);

    // Opens a change scope: the closing of the outermost one compares emptiness and validity
    // with what they were when it opened and reports a change (the "invalid" attribute, the
    // cached answers, an immediate update).
    class change_scope {
    public:
        change_scope(edit_ctl* owner, block* element, view* v);
        ~change_scope();
        change_scope(const change_scope&) = delete;
        change_scope& operator=(const change_scope&) = delete;

    private:
        tool::handle<edit_ctl> owner_;
        tool::handle<block> element_;
        view* view_;
        bool was_empty_;
        bool was_valid_;
    };

    int32_t caret = 0;
    int32_t anchor = 0;
    int32_t scroll_x = 0;
    int32_t caret_phase = 0;
    int32_t drop_position = edit_no_position;
    int32_t press_in_selection = 255;
    int32_t double_click_pending = 255;
    tool::handle<edit_undo_record> undo_head;
    tool::handle<edit_undo_record> redo_head;
    int32_t composition_start = 0;
    int32_t composition_length = 0;
    bool cached_empty = false;
    bool cached_valid = false;
    int32_t change_depth = 0;

protected:
    // The units of a text that the filter lets through, pairs whole or not at all, lone
    // surrogates dropped; with beep, a refused character beeps once.
    edit_chars accepted_units(block* element, const char16_t* text, int length, bool beep);
    // Inserts the units at the position; the count inserted.
    int insert_units_at(block* element, int position, const char16_t* units, int count);
    // Keeps the undo list within its limits.
    void trim_undo();
    // Runs a command text of the context menu; false when it is not one or did nothing.
    bool run_command(view* v, block* element, const tool::ustring& command);
    bool handle_key_down(view* v, block* element, event_key& e);
    bool handle_composition(view* v, block* element, event_key& e, bool result);

    bool keeps_undo = true;
    // Where the main button went down, in view coordinates.
    gool::point press_point;
    // A high surrogate typed, waiting for its low half; 0 when none.
    char16_t pending_high = 0;
};

// An item of the edit context menu: its selector and whether it is enabled.
struct edit_menu_item {
    const char16_t* selector;
    bool enabled;
};
// Sets or clears DISABLED on each item the menu holds, and restyles it.
void enable_menu_items(view* v, block* menu, const edit_menu_item* items, int count);

// Clips the surface to the rectangle and selects the element's font and text colour with no
// pen or brush; gives the font's height and ascent and the baseline of a line centred
// vertically. False (nothing to draw) when the clip cannot be pushed.
bool begin_edit_drawing(view* v, block* element, gool::surface& s, const gool::rect& r,
                        int32_t& height, int32_t& ascent, int& baseline);
// Draws the run with the units from..to in the style's "text-selection" colours.
void draw_selected_run(gool::surface& s, const style& st, int x, int y, const char16_t* text,
                       int length, int from, int to, bool rtl);

// Whether the style's width, min-width or max-width is an intrinsic keyword: a change of the
// text then asks for a new layout.
bool edit_sizes_by_content(const style& s);
// A method argument read as an integer: a number, or a text that is one; the fallback
// otherwise.
int integer_argument(const tool::value& v, int fallback);

// The units of the text, at most limit of them without splitting a surrogate pair.
int edit_cut_length(const char16_t* text, int length, int limit);
// The code points of the text before the position, and the position after that many code
// points: positions pass between the edited and the displayed text by code points.
int edit_code_points_before(const edit_chars& text, int position);
int edit_position_after(const edit_chars& text, int code_points);

} // namespace html
