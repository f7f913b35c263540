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

    node_path start, end, break_at;
    // A break beside a node that holds no text: the uid of the paragraph it inserted, which
    // undo takes out (the range between the carets may hold other nodes).
    uint32_t inserted_uid = 0;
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
