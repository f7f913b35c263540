// The rich document's invariant checker: one walk over the tree without recursion.
#include "richdoc/rich_check.h"

#include "richdoc/rich_document.h"
#include "richdoc/rich_nodes.h"

namespace rubric {

namespace {

// Looks for the first broken rule in a document or a table grid and returns it as text, the empty
// string meaning that none was found. check_document walks the tree with its own stack, tests each
// child's links before pushing it, and passes paragraphs to check_paragraph, which compares their
// characters with what the document holds. check_table_grid is a separate entry point for one
// table and is not called by the walk.
tool::string fault(const char* what, const node* n) {
    return tool::string::format("%s (node #%u at %d)", what, unsigned(n->uid()), n->index());
}

tool::string check_paragraph(document* doc, paragraph* p) {
    // Characters and records are parallel arrays, so their sizes must agree before the loop
    // indexes both with one counter.
    if (p->chars().size() != p->records().size()) return fault("a character has no record", p);
    for (int i = 0; i < p->char_count(); ++i) {
        const char_record& r = p->records()[i];
        for (int slot = 1; slot <= 3; ++slot) {
            // Id 0 means that the slot is unused; other ids must resolve in the document.
            uint16_t id = r.element(slot);
            if (id && !doc->inline_element_of(id))
                return fault("a record names an element the document does not hold", p);
        }
        if (!r.is_object()) continue;
        node* object = doc->object_by_code(p->chars()[i]);
        if (!object) return fault("an object character names no object", p);
        // An object without a parent passes; only a link to a different node is a fault.
        if (object->parent() && object->parent() != p)
            return fault("an object's parent is another paragraph", p);
    }
    return tool::string();
}

} // namespace

tool::string check_document(document* doc) {
    if (!doc) return tool::string("no document");
    body* root = doc->root();
    if (!root) return tool::string();
    if (root->parent()) return fault("the body is not the root", root);
    if (root->owning_document != doc) return fault("the body names another document", root);
    tool::array<node*> stack;
    stack.push(root);
    while (!stack.is_empty()) {
        node* n = stack.pop();
        if (n->kind() == kind_paragraph) {
            tool::string broken = check_paragraph(doc, static_cast<paragraph*>(n));
            if (!broken.is_empty()) return broken;
        }
        if (n != root && n->kind() == kind_body) return fault("a body below the root", n);
        for (int i = 0; i < n->child_count(); ++i) {
            node* c = n->child(i);
            if (!c) continue;
            // Testing the link before the push means that a node held by two parents is reported
            // under the one it does not point to.
            if (c->parent() != n) return fault("a child does not point back to its parent", c);
            // Covered table slots hold the spanning cell, anchored in another slot.
            if (c->index() != i && !(n->kind() == kind_row && c->kind() == kind_cell))
                return fault("a child's index is not its place", c);
            stack.push(c);
        }
    }
    return tool::string();
}

} // namespace rubric

namespace rubric {

tool::string check_table_grid(const table* t) {
    int rows = t->row_count(), columns = t->column_count();
    if (t->columns.size() != columns) return "the column records differ from the columns";
    // Which slot is covered by which anchored cell: each slot exactly once.
    tool::array<uint8_t> covered;
    covered.set_size(int(int64_t(rows) * columns));
    for (int i = 0; i < covered.size(); ++i)
        covered[i] = 0;
    tool::array<uint8_t> column_anchored;
    column_anchored.set_size(columns);
    for (int c = 0; c < columns; ++c)
        column_anchored[c] = 0;
    for (int r = 0; r < rows; ++r) {
        node* each = t->child(r);
        if (!each || each->kind() != kind_row) return "a table child is not a row";
        if (each->child_count() != columns) return "a row's slots differ from the columns";
        bool anchored = false;
        for (int c = 0; c < columns; ++c) {
            cell* anchor = t->anchored_cell(r, c);
            // No anchor means that the slot must itself be null. Whether some cell really covers
            // it is settled by the pass over covered at the end.
            if (!anchor) {
                if (each->child(c)) return "a covered slot holds a node";
                continue;
            }
            anchored = true;
            column_anchored[c] = 1;
            gool::range rs = anchor->row_range(), cs = anchor->column_range();
            // Span ends are inclusive, so with 3 rows the largest valid end is 2. This test must
            // precede the marking below, which would otherwise index outside covered.
            if (rs.end >= rows || cs.end >= columns) return "a span reaches past the grid";
            if (anchor->child_count() == 0) return "a cell without a paragraph";
            for (int k = rs.start; k <= rs.end; ++k)
                for (int j = cs.start; j <= cs.end; ++j) {
                    // Slots are numbered row by row: with 4 columns, row 2 and column 1 give 2 * 4
                    // + 1 = 9.
                    uint8_t& slot = covered[k * columns + j];
                    if (slot) return "two cells cover one slot";
                    slot = 1;
                }
        }
        if (!anchored) return "a row without an anchored cell";
    }
    // The marking loop rejected double cover and this pass rejects gaps; together they prove that
    // each slot is covered once.
    for (int i = 0; i < covered.size(); ++i)
        if (!covered[i]) return "a slot that no cell covers";
    // Full cover is not enough: in a 2 by 2 grid whose rows each hold one cell spanning both
    // columns, column 1 has no anchor and is reported.
    for (int c = 0; c < columns; ++c)
        if (!column_anchored[c]) return "a column without an anchored cell";
    return tool::string();
}

} // namespace rubric
