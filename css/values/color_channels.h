// The steps the hue-based colour conversions (hue, saturation and lightness or value) share.
#pragma once

#include <cmath>
#include <cstdint>

namespace color_channels {

// 255 times a share in 0..1, truncated; shares outside (and NaN) are held to the channel range.
inline uint8_t channel(double share) {
    double value = share * 255.0;
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return uint8_t(value);
}

// A hue in degrees taken modulo 360 into 0..360 (excluding 360); a hue that is not finite is 0.
inline double reduced_hue(double h) {
    if (!std::isfinite(h)) return 0;
    h -= std::floor(h / 360.0) * 360.0;
    if (h >= 360.0 || h < 0) // a hue a hair below 0 reduces to exactly 360
        h = 0;
    return h;
}

// The largest and the smallest of the three channels.
inline void extremes(uint8_t red, uint8_t green, uint8_t blue, int& largest, int& smallest) {
    largest = red;
    smallest = red;
    if (green > largest) largest = green;
    if (blue > largest) largest = blue;
    if (green < smallest) smallest = green;
    if (blue < smallest) smallest = blue;
}

// The hue in degrees 0..360 of channels that are not a grey; spread is largest - smallest (> 0).
inline double hue(uint8_t red, uint8_t green, uint8_t blue, int largest, double spread) {
    double h;
    if (red == largest)
        h = 60.0 * (green - blue) / spread;
    else if (green == largest)
        h = 60.0 * (2 + (blue - red) / spread);
    else
        h = 60.0 * (4 + (red - green) / spread);
    if (h < 0) h += 360.0;
    return h;
}

} // namespace color_channels
