// Conversions between 8-bit red, green, blue channels and hue, saturation and value.
#include "css/color_hsv.h"

#include <cmath>

namespace {

// 255 times a share in 0..1, truncated; shares outside (and NaN) are held to the channel range.
uint8_t channel(double share) {
    double value = share * 255.0;
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return uint8_t(value);
}

void six_sectors(double h, double s, double v, uint8_t& red, uint8_t& green, uint8_t& blue) {
    if (!std::isfinite(h))
        h = 0;
    h -= std::floor(h / 360.0) * 360.0;
    if (h >= 360.0 || h < 0) // a hue a hair below 0 reduces to exactly 360
        h = 0;
    double x = h / 60.0;
    int sector = int(x);
    double f = x - sector;
    // The channels of each sector, picked from the shares {v, p, q, t}.
    enum { V, P, Q, T };
    static const int sector_shares[6][3] = {
        {V, T, P}, {Q, V, P}, {P, V, T}, {P, Q, V}, {T, P, V}, {V, P, Q},
    };
    const double shares[4] = {v, v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))};
    const int* picked = sector_shares[sector];
    red = channel(shares[picked[0]]);
    green = channel(shares[picked[1]]);
    blue = channel(shares[picked[2]]);
}

} // namespace

void hsv_color::from_rgb(uint8_t red, uint8_t green, uint8_t blue) {
    int largest = red, smallest = red;
    if (green > largest)
        largest = green;
    if (blue > largest)
        largest = blue;
    if (green < smallest)
        smallest = green;
    if (blue < smallest)
        smallest = blue;
    double d = largest - smallest;
    v = largest / 256.0;
    if (largest == 0) {
        s = 0;
        h = 0;
        return;
    }
    s = d / largest;
    if (d == 0) {
        h = -1;
        return;
    }
    if (red == largest)
        h = 60.0 * (green - blue) / d;
    else if (green == largest)
        h = 60.0 * (2 + (blue - red) / d);
    else
        h = 60.0 * (4 + (red - green) / d);
    if (h < 0)
        h += 360.0;
}

void hsv_color::to_rgb(uint8_t& red, uint8_t& green, uint8_t& blue) const {
    six_sectors(h, s, v, red, green, blue);
}

void hsv_to_rgb(double h, double s, double v, uint8_t& red, uint8_t& green, uint8_t& blue) {
    if (s == 0 || h == -1) {
        red = green = blue = channel(v);
        return;
    }
    six_sectors(h, s, v, red, green, blue);
}
