// The rich tree node: construction and uids, the factory and cloning, ancestors, walks, edges,
// boxes, layout resets and destruction, all without recursion over the tree's depth.
#include "richdoc/rich_nodes.h"

#include "layout/box/flex_distributor.h"

#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_document.h"

#include <new>

namespace rubric {

// Supplies the behaviour shared by tree nodes, in which a parent holds its children through
// counted handles while each child keeps a plain parent pointer and its slot index. Code that
// moves a node must therefore keep the slot, the parent pointer and the index in step. Styles and
// measures are filled in on demand: the shared empty style marks a node as unresolved, and
// resetting a layout puts that mark back. Upward walks follow the parent pointers, while downward
// ones keep their own stack of pending nodes. Box arithmetic builds on pixel lengths worked out
// from the current style and the parent's current size.
std::atomic<uint32_t> node::uid_counter_{0};

namespace {

// Only the address matters, as a type identity for type_id; the value is never read.
const char node_type_identity = 0;

// The next uid: 0 stands for "no node", so the counter goes from 2^32 - 1 to 1.
uint32_t take_uid(std::atomic<uint32_t>& counter) {
    // Relaxed order is enough because the counter guards no other data; the exchange alone makes
    // each number go to one caller.
    uint32_t current = counter.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        // A failed exchange reloads current, so next is worked out again on every round, wrap
        // included.
        next = current == 0xFFFFFFFFu ? 1u : current + 1u;
    } while (!counter.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return next;
}

} // namespace

node_base::node_base(uint32_t tag_code) : tag(tag_code), style_(style::empty_style()) {}

// The attributes are copied but the style is not, so the copy starts unresolved and looks its
// style up again.
node_base::node_base(const node_base& other)
    : html::css_script_object(other), tag(other.tag), attributes(other.attributes),
      style_(style::empty_style()) {}

const void* node_base::type_id() const {
    return &node_type_identity;
}

// Null is stored as the shared empty style, which keeps style_ usable without a null test and
// reads as unresolved.
void node_base::set_style_record(style* s) {
    style_ = s ? s : style::empty_style();
}

node::node(uint32_t tag_code) : node_base(tag_code), uid_(take_uid(uid_counter_)) {}

// Copies the node_base part only and draws a fresh uid; children, parent and geometry are not
// taken over. Use clone_keep_identity for a copy of the subtree.
node::node(const node& other) : node_base(other), uid_(take_uid(uid_counter_)) {}

node::~node() {
    release_children();
}

// The next node created gets the value after this one: 41 here gives 42, and 0xFFFFFFFF gives 1.
void node::set_uid_counter(uint32_t value) {
    uid_counter_.store(value);
}

uint32_t node::uid_counter() {
    return uid_counter_.load();
}

void node::release_children() {
    tool::array<tool::handle<node>> pending;
    // The children move to a local list first, so this node is already childless while they are
    // being released.
    pending.swap(children_);
    while (!pending.is_empty()) {
        tool::handle<node> n = pending.pop();
        if (!n) continue;
        // A count of 1 means that the local handle is the only one left, so the node dies at the
        // end of this round.
        if (n->ref_count() == 1) {
            // The last owner: its children are released here instead of in its destructor.
            for (tool::handle<node>& c : n->children_)
                pending.push(std::move(c));
            // With its children moved out, the node's destructor finds nothing to release and does
            // not recurse.
            n->children_.clear();
        } else if (n->parent_) {
            // A node still held elsewhere survives with its own subtree; unlinking it keeps its
            // parent pointer from dangling.
            n->link(nullptr, -1);
        }
    }
}

namespace {

// A node of the factory that carries tag 0 until assign copies the real tag.
template <class T>
node* untagged() {
    T* n = new (std::nothrow) T();
    if (n) n->tag = 0;
    return n;
}

} // namespace

// The kind picks the class. Null means an unknown kind or failed memory, which callers must test
// for.
node* node::create_of_kind(int kind) {
    switch (kind) {
    case kind_paragraph:
        return untagged<paragraph>();
    case kind_element:
        return untagged<element>();
    case kind_table:
        return untagged<table>();
    case kind_row:
        return new (std::nothrow) row();
    case kind_cell:
        return untagged<cell>();
    case kind_body:
        return untagged<body>();
    case kind_picture:
        return new (std::nothrow) picture();
    case kind_widget:
        return new (std::nothrow) widget();
    case kind_rule:
        return new (std::nothrow) rule();
    case kind_fieldset:
        return new (std::nothrow) fieldset();
    default:
        return nullptr;
    }
}

void node::copy_fields(const node& other) {
    tag = other.tag;
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    // The style record is shared with the source, so a copy of a resolved node is resolved too.
    style_ = other.style_;
}

// Makes this node a copy of the other one with its whole subtree, but leaves this node's own uid,
// parent and index alone. The source must lie outside this node's subtree, because the old
// children are released before it is read.
void node::assign(const node& other) {
    copy_fields(other);
    clear_children();
    // The children are cloned level by level: each clone gets its own fields and is queued
    // for its children, so the depth of the subtree costs no stack.
    struct pending {
        const node* source;
        node* clone;
    };
    tool::array<pending> queue;
    queue.push(pending{&other, this});
    while (!queue.is_empty()) {
        pending p = queue.pop();
        int count = p.source->children_.size();
        // The slots are sized up front and empty source slots stay empty, so every clone keeps the
        // index of its source.
        p.clone->children_.set_size(count);
        for (int i = count - 1; i >= 0; --i) {
            const node* source = p.source->children_[i];
            if (!source) continue;
            tool::handle<node> copy(create_of_kind(source->kind()));
            if (!copy) throw std::bad_alloc();
            copy->copy_fields(*source);
            copy->set_attributes(source->attributes);
            copy->link(p.clone, i);
            // The constructor drew a fresh uid; the source's replaces it, so descendants can be
            // found by the same uid in both trees.
            copy->uid_ = source->uid_;
            p.clone->children_[i] = copy;
            queue.push(pending{source, copy});
        }
    }
    set_attributes(other.attributes);
}

// Returns a bare pointer that the caller must take over, or null if the node itself could not be
// created. A failure further down is thrown after the partial copy is deleted. The index is copied
// although no parent is set here.
node* node::clone_keep_identity() const {
    node* copy = create_of_kind(kind());
    if (!copy) return nullptr;
    try {
        copy->assign(*this);
    } catch (...) {
        delete copy;
        throw;
    }
    copy->index_ = index_;
    copy->uid_ = uid_;
    return copy;
}

// Each old attribute is reported as removed while the old list is still in place, and each new one
// as set once the new list is stored. Overrides thus see a full removal before the first new
// value.
void node::set_attributes(const html::attribute_list& list) {
    for (int i = attributes.size() - 1; i >= 0; --i)
        attribute_removed(attributes.at(i).id);
    attributes = list;
    for (int i = attributes.size() - 1; i >= 0; --i)
        attribute_set(attributes.at(i).id, attributes.at(i).value);
}

node* node::child(int index) const {
    if (index < 0 || index >= children_.size()) return nullptr;
    return children_[index];
}

tool::handle<node> node::child_handle(int index) const {
    return child(index);
}

// Both chains run from the root down, so the last equal entry is the deepest shared node. With
// body, table, row 1 and body, table, row 2 the result is the table. If one node lies above the
// other, it is itself the answer; nodes of separate trees give null.
node* node::common_ancestor(node* a, node* b) {
    if (a == b) return a;
    if (!a || !b) return nullptr;
    tool::array<node*> chain_a, chain_b;
    a->node_chain(chain_a);
    b->node_chain(chain_b);
    node* common = nullptr;
    int n = chain_a.size() < chain_b.size() ? chain_a.size() : chain_b.size();
    for (int i = 0; i < n && chain_a[i] == chain_b[i]; ++i)
        common = chain_a[i];
    return common;
}

table* node::enclosing_table(node* a, node* b) {
    node* n = common_ancestor(a, b);
    return n ? static_cast<table*>(n->ancestor_of_kind(kind_table)) : nullptr;
}

// The search starts at this node, so a node of the wanted kind returns itself.
node* node::ancestor_of_kind(int wanted) {
    for (node* n = this; n; n = n->parent_)
        if (n->kind() == wanted) return n;
    return nullptr;
}

void node::clear_children() {
    release_children();
}

bookmark node::start_bookmark() {
    return bookmark(this, -1);
}

bookmark node::end_bookmark() {
    return bookmark(this, last_position() + 1);
}

bookmark node::own_bookmark() {
    return bookmark(parent_, index_);
}

bool node::preserves_white_space() const {
    for (const node* n = this; n; n = n->parent_)
        if (n->tag == rich_pre || n->tag == rich_plaintext) return true;
    return false;
}

// Looks the style up once and keeps it until the next reset. Without a document an unresolved node
// returns the empty style, never null.
style* node::resolved_style(document* doc) {
    if (style_unresolved() && doc) style_ = doc->resolve_style(this);
    return style_;
}

style* node::style_of(document* doc) {
    return resolved_style(doc ? doc : owner_document());
}

bool node::is_floating() const {
    return style_ && style_->box.float_side != undefined_code;
}

int node::float_side() const {
    return is_floating() ? style_->box.float_side : 0;
}

// Climbs from this node, so the answer is true when n is found above it, or is the node itself
// with include_self.
bool node::is_ancestor_of(const node* n, bool include_self) const {
    for (const node* p = include_self ? this : parent_; p; p = p->parent_)
        if (p == n) return true;
    return false;
}

// Visits parents before children and siblings in order, which is why children are pushed last to
// first. Returns true as soon as the callback does. Children are read after their parent's
// callback, but nodes already on the stack are bare pointers and must outlive the walk.
bool node::walk(dom_walk_callback& callback) {
    tool::array<node*> stack;
    stack.push(this);
    while (!stack.is_empty()) {
        node* n = stack.pop();
        if (callback.on_node(n)) return true;
        for (int i = n->children_.size() - 1; i >= 0; --i)
            if (n->children_[i]) stack.push(n->children_[i]);
    }
    return false;
}

// Appends to out and fills from the back. At depth 3 with out empty, this node's index goes to
// slot 2 and the root's to slot 0.
void node::index_path(tool::array<int>& out) const {
    int depth = 0;
    for (const node* n = this; n; n = n->parent_)
        ++depth;
    int start = out.size();
    out.set_size(start + depth);
    for (const node* n = this; n; n = n->parent_)
        out[start + --depth] = n->index_;
}

void node::node_chain(tool::array<node*>& out) {
    int depth = 0;
    for (node* n = this; n; n = n->parent_)
        ++depth;
    int start = out.size();
    out.set_size(start + depth);
    for (node* n = this; n; n = n->parent_)
        out[start + --depth] = n;
}

// Right and bottom are inclusive: x 10 with width 5 gives 10 to 14, and a width of 0 gives a right
// edge one below the left.
gool::rect node::box() const {
    return gool::rect(x, y, x + width - 1, y + height - 1);
}

gool::rect node::content_box_in_document() const {
    gool::point o = document_origin();
    return gool::rect(o.x, o.y, o.x + width - 1, o.y + height - 1);
}

namespace {

// The second rectangle carries four edge thicknesses, not a position. A span of 10 to 14 grown by
// 1 on both sides becomes 9 to 15.
gool::rect grown(gool::rect r, const gool::rect& by) {
    r.left -= by.left;
    r.top -= by.top;
    r.right += by.right;
    r.bottom += by.bottom;
    return r;
}

} // namespace

gool::rect node::box_in_document() const {
    return grown(grown(content_box_in_document(), border_widths()), paddings());
}

gool::rect node::margin_box_at(gool::point origin) const {
    gool::rect r(origin.x, origin.y, origin.x + width - 1, origin.y + height - 1);
    return grown(grown(grown(r, border_widths()), paddings()), margins());
}

gool::rect node::margin_box_in_document() const {
    return grown(box_in_document(), margins());
}

int node::measure_min_width(gool::surface* surface, document* doc) {
    // A layout at width 0 runs only when no measure is stored; reset_own_layout clears the measure
    // and so forces a new one.
    if (min_width_ == undefined_measure) layout(surface, doc, 0);
    return min_width();
}

int node::measure_max_width(gool::surface* surface, document* doc) {
    if (max_width_ == undefined_measure) layout(surface, doc, 0);
    return max_width_ == undefined_measure ? 0 : max_width_;
}

// A result of 0 stands for no usable width, as for an undefined or keyword value, and then never
// wins in the callers' comparisons.
int node::style_width_pixels() const {
    const html::size_value& w = style_->box.width;
    if (w.is_undefined() || w.primary.unit == html::unit_keyword) return 0;
    return edge_pixels(w, axis::horizontal);
}

int node::min_width_with_style(gool::surface* surface, document* doc) {
    int measured = measure_min_width(surface, doc);
    int styled = style_width_pixels();
    return styled > measured ? styled : measured;
}

int node::max_width_with_style(gool::surface* surface, document* doc) {
    int widest = measure_max_width(surface, doc);
    int narrowest = measure_min_width(surface, doc);
    int styled = style_width_pixels();
    // The widest measure is raised to the narrowest first: 40 and 60 with a styled width of 50
    // give 60, while a styled width of 80 gives 80.
    if (narrowest > widest) widest = narrowest;
    return styled > widest ? styled : widest;
}

int node::min_width() const {
    return min_width_ == undefined_measure ? 0 : min_width_;
}

int node::max_width() const {
    return max_width_ == undefined_measure ? 1 : max_width_;
}

int node::laid_out_height() const {
    return laid_out_height_ == undefined_measure ? 0 : laid_out_height_;
}

int node::edge_pixels(const html::size_value& length, axis along) const {
    if (length.is_undefined()) return 0;
    // The base is the parent's current width or height, so results change once the parent is laid
    // out or reset; a root uses 0.
    int32_t base = parent_ ? (along == axis::vertical ? parent_->height : parent_->width) : 0;
    return html::bound_layout(length.primary.to_pixels(style_->chars.font_size.primary, base));
}

int node::padding_left() const {
    return edge_pixels(style_->box.paddings[side_left], axis::horizontal);
}
int node::padding_right() const {
    return edge_pixels(style_->box.paddings[side_right], axis::horizontal);
}
int node::padding_top() const {
    return edge_pixels(style_->box.paddings[side_top], axis::vertical);
}
int node::padding_bottom() const {
    return edge_pixels(style_->box.paddings[side_bottom], axis::vertical);
}
int node::border_left() const {
    return edge_pixels(style_->box.border_widths[side_left], axis::horizontal);
}
int node::border_right() const {
    return edge_pixels(style_->box.border_widths[side_right], axis::horizontal);
}
int node::border_top() const {
    return edge_pixels(style_->box.border_widths[side_top], axis::vertical);
}
int node::border_bottom() const {
    return edge_pixels(style_->box.border_widths[side_bottom], axis::vertical);
}
int node::margin_left() const {
    return edge_pixels(style_->box.margins[side_left], axis::horizontal);
}
int node::margin_right() const {
    return edge_pixels(style_->box.margins[side_right], axis::horizontal);
}
int node::margin_top() const {
    return edge_pixels(style_->box.margins[side_top], axis::vertical);
}
int node::margin_bottom() const {
    return edge_pixels(style_->box.margins[side_bottom], axis::vertical);
}

gool::rect node::paddings() const {
    return gool::rect(padding_left(), padding_top(), padding_right(), padding_bottom());
}
gool::rect node::border_widths() const {
    return gool::rect(border_left(), border_top(), border_right(), border_bottom());
}
gool::rect node::margins() const {
    return gool::rect(margin_left(), margin_top(), margin_right(), margin_bottom());
}

bookmark node::position_at(gool::point) {
    return own_bookmark();
}

node* node::node_at(gool::point p) {
    gool::rect b = box();
    return gool::point_in_rect(p, b.left, b.top, b.right, b.bottom) ? this : nullptr;
}

// Descends only for a deep reset, and only through nodes that are containers.
void node::reset_layout(bool deep) {
    tool::array<node*> stack;
    stack.push(this);
    while (!stack.is_empty()) {
        node* n = stack.pop();
        n->reset_own_layout(deep);
        if (!n->as_container() || !deep) continue;
        for (int i = 0; i < n->children_.size(); ++i)
            if (n->children_[i]) stack.push(n->children_[i]);
    }
}

void node::reset_own_layout(bool) {
    width = height = 0;
    // Dropping the style also marks the node unresolved, which invalidate relies on.
    style_ = style::empty_style();
    min_width_ = max_width_ = laid_out_height_ = layout_width_ = undefined_measure;
}

int node::list_item_number(const bookmark&) const {
    return 0;
}

bool node::step_forward(bookmark& b) const {
    b.position = 1;
    return true;
}

bool node::step_backward(bookmark& b) const {
    b.position = -1;
    return true;
}

tool::handle<node> node::object_at(int position) const {
    return child(position);
}

gool::rect node::caret_rect(int) const {
    return gool::rect(0, 0, width - 1, height - 1);
}

document* node::owner_document() const {
    for (const node* n = this; n; n = n->parent_)
        if (n->kind() == kind_body) return static_cast<const body*>(n)->owning_document;
    return nullptr;
}

// Searches this node and its subtree. Clones share uids with their sources, so a uid identifies a
// node only within one tree.
node* node::find_by_uid(uint32_t wanted) {
    if (wanted == 0) return nullptr;
    struct finder : dom_walk_callback {
        uint32_t uid;
        node* found = nullptr;
        bool on_node(node* n) override {
            if (n->uid() != uid) return false;
            found = n;
            return true;
        }
    } search;
    search.uid = wanted;
    walk(search);
    return search.found;
}

namespace {

// Reports the whole extent as one range with a minimum of 0. Ends are inclusive, so 10 to 14 has
// size 5. The arrays are appended to, not cleared.
int one_grip(gool::range extent, tool::array<gool::range>& ranges, tool::array<int>& sizes,
             tool::array<int>& minimums, gool::range& span, int& size, int& minimum) {
    size = extent.end - extent.start + 1;
    ranges.push(extent);
    sizes.push(size);
    minimums.push(0);
    span = extent;
    minimum = 0;
    return size;
}

} // namespace

int node::h_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                         tool::array<int>& minimums, gool::range& span, int& extent, int& minimum) {
    gool::rect b = content_box_in_document();
    return one_grip(gool::range(b.left, b.right), ranges, sizes, minimums, span, extent, minimum);
}

int node::v_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                         tool::array<int>& minimums, gool::range& span, int& extent, int& minimum) {
    gool::rect b = content_box_in_document();
    return one_grip(gool::range(b.top, b.bottom), ranges, sizes, minimums, span, extent, minimum);
}

void node::remove_child(int index) {
    if (index < 0 || index >= children_.size()) return;
    invalidate(false);
    // The handle keeps the node alive until it has been detached and its index reset.
    tool::handle<node> removed = children_.remove(index);
    if (removed) removed->detach();
    if (removed) removed->index_ = -1;
    // Later siblings move down one slot: removing index 1 of four turns 2 and 3 into 1 and 2.
    for (int i = index; i < children_.size(); ++i)
        if (children_[i]) children_[i]->index_ = i;
}

// An unresolved style counts as already reset: such a node returns at once, even for a deep call,
// and the climb stops at the first such ancestor. Ancestors are reset without their other
// children.
void node::invalidate(bool deep) {
    if (style_unresolved()) return;
    reset_layout(deep);
    for (node* p = parent_; p && !p->style_unresolved(); p = p->parent_)
        p->reset_layout(false);
}

bool node::style_unresolved() const {
    return style_.ptr() == style::empty_style();
}

void node::replace_in_parent(node* replacement) {
    if (!parent_ || !replacement) return;
    // Overwriting the slot may drop the last other reference, and the members of this node are
    // still written afterwards.
    tool::handle<node> keep(this);
    node* p = parent_;
    replacement->link(p, index_);
    p->children_[index_] = replacement;
    parent_ = nullptr;
    index_ = -1;
    replacement->invalidate(false);
}

} // namespace rubric
