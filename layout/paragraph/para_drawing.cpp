// Paragraph drawing: the laid-out lines of a paragraph painted run by run through a plain,
// selection or ellipsis painter, with decorations, the boxes and outlines of inline spans
// (one fragment per line), atomic inline children and the paragraph's floats.
#include "layout/paragraph/para_drawing.h"

#include "css/cascade/style_reading.h"
#include "dom/html_element.h"

#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_selection.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/float_lists.h"
#include "layout/paint/clip_guard.h"
#include "layout/paragraph/para_runs.h"

#include <algorithm>
#include <memory>

namespace html {

namespace ll = layout_lengths;

namespace {

constexpr char16_t soft_hyphen = 0x00AD;
constexpr int32_t valign_top = 16;
constexpr int32_t valign_bottom = 48;
constexpr int32_t text_wrap_none = 2;
constexpr int32_t text_wrap_suppress = 3;
constexpr int32_t text_overflow_ellipsis = 1;
constexpr uint32_t highlight_color = 0xFF00000Du;
constexpr int32_t no_ellipsis_run = -1;
constexpr char16_t ellipsis_text[] = u"...";
// Counts the three dots without the terminating null, so it has to change together with
// ellipsis_text.
constexpr int ellipsis_length = 3;

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would turn a
// far right coordinate into a negative one.
int32_t held(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool meets(const gool::rect& a, const gool::rect& b) {
    return !(a & b).is_empty();
}

// An undefined overflow counts as not clipping. The comparison relies on the clipping values being
// numbered above overflow_visible.
bool content_clips(const rect_style& r) {
    int32_t m = r.max_overflow();
    return m != UNDEFINED_INT && m > overflow_visible;
}

bool is_positioned_style(const rect_style& r) {
    return r.position != UNDEFINED_INT && r.position != position_static;
}

bool is_relative(const rect_style& r) {
    return r.position == position_relative;
}

bool is_span(view* v, block* e) {
    return e && e->is_para() && static_cast<para*>(e)->is_inline_span(v);
}

// The element's content origin in the coordinates of its ancestor's content box.
gool::point offset_in(block* e, block* ancestor) {
    int64_t x = 0, y = 0;
    for (block* b = e; b && b != ancestor; b = b->parent) {
        x += b->content_origin.x;
        y += b->content_origin.y;
    }
    return gool::point(held(x), held(y));
}

// A run's element lies inside a relatively positioned span below the paragraph.
bool inside_relative_span(view* v, block* e, block* host) {
    // The walk stops before the host, so a relative position of the paragraph itself does not
    // count.
    for (block* b = e; b && b != host; b = b->parent)
        if (is_span(v, b) && is_relative(resolved_style(b, v).rect)) return true;
    return false;
}

// The run's element is the element or lies inside it.
bool belongs_to(const text_run& r, block* e) {
    return r.element && r.element->is_inside(e, true);
}

// The three painters share one interface: a line starts, then each of its runs is drawn (false
// when the painter left it out). The run rectangle may shrink or grow with what was drawn.
class painter {
public:
    explicit painter(bool right_to_left) : rtl(right_to_left) {}
    // The paint pass deletes the selection and ellipsis painters through a painter pointer, which
    // requires a virtual destructor.
    virtual ~painter() = default;
    virtual void begin_line(const para* p, const gool::point& origin, int first, int last) {
        (void)p;
        (void)origin;
        (void)first;
        (void)last;
    }
    virtual bool draw_run(gool::surface& surface, const para* p, int index, int baseline,
                          gool::rect& area, const char16_t* text, int count, bool run_rtl) {
        (void)p;
        (void)index;
        // The result of the text call is discarded: a run that reaches this painter counts as
        // drawn, so draw_text_runs goes on to its decorations.
        return surface.text_out_run(area.left, area.top + baseline, text, count, run_rtl) || true;
    }

    // The paragraph's direction, which is independent of the run_rtl passed for a single run; a
    // left-to-right run may stand in a right-to-left paragraph.
    bool rtl;
};

// Draws the selected part of each run in the surface's selection colours.
class selection_painter : public painter {
public:
    selection_painter(bool right_to_left, const bookmark& s, const bookmark& e)
        : painter(right_to_left), start(s), end(e) {}

    bool draw_run(gool::surface& surface, const para* p, int index, int baseline, gool::rect& area,
                  const char16_t* text, int count, bool run_rtl) override {
        const text_run& r = p->runs[index];
        block* e = r.element;
        int32_t from = 0, to = 0;
        if (!e || !selected_range(e, r, count, from, to))
            return painter::draw_run(surface, p, index, baseline, area, text, count, run_rtl);
        surface.text_out_selected(area.left, area.top + baseline, text, count, from, to, run_rtl);
        return true;
    }

    // The run's selected sub-range [from, to) in its own units; false when none is selected.
    bool selected_range(block* e, const text_run& r, int count, int32_t& from, int32_t& to) {
        // Selection bookmarks count in the element's own text while the run is a pointer into it,
        // so the run's start is first turned into an offset of the same kind.
        wchars shown = e->is_para() ? static_cast<para*>(e)->display_text() : e->text_slice();
        int32_t run_start =
            shown.start && r.text >= shown.start ? int32_t(r.text - shown.start) : 0;
        int32_t run_end = run_start + r.length;
        bookmark first(e, run_start), past(e, run_end);
        // Touching is not overlapping: a run that ends exactly where the selection starts, or
        // starts where it ends, has nothing selected and is drawn plain.
        if (bookmark::less_or_equal(past, start) || bookmark::greater_or_equal(first, end))
            return false;
        // The two tests are mirrored: a start may sit on the run's first position but not on its
        // end, and an end the other way round. For a run from 10 to 20, a selection from 14 to 17
        // in the same element gives 4 to 7, and one from 14 into a later element gives 4 to 10.
        bool start_inside =
            start.element.ptr() == e && start.position >= run_start && start.position < run_end;
        bool end_inside =
            end.element.ptr() == e && end.position > run_start && end.position <= run_end;
        bool forward = bookmark::less(start, end);
        if (start_inside && end_inside) {
            from = start.position - run_start;
            to = end.position - run_start;
        } else if (start_inside) {
            from = start.position - run_start;
            to = forward ? r.length : 0;
        } else if (end_inside) {
            from = forward ? 0 : r.length;
            to = end.position - run_start;
        } else {
            // The run overlaps the selection but holds neither endpoint, so it lies wholly between
            // them.
            from = 0;
            to = r.length;
        }
        if (from > to) std::swap(from, to);
        // The painter may be handed fewer characters than the run holds, so both ends are limited
        // to count. If nothing is left the function reports no selection.
        from = std::min(from, int32_t(count));
        to = std::min(to, int32_t(count));
        return to > from;
    }

    bookmark start, end;
};

// Cuts the last visible run of a line that overflows the clip and draws "..." after what
// fits; mirrored for right-to-left paragraphs.
class ellipsis_painter : public painter {
public:
    ellipsis_painter(bool right_to_left, const gool::rect& clip_area, int width)
        : painter(right_to_left), clip(clip_area), ellipsis_width(width) {}

    void begin_line(const para* p, const gool::point& origin, int first, int last) override {
        // One painter serves the lines in turn, so the choice made for the previous line has to be
        // forgotten first; a line that fits then keeps no cut run and is drawn plain.
        ellipsis_run = no_ellipsis_run;
        if (first > last) return;
        const tool::array<text_run>& runs = p->runs;
        if (!rtl) {
            const text_run& tail = runs[last];
            int64_t right = int64_t(origin.x) + tail.x + tail.natural_width - 1;
            if (right <= clip.right) return;
            ellipsis_run = first;
            // Searches back from the line's end for the last run that starts early enough to leave
            // room for the dots. With the clip ending at 200, dots 12 wide and runs at 0, 90 and
            // 195, the limit is 188 and the run at 90 is cut. If none qualifies, the first run
            // stays chosen.
            for (int i = last; i >= first; --i) {
                if (int64_t(origin.x) + runs[i].x <= int64_t(clip.right) - ellipsis_width) {
                    ellipsis_run = i;
                    break;
                }
            }
        } else {
            const text_run& head = runs[first];
            if (int64_t(origin.x) + head.x >= clip.left) return;
            ellipsis_run = last;
            // The mirror image: the line overflows on the left, so the search starts there and
            // takes the first run whose right edge lies at least the width of the dots inside the
            // clip.
            for (int i = first; i <= last; ++i) {
                int64_t right = int64_t(origin.x) + runs[i].x + runs[i].natural_width - 1;
                if (right >= int64_t(clip.left) + ellipsis_width) {
                    ellipsis_run = i;
                    break;
                }
            }
        }
    }

    bool draw_run(gool::surface& surface, const para* p, int index, int baseline, gool::rect& area,
                  const char16_t* text, int count, bool run_rtl) override {
        if (ellipsis_run == no_ellipsis_run)
            return painter::draw_run(surface, p, index, baseline, area, text, count, run_rtl);
        bool before = rtl ? index > ellipsis_run : index < ellipsis_run;
        bool after = rtl ? index < ellipsis_run : index > ellipsis_run;
        // Runs beyond the cut are reported as left out, which also keeps draw_text_runs from
        // drawing their decorations.
        if (after) return false;
        if (before)
            return painter::draw_run(surface, p, index, baseline, area, text, count, run_rtl);

        int64_t l = std::max(area.left, clip.left), r = std::min(area.right, clip.right);
        // The edges are inclusive, hence the + 1: a visible part from 90 to 200 with dots 12 wide
        // leaves 99 pixels for text.
        int64_t room = r - l - ellipsis_width + 1;
        int kept = -1;
        int32_t kept_width = 0;
        // Tries ever shorter prefixes until one fits. The empty prefix has width 0, so kept stays
        // -1 exactly when there is no room even for the dots.
        for (int n = count; n >= 0 && room >= 0; --n) {
            int32_t w = n > 0 ? surface.text_width(text, n) : 0;
            if (w <= room) {
                kept = n;
                kept_width = w;
                break;
            }
        }
        int32_t y = area.top + baseline;
        // The dots are drawn alone at the run's left edge in this case, and the area is cut to
        // their width so that decorations do not run on beyond them.
        if (kept < 0) {
            surface.text_out_run(area.left, y, ellipsis_text, ellipsis_length, false);
            area.right = area.left + ellipsis_width - 1;
            return true;
        }
        if (!rtl) {
            if (kept > 0) surface.text_out_run(area.left, y, text, kept, run_rtl);
            // The dots follow the kept text directly: left 90 and a kept width of 80 put them at
            // 170, and with a width of 12 the area then ends at 181.
            int32_t at = area.left + kept_width;
            surface.text_out_run(at, y, ellipsis_text, ellipsis_length, false);
            area.right = at + ellipsis_width - 1;
        } else {
            // Dots and kept text are set flush with the right edge, the dots on the left. With
            // right 300, a kept width of 80 and dots of 12, the dots start at 209 and the text
            // covers 221 to 300.
            int32_t at = area.right - kept_width - ellipsis_width + 1;
            surface.text_out_run(at, y, ellipsis_text, ellipsis_length, false);
            if (kept > 0) surface.text_out_run(at + ellipsis_width, y, text, kept, run_rtl);
            area.left = at;
        }
        return true;
    }

    gool::rect clip;
    int32_t ellipsis_width;
    int ellipsis_run = no_ellipsis_run;
};

// The style decides wrapping: nowrap, pre and the text-wrap values that suppress breaks.
bool style_wraps(const html::style& s) {
    if (s.chars.text_wrap == text_wrap_none || s.chars.text_wrap == text_wrap_suppress)
        return false;
    int32_t ws = s.chars.white_space;
    // An undefined white-space value counts as wrapping, like the normal one.
    return ws == UNDEFINED_INT || ws == white_space_normal || ws == white_space_prewrap;
}

// The lines of a decoration across R (a one-pixel line each) at baseline b of R.
void draw_decoration_lines(gool::surface& surface, int32_t codes, const gool::rect& area,
                           int32_t baseline, int32_t ascent, uint32_t color) {
    auto line = [&](int64_t y) {
        surface.fill_rect(area.left, held(y), area.right, held(y), color);
    };
    // The codes are bits and may be combined. With top 100, baseline 15 and ascent 12 the base is
    // 115: bit 1 draws at 116, bit 2 at 116 and 118, bit 4 at 104 and bit 8 at 111.
    int64_t base = int64_t(area.top) + baseline;
    if (codes & 1) line(base + 1);
    if (codes & 2) {
        line(base + 1);
        line(base + 3);
    }
    if (codes & 4) line(base - ascent + 1);
    if (codes & 8) line(base - ascent / 2 + 2);
}

// One side of a span box or outline: solid as a filled rectangle, dotted and dashed through
// the dashed-line operations.
void draw_band(gool::surface& surface, const gool::rect& band, bool horizontal, int32_t style,
               int32_t width, uint32_t color) {
    if (band.is_empty()) return;
    if (style == border_dotted || style == border_dashed) {
        // Dash and period scale with the line width: at width 2 a dotted line has dashes of 2
        // every 4 pixels, a dashed one 6 every 10.
        int32_t dash = style == border_dotted ? width : 3 * width;
        int32_t period = style == border_dotted ? 2 * width : 5 * width;
        if (horizontal)
            surface.draw_dashed_hline(band, color, dash, period);
        else
            surface.draw_dashed_vline(band, color, dash, period);
        return;
    }
    surface.fill_rect(band.left, band.top, band.right, band.bottom, color);
}

void draw_span_box(gool::surface& surface, view* v, block* e, const span_fragment& f) {
    const html::style& s = *e->get_style(v);
    const rect_style& r = s.rect;
    int32_t border[4], padding[4];
    for (int side = 0; side < 4; ++side) {
        border[side] = ll::border_length(r, side).absolute_pixels(0);
        padding[side] = r.padding[side].absolute_pixels(0);
    }
    gool::rect box = f.area;
    box.top -= padding[side_top] + border[side_top];
    box.bottom += padding[side_bottom] + border[side_bottom];
    // Left and right edges exist just at the real ends of the span. With padding 4 and border 1, a
    // span broken over two lines grows by 5 to the left on its first fragment and by 5 to the
    // right on its last, and stays open at the break.
    if (f.first) box.left -= padding[side_left] + border[side_left];
    if (f.last) box.right += padding[side_right] + border[side_right];

    const uint32_t* corners = r.background_corner_colors;
    // One set corner colour is enough to paint a background. Four equal colours take the plain
    // fill, differing ones the gradient.
    if (corners[0] != NO_COLOR || corners[1] != NO_COLOR || corners[2] != NO_COLOR ||
        corners[3] != NO_COLOR) {
        if (corners[0] == corners[1] && corners[1] == corners[2] && corners[2] == corners[3])
            surface.fill_rect(box.left, box.top, box.right, box.bottom, corners[0]);
        else
            surface.gradient_fill(box.left, box.top, box.right, box.bottom, corners[0], corners[1],
                                  corners[2], corners[3]);
    }
    // The order matters: the image goes over the colour, and the borders below go over both.
    if (r.background.image.image()) e->draw_image_layer(v, surface, r.background, box, nullptr);

    for (int side = 0; side < 4; ++side) {
        int32_t w = border[side];
        int32_t style = r.border_style[side];
        if (w <= 0 || style == UNDEFINED_INT || style == border_none) continue;
        if (side == side_left && !f.first) continue;
        if (side == side_right && !f.last) continue;
        uint32_t color = color_or(r.border_color[side], s.chars.color);
        // The band starts as the whole box and is narrowed to a strip w thick along its side.
        // Edges are inclusive, so a left border of 3 on a box starting at 10 covers 10 to 12.
        gool::rect band = box;
        switch (side) {
        case side_left:
            band.right = box.left + w - 1;
            break;
        case side_right:
            band.left = box.right - w + 1;
            break;
        case side_top:
            band.bottom = box.top + w - 1;
            break;
        default:
            band.top = box.bottom - w + 1;
            break;
        }
        draw_band(surface, band, side == side_top || side == side_bottom, style, w, color);
    }
}

// Has to cover whatever draw_span_box can paint, since a span refused here gets no fragments
// computed and no box drawn. Padding alone paints nothing and does not count.
bool has_span_box(const rect_style& r) {
    for (uint32_t c : r.background_corner_colors)
        if (c != NO_COLOR) return true;
    if (r.background.image.image()) return true;
    for (int32_t style : r.border_style)
        if (style != UNDEFINED_INT && style != border_none) return true;
    return false;
}

// Span boxes of the element and, recursively, of its inline text children; relative
// selects the pass: the spans that are relatively positioned or those that are not.
void draw_span_boxes(gool::surface& surface, view* v, para* host, block* e,
                     const gool::point& origin, bool relative) {
    for (int i = 0; i < e->children.size(); ++i) {
        block* child = e->children[i].ptr();
        // A child that is not an inline span is skipped with its whole subtree; its boxes are not
        // part of this paragraph's runs.
        if (!is_span(v, child)) continue;
        const rect_style& r = resolved_style(child, v).rect;
        if (is_relative(r) == relative && has_span_box(r)) {
            tool::array<span_fragment> fragments;
            span_fragments(v, host, child, origin, fragments);
            for (const span_fragment& f : fragments)
                draw_span_box(surface, v, child, f);
        }
        // The recursion does not depend on whether the child matched this pass, so a relative span
        // inside an ordinary one is still found. It comes after the child's own box, which puts
        // inner boxes on top.
        draw_span_boxes(surface, v, host, child, origin, relative);
    }
}

// Outlines of the inline spans, recursively.
void draw_span_outlines(gool::surface& surface, view* v, para* host, block* e,
                        const gool::point& origin) {
    for (int i = 0; i < e->children.size(); ++i) {
        block* child = e->children[i].ptr();
        if (!is_span(v, child)) continue;
        const html::style& s = *child->get_style(v);
        const rect_style& r = s.rect;
        if (r.outline_style != UNDEFINED_INT && r.outline_style != border_none &&
            child->is_visible()) {
            int32_t offset = r.outline_offset.primary.element_pixels_x(child, 0);
            int32_t w = r.outline_width.primary.width_pixels(child);
            uint32_t color = color_or(r.outline_color, s.chars.color);
            tool::array<span_fragment> fragments;
            span_fragments(v, host, child, origin, fragments);
            for (const span_fragment& f : fragments) {
                if (w <= 0) break;
                gool::rect o = f.area;
                // The outline lies outside the fragment, separated by the offset. For an area
                // starting at 50, offset 2 and width 1, the line is drawn at 47 and rows 48 and 49
                // stay free.
                o.top -= offset + w;
                o.bottom += offset + w;
                // As with borders, the sides are left open where the span continues on another
                // line.
                if (f.first) o.left -= offset + w;
                if (f.last) o.right += offset + w;
                draw_band(surface, gool::rect(o.left, o.top, o.right, o.top + w - 1), true,
                          r.outline_style, w, color);
                draw_band(surface, gool::rect(o.left, o.bottom - w + 1, o.right, o.bottom), true,
                          r.outline_style, w, color);
                if (f.first)
                    draw_band(surface, gool::rect(o.left, o.top, o.left + w - 1, o.bottom), false,
                              r.outline_style, w, color);
                if (f.last)
                    draw_band(surface, gool::rect(o.right - w + 1, o.top, o.right, o.bottom), false,
                              r.outline_style, w, color);
            }
        }
        draw_span_outlines(surface, v, host, child, origin);
    }
}

// The run element's font selected and its colour set; none for an atomic child.
void select_run_font(gool::surface& surface, view* v, block* e) {
    if (!e->is_para()) return;
    const html::style& s = *e->get_style(v);
    if (gool::font* f = e->get_font(v)) surface.select_font(f);
    // Without a colour of its own the element keeps whatever text colour the surface already has.
    if (s.chars.color != NO_COLOR) surface.set_text_color(s.chars.color);
}

} // namespace

// Works in two stages. A forward and a backward search find the first and last run of the element;
// then the lines in between are split into stretches of neighbouring runs that belong to it. Mixed
// directions can put foreign runs in the middle, so one line may give several fragments. An
// element without runs leaves out empty.
void span_fragments(view* v, para* host, block* e, const gool::point& origin,
                    tool::array<span_fragment>& out) {
    out.clear();
    const tool::array<para_seg>& lines = host->lines;
    const tool::array<text_run>& runs = host->runs;
    int first_line = -1, first_run = -1, last_line = -1, last_run = -1;
    // The break leaves just the inner loop; the test of first_line in the outer condition ends the
    // search.
    for (int l = 0; l < lines.size() && first_line < 0; ++l)
        for (int i = lines[l].first_run; i <= lines[l].last_run && i < runs.size(); ++i)
            if (belongs_to(runs[i], e)) {
                first_line = l;
                first_run = i;
                break;
            }
    if (first_line < 0) return;
    for (int l = lines.size() - 1; l >= first_line && last_line < 0; --l)
        for (int i = std::min(lines[l].last_run, runs.size() - 1); i >= lines[l].first_run; --i)
            if (belongs_to(runs[i], e)) {
                last_line = l;
                last_run = i;
                break;
            }
    gool::point shift = offset_in(e, host);
    baseline_chain offsets;
    for (int l = first_line; l <= last_line; ++l) {
        const para_seg& line = lines[l];
        int end = std::min(line.last_run, runs.size() - 1);
        for (int i = line.first_run; i <= end; ++i) {
            if (!belongs_to(runs[i], e)) continue;
            int j = i;
            int64_t top = 10000, bottom = INT32_MIN;
            bool first = false, last = false;
            for (; j <= end && belongs_to(runs[j], e); ++j) {
                block* re = runs[j].element;
                // The run's top relative to its line: the baselines are aligned and the vertical
                // offset of the element is added. Line baseline 16, element baseline 12, offset 0
                // and height 15 give rows 4 to 18. The fragment takes the smallest top and largest
                // bottom of its stretch.
                int64_t t = int64_t(line.baseline) - re->baseline(v) + offsets.offset_of(v, re);
                int32_t olh = re->is_para() ? static_cast<para*>(re)->outer_line_height(v)
                                            : re->content_size.height;
                top = std::min(top, t);
                bottom = std::max(bottom, t + olh - 1);
                first = first || j == first_run;
                last = last || j == last_run;
            }
            const text_run& a = runs[i];
            const text_run& b = runs[j - 1];
            int64_t dx = int64_t(origin.x) + shift.x, dy = int64_t(origin.y) + shift.y + line.top;
            span_fragment f;
            f.area = gool::rect(held(dx + a.x), held(dy + top), held(dx + b.x + b.width - 1),
                                held(dy + bottom));
            // These flags mark the true ends of the span, not the ends of the line, and decide
            // which side edges draw_span_box and the outlines may close.
            f.first = first;
            f.last = last;
            out.push(f);
            // The loop's increment then lands on the first run after the stretch. Without this
            // step the remaining runs of the stretch would start overlapping fragments of their
            // own.
            i = j - 1;
        }
    }
}

void para::draw(view* v, gool::surface& surface, const gool::point& at) {
    // The runs of an inline paragraph are held by its host, so the host paints them and is told
    // through the third argument to restrict itself to this span.
    if (flow_display(v) == display_inline && parent) {
        block* host = nearest_non_inline(v);
        if (host && host->is_para()) {
            // The layer pass places a relative span at its shifted position, and the host's
            // drawing adds the span's shift itself: it gets the span's unshifted origin.
            gool::point shift = relative_offset(v);
            gool::point origin(held(int64_t(at.x) - shift.x), held(int64_t(at.y) - shift.y));
            static_cast<para*>(host)->draw_text_runs(v, surface, this, origin);
            return;
        }
    }
    block::draw(v, surface, at);
}

void para::draw_content(view* v, gool::surface& surface, const gool::point& at) {
    // The null element selects the ordinary pass, which paints the paragraph's runs except those
    // inside relative spans.
    draw_text_runs(v, surface, nullptr, at);
}

void para::draw_outline(view* v, gool::surface& surface, const gool::point& at, bool content_box) {
    draw_span_outlines(surface, v, this, this, at);
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        // Spans were handled just above through their fragments, and they have no single box to
        // outline here.
        if (!child || is_span(v, child) || child->animator) continue;
        const rect_style& r = resolved_style(child, v).rect;
        if (is_positioned_style(r) || !child->is_visible()) continue;
        gool::point shift = child->relative_offset(v);
        child->draw_outline(v, surface,
                            gool::point(at.x + child->content_origin.x + shift.x,
                                        at.y + child->content_origin.y + shift.y),
                            false);
    }
    block::draw_outline(v, surface, at, content_box);
}

void para::draw_flow_children(view* v, gool::surface& surface, const gool::point& at, bool flag) {
    (void)flag;
    gool::rect visible = surface.clip_box();
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (!child || is_span(v, child) || child->animator) continue;
        const rect_style& r = resolved_style(child, v).rect;
        // Floats and positioned children do not belong to the normal flow and are passed over
        // together with their descendants.
        if ((r.float_code != UNDEFINED_INT && r.float_code > 0) || is_positioned_style(r)) continue;
        if (!child->is_displayed_in(v)) continue;
        gool::point shift = child->relative_offset(v);
        gool::point p(at.x + child->content_origin.x + shift.x,
                      at.y + child->content_origin.y + shift.y);
        // A child whose border box misses the clip is skipped with its subtree.
        if (!meets(child->border_box(v) + p, visible)) continue;
        child->draw_outline(v, surface, p, false);
        // The descent stops at a child that clips its content, so its descendants get no outline
        // from this pass.
        if (!content_clips(r)) child->draw_flow_children(v, surface, p, false);
    }
}

// Paints in two modes. With only null it draws the paragraph without its relative spans; with only
// set it draws just the runs inside that span. Boxes come first, then text with its decorations
// run by run, and the floats last.
void para::draw_text_runs(view* v, gool::surface& surface, block* only, const gool::point& at) {
    tool::handle<html::style> s = get_style(v);
    gool::point origin = at;
    if (only) {
        // The incoming point is the span's content origin, while runs are placed from the
        // paragraph's. With at.x 110, an offset of 10 and a relative shift of 5, the paragraph's
        // origin for this pass is 105.
        gool::point offset = offset_in(only, this);
        gool::point shift = only->relative_offset(v);
        origin = gool::point(held(int64_t(at.x) - offset.x + shift.x),
                             held(int64_t(at.y) - offset.y + shift.y));
    }

    // Invalidation clears runs and lines, so a paragraph may reach painting without them. They are
    // rebuilt here, and the content size is put back so that painting does not change the size
    // that layout settled.
    if (!text.is_empty() && (lines.is_empty() || runs.is_empty())) {
        gool::size kept = content_size;
        layout_content(v);
        content_size = kept;
    }

    gool::rect visible = surface.clip_box();
    gool::font* own_font = get_font(v);
    if (own_font) surface.select_font(own_font);
    int32_t font_height = 0, font_ascent = 0;
    // Measured after the paragraph's own font is selected; these values serve the runs that belong
    // to the paragraph itself.
    surface.font_metrics(font_height, font_ascent);
    if (s->chars.color != NO_COLOR) surface.set_text_color(s->chars.color);

    selection* sel = v ? services_of(v)->current_selection : nullptr;
    int covered = sel ? sel->covers(this) : 0;
    // Without runs there is no text to show as selected, so a covered paragraph gets a hatched
    // mark two pixels wide and one font height tall.
    if (runs.is_empty()) {
        if (covered & 7)
            surface.fill_hatched(highlight_color, origin.x, origin.y, origin.x + 1,
                                 held(int64_t(origin.y) + font_height - 1));
        return;
    }

    gool::rect area(origin, content_size);
    clip_guard clip(surface);
    if (content_clips(s->rect)) {
        if (!clip.push(area)) return;
        // The clip has just become narrower, and the line and child tests below should use the
        // reduced area.
        visible = surface.clip_box();
        if (visible.is_empty()) return;
    }

    draw_span_boxes(surface, v, this, only ? only : this, origin, only != nullptr);
    // draw_span_boxes looks at the children of the element it is given, so the box of the span
    // being painted has to be drawn separately.
    if (only && is_span(v, only) && is_relative(resolved_style(only, v).rect) &&
        has_span_box(resolved_style(only, v).rect)) {
        tool::array<span_fragment> fragments;
        span_fragments(v, this, only, origin, fragments);
        for (const span_fragment& f : fragments)
            draw_span_box(surface, v, only, f);
    }
    // The width of the dots is measured further down with the font selected here.
    if (own_font) surface.select_font(own_font);

    bool rtl = s->chars.direction == direction_rtl;
    // For a text element it is the parent's style that decides about wrapping and the ellipsis.
    block* decides = tag == tag_text && parent ? parent : this;
    const html::style& ds = *decides->get_style(v);
    painter plain(rtl);
    painter* chosen = &plain;
    selection_painter* selecting = nullptr;
    ellipsis_painter* cutting = nullptr;
    // Selection takes precedence: while the paragraph is covered, its text is drawn uncut and
    // without dots.
    if (covered & 7) {
        selecting = new selection_painter(rtl, sel->start(), sel->end());
        chosen = selecting;
    } else if (!style_wraps(ds) && ds.rect.text_overflow == text_overflow_ellipsis) {
        gool::rect clip_area = area;
        gool::point own_place = position_in_view(v);
        // The dots have to appear at the edge of the nearest box that clips horizontally, which
        // may be an ancestor. Its rectangle is moved into this pass's coordinates by the
        // difference of view positions: an ancestor at 20, the paragraph at 50 and an origin of
        // 200 put it at 170.
        for (block* b = this; b; b = b->parent) {
            int32_t ox = resolved_style(b, v).rect.overflow_x;
            if (ox == UNDEFINED_INT || ox <= overflow_visible) continue;
            gool::point place = b->position_in_view(v);
            clip_area &=
                b->content_rect(v) + gool::point(held(int64_t(origin.x) + place.x - own_place.x),
                                                 held(int64_t(origin.y) + place.y - own_place.y));
            break;
        }
        int32_t width = surface.text_width(ellipsis_text, ellipsis_length);
        cutting = new ellipsis_painter(rtl, clip_area, width);
        chosen = cutting;
    }
    // Owns whichever painter was allocated. For plain text it stays empty, since chosen then
    // points to the local object.
    std::unique_ptr<painter> owned(selecting ? static_cast<painter*>(selecting) : cutting);

    bool printing = surface.is_printer();
    gool::range band = surface.paint_band();
    int64_t band_height = int64_t(band.end) - band.start + 1;
    tool::string base_url;
    baseline_chain offsets;

    for (int l = 0; l < lines.size(); ++l) {
        const para_seg& line = lines[l];
        int64_t top = int64_t(origin.y) + line.top;
        int64_t bottom = top + line.height - 1;
        if (printing) {
            // In print a line is painted just in a band that holds it whole, so text is not sliced
            // at the page edge: with a band from 0 to 999 a line from 990 to 1009 is skipped. A
            // line taller than the band fits nowhere and is therefore not skipped.
            if (line.height <= band_height && (top < band.start || bottom > band.end)) continue;
        } else if (bottom < visible.top || top > visible.bottom) {
            continue;
        }
        int first = line.first_run, last = std::min(line.last_run, runs.size() - 1);
        // Has to precede the runs of the line, because the ellipsis painter picks the run to cut
        // here.
        chosen->begin_line(this, origin, first, last);
        block* previous = nullptr;
        for (int i = first; i <= last; ++i) {
            const text_run& r = runs[i];
            block* e = r.element;
            if (!e) continue;
            if (only) {
                // The paragraph's own text and runs outside the span belong to the ordinary pass.
                if (e == this || !e->is_inside(only, true)) continue;
            } else if (e != this && inside_relative_span(v, e, this)) {
                continue;
            }
            // Fonts are selected just when the element changes, so code that disturbs the font in
            // this loop has to select it again or reset previous.
            if (e != previous) {
                select_run_font(surface, v, e);
                previous = e;
            }
            int32_t height = font_height, ascent = font_ascent, shift = 0;
            if (e != this) {
                height = e->is_para() ? static_cast<para*>(e)->outer_line_height(v)
                                      : e->content_size.height;
                ascent = e->baseline(v);
                shift = offsets.offset_of(v, e);
            }
            gool::rect run_area;
            run_area.left = held(int64_t(origin.x) + r.x);
            run_area.right = held(int64_t(run_area.left) + r.width - 1);
            // Aligns the run's baseline with that of the line: a line at 100 with baseline 16 and
            // a run ascent of 12 puts the top at 104.
            run_area.top = held(top + line.baseline - ascent + shift);
            if (e != this) {
                int32_t valign = resolved_style(e, v).rect.vertical_align;
                if (valign == valign_top) run_area.top = held(top);
                if (valign == valign_bottom) run_area.top = held(top + line.height - height);
            }
            run_area.bottom = held(int64_t(run_area.top) + height - 1);
            if (!e->is_displayed_in(v)) continue;

            if (e != this && !is_span(v, e)) {
                // An atomic inline child: its own paint entry, then the fonts are chosen again.
                const rect_style& er = resolved_style(e, v).rect;
                bool floated = er.float_code != UNDEFINED_INT && er.float_code > 0;
                if (floated || is_positioned_style(er)) continue;
                gool::point rs = e->relative_offset(v);
                gool::point p(held(int64_t(origin.x) + e->content_origin.x),
                              held(int64_t(origin.y) + e->content_origin.y));
                if (meets(e->border_box(v) + p + rs, visible)) e->draw(v, surface, p);
                // Drawing the child can change font and colour, so the next run is made to select
                // them again.
                previous = nullptr;
                continue;
            }
            // A soft hyphen shows up just where the line really breaks, which means as the last
            // run; elsewhere its run is passed over.
            if (r.length > 0 && r.text[0] == soft_hyphen && i != last) continue;

            const html::style& es = *e->get_style(v);
            // The selection painter has the surface use these two colours, so they are set from
            // the run's element and put back after the run.
            uint32_t saved_text = surface.selection_text_color;
            uint32_t saved_back = surface.selection_background_color;
            surface.selection_text_color = es.chars.selection_color;
            surface.selection_background_color = es.chars.selection_background_color;
            bool blank = true;
            for (int k = 0; k < r.length && blank; ++k) {
                int cls = tool::line_break_class(r.text[k]);
                blank = cls == 0 || cls == 5 || cls == 6;
            }
            // A blank run is drawn as the same number of ordinary spaces. The array is declared
            // outside the branch because chars points into it until the painter is done.
            tool::array<char16_t> spaces;
            const char16_t* chars = r.text;
            if (blank) {
                spaces.set_size(r.length, u' ');
                chars = spaces.head();
            }
            bool drawn =
                chosen->draw_run(surface, this, i, ascent, run_area, chars, r.length, r.rtl != 0);
            surface.selection_text_color = saved_text;
            surface.selection_background_color = saved_back;
            if (drawn) {
                // Built after the painter has run, since an ellipsis may have shortened the run
                // area; decorations then end with the visible text. Vertically it covers the line,
                // because the line's baseline is used.
                gool::rect deco(run_area.left, held(top), run_area.right, held(bottom));
                bool decorated = false;
                // Decorations add up from the run's element to the paragraph. Each decorating
                // element uses its own colour and ascent, so an underline of the paragraph and one
                // of a nested span are both drawn.
                for (block* d = e; d; d = d->parent) {
                    if (d->is_para()) {
                        const html::style& dstyle = *d->get_style(v);
                        int32_t codes = dstyle.rect.text_decoration;
                        if (codes != UNDEFINED_INT && codes > 0) {
                            if (gool::font* f = d->get_font(v)) surface.select_font(f);
                            int32_t h = 0, a = 0;
                            surface.font_metrics(h, a);
                            draw_decoration_lines(surface, codes, deco, line.baseline, a,
                                                  color_or(dstyle.chars.color, 0));
                            decorated = true;
                        }
                    }
                    if (d == this) break;
                }
                // Measuring for the decorations selected other fonts while previous still names
                // this element, so the next run would otherwise be drawn in the wrong one.
                if (decorated) select_run_font(surface, v, e);
            }
            // The cast below depends on the printing flag, which was taken from is_printer. The
            // link gets the run area as the painter left it.
            if (printing && e->state.has(STATE_LINK)) {
                tool::ustring href;
                document* d = get_document();
                if (e->attributes.get(attr_href, href) && d)
                    static_cast<gool::printer_surface&>(surface).add_link(run_area,
                                                                          d->resolve_url_w(href));
            }
        }
    }
    // Painted after the lines, so floats lie above the text where the two overlap.
    if (floats) floats->draw(surface, v, origin.x, origin.y);
}

} // namespace html
