// Conversions between 8-bit red, green, blue channels and hue, saturation and lightness.
#include "css/values/color_hsl.h"

#include "css/values/color_channels.h"

#include <cmath>

namespace {

using color_channels::channel;

// One channel from the two levels and the channel's hue, in single precision; the hue is
// brought back by one turn at most, as the channels' offsets of +-120 need.
float hue_channel(float m1, float m2, float hue) {
    if (hue < 0) hue += 360;
    if (hue > 360) hue -= 360;
    if (hue < 60) return m1 + (m2 - m1) * hue / 60;
    if (hue < 180) return m2;
    if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

} // namespace

void hsl_color::from_rgb(uint8_t red, uint8_t green, uint8_t blue) {
    int largest, smallest;
    color_channels::extremes(red, green, blue, largest, smallest);
    int lightness = (largest + smallest) / 2;
    l = lightness / 255.0;
    if (largest == smallest) {
        h = 0;
        s = 0;
        return;
    }
    double d = largest - smallest;
    s = lightness < 128 ? d / (largest + smallest) : d / (512 - largest - smallest);
    h = color_channels::hue(red, green, blue, largest, d);
}

void hsl_to_rgb(double h, double s, double l, uint8_t& red, uint8_t& green, uint8_t& blue) {
    h = color_channels::reduced_hue(h);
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
