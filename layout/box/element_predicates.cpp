// The smaller geometry operations of an element box: the disabled and readonly attribute hooks,
// the paint predicates (fixed attachments, the opaque part, plain opaque), the scroll request,
// point containment and the hit test, and the float-context operations of a formatting root.
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/gool_image.h"
#include "graphics/system_colors.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/float_lists.h"
#include "layout/flows/flow_layout.h"

namespace html {

namespace {

// Some corner has both radii non-zero, percentages taken of 1000 pixels.
bool has_rounded_corners(const style& s) {
    // Each corner owns two consecutive entries, horizontal radius then vertical, so corner 2 reads
    // entries 4 and 5. The lengths are resolved only to be compared with 0, so the font and the
    // reference size matter just for telling zero from non-zero.
    const length_value& font = s.chars.font_size.primary;
    for (int i = 0; i < 4; ++i) {
        const size_value& rx = s.rect.border_radius[2 * i];
        const size_value& ry = s.rect.border_radius[2 * i + 1];
        if (rx.is_undefined() || ry.is_undefined()) continue;
        if (rx.primary.to_pixels_with_height(font, 1000, 1000) != 0 &&
            ry.primary.to_pixels_with_height(font, 1000, 1000) != 0)
            return true;
    }
    return false;
}

} // namespace

namespace ll = layout_lengths;

namespace {

// These values are compared with what repeat_of returns, which is the low four bits of the stored
// field, so a code has to stay within 0 to 15.
enum repeat_code : int32_t {
    repeat_repeat = 0,
    repeat_none = 1,
    repeat_x = 2,
    repeat_y = 3,
    repeat_stretch = 4,
    repeat_expand = 5,
};
enum attachment_code : int32_t {
    attachment_scroll = 0,
    attachment_fixed = 1,
    attachment_local = 2
};

// Everything set to something other than scroll counts, so a local attachment gives true here as
// well. An unset value behaves as scroll.
bool fixed_attachment(int32_t code) {
    return code != UNDEFINED_INT && code != attachment_scroll;
}

// An image object can exist before it has anything to draw. Callers get null in that case and
// treat the layer as if it had no image.
gool::image* loaded_image(const image_layer& layer) {
    gool::image* picture = layer.image.image();
    return picture && picture->is_valid() && picture->has_pixels() ? picture : nullptr;
}

// Works on the raw style values, without resolving units. A corner with a radius on one axis only
// is square, hence all four conditions are needed.
bool has_radii(const rect_style& r, int corner) {
    return r.border_radius[2 * corner].primary.value != 0 &&
           r.border_radius[2 * corner].primary.unit != unit_undefined &&
           r.border_radius[2 * corner + 1].primary.value != 0 &&
           r.border_radius[2 * corner + 1].primary.unit != unit_undefined;
}

int32_t radius_pixels(block* e, const size_value& s) {
    return bound_extent(s.primary.element_pixels_x(e, 1000));
}

bool opaque_opacity(const rect_style& r) {
    return r.opacity == UNDEFINED_OPACITY || r.opacity == 255;
}

// UNDEFINED_INT has to be passed through before the mask is applied; masked, it could no longer be
// told from a real repeat code.
int32_t repeat_of(const image_layer& layer) {
    return layer.repeat == UNDEFINED_INT ? UNDEFINED_INT : (layer.repeat & 0xF);
}

// The y of the element's parent coordinates in the root's: the content origins of the
// ancestors below the root.
int64_t y_offset_to(block* root, block* element) {
    // The walk starts at the parent, so the element's own content origin is left out. With root >
    // A (origin y 20) > B (origin y 5), the result for B is 20, whereas offset_to gives 25. The
    // element must lie below root, otherwise the sum runs on through every remaining ancestor.
    int64_t y = 0;
    for (block* a = element ? element->parent : nullptr; a && a != root; a = a->parent)
        y += a->content_origin.y;
    return y;
}

gool::point offset_to(block* root, block* element) {
    // Starts at the element itself, which makes the result the origin of its content box in root
    // coordinates, and zero when the element is root. Sums are kept in 64 bits and bounded once at
    // the end.
    int64_t x = 0, y = 0;
    for (block* a = element; a && a != root; a = a->parent) {
        x += a->content_origin.x;
        y += a->content_origin.y;
    }
    return gool::point(bound_layout(x), bound_layout(y));
}

// The coverage step of an expand layer: false unless the image reports itself opaque within
// the layer's fixed edges. Area is inset by the edge widths, except on the sides where the
// image covers its edge band out to the layer's edge.
bool expand_layer_covers(const image_layer& layer, gool::image* picture, gool::rect& area) {
    gool::rect covered;
    uint32_t bits = picture->opaque_area(covered);
    // Without an opaque interior no choice of edges can help. This exit and the one in the loop
    // leave the caller's area untouched.
    if (!(bits & gool::opaque_inside)) return false;
    gool::size extent = picture->size();
    // How far the opaque rectangle stays inside each image edge, against the edge's width.
    const int64_t inset[4] = {covered.left, covered.top, int64_t(extent.width) - 1 - covered.right,
                              int64_t(extent.height) - 1 - covered.bottom};
    static const uint32_t reaches[4] = {gool::opaque_reaches_left, gool::opaque_reaches_top,
                                        gool::opaque_reaches_right, gool::opaque_reaches_bottom};
    int32_t edge[4];
    for (int side = 0; side < 4; ++side) {
        // A negative edge is raised to 0 so that the subtraction below can't widen the area. On a
        // 100 pixel wide image whose opaque part ends at column 95, the right inset is 100 - 1 -
        // 95 = 4: an edge of 10 passes and costs the area 10 pixels, an edge of 3 fails.
        edge[side] = layer.position[side].absolute_pixels(0);
        if (edge[side] < 0) edge[side] = 0;
        if (!(bits & reaches[side]) && inset[side] > edge[side]) return false;
        if (bits & reaches[side]) edge[side] = 0;
    }
    area.left = bound_layout(int64_t(area.left) + edge[side_left]);
    area.top = bound_layout(int64_t(area.top) + edge[side_top]);
    area.right = bound_layout(int64_t(area.right) - edge[side_right]);
    area.bottom = bound_layout(int64_t(area.bottom) - edge[side_bottom]);
    return !area.is_empty();
}

} // namespace

// Presence alone decides: the value is ignored, so disabled="false" still disables. The result
// tells the caller whether the attribute was one of those handled here.
bool block::on_attribute_set(uint32_t attribute_id, const tool::ustring& value) {
    (void)value;
    if (attribute_id == attr_disabled) {
        state.set(STATE_DISABLED);
        return true;
    }
    if (attribute_id == attr_readonly) {
        state.set(STATE_READONLY);
        return true;
    }
    return false;
}

// Mirrors on_attribute_set; an attribute added to one needs its counterpart in the other, or the
// state bit would outlive the attribute.
bool block::on_attribute_removed(uint32_t attribute_id) {
    if (attribute_id == attr_disabled) {
        state.set_bits(STATE_DISABLED, false);
        return true;
    }
    if (attribute_id == attr_readonly) {
        state.set_bits(STATE_READONLY, false);
        return true;
    }
    return false;
}

// Two flag bits hold the cached answer for the whole subtree: one says that it was computed, the
// other what it was. Nothing here drops the cache, so a change of attachment or of children shows
// only after layout_attachments_computed is cleared on this element and on the ancestors that
// cached it.
bool block::has_no_fixed_attachments() {
    if (layout_flags & layout_attachments_computed)
        return (layout_flags & layout_no_fixed_attachments) != 0;
    bool answer = true;
    const rect_style& r = style->rect;
    if (fixed_attachment(r.background.attachment) || fixed_attachment(r.foreground.attachment))
        answer = false;
    // The loop ends at the first child that fails, so later siblings may be left without a cached
    // answer of their own.
    for (int i = 0; answer && i < children.size(); ++i)
        if (block* child = children[i].ptr())
            if (!child->has_no_fixed_attachments()) answer = false;
    layout_flags |= layout_attachments_computed;
    if (answer)
        layout_flags |= layout_no_fixed_attachments;
    else
        layout_flags &= ~uint32_t(layout_no_fixed_attachments);
    return answer;
}

bool block::is_plain_opaque() {
    const rect_style& r = style->rect;
    if (!opaque_opacity(r)) return false;
    bool transparent_corner = false;
    for (uint32_t c : r.background_corner_colors)
        if (gool::color_is_transparent(c)) transparent_corner = true;
    // With a transparent corner the image has to supply the opacity, so it must be loaded, free of
    // transparency and laid out by repeat or stretch. When no corner is transparent the image is
    // not examined.
    if (transparent_corner) {
        gool::image* picture = loaded_image(r.background);
        int32_t repeat = repeat_of(r.background);
        if (!picture || picture->has_transparency()) return false;
        if (repeat != UNDEFINED_INT && repeat != repeat_repeat && repeat != repeat_stretch)
            return false;
    }
    for (int corner = 0; corner < 4; ++corner)
        if (has_radii(r, corner)) return false;
    for (const size_value& offset : r.background.offset)
        if (ll::is_set(offset)) return false;
    for (int side = 0; side < 4; ++side)
        if (style->has_border(side)) return false;
    // Tests for the image object rather than for a loaded one, so a foreground image that is still
    // without pixels already rules the element out.
    if (r.foreground.image.image() || r.outline_style == border_glow) return false;
    return has_no_fixed_attachments();
}

// Accepts a single solid colour only: four equal corner colours, a zero top byte after resolving,
// and no background image object, loaded or not.
bool block::background_allows_blit() {
    const rect_style& r = style->rect;
    if (!opaque_opacity(r)) return false;
    for (uint32_t c : r.background_corner_colors)
        if (c != r.background_corner_colors[0]) return false;
    uint32_t colour = r.background_corner_colors[0];
    if (gool::color_is_transparent(colour) || (gool::resolve_color(colour) >> 24) != 0)
        return false;
    if (r.background.image.image()) return false;
    return has_no_fixed_attachments();
}

// The area is both input and output. On true it has been narrowed to the part known to be opaque;
// on false it may already have been overwritten, so callers must not use it then.
bool block::opaque_part(gool::rect& area) {
    const rect_style& r = style->rect;
    if (!opaque_opacity(r)) return false;
    for (uint32_t c : r.background_corner_colors)
        if (c != r.background_corner_colors[0]) return false;
    uint32_t colour = r.background_corner_colors[0];
    bool solid = !gool::color_is_transparent(colour) && (gool::resolve_color(colour) >> 24) == 0;
    // Narrowing happens on this copy, so the early exits below leave the caller's area as it was.
    gool::rect found = area;
    bool corners = true;
    if (gool::image* picture = loaded_image(r.background)) {
        int32_t repeat = repeat_of(r.background);
        bool local = r.background.attachment == attachment_local;
        if ((repeat == UNDEFINED_INT || repeat == repeat_repeat) && local) {
            if (picture->has_transparency() && !solid) return false;
        } else if (repeat == repeat_stretch) {
            if (picture->has_transparency()) return false;
            corners = false;
        } else if (repeat == repeat_expand) {
            if (!expand_layer_covers(r.background, picture, found)) return false;
        } else if (repeat == repeat_none || repeat == repeat_x || repeat == repeat_y || local) {
            // These layouts can leave parts of the box without any image, so the colour underneath
            // has to be opaque by itself.
            if (!solid) return false;
        } else {
            return false;
        }
    } else if (!solid) {
        return false;
    }
    if (corners) {
        int32_t rx[4], ry[4];
        for (int corner = 0; corner < 4; ++corner) {
            bool round = has_radii(r, corner);
            rx[corner] = round ? radius_pixels(this, r.border_radius[2 * corner]) : 0;
            ry[corner] = round ? radius_pixels(this, r.border_radius[2 * corner + 1]) : 0;
        }
        auto larger = [](int32_t a, int32_t b) { return a > b ? a : b; };
        gool::rect inset = found;
        // Each side moves in by the larger radius of its two corners, which keeps the rectangle
        // clear of both curves. With left radii of 10 and 30, a left edge at 0 moves to 30.
        inset.left =
            bound_layout(int64_t(inset.left) + larger(rx[corner_top_left], rx[corner_bottom_left]));
        inset.right = bound_layout(int64_t(inset.right) -
                                   larger(rx[corner_top_right], rx[corner_bottom_right]));
        inset.top =
            bound_layout(int64_t(inset.top) + larger(ry[corner_top_left], ry[corner_top_right]));
        inset.bottom = bound_layout(int64_t(inset.bottom) -
                                    larger(ry[corner_bottom_left], ry[corner_bottom_right]));
        found = found & inset;
    }
    // A loaded foreground is accepted only as an expand layer, and it narrows the rectangle left
    // by the background further.
    if (gool::image* picture = loaded_image(r.foreground)) {
        if (repeat_of(r.foreground) != repeat_expand) return false;
        if (!expand_layer_covers(r.foreground, picture, found)) return false;
    }
    area = area & found;
    if (area.is_empty()) return false;
    return has_no_fixed_attachments();
}

// The element's own scroll handler goes first, and is called even without a view. Only when it
// declines does the view's scroll service move the element.
void block::scroll_to(view* v, int x, int y, bool smooth) {
    if (on_scroll_request(v, gool::point(x, y), smooth)) return;
    if (v) services_of(v)->set_scroll_pos(this, smooth ? 2 : 1, true, gool::point(x, y));
}

// The answer depends on which element the view finds at the point, not on this element's
// rectangle: a point where it finds something that is not inside this element gives false.
bool block::contains_view_point(view* v, int x, int y) {
    if (!v) return false;
    block* found = services_of(v)->find_element_at(gool::point(x, y));
    return found && found->is_inside(this, true);
}

block* block::hit_test(view* v, int x, int y) {
    if (!is_visible_resolving(v)) return nullptr;
    // The hit rectangle: the border box in the parent's content coordinates.
    gool::rect hit = border_box(v) + content_origin;
    if (!hit.contains(gool::point(x, y))) return nullptr;
    // A box without rounded corners is settled by the rectangle alone; only rounded ones need the
    // finer test on a local point. Children are not searched, so the result is this element or
    // null.
    if (!has_rounded_corners(*get_style(v))) return this;
    gool::point shift = relative_offset(v);
    gool::point local(x - shift.x - content_origin.x, y - shift.y - content_origin.y);
    return point_in_rounded_box(local) ? this : nullptr;
}

// Considers only visible children in normal flow; popups, floats, positioned children and those
// being moved or copied are skipped. A non-null result does not prove that the point lies in the
// child, since a miss falls back to the best scored one. Null means no container or no eligible
// child.
block* flow_layout::child_at(view* v, block* container, const gool::point& p) {
    if (!container) return nullptr;
    block* best = nullptr;
    int64_t best_score = 0;
    // Going from last to first lets the later child win where two overlap.
    for (int i = container->children.size() - 1; i >= 0; --i) {
        block* child = container->children[i].ptr();
        if (!child || child->state.has(STATE_POPUP) || child->state.has(STATE_MOVING) ||
            child->state.has(STATE_COPYING) || child->float_code(v) != 0 ||
            child->is_positioned(v) || !child->is_visible_resolving(v))
            continue;
        gool::rect hit = child->border_box(v) + child->content_origin;
        if (hit.contains(p)) return child;
        int64_t dx = p.x < hit.left    ? int64_t(hit.left) - p.x
                     : p.x > hit.right ? int64_t(p.x) - hit.right
                                       : 0;
        int64_t dy = p.y < hit.top      ? int64_t(hit.top) - p.y
                     : p.y > hit.bottom ? int64_t(p.y) - hit.bottom
                                        : 0;
        int64_t score = dx * dy;
        if (!best || score < best_score) {
            best = child;
            best_score = score;
        }
    }
    return best;
}

// The y comes in the coordinates of the element's parent, while the lists work in those of this
// formatting root. The lists are created on the first float; until then the queries below take
// their short path.
void block::add_left_float(view* v, int y, block* element) {
    (void)v;
    if (!element) return;
    if (!floats) floats = new float_lists(this);
    int32_t clear = element->style->rect.clear;
    int64_t at = y + y_offset_to(this, element);
    // The float's own clear is applied before it is recorded, so the stored y may lie below the
    // requested one. An unset clear is passed as 0. For y 12 and ancestor origins adding up to 30,
    // the search starts at 42.
    int root_y = floats->clear_y(bound_layout(at), clear == UNDEFINED_INT ? 0 : clear);
    floats->add_left(root_y, element);
}

// Same steps as add_left_float except for the list that receives the element, so a change to the
// conversion or to clearing belongs in both.
void block::add_right_float(view* v, int y, block* element) {
    (void)v;
    if (!element) return;
    if (!floats) floats = new float_lists(this);
    int32_t clear = element->style->rect.clear;
    int64_t at = y + y_offset_to(this, element);
    int root_y = floats->clear_y(bound_layout(at), clear == UNDEFINED_INT ? 0 : clear);
    floats->add_right(root_y, element);
}

// The y is relative to the element's own content box, hence offset_to here rather than
// y_offset_to. The result is returned and also written to range, with both ends inclusive; a null
// element gives the empty range 0 to -1.
gool::range block::float_free_range(gool::range& range, int y, int height, block* element) {
    int32_t width = element ? element->content_size.width : 0;
    if (!floats || !element) {
        range = gool::range(0, width - 1);
        return range;
    }
    gool::point offset = offset_to(this, element);
    int64_t y1 = int64_t(y) + offset.y;
    // The last row is inclusive: height 20 at root y 50 asks about rows 50 to 69.
    gool::range free = floats->free_range(element, bound_layout(y1), bound_layout(y1 + height - 1));
    int64_t start = int64_t(free.start) - offset.x, end = int64_t(free.end) - offset.x;
    // Clips the free space to the element's content box. With offset 40 and width 300, a free
    // range of 100 to 500 becomes 60 to 460 and then 60 to 299.
    if (start < 0) start = 0;
    if (end > width - 1) end = width - 1;
    range = gool::range(bound_layout(start), bound_layout(end));
    return range;
}

// Takes and returns y in the coordinates of the element's parent, adding the shift for the search
// and removing it afterwards. With y 10, shift 40 and height 20, rows 50 to 69 are tried first; a
// fit found at 90 comes back as 50.
int block::float_fit_y(int y, int height, int width, block* element) {
    if (!floats || !element) return y;
    int64_t shift = y_offset_to(this, element);
    int64_t y1 = y + shift;
    int found = floats->find_fit_y(width, element, bound_layout(y1), bound_layout(y1 + height - 1));
    return bound_layout(found - shift);
}

// Uses the clear bits passed in and does not read the element's style, unlike the two add methods.
// The element serves only to convert between coordinates; without floats y comes back unchanged.
int block::float_clear_y(int y, int clear_bits, block* element) {
    if (!floats || !element) return y;
    int64_t shift = y_offset_to(this, element);
    int found = floats->clear_y(bound_layout(y + shift), clear_bits);
    return bound_layout(found - shift);
}

} // namespace html
