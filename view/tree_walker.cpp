// The resumable pre-order walk over an element's descendants.
#include "view/tree_walker.h"

namespace html {

tree_walker::tree_walker(block* root, filter accept, void* context)
    : root_(root), accept_(accept), context_(context) {}

tree_walker::~tree_walker() = default;

bool tree_walker::next(block*& out) {
    out = nullptr;
    if (!root_ || (state_ != walk_start && state_ != walk_running)) return false;
    if (state_ == walk_start) {
        parent_ = root_;
        index_ = 0;
    } else if (current_ && current_.ptr() != root_.ptr()) {
        // The element answered last is left for its next sibling when pruned, else entered.
        if (prune_ && prune_(current_.ptr(), context_)) {
            index_ = current_->index + 1;
        } else {
            parent_ = current_;
            index_ = 0;
        }
    }
    for (;;) {
        if (!parent_ || index_ >= parent_->child_count()) {
            if (!parent_ || parent_.ptr() == root_.ptr() || !parent_->parent) {
                state_ = walk_finished;
                current_ = nullptr;
                parent_ = nullptr;
                return false;
            }
            index_ = parent_->index + 1;
            parent_ = parent_->parent;
            continue;
        }
        block* child = parent_->child_at(index_);
        if (!child) {
            ++index_;
            continue;
        }
        current_ = child;
        if (!accept_ || accept_(child, context_)) {
            state_ = walk_running;
            out = child;
            return true;
        }
        // A rejected element is not answered, but its children are, unless it is pruned.
        if (prune_ && prune_(child, context_)) {
            ++index_;
        } else {
            parent_ = current_;
            index_ = 0;
        }
    }
}

} // namespace html
