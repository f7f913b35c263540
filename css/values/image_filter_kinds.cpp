// The kinds of the style sheets' image transformations: construction, equality, the one image
// operation each applies and the text each prints as.
#include "css/values/image_filter_kinds.h"

#include "core/tool_geometry.h"
#include "core/tool_string.h"
#include "css/parse/css_value_lists.h"
#include "dom/html_writer.h"
#include "graphics/gool_dib.h"

#include <algorithm>

namespace {

// The length is passed on, so exactly the bytes of the text go out and no terminating zero.
// Literals such as "none" become a tool::string on the way in.
void write_ascii(html::ostream& out, const tool::string& text) {
    out.write_bytes(text.c_str(), text.length());
}

// The stored 0xTTBBGGRR number is turned into css_rgba text first. That text is UTF-16, hence
// write_chars here and write_bytes above.
void write_colour(html::ostream& out, uint32_t color) {
    tool::ustring text = html::css_rgba_text(html::css_rgba::of(color));
    out.write_chars(text.c_str(), text.length());
}

} // namespace

// A filter that is not an image_filter_node gives a null cast and so counts as unequal. All three
// numbers are compared whatever the kind, which works because numbers a kind does not use keep
// their initial 0.
bool image_filter_node::equals(const image_filter& other) const {
    const auto* node = dynamic_cast<const image_filter_node*>(&other);
    return node && node->kind_ == kind_ && node->colour_count_ == colour_count_ &&
           std::equal(numbers_, numbers_ + 3, node->numbers_) &&
           std::equal(colors_, colors_ + colour_count_, node->colors_);
}

// Changes the picture in place. The pixel operations belong to gool::dib, so an image of another
// class ends the call at the null check.
void image_filter_node::apply(gool::image& picture) const {
    auto* pixels = dynamic_cast<gool::dib*>(&picture);
    if (!pixels) return;
    switch (kind_) {
    case image_filter_kind::none:
        break;
    case image_filter_kind::flip_x:
        pixels->flip_horizontal();
        break;
    case image_filter_kind::flip_y:
        pixels->flip_vertical();
        break;
    case image_filter_kind::opacity:
        pixels->set_opacity(double(numbers_[0]));
        break;
    case image_filter_kind::hue:
        pixels->set_hue(double(numbers_[0]));
        break;
    case image_filter_kind::contrast_brightness_gamma:
        pixels->adjust_contrast_brightness_gamma(double(numbers_[0]), double(numbers_[1]),
                                                 double(numbers_[2]));
        break;
    case image_filter_kind::colorize:
        pixels->colorize(colors_[0]);
        break;
    case image_filter_kind::color_schema:
        // Both schema classes share this kind, so the count tells them apart: with 5 the whole
        // array is filled and becomes the palette, otherwise only colors_[0] is set and the
        // palette is derived from it.
        if (colour_count_ == 5)
            gool::palette_from_colors(*pixels, colors_);
        else
            gool::color_schema(*pixels, colors_[0]);
        break;
    }
}

// Prints the stored parameters, not the source text: a filter read from contrast(0.7) prints as
// "contrast-brightness-gamma(0.7,0.5,1.0)".
void image_filter_node::write_text(html::ostream& out) const {
    switch (kind_) {
    case image_filter_kind::none:
        write_ascii(out, "none");
        return;
    case image_filter_kind::flip_x:
        write_ascii(out, "flip-x()");
        return;
    case image_filter_kind::flip_y:
        write_ascii(out, "flip-y()");
        return;
    case image_filter_kind::hue:
        // The hue is held as a float but prints as a whole number, so its fraction does not
        // survive in the text.
        write_ascii(out, tool::string::format("hue(%d)", tool::saturate_to_int32(numbers_[0])));
        return;
    case image_filter_kind::opacity:
        // %f writes six decimals: 0.5 prints as "opacity(0.500000)".
        write_ascii(out, tool::string::format("opacity(%f)", double(numbers_[0])));
        return;
    case image_filter_kind::contrast_brightness_gamma: {
        write_ascii(out, "contrast-brightness-gamma(");
        // One decimal each, with a comma after the first two only. A value such as 0.55 is
        // rounded, so the text may not read back to an equal filter.
        for (int i = 0; i < 3; ++i)
            write_ascii(out,
                        tool::string::format("%.*f%s", 1, double(numbers_[i]), i < 2 ? "," : ""));
        write_ascii(out, ")");
        return;
    }
    case image_filter_kind::colorize:
        write_ascii(out, "colorize(");
        write_colour(out, colors_[0]);
        write_ascii(out, ")");
        return;
    case image_filter_kind::color_schema:
        write_ascii(out, "color-schema(");
        // The comma goes before each colour but the first, so one colour prints none and five
        // print four.
        for (int i = 0; i < colour_count_; ++i) {
            if (i) write_ascii(out, ",");
            write_colour(out, colors_[i]);
        }
        write_ascii(out, ")");
        return;
    }
}

// A maker allocates the concrete class of its kind, not the base, so that clone() later copies an
// object of that class.
image_filter_node* image_filter_node::none() {
    return new image_filter_none();
}

image_filter_node* image_filter_node::flip_x() {
    return new image_filter_flip_x();
}

image_filter_node* image_filter_node::flip_y() {
    return new image_filter_flip_y();
}

image_filter_node* image_filter_node::opacity(float value) {
    return new image_filter_opacity(value);
}

image_filter_node* image_filter_node::hue(float degrees) {
    return new image_filter_hue(degrees);
}

// The numbers are stored as given. The limits are applied by the function reader before it
// constructs the filter, so other callers must pass numbers in range.
image_filter_node* image_filter_node::contrast_brightness_gamma(float contrast, float brightness,
                                                                float gamma) {
    return new image_filter_contrast_brightness_gamma(contrast, brightness, gamma);
}

image_filter_node* image_filter_node::colorize(uint32_t color) {
    return new image_filter_colorize(color);
}

image_filter_node* image_filter_node::color_schema(uint32_t base_color) {
    return new image_filter_color_schema(base_color);
}

// The parameter type accepts only an array of exactly five colours, which the constructor's loop
// relies on. They are copied, so the caller's array need not outlive the call.
image_filter_node* image_filter_node::palette(const uint32_t (&colors)[5]) {
    return new image_filter_color_schema5(colors);
}
