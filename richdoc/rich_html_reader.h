// The rich HTML reader: a recursive-descent grammar over the markup scanner's tokens that knows
// the rich tag set, reading the html and head elements (title, style sheets, META charset,
// embedded resources, other head elements) and the body by the display class of each tag, into
// a tree builder. Loading a whole document and parsing a pasted fragment both go through it.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "dom/markup_scanner.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_tree_builder.h"

#include <cstdint>

namespace rubric {
class document;
}

// How the reader decodes bytes before a META charset says otherwise.
enum class rich_input_encoding {
    utf8,
    // The system ANSI code page (UTF-8 here); a byte that starts no valid UTF-8 sequence is
    // read as windows-1252, so the bytes of a legacy 8-bit file keep their characters.
    ansi,
};

// One import over bytes that the caller keeps alive. The scanner calls the marker operations
// when its read position reaches a marker; each sets its bookmark output to the builder's
// insertion point (the last passage wins).
class rich_html_reader : public html::scan_watcher {
public:
    rich_html_reader(rubric::document* doc, const uint8_t* bytes, int length,
                     rich_input_encoding encoding);
    rich_html_reader(const rich_html_reader&) = delete;
    rich_html_reader& operator=(const rich_html_reader&) = delete;
    ~rich_html_reader() override = default;

    void reached_start() override;
    void reached_end() override;

    // Inside an html element: the head and the body; the body reader's last answer.
    bool read_html();
    // The head's elements, until its end tag, or until BODY, the first other body tag or text
    // (left for the caller), or the end of input.
    bool read_head();
    bool read_meta();
    // The text of the element being read (TITLE, OPTION) up to an end tag; white space and
    // line breaks each give one space. Another element's end tag is left for the caller.
    tool::ustring read_text(uint32_t tag);
    // The current tag's attribute as UTF-8; empty when absent.
    tool::string attribute(const char* name) const;

    // A BODY or PLAINTEXT start tag: true when the element ended with its own end tag.
    bool read_body(uint32_t tag);
    // The current token begins a body that has no BODY tag.
    bool read_implied_body();

    markup_scanner& scanner() { return scanner_; }
    rubric::tree_builder& builder() { return builder_; }
    rubric::document* doc() const { return doc_; }

    // Marker positions and where their bookmarks go (either may be null).
    void set_markers(const uint8_t* start, const uint8_t* end, rubric::bookmark* start_out,
                     rubric::bookmark* end_out);
    const uint8_t* input_start() const { return input_start_; }
    int input_length() const { return input_length_; }

    // The nesting bound of block elements.
    static constexpr int max_tag_depth = 600;

private:
    enum class stop_list { none, definition_items, list_items, cells, parameter_content };
    static bool in_stop_list(stop_list list, int tag);

    // How a content reading ended.
    enum class content_end { input_end, own_end_tag, outer };
    content_end read_content(uint32_t tag, stop_list stops);
    content_end read_block_content(uint32_t tag, stop_list stops);
    void block_start(int tag, bool closed, stop_list stops);
    void read_paragraph_content(uint32_t tag);
    void inline_start(int tag, bool closed);
    void inline_end(int tag);
    void inline_block_start(int tag);
    void inline_block_end(int tag);
    void head_class_start(int tag);
    // Start tags of the classes other than blocks: reference (A, IMG, FONT), inline and
    // head-only ones; end tags of the first two (false for any other class).
    void inline_class_start(int display, int tag, bool closed);
    bool inline_class_end(int display, int tag);
    void read_table();
    void read_row(int row_index, int began_by);
    void read_cell(int row_index);
    bool read_preformatted(uint32_t tag, bool raw);
    void read_select(bool closed);
    void read_widget(bool closed);
    void read_head_style(bool closed);
    void read_embedded_resource();
    bool on_tag_stack(int tag) const;
    void add_run_text();
    void add_run_white_space();
    bool end_of_input() const { return scanner_.token_kind() == html::token_end; }

    rubric::document* doc_;
    const uint8_t* input_start_;
    int input_length_;
    markup_scanner scanner_;
    rubric::tree_builder builder_;
    tool::array<uint16_t> tag_stack_;
    rubric::bookmark* start_out_ = nullptr;
    rubric::bookmark* end_out_ = nullptr;
};

// Reads a whole document into the reader's (empty) document; the selection markers'
// positions go to the bookmarks when given. The answer of the last html or PLAINTEXT body
// read (false when none ran).
bool import_html_document(rich_html_reader& reader, rubric::bookmark* start, rubric::bookmark* end);
// Reads a pasted fragment, decoded as UTF-8; with a length, the fragment's range of the input
// is marked by offset and length. start and end become the range to insert, widened to whole
// paragraphs, cells or tables; false when nothing was read.
bool import_html_fragment(rich_html_reader& reader, rubric::bookmark& start, rubric::bookmark& end,
                          int offset, int length);
