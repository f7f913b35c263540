// A resumable pre-order walk over the descendants of an element, with an accept filter that
// chooses which elements are answered and a prune filter that keeps the walk out of subtrees.
#pragma once

#include "core/tool_resource.h"
#include "dom/html_element.h"

#include <cstdint>

namespace html {

class tree_walker {
public:
    // A filter over an element; context is the one given to the walker.
    typedef bool (*filter)(block* element, void* context);

    // A walk over the descendants of the root; without an accept filter every element is
    // answered.
    tree_walker(block* root, filter accept, void* context);
    ~tree_walker();
    tree_walker(const tree_walker&) = delete;
    tree_walker& operator=(const tree_walker&) = delete;

    // The next element in pre-order (never the root itself); false once the walk is finished.
    // Null children are skipped; a rejected element is not answered but its children are,
    // unless the prune filter keeps the walk out of them.
    bool next(block*& out);
    // True for an element keeps the walk out of its children.
    void set_prune(filter prune) { prune_ = prune; }

private:
    enum : int32_t { walk_start = 0, walk_running = 934, walk_finished = 1 };

    int32_t state_ = walk_start;
    tool::handle<block> root_;
    tool::handle<block> parent_;
    tool::handle<block> current_;
    filter accept_ = nullptr;
    filter prune_ = nullptr;
    void* context_ = nullptr;
    int32_t index_ = 0;
};

} // namespace html
