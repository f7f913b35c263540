// A paragraph's line layout: breaking its measured runs into lines at break opportunities,
// around floats and below cleared ones, each line's height and baseline, visual order of
// right-to-left text, flexible inline-blocks, alignment and justification, the placing of
// atomic inline children, and the line metrics that other layouts read from a paragraph.
#include "dom/html_element.h"

#include "core/tool_bidi.h"
#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/view_services.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/float_lists.h"
#include "layout/paragraph/para_runs.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace html {

namespace ll = layout_lengths;

namespace {

constexpr int32_t align_left = 1;
constexpr int32_t align_center = 2;
constexpr int32_t align_right = 3;
constexpr int32_t align_justify = 4;
constexpr int32_t valign_auto = 0;
constexpr int32_t valign_top = 16;
constexpr int32_t valign_middle = 32;
constexpr int32_t valign_bottom = 48;
constexpr int32_t valign_baseline = 64;
constexpr int32_t valign_text_top = 80;
constexpr int32_t valign_text_bottom = 96;
constexpr int32_t valign_sub = 112;
constexpr int32_t valign_super = 128;
constexpr char16_t carriage_return = 0x0D;

int32_t defined_or_zero(int32_t v) {
    return v == UNDEFINED_BASELINE || v == UNDEFINED_SIZE ? 0 : v;
}

int32_t left_frame(const block* e) {
    return e->margins.left + e->borders.left + e->paddings.left;
}
int32_t right_frame(const block* e) {
    return e->margins.right + e->borders.right + e->paddings.right;
}
int32_t top_frame(const block* e) {
    return e->margins.top + e->borders.top + e->paddings.top;
}
int32_t bottom_frame(const block* e) {
    return e->margins.bottom + e->borders.bottom + e->paddings.bottom;
}

bool line_relative(int32_t valign) {
    return valign == valign_top || valign == valign_middle || valign == valign_bottom;
}

// The kinds of run that line layout tells apart.
enum class run_kind { own_text, span_text, absolute, floated, atomic };

run_kind kind_of(view* v, para* host, block* e) {
    if (e == host) return run_kind::own_text;
    if (e->is_para() && static_cast<para*>(e)->is_inline_span(v)) return run_kind::span_text;
    int32_t position = resolved_style(e, v).rect.position;
    if (position == position_absolute || position == position_fixed) return run_kind::absolute;
    if (e->float_code(v) != 0) return run_kind::floated;
    return run_kind::atomic;
}

// The deepest element that contains both (an element contains itself).
block* common_container(block* a, block* b) {
    int da = 0, db = 0;
    for (block* p = a; p; p = p->parent)
        ++da;
    for (block* p = b; p; p = p->parent)
        ++db;
    while (da > db) {
        a = a->parent;
        --da;
    }
    while (db > da) {
        b = b->parent;
        --db;
    }
    while (a != b) {
        a = a->parent;
        b = b->parent;
    }
    return a;
}

// The element's line metrics as a paragraph line sees them: the part above and below the
// baseline, or for a line-relative vertical-align its outer height only.
struct item_metrics {
    int32_t above = 0;
    int32_t below = 0;
    int32_t least = 0;
};

int32_t outer_line_height_of(view* v, block* e) {
    if (e->is_para()) return static_cast<para*>(e)->outer_line_height(v);
    int top = 0, height = 0, base = 0;
    e->line_metrics(v, top, height, base);
    return height;
}

item_metrics metrics_of(view* v, block* e, bool span, baseline_chain& offsets) {
    item_metrics m;
    int32_t valign = resolved_style(e, v).rect.vertical_align;
    // A span's outer line height is its line height.
    int32_t olh =
        span ? defined_or_zero(static_cast<para*>(e)->line_height) : outer_line_height_of(v, e);
    if (line_relative(valign)) {
        m.least = e->content_size.height + top_frame(e) + bottom_frame(e);
        if (span) m.least = olh + top_frame(e) + bottom_frame(e);
        return m;
    }
    int64_t base = e->baseline(v);
    int64_t shift = offsets.offset_of(v, e);
    int64_t above = base - shift;
    int64_t below = int64_t(olh) - base + shift;
    if (span) {
        above += top_frame(e);
        below += bottom_frame(e);
    }
    m.above = bound_layout(above);
    m.below = bound_layout(below);
    return m;
}

// The working values of the line being built.
struct line_state {
    int64_t x = 0;
    gool::range span;
    int32_t above = 0;
    int32_t below = 0;
    int32_t least = 0;
    int64_t width = 0;
    int64_t flex_total = 0;
    int leading = 0;
    int content = 0;
    int break_run = -1;
    int32_t saved_above = 0;
    int32_t saved_below = 0;
    int32_t saved_least = 0;
    int64_t saved_width = 0;
    int64_t saved_flex = 0;
    int moved_for = -1; // the run for which the line moved down past floats
};

int32_t horizontal_flex_weight(const style& s) {
    const rect_style& r = s.rect;
    return ll::flex_weight(r.margin[side_left]) + ll::flex_weight(r.border_width[side_left]) +
           ll::flex_weight(r.padding[side_left]) + ll::flex_weight(r.padding[side_right]) +
           ll::flex_weight(r.border_width[side_right]) + ll::flex_weight(r.margin[side_right]);
}

bool vertical_frames_flex(const style& s) {
    const rect_style& r = s.rect;
    return ll::is_flex(r.margin[side_top]) || ll::is_flex(r.margin[side_bottom]) ||
           ll::is_flex(r.border_width[side_top]) || ll::is_flex(r.border_width[side_bottom]) ||
           ll::is_flex(r.padding[side_top]) || ll::is_flex(r.padding[side_bottom]);
}

int32_t atomic_width(const block* e) {
    return bound_extent(int64_t(left_frame(e)) + e->content_size.width + right_frame(e));
}

// Sizes an atomic inline element in the paragraph: its content layout and its height.
void size_atomic(view* v, block* e) {
    e->layout_content_if_needed(v);
    e->set_height(v, e->used_height_in_container(v));
}

// A text holder of a host paragraph's runs: the host or one of its inline spans, with its
// display text.
struct run_holder {
    const block* element;
    wchars text;
};

// Records the text holders of a host paragraph's runs and the children their placeholders
// may name.
void collect_run_sources(view* v, para* holder, std::vector<run_holder>& holders,
                         std::vector<const block*>& children) {
    holders.push_back(run_holder{holder, holder->display_text()});
    for (int i = 0; i < holder->children.size(); ++i) {
        block* child = holder->children[i].ptr();
        if (!child) continue;
        children.push_back(child);
        if (child->is_para() && static_cast<para*>(child)->is_inline_span(v))
            collect_run_sources(v, static_cast<para*>(child), holders, children);
    }
}

bool inside(const text_run& r, wchars t) {
    return r.length > 0 && r.text >= t.start && r.text + r.length <= t.start + t.length;
}

} // namespace

// The runs keep plain pointers to elements and texts of the paragraph's subtree. A change
// below an inline span tells only the span, so before the runs are used again every run is
// checked to still name an element of the subtree and to lie inside its text, without
// reading through the run's own pointers. The holders and children are sorted by address
// and searched, so that the check makes no hash table per layout. A paragraph without
// children holds every run's text itself, and is checked without the lists.
bool para::runs_match_content(view* v) {
    if (children.size() == 0) {
        wchars own = display_text();
        for (const text_run& r : runs)
            if (r.element != this || !inside(r, own)) return false;
        return true;
    }
    const size_t direct = size_t(this->children.size());
    std::vector<run_holder> holders;
    std::vector<const block*> children;
    holders.reserve(direct + 1);
    children.reserve(direct);
    collect_run_sources(v, this, holders, children);
    std::less<const block*> before;
    std::sort(holders.begin(), holders.end(), [&](const run_holder& a, const run_holder& b) {
        return before(a.element, b.element);
    });
    std::sort(children.begin(), children.end(), before);
    auto holder_of = [&](const block* e) -> const run_holder* {
        auto found = std::lower_bound(
            holders.begin(), holders.end(), e,
            [&](const run_holder& h, const block* key) { return before(h.element, key); });
        return found != holders.end() && found->element == e ? &*found : nullptr;
    };
    // Most runs are the paragraph's own, checked against its text without a search.
    const wchars own = display_text();
    for (const text_run& r : runs) {
        if (r.element == this) {
            if (!inside(r, own)) return false;
            continue;
        }
        if (const run_holder* holder = holder_of(r.element)) {
            if (!inside(r, holder->text)) return false;
            continue;
        }
        if (!std::binary_search(children.begin(), children.end(), r.element, before)) return false;
        const run_holder* parent = holder_of(r.element->parent);
        if (!parent || !inside(r, parent->text)) return false;
    }
    return true;
}

namespace {

// One layout of a paragraph's lines, in the steps layout_content takes: the paragraph's own
// metrics and style, the float context its lines flow around, and the y and clear code that
// carry from one line to the next.
class line_layout {
public:
    // root: the paragraph's formatting root, found when null.
    line_layout(para& p, view* v, gool::surface& surface, const html::style& s,
                block* root = nullptr);

    // The lead of each run that opens spans and the trail of each one that closes them.
    void set_span_edges();
    // Builds and records every line; the y below the last one.
    int64_t build_lines();
    // Keeps the lines of the last layout when they are the lines at this content width, and
    // aligns them again in it; the y below the last one, or -1 (nothing changed) when the
    // lines must be built.
    int64_t keep_lines();

private:
    // What happens to a run that does not fit on its line.
    enum class overflow { stays, ends_line_after, line_ends_at_break };

    gool::range free_span(int64_t band_y, int32_t height) const;
    int32_t space_width(block* e);
    // Starting a line: below the floats the clear code names, in the first band with room;
    // the line's indent.
    int32_t start_line(line_state& ls, int first);
    // Places runs from first until the line is full or ends; the line's last run.
    int fill_line(line_state& ls, int first, int32_t indent);
    // The run's element sized and its line metrics; floats are placed here, absolutely
    // positioned elements lose their width and edges.
    item_metrics size_run(line_state& ls, int i, run_kind kind, int64_t& lead, int64_t& trail,
                          int32_t indent);
    // A run past the line's end: a collapsible space stays at no width and ends the line, a
    // recorded break ends the line there, a line narrowed by floats moves down.
    overflow fit_run(line_state& ls, int first, int i, bool space_first, int64_t lead,
                     int64_t trail, int64_t& total);
    // Finishing a line: its trailing space, height, baseline and width, the free span at its
    // height and the visual order of its runs.
    para_seg finish_line(line_state& ls, int first, int last);
    // Where the line's pen starts: after flex distribution, by the alignment, justified lines
    // but the paragraph's last widening their runs that end in a space.
    int64_t align_line(line_state& ls, para_seg& line, int32_t indent, bool last_line);
    // Each run of the line at the pen: static positions, float heights, inline-blocks by their
    // vertical-align.
    void place_runs(const para_seg& line, int64_t pen);

    para& p_;
    view* v_;
    gool::surface& surface_;
    const html::style& s_;
    tool::array<text_run>& runs_;
    const bool preserve_;
    const bool rtl_;
    const int32_t own_line_height_;
    const int32_t own_ascent_;
    const bool unrestricted_;
    int64_t y_ = 0;
    int32_t clear_;
    block* root_ = nullptr;
    int32_t cw_;
    int32_t space_width_cache_ = -1;
    block* space_font_of_ = nullptr;
    std::vector<bool> float_placed_;
    baseline_chain offsets_;
    gool::size first_offset_;
};

// The runs as measured serve this layout: text appended since they were measured drops the
// intrinsic caches, and a change inside a span leaves runs that no longer match the subtree
// (they would point into text or elements that have moved); an unrestricted text is
// measured for every layout.
bool runs_stand(view* v, para& p, const html::style& s) {
    return !p.runs.is_empty() && p.intrinsic[intrinsic_max_width] != UNDEFINED_SIZE &&
           p.intrinsic[intrinsic_min_width] != UNDEFINED_SIZE && p.runs_match_content(v) &&
           s.chars.text_wrap != 1;
}

bool preserves_spaces(const html::style& s) {
    return s.chars.white_space == white_space_pre || s.chars.white_space == white_space_prewrap;
}

line_layout::line_layout(para& p, view* v, gool::surface& surface, const html::style& s,
                         block* root)
    : p_(p), v_(v), surface_(surface), s_(s), runs_(p.runs), preserve_(preserves_spaces(s)),
      rtl_(s.chars.direction == direction_rtl), own_line_height_(defined_or_zero(p.line_height)),
      own_ascent_(defined_or_zero(p.ascent)), unrestricted_(s.chars.text_wrap == 1),
      clear_(s.rect.clear == UNDEFINED_INT ? 0 : s.rect.clear) {
    if (p_.floats) p_.floats->reset();
    root_ = root ? root : p_.formatting_root(v_);
    cw_ = p_.content_size.width;
}

void line_layout::set_span_edges() {
    block* previous = &p_;
    for (int i = 0; i < runs_.size(); ++i) {
        text_run& r = runs_[i];
        block* e = r.element;
        block* next = i + 1 < runs_.size() ? runs_[i + 1].element : &p_;
        if (e != &p_ && e != previous) e->width_pass(v_, cw_, p_.content_size.height);
        r.lead = r.trail = 0;
        if (e != &p_ && e->is_para() && static_cast<para*>(e)->is_inline_span(v_)) {
            if (e != previous) {
                block* stop = common_container(previous, e);
                int64_t lead = 0;
                for (block* b = e; b && b != stop && b != &p_; b = b->parent)
                    lead += left_frame(b);
                r.lead = bound_layout(lead);
            }
            if (e != next) {
                block* stop = common_container(next, e);
                int64_t trail = 0;
                for (block* b = e; b && b != stop && b != &p_; b = b->parent)
                    trail += right_frame(b);
                r.trail = bound_layout(trail);
            }
        }
        previous = e;
    }
}

gool::range line_layout::free_span(int64_t band_y, int32_t height) const {
    gool::range out;
    root_->float_free_range(out, bound_layout(band_y), height, &p_);
    return out;
}

int32_t line_layout::space_width(block* e) {
    if (e != space_font_of_ || space_width_cache_ < 0) {
        surface_.select_font(e->get_font(v_));
        space_width_cache_ = surface_.text_width(u" ", 1);
        space_font_of_ = e;
    }
    return space_width_cache_;
}

int64_t line_layout::build_lines() {
    float_placed_.assign(size_t(runs_.size()), false);
    // The first line starts after the text-indent, or after an inside list marker, and is at
    // least as high as the marker.
    first_offset_ = first_line_marker_size(v_, &p_, s_);
    int first = 0;
    while (first < runs_.size()) {
        line_state ls;
        int32_t indent = start_line(ls, first);
        int last = fill_line(ls, first, indent);
        para_seg line = finish_line(ls, first, last);
        place_runs(line, align_line(ls, line, indent, last == runs_.size() - 1));
        p_.lines.push(line);
        y_ += line.height;
        first = line.last_run + 1;
    }
    return y_;
}

// The lines stay when the runs are the paragraph's own text, left to right and not justified,
// no float narrows a line, every line but the last ends at a hard break and the last at the
// last run, and each line's natural widths fit the content width: then no run overflows
// at this width, as none did at the last one, so line breaking finds the same lines with the
// same run widths; only the alignment of each line depends on the width. The widths of a
// line's runs summing to its width show that no justification widened them, and its height
// and baseline are checked against the paragraph's metrics now.
int64_t line_layout::keep_lines() {
    tool::array<para_seg>& lines = p_.lines;
    if (lines.is_empty() || p_.children.size() != 0 || rtl_ || p_.has_rtl_runs) return -1;
    if (s_.para.text_align == align_justify) return -1;
    if (root_->floats && !root_->floats->is_empty()) return -1;
    first_offset_ = first_line_marker_size(v_, &p_, s_);
    int64_t top = 0;
    int next = 0;
    for (int k = 0; k < lines.size(); ++k) {
        const para_seg& line = lines[k];
        if (line.first_run != next || line.last_run < line.first_run ||
            line.last_run >= runs_.size() || line.natural_top != top)
            return -1;
        bool last = k == lines.size() - 1;
        if (last ? line.last_run != runs_.size() - 1
                 : runs_[line.last_run].text[0] != carriage_return)
            return -1;
        // Runs of the paragraph's own text give every line its own height and baseline;
        // the first is at least as high as a marker or indent.
        int32_t least = k == 0 ? std::max(own_line_height_, first_offset_.height) : 0;
        int32_t baseline =
            least > own_line_height_ ? (least - own_line_height_) / 2 + own_ascent_ : own_ascent_;
        if (line.height != std::max(own_line_height_, least) || line.baseline != baseline)
            return -1;
        gool::range span = free_span(top, std::max(1, line.height));
        if (span.start != 0 || span.end != cw_ - 1) return -1;
        int64_t need = k == 0 ? first_offset_.width : 0, width = 0;
        for (int i = line.first_run; i <= line.last_run; ++i) {
            const text_run& r = runs_[i];
            if (r.element != &p_ || r.lead != 0 || r.trail != 0) return -1;
            need += r.natural_width;
            width += r.width;
        }
        if (width != line.width || need > cw_) return -1;
        top += line.height;
        next = line.last_run + 1;
    }
    // Each line's free span is the whole content width. A line aligned to the start (the
    // left, as the text runs left to right) starts at its indent, and its runs, all of the
    // paragraph's own text, only follow one another from there.
    int32_t align = s_.para.text_align;
    bool at_start = cw_ > 0 && (align == 0 || align == UNDEFINED_INT || align == align_left);
    for (int k = 0; k < lines.size(); ++k) {
        para_seg& line = lines[k];
        line.top = line.natural_top;
        int32_t indent = k == 0 ? first_offset_.width : 0;
        if (at_start) {
            int64_t pen = indent;
            for (int i = line.first_run; i <= line.last_run; ++i) {
                text_run& r = runs_[i];
                r.x = bound_layout(pen + r.lead);
                pen += r.total();
            }
            continue;
        }
        line_state ls;
        ls.span = gool::range(0, cw_ - 1);
        place_runs(line, align_line(ls, line, indent, k == lines.size() - 1));
    }
    y_ = top;
    return y_;
}

int32_t line_layout::start_line(line_state& ls, int first) {
    if (clear_) y_ = root_->float_clear_y(bound_layout(y_), clear_, &p_);
    ls.span = free_span(y_, own_line_height_);
    if (ls.span.start > ls.span.end) {
        int64_t need = runs_[first].total();
        y_ = root_->float_fit_y(bound_layout(y_), 1, bound_layout(need), &p_);
        ls.span = free_span(y_, own_line_height_);
    }
    bool first_line = p_.lines.is_empty();
    int32_t indent = first_line ? first_offset_.width : 0;
    if (first_line) ls.least = std::max(own_line_height_, first_offset_.height);
    ls.x = int64_t(ls.span.start) + indent;
    return indent;
}

int line_layout::fill_line(line_state& ls, int first, int32_t indent) {
    int last = first;
    for (int i = first; i < runs_.size(); ++i) {
        text_run& r = runs_[i];
        block* e = r.element;
        run_kind kind = kind_of(v_, &p_, e);
        bool is_text = kind == run_kind::own_text || kind == run_kind::span_text;
        bool space_first = is_text && starts_with_space(r);
        if (!space_first || preserve_) ++ls.leading;
        r.width = ls.leading == 0 ? 0 : r.natural_width;
        int64_t lead = r.lead, trail = r.trail;
        item_metrics m = size_run(ls, i, kind, lead, trail, indent);
        bool ends_after = false;
        if (is_text) {
            if (r.text[0] == carriage_return) {
                r.width = 0;
                ends_after = true;
            } else if (!space_first) {
                ++ls.content;
            }
        }
        r.x = bound_layout(ls.x + lead);
        int64_t total = lead + r.width + trail;
        if (ls.x + total - 1 > ls.span.end) {
            overflow fit = fit_run(ls, first, i, space_first, lead, trail, total);
            if (fit == overflow::line_ends_at_break) return ls.break_run;
            if (fit == overflow::ends_line_after) ends_after = true;
        }
        if (!(space_first && kind == run_kind::span_text)) {
            ls.above = std::max(ls.above, m.above);
            ls.below = std::max(ls.below, m.below);
            ls.least = std::max(ls.least, m.least);
        }
        ls.x += total;
        ls.width += total;
        bool opportunity = false;
        if (kind == run_kind::floated || kind == run_kind::atomic) {
            opportunity = true;
        } else {
            char16_t next = i + 1 < runs_.size() ? runs_[i + 1].text[0] : 0;
            opportunity = unrestricted_ || para::can_break_between(last_char(r), next);
        }
        if (opportunity && run_element_may_wrap(v_, e, &p_)) {
            ls.break_run = i;
            ls.saved_above = ls.above;
            ls.saved_below = ls.below;
            ls.saved_least = ls.least;
            ls.saved_width = ls.width;
            ls.saved_flex = ls.flex_total;
        }
        last = i;
        if (ends_after) break;
    }
    return last;
}

item_metrics line_layout::size_run(line_state& ls, int i, run_kind kind, int64_t& lead,
                                   int64_t& trail, int32_t indent) {
    text_run& r = runs_[i];
    block* e = r.element;
    item_metrics m;
    if (kind == run_kind::own_text) {
        m.above = own_ascent_;
        m.below = own_line_height_ - own_ascent_;
        return m;
    }
    int32_t element_clear = resolved_style(e, v_).rect.clear;
    if (element_clear != UNDEFINED_INT && element_clear != 0 && element_clear != clear_) {
        clear_ = element_clear;
        y_ = root_->float_clear_y(bound_layout(y_), clear_, &p_);
    }
    if (kind != run_kind::span_text) size_atomic(v_, e);
    if (kind == run_kind::span_text || kind == run_kind::atomic)
        m = metrics_of(v_, e, kind == run_kind::span_text, offsets_);
    if (kind == run_kind::absolute) {
        r.width = 0;
        lead = trail = 0;
        r.lead = r.trail = 0;
    } else if (kind == run_kind::floated) {
        r.width = 0;
        if (!float_placed_[size_t(i)]) {
            float_placed_[size_t(i)] = true;
            int64_t at = ls.content ? y_ + ls.above + ls.below : y_;
            if (e->float_code(v_) == 2)
                root_->add_right_float(v_, bound_layout(at), e);
            else
                root_->add_left_float(v_, bound_layout(at), e);
            ls.span = free_span(y_, own_line_height_);
            if (ls.content == 0) ls.x = int64_t(ls.span.start) + indent;
        }
    } else if (kind == run_kind::atomic) {
        r.width = r.natural_width = atomic_width(e);
        ++ls.content;
        ls.flex_total += horizontal_flex_weight(*e->get_style(v_));
    }
    return m;
}

line_layout::overflow line_layout::fit_run(line_state& ls, int first, int i, bool space_first,
                                           int64_t lead, int64_t trail, int64_t& total) {
    text_run& r = runs_[i];
    if (space_first && !preserve_ && run_element_may_wrap(v_, r.element, &p_)) {
        // A collapsible space that overflows stays on the line at no width and ends it, so
        // the word before it stays too.
        r.width = 0;
        total = lead + trail;
        return overflow::ends_line_after;
    }
    if (ls.break_run >= first) {
        ls.above = ls.saved_above;
        ls.below = ls.saved_below;
        ls.least = ls.saved_least;
        ls.width = ls.saved_width;
        ls.flex_total = ls.saved_flex;
        return overflow::line_ends_at_break;
    }
    if ((ls.span.start != 0 || ls.span.end != cw_ - 1) && ls.moved_for != i) {
        ls.moved_for = i;
        int32_t old_start = ls.span.start;
        y_ = root_->float_fit_y(bound_layout(y_), std::max(1, ls.above + ls.below),
                                bound_layout(total), &p_);
        ls.span = free_span(y_, std::max(1, ls.above + ls.below));
        int64_t dx = int64_t(ls.span.start) - old_start;
        ls.x += dx;
        for (int k = first; k < i; ++k)
            runs_[k].x = bound_layout(runs_[k].x + dx);
        r.x = bound_layout(ls.x + lead);
    }
    return overflow::stays;
}

para_seg line_layout::finish_line(line_state& ls, int first, int last) {
    text_run& tail = runs_[last];
    run_kind tail_kind = kind_of(v_, &p_, tail.element);
    if ((tail_kind == run_kind::own_text || tail_kind == run_kind::span_text) &&
        ends_with_space(tail)) {
        int32_t take = std::min(space_width(tail.element), tail.width);
        tail.width -= take;
        ls.width -= take;
    }
    para_seg line;
    line.height = bound_extent(int64_t(ls.above) + ls.below);
    line.baseline = ls.above;
    if (ls.least > line.height) {
        line.baseline = (ls.least - line.height) / 2 + ls.above;
        line.height = ls.least;
    }
    line.width = bound_layout(ls.width);
    line.first_run = first;
    line.last_run = last;
    line.top = line.natural_top = bound_layout(y_);
    ls.span = free_span(y_, std::max(1, line.height));
    if (last > first && (rtl_ || p_.has_rtl_runs))
        p_.order_line_bidi(v_, line,
                           rtl_                                       ? 1
                           : s_.chars.direction == UNDEFINED_CODE_255 ? 0xFF
                                                                      : 0);
    return line;
}

int64_t line_layout::align_line(line_state& ls, para_seg& line, int32_t indent, bool last_line) {
    int32_t align = s_.para.text_align;
    if (align == 0 || align == UNDEFINED_INT) align = rtl_ ? align_right : align_left;
    if (ls.span.start > ls.span.end) return 0;
    int64_t x1 = ls.span.start, x2 = ls.span.end;
    int64_t avail = x2 - x1 + 1;
    if (ls.flex_total != 0) {
        p_.distribute_line_flex(v_, int32_t(x1), int32_t(x2), line);
        align = align_left;
    }
    int64_t w = line.width;
    switch (align) {
    case align_right:
        return x2 - w - indent + 1;
    case align_center:
        if (w > avail) return rtl_ ? x2 - w - indent + 1 : x1 + indent;
        return x1 + (x2 - w - x1) / 2;
    case align_justify: {
        int64_t extra = avail - w - indent;
        if (last_line || extra <= 0 || extra >= avail / 3)
            return rtl_ ? x2 - w - indent + 1 : x1 + indent;
        // The extra pixels go to the runs that end in a space, the last run of the line
        // excepted: extra / n each, one more to the first extra mod n of them.
        int64_t n = 0;
        for (int k = line.first_run; k < line.last_run; ++k)
            if (ends_with_space(runs_[k])) ++n;
        if (n > 0) {
            int64_t share = extra / n, more = extra % n;
            for (int k = line.first_run; k < line.last_run; ++k) {
                if (!ends_with_space(runs_[k])) continue;
                runs_[k].width = bound_extent(runs_[k].width + share + (more > 0 ? 1 : 0));
                if (more > 0) --more;
            }
            extra = 0;
        }
        return rtl_ && extra > 0 ? x2 - w - indent + 1 : x1 + indent;
    }
    default:
        return x1 + indent;
    }
}

// The offset of an inline-block's content box from its line's top by its vertical-align.
int64_t atomic_offset(view* v, block* e, int32_t valign, const para_seg& line,
                      baseline_chain& offsets) {
    switch (valign) {
    case valign_top:
        return top_frame(e);
    case valign_bottom:
        return int64_t(line.height) - e->content_size.height - bottom_frame(e);
    case valign_middle:
        return (int64_t(line.height) - e->content_size.height - top_frame(e) - bottom_frame(e)) /
                   2 +
               top_frame(e);
    default:
        return int64_t(top_frame(e)) - e->baseline(v) + offsets.offset_of(v, e) + line.baseline;
    }
}

void line_layout::place_runs(const para_seg& line, int64_t pen) {
    for (int k = line.first_run; k <= line.last_run; ++k) {
        text_run& r = runs_[k];
        block* e = r.element;
        run_kind kind = kind_of(v_, &p_, e);
        r.x = bound_layout(pen + r.lead);
        pen += r.total();
        if (kind == run_kind::absolute) {
            e->static_position = gool::point(bound_layout(int64_t(r.x) + left_frame(e)),
                                             bound_layout(int64_t(line.top) + top_frame(e)));
            e->layout_positioned(v_);
        } else if (kind == run_kind::floated) {
            e->set_height(v_, e->content_size.height);
        } else if (kind == run_kind::atomic) {
            if (e->flags & sized_externally) continue;
            tool::handle<html::style> es = e->get_style(v_);
            int64_t offset = atomic_offset(v_, e, es->rect.vertical_align, line, offsets_);
            e->content_origin = gool::point(bound_layout(int64_t(r.x) + left_frame(e)),
                                            bound_layout(line.top + offset));
            if (e->content_size.width == 0) e->width_pass(v_, cw_, p_.content_size.height);
            r.width = atomic_width(e);
            if (vertical_frames_flex(*es))
                e->place_in_height(v_, line.height, true, line.top);
            else
                e->set_height(v_, outer_line_height_of(v_, e) - top_frame(e) - bottom_frame(e));
        }
    }
}

} // namespace

void para::layout_content(view* v) {
    if (flags & measuring) return;
    if (!v) return;
    gool::surface& surface = *services_of(v)->ensure_drawing_surface();
    read_font_metrics(v, surface);
    if (flow_display(v) == display_inline && parent && parent->is_para()) {
        intrinsic[intrinsic_min_width] = 0;
        intrinsic[intrinsic_height] = 0;
        return;
    }
    tool::handle<html::style> s = get_style(v);
    bool remeasured = !runs_stand(v, *this, *s);
    if (remeasured) {
        runs.clear();
        measure_runs(v, runs, this);
        read_font_metrics(v, surface);
    }
    if (runs.is_empty()) {
        int32_t h = preserves_spaces(*s) ? defined_or_zero(line_height) : 0;
        intrinsic[intrinsic_height] = h;
        content_size.height = h;
        lines.clear();
        return;
    }
    line_layout layout(*this, v, surface, *s);
    // A change of width alone often leaves the lines as they were.
    if (!remeasured) {
        int64_t kept = layout.keep_lines();
        if (kept >= 0) {
            intrinsic[intrinsic_height] = bound_extent(kept);
            content_size.height = bound_extent(kept);
            return;
        }
    }
    if (has_rtl_runs || s->chars.direction == direction_rtl)
        sort_text_runs(runs.head(), runs.size());

    lines.clear();
    layout.set_span_edges();
    int64_t height = layout.build_lines();
    if (floats && !floats->is_empty()) height = std::max<int64_t>(height, floats->bottom_extent());
    intrinsic[intrinsic_height] = bound_extent(height);
    content_size.height = bound_extent(height);
}

// The font metrics the last layout read stand with the runs: a change of font or text drops
// the runs' measures.
bool para::keep_lines_at_width(view* v, block* root, int32_t width) {
    if (!v || (flags & measuring) || lines.is_empty() || (floats && !floats->is_empty()) ||
        is_style_unresolved() || intrinsic[intrinsic_height] == UNDEFINED_SIZE ||
        !runs_stand(v, *this, *style))
        return false;
    int32_t previous = content_size.width;
    content_size.width = width;
    line_layout layout(*this, v, *services_of(v)->ensure_drawing_surface(), *style, root);
    if (layout.keep_lines() != intrinsic[intrinsic_height]) {
        content_size.width = previous;
        return false;
    }
    laid_out_box_size.width = width;
    // At its lines' own height the paragraph's lines keep the tops keep_lines gave them, and
    // the height pass has only the block's part to do.
    if (content_size.height == intrinsic[intrinsic_height])
        block::apply_height(v, content_size.height);
    else
        apply_height(v, content_size.height);
    return true;
}

void para::order_line_bidi(view* v, para_seg& line, int base_direction) {
    view_services::bidi_work_buffers& b = services_of(v)->bidi_buffers;
    b.chars.clear();
    b.run_of_char.clear();
    int count = line.last_run - line.first_run + 1;
    if (count <= 1) return;
    for (int k = line.first_run; k <= line.last_run; ++k) {
        const text_run& r = runs[k];
        if (r.length == 1 && is_placeholder_char(r.text[0])) {
            b.chars.push(base_direction == 1 ? char16_t(0x05D0) : u'A');
            b.run_of_char.push(k);
            continue;
        }
        b.chars.append(r.text, r.length);
        for (int u = 0; u < r.length; ++u)
            b.run_of_char.push(k);
    }
    if (!b.analyzer) b.analyzer = new tool::bidi_analyzer();
    int direction = base_direction == 1 ? 1 : base_direction == 0 ? 0 : -1;
    b.analyzer->analyze(b.chars.head(), b.chars.size(), direction);
    b.runs.clear();
    // A text run is copied once even when directional runs split it.
    b.copied.clear();
    b.copied.set_size(count, 0);
    auto copy = [&](int k, bool rtl) {
        if (b.copied[k - line.first_run]) return;
        b.copied[k - line.first_run] = 1;
        text_run r = runs[k];
        r.rtl = rtl ? 1 : 0;
        b.runs.push(r);
    };
    for (tool::bidi_run* d = b.analyzer->first_in_display(); d; d = d->display_next) {
        if (d->end <= d->start) continue;
        int a = b.run_of_char[d->start], z = b.run_of_char[d->end - 1];
        if (d->is_rtl()) {
            for (int k = z; k >= a; --k)
                copy(k, true);
        } else {
            for (int k = a; k <= z; ++k)
                copy(k, false);
        }
    }
    for (int k = line.first_run; k <= line.last_run; ++k)
        copy(k, runs[k].rtl != 0);
    for (int k = 0; k < b.runs.size() && k < count; ++k)
        runs[line.first_run + k] = b.runs[k];
    b.analyzer->clear();
}

void para::distribute_line_flex(view* v, int x1, int x2, para_seg& line) {
    int64_t free = int64_t(x2) - x1 + 1 - line.width;
    if (free <= 0) return;
    flex_distributor_array d;
    tool::array<int> flexing;
    int32_t cw = content_size.width;
    for (int k = line.first_run; k <= line.last_run; ++k) {
        block* e = runs[k].element;
        if (kind_of(v, this, e) != run_kind::atomic) continue;
        tool::handle<html::style> es = e->get_style(v);
        const rect_style& r = es->rect;
        if (horizontal_flex_weight(*es) == 0 && !ll::is_flex(r.width)) continue;
        free += atomic_width(e);
        flexing.push(k);
        auto edge = [&](const size_value& length) {
            int32_t fixed = 0, flex = 0, second = 0;
            length.split_x(e, cw, fixed, flex, second);
            d.add(bound_extent(fixed), 0, flex, second);
        };
        edge(r.margin[side_left]);
        edge(ll::border_length(r, side_left));
        edge(r.padding[side_left]);
        int32_t fixed = 0, flex = 0, second = 0;
        r.width.split_x(e, cw, fixed, flex, second);
        int32_t least = flex ? e->get_min_width(v) : e->content_size.width;
        int32_t most = e->get_max_width(v, true, 0);
        d.add(bound_extent(least), bound_extent(most), flex, second);
        edge(r.padding[side_right]);
        edge(ll::border_length(r, side_right));
        edge(r.margin[side_right]);
    }
    if (flexing.is_empty()) return;
    d.distribute(bound_extent(free), true);
    for (int n = 0; n < flexing.size(); ++n) {
        text_run& run = runs[flexing[n]];
        block* e = run.element;
        flex_item* it = d.first() + n * 7;
        e->margins.left = bound_layout(it[0].result);
        e->borders.left = bound_extent(it[1].result);
        e->paddings.left = bound_extent(it[2].result);
        e->content_size.width = bound_extent(it[3].result);
        e->paddings.right = bound_extent(it[4].result);
        e->borders.right = bound_extent(it[5].result);
        e->margins.right = bound_layout(it[6].result);
        e->layout_content(v);
        e->set_height(v, e->used_height_in_container(v));
        run.width = run.natural_width = atomic_width(e);
    }
    int32_t above = 0, below = 0, least = 0;
    baseline_chain offsets;
    for (int k = line.first_run; k <= line.last_run; ++k) {
        block* e = runs[k].element;
        run_kind kind = kind_of(v, this, e);
        item_metrics m;
        if (kind == run_kind::own_text) {
            m.above = defined_or_zero(ascent);
            m.below = defined_or_zero(line_height) - m.above;
        } else if (kind == run_kind::span_text || kind == run_kind::atomic) {
            m = metrics_of(v, e, kind == run_kind::span_text, offsets);
        }
        above = std::max(above, m.above);
        below = std::max(below, m.below);
        least = std::max(least, m.least);
    }
    line.height = bound_extent(int64_t(above) + below);
    line.baseline = above;
    if (least > line.height) {
        line.baseline = (least - line.height) / 2 + above;
        line.height = least;
    }
}

void para::apply_height(view* v, int h) {
    block::apply_height(v, h);
    if (flow_display(v) == display_inline && parent && parent->is_para()) return;
    int32_t natural = defined_or_zero(intrinsic[intrinsic_height]);
    int64_t offset = 0;
    if (natural < content_size.height) {
        int32_t valign = resolved_style(this, v).rect.vertical_align;
        int64_t difference = int64_t(content_size.height) - natural;
        if (valign == valign_middle)
            offset = difference / 2;
        else if (valign == valign_bottom)
            offset = difference;
    }
    for (para_seg& line : lines)
        line.top = bound_layout(line.natural_top + offset);
}

int para::first_line_baseline(view* v) {
    (void)v;
    if (lines.is_empty()) return defined_or_zero(ascent);
    return lines[0].top + lines[0].baseline;
}

int para::first_line_bottom(view* v) {
    (void)v;
    if (lines.is_empty()) return defined_or_zero(line_height);
    return lines[0].top + lines[0].height;
}

int para::baseline(view* v) {
    if (!lines.is_empty()) return top_frame(this) + lines.last().top + lines.last().baseline;
    if (flow_display(v) == display_inline && parent && parent->is_para())
        return defined_or_zero(ascent);
    return top_frame(this) + defined_or_zero(ascent);
}

int para::outer_line_height(view* v) {
    if (flow_display(v) == display_inline && parent && parent->is_para())
        return defined_or_zero(line_height);
    return bound_extent(int64_t(content_size.height) + top_frame(this) + bottom_frame(this));
}

void para::line_metrics(view* v, int& top, int& height, int& line_baseline) {
    top = 0;
    height = outer_line_height(v);
    line_baseline = baseline(v);
}

// The shift of an inline paragraph's baseline from its parent's, by its vertical-align.
int para::baseline_offset(view* v) {
    if (!(flow_display(v) == display_inline && parent && parent->is_para())) return 0;
    int offset = 0;
    (void)baseline_offset_over(v, parent->baseline_offset(v), offset);
    return offset;
}

bool para::baseline_offset_over(view* v, int parent_offset, int& offset) {
    offset = 0;
    if (!(flow_display(v) == display_inline && parent && parent->is_para())) return false;
    para* p = static_cast<para*>(parent);
    int64_t c = parent_offset;
    int64_t parent_height = defined_or_zero(p->line_height);
    int64_t parent_ascent = defined_or_zero(p->ascent);
    int64_t h = defined_or_zero(line_height); // the outer line height of an inline span
    int64_t b = baseline(v);
    int64_t shift = c;
    switch (resolved_style(this, v).rect.vertical_align) {
    case valign_middle:
        shift = c + ((2 * b - h) - (2 * parent_ascent - parent_height)) / 2;
        break;
    case valign_text_top:
        shift = c + b - parent_ascent;
        break;
    case valign_text_bottom:
        shift = c + (parent_height - parent_ascent) - h + b;
        break;
    case valign_sub:
        shift = c + parent_height / 3;
        break;
    case valign_super:
        shift = c - parent_height / 3;
        break;
    case valign_auto:
    case valign_baseline:
    default:
        break;
    }
    offset = bound_layout(shift);
    return true;
}

int baseline_chain::offset_of(view* v, block* e) {
    if (!e->is_para()) return e->baseline_offset(v);
    while (!chain_.is_empty() && chain_.last().element != e->parent)
        chain_.pop();
    int parent_offset = 0;
    if (!chain_.is_empty()) {
        parent_offset = chain_.last().offset;
    } else if (e->parent) {
        // The parent (mostly the paragraph itself) opens the chain, so that its other
        // children's runs find its offset there.
        parent_offset = e->parent->baseline_offset(v);
        chain_.push(entry{e->parent, parent_offset});
    }
    entry taken;
    taken.element = e;
    (void)static_cast<para*>(e)->baseline_offset_over(v, parent_offset, taken.offset);
    chain_.push(taken);
    return taken.offset;
}

} // namespace html
