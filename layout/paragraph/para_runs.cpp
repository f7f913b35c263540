// A paragraph's text runs: the display text (content replacement and text-transform), cutting
// the text into runs at script, direction and word boundaries, flattening inline spans into the
// host paragraph's runs, measuring every run on the view's measuring surface, the break rule and
// the minimum and maximum content widths.
#include "layout/paragraph/para_runs.h"

#include "css/cascade/style_reading.h"
#include "dom/html_element.h"

#include "core/tool_bidi.h"
#include "core/tool_unicode.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/view_services.h"
#include "graphics/font.h"
#include "graphics/gool_surface.h"
#include "layout/box/html_layout_lengths.h"

#include <algorithm>

namespace html {

namespace ll = layout_lengths;

namespace {

constexpr char16_t line_feed = 0x0A;
constexpr char16_t carriage_return = 0x0D;
constexpr char16_t soft_hyphen = 0x00AD;
constexpr int32_t text_wrap_unrestricted = 1;
constexpr int32_t text_wrap_none = 2;
constexpr int32_t text_wrap_suppress = 3;

bool preserves_spaces(const style& s) {
    return s.chars.white_space == white_space_pre || s.chars.white_space == white_space_prewrap;
}

bool style_may_wrap(const style& s) {
    if (s.chars.text_wrap == text_wrap_none || s.chars.text_wrap == text_wrap_suppress)
        return false;
    int32_t ws = s.chars.white_space;
    return ws == UNDEFINED_INT || ws == white_space_normal || ws == white_space_prewrap;
}

bool is_unrestricted(const style& s) {
    return s.chars.text_wrap == text_wrap_unrestricted;
}

int32_t width_of(gool::surface& surface, const char16_t* text, int32_t length) {
    return surface.text_width(text, length);
}

// The fixed fraction of the line height that the narrow spaces take.
int32_t narrow_space_width(char16_t c, int32_t h, gool::surface& surface) {
    switch (c) {
    case 0x2004:
        return 5 * h / 18;
    case 0x2005:
        return 4 * h / 18;
    case 0x2006:
        return 3 * h / 18;
    case 0x2009:
        return h / 18;
    case 0x2007:
        return width_of(surface, u"9", 1);
    default:
        return 0; // U+200B
    }
}

int32_t left_frame(const block* e) {
    return e->margins.left + e->borders.left + e->paddings.left;
}
int32_t right_frame(const block* e) {
    return e->margins.right + e->borders.right + e->paddings.right;
}

bool all_spaces(const text_run& r) {
    for (int i = 0; i < r.length; ++i)
        if (r.text[i] > 0x20) return false;
    return true;
}

bool is_floated(view* v, block* e) {
    return e->float_code(v) != 0;
}

bool is_absolute(view* v, block* e) {
    int32_t p = resolved_style(e, v).rect.position;
    return p == position_absolute || p == position_fixed;
}

} // namespace

// Upper-cases the first letter of every word: spaces, controls, quotes, brackets, ASCII
// punctuation, CR and LF start a word; digits end a word start unchanged.
void text_transform_capitalize(tool::array<char16_t>& t) {
    bool word_start = true;
    for (int i = 0; i < t.size(); ++i) {
        int cls = tool::line_break_class(t[i]);
        if (cls == tool::line_break_space || cls == tool::line_break_bracket ||
            cls == tool::line_break_punctuation || cls == tool::line_break_cr ||
            cls == tool::line_break_lf) {
            word_start = true;
        } else if (word_start) {
            t[i] = tool::towupper(t[i]);
            word_start = false;
        }
    }
}

bool is_text_transform(int32_t transform) {
    return transform == transform_capitalize || transform == transform_uppercase ||
           transform == transform_lowercase;
}

void transform_text(tool::array<char16_t>& text, int32_t transform) {
    if (transform == transform_capitalize) {
        text_transform_capitalize(text);
    } else if (transform == transform_uppercase) {
        for (char16_t& c : text)
            c = tool::towupper(c);
    } else if (transform == transform_lowercase) {
        for (char16_t& c : text)
            c = tool::towlower(c);
    }
}

wchars para::display_text() const {
    return transformed_text.is_empty() ? wchars(text) : wchars(transformed_text);
}

void para::apply_text_transform(view* v, int unused, const html::style& s) {
    (void)unused;
    int32_t transform = s.chars.text_transform;
    bool transforms = is_text_transform(transform);
    const tool::ustring& content = s.rect.content;
    if (!transforms && content.is_empty()) {
        if (transformed_text.is_empty()) return;
        transformed_text.clear();
        if (v) services_of(v)->request_element_update(this, true);
        return;
    }
    bool changed = false;
    if (!content.is_empty()) {
        bool same = transformed_text.size() == content.length();
        for (int i = 0; same && i < content.length(); ++i)
            same = transformed_text[i] == content.c_str()[i];
        if (!same) {
            transformed_text.clear();
            transformed_text.append(content.c_str(), content.length());
            changed = true;
        }
    } else {
        transformed_text.clear();
        transformed_text.append(text.head(), text.size());
    }
    transform_text(transformed_text, transform);
    if ((transforms || changed) && v) services_of(v)->request_element_update(this, true);
}

bool para::can_break_between(char16_t last, char16_t next) {
    if (last == u' ' || last == 0x200B || last == carriage_return || last == line_feed ||
        last == soft_hyphen)
        return true;
    switch (next) {
    case u',':
    case u';':
    case u'.':
    case u'!':
    case u'?':
    case 0x3002:
    case 0x3001:
    case 0x3005:
    case 0x4EDD:
    case 0x30FD:
    case 0x30FE:
    case 0x309D:
    case 0x309E:
        return false;
    default:
        break;
    }
    switch (last) {
    case u'-':
    case u')':
    case u'/':
    case u'\\':
    case u'!':
    case u'?':
        return true;
    default:
        break;
    }
    if (is_placeholder_char(last) || last >= 0x3000) return true;
    return last >= 0x0E00 && last <= 0x0E7F && last != 0x0E33;
}

bool run_element_may_wrap(view* v, block* element, const block* host) {
    if (!element) return true;
    block* decides = element;
    const bool own =
        element == host || (element->is_para() && static_cast<para*>(element)->is_inline_span(v));
    if (!own && element->parent) decides = element->parent;
    return style_may_wrap(resolved_style(decides, v));
}

bool para::element_may_wrap(view* v, block* element) {
    // Outside a line layout the host is the paragraph that lays the element out: the element
    // itself unless it stands in a paragraph's text.
    const bool in_host_text = element && element->parent && element->parent->is_para();
    return run_element_may_wrap(v, element, in_host_text ? nullptr : element);
}

namespace {

// What the run classifier answers for each ASCII unit, asked once: the classes the unit starts
// a run with, whether it is a boundary inside a run of its own classes (brackets are), the
// direction it reports there, and whether it joins a run of other classes (as marks do; no
// unit is taken as one unless the classifier answers so for another unit's classes). An ASCII
// unit of the current run's classes that is no boundary leaves the run as it is, so a stretch
// of them is skipped without asking for each.
struct ascii_run_answers {
    uint32_t low[128];
    uint32_t high[128];
    bool boundary[128];
    bool rtl[128];
    bool joins[128];
    ascii_run_answers() {
        for (char16_t c = 0; c < 128; ++c) {
            low[c] = high[c] = 0;
            bool ignored = false;
            (void)tool::is_text_run_boundary(c, low[c], high[c], ignored);
            uint32_t l = low[c], h = high[c];
            rtl[c] = false;
            boundary[c] = tool::is_text_run_boundary(c, l, h, rtl[c]);
        }
        for (char16_t c = 0; c < 128; ++c) {
            joins[c] = true;
            for (char16_t d = 0; d < 128; ++d) {
                if ((low[d] == 0 && high[d] == 0) || (low[d] == low[c] && high[d] == high[c]))
                    continue;
                uint32_t l = low[d], h = high[d];
                bool ignored = false;
                joins[c] = !tool::is_text_run_boundary(c, l, h, ignored);
                break;
            }
        }
    }
};

const ascii_run_answers& ascii_answers() {
    static const ascii_run_answers answers;
    return answers;
}

// The first unit from p on that is not an ASCII unit of the run's classes continuing it.
inline const char16_t* skip_ascii(const ascii_run_answers& a, const char16_t* p,
                                  const char16_t* end, uint32_t run_low, uint32_t run_high) {
    while (p < end && *p < 128 && a.low[*p] == run_low && a.high[*p] == run_high && !a.boundary[*p])
        ++p;
    return p;
}

// The run of an ASCII first unit, from the answers alone where the run ends at the text's end,
// at a placeholder or at another ASCII unit that the classifier takes as a boundary; 0 where
// the classifier must be asked (a first unit of no classes or one that joins, a non-ASCII or
// joining unit after the run). rtl receives the direction the classifier would report.
int ascii_run_length(const ascii_run_answers& a, const char16_t* start, const char16_t* end,
                     bool& rtl) {
    const char16_t first = *start;
    const uint32_t low = a.low[first], high = a.high[first];
    if (low == 0 && high == 0) return 0;
    const char16_t* p = skip_ascii(a, start + 1, end, low, high);
    rtl = a.rtl[first];
    if (p == end || is_placeholder_char(*p)) return int(p - start);
    const char16_t next = *p;
    if (next >= 128) return 0;
    if (a.low[next] == low && a.high[next] == high) return int(p - start); // a bracket
    if (a.joins[next] || a.joins[first]) return 0;
    // The run ends where the next one's classes start; the classifier reports the direction
    // of the run it ends there, the run's own.
    return int(p - start);
}

} // namespace

const char16_t* skip_run_continuing_ascii(const char16_t* p, const char16_t* end, uint32_t run_low,
                                          uint32_t run_high, bool& rtl) {
    if (run_low == 0 && run_high == 0) return p;
    const ascii_run_answers& a = ascii_answers();
    const char16_t* q = skip_ascii(a, p, end, run_low, run_high);
    if (q > p) rtl = a.rtl[q[-1]];
    return q;
}

int para::next_run_length(const char16_t* start, const char16_t* end, bool& rtl) const {
    char16_t first = *start;
    if (is_placeholder_char(first) || first == carriage_return || first == line_feed) return 1;
    rtl = false;
    if (first < 128) {
        bool ascii_rtl = false;
        if (int n = ascii_run_length(ascii_answers(), start, end, ascii_rtl)) {
            rtl = ascii_rtl;
            return n;
        }
    }
    uint32_t run_low = 0, run_high = 0;
    bool run_rtl = false;
    tool::is_text_run_boundary(first, run_low, run_high, run_rtl);
    const char16_t* p = start + 1;
    bool ended_at_boundary = false;
    if (first != 0x200E && first != 0x200F) {
        // Placeholders are private-use characters, never among the ASCII units skipped.
        while (p < end) {
            p = skip_run_continuing_ascii(p, end, run_low, run_high, run_rtl);
            if (p == end || is_placeholder_char(*p)) break;
            if (tool::is_text_run_boundary(*p, run_low, run_high, run_rtl)) {
                ended_at_boundary = true;
                break;
            }
            ++p;
        }
    }
    // At a boundary the classifier reports the direction of the run it ends, while its classes
    // become the next run's. A run ended otherwise still holds its own classes: asked with the
    // unit that gave them (the first one that is no surrogate), the classifier reports the
    // run's direction, for a run of one unit too.
    if (!ended_at_boundary && (run_low != 0 || run_high != 0)) {
        const char16_t* seed = start;
        while (seed < p && tool::is_surrogate(*seed))
            ++seed;
        if (seed < p) {
            uint32_t low = run_low, high = run_high;
            tool::is_text_run_boundary(*seed, low, high, run_rtl);
        }
    }
    rtl = run_rtl;
    return int(p - start);
}

bool para::is_inline_span(view* v) {
    if (!parent || !parent->is_para()) return false;
    if (flow_display(v) != display_inline) return false;
    int32_t p = resolved_style(this, v).rect.position;
    return p != position_absolute && p != position_fixed && p != position_popup;
}

block* para::placeholder_child(char16_t c) const {
    int i = int(c) - first_placeholder;
    if (i < 0 || i >= children.size()) return nullptr;
    return children[i].ptr();
}

void para::read_font_metrics(view* v, gool::surface& surface) {
    const html::style* s = &resolved_style(this, v);
    surface.select_font(get_font(v));
    int32_t height = 0, font_ascent = 0;
    surface.font_metrics(height, font_ascent);
    line_height = height;
    ascent = font_ascent;
    const length_value& lh = s->chars.line_height.primary;
    if (lh.is_undefined() || lh.unit == unit_keyword) return;
    // A percentage is of the font size, not of the font's line height.
    const length_value& font_size = s->chars.font_size.primary;
    const int32_t font_pixels =
        font_size.is_undefined() ? height : font_size.to_pixels(font_size, height);
    int32_t pixels = bound_extent(lh.to_pixels(font_size, font_pixels));
    ascent = (pixels - height) / 2 + font_ascent;
    line_height = pixels;
}

void para::measure_runs(view* v, tool::array<text_run>& into, para* host) {
    if (!v) return;
    gool::surface& surface = *services_of(v)->ensure_drawing_surface();
    lines.clear();
    bool unrestricted = is_unrestricted(resolved_style(this, v));
    read_font_metrics(v, surface);

    // Collection.
    wchars t = display_text();
    const char16_t* p = t.start;
    const char16_t* end = p + std::min<int32_t>(t.length, max_paragraph_text);
    if (p < end && *p == line_feed) ++p;
    bool rtl = state.has(STATE_IS_RTL);
    int32_t limit = host ? host->content_size.width : 0;
    tool::array<int32_t> extents;
    while (p < end) {
        if (is_placeholder_char(*p)) {
            block* child = placeholder_child(*p);
            if (!child || child->is_hidden_in(v)) {
                ++p;
                continue;
            }
            if (child->is_para() && static_cast<para*>(child)->is_inline_span(v)) {
                static_cast<para*>(child)->measure_runs(v, into, host);
                ++p;
                continue;
            }
            text_run r;
            r.element = child;
            r.text = p;
            r.length = 1;
            r.rtl = rtl;
            into.push(r);
            ++p;
            continue;
        }
        int n = next_run_length(p, end, rtl);
        if (unrestricted && n > 1) {
            // The run is cut into the longest pieces narrower than the host's content width
            // (a piece is at least one character), from one measurement of the whole run.
            surface.select_font(get_font(v));
            tool::slice<int32_t> at;
            surface.text_extent_positions(p, n, at);
            extents.clear();
            extents.append(at.start, at.length);
            int from = 0;
            while (from < n) {
                int32_t before = from > 0 && from - 1 < extents.size() ? extents[from - 1] : 0;
                int k = 1;
                while (from + k < n && from + k < extents.size() &&
                       int64_t(extents[from + k]) - before < limit)
                    ++k;
                if (from + k < n && tool::is_high_surrogate(p[from + k - 1])) ++k;
                text_run r;
                r.element = this;
                r.text = p + from;
                r.length = k;
                r.rtl = rtl;
                into.push(r);
                from += k;
            }
            p += n;
            continue;
        }
        text_run r;
        r.element = this;
        r.text = p;
        r.length = n;
        r.rtl = rtl;
        into.push(r);
        p += n;
    }
    if (&into != &runs) return;

    // Measurement.
    has_rtl_runs = 0;
    block* current = nullptr;
    bool object = false, may_wrap = true, unrestricted_here = false, preserve = false;
    // The width of a space in the current element's font, measured on first use: every other
    // run of a paragraph is a space.
    int32_t space_width = -1;
    auto width_of_space = [&] {
        if (space_width < 0) space_width = width_of(surface, u" ", 1);
        return space_width;
    };
    int64_t line = 0, piece = 0, largest_piece = 0, largest_line = 0;
    bool after_break = true;
    for (int i = 0; i < runs.size(); ++i) {
        text_run& r = runs[i];
        r.natural_width = 0;
        r.index = uint32_t(i) & 0x7FFFFFFFu;
        if (r.rtl) has_rtl_runs = 1;
        if (r.element != current) {
            current = r.element;
            const html::style& cs = resolved_style(current, v);
            unrestricted_here = is_unrestricted(cs);
            preserve = preserves_spaces(cs);
            object = !(current == this ||
                       (current->is_para() && static_cast<para*>(current)->is_inline_span(v)));
            if (!object) surface.select_font(current->get_font(v));
            space_width = -1;
            may_wrap = run_element_may_wrap(v, current, this);
        }
        bool breaks_after = false;
        if (object) {
            block* e = r.element;
            e->width_pass(v, 0, 0);
            if (is_floated(v, e)) {
                if (e->content_size.width > largest_piece) largest_piece = e->min_outer_width(v);
                largest_line += e->max_outer_width(v);
                continue;
            }
            if (!is_absolute(v, e)) {
                r.natural_width =
                    bound_extent(int64_t(left_frame(e)) + e->get_min_width(v) + right_frame(e));
                if (!(e->flags & sized_externally)) e->content_origin = gool::point(0, 0);
            }
            breaks_after = may_wrap;
        } else {
            char16_t c = r.text[0];
            if (r.length == 1 && tool::line_break_class(c) == tool::line_break_narrow_space) {
                r.natural_width = narrow_space_width(c, ll::cache_or_zero(line_height), surface);
            } else if (c == carriage_return || c == soft_hyphen) {
                r.natural_width = 0;
            } else if (c == line_feed || (all_spaces(r) && !preserve)) {
                r.natural_width = width_of_space();
            } else {
                r.natural_width = bound_extent(width_of(surface, r.text, r.length));
            }
            char16_t next = i + 1 < runs.size() ? runs[i + 1].text[0] : 0;
            breaks_after = may_wrap && (unrestricted_here || can_break_between(last_char(r), next));
        }
        r.width = r.natural_width;
        line += r.width;
        piece = after_break ? r.width : piece + r.width;
        largest_piece = std::max(largest_piece, piece);
        largest_line = std::max(largest_line, line);
        if (!object && r.text[0] == carriage_return) line = 0;
        after_break = breaks_after;
    }
    intrinsic[intrinsic_min_width] = unrestricted ? 0 : bound_extent(largest_piece);
    intrinsic[intrinsic_max_width] = bound_extent(std::max(largest_line, line));
}

void para::ensure_measured(view* v) {
    if (intrinsic[intrinsic_min_width] != UNDEFINED_SIZE) return;
    if (flow_display(v) == display_inline && parent && parent->is_para()) {
        intrinsic[intrinsic_min_width] = 0;
        intrinsic[intrinsic_height] = 0;
        return;
    }
    runs.clear();
    lines.clear();
    measure_runs(v, runs, this);
    if (content_size.width != 0) layout_content(v);
}

void para::measure_intrinsic(view* v) {
    if (intrinsic[intrinsic_max_width] != UNDEFINED_SIZE &&
        intrinsic[intrinsic_min_width] != UNDEFINED_SIZE)
        return;
    intrinsic[intrinsic_min_width] = UNDEFINED_SIZE;
    ensure_measured(v);
    if (intrinsic[intrinsic_max_width] == UNDEFINED_SIZE) intrinsic[intrinsic_max_width] = 0;
}

void sort_text_runs(text_run* runs, uint32_t count, tool::sort_depth* depth) {
    tool::quick_sort(
        runs, count, [](const text_run& a, const text_run& b) { return a.index < b.index; },
        [](text_run& a, text_run& b) { text_run::swap(a, b); }, depth);
}

} // namespace html
