// Conversions between 8-bit red, green, blue channels and hue, saturation and lightness.
#include "css/color_hsl.h"

#include <cmath>

namespace {

// 255 times a share, truncated and held to the channel range (NaN gives 0).
uint8_t channel(double share) {
    double value = share * 255.0;
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return uint8_t(value);
}

// One channel from the two levels and the channel's hue, in single precision; the hue is
// brought back by one turn at most, as the channels' offsets of +-120 need.
float hue_channel(float m1, float m2, float hue) {
    if (hue < 0)
        hue += 360;
    if (hue > 360)
        hue -= 360;
    if (hue < 60)
        return m1 + (m2 - m1) * hue / 60;
    if (hue < 180)
        return m2;
    if (hue < 240)
        return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

} // namespace

void hsl_color::from_rgb(uint8_t red, uint8_t green, uint8_t blue) {
    int largest = red, smallest = red;
    if (green > largest)
        largest = green;
    if (blue > largest)
        largest = blue;
    if (green < smallest)
        smallest = green;
    if (blue < smallest)
        smallest = blue;
    int lightness = (largest + smallest) / 2;
    l = lightness / 255.0;
    if (largest == smallest) {
        h = 0;
        s = 0;
        return;
    }
    double d = largest - smallest;
    s = lightness < 128 ? d / (largest + smallest) : d / (512 - largest - smallest);
    if (red == largest)
        h = 60.0 * (green - blue) / d;
    else if (green == largest)
        h = 60.0 * (2 + (blue - red) / d);
    else
        h = 60.0 * (4 + (red - green) / d);
    if (h < 0)
        h += 360.0;
}

void hsl_to_rgb(double h, double s, double l, uint8_t& red, uint8_t& green, uint8_t& blue) {
    if (!std::isfinite(h))
        h = 0;
    h -= std::floor(h / 360.0) * 360.0;
    if (h >= 360.0 || h < 0) // a hue a hair below 0 reduces to exactly 360
        h = 0;
    if (l == 0) {
        red = green = blue = 0;
        return;
    }
    if (s == 0) {
        red = green = blue = channel(l);
        return;
    }
    double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double m1 = 2 * l - m2;
    red = channel(hue_channel(float(m1), float(m2), float(h + 120)));
    green = channel(hue_channel(float(m1), float(m2), float(h)));
    blue = channel(hue_channel(float(m1), float(m2), float(h - 120)));
}
