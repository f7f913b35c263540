// The background and foreground passes of an element box and the image layers they draw:
// colour or four-corner gradient, the image placed and repeated by its layer, the borders, the
// list marker, and the offscreen image that rounded corners are cut from. Also the image area
// that the element-location query reports and the painting of style records without an element.
#include "layout/paint/html_box_painting.h"

#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "graphics/screen_dpi.h"

#include <memory>

namespace html {

namespace {

// Pushes a clip for one drawing step; visible() is false, with nothing pushed, when the clip
// leaves nothing to draw.
class clip_scope {
public:
    // The result of push_clip is kept because it decides two things: whether the caller should
    // draw, and whether the destructor has a clip to pop.
    clip_scope(gool::surface& s, const gool::rect& area)
        : surface_(s), pushed_(s.push_clip(area)) {}
    ~clip_scope() {
        // Popping only what was pushed keeps the surface's clip stack balanced on each way out of
        // the scope.
        if (pushed_) surface_.pop_clip();
    }
    // A copy would pop the same clip a second time, so copying is ruled out.
    clip_scope(const clip_scope&) = delete;
    clip_scope& operator=(const clip_scope&) = delete;
    bool visible() const { return pushed_; }

private:
    gool::surface& surface_;
    bool pushed_;
};

// Tiles the rectangle with copies of the image whose first copy lies at the rectangle's
// top-left moved by the origin, drawing only the part inside the surface's clip box, so that a
// tall area costs what is seen of it.
void tile_visible(gool::surface& s, const gool::rect& area, int32_t origin_x, int32_t origin_y,
                  gool::image* picture) {
    gool::rect seen = area & s.clip_box();
    if (seen.is_empty()) return;
    // The origin is rebased from the area's corner to the visible corner, which keeps the pattern
    // in place. With area.left 0, seen.left 300 and origin_x 10 the new origin is -290, so the
    // first copy still starts at 10. The sums are made in 64 bits so that intermediate values
    // cannot overflow.
    s.tile_image(seen.left, seen.top, seen.right, seen.bottom,
                 int32_t(int64_t(origin_x) + area.left - seen.left),
                 int32_t(int64_t(origin_y) + area.top - seen.top), picture);
}

// Scales the image into the rectangle; nothing for an empty rectangle.
void draw_scaled(gool::surface& s, const gool::rect& area, gool::image* picture) {
    if (area.is_empty()) return;
    s.draw_image(area, picture);
}

// An image of at most 100 pixels that is wholly transparent (a spacer).
bool is_blank(gool::image* picture) {
    gool::size extent = picture->size();
    // The product is taken in 64 bits, and the size test comes first, so larger images never reach
    // the transparency test. A 10x10 spacer qualifies, a 101x1 one does not.
    return int64_t(extent.width) * extent.height <= 100 && picture->is_fully_transparent();
}

// The image as the layer draws it: a canvas-form copy with its fourth bytes turned back into
// transparency, then the layer's transformation.
tool::handle<gool::image> layer_picture(gool::image* picture, const image_layer& layer) {
    tool::handle<gool::image> out = gool::with_plain_alpha(picture);
    // The filter works on the copy made above, so the layer's transformation does not alter the
    // source image.
    if (layer.transformation) out = out->filtered(layer.transformation.ptr());
    return out;
}

// The four-corner background of the area: one colour when the four are equal.
void fill_background(gool::surface& s, const gool::rect& area, const uint32_t (&c)[4]) {
    if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3])
        s.fill_rect(area.left, area.top, area.right, area.bottom, c[0]);
    else
        s.gradient_fill(area.left, area.top, area.right, area.bottom, c[0], c[1], c[2], c[3]);
}

bool corner_color_set(uint32_t c) {
    // Two different values mean "no colour" for a background corner, and both have to be ruled
    // out.
    return c != gool::no_color && c != gool::no_color_second;
}

int layer_mode(const image_layer& layer) {
    // The low four bits choose the drawing mode and the higher bits carry its options, so 0x14 is
    // mode 4. An unset repeat counts as mode 0, plain tiling.
    return layer.repeat == UNDEFINED_INT ? 0 : layer.repeat & 0xF;
}

bool is_root_box(const block* e) {
    return e->tag == tag_html || e->tag == tag_body;
}

gool::rect client_area(view* v) {
    // Without a view there is no client area, and a default rectangle is returned.
    return v ? gool::rect(gool::point(0, 0), services_of(v)->client_size()) : gool::rect();
}

// The edge widths and side mask of expand (mode 5).
void expand_parts(const image_layer& layer, gool::margins& edges, uint32_t& mask) {
    // In this mode the layer's four positions are not offsets but the widths of the image's edge
    // strips.
    edges.left = layer.position[side_left].absolute_pixels(0);
    edges.top = layer.position[side_top].absolute_pixels(0);
    edges.right = layer.position[side_right].absolute_pixels(0);
    edges.bottom = layer.position[side_bottom].absolute_pixels(0);
    uint32_t bits = uint32_t(layer.repeat);
    mask = 0;
    // Each bit above the mode switches on stretching for one part. For example 0x35 is mode 5 with
    // 0x20 and 0x10 set, which stretches the top and left parts.
    if (bits & 0x20) mask |= gool::stretch_top;
    if (bits & 0x80) mask |= gool::stretch_bottom;
    if (bits & 0x10) mask |= gool::stretch_left;
    if (bits & 0x40) mask |= gool::stretch_right;
    if (bits & 0x100) mask |= gool::stretch_middle;
}

// A straight side of the border: dotted (dash w, period dotted_period x w), dashed (3w, 5w) or
// a solid band.
void draw_straight_side(gool::surface& s, const gool::rect& band, int32_t style, uint32_t color,
                        int32_t w, bool vertical, int32_t dotted_period) {
    if (band.is_empty()) return;
    int32_t dash = 0, period = 0;
    // Dash and period scale with the border width. With w 2 and dotted_period 2, dots are 2 long
    // every 4 pixels and dashes 6 long every 10. Any other style falls through to a solid band.
    if (style == border_dotted) {
        dash = w;
        period = dotted_period * w;
    } else if (style == border_dashed) {
        dash = 3 * w;
        period = 5 * w;
    } else {
        s.fill_rect(band.left, band.top, band.right, band.bottom, color);
        return;
    }
    if (vertical)
        s.draw_dashed_vline(band, color, dash, period);
    else
        s.draw_dashed_hline(band, color, dash, period);
}

bool side_drawn(const rect_style& r, int side, int32_t width) {
    // An unset style counts like none: the side keeps its width in the layout but nothing is
    // painted for it.
    return width != 0 && r.border_style[side] != UNDEFINED_INT &&
           r.border_style[side] != border_none;
}

// The straight borders of an element box, in the order left, right, top, bottom; the left and
// right sides stop short of a drawn top and bottom.
void draw_straight_borders(gool::surface& s, const style& st, const gool::sides<int32_t>& used,
                           const gool::rect& bb) {
    const rect_style& r = st.rect;
    bool left = side_drawn(r, side_left, used.left), right = side_drawn(r, side_right, used.right);
    bool top = side_drawn(r, side_top, used.top), bottom = side_drawn(r, side_bottom, used.bottom);
    // A side without a colour of its own takes the element's text colour.
    auto color = [&](int side) { return color_or(r.border_color[side], st.chars.color); };
    // Rectangles include their right and bottom pixels. With bb.top 0 and a top border of 3, the
    // top band covers rows 0 to 2 and the vertical sides start at row 3, so the corners belong to
    // the horizontal sides and are not painted twice. An undrawn top leaves the vertical sides
    // their full height.
    int32_t v_top = top ? bb.top + used.top : bb.top;
    int32_t v_bottom = bottom ? bb.bottom - used.bottom : bb.bottom;
    if (left)
        draw_straight_side(s, gool::rect(bb.left, v_top, bb.left + used.left - 1, v_bottom),
                           r.border_style[side_left], color(side_left), used.left, true, 2);
    if (right)
        draw_straight_side(s, gool::rect(bb.right - used.right + 1, v_top, bb.right, v_bottom),
                           r.border_style[side_right], color(side_right), used.right, true, 2);
    if (top)
        draw_straight_side(s, gool::rect(bb.left, bb.top, bb.right, bb.top + used.top - 1),
                           r.border_style[side_top], color(side_top), used.top, false, 2);
    if (bottom)
        draw_straight_side(s, gool::rect(bb.left, bb.bottom - used.bottom + 1, bb.right, bb.bottom),
                           r.border_style[side_bottom], color(side_bottom), used.bottom, false, 2);
}

} // namespace

void block::draw_background(view* v, gool::surface& surface, const gool::point& at,
                            gool::rect& border_box_out, bool whole_box) {
    // r refers into this style record, so the handle has to stay alive until the end of the
    // method.
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    gool::rect content(at, content_size);
    gool::rect bb, pb, area;
    // For a whole-box call the content rectangle already is the border box, so the padding box is
    // found by going inwards. Otherwise both boxes are grown outwards from the content, paddings
    // first and then borders.
    if (whole_box) {
        bb = content;
        pb = inset_by(content, borders);
        area = pb;
    } else {
        pb = grown_by(content, paddings);
        bb = grown_by(pb, borders);
        // A clip of 1 keeps the background inside the borders; any other value, unset included,
        // lets it run beneath them.
        area = r.background.clip == 1 ? pb : bb;
    }
    // Set before any drawing, so the caller gets the border box even when nothing of it is
    // visible.
    border_box_out = bb;

    corner_radii radii;
    bool has_radii = box_corner_radii(*s, gool::size(bb.width(), bb.height()), radii);
    bool has_border_area = bb != pb;
    bool has_color = false;
    for (uint32_t c : r.background_corner_colors)
        if (corner_color_set(c)) has_color = true;
    bool has_image = layer_names_image(r.background);

    // Rounded corners are cut from an offscreen copy of what the surface shows under the box;
    // only the part of the box inside the clip box is copied.
    tool::handle<gool::dib32> offscreen;
    // Declared after the image it draws into, so that it is destroyed before that image.
    std::unique_ptr<gool::dib_surface> offscreen_surface;
    gool::rect copied;
    bool something = true;
    // The copy is made only when there is a border, colour or image to shape; a radius alone costs
    // nothing.
    if (has_radii && (has_border_area || has_color || has_image)) {
        copied = bb & surface.clip_box();
        if (copied.is_empty()) {
            // Skips the background and borders only; the list marker after this block is still
            // drawn.
            something = false;
        } else {
            offscreen = gool::dib32::from_dc(&surface, copied);
            if (offscreen && offscreen->is_valid()) {
                // draw_rounded_borders inverts these bytes into alpha, so a copied pixel whose
                // byte is still 255 then has alpha 0.
                gool::set_alpha_byte(*offscreen, 255);
                offscreen_surface.reset(new gool::dib_surface(offscreen.ptr(), false));
                // With this origin the code below can go on using the surface's coordinates: the
                // point copied.left, copied.top falls on the image's first pixel.
                offscreen_surface->set_origin(copied.left, copied.top);
            } else {
                offscreen = nullptr;
            }
        }
    }

    if (something) {
        gool::surface& target = offscreen_surface ? *offscreen_surface : surface;
        target.set_text_color(s->chars.color);
        gool::sides<int32_t> offsets = layer_offsets(this, r.background);
        gool::rect painted_area = inset_by(area, offsets);
        // Tells draw_rounded_borders whether there is a background to cut to the rounded shape. It
        // is set for a named image even when draw_image_layer finds nothing to draw.
        bool painted = false;
        if (!painted_area.is_empty()) {
            // The colour goes first so that it shows through transparent parts of the image.
            if (has_color) {
                fill_background(target, painted_area, r.background_corner_colors);
                painted = true;
            }
            if (has_image) {
                draw_image_layer(v, target, r.background, painted_area, nullptr);
                painted = true;
            }
        }
        if (has_radii) {
            // The background must be in the image by now, because this call first clears what lies
            // outside the rounded shape and then draws the ring over the result.
            if (offscreen)
                draw_rounded_borders(v, target, *offscreen, painted_area, pb, bb, offsets, radii,
                                     painted);
        } else if (has_border_area) {
            // Without radii no offscreen image was made, so surface and target are the same here.
            draw_straight_borders(surface, *s, borders, bb);
        }
        if (offscreen) {
            offscreen_surface.reset();
            // The image holds only the part of the box inside the clip box, so it goes back to the
            // corner it was copied from, not to the corner of the border box.
            offscreen->draw_at(&surface, copied.left, copied.top, 255);
        }
    }

    // The marker is drawn straight to the surface after the image has been put back, so rounded
    // corners do not cut it.
    if (r.display == display_list_item && s->para.list_style_type != UNDEFINED_INT &&
        s->para.list_style_type != 0)
        draw_list_marker(v, surface, at, bb);
}

void block::draw_foreground(view* v, gool::surface& surface, const gool::rect& border_box,
                            bool flag) {
    if (!flag) return;
    tool::handle<gool::image> picture = foreground_image();
    if (!picture) return;
    tool::handle<html::style> s = get_style(v);
    // The foreground is laid out in the padding box, less the layer's own offsets.
    gool::rect area =
        inset_by(inset_by(border_box, borders), layer_offsets(this, s->rect.foreground));
    // Images drawn in the text colour (the stock arrows) take the element's own, not the one
    // its last painted child left on the surface.
    uint32_t ink = surface.text_color();
    // An element without a text colour leaves the surface's current one in force. The saved colour
    // is put back after drawing, so the change does not reach later painting.
    if (s->chars.color != NO_COLOR) surface.set_text_color(s->chars.color);
    draw_image_layer(v, surface, s->rect.foreground, area, picture.ptr());
    surface.set_text_color(ink);
}

void block::draw_image_layer(view* v, gool::surface& surface, const image_layer& layer,
                             const gool::rect& given_area, gool::image* given) {
    // A given image takes precedence; the background pass hands in null and gets the element's
    // background image.
    tool::handle<gool::image> source =
        given ? tool::handle<gool::image>(given) : background_image();
    if (!source || is_blank(source.ptr())) return;
    tool::handle<gool::image> picture = layer_picture(source.ptr(), layer);
    if (!picture) return;

    // Two rectangles steer the drawing: a is the area the image fills, p the one it is positioned
    // against or clipped to. They are equal unless the attachment or a root box changes them.
    gool::rect a = given_area, p = given_area;
    int32_t attachment = layer.attachment;
    if (attachment == 1) {
        // Positions are measured from the view's client area, so the image stays put in the view
        // while the box moves; the box only limits what is seen of it.
        p = client_area(v);
    } else if (attachment == 2) {
        p = gool::rect(position_in_view(v), content_size);
        gool::size recorded = reported_content_size;
        // The image belongs to the scrolled content: a is widened to the recorded content size and
        // moved back by the scroll position, while p stays the visible window. A 200 wide box with
        // 500 wide content, scrolled by 40, gets an area 500 wide that starts 40 left of the box.
        a = p;
        if (a.width() < recorded.width) a.right = a.left + recorded.width - 1;
        if (a.height() < recorded.height) a.bottom = a.top + recorded.height - 1;
        gool::point scrolled = scroll_position();
        a.offset(-scrolled.x, -scrolled.y);
    }
    // Comes after the attachment cases because it overrides their p: the html and body boxes
    // position against the client area whatever the attachment.
    if (is_root_box(this)) p = client_area(v);

    gool::size image = image_layer_size(this, layer, picture->size(), a, gool::screen_dpi());
    layer_placement place = place_image_layer(this, layer, image, p, a);
    int32_t x = place.offset.x, y = place.offset.y;
    gool::image* pic = picture.ptr();

    switch (layer_mode(layer)) {
    case 0:
        if (attachment == 1) {
            // The tiles are laid over the whole client area and cut to the box, so the pattern
            // lines up between boxes that share the same image and placement.
            clip_scope clip(surface, a);
            if (clip.visible()) tile_visible(surface, p, x, y, pic);
        } else if (attachment == 2) {
            clip_scope clip(surface, p);
            if (clip.visible()) tile_visible(surface, a, x, y, pic);
        } else {
            tile_visible(surface, a, x, y, pic);
        }
        break;
    case 1:
        if (attachment == 1) {
            clip_scope clip(surface, given_area);
            // The client area starts at 0,0, so the offsets serve directly as coordinates.
            if (clip.visible()) draw_scaled(surface, gool::rect(gool::point(x, y), image), pic);
        } else {
            gool::rect d(gool::point(a.left + x, a.top + y), image);
            // The clip is pushed only when the image sticks out of p; an image wholly inside needs
            // none.
            if ((d & p) == d) {
                draw_scaled(surface, d, pic);
            } else {
                clip_scope clip(surface, p);
                if (clip.visible()) draw_scaled(surface, d, pic);
            }
        }
        break;
    case 2:
        if (attachment == 1) {
            clip_scope clip(surface, given_area);
            if (clip.visible())
                tile_visible(surface, gool::rect(p.left, p.top, p.right, p.top + image.height - 1),
                             x, y, pic);
        } else {
            // The strip is one image high and already moved down by y, so the tiles need no
            // vertical origin. With a.top 10, y 5 and a height of 20 it covers rows 15 to 34.
            clip_scope clip(surface, p);
            if (clip.visible())
                tile_visible(surface,
                             gool::rect(a.left, a.top + y, a.right, a.top + y + image.height - 1),
                             0, 0, pic);
        }
        break;
    case 3:
        if (attachment == 1) {
            clip_scope clip(surface, given_area);
            if (clip.visible())
                tile_visible(surface, gool::rect(p.left, p.top, p.left + image.width - 1, p.bottom),
                             x, y, pic);
        } else {
            // The same for a column: the strip is one image wide and already moved right by x.
            clip_scope clip(surface, p);
            if (clip.visible())
                tile_visible(surface,
                             gool::rect(a.left + x, a.top, a.left + x + image.width - 1, a.bottom),
                             0, 0, pic);
        }
        break;
    case 4:
        // The full value is compared here, not just the mode bits: 0x14 draws the image at its
        // computed size, while other mode 4 values stretch it between the offsets and the right
        // and bottom insets.
        if (layer.repeat == 0x14)
            draw_scaled(surface, gool::rect(gool::point(a.left + x, a.top + y), image), pic);
        else
            draw_scaled(surface,
                        gool::rect(a.left + x, a.top + y, a.right - place.right_inset,
                                   a.bottom - place.bottom_inset),
                        pic);
        break;
    case 5: {
        gool::margins edges;
        uint32_t mask = 0;
        expand_parts(layer, edges, mask);
        // Only content that scrolls inside the box can reach beyond p, so only this attachment
        // needs a clip. The offsets x and y play no part in this mode, since the positions serve
        // as edge widths.
        if (attachment == 2) {
            clip_scope clip(surface, p);
            if (clip.visible())
                surface.draw_image_mode(a.left, a.top, a.right, a.bottom, pic, edges, mask);
        } else {
            surface.draw_image_mode(a.left, a.top, a.right, a.bottom, pic, edges, mask);
        }
        break;
    }
    default:
        break;
    }
}

bool block::area_rect(view* v, const image_layer& layer, gool::rect& out) {
    // On false the output rectangle is left untouched.
    if (!layer_names_image(layer)) return false;
    // The padding box with the content's top-left as 0,0. With a content width of 100 and paddings
    // of 5 it runs from -5 to 104, which is 110 pixels including both ends.
    out =
        inset_by(gool::rect(-paddings.left, -paddings.top, content_size.width - 1 + paddings.right,
                            content_size.height - 1 + paddings.bottom),
                 layer_offsets(this, layer));
    gool::rect p = out;
    int32_t attachment = layer.attachment;
    if (attachment == 1 || attachment == 2 || is_root_box(this)) p = client_area(v);
    gool::image* picture = layer.image.image();
    // A layer can name an image that has no picture at hand; its size then counts as 0 by 0.
    gool::size image = picture ? picture->size() : gool::size(0, 0);
    layer_placement place = place_image_layer(this, layer, image, p, out);
    // The placement is relative to p, but the cases below add x to out.left, so the distance
    // between the two is folded in. With p.left 0, out.left -5 and an offset of 10, x is 15 and
    // the image starts at 10.
    int32_t x = place.offset.x + p.left - out.left;
    int32_t y = place.offset.y + p.top - out.top;
    bool attached = attachment != UNDEFINED_INT && attachment != 0;
    switch (layer_mode(layer)) {
    case 1:
        out = gool::rect(gool::point(out.left + x, out.top + y), image);
        if (attached) out &= p;
        break;
    case 2:
        out = gool::rect(out.left, out.top + y, out.right, out.top + y + image.height - 1) & p;
        break;
    case 3:
        out = gool::rect(out.left + x, out.top, out.left + x + image.width - 1, out.bottom) & p;
        break;
    // Tiled, stretched and expanded images cover the whole area, so it is reported as it stands.
    default:
        break;
    }
    return true;
}

// --- Style records without an element: scroll-bar parts and print pages. ---

void rect_style::draw_box(view* v, gool::surface& surface, gool::rect& area) const {
    int32_t bl = border_width[side_left].absolute_pixels(0);
    int32_t bt = border_width[side_top].absolute_pixels(0);
    int32_t br = border_width[side_right].absolute_pixels(0);
    int32_t bb = border_width[side_bottom].absolute_pixels(0);
    gool::rect outer = area;
    // The caller's rectangle is an output too: it comes back reduced to the inside of the borders,
    // undrawn ones included.
    area = gool::rect(outer.left + bl, outer.top + bt, outer.right - br, outer.bottom - bb);
    // The first corner alone decides whether the background is filled.
    if (background_corner_colors[0] != NO_COLOR)
        fill_background(surface, area, background_corner_colors);
    // The image gets the outer rectangle and may lie under the borders, which are therefore drawn
    // after it; the colour fills only the inside.
    if (layer_names_image(background)) draw_image(v, surface, background, outer);
    if (outer == area) return;
    const int32_t widths[4] = {bl, bt, br, bb};
    auto drawn = [&](int side) {
        return widths[side] != 0 && border_style[side] != UNDEFINED_INT &&
               border_style[side] != border_none;
    };
    // Here each side runs the full length of the box and the corners overlap, so the order
    // matters: top and bottom come last and cover them. Dotted sides use a period of three widths,
    // and the colours have no text colour to fall back on.
    if (drawn(side_left))
        draw_straight_side(surface,
                           gool::rect(outer.left, outer.top, outer.left + bl - 1, outer.bottom),
                           border_style[side_left], border_color[side_left], bl, true, 3);
    if (drawn(side_right))
        draw_straight_side(surface,
                           gool::rect(outer.right - br + 1, outer.top, outer.right, outer.bottom),
                           border_style[side_right], border_color[side_right], br, true, 3);
    if (drawn(side_top))
        draw_straight_side(surface,
                           gool::rect(outer.left, outer.top, outer.right, outer.top + bt - 1),
                           border_style[side_top], border_color[side_top], bt, false, 3);
    if (drawn(side_bottom))
        draw_straight_side(surface,
                           gool::rect(outer.left, outer.bottom - bb + 1, outer.right, outer.bottom),
                           border_style[side_bottom], border_color[side_bottom], bb, false, 3);
}

void rect_style::draw_foreground(view* v, gool::surface& surface, const gool::rect& area) const {
    if (layer_names_image(foreground)) draw_image(v, surface, foreground, area);
}

void rect_style::draw_image(view* v, gool::surface& surface, const image_layer& layer,
                            const gool::rect& area) const {
    gool::image* source = layer.image.image();
    if (!source || is_blank(source)) return;
    tool::handle<gool::image> picture(source);
    // An image without pixels is drawn unfiltered.
    if (layer.transformation && source->has_pixels())
        picture = source->filtered(layer.transformation.ptr());
    gool::rect a = area, p = area;
    bool attached = layer.attachment != UNDEFINED_INT && layer.attachment != 0;
    if (attached) p = client_area(v);
    gool::size image = picture->size();
    auto offset = [](const size_value& v, int32_t extent, int32_t size) {
        if (v.primary.unit == unit_percent) {
            int32_t pc = v.primary.percent();
            // A percentage lines up the same fraction of the image and of the extent: at 50 with
            // an extent of 200 and an image of 40 the offset is 100 - 20 = 80, which centres it.
            // The products are made in 64 bits.
            return int32_t(int64_t(extent) * pc / 100 - int64_t(pc) * size / 100);
        }
        return v.absolute_pixels(0);
    };
    // The offsets are measured from p but applied from a, so the distance between their corners is
    // added.
    int32_t x = offset(layer.position[side_left], p.width(), image.width) + p.left - a.left;
    int32_t y = offset(layer.position[side_top], p.height(), image.height) + p.top - a.top;
    gool::image* pic = picture.ptr();
    switch (layer_mode(layer)) {
    case 0:
        tile_visible(surface, a, x, y, pic);
        break;
    case 1: {
        gool::rect d(gool::point(a.left + x, a.top + y), image);
        if (attached) {
            // An attached image is positioned against the client area and can land outside the
            // part being painted, so it is cut to that part.
            clip_scope clip(surface, a);
            if (clip.visible()) draw_scaled(surface, d, pic);
        } else {
            draw_scaled(surface, d, pic);
        }
        break;
    }
    case 2:
        tile_visible(surface,
                     gool::rect(a.left, a.top + y, a.right, a.top + y + image.height - 1) & p, x, 0,
                     pic);
        break;
    case 3:
        tile_visible(surface,
                     gool::rect(a.left + x, a.top, a.left + x + image.width - 1, a.bottom) & p, 0,
                     y, pic);
        break;
    case 4:
        // Stretching fills the area exactly, so the offsets are not used.
        draw_scaled(surface, a, pic);
        break;
    case 5: {
        gool::margins edges;
        uint32_t mask = 0;
        expand_parts(layer, edges, mask);
        surface.draw_image_mode(a.left, a.top, a.right, a.bottom, pic, edges, mask);
        break;
    }
    default:
        break;
    }
}

} // namespace html
