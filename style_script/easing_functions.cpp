// The 37 easing functions of the published (t, b, c, d) equations, their name table, and
// morphing.
#include "style_script/easing_functions.h"

#include "core/tool_hash.h"

#include <cmath>

namespace html {

namespace {

constexpr double pi = 3.14159265358979323846;

double linear(double t, double b, double c, double d) {
    return c * t / d + b;
}

double quad_in(double t, double b, double c, double d) {
    const double x = t / d;
    return c * x * x + b;
}
double quad_out(double t, double b, double c, double d) {
    const double x = t / d;
    return -c * x * (x - 2) + b;
}
double quad_in_out(double t, double b, double c, double d) {
    const double u = t / (d / 2);
    if (u < 1) return c / 2 * u * u + b;
    return -c / 2 * ((u - 1) * (u - 3) - 1) + b;
}

double cubic_in(double t, double b, double c, double d) {
    const double x = t / d;
    return c * x * x * x + b;
}
double cubic_out(double t, double b, double c, double d) {
    const double y = t / d - 1;
    return c * (y * y * y + 1) + b;
}
double cubic_in_out(double t, double b, double c, double d) {
    double u = t / (d / 2);
    if (u < 1) return c / 2 * u * u * u + b;
    u -= 2;
    return c / 2 * (u * u * u + 2) + b;
}

double quart_in(double t, double b, double c, double d) {
    const double x = t / d;
    return c * x * x * x * x + b;
}
double quart_out(double t, double b, double c, double d) {
    const double y = t / d - 1;
    return -c * (y * y * y * y - 1) + b;
}
double quart_in_out(double t, double b, double c, double d) {
    double u = t / (d / 2);
    if (u < 1) return c / 2 * u * u * u * u + b;
    u -= 2;
    return -c / 2 * (u * u * u * u - 2) + b;
}

double quint_in(double t, double b, double c, double d) {
    const double x = t / d;
    return c * x * x * x * x * x + b;
}
double quint_out(double t, double b, double c, double d) {
    const double y = t / d - 1;
    return c * (y * y * y * y * y + 1) + b;
}
double quint_in_out(double t, double b, double c, double d) {
    double u = t / (d / 2);
    if (u < 1) return c / 2 * u * u * u * u * u + b;
    u -= 2;
    return c / 2 * (u * u * u * u * u + 2) + b;
}

double sine_in(double t, double b, double c, double d) {
    return -c * std::cos(t / d * (pi / 2)) + c + b;
}
double sine_out(double t, double b, double c, double d) {
    return c * std::sin(t / d * (pi / 2)) + b;
}
double sine_in_out(double t, double b, double c, double d) {
    return -c / 2 * (std::cos(pi * t / d) - 1) + b;
}

double expo_in(double t, double b, double c, double d) {
    if (t == 0) return b;
    return c * std::pow(2, 10 * (t / d - 1)) + b;
}
double expo_out(double t, double b, double c, double d) {
    if (t == d) return b + c;
    return c * (-std::pow(2, -10 * t / d) + 1) + b;
}
double expo_in_out(double t, double b, double c, double d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    const double u = t / (d / 2);
    if (u < 1) return c / 2 * std::pow(2, 10 * (u - 1)) + b;
    return c / 2 * (-std::pow(2, -10 * (u - 1)) + 2) + b;
}

double circ_in(double t, double b, double c, double d) {
    const double x = t / d;
    return -c * (std::sqrt(1 - x * x) - 1) + b;
}
double circ_out(double t, double b, double c, double d) {
    const double y = t / d - 1;
    return c * std::sqrt(1 - y * y) + b;
}
double circ_in_out(double t, double b, double c, double d) {
    double u = t / (d / 2);
    if (u < 1) return -c / 2 * (std::sqrt(1 - u * u) - 1) + b;
    u -= 2;
    return c / 2 * (std::sqrt(1 - u * u) + 1) + b;
}

double elastic_in(double t, double b, double c, double d) {
    if (t == 0) return b;
    const double x = t / d;
    if (x == 1) return b + c;
    const double p = d * 0.3;
    const double s = p / 4;
    const double v = x - 1;
    return -(c * std::pow(2, 10 * v) * std::sin((v * d - s) * (2 * pi) / p)) + b;
}
double elastic_out(double t, double b, double c, double d) {
    if (t == 0) return b;
    const double x = t / d;
    if (x == 1) return b + c;
    const double p = d * 0.3;
    const double s = p / 4;
    return c * std::pow(2, -10 * x) * std::sin((x * d - s) * (2 * pi) / p) + c + b;
}
double elastic_in_out(double t, double b, double c, double d) {
    if (t == 0) return b;
    const double u = t / (d / 2);
    if (u == 2) return b + c;
    const double p = d * (0.3 * 1.5);
    const double s = p / 4;
    const double v = u - 1;
    if (u < 1) return -0.5 * (c * std::pow(2, 10 * v) * std::sin((v * d - s) * (2 * pi) / p)) + b;
    return c * std::pow(2, -10 * v) * std::sin((v * d - s) * (2 * pi) / p) * 0.5 + c + b;
}

// The back family with the overshoot k (already multiplied by 1.525 for the in-out forms).
double back_in_k(double t, double b, double c, double d, double k) {
    const double x = t / d;
    return c * x * x * ((k + 1) * x - k) + b;
}
double back_out_k(double t, double b, double c, double d, double k) {
    const double y = t / d - 1;
    return c * (y * y * ((k + 1) * y + k) + 1) + b;
}
double back_in_out_k(double t, double b, double c, double d, double k) {
    const double u = t / (d / 2);
    if (u < 1) return c / 2 * (u * u * ((k + 1) * u - k)) + b;
    const double w = u - 2;
    return c / 2 * (w * w * ((k + 1) * w + k) + 2) + b;
}

constexpr double back_k = 1.70158;
constexpr double x_back_k = 3.40316;
constexpr double xx_back_k = 5.10474;

double back_in(double t, double b, double c, double d) {
    return back_in_k(t, b, c, d, back_k);
}
double back_out(double t, double b, double c, double d) {
    return back_out_k(t, b, c, d, back_k);
}
double back_in_out(double t, double b, double c, double d) {
    return back_in_out_k(t, b, c, d, back_k * 1.525);
}
double x_back_in(double t, double b, double c, double d) {
    return back_in_k(t, b, c, d, x_back_k);
}
double x_back_out(double t, double b, double c, double d) {
    return back_out_k(t, b, c, d, x_back_k);
}
double x_back_in_out(double t, double b, double c, double d) {
    return back_in_out_k(t, b, c, d, x_back_k * 1.525);
}
double xx_back_in(double t, double b, double c, double d) {
    return back_in_k(t, b, c, d, xx_back_k);
}
double xx_back_out(double t, double b, double c, double d) {
    return back_out_k(t, b, c, d, xx_back_k);
}
double xx_back_in_out(double t, double b, double c, double d) {
    return back_in_out_k(t, b, c, d, xx_back_k * 1.525);
}

// The bounce curve: four parabolas that touch 1 at their breakpoints.
double bounce_curve(double x) {
    if (x < 1 / 2.75) return 7.5625 * x * x;
    if (x < 2 / 2.75) {
        x -= 1.5 / 2.75;
        return 7.5625 * x * x + 0.75;
    }
    if (x < 2.5 / 2.75) {
        x -= 2.25 / 2.75;
        return 7.5625 * x * x + 0.9375;
    }
    x -= 2.625 / 2.75;
    return 7.5625 * x * x + 0.984375;
}

double bounce_out(double t, double b, double c, double d) {
    return c * bounce_curve(t / d) + b;
}
double bounce_in(double t, double b, double c, double d) {
    return c - bounce_curve((d - t) / d) * c + b;
}
double bounce_in_out(double t, double b, double c, double d) {
    if (t < d / 2) return bounce_in(t * 2, 0, c, d) * 0.5 + b;
    return bounce_out(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
}

struct named_easing {
    const char16_t* name;
    easing_function function;
};

// In the order the table is filled.
const named_easing easing_table[] = {
    {u"linear", linear},
    {u"quad-in", quad_in},
    {u"quad-out", quad_out},
    {u"quad-in-out", quad_in_out},
    {u"cubic-in", cubic_in},
    {u"cubic-out", cubic_out},
    {u"cubic-in-out", cubic_in_out},
    {u"quart-in", quart_in},
    {u"quart-out", quart_out},
    {u"quart-in-out", quart_in_out},
    {u"quint-in", quint_in},
    {u"quint-out", quint_out},
    {u"quint-in-out", quint_in_out},
    {u"sine-in", sine_in},
    {u"sine-out", sine_out},
    {u"sine-in-out", sine_in_out},
    {u"expo-in", expo_in},
    {u"expo-out", expo_out},
    {u"expo-in-out", expo_in_out},
    {u"circ-in", circ_in},
    {u"circ-out", circ_out},
    {u"circ-in-out", circ_in_out},
    {u"elastic-in", elastic_in},
    {u"elastic-out", elastic_out},
    {u"elastic-in-out", elastic_in_out},
    {u"back-in", back_in},
    {u"back-out", back_out},
    {u"back-in-out", back_in_out},
    {u"x-back-in", x_back_in},
    {u"x-back-out", x_back_out},
    {u"x-back-in-out", x_back_in_out},
    {u"xx-back-in", xx_back_in},
    {u"xx-back-out", xx_back_out},
    {u"xx-back-in-out", xx_back_in_out},
    {u"bounce-in", bounce_in},
    {u"bounce-out", bounce_out},
    {u"bounce-in-out", bounce_in_out},
};

// The process-wide name table, 32 buckets; the initialisation of a function-local static runs
// once even when several threads ask first at the same time.
const tool::dictionary<tool::ustring, easing_function>& easing_table_by_name() {
    static const tool::dictionary<tool::ustring, easing_function> table = [] {
        tool::dictionary<tool::ustring, easing_function> t(32);
        for (const named_easing& e : easing_table)
            t.set(tool::ustring(e.name), e.function);
        return t;
    }();
    return table;
}

bool is_color(const tool::value& v) {
    return v.type() == tool::type_integer && v.units() == tool::units_color;
}

} // namespace

easing_function easing_functions(const tool::ustring& name) {
    easing_function found = nullptr;
    return easing_table_by_name().get(name, found) ? found : nullptr;
}

easing_function easing_functions(tool::wchars name) {
    return easing_functions(tool::ustring(name.start, name.length));
}

int easing_function_count() {
    return easing_table_by_name().size();
}

tool::value css_script_morph(const tool::ustring& easing, const tool::value& from,
                             const tool::value& to, uint32_t start, uint32_t current,
                             uint32_t end) {
    const easing_function f = easing_functions(easing);
    if (!f) return tool::value();
    // Differences of the wrapping millisecond clock, read as signed, so that an animation that
    // spans the wrap still runs and a time before the start counts as the start.
    const int32_t duration = int32_t(end - start);
    if (duration <= 0) return tool::value();
    const int32_t elapsed = int32_t(current - start);
    double p = double(elapsed) / double(duration);
    p = p < 0 ? 0 : p > 1 ? 1 : p;
    const double a = from.get_double(0.0);
    const double b = to.get_double(0.0);
    if (from.type() == tool::type_length || to.type() == tool::type_length) {
        const uint32_t unit = from.type() == tool::type_length ? from.units() : to.units();
        return tool::value::make_length_from_number(f(p, a, b - a, 1.0), unit);
    }
    if (is_color(from) && is_color(to)) return tool::value();
    return tool::value::make_float(f(p, a, b - a, 1.0));
}

} // namespace html
