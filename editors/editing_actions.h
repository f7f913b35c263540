// The editing actions' undoable records. An object's attribute change names the object by its
// node uid (or, for an interned inline element, by its document id) and finds it again at undo
// and redo: snapshots put back copies keeping the uid, so a pointer could name a node that has
// left the tree.
#pragma once

#include "dom/html_attributes.h"
#include "editors/undo_stack.h"

#include <cstdint>

namespace rubric {

class object_attributes_action : public undo_action {
public:
    tool::ustring name() const override { return u"change attributes"; }
    // Restores the saved selection and gives the object its old attributes; false, with
    // nothing changed, when the object is no longer in the document.
    [[nodiscard]] bool undo(editor_view* view) override;
    void redo(editor_view* view) override;

    uint32_t node_uid = 0;
    int32_t element_id = 0; // an inline element's id when node_uid is 0
    // Where a tree node stood, and its tag: a block command's redo makes its elements anew
    // under new uids, and the node of that tag at that place stands for the one changed.
    tool::array<int> node_path;
    uint32_t node_tag = 0;
    html::attribute_list old_attributes, new_attributes;
};

// Gives the node (a tree node, an object or an inline element of the document) the attributes
// as one undoable record pushed on the stack; true. A node the document cannot name again (a
// cell range, a detached node) gets no record: false.
bool set_object_attributes_undoable(undo_stack& stack, node_base* target,
                                    const html::attribute_list& list);

} // namespace rubric

namespace rubric {

// Typed characters: a run of typing at the caret grows one record (typing_can_merge) through a
// word and the spaces after it. Undo removes the characters at the start path; redo types
// them again there.
class insert_char_action : public undo_action {
public:
    tool::ustring name() const override { return u"insert char"; }
    bool accepts_typing() const override { return true; }
    [[nodiscard]] bool undo(editor_view* view) override;
    void redo(editor_view* view) override;

    // Removes a selection first (as the chained record), then types the unit at the caret;
    // false when the caret is not in a paragraph.
    bool perform(editor_view* view, char16_t ch, const char_record& style);
    // Types one more unit at the caret with this record's style.
    bool append(editor_view* view, char16_t ch);

    tool::array<char16_t> text;
    char_record style;
    node_path start;
    int32_t last_position = 0;
};

// Whether typing the unit with the style at the caret continues the record: the caret on and
// just after the record's last character, the first two style words equal, and the unit a
// space or the record's last unit not one.
bool typing_can_merge(const insert_char_action& record, editor_view* view, char16_t ch,
                      const char_record& style);

// Removed characters or one removed node; undone by its snapshot.
class remove_chars_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"remove chars"; }
    void redo(editor_view* view) override;

    // Removes what lies between the selection's ends.
    bool remove_selection(editor_view* view);
    // Removes the visitor's range: one whole node as a node, a range crossing into a table cell
    // shortened back to the last caret position before that cell (false when nothing is left).
    bool remove_range(editor_view* view, visitor& v);
    // Takes the node out; the caret goes to the next caret position (forward) or to the end of
    // what now stands before the place.
    bool remove_node(editor_view* view, node* n, bool forward);

    uint32_t removed_node_uid = 0;
    node_path start, end;
};

bool remove_node_undoable(undo_stack& stack, node* n, bool forward);

// An inserted paragraph break, plain text or (filled by the paste) an HTML fragment. The
// record's snapshot holds what the insertion changed in place (a paragraph before its split).
class insert_chars_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"insert chars"; }
    [[nodiscard]] bool undo(editor_view* view) override;
    void redo(editor_view* view) override;
    void after_push(editor_view* view) override;

    bool insert_break(editor_view* view, const bookmark& at);
    bool insert_text(editor_view* view, const char_record& record, const char16_t* units,
                     int count);
    // Fragment mode (fragment_paste.cpp): parses the HTML bytes into a fragment document and
    // inserts its marked range (the whole enclosing table of a range that starts or ends in a
    // cell or row) at the caret, replacing the selection; at a row's edge a fragment that
    // starts with a table gives its rows to the caret's table unless no_tables. The first run
    // keeps the bytes for redo. False, with the document unchanged, when the view refuses the
    // paste, the import fails or builds nothing.
    bool insert_fragment(editor_view* view, const tool::string& base_url, const uint8_t* bytes,
                         int count, int start, int length, bool no_tables);
    // The text inside "<HTML><BODY><!--StartFragment-->" ... "<!--EndFragment--> </BODY></HTML>",
    // inserted as a fragment starting at offset 32 with the text's length.
    bool insert_wrapped_html(editor_view* view, const tool::string& base_url, const char* html,
                             int count);
    // Removes the selection (chained to this record) before an insertion and gives where the
    // selection started, else the caret the removal left; false when the selection cannot be
    // removed (it only crosses into a cell), which leaves the insertion undone.
    bool remove_selection_first(editor_view* view, bookmark& at);

    node_path start, end, break_at;
    // A break beside a node that holds no text: the uid of the paragraph it inserted, which
    // undo takes out (the range between the carets may hold other nodes).
    uint32_t inserted_uid = 0;
    // The uid of the paragraph the break made, which its redo gives the one it makes again.
    uint32_t made_uid = 0;
    void keep_made_uid(node* made);
    node_snapshot removed;
    tool::string fragment_base_url, fragment;
    tool::ustring text;
    // Text mode: the record the text was inserted with, so that redo inserts it alike.
    char_record text_record;
    // Fragment mode: the fragment's offset and length inside the bytes.
    int32_t fragment_start = 0, fragment_length = 0;
    bool fragment_no_tables = false;
    tool::ustring source_url; // the fragment's title
    // Rows pasted into a table: the table is in the snapshot and undo puts it back whole.
    bool rows_pasted = false;
    // Fragment mode: the uids of the nodes the fragment put into the caret node's container,
    // taken out on undo before the snapshot puts the caret's node back.
    tool::array<uint32_t> inserted_nodes;
};

// After an insertion's perform: a done record is pushed and the caret shown where it went; a
// record that was not done pushes only the selection removal it ran first. The answer is done.
bool push_insertion(undo_stack& stack, undo_action* record, bool done);
// The entry of printable key input: one typed code unit at the caret, merged into the typing
// record below the stack's position when it continues it. False in cell mode and when the
// caret is not in a paragraph.
bool type_char(undo_stack& stack, char16_t ch);
// The text at the caret (replacing a selection) with an empty character record; false when
// there is neither a caret nor a range.
bool insert_text_undoable(undo_stack& stack, const tool::ustring& text);
// The same with the record of the character at the selection's start, so the text keeps the
// formatting it replaces.
bool replace_selection_undoable(undo_stack& stack, const tool::ustring& text);

// Pasting and dropping (fragment_paste.cpp, clipboard_transfer.cpp, content_drop.cpp).
// The insertions answer false and push nothing when the selection has neither its caret on nor
// a range, and when the insertion fails; a selection is removed first as the record's chained
// record, so one undo step restores both.

// The fragment of the HTML bytes (start and length inside them) as one record.
bool insert_fragment_undoable(undo_stack& stack, const tool::string& base_url, const uint8_t* bytes,
                              int count, int start, int length, bool no_tables);
// Bare HTML text (script insertion, text pasted as HTML) wrapped as a whole fragment.
bool insert_html_undoable(undo_stack& stack, const tool::string& base_url,
                          const tool::string& html);
// An "HTML Format" text pasted through its header: the HTML from StartHTML to EndHTML, the
// fragment from StartFragment on. A header whose offsets do not stand in order within the text
// pastes nothing; SourceUrl is the base of the fragment's relative URLs only when it is an
// http: or https: URL. False in a view that is not editable.
bool clipboard_paste_html_format(editor_view* view, const tool::string& text, bool no_tables);
// A drop of an "HTML Format" text (or of plain text) at the drop position; with move, the
// selection is removed first and the drop position carried across the removal, and the
// removal becomes the insertion's chained record: one undo step.
bool drop_html_undoable(undo_stack& stack, bool move, const bookmark& at,
                        const tool::string& html_format);
bool drop_text_undoable(undo_stack& stack, bool move, const bookmark& at,
                        const tool::ustring& text);
// A position as a signed count of walk steps: from the document's start (0 or more) for a
// target before the reference, else from its end (0 or less); and back.
int document_offset_of(document* doc, const bookmark& reference, const bookmark& target);
bookmark position_at_offset(document* doc, int offset);

// Inline formatting of the selection (commands 512 to 520) and the link made of a typed address;
// undone by its snapshot of the paragraphs it changed.
class char_format_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"change char style"; }
    void redo(editor_view* view) override;

    // The command's operation on every selected character; false for a command outside 512 to
    // 520 (517 included) and 519 without a face.
    bool perform(editor_view* view, int command, uint32_t value, const tool::ustring& face);
    // Pushes the link element over the characters from start to end; true.
    bool apply_link(editor_view* view, int element_id, const bookmark& start, const bookmark& end);

    int32_t command = 0;
    tool::ustring face;
    uint32_t value = 0;
};

// The typing record takes the format; then, over a selection, one undoable record. With an
// empty selection nothing is recorded and the answer is false. The face is command 519's.
bool format_chars_undoable(undo_stack& stack, int command, uint32_t value,
                           const tool::ustring& face = tool::ustring());
// Makes the URL-safe characters before the caret a link when they read as an address (outside
// preformatted blocks and existing links); one record, true when made.
bool convert_typed_link(undo_stack& stack);
// Whether the character at the visitor's position lies inside a link.
bool is_in_link(const visitor& v);

} // namespace rubric

// Block format records: the paragraph commands (521 to 526, 772 to 778) restructure the
// selected blocks in small reversible steps. Steps name their nodes by uid and hold the ones
// they take out of the tree, since other records' undo may put copies in place of the nodes.
namespace rubric {

class uid_index;

// A record's steps are undone backward; its redo makes them anew from the saved selection.
class block_step : public tool::resource {
public:
    // False when a node the step names is gone; the document is then unchanged. The index
    // finds the document's nodes by uid.
    virtual bool undo(uid_index& nodes) = 0;
};

// A new element of a tag inserted into a parent at an index.
class insert_element_step : public block_step {
public:
    // Makes the element and inserts it; the element.
    element* make(node* parent, uint32_t tag, int index);
    bool undo(uid_index& nodes) override;

    uint32_t parent_uid = 0, element_uid = 0;
    int32_t index = 0;
};

// A node's tag and, when given, its attributes changed.
class retag_step : public block_step {
public:
    void make(node* n, uint32_t tag, const html::attribute_list* attributes);
    bool undo(uid_index& nodes) override;

    uint32_t node_uid = 0;
    uint32_t old_tag = 0, new_tag = 0;
    bool has_attributes = false;
    html::attribute_list old_attributes, new_attributes;
};

// An element split after a child index: the children after it move into a copy inserted just
// after the element.
class split_element_step : public block_step {
public:
    bool make(node* e, int index);
    bool undo(uid_index& nodes) override;

    uint32_t element_uid = 0, copy_uid = 0;
    int32_t index = 0;
};

// A node moved into another parent (a paragraph taking a tag there); an old parent left without
// children leaves the tree with it.
class move_node_step : public block_step {
public:
    // index -1 appends.
    bool make(node* n, node* new_parent, int index, uint32_t tag);
    bool undo(uid_index& nodes) override;

    uint32_t node_uid = 0;
    uint32_t old_parent_uid = 0, new_parent_uid = 0;
    int32_t old_index = 0, new_index = 0, asked_index = -1;
    uint32_t old_tag = 0, new_tag = 0, asked_tag = 0;
    uint32_t emptied_parent_uid = 0; // the old parent's parent when the old parent left
    int32_t emptied_index = -1;
    tool::handle<node> held_parent; // the emptied old parent while it is out of the tree
};

class block_format_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"change char style"; }
    // Runs the steps backward.
    [[nodiscard]] bool undo(editor_view* view) override;
    // Restores the saved selection and performs the command again.
    void redo(editor_view* view) override;

    // Runs the command over the selected blocks; true.
    bool perform(editor_view* view, int command, uint32_t first,
                 const html::attribute_list* attributes);

    int32_t command = 0;
    uint32_t value = 0;
    bool has_attributes = false;
    html::attribute_list attributes;
    int32_t alignment_code = -1; // the code an alignment command chose
    tool::array<tool::handle<block_step>> steps;
};

// Makes, performs and pushes the record of a block command: 521 alignment (1 left, 2 center,
// 3 right, 4 justify), 522 indent decrease, 523 increase, 524 list (UL, OL, DT or DD), 525 TEXT,
// 526 P, 772 to 777 headings, 778 preformatted. The attributes, when given, go to the blocks a
// block-tag command retags. True (a command outside the table changes nothing).
bool format_blocks_undoable(undo_stack& stack, int command, uint32_t first,
                            const html::attribute_list* attributes = nullptr);
// The nodes the visitor's range passes wholly, the node where it ends and, in front, the
// paragraph where it starts when none of the others holds it.
void collect_range_nodes(visitor& v, tool::array<node*>& out);
// The paragraph's parent when it is a BLOCKQUOTE or a list element; null otherwise.
node* list_container(node* paragraph_node);
// The first ancestor of the node (itself included) whose parent is an element, a cell or the
// body: that parent, with the ancestor's index; null when there is none.
node* block_insertion_point(node* n, int& index);

} // namespace rubric

// Table edit records: row and column insertion, row and column removal, split and merge of
// cells and the rulers' resize. All but the ruler's undo by a snapshot of the table.
namespace rubric {

// The row and column insertions capture the table too: a row inserted before one that a span
// from above crosses takes the span and leaves a filler cell in the crossed row, which taking
// the row out again would not give back.
class insert_row_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"insert row"; }
    void redo(editor_view* view) override;
    bool perform(editor_view* view);

    node_path row_path; // the caret at the row's start or end
};

class insert_column_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"insert column"; }
    void redo(editor_view* view) override;
    bool perform(editor_view* view, bool after);

    uint32_t table_uid = 0;
    int32_t new_column = -1;
    bool after = false;
};

class remove_rows_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"remove row(s)"; }
    void redo(editor_view* view) override;
    bool perform(editor_view* view);
};

class remove_columns_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"remove column(s)"; }
    void redo(editor_view* view) override;
    bool perform(editor_view* view);
};

class split_cells_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"split cells"; }
    void redo(editor_view* view) override;
    bool perform(editor_view* view, bool by_rows);

    bool by_rows = false;
};

class merge_cells_action : public snapshot_action {
public:
    tool::ustring name() const override { return u"merge cells"; }
    void redo(editor_view* view) override;
    bool perform(editor_view* view, bool keep_content);

    bool keep_content = false;
};

class ruler_resize_action : public undo_action {
public:
    tool::ustring name() const override { return u"resize"; }
    [[nodiscard]] bool undo(editor_view* view) override;
    void redo(editor_view* view) override;

    bool vertical = false;
    tool::array<int> sizes_before, sizes_after;
    int32_t total_before = 0, total_after = 0;
};

// With the caret at a row's start (end): a row before (after) it, the caret in its first cell.
bool insert_table_row(undo_stack& stack);
// A column before (after) the cell selection's columns or the caret's cell; the new column
// selected.
bool insert_table_column(undo_stack& stack, bool after);
// The cell selection's rows (columns) out of the table; false outside cell mode.
bool remove_table_rows(undo_stack& stack);
bool remove_table_columns(undo_stack& stack);
// The cell selection's cells, or the caret's cell, split into one-row (by rows) or one-column
// cells.
bool split_table_cells(undo_stack& stack, bool by_rows);
// The cell selection's cells made one, with their content appended when keep_content.
bool merge_table_cells(undo_stack& stack, bool keep_content);
// After a ruler drag of the view's handle object: records the sizes before and the object's
// sizes now; false when the view has no handle object.
bool record_ruler_resize(undo_stack& stack, bool vertical, const tool::array<int>& sizes_before,
                         int total_before);

} // namespace rubric

namespace rubric {

// The editing keys and the removal of a selection (editing_keys.cpp). Each answers whether it
// changed the document; what changed is one record on the stack.

// Enter: a table row at a row's start or end, the outdent of an empty list item (or of an
// empty paragraph in a block quote), else a paragraph break at the caret. False between the
// characters of no paragraph.
bool enter_key(undo_stack& stack);
// Delete (forward) or Backspace: a character range goes, a cell range by the cell rule of
// delete_selection, else the character or node beside the caret.
bool delete_key(undo_stack& stack, bool forward);
// The next caret position's range after the caret, or a node taken out whole.
bool delete_forward(undo_stack& stack, const bookmark& caret);
// The last character before the caret with the non-character positions after it (at a
// paragraph's start, the join with the one before), or an inline node before it whole.
bool delete_backward(undo_stack& stack, const bookmark& caret);
// The selection: a range's characters, or the selected cells: the whole table, whole rows,
// whole columns, or two cells or more merged without their content. False with only a caret.
bool delete_selection(undo_stack& stack);
// The cell rule of delete_selection; false outside a cell selection and for one cell.
bool remove_selected_cells(undo_stack& stack);

} // namespace rubric
