// Positions in the rich document: a bookmark {node, position}, and a node path, the same place
// as child indices from the root, which survives the rebuilding of the tree.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "richdoc/char_record.h"
#include "richdoc/rich_nodes.h"

#include <initializer_list>

namespace rubric {

class document;

// A bookmark's place as entries: entry 0 the root's own index, then the child indices down to the
// node, then the position. The empty path stands for the empty bookmark.
class node_path : public tool::array<int> {
public:
    node_path() = default;
    node_path(std::initializer_list<int> entries) : tool::array<int>(entries) {}

    // Lexicographic over the common length, the last common entry compared with < for equal
    // lengths and <= otherwise; false when either path is empty. A path and its proper prefix
    // are each less than the other.
    static bool less(const node_path& a, const node_path& b);
    // The mirror of less.
    static bool greater(const node_path& a, const node_path& b);
    // False only when a is smaller at the first differing entry of the common length.
    static bool greater_equal(const node_path& a, const node_path& b);
    // The names the element tree's walker uses for the same tests.
    static bool after(const node_path& a, const node_path& b) { return greater(a, b); }
    static bool not_before(const node_path& a, const node_path& b) { return greater_equal(a, b); }
};

// A position inside a node: a character index in a paragraph, a child index in a container;
// -1 is before the first position and last_position() + 1 the end. The empty bookmark has no
// node and position 0.
struct bookmark {
    tool::handle<node> target;
    int position = 0;

    bookmark() = default;
    bookmark(node* n, int p) : target(n), position(p) {}

    node* get_node() const { return target; }
    bool is_empty() const { return target.is_null(); }

    // The node is set and belongs to a document.
    bool is_valid() const;
    bool at_char() const { return target && target->char_exists(position); }
    bool at_caret_position() const { return target && target->is_caret_position(position); }
    bool past_last() const { return target && position > target->last_position(); }
    bool is_row_start() const { return target && target->kind() == kind_row && position == -1; }
    bool is_row_end() const {
        return target && target->kind() == kind_row && position == target->child_count();
    }
    bool at_row_boundary() const { return is_row_start() || is_row_end(); }
    // The node's caret rectangle when valid; the empty rectangle otherwise.
    gool::rect caret_rect() const;
    // The character when valid; 0 otherwise.
    char16_t current_char() const;
    // The record of the character at the bookmark; the shared empty record when the bookmark
    // does not stand at a character of a paragraph in a document.
    const char_record& char_record_ref() const;
    bool differs(const bookmark& other) const {
        return target.ptr() != other.target.ptr() || position != other.position;
    }
    bool operator==(const bookmark& other) const { return !differs(other); }
    bool operator!=(const bookmark& other) const { return differs(other); }
    void set_node_start(node* n);
    void set_node_end(node* n);

    // The node's index path and the position; empty for a bookmark that is not valid.
    void to_path(node_path& out) const;
    // Follows the path from the document's root; empty when a node is missing on the way.
    static bookmark from_path(const node_path& path, document* doc);
    // The child that the path names as a position; null when the walk fails.
    static node* node_at_path(const node_path& path, document* doc);
    static bool less(const bookmark& a, const bookmark& b);
    // x at or after a and before b.
    static bool is_between(const bookmark& x, const bookmark& a, const bookmark& b);
};

} // namespace rubric
