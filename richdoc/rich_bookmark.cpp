// Bookmarks and node paths: predicates, the conversions between them and their orderings.
#include "richdoc/rich_bookmark.h"

#include "richdoc/rich_document.h"

namespace rubric {

namespace {

// Turns live bookmarks into index paths and back, and orders places by those paths. to_path writes
// the node's indices followed by the position, and from_path walks the same entries down from the
// document's root. Bookmark comparisons first convert both sides, so an invalid bookmark takes
// part as the empty path, for which less is false.
int common_length(const node_path& a, const node_path& b) {
    return a.size() < b.size() ? a.size() : b.size();
}

} // namespace

bool node_path::less(const node_path& a, const node_path& b) {
    int m = common_length(a, b) - 1;
    if (m < 0) return false;
    for (int i = 0; i < m; ++i) {
        if (a[i] < b[i]) return true;
        if (a[i] > b[i]) return false;
    }
    // Unequal lengths admit equality: for {0, 2} and {0, 2, 5} m is 1 and 2 <= 2 holds both ways,
    // so this is not the strict ordering that a sort needs.
    return a.size() == b.size() ? a[m] < b[m] : a[m] <= b[m];
}

bool node_path::greater(const node_path& a, const node_path& b) {
    int m = common_length(a, b) - 1;
    if (m < 0) return false;
    for (int i = 0; i < m; ++i) {
        if (a[i] > b[i]) return true;
        if (a[i] < b[i]) return false;
    }
    return a.size() == b.size() ? a[m] > b[m] : a[m] >= b[m];
}

bool node_path::greater_equal(const node_path& a, const node_path& b) {
    int n = common_length(a, b);
    for (int i = 0; i < n; ++i) {
        if (a[i] < b[i]) return false;
        if (a[i] > b[i]) return true;
    }
    return true;
}

bool bookmark::is_valid() const {
    return target && target->owner_document() != nullptr;
}

gool::rect bookmark::caret_rect() const {
    return is_valid() ? target->caret_rect(position) : gool::rect();
}

char16_t bookmark::current_char() const {
    return is_valid() ? target->char_at(position) : 0;
}

const char_record& bookmark::char_record_ref() const {
    if (!is_valid() || !at_char() || target->kind() != kind_paragraph) return char_record::empty();
    return static_cast<const paragraph*>(target.ptr())->record_ref(position);
}

void bookmark::set_node_start(node* n) {
    target = n;
    position = -1;
}

void bookmark::set_node_end(node* n) {
    target = n;
    // A null node gives position 0, so the result compares equal to a default bookmark.
    position = n ? n->last_position() + 1 : 0;
}

void bookmark::to_path(node_path& out) const {
    out.clear();
    if (!is_valid()) return;
    target->index_path(out);
    out.push(position);
}

bookmark bookmark::from_path(const node_path& path, document* doc) {
    if (path.is_empty() || !doc || !doc->root()) return bookmark();
    node* n = doc->root();
    // Entry 0 (the root) and the last entry (the position) are no steps: {0, 3, 1, 7} takes child
    // 3, then its child 1, and ends at position 7.
    for (int i = 1; i <= path.size() - 2; ++i) {
        n = n->child(path[i]);
        if (!n) return bookmark();
    }
    return bookmark(n, path.last());
}

node* bookmark::node_at_path(const node_path& path, document* doc) {
    bookmark b = from_path(path, doc);
    return b.target ? b.target->object_at(b.position).ptr() : nullptr;
}

bool bookmark::less(const bookmark& a, const bookmark& b) {
    node_path pa, pb;
    a.to_path(pa);
    b.to_path(pb);
    return node_path::less(pa, pb);
}

bool bookmark::is_between(const bookmark& x, const bookmark& a, const bookmark& b) {
    if (!x.is_valid()) return false;
    node_path px, pa, pb;
    x.to_path(px);
    a.to_path(pa);
    b.to_path(pb);
    // The range is half-open: x equal to a is inside, x equal to b is not. An invalid a sets no
    // lower bound, while an invalid b makes the result false.
    return node_path::greater_equal(px, pa) && node_path::less(px, pb);
}

} // namespace rubric
