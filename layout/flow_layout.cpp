// The defaults of the layout-manager base, the null flow and the shared "none" manager.
#include "layout/html_flow_layout.h"

#include "core/tool_startup.h"
#include "dom/html_element.h"
#include "layout/html_layer_list.h"
#include "layout/html_scroll_geometry.h"

#include <atomic>
#include <mutex>

namespace html {

namespace {

// Supplies the neutral answers a layout manager inherits, treating the container's children as
// rows of a single column, and keeps one shared null_flow. The row and column queries read the
// children's stored geometry and leave placing to others. none() makes the shared manager on its
// first call and keeps a reference to it in an atomic slot, and release_none_layout empties the
// slot and gives that reference up.
std::mutex& none_lock() {
    static std::mutex lock;
    return lock;
}

std::atomic<flow_layout*>& none_slot() {
    static std::atomic<flow_layout*> slot{nullptr};
    return slot;
}

// Callers may pass a null container or an index from outside the list; each of these cases ends as
// null.
block* child_or_null(block* container, int index) {
    if (!container || index < 0 || index >= container->children.size()) return nullptr;
    return container->children[index].ptr();
}

} // namespace

block* flow_layout::element_at(view* v, block* container, const gool::point& p) {
    (void)v;
    (void)p;
    return container;
}

void flow_layout::update_scroll_ranges(view* v, block* container) {
    (void)v;
    (void)container;
}

bool flow_layout::query_geometry(view* v, block* container, scroll_geometry& geometry) {
    return container && container->query_behaviors_geometry(v, geometry);
}

int flow_layout::rows(block* container) {
    return container ? container->children.size() : 0;
}

int flow_layout::columns(block* container) {
    (void)container;
    return 1;
}

void flow_layout::row_items(block* container, int row, tool::array<tool::handle<block>>& items) {
    // Adds one child at most and keeps what items already held; a row out of range adds nothing.
    if (block* child = child_or_null(container, row)) items.push(tool::handle<block>(child));
}

void flow_layout::column_items(block* container, int column,
                               tool::array<tool::handle<block>>& items) {
    (void)column;
    // Emptied first, so a null container leaves an empty list and not the caller's old items.
    items.clear();
    if (container) items.append(container->children);
}

bool flow_layout::column_extent(block* container, int column, gool::range& extent) {
    (void)column;
    int32_t widest = 0;
    if (container) {
        // The stored minimal width counts only when it is defined and larger: content of 200 with
        // a minimum of 260 gives 260.
        int32_t min_width = container->intrinsic[intrinsic_min_width];
        widest = container->content_size.width;
        if (min_width != UNDEFINED_SIZE && min_width > widest) widest = min_width;
    }
    extent = gool::range(0, widest);
    return true;
}

// The range is the child's margin box, both ends included. A child at y 50 with height 20 and
// edges of 10 above and below gives 40..79. On failure extent is left untouched.
bool flow_layout::row_extent(block* container, int row, gool::range& extent) {
    block* child = child_or_null(container, row);
    if (!child) return false;
    int64_t y = child->content_origin.y;
    int64_t first = y - child->paddings.top - child->borders.top - child->margins.top;
    int64_t last = y + child->content_size.height - 1 + child->paddings.bottom +
                   child->borders.bottom + child->margins.bottom;
    extent = gool::range(int32_t(first), int32_t(last));
    return true;
}

bool flow_layout::row_at(view* v, block* container, int y, int& index) {
    if (!container) return false;
    // Probes at the left edge of the content, moved further left by a negative left margin, and
    // leaves index untouched when no child is found there.
    gool::point p(container->borders.left + container->paddings.left +
                      (container->margins.left < 0 ? container->margins.left : 0),
                  y + 1);
    block* child = child_at(v, container, p);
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
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the finished object.
    if (flow_layout* made = slot.load(std::memory_order_acquire)) return made;
    std::lock_guard<std::mutex> guard(none_lock());
    // Looked up again under the lock, since another thread may have made the manager while this
    // one waited.
    flow_layout* made = slot.load(std::memory_order_relaxed);
    if (!made) {
        made = new null_flow();
        // This reference belongs to the slot, and release_none_layout gives it back.
        made->add_ref();
        slot.store(made, std::memory_order_release);
    }
    return made;
}

void release_none_layout() {
    flow_layout* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(none_lock());
        old = none_slot().exchange(nullptr);
    }
    // Released after the lock is dropped, so no destructor runs while it is held. A later call of
    // none() would make a new manager.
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

void layer_list::refresh(view* v, block* owner) {
    (void)v;
    (void)owner;
}

namespace {

void detach_layout() {
    release_none_layout();
}

} // namespace

VANTLE_STARTUP_STEP(none_layout_step, layout, nullptr, detach_layout);

} // namespace html
