// Nodes with children: the container's tree edits and bookmark steps, and the small overrides
// of tables, cells, pictures, inline elements and cell ranges.
#include "richdoc/rich_nodes.h"

#include "richdoc/float_list.h"
#include "richdoc/rich_bookmark.h"

namespace rubric {

// Edits the child arrays of container nodes and moves bookmarks through them. Each edit links a
// child to its parent and slot, and the inserting ones also renumber the siblings behind and
// invalidate the layout, which append_child leaves alone. The two step methods either enter a
// child or stop at the container's edge, and return false once the bookmark already stands there.
// The overrides for tables and cells add their own fields and rules to what node does.
element::element(uint32_t tag_code) : node(tag_code) {}
element::element(const element& other) : node(other) {}
element::~element() = default;

bool element::is_caret_position(int position) const {
    return position == child_count() || (position == -1 && preserves_white_space());
}

// Null slots are skipped: with children {A, null, B} and position 1, the bookmark enters B at -1.
// With no child left it stops at the end, still returning true; the next call returns false.
bool element::step_forward(bookmark& b) const {
    if (b.position > last_position()) return false;
    int p = b.position < 0 ? 0 : b.position;
    while (p < children_.size() && !children_[p])
        ++p;
    if (p < children_.size()) {
        b.target = children_[p];
        b.position = -1;
        return true;
    }
    b.position = p;
    return true;
}

// The mirror of step_forward: with children {A, null, B}, position 2 skips the null slot and
// enters A at its end. From position 0 it stops at -1, and only the next call returns false.
bool element::step_backward(bookmark& b) const {
    if (b.position < 0) return false;
    int p = b.position - 1;
    while (p >= 0 && (p >= children_.size() || !children_[p]))
        --p;
    if (p >= 0) {
        node* c = children_[p];
        b.target = c;
        b.position = c->last_position() + 1;
        return true;
    }
    b.position = -1;
    return true;
}

// Counts the list items up to and including the bookmark's position, so other children in between
// do not use up a number.
int element::list_item_number(const bookmark& child) const {
    int number = 0;
    for (int i = 0; i <= child.position && i < children_.size(); ++i)
        if (children_[i] && children_[i]->tag == rich_li) ++number;
    return number;
}

node* element::node_at(gool::point p) {
    if (!node::node_at(p)) return nullptr;
    gool::point inner{p.x - x, p.y - y};
    if (floats_)
        if (node* found = floats_->node_at(inner.x, inner.y)) return found;
    // Going from last to first lets the later sibling win where two overlap. Floating children are
    // left to floats_, which was asked before.
    for (int i = children_.size() - 1; i >= 0; --i) {
        node* c = children_[i];
        if (!c || c->is_floating()) continue;
        if (node* found = c->node_at(inner)) return found;
    }
    return this;
}

bool element::append_child(node* c) {
    // The size before the push is the index that the new child will have.
    c->link(this, children_.size());
    children_.push(c);
    return true;
}

bool element::insert_child(node* n, int index) {
    tool::handle<node> keep(n);
    n->reset_layout(false);
    // An index that names no present slot, negative or at least the size, appends instead.
    if (index >= 0 && index < children_.size()) {
        children_.insert(index, n);
        for (int i = index; i < children_.size(); ++i) {
            children_[i]->link(this, i);
            if (i > index) children_[i]->reset_layout(false);
        }
    } else {
        n->link(this, children_.size());
        children_.push(n);
    }
    invalidate(false);
    return true;
}

// Moves the source's children from up to but not including to, and returns the slot after the last
// one moved: two children moved to index 5 give 7.
int element::insert_at(int index, node* source, int from, int to) {
    if (from < 0) from = 0;
    if (to > source->last_position() + 1) to = source->last_position() + 1;
    if (index < 0 || index > children_.size()) index = children_.size();
    int first = index;
    for (int i = from; i < to; ++i) {
        // The source's children move up as each one leaves.
        tool::handle<node> moved = source->child_handle(from);
        if (!moved) continue;
        source->remove_child(from);
        moved->reset_layout(false);
        children_.insert(index, moved);
        ++index;
    }
    // The moved children still carry their old links and the siblings behind them have shifted, so
    // all are linked again. Layout is reset only from index on, as the moved ones were reset
    // above.
    for (int i = first; i < children_.size(); ++i) {
        if (!children_[i]) continue;
        children_[i]->link(this, i);
        if (i >= index) children_[i]->reset_layout(false);
    }
    invalidate(false);
    return index;
}

int element::insert_nodes(int index, const tool::array<tool::handle<node>>& nodes) {
    for (int i = 0; i < nodes.size(); ++i) {
        node* n = nodes[i];
        if (!n) continue;
        // Leaving the old parent drops that parent's reference, so this handle keeps the node
        // alive until it is inserted.
        tool::handle<node> keep(n);
        if (node* p = n->parent()) p->remove_child(n->index());
        insert_child(n, index + i);
    }
    return index + nodes.size();
}

void table::copy_fields(const node& other) {
    node::copy_fields(other);
    if (other.kind() != kind_table) return;
    const table& t = static_cast<const table&>(other);
    columns = t.columns;
    // The cell defaults are merged into what this table already has, while the other fields are
    // replaced.
    cell_defaults.merge(&t.cell_defaults, part_all);
    width_setting = t.width_setting;
    height_setting = t.height_setting;
}

bool cell::is_empty() const {
    return children_.is_empty() ||
           (children_.size() == 1 && children_[0] && children_[0]->is_empty());
}

void cell::copy_fields(const node& other) {
    node::copy_fields(other);
    if (other.kind() != kind_cell) return;
    const cell& c = static_cast<const cell&>(other);
    col_span = c.col_span;
    row_span = c.row_span;
    valign = c.valign;
    width_setting = c.width_setting;
    height_setting = c.height_setting;
}

void cell::remove_child(int index) {
    node::remove_child(index);
    // A cell never stays without children, which check_table_grid would report. Removing the last
    // child therefore leaves a count of 1, so a loop that removes until the cell is empty would
    // not end.
    if (children_.is_empty()) append_child(new paragraph());
}

int fieldset::side_padding(box_side side) const {
    // A legend as first child takes away the top padding; the other sides keep theirs.
    if (side == side_top && child(0) && child(0)->tag == rich_legend) return 0;
    if (style_unresolved()) return 3;
    return style_->box.paddings[side].absolute_pixels(3);
}

node* inline_element::parent() const {
    return parent_object && parent_object->is_node() ? static_cast<node*>(parent_object) : nullptr;
}

// Climbs through nested inline elements to the nearest node. For an element inside another inside
// a paragraph, parent() gives null but owner() gives the paragraph.
node* inline_element::owner() const {
    const node_base* p = parent_object;
    while (p && !p->is_node())
        p = p->is_inline_element() ? static_cast<const inline_element*>(p)->parent_object : nullptr;
    return const_cast<node*>(static_cast<const node*>(p));
}

node* cell_range::parent() const {
    return owner_table;
}

} // namespace rubric
