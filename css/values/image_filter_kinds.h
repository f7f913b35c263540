// The kinds of the style sheets' image transformations: each applies exactly one operation of
// the pixel image it is given, and prints as the function that made it ("none", "flip-x()",
// "flip-y()", "opacity(%f)", "hue(%d)", "contrast-brightness-gamma(", "colorize(",
// "color-schema(" with one or five colours).
#pragma once

#include "css/image_filter.h"

#include <cstdint>

// Which operation a filter applies, numbered as image_filter::kind answers; a colour schema has
// one colour or five. Two filters are equal when their kinds and parameters are.
enum class image_filter_kind : int {
    none = 0,
    color_schema = 1,
    contrast_brightness_gamma = 2,
    colorize = 3,
    opacity = 4,
    hue = 5,
    flip_x = 6,
    flip_y = 7,
};

// The parameters of a filter and what every kind does with them; the classes below fix the
// kind. The makers answer a node with a count of 0 for a handle to take. Images without pixels
// are left alone.
class image_filter_node : public image_filter {
public:
    int kind() const override { return int(kind_); }
    int colour_count() const override { return colour_count_; }
    bool equals(const image_filter& other) const override;
    void apply(gool::image& picture) const override;
    void write_text(html::ostream& out) const override;

    // The numbers (opacity; hue; contrast, brightness and gamma) and the colours.
    float number(int n) const { return n >= 0 && n < 3 ? numbers_[n] : 0; }
    uint32_t colour(int n) const { return n >= 0 && n < 5 ? colors_[n] : 0; }

    static image_filter_node* none();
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

protected:
    image_filter_node(image_filter_kind kind, int colour_count)
        : kind_(kind), colour_count_(colour_count) {}

    image_filter_kind kind_;
    int colour_count_;
    float numbers_[3] = {0, 0, 0};
    uint32_t colors_[5] = {0, 0, 0, 0, 0};
};

// One class per kind; clone gives an object of the same class.
template <class self, image_filter_kind kind_code, int colours = 0>
class image_filter_of : public image_filter_node {
public:
    tool::handle<image_filter> clone() const override {
        return new self(static_cast<const self&>(*this));
    }

protected:
    image_filter_of() : image_filter_node(kind_code, colours) {}
};

class image_filter_none final : public image_filter_of<image_filter_none, image_filter_kind::none> {
};

class image_filter_flip_x final
    : public image_filter_of<image_filter_flip_x, image_filter_kind::flip_x> {};

class image_filter_flip_y final
    : public image_filter_of<image_filter_flip_y, image_filter_kind::flip_y> {};

class image_filter_opacity final
    : public image_filter_of<image_filter_opacity, image_filter_kind::opacity> {
public:
    explicit image_filter_opacity(float value) { numbers_[0] = value; }
};

class image_filter_hue final : public image_filter_of<image_filter_hue, image_filter_kind::hue> {
public:
    explicit image_filter_hue(float degrees) { numbers_[0] = degrees; }
};

class image_filter_contrast_brightness_gamma final
    : public image_filter_of<image_filter_contrast_brightness_gamma,
                             image_filter_kind::contrast_brightness_gamma> {
public:
    image_filter_contrast_brightness_gamma(float contrast = 0.5f, float brightness = 0.5f,
                                           float gamma = 1.0f) {
        numbers_[0] = contrast;
        numbers_[1] = brightness;
        numbers_[2] = gamma;
    }
};

class image_filter_colorize final
    : public image_filter_of<image_filter_colorize, image_filter_kind::colorize> {
public:
    explicit image_filter_colorize(uint32_t color) { colors_[0] = color; }
};

class image_filter_color_schema final
    : public image_filter_of<image_filter_color_schema, image_filter_kind::color_schema, 1> {
public:
    explicit image_filter_color_schema(uint32_t color) { colors_[0] = color; }
};

class image_filter_color_schema5 final
    : public image_filter_of<image_filter_color_schema5, image_filter_kind::color_schema, 5> {
public:
    explicit image_filter_color_schema5(const uint32_t (&colors)[5]) {
        for (int i = 0; i < 5; ++i)
            colors_[i] = colors[i];
    }
};
