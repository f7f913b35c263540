// The image element (IMG, PICTURE): natural and used sizes with the aspect kept, the baseline
// at the image's bottom, the sizing and alignment attributes, PICTURE's own image request, and
// the hatched placeholder with the alt text while the image is missing.
#include "dom/html_blocks.h"

#include "css/cascade/style_reading.h"
#include "css/color_values.h"
#include "css/html_style.h"
#include "css/values/attribute_parsers.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/font.h"
#include "graphics/gool_surface.h"
#include "graphics/image_factory.h"
#include "graphics/image_ref.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/replaced/replaced_attributes.h"
#include "net/html_request.h"

#include <algorithm>

namespace html {

namespace ll = layout_lengths;

namespace {

// side * other / max(1, divisor), in 64 bits and held within the layout's sizes, so that
// width="2000000000" scales without overflow.
int32_t scaled(int64_t side, int64_t other, int64_t divisor) {
    return bound_extent(side * other / std::max<int64_t>(1, divisor));
}

bool is_auto(const size_value& s) {
    return !ll::is_set(s) || ll::is_keyword(s, keyword_auto);
}

// One side of a used size given by CSS: the natural side for min-intrinsic, 0 for a flex
// length, else the length's pixels.
int32_t given_side(block* e, const size_value& s, int32_t natural, bool horizontal) {
    if (ll::is_keyword(s, keyword_min_intrinsic)) return natural;
    if (ll::is_flex(s)) return 0;
    return bound_extent(horizontal ? s.primary.width_pixels(e) : s.primary.height_pixels(e));
}

// The height a percentage height is taken of: the parent's, the view's client height for the
// root.
int32_t containing_height(block* e, view* v) {
    if (e->parent) return e->parent->content_size.height;
    return v ? services_of(v)->client_size().height : 0;
}

// Rows of the placeholder's hatching, each with its second (unused) byte.
const uint8_t placeholder_pattern[16] = {0xEE, 0, 0xDD, 0, 0xBB, 0, 0x77, 0,
                                         0x77, 0, 0xBB, 0, 0xDD, 0, 0xEE, 0};
constexpr uint32_t placeholder_color = 0xD0D0D0;
// DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS.
constexpr uint32_t alt_text_format = 0x8005;

} // namespace

gool::image* block_image::get_foreground_image(view* v) {
    if (image) return image.ptr();
    return resolved_style(this, v).rect.foreground.image.image();
}

gool::image* block_image::foreground_image_source() {
    if (image) return image.ptr();
    return block_container::foreground_image_source();
}

gool::size block_image::natural_size(view* v) {
    if (gool::image* shown = get_foreground_image(v)) return shown->size();
    tool::ustring alt = attributes.value_or_empty(attr_alt);
    if (alt.is_empty() || !v) return gool::size(20, 20);
    gool::size text =
        services_of(v)->ensure_drawing_surface()->text_size(alt.c_str(), alt.length());
    return gool::size(bound_extent(int64_t(text.width) + 24), std::max<int32_t>(text.height, 20));
}

gool::size block_image::used_size(view* v, const gool::size& natural) {
    tool::handle<html::style> s = get_style(v);
    const size_value& W = s->rect.width;
    const size_value& H = s->rect.height;
    const int32_t nw = natural.width, nh = natural.height;
    gool::size used;
    if (is_auto(W) && is_auto(H)) {
        used = natural;
    } else if (is_auto(H)) {
        used.width = given_side(this, W, nw, true);
        used.height = scaled(used.width, nh, nw);
    } else if (is_auto(W)) {
        used.height = given_side(this, H, nh, false);
        used.width = scaled(used.height, nw, nh);
    } else {
        used.width = given_side(this, W, nw, true);
        used.height = given_side(this, H, nh, false);
    }
    // The image's bottom edge sits on the baseline.
    baseline_cache[0] = used.height;
    return used;
}

int block_image::used_width(view* v) {
    gool::size natural = natural_size(v);
    tool::handle<html::style> s = get_style(v);
    const size_value& W = s->rect.width;
    const size_value& H = s->rect.height;
    if (is_auto(W)) {
        if (ll::is_percent(H))
            return scaled(H.primary.element_pixels_x(this, containing_height(this, v)),
                          natural.width, natural.height);
        // A height alone scales the width by the natural aspect, as the used size does.
        if (!is_auto(H) && !ll::is_flex(H)) return used_size(v, natural).width;
        return natural.width;
    }
    if (ll::is_keyword(W, keyword_min_intrinsic) || ll::is_flex(W)) return natural.width;
    return bound_extent(W.primary.width_pixels(this));
}

namespace {

// True when the style gives a height and leaves the width to it: the width then follows the
// natural aspect, and the box measures as that width.
bool width_follows_height(const style& s) {
    return is_auto(s.rect.width) && !is_auto(s.rect.height) && !ll::is_flex(s.rect.height);
}

} // namespace

int block_image::get_declared_width(view* v, int container_width) {
    (void)container_width;
    return used_width(v);
}

int block_image::used_height(view* v, int height_base) {
    (void)height_base;
    gool::size natural = natural_size(v);
    tool::handle<html::style> s = get_style(v);
    const size_value& W = s->rect.width;
    const size_value& H = s->rect.height;
    if (is_auto(W) && is_auto(H)) return natural.height;
    if (!is_auto(H))
        return bound_extent(H.primary.element_pixels_y(this, containing_height(this, v)));
    int64_t w = ll::is_keyword(W, keyword_min_intrinsic) ? natural.width : content_size.width;
    return scaled(w, natural.height, natural.width);
}

void block_image::layout_content(view* v) {
    gool::size natural = natural_size(v);
    gool::size used = used_size(v, natural);
    used_width_px = used.width;
    used_height_px = used.height;
    intrinsic[intrinsic_min_width] = intrinsic[intrinsic_max_width] =
        width_follows_height(*get_style(v)) ? used_width(v) : natural.width;
    intrinsic[intrinsic_height] = intrinsic[intrinsic_fourth] = natural.height;
}

int block_image::baseline(view* v) {
    (void)v;
    return baseline_cache[0] != UNDEFINED_BASELINE ? baseline_cache[0] : used_height_px;
}

int block_image::min_intrinsic_width(view* v) {
    if (width_follows_height(*get_style(v))) return used_width(v);
    return natural_size(v).width;
}

int block_image::min_intrinsic_height(view* v) {
    return natural_size(v).height;
}

int block_image::max_intrinsic_width(view* v) {
    gool::image* shown = get_foreground_image(v);
    if (shown && width_follows_height(*get_style(v))) return used_width(v);
    return shown ? shown->natural_size().width : 0;
}

int block_image::max_intrinsic_height(view* v) {
    gool::image* shown = get_foreground_image(v);
    return shown ? shown->natural_size().height : 0;
}

void block_image::apply_presentational_attributes(html::style& target) {
    block::apply_presentational_attributes(target);
    rect_style& r = target.rect;
    // From the last to the first, so of two equal attributes the first one wins.
    for (int i = attributes.size() - 1; i >= 0; --i) {
        const attribute_list::pair& a = attributes.at(i);
        switch (a.id) {
        case attr_src:
            if (tag == tag_picture) {
                request_own_image(a.value);
            } else if (document* d = get_document()) {
                r.foreground.image = d->image_slot(d->resolve_url_w(a.value));
                state.set_bits(STATE_INCOMPLETE, r.foreground.image.image() == nullptr);
            }
            break;
        case attr_width:
        case attr_height: {
            int32_t n = parse_size_attribute(tool::string(a.value));
            if (n != UNDEFINED_SIZE) (a.id == attr_width ? r.width : r.height).from_signed(n);
            break;
        }
        case attr_bgcolor:
            if (!a.value.is_empty()) {
                uint32_t color = parse_css_color_text(tool::string(a.value));
                for (uint32_t& corner : r.background_corner_colors)
                    corner = color;
            }
            break;
        default:
            apply_replaced_attribute(r, a);
            break;
        }
    }
}

void block_image::request_own_image(const tool::ustring& source) {
    view* v = get_view();
    document* d = get_document();
    if (!v || !d || source.is_empty()) {
        image = nullptr;
        requested_url_ = tool::string();
        return;
    }
    tool::ustring slashed(source);
    slashed.replace(u'\\', u'/');
    tool::string absolute = d->resolve_url_w(slashed);
    // Asked again only when src names another image: a failed one is not asked at every
    // restyle.
    if (absolute == requested_url_) return;
    requested_url_ = absolute;
    if (!d->may_load(absolute)) return;
    tool::handle<pump::request> r(new pump::request(absolute, pump::kind_image));
    r->requester = tool::handle<element>(this);
    // Asked for asynchronously: an image served at once is taken now; an HTTP one is queued
    // (the element busy and counted pending) and arrives through the view's data-arrived step.
    tool::handle<block> keep(this);
    (void)behaviors_handle_request(v, *r);
    if (services_of(v)->request_data(*r)) (void)on_data_arrived(v, *r);
}

bool block_image::on_data_arrived(view* v, pump::request& request) {
    if (request.kind != pump::kind_image) return false;
    document* d = get_document();
    image = d ? d->decode_image(request.data, request.url)
              : gool::load_image(request.data, request.url);
    if (v && services_of(v)->layout_suspensions.load() == 0 && image)
        if (block* container = scrolling_container(v, false))
            services_of(v)->request_element_update(container, true);
    block::on_data_arrived(v, request);
    return true;
}

void block_image::draw(view* v, gool::surface& surface, const gool::point& at) {
    if (!is_displayed_in(v)) return;
    block_container::draw(v, surface, at);
}

void block_image::draw_background(view* v, gool::surface& surface, const gool::point& at,
                                  gool::rect& border_box, bool whole_box) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    bool names_foreground = !r.foreground.image.url().is_empty();
    bool names_background = !r.background.image.url().is_empty();
    if (names_foreground && !names_background && !get_foreground_image(v)) {
        int32_t x2 = bound_layout(int64_t(at.x) + content_size.width - 1);
        int32_t y2 = bound_layout(int64_t(at.y) + content_size.height - 1);
        surface.fill_pattern(placeholder_color, placeholder_pattern, at.x, at.y, x2, y2);
        surface.set_text_color(s->chars.color == NO_COLOR ? 0xFF000000u : s->chars.color);
        tool::ustring alt = attributes.value_or_empty(attr_alt);
        if (!alt.is_empty()) {
            if (v)
                if (gool::font* f = services_of(v)->get_font(*s)) surface.select_font(f);
            surface.draw_text(gool::rect(at.x, at.y, x2, y2), alt_text_format, alt.c_str(),
                              alt.length());
        }
    }
    block_container::draw_background(v, surface, at, border_box, whole_box);
}

} // namespace html
