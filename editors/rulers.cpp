// The rulers of the editor view: the object they describe, their painting (span, one labelled
// box per column or row with its minimum hatched, the total) in an 8 pt Tahoma, turned for the
// vertical ruler, and the gestures: a grip drag resizes a segment (one undo record per drag), a
// label press selects whole columns or rows of a table.
#include "editors/editing_actions.h"
#include "editors/ruled_editor_view.h"
#include "graphics/font.h"
#include "graphics/gool_surface.h"
#include "richdoc/rich_nodes.h"
#include "view/html_event.h"

namespace {

// Cursor kinds of set_cursor.
constexpr int cursor_default = 0, cursor_e_resize = 7, cursor_n_resize = 8, cursor_pointer = 13;
constexpr int button_main = 1;
constexpr uint32_t warning_red = 0x000000DFu;
// Kinds of current_object.
constexpr int kind_picture_object = 1, kind_table_object = 32, kind_rule_object = 128,
              kind_root_object = 256;

// The hatch of a segment's minimum: a diagonal line, rows of two bytes as fill_pattern takes.
constexpr uint8_t minimum_hatch[16] = {0x77, 0, 0xBB, 0, 0xDD, 0, 0xEE, 0,
                                       0x77, 0, 0xBB, 0, 0xDD, 0, 0xEE, 0};

// The two ruler fonts, made once for the process.
gool::font* ruler_font(bool vertical) {
    // Both fonts are made on the first call, whichever axis asks, and are never deleted.
    static gool::font* horizontal = new gool::font("Tahoma", 80, false, false, 0);
    static gool::font* turned = new gool::font("Tahoma", 80, false, false, 900);
    return vertical ? turned : horizontal;
}

// Both ends belong to the range, so 100..199 has an extent of 100.
int32_t extent_of(const gool::range& r) {
    return r.end - r.start + 1;
}

// Along-axis and across-axis views of a rectangle.
int32_t along_start(const gool::rect& r, bool vertical) {
    return vertical ? r.top : r.left;
}
int32_t along_end(const gool::rect& r, bool vertical) {
    return vertical ? r.bottom : r.right;
}
// Takes along-axis values first and across-axis values second, which lets the painting and the hit
// tests share one set of arithmetic for both rulers.
gool::rect make_box(bool vertical, int32_t a1, int32_t a2, int32_t c1, int32_t c2) {
    return vertical ? gool::rect(c1, a1, c2, a2) : gool::rect(a1, c1, a2, c2);
}

// The empty test comes first so that a hidden ruler, kept as (0, 0, -1, -1), matches no point.
bool in_box(const gool::rect& r, gool::point p) {
    return !r.is_empty() && r.contains(p);
}

} // namespace

namespace editor_ruler {

// The sign of declared picks the form. A positive size is in pixels: 120 shows "120" when met and
// a red "120(150)" when the layout gave 150. A negative one is a percentage: -50 shows "50%", red
// when the segment is squeezed to its minimum. Zero means none declared: ">40<" at the minimum of
// 40, "<90>" above it. The colour is written only for a warning, so the caller must fill it in
// beforehand.
tool::ustring label_text(int minimum, int actual, int declared, uint32_t& color) {
    if (declared > 0) {
        if (actual == declared) return tool::ustring::format(u"%d", declared);
        color = warning_red;
        return tool::ustring::format(u"%d(%d)", declared, actual);
    }
    if (declared < 0) {
        if (actual == minimum) color = warning_red;
        return tool::ustring::format(u"%d%%", -declared);
    }
    if (actual == minimum) return tool::ustring::format(u">%d<", actual);
    return tool::ustring::format(u"<%d>", actual);
}

} // namespace editor_ruler

// The order of the tests is the priority: when the caret context has both the picture and the
// table bit, the rulers describe the picture.
int ruled_editor_view::ruler_kind() {
    int flags = caret_context();
    if (flags & kind_picture_object) return kind_picture_object;
    if (flags & kind_rule_object) return kind_rule_object;
    if (flags & kind_table_object) return kind_table_object;
    return kind_root_object;
}

rubric::node* ruled_editor_view::ruler_object() {
    if (!document()) return nullptr;
    return current_object(ruler_kind());
}

void ruled_editor_view::update_rulers() {
    rubric::node* object = ruler_object();
    // 0 stands for no object, so losing the object also counts as a change. A new size of the same
    // object does not; the resize drag repaints through invalidate_all instead.
    int32_t uid = object ? int32_t(object->uid()) : 0;
    if (uid == ruler_uid_) return;
    ruler_uid_ = uid;
    if (!h_ruler_.is_empty()) invalidate(h_ruler_);
    if (!v_ruler_.is_empty()) invalidate(v_ruler_);
}

// True says only that there was an object. What the grip calls return is ignored and the lists may
// stay empty, so callers must bound their loops by ranges.size().
bool ruled_editor_view::get_markers(rubric::node* object, bool vertical, markers& out) {
    if (!object) return false;
    if (vertical)
        (void)object->v_resize_grips(out.ranges, out.sizes, out.minimums, out.span, out.total,
                                     out.minimum_total);
    else
        (void)object->h_resize_grips(out.ranges, out.sizes, out.minimums, out.span, out.total,
                                     out.minimum_total);
    return true;
}

// The value is put in both coordinates, so each axis picks up its own scroll and origin: 50 with a
// scroll of 20 and an origin of 24 gives 54.
int32_t ruled_editor_view::to_view(bool vertical, int32_t v) {
    gool::rect r = to_view_rect(gool::rect(v, v, v, v));
    return vertical ? r.top : r.left;
}

void ruled_editor_view::paint_rulers(gool::surface* surface, const gool::rect& clip) {
    if (!h_ruler_.is_empty() && !(h_ruler_ & clip).is_empty()) paint_ruler(surface, false);
    if (!v_ruler_.is_empty() && !(v_ruler_ & clip).is_empty()) paint_ruler(surface, true);
}

void ruled_editor_view::paint_ruler(gool::surface* surface, bool vertical) {
    const gool::rect& band = vertical ? v_ruler_ : h_ruler_;
    // Must come before the font metrics and text sizes below, which are asked of the surface
    // without naming a font.
    surface->select_font(ruler_font(vertical));
    surface->fill_rect(band.left, band.top, band.right, band.bottom, ruler_color_2());
    if (vertical)
        surface->fill_rect(band.right, band.top, band.right, band.bottom, ruler_color_4());
    else
        surface->fill_rect(band.left, band.bottom, band.right, band.bottom, ruler_color_4());
    markers m;
    // Background and edge line are already down, so without an object the ruler shows as a blank
    // band.
    if (!get_markers(ruler_object(), vertical, m)) return;
    int32_t font_height = 0, ascent = 0;
    surface->font_metrics(font_height, ascent);
    // The marker strip across the band.
    int32_t c1 = vertical ? band.right + 3 - h_ruler_.height() : band.top + 3;
    int32_t c2 = vertical ? band.right - 3 : band.bottom - 3;
    // Writes a label into the box, centred (or aligned to its end), or a dot when it does not
    // fit along the band.
    auto write_label = [&](const gool::rect& box, const tool::ustring& text, uint32_t color,
                           bool end_aligned) {
        gool::size t = surface->text_size(text.c_str(), text.length());
        int32_t room = vertical ? box.height() : box.width();
        int32_t across = vertical ? box.width() : box.height();
        // The text's width is compared with the room along the band on both rulers, as the turned
        // text runs along the vertical one.
        if (t.width > room) {
            int32_t a = end_aligned ? along_end(box, vertical) - 3
                                    : (along_start(box, vertical) + along_end(box, vertical)) / 2;
            int32_t c = vertical ? (box.left + box.right) / 2 : (box.top + box.bottom) / 2;
            gool::rect dot = make_box(vertical, a, a + 1, c, c + 1);
            surface->fill_rect(dot.left, dot.top, dot.right, dot.bottom, color);
            return;
        }
        surface->set_text_color(color);
        int32_t offset = end_aligned ? room - t.width : (room - t.width) / 2;
        // Centres the line across the band and then adds the ascent, because text_out is given the
        // baseline: 14 pixels across, a font height of 12 and an ascent of 10 give 11.
        int32_t cross = (across - font_height) / 2 + ascent;
        // Turned text starts low and runs upward, so the offset is taken from the bottom and the
        // baseline becomes a column.
        if (vertical)
            (void)surface->text_out(box.left + cross, box.bottom - offset, text.c_str(),
                                    text.length());
        else
            (void)surface->text_out(box.left + offset, box.top + cross, text.c_str(),
                                    text.length());
    };
    // The span, and the total before it.
    int32_t s1 = to_view(vertical, m.span.start), s2 = to_view(vertical, m.span.end);
    surface->set_pen(ruler_color_5(), 1, 0);
    gool::rect span = make_box(vertical, s1, s2, c1, c2);
    surface->fill_rect(span.left, span.top, span.right, span.bottom, ruler_color_5());
    {
        uint32_t color = ruler_color_3();
        tool::ustring total =
            editor_ruler::label_text(m.minimum_total, extent_of(m.span), m.total, color);
        int32_t start = along_start(band, vertical);
        // The total needs room between the band's start and the span; once the span is scrolled up
        // to or past that start, it is left out.
        if (s1 - 2 >= start)
            write_label(make_box(vertical, start, s1 - 2, c1, c2), total, color, true);
    }
    for (int i = 0; i < m.ranges.size(); ++i) {
        int32_t a1 = to_view(vertical, m.ranges[i].start), a2 = to_view(vertical, m.ranges[i].end);
        gool::rect box = make_box(vertical, a1, a2, c1 + 2, c2 - 2);
        surface->set_pen(ruler_color_5(), 1, 0);
        surface->set_brush(ruler_color_1(), 0);
        surface->rectangle(box.left, box.top, box.right, box.bottom);
        // The ranges drive the loop. A missing minimum or declared size counts as 0, which means
        // no hatch and a label without a declared size.
        int minimum = i < m.minimums.size() ? m.minimums[i] : 0;
        if (minimum - 1 > 1) {
            // The inside of the box, its first minimum - 1 pixels along the band hatched.
            int32_t i1 = along_start(box, vertical) + 1, i2 = along_end(box, vertical) - 1;
            // For a box of 100..199 with minimum 40, i1 is 101 and h2 is 139, so 39 pixels are
            // hatched and the line falls on 140. A minimum of 150 would reach 249, is cut to 198,
            // and gets no line.
            int32_t h2 = i1 + minimum - 2;
            if (h2 > i2) h2 = i2;
            int32_t k1 = vertical ? box.left + 1 : box.top + 1;
            int32_t k2 = vertical ? box.right - 1 : box.bottom - 1;
            gool::rect hatch = make_box(vertical, i1, h2, k1, k2);
            surface->fill_pattern(ruler_color_5(), minimum_hatch, hatch.left, hatch.top,
                                  hatch.right, hatch.bottom);
            if (h2 < i2) {
                gool::rect line = make_box(vertical, h2 + 1, h2 + 1, k1, k2);
                surface->fill_rect(line.left, line.top, line.right, line.bottom, ruler_color_2());
            }
        }
        // Set anew for each segment, since label_text may have turned the previous one red.
        uint32_t color = ruler_color_3();
        int declared = i < m.sizes.size() ? m.sizes[i] : 0;
        tool::ustring text =
            editor_ruler::label_text(minimum, extent_of(m.ranges[i]), declared, color);
        write_label(box, text, color, false);
    }
}

bool ruled_editor_view::on_mouse(int code, int buttons, int key_state, gool::point p) {
    // Only the low twelve bits name the mouse event. The ruler code compares these, while the base
    // class gets the code unchanged.
    int plain = code & 0xFFF;
    if (plain == html::MOUSE_WHEEL) return editor_view::on_mouse(code, buttons, key_state, p);
    int32_t mode = mouse_capture_mode();
    // The capture modes keep a drag with its ruler after the pointer has left the band.
    if (in_box(h_ruler_, p) || mode == ruler_h_resize || mode == ruler_h_select)
        return ruler_mouse(false, plain, buttons, p);
    if (in_box(v_ruler_, p) || mode == ruler_v_resize || mode == ruler_v_select)
        return ruler_mouse(true, plain, buttons, p);
    return editor_view::on_mouse(code, buttons, key_state, p);
}

bool ruled_editor_view::ruler_mouse(bool vertical, int code, int buttons, gool::point p) {
    if (ruler_kind() == kind_root_object) return false; // the body's width is shown only
    rubric::node* object = ruler_object();
    markers m;
    if (!get_markers(object, vertical, m)) return false;
    const gool::rect& band = vertical ? v_ruler_ : h_ruler_;
    // Must stay the same strip as in paint_ruler, or presses would not match the boxes drawn.
    int32_t c1 = vertical ? band.right + 3 - h_ruler_.height() : band.top + 3;
    int32_t c2 = vertical ? band.right - 3 : band.bottom - 3;
    int32_t resize_mode = vertical ? ruler_v_resize : ruler_h_resize;
    int32_t select_mode = vertical ? ruler_v_select : ruler_h_select;
    int resize_cursor = vertical ? cursor_n_resize : cursor_e_resize;
    int32_t pointer = vertical ? p.y : p.x;
    int32_t mode = mouse_capture_mode();
    // Tested before the grips, so a selection drag that crosses a grip neither changes the cursor
    // nor starts a resize.
    if (mode == select_mode) return ruler_select(vertical, code, buttons, p, object, m);
    if (mode == ruler_none) {
        for (int i = 0; i < m.ranges.size(); ++i) {
            int32_t a1 = to_view(vertical, m.ranges[i].start);
            int32_t a2 = to_view(vertical, m.ranges[i].end);
            // The grip is the seven pixels around the segment's end and is tested before the
            // label. Segments are tried in order, so it also wins over the start of the next one:
            // with an end at 200, 197..203 resizes this segment and 204 selects the next.
            if (in_box(make_box(vertical, a2 - 3, a2 + 3, c1, c2), p)) {
                set_cursor(resize_cursor);
                if (code == html::MOUSE_DOWN) {
                    set_mouse_capture_mode(resize_mode);
                    active_index_ = i;
                    (vertical ? press_offset_y_ : press_offset_x_) = a2 - pointer;
                    // Moves change the object at once, so the sizes from before the first move are
                    // kept here for the undo record made on release.
                    sizes_before_ = m.sizes;
                    total_before_ = m.total;
                }
                return true;
            }
            if (in_box(make_box(vertical, a1, a2, c1, c2), p)) {
                set_cursor(cursor_pointer);
                if (code == html::MOUSE_DOWN)
                    return ruler_select(vertical, code, buttons, p, object, m);
                return true;
            }
        }
        set_cursor(cursor_default);
        return true;
    }
    // A capture mode other than this axis's own is not handled here.
    if (mode != resize_mode) return false;
    set_cursor(resize_cursor);
    // The markers are read again on each event and may have become fewer since the press, so the
    // stored index is checked before it is used.
    if (active_index_ < 0 || active_index_ >= m.ranges.size()) {
        set_mouse_capture_mode(ruler_none);
        active_index_ = -1;
        return true;
    }
    // A move without buttons means the drag is over. This is where mode and index are reset, as
    // the release branch below only writes the undo record.
    if (code == html::MOUSE_MOVE && buttons == 0) {
        set_mouse_capture_mode(ruler_none);
        active_index_ = -1;
    } else if (code == html::MOUSE_MOVE) {
        // The last segment is measured from the span's start, so its new size is that of the whole
        // span. With a span of 100..399 and a last segment of 300..399, a press on 399 dragged to
        // 419 gives 320. Any other segment is measured from its own start: 100..199 pressed at 201
        // stores an offset of -2, and a move to 231 gives 130.
        bool last = active_index_ == m.ranges.size() - 1;
        int32_t start = to_view(vertical, last ? m.span.start : m.ranges[active_index_].start);
        // The segment's extent at the press plus the pointer's movement since.
        int32_t new_size = (vertical ? press_offset_y_ : press_offset_x_) + pointer - start + 1;
        // A pointer dragged back beyond the start gives a negative size, which is ignored; the
        // segment keeps the last size applied.
        if (new_size >= 0) {
            if (vertical)
                (void)object->apply_v_resize(active_index_, new_size);
            else
                (void)object->apply_h_resize(active_index_, new_size);
            relayout();
            // Covers the whole view, rulers included, so bands and labels follow the drag.
            invalidate_all();
        }
    } else if (code == html::MOUSE_UP) {
        // Without an undo history the new sizes stay but nothing is recorded.
        if (undo_history())
            (void)rubric::record_ruler_resize(*undo_history(), vertical, sizes_before_,
                                              total_before_);
    }
    return true;
}

bool ruled_editor_view::ruler_select(bool vertical, int code, int buttons, gool::point p,
                                     rubric::node* object, const markers& m) {
    set_cursor(cursor_pointer);
    int32_t pointer = vertical ? p.y : p.x;
    int found = -1;
    // Only the position along the ruler counts, so a selection drag goes on when the pointer
    // strays off the band sideways.
    for (int i = 0; i < m.ranges.size() && found < 0; ++i)
        if (pointer >= to_view(vertical, m.ranges[i].start) &&
            pointer <= to_view(vertical, m.ranges[i].end))
            found = i;
    if (found < 0) return true;
    // Pictures and rules go through the same press, capture and release, but with t null nothing
    // gets selected.
    rubric::table* t = object && object->kind() == rubric::kind_table
                           ? static_cast<rubric::table*>(object)
                           : nullptr;
    if (code == html::MOUSE_UP) {
        set_mouse_capture_mode(ruler_none);
    } else if (code == html::MOUSE_DOWN) {
        set_mouse_capture_mode(vertical ? ruler_v_select : ruler_h_select);
        active_index_ = found;
        if (t) {
            if (vertical)
                select_table_rows(t, found, false);
            else
                select_table_columns(t, found, false);
        }
    } else if (code == html::MOUSE_MOVE && (buttons & button_main) && found != active_index_) {
        // Remembering the segment means that moves within it do not repeat the selection; only
        // entering another one calls the table selection again.
        active_index_ = found;
        if (t) {
            if (vertical)
                select_table_rows(t, found, true);
            else
                select_table_columns(t, found, true);
        }
    }
    return true;
}
