// The kinds of the style sheets' image transformations: construction, equality and the one
// image operation each applies.
#include "css/image_filter_kinds.h"

#include "graphics/gool_dib.h"

#include <algorithm>

// Comparing the full arrays works for every kind because the slots a maker doesn't fill keep their
// zero initialisers: two hue(90) nodes both hold {90, 0, 0} and five zero colours. The kind must
// be tested as well, since hue(1) and opacity(1) hold the same numbers. Floats are compared
// exactly, so a NaN parameter makes a node unequal even to itself.
bool image_filter_node::equals(const image_filter& other) const {
    const auto* node = dynamic_cast<const image_filter_node*>(&other);
    return node && node->kind_ == kind_ && std::equal(numbers_, numbers_ + 3, node->numbers_) &&
           std::equal(colors_, colors_ + 5, node->colors_);
}

// Runs this node's operation alone and does not follow next, so whoever holds the chain has to
// walk it. The slots read here must match those the makers fill. The switch has no default: a kind
// added without a case leaves the image unchanged.
void image_filter_node::apply(gool::image& picture) const {
    // The pointer form of the cast gives null for another image class, where the reference form
    // would throw.
    auto* pixels = dynamic_cast<gool::dib*>(&picture);
    if (!pixels) return;
    switch (kind_) {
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
        gool::color_schema(*pixels, colors_[0]);
        break;
    case image_filter_kind::palette:
        // Passes all five colours, while the colour schema case above reads slot 0 only.
        gool::palette_from_colors(*pixels, colors_);
        break;
    }
}

tool::handle<image_filter> image_filter_node::clone() const {
    tool::handle<image_filter_node> copy(new image_filter_node(*this));
    copy->next = nullptr;
    return copy;
}

image_filter_node* image_filter_node::flip_x() {
    return new image_filter_node(image_filter_kind::flip_x);
}

image_filter_node* image_filter_node::flip_y() {
    return new image_filter_node(image_filter_kind::flip_y);
}

// The value is stored as given, with no clamping to the range here.
image_filter_node* image_filter_node::opacity(float value) {
    auto* node = new image_filter_node(image_filter_kind::opacity);
    node->numbers_[0] = value;
    return node;
}

// Degrees are not wrapped here, so 450 and 90 make unequal nodes.
image_filter_node* image_filter_node::hue(float degrees) {
    auto* node = new image_filter_node(image_filter_kind::hue);
    node->numbers_[0] = degrees;
    return node;
}

// The slot order is the argument order in which apply hands the numbers on.
image_filter_node* image_filter_node::contrast_brightness_gamma(float contrast, float brightness,
                                                                float gamma) {
    auto* node = new image_filter_node(image_filter_kind::contrast_brightness_gamma);
    node->numbers_[0] = contrast;
    node->numbers_[1] = brightness;
    node->numbers_[2] = gamma;
    return node;
}

image_filter_node* image_filter_node::colorize(uint32_t color) {
    auto* node = new image_filter_node(image_filter_kind::colorize);
    node->colors_[0] = color;
    return node;
}

image_filter_node* image_filter_node::color_schema(uint32_t base_color) {
    auto* node = new image_filter_node(image_filter_kind::color_schema);
    node->colors_[0] = base_color;
    return node;
}

// The array reference makes the compiler reject any length but five. The colours are copied, so
// the caller's array need not outlive the call.
image_filter_node* image_filter_node::palette(const uint32_t (&colors)[5]) {
    auto* node = new image_filter_node(image_filter_kind::palette);
    std::copy(colors, colors + 5, node->colors_);
    return node;
}
