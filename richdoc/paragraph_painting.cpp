// Paragraph painting: run backgrounds and marks, inline objects, the text at its baseline and
// its decoration, through the plain text painter.
#include "richdoc/rich_nodes.h"

#include "editors/editor_view.h"
#include "graphics/gool_surface.h"
#include "richdoc/rich_document.h"
#include "richdoc/text_painter.h"

#include <memory>

namespace rubric {

namespace {

// Paragraph painting tests a run's vertical_align against these two values; with other values the
// run keeps its own baseline.
constexpr int32_t valign_sub = 0x70, valign_super = 0x80;
constexpr uint32_t word_mark_color = 0x0000FFu;
const uint8_t word_mark_pattern[16] = {0xEE, 0, 0x55, 0, 0xBB, 0, 0xEE, 0,
                                       0x55, 0, 0xBB, 0, 0xEE, 0, 0x55, 0};

enum decoration : int32_t {
    underline = 1,
    double_underline = 2,
    overline = 4,
    line_through = 8,
};

} // namespace

// The text goes out first, at area.top + baseline, and the decoration is laid over it with the
// same baseline. selection_painter falls back to this method for runs outside the selection.
void text_painter::draw_run(gool::surface* surface, int32_t baseline, const gool::rect& area,
                            const char16_t* text, int32_t length, const style* s) {
    (void)surface->text_out_run(area.left, area.top + baseline, text, length, right_to_left != 0);
    draw_decorations(surface, baseline, area, s);
}

void text_painter::draw_decorations(gool::surface* surface, int32_t baseline,
                                    const gool::rect& area, const style* s) {
    // A null style counts as having no decoration, so callers may pass one.
    int32_t d = s ? s->chars.text_decoration : undefined_code;
    if (d == undefined_code || d <= 0) return;
    int32_t y = 0;
    // Places the line relative to the baseline. With area.top 100, baseline 12 and a font ascent
    // of 10, an underline lands at 113, an overline at 101 and a strike at 100 + 2 + 12 - 5 = 109.
    // The strike depends on the font currently selected on the surface, so the run's font must
    // still be selected.
    if (d == underline || d == double_underline)
        y = area.top + baseline + 1;
    else if (d == overline)
        y = area.top + 1;
    else if (d == line_through)
        y = area.top + 2 + baseline - surface->font_ascent / 2;
    else
        return;
    // Rectangle edges are inclusive, so equal top and bottom give a line one pixel high.
    surface->fill_rect(area.left, y, area.right, y, surface->text_color());
}

void selection_painter::draw_run(gool::surface* surface, int32_t baseline, const gool::rect& area,
                                 const char16_t* text, int32_t length, const style* s) {
    // Overlap test on half-open ranges. With a selection of 3 to 7, a run covering 0 to 3 ends
    // exactly where the selection starts and takes the plain path.
    if (!(text < end_ && text + length > start_)) {
        text_painter::draw_run(surface, baseline, area, text, length, s);
        return;
    }
    // The whole run in one output, its selected part in the selection's colours.
    uint32_t saved_text = surface->selection_text_color;
    // The selection colours belong to the surface, so both are saved and put back after the
    // output; otherwise later drawing would inherit this painter's colours.
    uint32_t saved_background = surface->selection_background_color;
    surface->selection_text_color = text_color_;
    surface->selection_background_color = background_;
    // The selection bounds become offsets from the run's first character and are not clamped: a
    // run at 10 with a selection of 8 to 12 passes -2 and 2.
    surface->text_out_selected(area.left, area.top + baseline, text, length, int32_t(start_ - text),
                               int32_t(end_ - text), right_to_left != 0);
    surface->selection_text_color = saved_text;
    surface->selection_background_color = saved_background;
    draw_decorations(surface, baseline, area, s);
}

// An object counts as selected when the character standing for it lies in the half-open selection;
// the hatching is then drawn over its box.
void selection_painter::mark_object(gool::surface* surface, const gool::rect& box,
                                    const char16_t* at) {
    if (at >= start_ && at < end_)
        surface->fill_hatched(0xFF00000Du, box.left, box.top, box.right, box.bottom);
}

// The painter argument is ignored: the paragraph picks its own from the view's selection and hands
// that one on to its inline objects. Runs are painted in order, background and marks before
// content.
void paragraph::paint(gool::surface* surface, editor_view* view, gool::point origin,
                      text_painter*) {
    paint_background(surface, view, origin);
    document* doc = owner_document();
    style* own = resolved_style(doc);
    if (!font_) font_ = own->font();
    surface->select_font(font_);
    // How the view's selection meets the paragraph chooses the painter.
    text_painter* painter = plain_text_painter();
    std::unique_ptr<selection_painter> selected;
    // Relations 1 and 3 take the start from the view, 2 and 3 take the end; a bound not taken
    // stays at the paragraph's edge, so any other nonzero value selects the whole paragraph.
    // Without a view nothing is selected.
    int relation = view ? view->selection_ends_in(this) : 0;
    if (relation && !chars_.is_empty()) {
        const char16_t* text = chars_.head();
        int from = 0, to = chars_.size();
        if (relation == 1 || relation == 3) from = view->selection_start().position;
        if (relation == 2 || relation == 3) to = view->selection_end().position;
        // Clamps the positions to the text and keeps them ordered. With 10 characters, 4 to 15
        // becomes 4 to 10, and 8 to 5 becomes the empty range 8 to 8.
        from = from < 0 ? 0 : (from > chars_.size() ? chars_.size() : from);
        to = to < from ? from : (to > chars_.size() ? chars_.size() : to);
        // The painter compares addresses, so its bounds must point into the same chars_ buffer
        // that the runs below are drawn from, and that buffer must not change while the loop runs.
        selected.reset(new selection_painter(text + from, text + to, view->selection_text_color(),
                                             view->selection_background()));
        painter = selected.get();
    }
    for (const text_run& run : runs_) {
        // Right and bottom are inclusive, hence the -1: a run at 10 with width 30 covers 10 to 39.
        gool::rect area(origin.x + run.x, origin.y + run.top, origin.x + run.x + run.width - 1,
                        origin.y + run.top + run.line_height - 1);
        style* s = run.run_style ? run.run_style : own;
        surface->select_font(s->font());
        int32_t h = 0, a = 0;
        surface->font_metrics(h, a);
        surface->set_text_color(s->chars.color == no_color ? 0 : s->chars.color);
        // The record of the run's first character supplies the marks for the whole run.
        const char_record& record = records_[run.start];
        uint32_t marks = record.words[2];
        // The low 24 bits hold a background colour that takes precedence over the style's. Zero
        // means none, so a black mark background cannot be expressed this way.
        uint32_t background = marks & 0xFFFFFFu;
        if (background)
            surface->fill_rect(area.left, area.top, area.right, area.bottom, background);
        else if (s->box.background_colors[0] != no_color)
            surface->fill_rect(area.left, area.top, area.right, area.bottom,
                               s->box.background_colors[0]);
        // Two pixel rows, starting at the offset a from the run's top, in the text colour set
        // above.
        if (marks & char_record::underline_mark)
            surface->fill_rect(area.left, area.top + a, area.right, area.top + a + 1,
                               surface->text_color());
        if (marks & char_record::word_mark)
            surface->fill_pattern(word_mark_color, word_mark_pattern, area.left, area.top + a + 1,
                                  area.right, area.top + a + 3);
        char16_t c = chars_[run.start];
        if (record.is_object()) {
            node* object = doc ? doc->object_by_code(c) : nullptr;
            // A character with no matching object leaves just the background and marks painted.
            if (!object) continue;
            // A floating object is not painted here, merely marked as selected; its mark position
            // is computed with the paragraph's own x and y taken out of the origin.
            gool::point at = object->is_floating()
                                 ? gool::point(origin.x - x + object->x, origin.y - y + object->y)
                                 : gool::point(origin.x + object->x, origin.y + object->y);
            if (!object->is_floating()) object->paint(surface, view, at, painter);
            painter->mark_object(surface, gool::rect(at, gool::size(object->width, object->height)),
                                 &chars_[run.start]);
            continue;
        }
        // A carriage return is never sent to the text output. When the view shows marks, two small
        // filled bars at the run's right edge stand for it.
        if (c == u'\r') {
            if (view && view->show_marks()) {
                surface->fill_rect(area.left, area.bottom - 5, area.left + 1, area.bottom,
                                   surface->text_color());
                surface->fill_rect(area.left - 4, area.bottom - 1, area.left + 1, area.bottom,
                                   surface->text_color());
            }
            continue;
        }
        // Subscript moves down by the height the font leaves free in the line: with line_height
        // 20, h 12 and a 9 the baseline is 17, while superscript stays at 9.
        int32_t valign = s->box.vertical_align;
        int32_t baseline = valign == valign_sub     ? a + (run.line_height - h)
                           : valign == valign_super ? a
                                                    : run.baseline;
        painter->draw_run(surface, baseline, area, &chars_[run.start], run.length, s);
    }
}

} // namespace rubric
