// Inserting a pasted fragment's range into the rich document, inline at a caret position in
// text or between blocks.
#include "richdoc/rich_document.h"

#include "richdoc/rich_visitor.h"

namespace rubric {

namespace {

// The nodes of the fragment's range in walk order, through to the node it ends in, with the
// paragraph it starts in first when asked; a node below another collected one is left to its
// ancestor, so that nothing is moved twice.
void collect(visitor& v, tool::array<node*>& out, bool paragraphs_only, bool with_start) {
    tool::array<node*> found;
    if (paragraphs_only)
        v.collect_paragraphs(found, with_start);
    else
        v.collect_nodes(found, true);
    bookmark start = v.to_start();
    node* first = start.get_node();
    bool starts_in_text = first && first->kind() == kind_paragraph && !start.past_last();
    if (with_start && starts_in_text && found.index_of(first) < 0) found.insert(0, first);
    // The paragraph the range starts in joins the caret's inline, also when the range ends in
    // it (the paragraph list names the end paragraph too).
    if (!with_start && starts_in_text) found.remove_value(first);
    for (node* n : found) {
        // A range that ends at the body's own place names the body: its children go, never
        // the body itself.
        if (n->kind() == kind_body) continue;
        bool below = false;
        for (node* other : found)
            below = below ||
                    (other != n && other->kind() != kind_body && n->is_ancestor_of(other, false));
        if (!below) out.push(n);
    }
}

tool::array<tool::handle<node>> held(const tool::array<node*>& nodes) {
    tool::array<tool::handle<node>> out;
    for (node* n : nodes)
        out.push(n);
    return out;
}

// Inserts the character of the visitor's position at the result, which advances.
void insert_visited_char(visitor& v, paragraph* p, bookmark& result) {
    bookmark at = v.position();
    int position = result.position < 0 ? 0 : result.position;
    if (position > p->char_count()) position = p->char_count();
    result.position = p->insert_char_at(position, at.current_char(), at.char_record_ref());
}

} // namespace

bookmark document::insert_fragment_at(bookmark& out, visitor& fragment, bookmark& b,
                                      bool paragraphs_only) {
    bookmark result = b;
    node* target = b.get_node();
    if (!target || !root_) return out = result;
    element* container = target->parent() ? target->parent()->as_container() : nullptr;

    if (b.at_caret_position() && target->holds_text() && container) {
        paragraph* p = static_cast<paragraph*>(target);
        tool::array<node*> nodes;
        collect(fragment, nodes, paragraphs_only, false);
        node* first = nodes.is_empty() ? nullptr : nodes[0];
        p->after_char_edit();
        fragment.to_start();
        for (bookmark at = fragment.position(); at.is_valid() && at.get_node() != first;
             at = fragment.next()) {
            if (at.at_char()) {
                if (at.current_char() != 0x0A) insert_visited_char(fragment, p, result);
            } else if (at.past_last()) {
                break;
            }
        }
        if (!nodes.is_empty()) {
            bool split = false;
            int index = p->index();
            if (result.get_node() == p && result.position != 0) {
                paragraph* second = p->split_at(result.position);
                if (second) {
                    result = bookmark(second, 0);
                    split = true;
                    index = p->index() + 1;
                }
            }
            node* last = nodes.last();
            tool::handle<node> resume_node(last->parent());
            int resume_position = last->index();
            tool::array<tool::handle<node>> moved = held(nodes);
            int after = container->insert_nodes(index, moved);
            node* following = container->child(after);
            result = bookmark(following, split ? 0 : -1);
            if (!split) b = moved[0]->start_bookmark();
            if (following && following->holds_text()) {
                paragraph* tail = static_cast<paragraph*>(following);
                tail->after_char_edit();
                if (resume_node && fragment.set_position(resume_node, resume_position)) {
                    for (bookmark at = fragment.next(); at.is_valid(); at = fragment.next())
                        if (at.at_char()) insert_visited_char(fragment, tail, result);
                }
                tail->after_char_edit();
            }
        } else {
            p->after_char_edit();
        }
        root_->reset_layout(false);
        return out = result;
    }

    tool::array<node*> nodes;
    collect(fragment, nodes, paragraphs_only, true);
    if (nodes.is_empty() || !container) return out = result;
    int index = target->index();
    if (target->is_empty())
        container->remove_child(index);
    else if (b.position > target->last_position())
        ++index;
    tool::array<tool::handle<node>> moved = held(nodes);
    container->insert_nodes(index, moved);
    b = bookmark(container->child(index), -1);
    result.set_node_end(moved.last());
    if (!result.at_caret_position()) {
        visitor v(this);
        if (v.set_position(result.get_node(), result.position)) {
            bookmark before = v.prev_caret_position();
            if (before.is_valid()) result = before;
        }
    }
    root_->reset_layout(false);
    return out = result;
}

} // namespace rubric
