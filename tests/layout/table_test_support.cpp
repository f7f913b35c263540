// The table tests' shared helpers: grid dumps, parsing and rendering of table documents.
#include "tests/layout/table_test_support.h"

#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

namespace table_test {

// Depth-first search that stops at the first table met on each path, so a table nested in another
// is not reached from outside. The element passed in must not be null, while null child slots are
// skipped.
html::block_table* first_table(html::block* b) {
    if (b->class_number() == html::class_table) return static_cast<html::block_table*>(b);
    for (int i = 0; i < b->children.size(); ++i)
        if (html::block* c = b->children[i].ptr())
            if (html::block_table* t = first_table(c)) return t;
    return nullptr;
}

std::string grid_of(html::block_table* t) {
    std::string out;
    for (int i = 0; i < t->children.size(); ++i) {
        html::block* child = t->children[i].ptr();
        // A null child gives neither an entry nor a bar, so entries in the dump can be fewer than
        // the children and their positions need not match child indexes.
        if (!child) continue;
        if (!out.empty()) out += "|";
        if (child->class_number() == html::class_table) {
            // A section is itself a table, so the same function dumps its rows: a row with cell a
            // followed by a section holding cell b gives "a|[b]".
            out += "[" + grid_of(static_cast<html::block_table*>(child)) + "]";
            continue;
        }
        if (child->class_number() != html::class_table_row) {
            out += "<" + std::string(child->get_tag_name().c_str()) + ">";
            continue;
        }
        auto* row = static_cast<html::block_table_row*>(child);
        for (int c = 0; c < row->children.size(); ++c) {
            if (c) out += " ";
            html::block_table_cell* cell = row->cell_at(c);
            if (!cell) {
                out += ".";
                continue;
            }
            out += tool::string(cell->get_id()).c_str();
            // The cell's own parent and index are compared with the slot it was found in, so a
            // cell also referenced from a second slot is starred there.
            if (cell->parent != row || cell->index != c) out += "*";
        }
    }
    return out;
}

// A null section or an index out of range answers null, so a failed lookup can be passed straight
// in.
html::block_table_row* row_at(html::block* section, int i) {
    if (!section || i < 0 || i >= section->children.size()) return nullptr;
    html::block* b = section->children[i].ptr();
    return b && b->class_number() == html::class_table_row ? static_cast<html::block_table_row*>(b)
                                                           : nullptr;
}

tool::handle<html::document> parse_document(const std::string& markup) {
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    html::element_stack stack(doc.ptr());
    // The builder works through the stack's address, so the stack is declared first and destroyed
    // last.
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                               int(markup.size()), true);
    builder.parse();
    return doc;
}

std::unique_ptr<test_support::rendered_document> render_tables(const std::string& body,
                                                               const gool::size& client) {
    test_support::render_options options;
    options.url = "file:///tables/page.htm";
    return test_support::render_document(
        "<html><body style=\"margin:0\">" + body + "</body></html>", client, options);
}

html::block_table* table_in(const test_support::rendered_document& page, const char16_t* id) {
    // An id that matches nothing also ends in null, because the pointer is tested before its
    // class.
    html::block* b = page.by_id(id);
    return b && b->class_number() == html::class_table ? static_cast<html::block_table*>(b)
                                                       : nullptr;
}

} // namespace table_test
