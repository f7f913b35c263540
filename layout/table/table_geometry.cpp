// The geometry queries that table painting and hit testing share: the kind of layout, the
// child under a y and the columns under an x, both found by binary search.
#include "layout/table/table_geometry.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "layout/flows/flow_layout.h"

#include <algorithm>

namespace html::table_geometry {

namespace {

// The flow keyword "table-fixed".
constexpr int32_t flow_keyword_table_fixed = 8;

} // namespace

bool is_fixed_layout(view* v, block_table* t) {
    block_table* outer = t->outermost_table();
    return resolved_style(outer, v).rect.flow.keyword == flow_keyword_table_fixed ||
           (outer->layout_manager && outer->layout_manager->kind() == flow_kind_table_fixed);
}

namespace {

int64_t bottom_of(view* v, block* e) {
    (void)v;
    return int64_t(e->content_origin.y) + e->content_size.height + e->paddings.bottom +
           e->borders.bottom + (e->margins.bottom > 0 ? e->margins.bottom : 0) - 1;
}

} // namespace

int child_index_at_y(view* v, block_table* t, int first, int y) {
    int n = t->children.size();
    auto item = [&](int i) { return is_flow_item(v, t->children[i].ptr()); };
    // The flow items stand top to bottom: the first whose bottom reaches y lies in [lo, hi)
    // or is the candidate found so far.
    int lo = std::max(first, 0), hi = n, found = -1;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int probe = mid;
        while (probe < hi && !item(probe))
            ++probe;
        if (probe == hi) {
            hi = mid;
        } else if (bottom_of(v, t->children[probe].ptr()) < y) {
            lo = probe + 1;
        } else {
            found = probe;
            hi = mid;
        }
    }
    return found;
}

int column_at_x(block_table* outer, int x) {
    int n = outer->columns.size();
    if (n == 0) return -1;
    bool rtl = n > 1 && outer->columns[n - 1].x < outer->columns[0].x;
    // The first column (in x order) whose right edge is at x or beyond.
    int lo = 0, hi = n - 1;
    auto at = [&](int i) { return rtl ? n - 1 - i : i; };
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        const auto& c = outer->columns[at(mid)];
        if (int64_t(c.x) + c.width - 1 < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    const auto& c = outer->columns[at(lo)];
    return x >= c.x && int64_t(x) <= int64_t(c.x) + c.width - 1 ? at(lo) : -1;
}

gool::range columns_near(block_table* outer, int x, int d) {
    int n = outer->columns.size();
    if (n == 0) return gool::range(0, -1);
    bool rtl = n > 1 && outer->columns[n - 1].x < outer->columns[0].x;
    auto at = [&](int i) { return rtl ? n - 1 - i : i; };
    // In x order: the first column whose widened right edge reaches x ...
    int lo = 0, hi = n;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        const auto& c = outer->columns[at(mid)];
        if (int64_t(c.x) + c.width - 1 + d < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    // ... and the last whose widened left edge lies at x or before it.
    int last = lo - 1;
    for (int i = lo; i < n && int64_t(outer->columns[at(i)].x) - d <= x; ++i)
        last = i;
    if (last < lo) return gool::range(0, -1);
    return rtl ? gool::range(at(last), at(lo)) : gool::range(lo, last);
}

} // namespace html::table_geometry
