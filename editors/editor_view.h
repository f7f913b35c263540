// The editor view: the owner of one rich document, its style sheet, its default style and its
// undo stack, and the virtual operations through which the concrete views reach their host.
// The base is abstract: the host repaints, runs the caret timer, sets cursors and shows scroll
// bars.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "editors/editor_selection.h"
#include "editors/undo_stack.h"
#include "richdoc/char_record.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_style.h"
#include "richdoc/style_property_maps.h"

#include <cstdint>

namespace gool {
class surface;
}

namespace html::pump {
class request;
}
namespace html {
struct event_key;
}
#include <memory>

// Resource kinds of editor_view::request_resource.
enum editor_resource_kind : int { resource_image = 1, resource_style_sheet = 2 };

class editor_view {
public:
    editor_view();
    editor_view(const editor_view&) = delete;
    editor_view& operator=(const editor_view&) = delete;
    virtual ~editor_view();

    virtual bool is_plain_text() { return false; }
    virtual bool has_focus() { return focus_flag_ != 0; }
    virtual bool origin_flag() { return origin_flag_ != 0; }
    virtual void dropped() {}
    // System colours 13 and 14: the highlight and its text.
    virtual uint32_t selection_background() { return 0xFF00000Du; }
    virtual uint32_t selection_text_color() { return 0xFF00000Eu; }
    // Takes the other view's document (the other is left without one) and lays it out anew.
    virtual void adopt_document(editor_view* other);
    virtual tool::string blank_document_text();
    // Editable while the view holds an undo stack.
    virtual bool is_editable() { return undo_stack_ != nullptr; }
    // The base view loads nothing: which URLs a document may load is the hosting view's
    // policy. Kinds are editor_resource_kind.
    virtual bool request_resource(const tool::string& url, int kind, int flag);
    // A requested style sheet is applied, a requested image given to the document; the
    // document is laid out again unless the view is busy. False for an image nobody asked for.
    virtual bool on_data_arrived(html::pump::request& r);
    virtual rubric::style* default_style() { return default_style_; }
    // The window colour.
    virtual uint32_t background_color();
    // Paints the document with the scroll position at the surface's origin.
    virtual void paint(gool::surface* surface, const gool::rect& area);
    // Stores the size; a width change re-wraps the whole document when the wrap mode says
    // so; then lays out and places the widgets.
    virtual void set_viewport_size(int32_t width, int32_t height);
    virtual gool::size viewport_size() { return gool::size(viewport_width_, viewport_height_); }
    virtual gool::rect client_rect();
    virtual bool horizontal_overflow() { return true; }
    virtual tool::string default_font_family() { return "Times New Roman"; }
    // The document over the viewport; the button-face colour without a document.
    virtual void paint_document(gool::surface* surface, const gool::rect& area);
    // Host points go to on_mouse_edit in a view with an undo stack, else to on_mouse_read.
    virtual bool on_mouse(int code, int buttons, int key_state, gool::point p);
    // Timer 0 blinks the caret of a focused editable view; timer 4 is the delayed relayout.
    virtual bool on_timer(int id);
    // Numbered commands (key_input.cpp): the editing, clipboard, format and table commands of
    // the key table and the command names; a1 and a2 carry numbers or, for the commands that
    // take text, its address (and count). False for a command that cannot apply.
    virtual bool execute(int command, intptr_t a1, intptr_t a2);
    // Scroll-bar codes on one axis: home, end, steps of a tenth, pages, a position.
    virtual bool scroll_by_code(bool vertical, int code, int position);
    virtual bool on_focus(bool got, bool repaint_all);
    virtual gool::point scroll_position() { return gool::point(scroll_x_, scroll_y_); }
    // Clamps the position into the extent and tells the host; true when it moved.
    virtual bool set_scroll_position(int32_t x, int32_t y);
    // While a button is held and the mouse lies outside the viewport: scrolls towards it, by
    // twice the vertical overshoot and once the horizontal; true.
    bool auto_scroll(int code, int buttons, int32_t x, int32_t y);
    virtual int32_t handle_at(gool::point) { return 0; }
    // A rectangle in host coordinates to repaint.
    virtual void invalidate(const gool::rect& area) = 0;
    virtual void invalidate_all();
    // Runs (a period of 0 stops) the timer whose ticks come back to on_timer.
    virtual void set_caret_timer(int id, int32_t period_ms) = 0;
    // Cursor kinds of the engine view: 0 arrow, 1 text beam, 13 hand.
    virtual void set_cursor(int kind) = 0;
    virtual void scroll_changed(gool::point position, gool::size extent) = 0;
    virtual bool show_marks() { return false; }
    virtual bool allow_clipboard_images() { return false; }
    virtual void format_changed(int32_t, int32_t) {}
    virtual void selection_changed() {}
    virtual bool check_word(const char16_t*, int) { return true; }
    virtual void document_changed() {}
    virtual void unbind_widget(rubric::node*) {}
    virtual void bind_widget(rubric::document*, rubric::node*) {}
    // Binds every widget of the document that has no live element yet.
    virtual void attach_widgets(rubric::document* d);
    virtual void detach_widgets();
    virtual void place_widgets() {}
    virtual void undo_state_changed(int) {}
    // Lays out, repaints everything and brings the caret into view.
    virtual void refresh();
    // Moves (or copies) the selection to the drop caret as "HTML Format" (content_drop.cpp).
    virtual void drop_selection(bool move);
    virtual void start_drag(bool) { selection_.clear_drop_caret(); }
    virtual bool shows_selection() { return true; }
    virtual void typing_state_changed(int) {}
    virtual void flush_format() { format_changed(typing_alignment_, typing_block_tag_); }
    virtual void text_inserted(const tool::string&, const tool::ustring&) {}
    // Whether the document's exports may embed images of local files, and its scripts read and
    // write files; the base view is local.
    virtual bool may_use_local_files() { return true; }
    // Asked before a fragment is pasted, with its base URL; the views here allow every paste.
    virtual bool paste_allowed(const tool::string&, const tool::ustring&) { return true; }
    virtual uint32_t null_color() { return 0xFF000000u; }
    // Document to viewport coordinates and back (the scroll position).
    virtual gool::rect to_view_rect(const gool::rect& r);
    virtual gool::point to_document_point(gool::point p);
    // Scrolls the rectangle, grown by 10, into the viewport.
    virtual bool ensure_visible(const gool::rect& r);
    virtual bool height_follows_content() { return false; }

    // Caret motion (caret_motion.cpp).
    // Moves the caret by a motion code: 0 and 1 the next and previous caret position, 2 and 3
    // the next and previous word start, 4 and 5 the line's start and end, 6 and 7 a line up
    // and down, 8 and 9 a page up and down (both at desired_x), 10 and 11 the document's start
    // and end. Extending keeps the anchor; in a cell selection codes 0, 1, 6 and 7 move the
    // rectangle's last column or row instead.
    void navigate(int code, bool extend, bool finish_link_check, bool pick_style);
    // The caret position about a distance above or below the caret, at desired_x; the first
    // (last) caret position of the document when the probes run out of it.
    rubric::bookmark vertical_target(bool up, int distance);
    // Selects the run of characters of one class round the position inside its node.
    void select_word_at(const rubric::bookmark& position);
    // Selects the whole node of the character at or after the position.
    void select_block_at(const rubric::bookmark& position);
    // Selects the first match at or after the caret (inside one run of characters, no
    // wrapping); false, with the selection kept, when there is none or the text is empty.
    bool find_text(const tool::ustring& text, bool match_case);
    // The character's CT_CTYPE1 type masked to space, punctuation, control and blank.
    static int char_class(char16_t c);
    int32_t desired_x() const { return desired_x_; }

    // Mouse input and caret placement (editor_mouse.cpp). Points of the handlers are host
    // points; those of the caret operations document points.
    virtual bool on_mouse_edit(int code, int buttons, int key_state, gool::point p);
    virtual bool on_mouse_read(int code, int buttons, int key_state, gool::point p);
    virtual bool on_double_click(int button, int key_state, gool::point p);
    // 0 nothing, 1 text, 2 an object handle, 3 inside the selection (where a drag may start).
    virtual int32_t cursor_at(gool::point p, int32_t& handle);
    void place_caret_at(bool extend, gool::point p);
    void move_caret_to(const rubric::bookmark& position);
    // The anchor at first and, when second is valid, the caret at second; made visible.
    void move_caret(const rubric::bookmark& first, const rubric::bookmark& second);
    // With the caret at an object character: selects the character at the position; true.
    bool select_object_at(const rubric::bookmark& position);
    // Shows the drop caret where a drag over the host point would drop; false outside the
    // client rectangle or in a view that is not editable.
    bool track_drop(bool from_here, int32_t x, int32_t y);
    // Whole rows (columns) of the table from the row (column), or from the first of a cell
    // selection when extending.
    void select_table_rows(rubric::table* t, int row, bool extend);
    void select_table_columns(rubric::table* t, int column, bool extend);
    // MOUSE_LEAVE to the nodes from `from` up to stop (excluded), MOUSE_ENTER from below stop
    // down to the node, until a node answers true.
    void notify_leave(rubric::node* from, rubric::node* stop);
    void notify_enter(rubric::node* n, rubric::node* stop);
    // Runs the link conversion that typing left pending.
    void complete_link_check();

    // Keyboard input (key_input.cpp). Codes KEY_DOWN and KEY_CHAR, and 3 and 4 of the input
    // method (its composition changed, its result) with the text and the cursor inside it
    // (0x80000000 for none); key states 1 Ctrl, 2 Shift, 4 Alt. False for a key it does not
    // handle, without a document and without a caret or a selection.
    virtual bool on_key(int code, int key, int key_state, int32_t cursor, const char16_t* text,
                        int count);
    bool on_key(const html::event_key& e);
    // Places the composition's characters at the caret, outside the undo history, underlined;
    // the caret at the cursor inside them (their end without one). False outside a paragraph.
    bool show_composition(int32_t cursor, const char16_t* text, int count);
    // Takes the shown composition's characters out again; the caret goes to where it began.
    void remove_composition();
    // Whether select-all would change a character selection: false with a caret only and with
    // a selection from the first caret position to the last.
    bool can_select_all();

    // Loading (document_loading.cpp). The bytes are HTML: UTF-8 with the flag or a byte-order
    // mark, UTF-16 with a byte-order mark or a clear zero-byte pattern, else the ANSI code page
    // (bytes that are not UTF-8 read as windows-1252) until a META charset says otherwise.
    // Empty input changes nothing and answers false; an import that builds no document loads
    // the blank one and answers false.
    bool load(const tool::string& base_url, const uint8_t* bytes, int count, bool utf8);
    // A file (a "file://" prefix is dropped) under its file URL; origin flag 0 when loaded.
    bool load_file(const tool::ustring& path);
    // load with the URL (none: empty); the origin flag is 1 when it loaded, 0 otherwise; the
    // load's answer.
    bool load_bytes(const uint8_t* bytes, int count, const tool::string* base_url, bool utf8);
    void load_blank();

    // Lays the document out for the viewport and clamps the scroll position to its extent.
    void relayout();
    // Replaces the rules of the view's style sheet with those of the text (the interned styles
    // go with them); faults are printed and skipped.
    void set_style_sheet_text(tool::slice<char16_t> text, const tool::string& source_url);

    rubric::style_sheet& style_sheet() { return style_sheet_; }
    rubric::document* document() const { return document_; }
    // A new document empties the undo history: its paths name places of the old one.
    void set_document(rubric::document* d) {
        document_ = d;
        if (undo_stack_) undo_stack_->clear();
    }
    // Null in a read-only view.
    rubric::undo_stack* undo_history() { return undo_stack_.get(); }
    editor_selection& selection() { return selection_; }
    rubric::bookmark selection_start() const { return selection_.start(); }
    rubric::bookmark selection_end() const { return selection_.end(); }
    // How a character selection meets the node: 1 it starts there, 2 it ends there, 3 both,
    // 4 the node lies between its ends; 0 otherwise and outside mode 1.
    int selection_ends_in(rubric::node* n) const;
    // Whether the position (one before it, with before) lies inside a character selection.
    bool selection_contains(bool before, const rubric::bookmark& position) const;
    // Selection queries.
    // Sets the visitor's range to what the selection covers: the character after the caret,
    // the range, or the selected cells (the whole table when they cover it); true.
    bool visit_selection(rubric::visitor& v);
    // 0x02 on a character (0x03 a picture's, 0x12 a widget's), 0x80 in a rule, 0x60 inside a
    // table or a cell selection; 0 without a valid caret.
    int caret_context();
    // The picture (1) or widget (16) at the caret, the table (32), cell (64) or rule (128)
    // round it, the root (256); null otherwise.
    rubric::node* current_object(int kind);
    // The object that shows handles and a frame: the caret's picture, rule or table, else the
    // root.
    rubric::node* handle_object();
    // Block tag, list tag, indented and preformatted of the selected blocks; 0x80000000 when
    // nothing set a value, 0 when the blocks disagree.
    struct block_state_values {
        int32_t block = int32_t(0x80000000), list = int32_t(0x80000000),
                indented = int32_t(0x80000000), preformatted = 255;
    };
    void block_state(block_state_values& out);
    // The objects round the selection from the root down (the cell range of a cell selection,
    // the inline elements of the caret's character, those met over a range) and, with a map,
    // the CSS values of the styles there (null where they differ); the count.
    int current_objects(tool::array<tool::handle<rubric::node_base>>& out,
                        rubric::css_value_map* values);
    // The tag names of the current objects but TEXT paragraphs ("CELLS" for a cell range).
    int current_object_names(tool::array<tool::string>& out);
    // The attributes of the current object at the index, counted as the names are.
    bool current_object_attributes(int index, html::attribute_list& out);
    // In an editable view: the current object at the index, counted as the names are, gets the
    // attributes as one undoable change; nothing for an index past the end.
    void set_current_object_attributes(int index, const html::attribute_list& list);
    // The tags the selected characters carry (the typing record's at a caret).
    void inline_tags(tool::hash_table<uint32_t, bool>& out);
    // The typing record, alignment and block tag from the position; tells the host.
    void pick_typing_style(const rubric::bookmark& position);
    // A formatting command's change of the typing record (codes 512 to 520).
    void set_typing_format(int code, const void* value);
    const rubric::char_record& typing_record() const { return typing_record_; }
    // The typing format's alignment code (1 left when unset).
    int32_t typing_alignment() const { return typing_alignment_; }
    void set_typing_alignment(int32_t code) { typing_alignment_ = code; }
    // The document's invariants (rubric::check_document), then the selection's: a caret, anchor
    // or drop position that is set stands in this document. Empty when everything holds.
    tool::string check_document();
    // Drops the undo stack: the view becomes read-only.
    void drop_undo_stack() { undo_stack_.reset(); }

    // Spell checking (spell_check.cpp), word by word through check_word; words are the runs
    // of word characters (rubric::is_word_char_by_os_type).
    // One step of a check run: the next misspelled word of the run's range (the selection it
    // started with, else the document) selected and false; true when the run reached its end
    // (the range selected again, or the caret before the document's last character) or was
    // reset. The run belongs to this view; a run whose stored range is gone starts again at
    // the document start.
    bool spell_check_step(bool reset);
    // Marks every misspelled word in the character records (the marks of correct words are
    // cleared); repaints when a mark changed; true.
    bool mark_misspelled_words();
    // Clears every word mark; whether one was cleared (a repaint then).
    bool clear_word_marks();

    // Saving (editor_save.cpp).
    // Writes the document as rich HTML with its embedded images (export mode 2) after a UTF-8
    // byte-order mark; the document's base URL becomes the file's URL, and an editable view's
    // undo history is emptied. False when the file cannot be created.
    bool save_file(const tool::ustring& path);
    // The document in the export mode with the selection marked, two passes so that the head
    // holds the images the body refers to; a zero byte ends it. A base URL that is not empty
    // stands for the document's during the save. False without a document.
    bool save_html(tool::array<uint8_t>& out, const tool::string& base_url, int mode);
    // The clipboard (clipboard_transfer.cpp). Copying empties the clipboard and puts the
    // visitor's range on it as "HTML Format" and as text with CR LF line breaks.
    void copy_selection(rubric::visitor& v);
    // The HTML source of the range's fragment put on the clipboard as text.
    void copy_selection_html(rubric::visitor& v);
    // Paste modes: 0 paste, 1 without tables, 2 plain text, 3 text read as HTML. Rich modes take
    // "HTML Format", else a link, else text; an image (only when images are allowed) becomes a
    // PNG resource under a fresh "cid:" URL. False when nothing usable was pasted.
    bool paste(const rubric::bookmark& position, int mode, bool images_allowed);
    // Drops (content_drop.cpp) at the selection's drop position, which is cleared: an
    // "HTML Format" text or plain text; without copy the dragged selection moves.
    void drop_html(bool copy, const uint8_t* bytes, int count);
    void drop_text(const tool::ustring& text, bool copy);

    // Raised while a load or the host's attach runs: arriving resources do not relayout.
    void set_busy(bool busy) { busy_count_ += busy ? 1 : -1; }
    void set_wrap_mode(int32_t mode) { wrap_mode_ = mode; }
    // 255 unset, 0 off, anything else on: long words are cut and pre text wraps.
    int32_t wrap_mode() const { return wrap_mode_; }
    void set_document_area_origin(int32_t x, int32_t y) {
        area_x_ = x;
        area_y_ = y;
    }
    // The rulers' access (ruled_editor_view).
    gool::point document_area_origin() const { return gool::point(area_x_, area_y_); }
    int32_t mouse_capture_mode() const { return mouse_capture_mode_; }
    void set_mouse_capture_mode(int32_t mode) { mouse_capture_mode_ = mode; }
    // Whether a load or the host's attach runs (set_busy).
    bool is_busy() const { return busy_count_ != 0; }

private:
    // Relayout, timer-less: reset, lay out, tell the undo state and repaint everything.
    void relayout_all();
    // Repaints the box, grown by 4 pixels, of each of the two objects with handles when the
    // object changed (neither none nor the body).
    void invalidate_handle_objects(rubric::node* old_object, rubric::node* new_object);
    // The key table of KEY_DOWN.
    bool on_key_down(int key, int key_state);
    // The extension of a cell selection by codes 0, 1, 6 and 7.
    void extend_cell_selection(int code);

    tool::handle<rubric::document> document_;
    int32_t area_x_ = 0, area_y_ = 0;
    int32_t viewport_width_ = 0, viewport_height_ = 0;
    int32_t scroll_x_ = 0, scroll_y_ = 0;
    int32_t desired_x_ = 0;
    int32_t handle_under_mouse_ = 0;
    int32_t cursor_zone_ = 0;
    uint8_t double_click_ = 0;
    std::unique_ptr<rubric::undo_stack> undo_stack_;
    int32_t busy_count_ = 0;
    uint8_t origin_flag_ = 0;
    tool::handle<rubric::style> default_style_;
    rubric::char_record typing_record_;
    int32_t typing_alignment_ = 0, typing_block_tag_ = 0;
    int32_t composition_length_ = 0;
    rubric::bookmark composition_start_;
    rubric::style_sheet style_sheet_;
    int32_t mouse_capture_mode_ = 0;
    tool::handle<rubric::node> hover_node_; // counted: a reload must not leave it dangling
    uint8_t drag_candidate_ = 0;
    uint8_t focus_flag_ = 0;
    rubric::bookmark press_anchor_, press_caret_;
    int32_t wrap_mode_ = 255;
    editor_selection selection_{this};
    // The stepwise spell check's run: its range by node uids, the end as a distance from its
    // node's last position so that it survives edits inside that node.
    struct spell_run {
        bool active = false;
        bool whole_document = true;
        uint32_t start_uid = 0, end_uid = 0;
        int32_t start_position = 0, end_distance = 0;
    };
    spell_run spell_run_;
};
