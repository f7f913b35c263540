// The editor view's construction, destruction, defaults, style sheet, arriving resources,
// focus and timers, and the placing of its document in the viewport: layout, scrolling and
// painting.
#include "editors/editor_view.h"

#include "core/tool_utf.h"
#include "graphics/gool_surface.h"
#include "graphics/image_factory.h"
#include "graphics/system_colors.h"
#include "net/html_request.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_sheet_parser.h"
#include "richdoc/style_pool.h"

namespace {

// The delayed-relayout timer's id; timer 0 blinks the caret.
constexpr int relayout_timer = 4;

// A document smaller than the viewport stays at 0. With extent 1000 and viewport 300 the highest
// offset is 700, so 800 gives 700 and -20 gives 0.
int clamp_scroll(int32_t value, int32_t extent, int32_t viewport) {
    if (extent - viewport < 0) return 0;
    if (value > extent - viewport) value = extent - viewport;
    return value < 0 ? 0 : value;
}

} // namespace

editor_view::editor_view()
    : undo_stack_(new rubric::undo_stack(this)), default_style_(new rubric::style()) {
    default_style_->chars.font_family = rubric::font_name_pool().intern("Verdana");
    default_style_->chars.font_size.set(10, html::unit_pt);
}

// The document goes first, while the sheet that interned its styles still stands; the
// selection's bookmarks are released without repainting (the host is gone).
editor_view::~editor_view() {
    document_ = nullptr;
    undo_stack_.reset();
    // clear() would reach the caret timer and the repaint through hide_caret, so the bookmarks are
    // emptied one by one.
    selection_.caret_position = rubric::bookmark();
    selection_.anchor_position = rubric::bookmark();
    selection_.drop_position = rubric::bookmark();
    press_caret_ = rubric::bookmark();
    press_anchor_ = rubric::bookmark();
}

tool::string editor_view::blank_document_text() {
    return "<HTML><BODY>&nbsp;</BODY></HTML>";
}

bool editor_view::request_resource(const tool::string&, int, int) {
    return false;
}

void editor_view::set_style_sheet_text(tool::slice<char16_t> text, const tool::string& source_url) {
    // The sheet is emptied first, so the new text replaces the old rules. Nothing is laid out
    // here; that is left to the caller, as in on_data_arrived.
    style_sheet_.clear();
    rubric::rich_css_parser parser(text, source_url, style_sheet_, this);
    (void)parser.parse_rich_stylesheet();
}

// Each selection is cleared while its own document is still in place, since hiding the caret reads
// the view's document. The local handle keeps the document alive during the move, and its layout
// is reset because it was made for the other view.
void editor_view::adopt_document(editor_view* other) {
    if (other->is_editable()) other->selection().clear();
    tool::handle<rubric::document> taken = other->document_;
    other->document_ = nullptr;
    if (taken && taken->root()) taken->root()->reset_layout(true);
    if (is_editable()) selection_.clear();
    document_ = taken;
    refresh();
}

// Needs a document: document_ is used unchecked, so callers test it first, as on_data_arrived and
// on_timer do.
void editor_view::relayout_all() {
    if (document_->root()) document_->root()->reset_layout(true);
    relayout();
    undo_state_changed(1);
    invalidate_all();
}

// True means that the data was used. A style sheet is accepted even without a document, an image
// only with one.
bool editor_view::on_data_arrived(html::pump::request& r) {
    if (r.kind == html::pump::kind_style_sheet) {
        if (r.status != 1) return false;
        tool::array<char16_t> text;
        tool::utf8_decode(r.data.head(), r.data.size(), text);
        set_style_sheet_text(tool::slice<char16_t>(text.head(), text.size()), r.url);
    } else if (r.kind == html::pump::kind_image) {
        // The document takes only an image it asked for.
        if (!document_ || document_->resources().find(r.url) < 0) return false;
        tool::handle<gool::image> picture(gool::load_image(r.data, r.url));
        if (!picture) return false;
        (void)document_->set_resource(r.url, picture);
    } else {
        return false;
    }
    // While busy_count_ is not 0, the new sheet or picture is stored but the layout stays as it
    // is.
    if (document_ && busy_count_ == 0) relayout_all();
    return true;
}

uint32_t editor_view::background_color() {
    return gool::resolve_color(0xFF000005u);
}

// Shifting the origin lets the document and the caret be drawn in document coordinates: with
// scroll_y_ 200, a line at 250 appears at 50. The second shift gives the caller its origin back.
void editor_view::paint(gool::surface* surface, const gool::rect& area) {
    surface->offset_origin(-scroll_x_, -scroll_y_);
    paint_document(surface, area);
    surface->offset_origin(scroll_x_, scroll_y_);
}

void editor_view::set_viewport_size(int32_t width, int32_t height) {
    int32_t old_width = viewport_width_;
    viewport_width_ = width;
    viewport_height_ = height;
    if (!document_) return;
    // A new width can change where lines break, so the old layout is dropped; a change of height
    // alone goes straight to relayout, as do wrap modes 0 and 255.
    if (wrap_mode_ != 255 && wrap_mode_ != 0 && document_->root() && width != old_width)
        document_->root()->reset_layout(true);
    relayout();
    place_widgets();
}

gool::rect editor_view::client_rect() {
    return gool::rect(gool::point(area_x_, area_y_), viewport_size());
}

void editor_view::paint_document(gool::surface* surface, const gool::rect&) {
    if (!document_) {
        surface->fill_rect(0, 0, viewport_width_ - 1, viewport_height_ - 1, 0xFF00000Fu);
        return;
    }
    document_->paint(surface, this);
    bool drop = selection_.drop_caret_shown();
    if (!(is_editable() && shows_selection()) && mouse_capture_mode_ == 0 && !drop) return;
    if (has_focus() || drop) selection_.paint_caret(surface);
    // The current object's frame: a picture at the caret, else a rule, the table round the
    // caret, a widget at the caret.
    int flags = caret_context();
    // The first matching flag wins: 0xA0, a rule inside a table, gives 128, so the rule is framed
    // and not the table.
    int kind = flags & 0x01 ? 1 : flags & 0x80 ? 128 : flags & 0x20 ? 32 : flags & 0x10 ? 16 : 0;
    rubric::node* object = kind ? current_object(kind) : nullptr;
    if (!object || object->kind() == rubric::kind_body) return;
    constexpr int32_t frame_thickness = 3; // the surface draws thickness + 1 pixels
    gool::rect box = object->content_box_in_document();
    surface->fill_pattern_2(0, frame_thickness, 0, box.left, box.top, box.right, box.bottom);
}

// The presence of the undo stack, not is_editable(), chooses the editing path.
bool editor_view::on_mouse(int code, int buttons, int key_state, gool::point p) {
    return undo_stack_ ? on_mouse_edit(code, buttons, key_state, p)
                       : on_mouse_read(code, buttons, key_state, p);
}

bool editor_view::on_timer(int id) {
    if (!document_) return false;
    // The state flips between 1 and 2 with a repaint, as paint_caret draws only in state 2.
    // Without focus or in a read-only view, timer 0 falls through and gives false.
    if (focus_flag_ && is_editable() && id == 0) {
        if (selection_.caret_state != 0) {
            selection_.caret_state = selection_.caret_state == 1 ? 2 : 1;
            selection_.invalidate_caret();
        }
        return true;
    }
    if (id != relayout_timer) return false;
    relayout_all();
    return true;
}

bool editor_view::scroll_by_code(bool vertical, int code, int position) {
    if (!document_) return false;
    gool::size extent = document_->extent();
    int32_t value = vertical ? scroll_y_ : scroll_x_;
    int32_t v = vertical ? viewport_height_ : viewport_width_;
    // The codes only work out a wanted offset, which set_scroll_position clamps, so code 1 on a
    // document shorter than the viewport ends at 0. In a viewport of 300, codes 2 and 3 move by
    // 30, codes 4 and 5 by 300.
    switch (code) {
    case 0:
        value = 0;
        break;
    case 1:
        value = (vertical ? extent.height : extent.width) - v;
        break;
    case 2:
        value += v / 10;
        break;
    case 3:
        value += v / -10;
        break;
    case 4:
        value += v;
        break;
    case 5:
        value -= v;
        break;
    case 6:
        value = position;
        break;
    default:
        break;
    }
    return vertical ? set_scroll_position(scroll_x_, value) : set_scroll_position(value, scroll_y_);
}

bool editor_view::on_focus(bool got, bool repaint_all) {
    if (!document_) return false;
    if (!got) {
        focus_flag_ = 0;
        selection_.suspend(true);
        selection_.clear_drop_caret();
        complete_link_check();
    } else {
        focus_flag_ = 1;
        selection_.suspend(false);
        // navigate is called only when there is neither a caret nor a selection, so an earlier
        // selection survives the return of the focus.
        if (selection_.caret_state == 0 && selection_.mode == 0) navigate(10, false, true, true);
    }
    if (repaint_all)
        invalidate_all();
    else
        selection_.invalidate_selection();
    return true;
}

bool editor_view::set_scroll_position(int32_t x, int32_t y) {
    if (!document_) return false;
    gool::size extent = document_->extent();
    y = clamp_scroll(y, extent.height, viewport_height_);
    x = clamp_scroll(x, extent.width, viewport_width_);
    gool::point old = scroll_position();
    scroll_x_ = x;
    scroll_y_ = y;
    // Called even when the offset stays the same, because relayout comes through here after the
    // extent may have changed. The result is true only for a real move.
    scroll_changed(gool::point(x, y), extent);
    if (old.x == x && old.y == y) return false;
    invalidate_all();
    selection_.update_caret_boxes();
    return true;
}

// In a viewport 300 high, y 320 scrolls down by 40, while x -15 scrolls left by 15. The result is
// true even if the document's edge stops the move.
bool editor_view::auto_scroll(int, int, int32_t x, int32_t y) {
    int32_t sx = scroll_x_, sy = scroll_y_;
    // Vertical overshoot counts twice, horizontal once.
    if (y < 0)
        sy += 2 * y;
    else if (y >= viewport_height_)
        sy += 2 * (y - viewport_height_);
    if (x < 0)
        sx += x;
    else if (x >= viewport_width_)
        sx += x - viewport_width_;
    (void)set_scroll_position(sx, sy);
    return true;
}

void editor_view::invalidate_all() {
    if (viewport_width_ != 0 && viewport_height_ != 0)
        invalidate(gool::rect(0, 0, viewport_width_ - 1, viewport_height_ - 1));
}

void editor_view::attach_widgets(rubric::document* d) {
    if (!d) return;
    tool::array<tool::handle<rubric::node>> widgets;
    (void)d->list_widgets(widgets);
    for (rubric::node* w : widgets)
        bind_widget(d, w);
}

// Works on the current document, so it has to run before document_ is replaced. The handles keep
// the nodes alive while they are unbound.
void editor_view::detach_widgets() {
    if (!document_) return;
    tool::array<tool::handle<rubric::node>> widgets;
    (void)document_->list_widgets(widgets);
    for (rubric::node* w : widgets)
        unbind_widget(w);
}

// The order matters: make_visible scrolls to caret_box, which relayout has just measured again.
void editor_view::refresh() {
    relayout();
    invalidate_all();
    selection_.make_visible();
}

gool::rect editor_view::to_view_rect(const gool::rect& r) {
    return gool::rect(r.left - scroll_x_, r.top - scroll_y_, r.right - scroll_x_,
                      r.bottom - scroll_y_);
}

gool::point editor_view::to_document_point(gool::point p) {
    return gool::point(p.x + scroll_x_, p.y + scroll_y_);
}

bool editor_view::ensure_visible(const gool::rect& area) {
    if (!document_) return false;
    gool::size extent = document_->extent();
    gool::rect r(area.left - 10, area.top - 10, area.right + 10, area.bottom + 10);
    // Clipping to the document keeps the margin of 10 from asking for a scroll past its edges.
    r &= gool::rect(0, 0, extent.width - 1, extent.height - 1);
    r = to_view_rect(r);
    r.offset(-area_x_, -area_y_);
    int32_t sx = scroll_x_, sy = scroll_y_;
    // With a viewport of 300, no scroll and no area offset, a box ending at 340 grows to 350 and
    // scrolls by 50. If it sticks out on both sides, its top wins, and likewise its left.
    if (r.top < 0)
        sy += r.top;
    else if (r.bottom > viewport_height_)
        sy += r.bottom - viewport_height_;
    if (r.left < 0)
        sx += r.left;
    else if (r.right > viewport_width_)
        sx += r.right - viewport_width_;
    if (sx == scroll_x_ && sy == scroll_y_) return true;
    bool moved = set_scroll_position(sx, sy);
    place_widgets();
    return moved;
}

void editor_view::relayout() {
    if (!document_) return;
    gool::surface screen(nullptr, false);
    (void)document_->layout(&screen, viewport_width_, viewport_height_);
    (void)set_scroll_position(scroll_x_, scroll_y_);
    // The scroll call above clamps to the new extent: offset 700 falls to 200 when the document
    // shrinks to 500 in a viewport of 300. It measures the caret only after a real move, so the
    // boxes are measured here in any case.
    selection_.update_caret_boxes();
}

// An empty string means that no problem was found; otherwise the first one comes back.
tool::string editor_view::check_document() {
    tool::string broken = rubric::check_document(document_);
    if (!broken.is_empty()) return broken;
    for (const rubric::bookmark* b :
         {&selection_.caret_position, &selection_.anchor_position, &selection_.drop_position}) {
        if (b->is_empty()) continue;
        if (!b->is_valid() || b->get_node()->owner_document() != document_.ptr())
            return tool::string("a selection bookmark is not in the document");
    }
    return tool::string();
}

// 1 marks the start in n and 2 the end, so 3 means both; 4 means that n lies between them without
// holding an end, and 0 that it lies outside or that no character range is selected.
int editor_view::selection_ends_in(rubric::node* n) const {
    if (selection_.mode != 1 || !n) return 0;
    rubric::bookmark start = selection_.start(), end = selection_.end();
    // A node that holds an end may have its own bookmark outside the range, as when the whole
    // range lies within it, so the ends are compared too.
    if (!rubric::bookmark::is_between(n->own_bookmark(), start, end) && start.get_node() != n &&
        end.get_node() != n)
        return 0;
    int flags = (start.get_node() == n ? 1 : 0) | (end.get_node() == n ? 2 : 0);
    return flags ? flags : 4;
}

bool editor_view::selection_contains(bool before, const rubric::bookmark& position) const {
    if (!position.is_valid()) return false;
    if (selection_.mode == 2) {
        tool::array<rubric::cell*> cells;
        if (!selection_.selected_cells(cells)) return false;
        for (rubric::cell* c : cells)
            if (position.get_node()->is_ancestor_of(c, true)) return true;
        return false;
    }
    if (selection_.mode != 1) return false;
    rubric::bookmark at = position;
    // With before set, the place one lower decides: position 8 is tested as 7.
    if (before) --at.position;
    return rubric::bookmark::is_between(at, selection_.start(), selection_.end());
}
