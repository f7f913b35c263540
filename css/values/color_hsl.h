// Conversions between 8-bit red, green, blue channels and hue, saturation and lightness, shared
// by the colour functions of style sheets and the script colour class.
#pragma once

#include <cstdint>

// A colour as hue in degrees (0 for a grey), saturation 0..1 and lightness 0..1.
struct hsl_color {
    double h = 0;
    double s = 0;
    double l = 0;

    // Fills the record from the three channels: the lightness is the truncated mean of the
    // largest and the smallest channel over 255; never fails.
    void from_rgb(uint8_t red, uint8_t green, uint8_t blue);
};

// The channels of (h, s, l): the hue taken modulo 360, black for a lightness of 0, a grey of
// 255 l for a saturation of 0. Lightness and saturation outside 0..1 give channels held to
// 0..255. Never fails.
void hsl_to_rgb(double h, double s, double l, uint8_t& red, uint8_t& green, uint8_t& blue);
