// Paragraph line layout: cutting the text into measured runs, the content widths, breaking
// the runs into lines round the parent's floats, alignment and justification, inline objects,
// and the positions and character boxes of the laid-out lines.
#include "richdoc/rich_nodes.h"

#include "core/tool_utf.h"
#include "editors/editor_view.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "richdoc/float_list.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_document.h"

#include <memory>

namespace rubric {

namespace {

constexpr int max_run_length = 1024;
constexpr int float_search_limit = 10000;
constexpr int32_t white_space_nowrap = 1;
constexpr int32_t white_space_pre = 2;
constexpr int32_t valign_top = 0x10, valign_middle = 0x20, valign_bottom = 0x30;
constexpr int32_t valign_baseline = 0x40, valign_sub = 0x70, valign_super = 0x80;

// A break opportunity follows the character.
bool is_break_char(char16_t c) {
    switch (c) {
    case u' ':
    case 0x200B:
    case u'\r':
    case u'\n':
    case 0x00AD:
    case u'-':
    case u')':
    case u'/':
    case u'\\':
    case u'!':
    case u'?':
        return true;
    default:
        // Covers U+3000 upwards and the Thai block except U+0E33. The second half of a surrogate
        // pair is above U+3000 too, so a line may also break after such a pair.
        return c >= 0x3000 || (c >= 0x0E00 && c <= 0x0E7F && c != 0x0E33);
    }
}

bool is_break_anywhere_char(char16_t c) {
    return tool::can_break_anywhere(c) || (c >= 0xD7B0 && c <= 0xD7FF);
}

bool same_elements(const char_record& a, const char_record& b) {
    return a.words[0] == b.words[0] && a.words[1] == b.words[1];
}

int larger(int a, int b) {
    return a > b ? a : b;
}

int32_t white_space_of(const style* s) {
    return s && s->chars.white_space != undefined_code ? s->chars.white_space : 0;
}

// The font of a style, selected on the surface; its height and ascent.
void select_style_font(gool::surface* surface, style* s, int32_t& height, int32_t& ascent) {
    surface->select_font(s ? s->font() : style::empty_style()->font());
    surface->font_metrics(height, ascent);
}

} // namespace

tool::handle<node> paragraph::object_at(int position) const {
    if (!char_exists(position) || !records_[position].is_object()) return nullptr;
    document* d = owner_document();
    return d ? d->object_by_code(chars_[position]) : nullptr;
}

// Control characters, objects and characters that allow a break anywhere form runs of their own,
// and a surrogate pair stays in one run. Other text goes on while the line break class and the
// record stay the same, so one font measures the whole run and lines can be broken between runs.
int paragraph::run_length_at(int i) const {
    char16_t c = chars_[i];
    const char_record& first = records_[i];
    if (c < 0x20 || first.is_object()) return 1;
    if (c >= 0xD800 && c <= 0xDBFF) return i + 1 < chars_.size() ? 2 : 1;
    if (is_break_anywhere_char(c)) return 1;
    int kind = tool::line_break_class(c);
    int n = 1;
    while (i + n < chars_.size() && n < max_run_length) {
        char16_t d = chars_[i + n];
        const char_record& r = records_[i + n];
        if (d < 0x20 || r.is_object() || (d >= 0xD800 && d <= 0xDBFF) ||
            is_break_anywhere_char(d) || tool::line_break_class(d) != kind ||
            !same_elements(r, first))
            break;
        ++n;
    }
    return n;
}

bool paragraph::wrap_mode_on(document* doc) const {
    editor_view* view = doc ? doc->owner() : nullptr;
    int32_t mode = view ? view->wrap_mode() : 255;
    return mode != 255 && mode != 0;
}

// Cuts the text into runs and finds two widths: the minimum, taken from the widest piece that
// cannot be broken, and the widest line the text has without wrapping. Run positions are left to
// layout, which calls this only while min_width_ is undefined or there are no runs.
void paragraph::measure(gool::surface* surface, document* doc) {
    runs_.clear();
    int paragraph_width = width; // set by the container before it measures
    style* own = resolved_style(doc);
    font_ = own->font();
    surface->select_font(font_);
    bool cut_words = wrap_mode_on(doc) && paragraph_width > 0;
    char_record last;
    style* current = own;
    int minimum = 0, widest = 0, line = 0, word = 0;
    bool previous_ended_word = true;
    for (int i = 0; i < chars_.size();) {
        int length = run_length_at(i);
        // The style is looked up only where the record changes; text whose first records equal a
        // default one keeps the paragraph's own style.
        if (!same_elements(records_[i], last)) {
            current = doc ? doc->style_at(bookmark(this, i)).ptr() : own;
            surface->select_font(current->font());
            last = records_[i];
        }
        char16_t c = chars_[i];
        int w = 0;
        bool cut = false;
        bool object_run = records_[i].is_object();
        if (object_run) {
            if (node* object = doc ? doc->object_by_code(c) : nullptr) {
                // The object is linked to its character, styled and measured before its widths are
                // read. A floating one takes no room in the line, so it leaves w at 0 and feeds
                // the two widths directly.
                object->link(this, i);
                object->resolved_style(doc);
                object->measure_object(surface, doc);
                if (!object->is_floating()) {
                    w = object->min_width();
                    object->x = object->y = 0;
                } else {
                    minimum = larger(minimum, object->width);
                    widest = html::bound_layout(int64_t(widest) + object->width);
                }
            }
        } else if (c == u'\r') {
            widest = larger(widest, line);
            line = 0;
        } else if (c == u'\n') {
            w = 1;
        } else {
            w = surface->text_width(&chars_[i], length);
            // With the wrap mode on, a run wider than the paragraph is cut to fit.
            while (cut_words && w > paragraph_width && length > 1) {
                // At least one character stays, so i moves on. In a paragraph 100 wide, 25
                // characters of 10 each become runs of 10, 10 and 5, as the rest is cut again from
                // the new i.
                --length;
                cut = true;
                w = surface->text_width(&chars_[i], length);
            }
        }
        bool counts = c != u'\n' || i == 0;
        if (counts && c != u'\r') {
            // A word is made of the runs up to a break opportunity. Runs of 30, 5 ending in a
            // hyphen, and 25 give words of 35 and 25, so the minimum is 35 while the line is 60.
            // With nowrap the word goes on through the spaces.
            if (previous_ended_word && white_space_of(current) != white_space_nowrap)
                word = w;
            else
                word = html::bound_layout(int64_t(word) + w);
            minimum = larger(minimum, word);
            line = html::bound_layout(int64_t(line) + w);
        }
        text_run run;
        run.start = i;
        run.length = length;
        run.width = run.natural_width = w;
        run.run_style = current;
        run.cut = cut;
        runs_.push(run);
        previous_ended_word = object_run || is_break_char(chars_[i + length - 1]);
        i += length;
    }
    widest = larger(widest, line);
    if (white_space_of(current) == white_space_pre) minimum = widest;
    if (cut_words) {
        if (minimum > paragraph_width) minimum = paragraph_width;
        if (widest > paragraph_width) widest = paragraph_width;
    }
    min_width_ = minimum;
    max_width_ = widest;
}

gool::range paragraph::line_span_at(int y_at, int w) const {
    gool::range span(0, w - 1);
    if (!parent_) return span;
    // The parent's span at the row narrows the line: its floats and those of its ancestors.
    gool::range outer = parent_->span_at(y + y_at);
    span &= gool::range(outer.start - x, outer.end - x);
    return span;
}

// Takes and returns rows of the container, the result being below the given row. From row 10, with
// floats ending at 40 and 90, it tries 11, 40 and 90 until the room suffices or the whole free
// width is back. next_float_bottom answers a greater row or the limit, so the search ends.
int paragraph::row_with_room(int row, int needed) const {
    const element* container = parent_ ? parent_->as_container() : nullptr;
    const float_list* floats = container ? container->floats() : nullptr;
    if (!floats || !floats->array_pair_nonempty()) return row + 1;
    // The free span changes only below a float's last row, so those rows are the only ones
    // where the search can stop besides the first.
    for (++row; row < float_search_limit;) {
        gool::range free = floats->free_span(row);
        if ((free.start == floats->free_left && free.end == floats->free_right) ||
            free.end - free.start + 1 >= needed)
            return row;
        row = floats->next_float_bottom(row, float_search_limit);
    }
    return float_search_limit;
}

void paragraph::layout(gool::surface* surface, document* doc, int w) {
    // The lines are kept when the text is still measured and the width is the one last laid out.
    // The member width is tested too, as the container may have set it before this call.
    if (min_width_ != undefined_measure && layout_width_ == w && width == w && !runs_.is_empty())
        return;
    // Measuring without a surface of the caller's measures on the screen's.
    std::unique_ptr<gool::surface> screen;
    if (!surface) {
        screen.reset(new gool::surface(nullptr, false));
        surface = screen.get();
    }
    if (min_width_ == undefined_measure || runs_.is_empty()) measure(surface, doc);
    style* own = resolved_style(doc);
    surface->select_font(font_);
    int32_t font_height = 0, font_ascent = 0;
    surface->font_metrics(font_height, font_ascent);
    html::length_value font_size;
    font_size = own->chars.font_size.primary;
    int line_height_px = own->chars.line_height.is_undefined()
                             ? 0
                             : own->chars.line_height.primary.to_pixels(font_size, w);
    width = larger(w, min_width_);
    // An empty paragraph keeps the height of one line of its font. The width has just been raised
    // to at least the minimum and stays so on this path; the full path sets it back to w at the
    // end.
    if (w <= 0 || chars_.is_empty()) {
        height = laid_out_height_ = font_height;
        return;
    }
    bool wrap_on = wrap_mode_on(doc);
    bool never_wraps = white_space_of(own) == white_space_pre && !wrap_on;
    int32_t align = own->chars.text_align == 0 ? 1 : own->chars.text_align;
    element* container = parent_ ? parent_->as_container() : nullptr;
    int y_at = padding_top();
    int i = 0;
    // The run for which the line has already been moved down; it is placed on the second attempt
    // whatever its width, so the loop moves on.
    int retried = -1;
    while (i < runs_.size()) {
        int first = i;
        int ascent = 0, descent = 0, used = 0, weights = 0, tallest = 0;
        // Snapshots of the line's measures at the last break opportunity. When the line is cut
        // back to there, a tall run after it must not count in the height of this line.
        int break_after = -1, saved_ascent = 0, saved_descent = 0, saved_used = 0,
            saved_tallest = 0;
        bool placed_any = false, ends_line = false, restart = false;
        gool::range span = line_span_at(y_at, w);
        int l = span.start, r = span.end;
        int x_at = l;
        tool::array<node*> late_floats;
        for (; i < runs_.size(); ++i) {
            text_run& run = runs_[i];
            // An earlier layout may have widened the run for justification or given it a flexible
            // share, so each pass starts from the measured width.
            run.width = run.natural_width;
            run.x = x_at;
            int32_t h = 0, a = 0;
            select_style_font(surface, run.run_style, h, a);
            int32_t valign = run.run_style ? run.run_style->box.vertical_align : 0;
            // Room for the shifted text is added above and below: height 16 with ascent 12 becomes
            // 32 with 20, which is 8 more rows on each side of the baseline.
            if (valign == valign_sub || valign == valign_super) {
                a += h / 2;
                h *= 2;
            }
            char16_t c = chars_[run.start];
            bool object_run = records_[run.start].is_object();
            node* object = object_run && doc ? doc->object_by_code(c) : nullptr;
            bool overflow_test = false;
            if (object && object->is_floating()) {
                run.width = 0;
                // Before anything is placed, the float goes in at this row and the span is read
                // again, since the float can narrow the line. Once the line has content, the float
                // waits until the line's height is known and goes below it.
                if (!placed_any && container) {
                    if (object->float_side() == 1)
                        container->add_left_float(y + y_at, object);
                    else
                        container->add_right_float(y + y_at, object);
                    span = line_span_at(y_at, w);
                    l = span.start;
                    r = span.end;
                    x_at = l;
                    run.x = x_at;
                } else {
                    late_floats.push(object);
                }
                continue;
            }
            if (object) {
                object->measure_object(surface, doc);
                int outer = html::bound_extent(int64_t(object->top_edge()) + object->height +
                                               object->bottom_edge());
                int32_t own_align = object->style_of(doc)->box.vertical_align;
                // An object on the baseline adds to ascent and descent. Others set a least height
                // for the line through tallest, as their place in it is found once that height is
                // known.
                if (own_align == 0 || own_align == valign_baseline) {
                    h = outer;
                    a = object->top_edge() + object->height;
                } else {
                    tallest = larger(tallest, outer);
                }
                object->x = object->y = 0;
                int weight = object->flex_weight();
                if (weight) weights += weight;
                run.width = weight ? object->min_width() : object->width;
                overflow_test = true;
            } else if (c == u'\r') {
                ends_line = true;
            } else if (c == u'\n') {
                if (run.start != 0) {
                    h = a = 0;
                }
            } else {
                overflow_test = true;
            }
            if (overflow_test && !never_wraps && int64_t(x_at) + run.width - 1 > r) {
                // A run that does not fit has these outcomes: a word too long for a line of the
                // full width overflows it, a later run ends the line, and a first run beside
                // floats moves the line down once and after that stays.
                bool whole = l == 0 && r == w - 1;
                if (break_after < first && whole) {
                    // A word on a line of the full width stays whole.
                } else if (i != first) {
                    if (break_after >= first) {
                        i = break_after + 1;
                        ascent = saved_ascent;
                        descent = saved_descent;
                        used = saved_used;
                        tallest = saved_tallest;
                    }
                    break;
                } else if (retried == i || whole) {
                    // The line's first run stays.
                } else {
                    // Rows are converted to the container's coordinates and back. The line starts
                    // over, since its span belongs to the old row.
                    y_at = row_with_room(y + y_at, run.width) - y;
                    retried = i;
                    restart = true;
                    break;
                }
            }
            ascent = larger(ascent, a);
            descent = larger(descent, h - a);
            x_at = html::bound_layout(int64_t(x_at) + run.width);
            used = html::bound_layout(int64_t(used) + run.width);
            placed_any = true;
            // The pieces of a word cut to the width break like words, each on its line.
            if (object_run || run.cut || is_break_char(chars_[run.start + run.length - 1])) {
                break_after = i;
                saved_ascent = ascent;
                saved_descent = descent;
                saved_used = used;
                saved_tallest = tallest;
            }
            if (ends_line) {
                ++i;
                break;
            }
        }
        if (restart) {
            i = first;
            continue;
        }
        int last = i; // one past the line's last run
        // Shares are given before the line height is worked out, because an object's height
        // follows its width and may raise ascent or tallest.
        if (weights)
            share_flexible_objects(surface, doc, first, last, r < l ? 0 : r - l + 1, ascent,
                                   tallest);
        int line_h = larger(ascent + descent, line_height_px);
        int baseline = ascent;
        if (tallest > line_h) {
            // The extra height is split: ascent 12, descent 4 and an object of 40 give a line of
            // 40 with the baseline at 24.
            baseline += (tallest - line_h) / 2;
            line_h = tallest;
        }
        int x0 = l;
        if (weights == 0) {
            if (align == 2)
                x0 = l + (r - l - used) / 2;
            else if (align == 3)
                x0 = r - used + 1;
            else if (align == 4 && last < runs_.size()) {
                // Extra pixels one at a time to runs ending in a space, never the line's last.
                int free = (r < l ? 0 : r - l + 1) - used;
                // The last line of the paragraph is not stretched. With 5 free pixels and three
                // runs ending in spaces, the passes add 2, 2 and 1; a pass that finds no such run
                // ends the loop.
                while (free > 0) {
                    int given = 0;
                    for (int k = first; k < last - 1 && free > 0; ++k) {
                        text_run& run = runs_[k];
                        if (records_[run.start].is_object()) continue;
                        if (chars_[run.start + run.length - 1] != u' ') continue;
                        ++run.width;
                        --free;
                        ++given;
                    }
                    if (!given) break;
                }
            }
        }
        // A line wider than its span would start left of it when centred or set right; it
        // overflows to the right instead.
        if (x0 < l) x0 = l;
        int running = x0;
        for (int k = first; k < last; ++k) {
            text_run& run = runs_[k];
            run.x = running;
            run.top = y_at;
            run.line_height = line_h;
            run.baseline = baseline;
            node* object = records_[run.start].is_object() && doc
                               ? doc->object_by_code(chars_[run.start])
                               : nullptr;
            if (object && !object->is_floating()) {
                object->x = run.x;
                if (object->kind() == kind_picture) {
                    picture* held = static_cast<picture*>(object);
                    held->line_baseline = baseline;
                    held->line_height = line_h;
                }
                int32_t own_align = object->style_of(doc)->box.vertical_align;
                if (own_align == 0 || own_align == valign_baseline)
                    object->y = y_at + baseline - object->height - object->bottom_edge();
                else if (own_align == valign_top)
                    object->y = y_at;
                else if (own_align == valign_middle)
                    object->y = y_at + object->top_edge() + (line_h - object->height) / 2;
                else if (own_align == valign_bottom)
                    object->y = y_at + line_h - object->height - object->bottom_edge();
                else
                    object->y = y_at;
            }
            running = html::bound_layout(int64_t(running) + run.width);
        }
        // Floats met in mid-line go in at the row below the line, before the next line reads its
        // span.
        if (container)
            for (node* f : late_floats) {
                if (f->float_side() == 1)
                    container->add_left_float(y + y_at + line_h, f);
                else
                    container->add_right_float(y + y_at + line_h, f);
            }
        y_at = html::bound_layout(int64_t(y_at) + line_h);
        i = last;
    }
    width = layout_width_ = w;
    height = laid_out_height_ = y_at;
}

void paragraph::share_flexible_objects(gool::surface* surface, document* doc, int first, int last,
                                       int span_width, int& ascent, int& tallest) {
    // Each run has an entry, so that index k - first fits both arrays. A rigid run enters with its
    // width as both minimum and maximum and with weight 0, so the distributor counts its room but
    // has nothing to stretch.
    html::flex_distributor_array shares(last - first);
    tool::array<node*> objects;
    for (int k = first; k < last; ++k) {
        const text_run& run = runs_[k];
        node* object = records_[run.start].is_object() && doc
                           ? doc->object_by_code(chars_[run.start])
                           : nullptr;
        int weight = object && !object->is_floating() ? object->flex_weight() : 0;
        if (!weight) {
            shares.add(run.width, run.width, 0, 0);
            objects.push(nullptr);
            continue;
        }
        int most = object->max_width();
        shares.add(object->min_width(), most > 1 ? most : 0, weight, 0);
        objects.push(object);
    }
    (void)shares.distribute(span_width, true);
    for (int k = first; k < last; ++k) {
        node* object = objects[k - first];
        if (!object) continue;
        int share = shares[k - first].result;
        runs_[k].width = share;
        // Drawn at its share, the height following the measured proportions.
        object->measure_object(surface, doc);
        // The measure just made brings back the proportions, which an earlier share may have
        // changed. An object measured at 200 by 100 and given 150 gets height 75; the floor of 1
        // keeps the division valid.
        int measured = object->width > 1 ? object->width : 1;
        object->height = html::bound_extent(int64_t(object->height) * share / measured);
        object->width = share;
        int outer = object->top_edge() + object->height + object->bottom_edge();
        int32_t own_align = object->style_of(doc)->box.vertical_align;
        if (own_align == 0 || own_align == valign_baseline)
            ascent = larger(ascent, object->top_edge() + object->height);
        else
            tallest = larger(tallest, outer);
    }
}

bookmark paragraph::position_at(gool::point p) {
    bool after = false;
    return position_at(p, after);
}

// Finds the line by row, then the run by x. The flag becomes true when the point falls at the
// trailing end of a run that is not the last, so the answer is the position behind that run
// although the point is on it.
bookmark paragraph::position_at(gool::point p, bool& after) {
    after = false;
    if (runs_.is_empty()) return bookmark(this, 0);
    int line_top = runs_[0].top;
    const text_run* last_match = nullptr;
    bool first_of_line = true;
    int current_top = INT32_MIN;
    for (int k = 0; k < runs_.size(); ++k) {
        const text_run& run = runs_[k];
        // The first line reaches far upwards, so a point above the text is answered by that line.
        int top = run.top == line_top ? -100000 : run.top;
        if (p.y < top || p.y > run.top + run.line_height - 1) continue;
        if (run.top != current_top) {
            current_top = run.top;
            first_of_line = true;
        }
        if (first_of_line && p.x <= run.x) return bookmark(this, run.start);
        first_of_line = false;
        last_match = &run;
        // A point right of this run may be on a later run of the same line; if none follows,
        // last_match gives the position behind the line's last run.
        if (p.x >= run.x + run.width) continue;
        if (records_[run.start].is_object()) return bookmark(this, run.start);
        gool::surface screen(nullptr, false);
        screen.select_font(run.run_style ? run.run_style->font() : font_);
        bool trailing = false;
        int index =
            screen.char_index_at(&chars_[run.start], run.length, p.x - run.x, trailing, false);
        if (index >= run.length) {
            if (k == runs_.size() - 1) return bookmark(this, run.start + run.length - 1);
            after = true;
            return bookmark(this, run.start + run.length);
        }
        return bookmark(this, run.start + index);
    }
    if (last_match) return bookmark(this, last_match->start + last_match->length);
    return bookmark(this, chars_.size());
}

// The point is in the parent's coordinates, as the base test needs it, and is shifted for
// position_at. An object at the position is returned instead of the paragraph.
node* paragraph::node_at(gool::point p) {
    if (!node::node_at(p)) return nullptr;
    bookmark b = position_at(gool::point(p.x - x, p.y - y));
    if (object_char_at(b.position)) {
        if (tool::handle<node> object = object_at(b.position)) return object;
    }
    return this;
}

// The box is relative to the paragraph. Positions past the text keep the last run and get a box
// three columns wide at its right end.
gool::rect paragraph::char_box(int position) const {
    if (runs_.is_empty()) return gool::rect(0, 0, width - 1, height - 1);
    const text_run* run = &runs_.last();
    for (const text_run& r : runs_)
        if (r.start + r.length > position) {
            run = &r;
            break;
        }
    gool::surface screen(nullptr, false);
    int32_t h = 0, a = 0;
    select_style_font(&screen, run->run_style ? run->run_style : style_.ptr(), h, a);
    int from = 0, to = 0;
    if (position >= run->start && position < run->start + run->length) {
        if (records_[run->start].is_object() && run->length == 1) {
            tool::handle<node> object = object_at(run->start);
            if (object) {
                gool::rect box = object->box_in_document();
                gool::point origin = document_origin();
                box.offset(-origin.x, -origin.y);
                return box;
            }
        }
        if (run->length == 1) {
            // At least three columns, so that a carriage return, whose width is 0, still has a
            // box.
            to = larger(run->width - 1, 2);
        } else {
            gool::range cols =
                screen.char_range_x(&chars_[run->start], run->length, position - run->start, false);
            from = cols.start;
            to = cols.end;
        }
    } else {
        from = run->width;
        to = run->width + 2;
    }
    int top = run->top + run->baseline - a + 1;
    return gool::rect(run->x + from, top, run->x + to, top + h - 2);
}

gool::rect paragraph::caret_rect(int position) const {
    if (runs_.is_empty()) return gool::rect(0, 0, 1, height - 1);
    const text_run* run = &runs_.last();
    for (const text_run& r : runs_)
        if (r.start + r.length > position) {
            run = &r;
            break;
        }
    // Spans the paragraph's width and the rows of the line that holds the position, so it answers
    // for the line and not for the character.
    return gool::rect(0, run->top, width - 1, run->top + run->line_height - 1);
}

} // namespace rubric
