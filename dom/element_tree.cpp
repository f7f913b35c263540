// Moving around the tree and changing it at the lowest level: children by index or text
// position, neighbours, ancestors, the two walks, bookmarks over positions, and the child-list
// primitives that keep parent, index and the paragraph placeholders consistent.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "layout/box/layer_list.h"

namespace html {

namespace {

// Whether the child is the parent or one of its ancestors, so that taking it in would put an
// element under itself. An element without children is no one's ancestor: the walk up the
// parent's chain is left out for it, as for every element that a parse appends.
bool would_hold_itself(const block* parent, const block* child) {
    return child == parent || (!child->children.is_empty() && parent->is_inside(child, true));
}

// Child 3 is marked by first_placeholder + 3. The paragraph's append and insert refuse children
// beyond max_inline_children, which bounds the marks they write.
char16_t placeholder_of(int child_index) {
    return char16_t(first_placeholder + child_index);
}

// Raises (delta 1) or lowers (delta -1) every placeholder character from a text position on
// whose child index is at least from_index.
void shift_placeholders(tool::array<char16_t>& text, int from_position, int from_index, int delta) {
    for (int i = from_position; i < text.size(); ++i) {
        char16_t c = text[i];
        // With from_index 2 and delta 1, the marks of children 0 and 1 stay and the mark of child
        // 2 becomes that of child 3.
        if (is_placeholder_char(c) && c - first_placeholder >= from_index)
            text[i] = char16_t(c + delta);
    }
}

} // namespace

// --- Navigation ---

block* block::root() {
    block* b = this;
    while (b->parent)
        b = b->parent;
    return b;
}

HWND block::set_hwnd(HWND window) {
    hwnd = window;
    return hwnd;
}

HWND block::get_hwnd() const {
    return hwnd;
}

// Deep asks the root alone; otherwise the nearest element from this one upwards that has a window
// of its own gives it.
HWND block::window_of(bool deep) {
    if (deep) return root()->get_hwnd();
    for (block* b = this; b; b = b->parent)
        if (HWND w = b->get_hwnd()) return w;
    return nullptr;
}

// The index is not tested here, so the caller must keep it in range; node_at is the variant that
// tests.
block* block::child_at(int index) const {
    return children[index].ptr();
}

int block::child_count() const {
    return children.size();
}

bool block::is_first_child() const {
    return index == 0;
}

bool block::is_last_child() const {
    return parent && index == parent->child_count() - 1;
}

// Starts from the stored index, so it depends on the child-list primitives keeping that in step
// with the list. Empty slots are passed over.
block* block::next_sibling() const {
    if (!parent) return nullptr;
    for (int i = index + 1; i < parent->children.size(); ++i)
        if (block* b = parent->children[i].ptr()) return b;
    return nullptr;
}

block* block::previous_sibling() const {
    if (!parent) return nullptr;
    // The upper bound ends the loop at once if the stored index lies beyond the end of the
    // parent's list.
    for (int i = index - 1; i >= 0 && i < parent->children.size(); --i)
        if (block* b = parent->children[i].ptr()) return b;
    return nullptr;
}

// In a plain block a position is a child index; in a paragraph it is an offset into the text.
tool::handle<block> block::node_at(int position) const {
    if (position < 0 || position >= children.size()) return nullptr;
    return children[position];
}

// In a text of "ab" followed by the mark of child 0, position 2 gives that child, while positions
// 0 and 1 give null because they hold ordinary characters.
tool::handle<block> para::node_at(int position) const {
    if (position < 0 || position >= text.size()) return nullptr;
    char16_t c = text[position];
    if (!is_placeholder_char(c)) return nullptr;
    int child = c - first_placeholder;
    if (child >= children.size()) return nullptr;
    return children[child];
}

int block::last_position() const {
    return children.size() - 1;
}

int para::last_position() const {
    return text.size() - 1;
}

// Takes the child's stored index without checking whose child it is; the paragraph's version does
// check the parent.
int block::position_of_child(const block* child) const {
    return child ? child->index : -1;
}

// Scans the text for the child's mark, so the cost grows with the text's length. The answer is -1
// when no mark is found.
int para::position_of_child(const block* child) const {
    if (!child || child->parent != this) return -1;
    char16_t mark = placeholder_of(child->index);
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == mark) return i;
    return -1;
}

// Built from the root down: the root adds its own index, then each level adds its position in its
// parent, which is a text offset where the parent is a paragraph. A root with index 0 whose child
// stands at position 2 gives 0, 2 for that child.
void block::position_path(tool::array<int>& path) const {
    if (parent) {
        parent->position_path(path);
        path.push(parent->position_of_child(this));
    } else {
        path.push(index);
    }
}

void block::element_path(tool::array<block*>& path) {
    if (parent) parent->element_path(path);
    path.push(this);
}

bool block::is_inside(const block* other, bool include_self) const {
    for (const block* b = include_self ? this : parent; b; b = b->parent)
        if (b == other) return true;
    return false;
}

// Like is_inside, but a popup leads to its owner instead of its parent. The parent is used when
// the popup has no owner, and throughout when there is no view.
bool block::is_inside_logically(view* v, const block* other, bool include_self) {
    block* b = include_self ? this : nullptr;
    if (!b) {
        b = v && state.has(STATE_POPUP) ? services_of(v)->popup_owner(this) : nullptr;
        if (!b) b = parent;
    }
    while (b) {
        if (b == other) return true;
        block* owner = v && b->state.has(STATE_POPUP) ? services_of(v)->popup_owner(b) : nullptr;
        b = owner ? owner : b->parent;
    }
    return false;
}

document* block::get_document() {
    // The cast relies on the class number alone, so only document objects may answer
    // class_document.
    if (class_number() == class_document) return static_cast<document*>(this);
    return parent ? parent->get_document() : nullptr;
}

// The question is passed up to the root; a chain that ends in an element using this version has no
// view.
view* block::get_view() {
    return parent ? parent->get_view() : nullptr;
}

// --- Walks ---

bool block::walk_pre_order(element_visitor& visitor, int max_depth) {
    // A visit that answers true stops the whole walk, not just this branch.
    if (visitor.visit(this)) return true;
    // Read after the visit, so the visitor can clear descend while visiting. A max_depth equal to
    // the current depth visits this element only.
    if (!visitor.descend || visitor.depth >= max_depth) return false;
    ++visitor.depth;
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (!child || visitor.filter(child)) continue;
        // A stopped walk returns without lowering depth, so the visitor keeps the depth of the
        // place where it stopped.
        if (child->walk_pre_order(visitor, max_depth)) return true;
    }
    --visitor.depth;
    return false;
}

bool block::walk_post_order(view* v, element_visitor& visitor, int max_depth) {
    // Unlike in the pre-order walk, descend is read before this element's visit, so that visit
    // cannot keep its own children out.
    if (!visitor.descend || visitor.depth >= max_depth) return visitor.visit(this);
    ++visitor.depth;
    // A popup that this element owns is walked as if it were a first child, before the real
    // children and before the element itself.
    if (v && state.has(STATE_OWNS_POPUP)) {
        if (block* popup = services_of(v)->popup_of_owner(this))
            if (!visitor.filter(popup) && popup->walk_post_order(v, visitor, max_depth))
                return true;
    }
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (!child || visitor.filter(child)) continue;
        if (child->walk_post_order(v, visitor, max_depth)) return true;
    }
    --visitor.depth;
    return visitor.visit(this);
}

// --- Bookmarks ---

bookmark block::bookmark_at_start() {
    return bookmark(this, 0);
}
// Position -1 lies before the first caret position, so next_caret_position moves from here to 0.
bookmark block::bookmark_before_start() {
    return bookmark(this, -1);
}
// One past the last position: 5 for a paragraph of five characters, 0 for an empty one, whose last
// position is -1.
bookmark block::bookmark_at_end() {
    return bookmark(this, last_position() + 1);
}
bookmark block::bookmark_after_end() {
    return bookmark_at_end();
}

bookmark block::bookmark_in_parent() const {
    if (!parent) return bookmark();
    return bookmark(parent, parent->position_of_child(this));
}

bookmark block::bookmark_at_child(const block* child) {
    return bookmark(this, position_of_child(child));
}

// The position moves even when the answer is false. With three characters the caret positions are
// 0 to 3; from 3 the bookmark goes to 4 and the answer is false, so the caller must not use it
// then.
bool block::next_caret_position(bookmark& b) {
    b.element = this;
    b.position += 1;
    return b.position <= last_position() + 1;
}

// From position 0 the bookmark goes to -1 and the answer is false.
bool block::prev_caret_position(bookmark& b) {
    b.element = this;
    b.position -= 1;
    return b.position >= 0;
}

bool block::first_caret_position(bookmark& b) {
    b.element = this;
    b.position = 0;
    return true;
}

bool block::last_caret_position(bookmark& b) {
    b.element = this;
    b.position = last_position() + 1;
    return true;
}

// --- Child-list primitives ---

void block::children_changed() {
    layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
    drop_intrinsics();
    drop_style();
}

void para::children_changed() {
    block::children_changed();
    runs.clear();
    lines.clear();
}

void block::detach_children() {
    // Other handles may keep a child alive after this, so its parent pointer is cleared before the
    // list lets go.
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr()) child->parent = nullptr;
    // The list is emptied by the swap before any child is released, so code that runs during a
    // child's destruction finds no children here.
    child_list old;
    old.swap(children);
    old.clear();
}

void block::release_content() {
    // The layer list is emptied while the children are still held.
    if (layers) layers->clear();
    drop_style();
    detach_children();
    text.clear();
}

void para::release_content() {
    block::release_content();
    runs.clear();
    lines.clear();
}

// An element under itself or under one of its descendants would make a cycle: refused.
int block::append_child(block* child) {
    // A refusal answers 0, which is also the index of a first child. To tell them apart, look at
    // the child's parent, as para::append_child does.
    if (!child || would_hold_itself(this, child)) return 0;
    children_changed();
    // The child is not taken out of a former parent's list here; that has to happen before the
    // call.
    children.push(tool::handle<block>(child));
    child->parent = this;
    child->index = children.size() - 1;
    return child->index;
}

int para::append_child(block* child) {
    if (!child || would_hold_itself(this, child) || children.size() >= max_inline_children)
        return 0;
    int at = block::append_child(child);
    // The mark is added only when the base call took the child, so that text and child list stay
    // in step.
    if (child->parent == this) text.push(placeholder_of(at));
    return at;
}

// The position is a child index, brought into the range 0 to count. The answer is the index used,
// or 0 for a refusal.
int block::insert_child_at(block* child, int position) {
    if (!child || would_hold_itself(this, child)) return 0;
    children_changed();
    int count = children.size();
    if (position < 0) position = 0;
    if (position > count) position = count;
    children.insert(position, tool::handle<block>(child));
    child->parent = this;
    child->index = position;
    for (int i = position + 1; i < children.size(); ++i) {
        if (block* b = children[i].ptr()) {
            b->index = i;
            // The later siblings moved by one, and a style may depend on the place among siblings,
            // so each is resolved again.
            b->drop_style();
        }
    }
    return child->index;
}

// Here the position is a text offset and the answer is the text's length, not the child's index.
int para::insert_child_at(block* child, int position) {
    if (!child || would_hold_itself(this, child) || children.size() >= max_inline_children)
        return 0;
    if (position < 0) position = 0;
    if (position >= text.size()) {
        append_child(child);
        return text.size();
    }
    // The marks stand in child order, so the number of marks before the position is the new
    // child's index. For text a, mark 0, b, mark 1 and position 2 that is 1, and the result is a,
    // mark 0, mark 1, b, mark 2.
    int child_index = 0;
    for (int i = 0; i < position; ++i)
        if (is_placeholder_char(text[i])) ++child_index;
    block::insert_child_at(child, child_index);
    if (child->parent != this) return text.size();
    // Must come before the new mark is inserted, which would otherwise be raised along with the
    // later ones.
    shift_placeholders(text, position, child_index, +1);
    text.insert(position, placeholder_of(child_index));
    return text.size();
}

bool block::remove_child(block* child) {
    if (!child || child->parent != this) return false;
    children_changed();
    if (layers) layers->remove(child);
    int at = child->index;
    // The stored index is tried first; the list is searched only when that slot does not hold the
    // child.
    if (at < 0 || at >= children.size() || children[at].ptr() != child) {
        at = -1;
        for (int i = 0; i < children.size(); ++i)
            if (children[i].ptr() == child) at = i;
        if (at < 0) return false;
    }
    // The list may hold the last reference, so this handle keeps the child alive until the end of
    // the call.
    tool::handle<block> held(child);
    child->parent = nullptr;
    children.remove(at);
    for (int i = at; i < children.size(); ++i) {
        if (block* b = children[i].ptr()) {
            b->index = i;
            b->drop_style();
        }
    }
    return true;
}

bool para::remove_child(block* child) {
    if (!child || child->parent != this) return false;
    int child_index = child->index;
    char16_t mark = placeholder_of(child_index);
    int at = -1;
    for (int i = text.size() - 1; i >= 0; --i) {
        if (text[i] == mark) {
            at = i;
            break;
        }
    }
    // A child without a mark is refused before anything has changed.
    if (at < 0) return false;
    if (!block::remove_child(child)) return false;
    text.remove(at);
    // With the mark gone, the text after it starts at the same offset. Removing child 1 from a,
    // mark 0, b, mark 1, mark 2 turns mark 2 into mark 1.
    shift_placeholders(text, at, child_index + 1, -1);
    return true;
}

// A plain block takes no text and answers 0; the paragraph's version stores it and answers the new
// length.
int block::append_text(wchars chars) {
    (void)chars;
    return 0;
}

int para::append_text(wchars chars) {
    if (!chars.is_empty()) {
        text.append(chars.start, chars.length);
        // Longer text invalidates the known maximum width. Dropping style and layout is left to
        // the caller, as set_text does through children_changed.
        intrinsic[intrinsic_max_width] = UNDEFINED_SIZE;
    }
    return text.size();
}

int block::append_char(char16_t c) {
    return append_text(wchars(&c, 1));
}

int block::append_string(const tool::ustring& s) {
    return append_text(wchars(s.c_str(), s.length()));
}

int block::insert_char(int position, char16_t c) {
    (void)position;
    (void)c;
    layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
    drop_style();
    return 0;
}

// A negative position inserts at the front and one past the end appends; the answer is the new
// length.
int para::insert_char(int position, char16_t c) {
    if (position < 0) position = 0;
    if (position >= text.size())
        text.push(c);
    else
        text.insert(position, c);
    return text.size();
}

void block::set_content(const tool::array<content_item>& items) {
    release_content();
    for (const content_item& item : items) {
        // An item that has both an element and text contributes only the element.
        if (item.element)
            append_child(item.element.ptr());
        else if (!item.text.is_empty())
            append_string(item.text);
    }
}

// The base version refuses, and remove_child_at_index and remove_from_parent_index go through it,
// so they succeed only where a class overrides it.
bool block::remove_child_at(int at) {
    (void)at;
    return false;
}

bool block::remove_child_at_index(int at) {
    return remove_child_at(at);
}

bool block::remove_from_parent_index() {
    return parent && parent->remove_child_at(index);
}

block* block::clear_child_at(int at) {
    (void)at;
    return nullptr;
}

bool block::insert_child_raw(int at, block* child) {
    (void)at;
    (void)child;
    return false;
}

void block::content_changed_upwards() {
    for (block* b = this; b; b = b->parent) {
        if (b->is_style_unresolved()) return;
        html::rect_style& r = b->style->rect;
        // Worked out before invalidate_style, which replaces the style that r refers into. An
        // undefined overflow counts as not clipping, whatever number stands for it.
        bool clips_both_ways = r.overflow_x != UNDEFINED_INT && r.overflow_y != UNDEFINED_INT &&
                               r.overflow_x >= overflow_hidden && r.overflow_y >= overflow_hidden;
        b->invalidate_style(true);
        // The clipping element is itself still invalidated; only its ancestors are spared.
        if (clips_both_ways) return;
    }
}

// The old content goes first, so the source must be another element. A null source leaves this one
// empty.
void block::copy_content_from(const block* source) {
    release_content();
    if (!source) return;
    for (int i = 0; i < source->children.size(); ++i) {
        block* child = source->children[i].ptr();
        if (!child) continue;
        block* copy = child->clone();
        copy->parent = this;
        copy->index = child->index;
        children.push(tool::handle<block>(copy));
    }
    // The text is copied whole with its marks, which is why the clones are pushed straight into
    // the list: para::append_child would add a second mark for each.
    text = source->text;
}

// The DOM-mutation notifications: the element's content changed below it.
int block::on_text_inserted(view* v, int position, int count) {
    (void)v;
    (void)position;
    // Position and view play no part here; the count is handed back unchanged.
    content_changed_upwards();
    return count;
}

int block::on_text_removed(view* v, int position, int count) {
    (void)v;
    (void)position;
    content_changed_upwards();
    return count;
}

void block::on_content_inserted(view* v, int position, int count) {
    (void)v;
    (void)position;
    (void)count;
    content_changed_upwards();
}

void block::on_content_removed(view* v, int position, int count) {
    (void)v;
    (void)position;
    (void)count;
    content_changed_upwards();
}

} // namespace html
