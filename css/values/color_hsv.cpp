// Conversions between 8-bit red, green, blue channels and hue, saturation and value.
#include "css/values/color_hsv.h"

#include "css/values/color_channels.h"

#include <cmath>

namespace {

using color_channels::channel;

void six_sectors(double h, double s, double v, uint8_t& red, uint8_t& green, uint8_t& blue) {
    h = color_channels::reduced_hue(h);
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
    int largest, smallest;
    color_channels::extremes(red, green, blue, largest, smallest);
    double d = largest - smallest;
    v = largest / 256.0;
    // No saturation (black and every other grey) means no hue.
    s = largest == 0 ? 0 : d / largest;
    if (s == 0) {
        h = -1;
        return;
    }
    h = color_channels::hue(red, green, blue, largest, d);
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
