// Paragraph caret geometry: where a text position lies among the runs, caret stepping in
// visual order through mixed-direction lines, the caret rectangle and the run (word) around a
// position.
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "graphics/gool_surface.h"

namespace html {

// The offset is a pointer difference: r.text has to point into the display text of the run's
// element or, failing that, of its parent. Text starting at t and a run at t + 6 give 6. A run
// without element or text, or with its text in neither, yields 0.
int para::run_start_offset(const text_run& r) {
    if (!r.element || !r.text) return 0;
    auto offset_in = [&](block* e, int& out) {
        if (!e || !e->is_para()) return false;
        wchars t = static_cast<para*>(e)->display_text();
        if (r.text < t.start || r.text > t.start + t.length) return false;
        out = int(r.text - t.start);
        return true;
    };
    int out = 0;
    if (offset_in(r.element, out)) return out;
    if (offset_in(r.element->parent, out)) return out;
    return 0;
}

// A run owns the half-open range from its start to its end, so a position at the joint of two runs
// belongs to the later one. With runs 0 to 5 and 5 to 9 of one element, 5 lies in the second, and
// 9 is accepted there because that run is the last.
bool para::run_contains(int run, const bookmark& position) const {
    if (run < 0 || run >= runs.size()) return false;
    const text_run& r = runs[run];
    if (position.element.ptr() != r.element) return false;
    int64_t s = run_start_offset(r), end = s + r.length;
    if (position.position < s) return false;
    return position.position < end || (run == runs.size() - 1 && position.position <= end);
}

// The line stays -1 when no run matches or when no line's run range covers the match, so geometry
// code has to test both results.
int para::run_of(const bookmark& position, int& line) const {
    line = -1;
    for (int i = 0; i < runs.size(); ++i) {
        if (!run_contains(i, position)) continue;
        for (int l = 0; l < lines.size(); ++l)
            if (lines[l].first_run <= i && i <= lines[l].last_run) line = l;
        return i;
    }
    return -1;
}

bool para::first_caret_position(bookmark& b) {
    if (runs.is_empty()) {
        b = bookmark(this, 0);
        return true;
    }
    const text_run& r = runs[0];
    int s = run_start_offset(r);
    // In a right-to-left run the visual start is the logical end: a run covering 3 to 8 gives 8
    // here, and 3 when it reads left to right.
    b = bookmark(r.element, r.rtl ? s + r.length : s);
    return true;
}

bool para::last_caret_position(bookmark& b) {
    if (runs.is_empty()) {
        b = bookmark(this, text_slice().length);
        return true;
    }
    const text_run& r = runs.last();
    int s = run_start_offset(r);
    b = bookmark(r.element, r.rtl ? s : s + r.length);
    return true;
}

bool para::next_caret_position(bookmark& b) {
    if (runs.is_empty()) {
        if (parent) return parent->next_caret_position(b);
        return block::next_caret_position(b);
    }
    int line = 0;
    int i = run_of(b, line);
    if (i < 0) return last_caret_position(b);
    const text_run& r = runs[i];
    int64_t s = run_start_offset(r);
    int64_t index = int64_t(b.position) + (r.rtl ? -1 : 1);
    bookmark moved(r.element, int32_t(index));
    // The end of a run is normally the start of the following one, so s + r.length counts as
    // inside just for a last run that reads left to right. A right-to-left run counts down and
    // ends at s.
    bool inside = index >= s && (index < s + r.length ||
                                 (i == runs.size() - 1 && !r.rtl && index <= s + r.length));
    if (inside) {
        b = moved;
        return true;
    }
    if (i == runs.size() - 1) return false;
    const text_run& n = runs[i + 1];
    int ns = run_start_offset(n);
    // A right-to-left run is entered at its last character: with start 10 and length 4 the caret
    // goes to 13 and then steps down to 10.
    b = bookmark(n.element, n.rtl ? ns + n.length - 1 : ns);
    return true;
}

bool para::prev_caret_position(bookmark& b) {
    if (runs.is_empty()) {
        if (parent) return parent->prev_caret_position(b);
        return block::prev_caret_position(b);
    }
    int line = 0;
    int i = run_of(b, line);
    if (i < 0) return first_caret_position(b);
    const text_run& r = runs[i];
    int64_t s = run_start_offset(r);
    int64_t index = int64_t(b.position) + (r.rtl ? 1 : -1);
    // Going back, it is a last right-to-left run that may reach s + r.length, because its
    // positions grow towards the left.
    bool inside = index >= s && (index < s + r.length ||
                                 (i == runs.size() - 1 && r.rtl && index <= s + r.length));
    if (inside) {
        b = bookmark(r.element, int32_t(index));
        return true;
    }
    if (i == 0) return false;
    const text_run& p = runs[i - 1];
    int ps = run_start_offset(p);
    b = bookmark(p.element, p.rtl ? ps : ps + p.length - 1);
    return true;
}

bool para::caret_rect(view* v, const bookmark& position, gool::rect& out) {
    // Inline paragraphs leave the answer to the nearest ancestor that is not inline. The position
    // is passed on unchanged, since run_of matches it by the run's element.
    if (is_inline()) {
        for (block* a = parent; a; a = a->parent)
            if (!a->is_inline()) return a->caret_rect(v, position, out);
    }
    int32_t line_h = line_height == UNDEFINED_BASELINE ? 0 : line_height;
    if (display_text().length == 0) {
        out = gool::rect(0, 0, 1, line_h - 1);
        return true;
    }
    int line = -1;
    int i = run_of(position, line);
    // A position outside the runs falls back to the last run, whose line is looked up here because
    // run_of left it at -1.
    if (i < 0 && !runs.is_empty()) {
        i = runs.size() - 1;
        for (int l = 0; l < lines.size(); ++l)
            if (lines[l].first_run <= i && i <= lines[l].last_run) line = l;
    }
    if (i < 0 || line < 0) {
        out = gool::rect(0, 0, content_size.width - 1, content_size.height - 1);
        return true;
    }
    const text_run& r = runs[i];
    const para_seg& l = lines[line];
    int32_t top = l.top, bottom = int32_t(int64_t(l.top) + l.height - 1);
    if (r.element != this && !(r.element->is_para() && r.element->is_inline())) {
        out = r.element->border_box(v) + r.element->content_origin;
        return true;
    }
    if (position.element.ptr() != r.element) {
        int32_t x = int32_t(int64_t(r.x) + r.natural_width);
        out = gool::rect(x, top, x, bottom);
        return true;
    }
    int64_t o = int64_t(position.position) - run_start_offset(r);
    int64_t x1 = 0, x2 = 0;
    gool::surface* measuring = v ? services_of(v)->ensure_drawing_surface() : nullptr;
    if (measuring) measuring->select_font(r.element->get_font(v));
    if (o >= 0 && o < r.length) {
        // A single character needs no measuring: it spans its own width, but at least up to column
        // 2. Width 9 gives 0 to 8, width 2 gives 0 to 2.
        if (r.length == 1) {
            x2 = r.width - 1 > 2 ? r.width - 1 : 2;
        } else if (measuring) {
            gool::range cols = measuring->char_range_x(r.text, r.length, int32_t(o), false);
            x1 = cols.start;
            x2 = cols.end;
        }
    } else {
        if (measuring && r.length > 0) {
            gool::range cols = measuring->char_range_x(r.text, r.length, r.length - 1, false);
            // Past the end the caret starts one column after the last character: columns 30 to 37
            // give 38 to 40.
            x1 = int64_t(cols.end) + 1;
        } else {
            x1 = r.width;
        }
        x2 = x1 + 2;
    }
    int64_t left, right;
    if (!r.rtl) {
        left = int64_t(r.x) + r.lead + x1;
        right = int64_t(r.x) + r.lead + x2;
    } else {
        // x1 and x2 count from the reading start, so here they are taken off the right edge: x
        // 100, width 50, no trail and columns 0 to 8 give 142 to 150.
        left = int64_t(r.x) + r.width - x2 - r.trail;
        right = int64_t(r.x) + r.width - x1 - r.trail;
    }
    auto bounded = [](int64_t value) {
        return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    };
    out = gool::rect(bounded(left), top, bounded(right), bottom);
    return true;
}

bool para::word_range_at(view* v, const bookmark& position, bookmark& start, bookmark& end) {
    block* e = position.element.ptr();
    if (!e || !e->is_para()) return false;
    para* host = static_cast<para*>(e)->host_paragraph(v);
    if (!host || host->runs.is_empty()) return false;
    int line = 0;
    int i = host->run_of(position, line);
    if (i < 0) i = host->runs.size() - 1;
    const text_run& r = host->runs[i];
    int s = run_start_offset(r);
    start = bookmark(r.element, s);
    end = bookmark(r.element, s + r.length);
    // The ends are swapped so that start remains the visual left one, which puts its position
    // after that of end in the text.
    if (r.rtl) {
        bookmark swap = start;
        start = end;
        end = swap;
    }
    return true;
}

// Climbs out of nested inline spans. The result is null when the first element that is not such a
// span is no paragraph, or when the ancestors run out.
para* para::host_paragraph(view* v) {
    block* e = this;
    while (e && e->is_para() && static_cast<para*>(e)->is_inline_span(v))
        e = e->parent;
    return e && e->is_para() ? static_cast<para*>(e) : nullptr;
}

gool::point para::offset_in_host(para* host) {
    int64_t x = 0, y = 0;
    for (block* e = this; e && e != host; e = e->parent) {
        x += e->content_origin.x;
        y += e->content_origin.y;
    }
    return gool::point(int32_t(x), int32_t(y));
}

} // namespace html
