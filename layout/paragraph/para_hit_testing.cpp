// Paragraph hit testing: the text position under a point (by line, then run, then character
// with the midpoint rule) and the element under a point among the paragraph's positioned
// children and atomic inline children.
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "graphics/gool_surface.h"
#include "layout/box/layer_list.h"

namespace html {

namespace {

// Sums and differences of coordinates are taken in 64 bits and clamped here, so an extreme one
// stays at the int32 limit and does not wrap to the other side.
int32_t bounded(int64_t v) {
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// True for the paragraph's own text and for the text of its inline spans; a run of another child
// stands for a whole element and has no characters to search.
bool is_text_run_of(view* v, const text_run& r, para* host) {
    if (r.element == host) return true;
    return r.element->is_para() && static_cast<para*>(r.element)->is_inline_span(v);
}

} // namespace

// The point is in the paragraph's content coordinates, as the line tops and run positions are.
// With runs but no lines the answer is the end of the text.
bookmark para::position_at(view* v, const gool::point& p) {
    if (runs.is_empty() || lines.is_empty())
        return bookmark(this, runs.is_empty() ? 0 : text_slice().length);
    int line = lines.size() - 1;
    for (int l = 0; l < lines.size(); ++l)
        if (int64_t(lines[l].top) + lines[l].height > p.y) {
            line = l;
            break;
        }
    const para_seg& seg = lines[line];
    if (seg.first_run < 0 || seg.last_run < seg.first_run || seg.last_run >= runs.size())
        return bookmark(this, text_slice().length);
    const text_run& first = runs[seg.first_run];
    if (p.x < first.x) {
        if (first.element == this) return bookmark(this, run_start_offset(first));
        return first.element->bookmark_in_parent();
    }
    for (int i = seg.first_run; i <= seg.last_run; ++i) {
        const text_run& r = runs[i];
        // The right edge is exclusive. A point in a gap between runs has passed the run before it
        // and falls to the one after.
        if (int64_t(r.x) + r.width <= p.x) continue;
        if (!is_text_run_of(v, r, this)) {
            block* e = r.element;
            return e->position_at(v, gool::point(bounded(int64_t(p.x) - e->content_origin.x),
                                                 bounded(int64_t(p.y) - e->content_origin.y)));
        }
        int s = run_start_offset(r);
        int32_t index = r.length;
        if (gool::surface* measuring = v ? services_of(v)->ensure_drawing_surface() : nullptr) {
            measuring->select_font(r.element->get_font(v));
            bool trailing = false;
            index = measuring->char_index_at(r.text, r.length, bounded(int64_t(p.x) - r.x),
                                             trailing, r.rtl != 0);
        }
        bookmark found(r.element, s + index);
        // An index at the run's end can lie past the element's last position; the bookmark then
        // steps back, unless there is no earlier one.
        if (index >= r.length && found.position > r.element->last_position()) {
            bookmark back = found.prev_position();
            if (!back.is_null()) found = back;
        }
        return found;
    }
    const text_run& last = runs[seg.last_run];
    if (is_text_run_of(v, last, this)) {
        int end = run_start_offset(last) + last.length;
        // The end offset of a line that is not the last is also where the next line starts, so the
        // position stays one unit short: a run from 0 of length 4 gives 3 there, but 4 on the last
        // line.
        return bookmark(last.element, line == lines.size() - 1 ? end : end - 1);
    }
    return bookmark(last.element, last.element->last_position() + 1);
}

block* para::hit_test(view* v, int x, int y) {
    // A span's runs are in its host's lines, so the point is converted and the host does the
    // search.
    if (is_inline_span(v)) {
        para* host = host_paragraph(v);
        if (!host || host == this) return nullptr;
        gool::point o = parent && parent->is_para() && parent != host
                            ? static_cast<para*>(parent)->offset_in_host(host)
                            : gool::point(0, 0);
        gool::point hp = host->content_origin;
        gool::point shift = host->relative_offset(v);
        // Into the host's parent coordinates.
        return host->hit_test(v, bounded(int64_t(x) + o.x + hp.x + shift.x),
                              bounded(int64_t(y) + o.y + hp.y + shift.y));
    }
    tool::handle<block> keep(this);
    block* own = block::hit_test(v, x, y);
    // A miss or another element is final; the search inside goes on only when the block's own test
    // answers with this paragraph.
    if (own != this) return own;
    gool::point shift = relative_offset(v);
    gool::point c(bounded(int64_t(x) - content_origin.x - shift.x),
                  bounded(int64_t(y) - content_origin.y - shift.y));
    // Layers are asked before the lines, so their elements win over text at the same point.
    if (layers && !layers->is_empty())
        if (block* hit = layers->element_at(v, this, c, c)) return hit;
    for (int l = 0; l < lines.size(); ++l) {
        const para_seg& seg = lines[l];
        if (c.y < seg.top || c.y > int64_t(seg.top) + seg.height - 1) continue;
        for (int i = seg.first_run; i <= seg.last_run && i < runs.size(); ++i) {
            if (i < 0) continue;
            const text_run& r = runs[i];
            if (c.x < r.x || c.x > int64_t(r.x) + r.total() - 1) continue;
            // A run of an inline span hits the span, so that it gets the pointer's states.
            if (is_text_run_of(v, r, this)) return r.element;
            block* e = r.element;
            if (e->is_position_absolute(v) || !e->is_visible_resolving(v)) continue;
            if (block* hit = e->hit_test(v, c.x, c.y)) return hit;
        }
    }
    return this;
}

} // namespace html
