// The defaults of the layout-manager base, its height base, the null flow and the shared
// "none" manager; the flow-item test, the outer vertical range, the flow-item search by y and
// the layout depth count.
#include "layout/flows/flow_layout.h"

#include "core/tool_startup.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/layer_list.h"
#include "layout/scroll/html_scroll_geometry.h"

#include <atomic>
#include <mutex>

namespace html {

namespace {

// Gives a manager that overrides nothing the view of its container as one column with a row for
// each child, so the row queries are plain index lookups and only row_at has to search. The shared
// null_flow lives in an atomic slot: it is made under the mutex on first demand, read without it
// afterwards, and given up by the detach step at the end. Apart from that slot, the state kept
// here is a nesting counter for each thread, which layout_depth_scope raises and lowers. The
// search by y bisects the children and therefore depends on their vertical order.
std::mutex& none_lock() {
    static std::mutex lock;
    return lock;
}

// A function-local static is constructed on first call, so none() works even when another file's
// static initialiser calls it.
std::atomic<flow_layout*>& none_slot() {
    static std::atomic<flow_layout*> slot{nullptr};
    return slot;
}

// The row queries come from scripts: an index outside the children names no child.
block* child_or_null(block* container, int index) {
    if (!container || index < 0 || index >= container->children.size()) return nullptr;
    return container->children[index].ptr();
}

// Each thread counts its own nesting, so layouts on different threads do not use up each other's
// depth.
thread_local int layout_depth = 0;

} // namespace

flow_layout::flow_layout(view* v, block* container) {
    // Without a container height_base keeps its member default of 0.
    if (!container) return;
    // With no view passed and none held by the container, an unresolved style is read as it
    // stands; otherwise get_style is asked, with the passed view taking precedence over the
    // container's own.
    tool::handle<html::style> s = container->is_style_unresolved() && !v && !container->get_view()
                                      ? tool::handle<html::style>(container->style)
                                      : container->get_style(v ? v : container->get_view());
    // The unit decides the base. For a percentage it is the whole content height, not the
    // percentage of it: "50%" on a container with content height 300 gives 300. An undefined
    // height gives 0, like a flex one.
    const length_value& h = s->rect.height.primary;
    if (h.unit == unit_flex)
        height_base = 0;
    else if (h.unit == unit_percent)
        height_base = container->content_size.height;
    else if (h.is_undefined())
        height_base = 0;
    else
        height_base = bound_extent(h.element_pixels_y(container, 0));
}

// The last child wins where children overlap: it is painted last.
block* flow_layout::element_at(view* v, block* container, const gool::point& p) {
    if (!container) return nullptr;
    for (int i = container->children.size() - 1; i >= 0; --i) {
        block* child = container->children[i].ptr();
        // The same exclusions as is_flow_item, but asked through the view, so pending styles are
        // taken into account here.
        if (!child || child->state.has(STATE_POPUP) || child->state.has(STATE_MOVING) ||
            child->state.has(STATE_COPYING) || child->float_code(v) != 0 ||
            child->is_positioned(v) || !child->is_visible_resolving(v))
            continue;
        if (block* hit = child->hit_test(v, p.x, p.y)) return hit;
    }
    // A point that hits no child belongs to the container itself, so null comes back only for a
    // null container.
    return container;
}

void flow_layout::update_scroll_ranges(view* v, block* container) {
    block* as = container ? container->as_container() : nullptr;
    // A block that is no container has no scroll ranges to update; the cast below relies on this
    // test.
    if (!as) return;
    static_cast<block_container*>(as)->update_scroll_ranges(v, true);
}

// The block form: the container's own position, page and bounds, offered to its behaviours.
bool flow_layout::query_geometry(view* v, block* container, scroll_geometry& geometry) {
    if (!container) return false;
    if (block* as = container->as_container())
        return static_cast<block_container*>(as)->block_behaviors_geometry(v, geometry);
    // The qualified name calls block's own version directly, without virtual dispatch.
    return container->block::query_behaviors_geometry(v, geometry);
}

int flow_layout::rows(block* container) {
    // Counts all children, also floats and popups that are no flow items, so that a row number
    // equals a child index.
    return container ? container->children.size() : 0;
}

int flow_layout::columns(block* container) {
    (void)container;
    return 1;
}

void flow_layout::row_items(block* container, int row, tool::array<tool::handle<block>>& items) {
    if (block* child = child_or_null(container, row)) items.push(tool::handle<block>(child));
}

void flow_layout::column_items(block* container, int column,
                               tool::array<tool::handle<block>>& items) {
    (void)column;
    // The list is replaced here, whereas row_items adds to what the caller passed.
    items.clear();
    if (container) items.append(container->children);
}

bool flow_layout::column_extent(block* container, int column, gool::range& extent) {
    (void)column;
    int32_t widest = 0;
    if (container) {
        // Content that cannot shrink to the container widens the column: content width 200 with a
        // minimum of 260 gives an extent ending at 260. While the minimum is undefined, the
        // content width alone counts.
        int32_t min_width = container->intrinsic[intrinsic_min_width];
        widest = container->content_size.width;
        if (min_width != UNDEFINED_SIZE && min_width > widest) widest = min_width;
    }
    extent = gool::range(0, widest);
    return true;
}

bool flow_layout::row_extent(block* container, int row, gool::range& extent) {
    block* child = child_or_null(container, row);
    if (!child) return false;
    // The row covers the child's margins too, not just its border box.
    extent = outer_y_range(child);
    return true;
}

bool flow_layout::row_at(view* v, block* container, int y, int& index) {
    if (!container) return false;
    // The probe point lies at the left content edge, moved further left by a negative left margin.
    // The search goes through the virtual child_at, so a derived manager's own search decides the
    // row.
    gool::point p(container->borders.left + container->paddings.left +
                      (container->margins.left < 0 ? container->margins.left : 0),
                  y + 1);
    block* child = child_at(v, container, p);
    // The caller's index stays untouched when no child is found.
    if (!child) return false;
    index = child->index;
    return true;
}

bool flow_layout::column_at(view* v, block* container, int x, int& index) {
    (void)v;
    (void)x;
    index = container && container->children.size() > 0 ? 1 : 0;
    return true;
}

block* flow_layout::item_at(block* container, int row, int column) {
    return column <= 0 ? child_or_null(container, row) : nullptr;
}

// Every new element takes it, so the made manager is read without the lock.
flow_layout* flow_layout::none() {
    std::atomic<flow_layout*>& slot = none_slot();
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished object.
    if (flow_layout* made = slot.load(std::memory_order_acquire)) return made;
    std::lock_guard<std::mutex> guard(none_lock());
    // Asked again under the lock, because two threads may both have found the slot empty; the
    // second must take the first one's manager. The mutex gives the ordering, so a relaxed load is
    // enough.
    flow_layout* made = slot.load(std::memory_order_relaxed);
    if (!made) {
        made = new null_flow();
        // This reference belongs to the slot, so the manager outlives the elements that hold it;
        // release_none_layout gives it back.
        made->add_ref();
        slot.store(made, std::memory_order_release);
    }
    return made;
}

void release_none_layout() {
    flow_layout* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(none_lock());
        // The slot is emptied under the lock, but the release waits until the lock is dropped, so
        // a destructor never runs while it is held.
        old = none_slot().exchange(nullptr);
    }
    if (old) old->release();
}

void null_flow::layout_width(view* v, block* container) {
    (void)v;
    (void)container;
}

void null_flow::layout_height(view* v, block* container) {
    (void)v;
    (void)container;
}

bool is_flow_item(view* v, block* e) {
    (void)v;
    if (!e || e->state.has(STATE_POPUP) || e->state.has(STATE_MOVING) ||
        e->state.has(STATE_COPYING))
        return false;
    // The style record is read as it stands. An undefined float or position counts as not floated
    // and static.
    const rect_style& r = e->style->rect;
    if (r.float_code != UNDEFINED_INT && r.float_code != 0) return false;
    if (r.position != UNDEFINED_INT && r.position > position_static) return false;
    return e->is_visible();
}

gool::range outer_y_range(block* e) {
    if (!e) return gool::range();
    // Sums run in 64 bits and are bounded at the end. The last pixel is included: origin 20,
    // height 30 and edges of 10 above and below give 10..59, which is 50 pixels.
    int64_t y = e->content_origin.y;
    int64_t first = y - e->paddings.top - e->borders.top - e->margins.top;
    int64_t last =
        y + e->content_size.height - 1 + e->paddings.bottom + e->borders.bottom + e->margins.bottom;
    return gool::range(bound_layout(first), bound_layout(last));
}

namespace {

// The hit rectangle of a child in its container's content coordinates.
gool::rect hit_rect(view* v, block* child) {
    return child->border_box(v) + child->content_origin;
}

} // namespace

// Only a child whose rectangle spans y is answered, also when the search ends at the last item
// without a comparison.
block* block_container::flow_item_at_y(view* v, const gool::point& p) {
    // Bisection needs the bottoms of the flow items not to decrease with their index. It finds the
    // first item whose bottom reaches p.y; p.x plays no part.
    int n = children.size();
    auto item = [&](int i) { return is_flow_item(v, children[i].ptr()); };
    int lo = 0;
    while (lo < n && !item(lo))
        ++lo;
    // Both ends are moved onto flow items; hi then stays on one throughout. Without any item lo
    // ends at n, the loop is skipped and null is returned.
    int hi = n - 1;
    while (hi >= 0 && !item(hi))
        --hi;
    while (lo < hi) {
        int midpoint = lo + (hi - lo) / 2;
        int mid = midpoint;
        // The midpoint may be no flow item: the nearest item to the left is taken, and failing
        // that the nearest to the right.
        while (mid >= lo && !item(mid))
            --mid;
        if (mid < lo) {
            mid = midpoint;
            while (mid <= hi && !item(mid))
                ++mid;
            if (mid > hi) return nullptr;
            // Only hi is left as a candidate, so the loop ends without comparing it.
            if (mid == hi) {
                lo = hi;
                break;
            }
        }
        // With bottoms 9, 19 and 29 and y = 15, the middle item reaches y and becomes hi; then the
        // first falls short and lo moves to the second, which is the answer.
        if (hit_rect(v, children[mid].ptr()).bottom < p.y)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < 0 || lo >= n || !item(lo)) return nullptr;
    gool::rect hit = hit_rect(v, children[lo].ptr());
    // A y in the gap between two items selects the lower one above, and this test then turns it
    // into null.
    return hit.top <= p.y && p.y <= hit.bottom ? children[lo].ptr() : nullptr;
}

// The count is raised before the comparison, so the 1100th nested scope still lays out and the
// 1101st is too deep. It is raised in either case, which lets the destructor lower it
// unconditionally.
layout_depth_scope::layout_depth_scope() : too_deep_(++layout_depth > max_layout_depth) {}

layout_depth_scope::~layout_depth_scope() {
    --layout_depth;
}

bool layout_depth_scope::running() {
    return layout_depth > 0;
}

namespace {

void detach_layout() {
    release_none_layout();
}

} // namespace

VANTLE_STARTUP_STEP(none_layout_step, layout, nullptr, detach_layout);

} // namespace html
