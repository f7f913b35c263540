// Visitors and their enumerators: steps through a range, character and caret moves, the
// backward word move and the collection of the nodes and paragraphs of a range.
#include "richdoc/rich_visitor.h"

#include "richdoc/rich_document.h"

namespace rubric {

using stream = visitor::stream_enumerator;

// The document is taken from the start bookmark alone, so an empty start leaves it null even when
// the end has a target.
stream::stream_enumerator(const bookmark& start, const bookmark& end)
    : document_(start.target ? start.target->owner_document() : nullptr), start_(start), end_(end) {
}

// With the stream's own accepts(), the end is exclusive: reaching it gives an empty bookmark. The
// caller gets the end only by asking for it, never by stepping to it.
bookmark stream::next(const bookmark& b) {
    if (!b.is_valid() || b == end_) return bookmark();
    bookmark c = b;
    // Once a node's content is used up the walk climbs to the node's place in its parent; adding
    // one steps over the node, which would otherwise be entered again.
    if (c.past_last()) {
        c = c.target->own_bookmark();
        c.position += 1;
    } else if (!c.target->step_forward(c)) {
        return bookmark();
    }
    return accepts(c) ? c : bookmark();
}

// Unlike next(), the result is not passed through accepts(). The start itself is returned, and
// only the call made from there ends the walk.
bookmark stream::prev(const bookmark& b) {
    if (!b.is_valid() || b == start_) return bookmark();
    bookmark c = b;
    if (c.position < 0) return c.target->own_bookmark();
    if (!c.target->step_backward(c)) return bookmark();
    return c;
}

node* stream::scope() {
    return node::common_ancestor(start_.target, end_.target);
}

bool stream::accepts(const bookmark& b) const {
    return b.is_valid() && b != end_;
}

// A null scope (a document without a root) gives an enumerator with nothing in it.
visitor::block_enumerator::block_enumerator(node* scope_node)
    : stream_enumerator(scope_node ? scope_node->start_bookmark() : bookmark(),
                        scope_node ? scope_node->end_bookmark() : bookmark()),
      scope_(scope_node) {}

void visitor::block_enumerator::set_scope(node* scope_node) {
    document_ = scope_node->owner_document();
    scope_ = scope_node;
    start_ = scope_node->start_bookmark();
    end_ = scope_node->end_bookmark();
}

// Does not compare with end_, so the end of the scope passes this test if it lies inside; next()
// stops when it is called from there.
bool visitor::block_enumerator::accepts(const bookmark& b) const {
    return scope_ && b.is_valid() && b.target->is_ancestor_of(scope_, true);
}

visitor::doc_enumerator::doc_enumerator(document* doc, const bookmark& start_limit,
                                        const bookmark& end_limit)
    : block_enumerator(doc ? doc->root() : nullptr), start_limit_(start_limit),
      end_limit_(end_limit) {
    // Each limit is optional and replaces its side independently; scope_ stays the root, so
    // accepts() still tests against the whole document.
    if (start_limit_.target) start_ = start_limit_;
    if (end_limit_.target) end_ = end_limit_;
}

// Pushes the root's children last first and ignores the limits. Returning true even without a root
// tells collect_nodes() that no walk is needed.
bool visitor::doc_enumerator::push_roots(tool::array<node*>& out) {
    if (!scope_) return true;
    for (int i = scope_->child_count() - 1; i >= 0; --i)
        out.push(scope_->child(i));
    return true;
}

// Reads nodes[0] at once, so the list must not be empty; set_node_list() checks this.
visitor::list_enumerator::list_enumerator(const tool::array<tool::handle<node>>& nodes)
    : block_enumerator(nodes[0]), nodes_(nodes) {}

bookmark visitor::list_enumerator::start() {
    index_ = 0;
    set_scope(nodes_[0]);
    return start_;
}

bookmark visitor::list_enumerator::end() {
    index_ = nodes_.size() - 1;
    set_scope(nodes_[index_]);
    return end_;
}

// Runs through one node's range, then jumps to the start of the next listed node, whatever lies
// between them in the tree. With two nodes, leaving the second sets index_ to 2 and further calls
// give empty bookmarks, while prev() lowers it to 1 and resumes at the second node's end.
bookmark visitor::list_enumerator::next(const bookmark& b) {
    if (index_ >= nodes_.size()) return bookmark();
    bookmark r = stream_enumerator::next(b);
    if (r.target) return r;
    if (++index_ >= nodes_.size()) return bookmark();
    set_scope(nodes_[index_]);
    return start_;
}

bookmark visitor::list_enumerator::prev(const bookmark& b) {
    if (index_ < 0) return bookmark();
    bookmark r = stream_enumerator::prev(b);
    if (r.target) return r;
    if (--index_ < 0) return bookmark();
    set_scope(nodes_[index_]);
    return end_;
}

// The grandparent of the first node only; the others are not checked for sharing it. Null when the
// first node has no parent.
node* visitor::list_enumerator::scope() {
    node* p = nodes_[0]->parent();
    return p ? p->parent() : nullptr;
}

bool visitor::list_enumerator::push_roots(tool::array<node*>& out) {
    for (int i = nodes_.size() - 1; i >= 0; --i)
        out.push(nodes_[i]);
    return true;
}

visitor::visitor(document* doc) {
    set_doc_enumerator(doc);
}

visitor::visitor(document* doc, const bookmark& start_limit, const bookmark& end_limit) {
    set_document(doc, start_limit, end_limit);
}

std::unique_ptr<visitor> visitor::visitor_between(const bookmark& a, const bookmark& b) {
    std::unique_ptr<visitor> v(new visitor());
    v->set_range(a, b);
    return v;
}

// Takes ownership of the enumerator and moves to its start at once, since the old position
// belonged to the range being replaced.
void visitor::replace_enumerator(enumerator* e) {
    enumerator_.reset(e);
    to_start();
}

void visitor::set_doc_enumerator(document* doc) {
    replace_enumerator(new doc_enumerator(doc, bookmark(), bookmark()));
}

void visitor::set_document(document* doc, const bookmark& start_limit, const bookmark& end_limit) {
    replace_enumerator(new doc_enumerator(doc, start_limit, end_limit));
}

void visitor::set_range(const bookmark& a, const bookmark& b) {
    replace_enumerator(new stream_enumerator(a, b));
}

// An empty list changes nothing: the previous enumerator and position stay in force.
void visitor::set_node_list(const tool::array<tool::handle<node>>& nodes) {
    if (nodes.is_empty()) return;
    replace_enumerator(new list_enumerator(nodes));
}

bookmark visitor::to_start() {
    current_ = enumerator_->start();
    return current_;
}

bookmark visitor::to_end() {
    current_ = enumerator_->end();
    return current_;
}

// The position is not checked against the range, and a list enumerator keeps its current index, so
// the node should belong to what is being walked.
bool visitor::set_position(node* n, int position) {
    current_ = bookmark(n, position);
    return true;
}

// Running off the range overwrites current_ with an empty bookmark; a caller that needs the last
// valid position must save it before stepping.
bookmark visitor::next() {
    current_ = enumerator_->next(current_);
    return current_;
}

bookmark visitor::prev() {
    current_ = enumerator_->prev(current_);
    return current_;
}

// Moves before it tests, so a position that already satisfies the stop condition is left behind.
// The result is empty when the range ends first.
bookmark visitor::step_until(direction way, bool (bookmark::*stop)() const) {
    do
        way == direction::forward ? next() : prev();
    while (current_.is_valid() && !(current_.*stop)());
    return current_;
}

bookmark visitor::next_char() {
    return step_until(direction::forward, &bookmark::at_char);
}

bookmark visitor::prev_char() {
    return step_until(direction::backward, &bookmark::at_char);
}

bookmark visitor::next_caret_position() {
    return step_until(direction::forward, &bookmark::at_caret_position);
}

bookmark visitor::prev_caret_position() {
    return step_until(direction::backward, &bookmark::at_caret_position);
}

char16_t visitor::current_char() const {
    return current_.is_valid() ? current_.target->char_at(current_.position) : 0;
}

// An empty limit never matches, so an exhausted visitor, whose position is empty too, is not
// reported as being at the start.
bool visitor::at_start() const {
    bookmark limit = enumerator_->start_limit();
    return limit.is_valid() && limit == current_;
}

bool visitor::at_end() const {
    bookmark limit = enumerator_->end_limit();
    return limit.is_valid() && limit == current_;
}

// Moves backward, first over characters that fail the predicate, then over the run that meets it,
// and returns the run's first character. In "one two " from position 8 with a letter predicate, it
// passes the space at 7, takes 6, 5 and 4, stops at the space at 3 and returns 4.
bookmark visitor::skip_while(bool (*predicate)(char16_t)) {
    if (!current_.is_valid()) return bookmark();
    bookmark s = current_;
    for (;;) {
        prev();
        if (!current_.is_valid()) return s;
        // A non-character position before any match ends the search with the starting bookmark.
        // The caret move only probes for an earlier caret position: if there is none, current_
        // stays empty although s is returned.
        if (!current_.at_char()) {
            prev_caret_position();
            if (current_.is_valid()) current_ = s;
            return s;
        }
        if (predicate(current_char())) break;
    }
    s = current_;
    while (current_.is_valid()) {
        prev();
        if (!current_.at_char() || !predicate(current_char())) break;
        s = current_;
    }
    // When the walk ran out of range, current_ is left empty, so callers should use the returned
    // bookmark.
    if (current_.is_valid()) current_ = s;
    return s;
}

// Collects the largest nodes entered and left by the walk. If a DIV holding P and Q is entered
// with out empty, out becomes P, then P and Q; leaving the DIV cuts it back to length 0 and pushes
// the DIV alone. A node still open when the walk ends is not pushed, but its finished children
// remain.
void visitor::collect_nodes(tool::array<node*>& out, bool include_last_node) {
    if (enumerator_->push_roots(out)) return;
    to_start();
    node* remembered = current_.target;
    // Nodes entered at position -1 and not yet left, each with the length of out on entry.
    struct frame {
        node* entered;
        int base;
    };
    tool::array<frame> open;
    while (current_.is_valid()) {
        remembered = current_.target;
        next();
        if (!current_.is_valid()) break;
        // Finished nodes must be closed before a new one is opened, so that the new frame's base
        // counts them and they stay in out as siblings.
        while (!open.is_empty() && !current_.target->is_ancestor_of(open.last().entered, true)) {
            frame done = open.pop();
            out.set_size(done.base);
            out.push(done.entered);
        }
        if (current_.position == -1) open.push(frame{current_.target, out.size()});
    }
    // The last node visited may be still open or already listed, hence the search before adding
    // it.
    if (include_last_node && remembered && out.index_of(remembered) < 0) out.push(remembered);
}

void visitor::collect_paragraphs(tool::array<node*>& out, bool include_start_paragraph) {
    to_start();
    // A start past the paragraph's last position covers none of its content, so the paragraph is
    // not added here.
    if (include_start_paragraph && current_.target && current_.target->kind() == kind_paragraph &&
        !current_.past_last())
        out.push(current_.target);
    node* last = current_.target;
    while (current_.is_valid()) {
        last = current_.target;
        next();
        if (!current_.is_valid()) break;
        // A walk enters each paragraph once, and never the one it starts in.
        if (current_.position == -1 && current_.target->kind() == kind_paragraph)
            out.push(current_.target);
    }
    // Covers a range that never leaves its first paragraph: that paragraph is added even when
    // include_start_paragraph is false.
    if (last && last->kind() == kind_paragraph && out.index_of(last) < 0) out.push(last);
}

} // namespace rubric
