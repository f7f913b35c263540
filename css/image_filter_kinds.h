// The kinds of the style sheets' image transformations: each applies exactly one operation of
// the pixel image it is given ("flip-x()", "flip-y()", "opacity(%f)", "hue(%d)",
// "contrast-brightness-gamma(", "colorize(", "color-schema(" with one or five colours).
#pragma once

#include "css/image_filter.h"

#include <cstdint>

// Which operation a filter applies; two filters are equal when their kinds and parameters are.
enum class image_filter_kind {
    flip_x,
    flip_y,
    opacity,
    hue,
    contrast_brightness_gamma,
    colorize,
    color_schema,
    palette,
};

// One node of a filter chain with its parameters; the makers answer a node with a count of 0
// for a handle to take. Images without pixels are left alone.
class image_filter_node : public image_filter {
public:
    image_filter_kind kind() const { return kind_; }

    bool equals(const image_filter& other) const override;
    void apply(gool::image& picture) const override;
    tool::handle<image_filter> clone() const override;

    // "flip-x()" and "flip-y()": mirror left to right, or top to bottom.
    static image_filter_node* flip_x();
    static image_filter_node* flip_y();
    // "opacity(%f)": opacity 0 .. 1.
    static image_filter_node* opacity(float value);
    // "hue(%d)": the hue in degrees every pixel takes.
    static image_filter_node* hue(float degrees);
    // "contrast-brightness-gamma(": 0.5, 0.5 and 1 leave the pixels as they are.
    static image_filter_node* contrast_brightness_gamma(float contrast, float brightness,
                                                        float gamma);
    // "colorize(": a colour 0xTTBBGGRR whose red, green and blue tint the pixels.
    static image_filter_node* colorize(uint32_t color);
    // "color-schema(" with one colour: a palette made from its hue and saturation.
    static image_filter_node* color_schema(uint32_t base_color);
    // "color-schema(" with five colours: the palette of ramps through them.
    static image_filter_node* palette(const uint32_t (&colors)[5]);

private:
    explicit image_filter_node(image_filter_kind kind) : kind_(kind) {}

    image_filter_kind kind_;
    float numbers_[3] = {0, 0, 0};
    uint32_t colors_[5] = {0, 0, 0, 0, 0};
};
