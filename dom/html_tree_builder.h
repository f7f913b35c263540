// The tree builder: reads the tokens of an html_scanner and builds the element tree under a
// root by recursive descent. It never fails: what cannot be placed is dropped, and elements
// close by the structure of the descent (implied text paragraphs, stop lists, a small table
// model) rather than by searching a list of open elements.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "dom/html_blocks.h"
#include "dom/html_scanner.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace html {

class document;

// The parse target: the root and the open elements (root at the bottom, current on top).
struct element_stack {
    explicit element_stack(block* root_element) : root(root_element) {
        open.push(tool::handle<block>(root_element));
    }
    tool::handle<block> root;
    tool::array<tool::handle<block>> open;
    bool keep_white_space = false;
};

class tree_builder : public scan_watcher {
public:
    // Content loops and open elements nest at most this deep; beyond it start tags are
    // dropped (as unknown tags are) and their content joins the current element, so that
    // hostile nesting cannot exhaust the stack.
    static constexpr int nesting_limit = 1000;

    // Includes answered per parse; later ones fall back to their own content. An include at
    // the very end of an included input is not seen as a cycle once that input is finished,
    // so the count is what ends such a chain.
    static constexpr int max_includes = 256;

    tree_builder(element_stack* target, const uint8_t* bytes, int length, bool utf8);
    tree_builder(element_stack* target, const uint8_t* bytes, int length, const char* charset);
    ~tree_builder() override;

    void parse();

    void reached_start() override;
    void reached_end() override;

    // The attribute of the current start tag, in 8 bits (empty when absent).
    tool::string current_attribute(const char* name) const;
    // The attribute of the current start tag resolved against the base URL, or against the
    // document's URL while the base URL is empty.
    tool::string current_url_attribute(uint32_t attribute_id) const;

    html_scanner& scanner() { return *scanner_; }

    bookmark* start_holder = nullptr;
    bookmark* end_holder = nullptr;
    tool::string base_url;
    uint32_t style_serial = 65;
    bool no_styles = false;

    // The loaders the parse hands its sub-resources to (style and link elements go to the style
    // sheets' loader unless these are set otherwise). A style element with text: (element,
    // line, text). A style element with src, or a stylesheet link: (element), its answer is
    // the link rule's result. An include: (absolute URL, bytes out), true when data arrived;
    // without an include loader, an include is asked for synchronously through the view that
    // shows the document (none without a view).
    std::function<void(block*, int, const tool::ustring&)> style_text_loader;
    std::function<bool(block*)> style_element_loader;
    std::function<bool(const tool::string&, tool::array<uint8_t>&)> include_loader;
    // A document that came neither from a local file nor from a module resource may not
    // include "file:", "res:" or "vantle:" content unless the host allows it here.
    bool allow_local_includes = false;

private:
    typedef std::initializer_list<uint32_t> stop_list;

    void use_style_sheet_loader();

    block* top() const;
    bool top_is_para() const;
    bool only_root() const { return target_->open.size() <= 1; }
    tool::handle<block> pop();
    bool attach(block* parent, block* child);
    // attach for a child that the caller holds.
    bool attach_held(block* parent, block* child);
    bool attach_and_push(block* child);
    tool::string document_url() const;
    bool too_deep() const;

    void open_container(uint32_t tag);
    void open_block_widget(uint32_t tag);
    void open_inline_widget(uint32_t tag);
    void open_implied_paragraph();
    void close_paragraphs(bool drop_empty = false);
    void close_by_tag(uint32_t tag);
    void close_table();
    void collapse();
    void strip_trailing_spaces(block* b);
    void reduce_trailing_spaces(block* b, bool spaces_only_to_empty);

    void main_loop(uint32_t stop_tag, stop_list stops, bool resume);
    void parse_content(uint32_t tag, stop_list stops);
    void content_unless_empty(bool empty, uint32_t tag, stop_list stops = {});
    void paragraph_loop(uint32_t own_tag);
    void preformatted_loop(uint32_t own_tag);

    void block_rules(bool empty);
    void inline_block_rules(bool empty, bool in_pre);
    void inline_rules(bool empty);
    void head_rules(bool empty);
    void text_control_rules(bool empty);
    void style_rules(bool empty);
    bool link_rules();
    void include_rules(bool empty);
    void title_rules();
    void table_rules(bool empty);
    void section_rules(bool empty);
    void row_rules(int row_index, bool explicit_row);
    void cell_rules(int row_index, int mode); // 0 implied, 1 td/th, 2 empty td/th
    bool table_token(int kind, int& counter, bool in_section);

    void close_inline(uint32_t tag);
    void add_text();
    void add_white_space(const tool::array<char16_t>& chars);
    void stamp(block* b);
    void give_attributes(block* e);

    element_stack* target_;
    std::unique_ptr<html_scanner> scanner_;
    tool::array<uint16_t> tag_stack_;
    int depth_ = 0;
    int includes_done_ = 0;
};

} // namespace html
