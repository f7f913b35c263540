// What the table tests share: the first table of a tree, a dump of a table's grid, documents
// parsed without a view, and tables rendered in whole documents on a page without margins.
#pragma once

#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "tests/support/render_document.h"

#include <memory>
#include <string>

namespace table_test {

// The element itself when it is a table, else the first table below it in document order.
html::block_table* first_table(html::block* b);

// One line per row ("|" between rows): a cell by its id, "." for an empty slot, and a cell
// standing outside its origin marked with "*"; row sections in brackets, other children by
// their tag in angle brackets.
std::string grid_of(html::block_table* t);

// The child at the index when it is a row, else null.
html::block_table_row* row_at(html::block* section, int i);

// The markup parsed by the tree builder into a document shown in no view.
tool::handle<html::document> parse_document(const std::string& markup);

// The body markup rendered in a page without margins at the client size.
std::unique_ptr<test_support::rendered_document> render_tables(const std::string& body,
                                                               const gool::size& client);

// The table with the id in a rendered page; null when the element is not a table.
html::block_table* table_in(const test_support::rendered_document& page, const char16_t* id = u"t");

} // namespace table_test
