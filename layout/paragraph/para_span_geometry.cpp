// The geometry of paragraphs and of inline spans, which have no box of their own: the union of
// a span's runs in its host, its box in the host, the rectangle of the line that holds a
// position and the horizontal range of the unwrapped text.
#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/view_services.h"

namespace html {

namespace {

int32_t bounded(int64_t v) {
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The rectangle of run i of the host in the host's content box.
gool::rect run_rect(const para* host, int i, int line) {
    const text_run& r = host->runs[i];
    const para_seg& l = host->lines[line];
    return gool::rect(r.x, l.top, bounded(int64_t(r.x) + r.total() - 1),
                      bounded(int64_t(l.top) + l.height - 1));
}

// The union of the rectangles of the runs of the span (or inside it) in the host's content box;
// empty without one.
gool::rect span_runs_rect(para* span, para* host) {
    gool::rect all;
    for (int l = 0; l < host->lines.size(); ++l) {
        const para_seg& seg = host->lines[l];
        for (int i = seg.first_run; i <= seg.last_run && i < host->runs.size(); ++i) {
            if (i < 0) continue;
            block* e = host->runs[i].element;
            if (e != span && !(e && e->is_inside(span, false))) continue;
            all.unite(run_rect(host, i, l));
        }
    }
    return all;
}

// The text-align codes.
constexpr int32_t align_center = 2;
constexpr int32_t align_right = 3;
constexpr int32_t align_justify = 4;

int line_of_run(const para* p, int run) {
    for (int l = 0; l < p->lines.size(); ++l)
        if (p->lines[l].first_run <= run && run <= p->lines[l].last_run) return l;
    return -1;
}

} // namespace

namespace {

// The union of an inline span's runs in view coordinates; false for a paragraph that is no
// span or a span without runs.
bool span_view_box(view* v, para* span, gool::rect& out) {
    para* host = span->is_inline_span(v) ? span->host_paragraph(v) : nullptr;
    if (!host || host == span) return false;
    gool::rect runs_box = span_runs_rect(span, host);
    if (runs_box.is_empty()) return false;
    out = runs_box + host->view_position(v);
    return true;
}

} // namespace

gool::rect para::view_rect(view* v) {
    gool::rect box;
    if (span_view_box(v, this, box)) return box;
    return block::view_rect(v);
}

gool::point para::view_position(view* v) {
    gool::rect box;
    if (span_view_box(v, this, box)) return gool::point(box.left, box.top);
    return block::view_position(v);
}

gool::rect para::box_in_host(view* v) {
    para* host = is_inline_span(v) ? host_paragraph(v) : nullptr;
    if (!host || host == this) return border_box(v) + content_origin;
    return span_runs_rect(this, host);
}

gool::rect para::local_box_rect(view* v) {
    para* host = is_inline_span(v) ? host_paragraph(v) : nullptr;
    if (!host || host == this) return block::local_box_rect(v);
    int first = -1, last = -1;
    for (int i = 0; i < host->runs.size(); ++i) {
        block* e = host->runs[i].element;
        if (e != this && !(e && e->is_inside(this, false))) continue;
        if (first < 0) first = i;
        last = i;
    }
    int first_line = first < 0 ? -1 : line_of_run(host, first);
    int last_line = last < 0 ? -1 : line_of_run(host, last);
    if (first_line < 0 || last_line < 0) return block::local_box_rect(v);
    const text_run& a = host->runs[first];
    const text_run& b = host->runs[last];
    if (!(flags & sized_externally)) content_origin = gool::point(a.x, host->lines[first_line].top);
    if (first_line == last_line) {
        content_size.width = bounded(int64_t(b.x) + b.lead + b.trail + b.width - a.x - 1);
    } else {
        content_origin.x = 0;
        content_size.width = b.x;
    }
    content_size.height = bounded(int64_t(host->lines[last_line].top) -
                                  host->lines[first_line].top + host->lines[last_line].height);
    gool::rect r(0, 0, content_size.width - 1, content_size.height - 1);
    if (parent && parent->is_para() && parent != host)
        r = r + static_cast<para*>(parent)->offset_in_host(host);
    return r;
}

gool::rect para::line_rect_of(view* v, const bookmark& position) {
    if (is_inline()) {
        for (block* a = parent; a; a = a->parent)
            if (!a->is_inline() && a->is_para())
                return static_cast<para*>(a)->line_rect_of(v, position);
    }
    gool::point p = view_position(v);
    if (document* d = get_document())
        if (d->parent) {
            gool::point dp = d->view_position(v);
            p = gool::point(bounded(int64_t(p.x) + dp.x), bounded(int64_t(p.y) + dp.y));
        }
    if (runs.is_empty() || lines.is_empty()) return border_box(v) + p;
    int line = -1;
    if (run_of(position, line) < 0 || line < 0) line = line_of_run(this, runs.size() - 1);
    if (line < 0) return border_box(v) + p;
    const para_seg& l = lines[line];
    return gool::rect(p.x, bounded(int64_t(p.y) + l.top),
                      bounded(int64_t(p.x) + content_size.width - 1),
                      bounded(int64_t(p.y) + l.top + l.height - 1));
}

gool::range para::text_x_range(view* v) {
    int32_t w = content_size.width;
    int32_t natural =
        intrinsic[intrinsic_max_width] == UNDEFINED_SIZE ? 0 : intrinsic[intrinsic_max_width];
    if (natural >= w) return gool::range(0, w - 1);
    int32_t align = resolved_style(this, v).para.text_align;
    switch (align) {
    case align_center: {
        int32_t d = (w - natural) / 2;
        return gool::range(d, d + natural - 1);
    }
    case align_right:
        return gool::range(w - natural, w - 1);
    case align_justify:
        return gool::range(0, w - 1);
    default:
        return gool::range(0, natural - 1);
    }
}

} // namespace html
