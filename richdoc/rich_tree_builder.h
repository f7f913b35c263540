// The tree builder of the rich HTML import: a stack of insertion points into the document being
// built, paragraphs made when their first character arrives, the inline elements of the text
// kept in a current character record, and containers fixed as they close.
#pragma once

#include "core/tool_array.h"
#include "dom/html_attributes.h"
#include "richdoc/char_record.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_nodes.h"

#include <cstdint>

namespace rubric {

class document;

class tree_builder {
public:
    // An insertion point: in a container the index of the last child inserted (-1 before the
    // first), in a paragraph its character count.
    struct entry {
        tool::handle<node> target;
        int32_t position = -1;
        bool made_here = false; // a paragraph this builder made (trimmed when it is left)
    };

    explicit tree_builder(document* doc) : doc_(doc) {}

    // The first body becomes the document's root (BODY, or PLAINTEXT for plain text); a later
    // one goes on after the root's last child.
    void open_body(uint32_t tag, const html::attribute_list& attributes);
    void open_element(uint32_t tag, const html::attribute_list& attributes);
    void open_table(const html::attribute_list& attributes);
    void open_fieldset(const html::attribute_list& attributes);
    // A cell of the row at the top of the stack, placed in its table's grid row.
    void open_cell(uint32_t tag, int row_index, const html::attribute_list& attributes);
    // The table's row of the index (rows appended until it exists), pushed; null when the top
    // is not a table.
    row* open_row(int row_index, const html::attribute_list* attributes);
    void add_rule(const html::attribute_list& attributes);
    void add_picture(const html::attribute_list& attributes);
    // The element kept as a widget object: WIDGET is a block of the top container, any other
    // tag an object character of a paragraph; either way it is pushed. Its code.
    int add_widget(uint32_t tag, const html::attribute_list& attributes);
    // The next paragraph's tag and attributes; text is accepted from now on.
    void begin_paragraph(uint32_t tag, const html::attribute_list& attributes);
    void open_implied_paragraph();
    // Stops accepting text; a paragraph at the top is trimmed and popped.
    void end_paragraph();
    // The next node goes after the paragraph at the top, which is split there.
    void leave_paragraph();
    void add_text(const char16_t* chars, int count);
    void add_white_space(const char16_t* chars, int count);
    void add_line_break();
    // A paragraph of the tag and text appended to the node at the top (OPTION in a SELECT).
    void add_text_paragraph(uint32_t tag, const html::attribute_list& attributes,
                            const tool::ustring& text);
    void close_element();
    // close_element that also turns a DIV, LI or DD holding only a TEXT paragraph into that
    // paragraph with the container's tag and attributes.
    void close_block(uint32_t tag);
    void close_cell();
    void close_row();
    void close_table();

    // Phrase elements, links and FONT opened and closed in the current record.
    void open_inline(uint32_t tag, const html::attribute_list& attributes);
    void close_inline(uint32_t tag);

    // The top of the stack as a bookmark; empty when the stack is empty.
    bookmark insertion_point() const;
    // A marker met while a paragraph is pending but not made yet: the bookmark becomes the
    // start of that paragraph when its first character comes (the insertion point when it
    // ends without one).
    void mark_insertion_point(bookmark* out);
    bool accepts_text() const { return accept_text_; }
    void set_preformatted(bool on) { preformatted_ = on; }
    bool top_is_paragraph() const;
    document* doc() const { return doc_; }
    // The stack, for a builder that starts at an insertion point of an existing tree.
    tool::array<entry>& stack() { return stack_; }
    char_record& current_record() { return current_; }

private:
    void push(node* n, int position);
    // Inserts the node into the top container after its last inserted child.
    void insert_in_top(node* n);
    paragraph* top_paragraph() const;
    // Appends the code unit with the record to the paragraph at the top.
    void append_char(char16_t c, const char_record& record);
    void append_object(int code);
    // A popped node's fixing: a widget goes to its owner, an empty container gets a paragraph,
    // a table is normalised.
    void finish_popped(node* n);
    void trim(paragraph* p);
    // Pops entries (paragraphs trimmed, others fixed) until one of the kind has been popped, or
    // the body (or a table, with stop_at_table) is at the top.
    void pop_until(int kind, bool stop_at_table);
    void settle_deferred_marks(const bookmark& at);

    document* doc_;
    tool::array<entry> stack_;
    char_record current_;
    uint32_t paragraph_tag_ = rich_text;
    html::attribute_list paragraph_attributes_;
    bool accept_text_ = false;
    bool preformatted_ = false;
    bookmark* deferred_marks_[2] = {nullptr, nullptr};
};

} // namespace rubric
