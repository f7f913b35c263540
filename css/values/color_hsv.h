// Conversions between 8-bit red, green, blue channels and hue, saturation and value, shared by
// the image filters and the colour functions of style sheets.
#pragma once

#include <cstdint>

// A colour as hue in degrees (-1 for a grey other than black, 0 for black), saturation 0..1
// and value max / 256 (so at most 255 / 256).
struct hsv_color {
    double h = 0;
    double s = 0;
    double v = 0;

    // Fills the record from the three channels; never fails.
    void from_rgb(uint8_t red, uint8_t green, uint8_t blue);
    // Back to channels by the six sectors of the hue circle; the hue is taken modulo 360 and
    // each channel is the truncation of 255 times its share. Never fails.
    void to_rgb(uint8_t& red, uint8_t& green, uint8_t& blue) const;
};

// The channels of (h, s, v); a grey of 255 v when s is 0 or h is -1. Never fails.
void hsv_to_rgb(double h, double s, double v, uint8_t& red, uint8_t& green, uint8_t& blue);
