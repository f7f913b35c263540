// Step and page targets of SCROLL events. A length entry moves by its pixels (percentages of
// the page), auto aligns to the layout manager's rows (columns) with at most two examined,
// anything else moves by a tenth of a page (steps) or a page (pages).
#include "layout/scroll/scroll_steps.h"

#include "dom/html_blocks.h"
#include "dom/html_length.h"
#include "layout/flows/flow_layout.h"

namespace html {

namespace {

// Targets are summed in 64 bits and pinned here, so one beyond the int32_t range stops at its
// limit instead of wrapping to the other sign.
int32_t saturated(int64_t v) {
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The pixels of a length entry against the page extent; false when the entry is no length or
// is a keyword (auto among them).
bool entry_pixels(const tool::value& entry, block* element, bool vertical, int32_t page,
                  int32_t& pixels) {
    if (entry.type() != tool::type_length) return false;
    size_value size;
    if (!css_value::to_size_value(size, entry)) return false;
    const length_value& l = size.primary;
    // Keywords are refused before any pixels are computed; a false answer sends the caller to its
    // fallback distance.
    if (l.is_undefined() || l.unit == unit_keyword) return false;
    pixels = vertical ? l.element_pixels_y(element, page) : l.element_pixels_x(element, page);
    return true;
}

// The row (column) queries of the manager along one axis.
struct axis_rows {
    // The pointers are borrowed and used unchecked, so the caller makes sure there is a manager
    // and keeps its own handle to it while this object is in use.
    view* v;
    block_container* element;
    flow_layout* manager;
    bool vertical;

    int count() const { return vertical ? manager->rows(element) : manager->columns(element); }
    bool at(int32_t y, int& index) const {
        return vertical ? manager->row_at(v, element, y, index)
                        : manager->column_at(v, element, y, index);
    }
    bool extent(int index, gool::range& r) const {
        return vertical ? manager->row_extent(element, index, r)
                        : manager->column_extent(element, index, r);
    }
};

// Both ends of a range belong to it: 10 to 19 is 10 pixels long. A range that ends before it
// starts is empty and counts as 0.
int64_t extent_length(const gool::range& r) {
    return r.end < r.start ? 0 : int64_t(r.end) - r.start + 1;
}

} // namespace

int32_t scroll_steps::forward(bool vertical, bool by_page, const tool::value& entry) {
    int64_t y = vertical ? element_->current_scroll_y() : element_->current_scroll_x();
    int32_t h = vertical ? page_height_ : page_width_;
    // With a page of 300 and y at 50, a page goes to 350 and a step to 80.
    int64_t fallback = by_page ? y + h : y + h / 10;
    int32_t pixels = 0;
    if (!css_value::is_auto(entry)) {
        if (entry_pixels(entry, element_, vertical, h, pixels)) return saturated(y + pixels);
        return saturated(fallback);
    }
    tool::handle<flow_layout> manager = element_->layout_manager;
    if (!manager) return saturated(fallback);
    axis_rows rows{view_, element_, manager.ptr(), vertical};
    int i = 0;
    // A step starts from the row at the current position, a page from the row at the last visible
    // pixel.
    if (!rows.at(saturated(by_page ? y + h - 1 : y), i)) return saturated(fallback);
    for (int attempt = 0; attempt < 2; ++attempt, ++i) {
        int count = rows.count();
        if (i >= count) return saturated(fallback);
        gool::range next;
        // A step wants the row after the current one. A page wants the probed row itself, so a row
        // cut off at the bottom edge comes to the top: with y 0, h 200 and a row from 180 to 219,
        // the target is 180.
        int looked = by_page ? i : i + 1;
        if (i != count - 1 && rows.extent(looked, next)) {
            // The target must lie ahead of y, or the scroll would not advance, and the row must be
            // shorter than the page. Otherwise the following row gets the second attempt.
            if (next.start > y && extent_length(next) < h) return next.start;
            continue;
        }
        // The last row has no successor to align to, so the target is the pixel just after its
        // end. A failed extent query also comes here.
        gool::range own;
        if (rows.extent(i, own) && extent_length(own) < h) return saturated(int64_t(own.end) + 1);
    }
    return saturated(fallback);
}

int32_t scroll_steps::back(bool vertical, bool by_page, const tool::value& entry) {
    int64_t y = vertical ? element_->current_scroll_y() : element_->current_scroll_x();
    int32_t h = vertical ? page_height_ : page_width_;
    bool is_auto = css_value::is_auto(entry);
    int32_t pixels = 0;
    if (is_auto) {
        tool::handle<flow_layout> manager = element_->layout_manager;
        int i = 0;
        if (manager) {
            axis_rows rows{view_, element_, manager.ptr(), vertical};
            if (rows.at(saturated(by_page ? y - h + 1 : y), i)) {
                for (int attempt = 0; attempt < 2 && i >= 0; ++attempt, --i) {
                    gool::range r;
                    // Only a row that starts before y moves the view back. With y at 100 and rows
                    // 60 to 99 and 100 to 139, a step first finds the row starting at 100, rejects
                    // it, and the second attempt answers 60.
                    if (rows.extent(i, r) && r.start < y && extent_length(r) < h) return r.start;
                }
            }
        }
    } else if (entry_pixels(entry, element_, vertical, h, pixels)) {
        return saturated(y - pixels);
    }
    // Reached without a manager, without a fitting row, or with an entry that gives no pixels.
    return saturated(by_page ? y - h : y - h / 10);
}

// The public methods only choose the axis (first flag) and step or page (second flag).
int32_t scroll_steps::step_down(const tool::value& entry) {
    return forward(true, false, entry);
}
int32_t scroll_steps::step_up(const tool::value& entry) {
    return back(true, false, entry);
}
int32_t scroll_steps::page_down(const tool::value& entry) {
    return forward(true, true, entry);
}
int32_t scroll_steps::page_up(const tool::value& entry) {
    return back(true, true, entry);
}
int32_t scroll_steps::step_right(const tool::value& entry) {
    return forward(false, false, entry);
}
int32_t scroll_steps::step_left(const tool::value& entry) {
    return back(false, false, entry);
}
int32_t scroll_steps::page_right(const tool::value& entry) {
    return forward(false, true, entry);
}
int32_t scroll_steps::page_left(const tool::value& entry) {
    return back(false, true, entry);
}

} // namespace html
