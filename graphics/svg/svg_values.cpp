// The SVG reader's value grammars: the keyword tables, numbers, path data and transform lists,
// and the gradient records with their colour tables.
#include "graphics/svg/svg_parser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace agg_svg {

// Codes are narrowed to a byte, so the value of a row has to lie in 0..255.
void keyword_table::fill(const row* rows, size_t count) {
    for (size_t i = 0; i < count; ++i)
        table_.set(tool::chars(rows[i].name, int(std::strlen(rows[i].name))),
                   uint8_t(rows[i].value));
}

// Returns the code, or -1 for an unknown name, which cannot be mistaken for a stored byte. Names
// longer than 64 characters are refused without a lookup.
int keyword_table::find(const char* name, size_t length) const {
    if (length > 64) return -1;
    int index = table_.index_of(tool::chars(name, int(length)));
    return index < 0 ? -1 : int(table_.value(index));
}

namespace {

// Exponents saturate here: 10 to this power is far outside the doubles either way.
constexpr long long max_exponent = 100000;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// 10 to the power by repeated squaring; a negative power is the reciprocal.
double power_of_ten(long long exponent) {
    // The loop works on the magnitude: for 5, binary 101, it multiplies in 10 and then 10^4. A
    // power beyond the doubles becomes infinity, so a large negative exponent ends as 1 /
    // infinity, which is 0.
    unsigned long long n = exponent < 0 ? static_cast<unsigned long long>(-exponent)
                                        : static_cast<unsigned long long>(exponent);
    double result = 1, base = 10;
    while (n) {
        if (n & 1) result *= base;
        base *= base;
        n >>= 1;
    }
    return exponent < 0 ? 1 / result : result;
}

bool is_path_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

// Reads one number at p, with no need for a terminating zero. On failure value and p stay
// untouched. The digits are gathered as one whole number with a decimal exponent: 1.5e2 gives
// digits 15 and exponent -1 + 2 = 1, hence 150.
bool number_scanner::scan(const char*& p, const char* end, double& value) {
    const char* s = p;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = *s++ == '-';
    double digits = 0;
    long long exponent = 0;
    int count = 0;
    while (s < end && is_digit(*s)) {
        digits = digits * 10 + (*s++ - '0');
        ++count;
    }
    if (s < end && *s == '.') {
        const char* fraction = s + 1;
        while (fraction < end && is_digit(*fraction)) {
            digits = digits * 10 + (*fraction++ - '0');
            if (exponent > -max_exponent) --exponent;
            ++count;
        }
        // A dot needs a digit on at least one side: "5." and ".5" are numbers, while a lone "."
        // leaves count at 0 and fails.
        if (fraction > s + 1 || count > 0) s = fraction;
    }
    if (count == 0) return false;
    if (s < end && (*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        bool negative_exponent = false;
        if (e < end && (*e == '+' || *e == '-')) negative_exponent = *e++ == '-';
        // The e is taken only if a digit follows, after an optional sign. In "12em" the value is
        // 12 and p is left at "em".
        if (e < end && is_digit(*e)) {
            long long written = 0;
            while (e < end && is_digit(*e)) {
                // Further digits are passed over without being counted, so written stays below
                // 1000000 and cannot overflow. The clamp below then keeps power_of_ten to at most
                // 18 rounds.
                if (written < max_exponent) written = written * 10 + (*e - '0');
                ++e;
            }
            exponent += negative_exponent ? -written : written;
            exponent = std::max(-2 * max_exponent, std::min(2 * max_exponent, exponent));
            s = e;
        }
    }
    double result = digits * power_of_ten(exponent);
    if (!std::isfinite(result)) return false;
    value = negative ? -result : result;
    p = s;
    return true;
}

void number_scanner::skip_separators(const char*& p, const char* end) {
    while (p < end && (is_white(*p) || *p == ','))
        ++p;
}

namespace {

// How many numbers each path command takes.
int argument_count(char command) {
    switch (command) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'T':
    case 't':
        return 2;
    case 'H':
    case 'h':
    case 'V':
    case 'v':
        return 1;
    case 'C':
    case 'c':
        return 6;
    case 'S':
    case 's':
    case 'Q':
    case 'q':
        return 4;
    case 'A':
    case 'a':
        return 7;
    default:
        return 0;
    }
}

bool starts_number(char c) {
    return is_digit(c) || c == '.' || c == '+' || c == '-';
}

} // namespace

// Adds to the canvas path without resetting or drawing it. A command stays in force until the next
// letter, so L 1 2 3 4 draws two lines. An error throws with the segments before it already in the
// path.
void path_data_scanner::scan(agg2d& canvas, const char* p, const char* end) {
    static const char commands[] = "MmZzLlHhVvCcSsQqTtAa";
    constexpr double degrees = agg2d::pi / 180;
    char command = 0;
    bool first_pair = false; // the next pair of M or m is the command's move
    bool any_command = false;
    agg::path_storage& path = canvas.path();
    for (;;) {
        while (p < end && is_path_separator(*p))
            ++p;
        if (p >= end) return;
        char c = *p;
        if (std::memchr(commands, c, sizeof commands - 1)) {
            ++p;
            command = c;
            first_pair = true;
            if (c == 'Z' || c == 'z') canvas.close_polygon();
            continue;
        }
        // Numbers need a command that takes them, so data that starts with a number, or has one
        // straight after Z, is refused.
        if (!starts_number(c) || command == 0 || command == 'Z' || command == 'z')
            throw parse_exception(BAD_VALUE);
        double a[7];
        int n = argument_count(command);
        for (int i = 0; i < n; ++i) {
            // Separators are optional where the next number shows by its first character: 10-5 is
            // 10 and -5, and .5.5 is 0.5 twice.
            if (i) {
                while (p < end && is_path_separator(*p))
                    ++p;
            }
            if (!number_scanner::scan(p, end, a[i])) throw parse_exception(PATH_NUMBER_MISSING);
        }
        switch (command) {
        case 'M':
            if (first_pair)
                canvas.move_to(a[0], a[1]);
            else
                canvas.line_to(a[0], a[1]);
            break;
        case 'm':
            // An m that opens the path has no current point to be relative to and is taken as
            // absolute. Later pairs of the same command are lines: m 1 2 3 4 moves to (1, 2), then
            // draws a line by (3, 4).
            if (first_pair && !any_command)
                canvas.move_to(a[0], a[1]);
            else if (first_pair)
                canvas.move_rel(a[0], a[1]);
            else
                canvas.line_rel(a[0], a[1]);
            break;
        case 'L':
            canvas.line_to(a[0], a[1]);
            break;
        case 'l':
            canvas.line_rel(a[0], a[1]);
            break;
        case 'H':
            path.hline_to(a[0]);
            break;
        case 'h':
            path.hline_rel(a[0]);
            break;
        case 'V':
            path.vline_to(a[0]);
            break;
        case 'v':
            path.vline_rel(a[0]);
            break;
        case 'C':
            canvas.cubic_curve_to(a[0], a[1], a[2], a[3], a[4], a[5]);
            break;
        case 'c':
            canvas.cubic_curve_rel(a[0], a[1], a[2], a[3], a[4], a[5]);
            break;
        case 'S':
            // This form of curve4, like the two-number curve3 below, gets the control point that
            // is not written by reflecting the one of the previous curve.
            path.curve4(a[0], a[1], a[2], a[3]);
            break;
        case 's':
            path.curve4_rel(a[0], a[1], a[2], a[3]);
            break;
        case 'Q':
            canvas.quadratic_curve_to(a[0], a[1], a[2], a[3]);
            break;
        case 'q':
            canvas.quadratic_curve_rel(a[0], a[1], a[2], a[3]);
            break;
        case 'T':
            path.curve3(a[0], a[1]);
            break;
        case 't':
            path.curve3_rel(a[0], a[1]);
            break;
        case 'A':
            // The flags arrive as numbers, so 0 reads as false and 1 as true. The rotation is
            // converted from degrees to radians.
            canvas.arc_to(a[3] > 0.1, a[4] > 0.1, a[0], a[1], a[2] * degrees, a[5], a[6]);
            break;
        case 'a':
            canvas.arc_rel(a[3] > 0.1, a[4] > 0.1, a[0], a[1], a[2] * degrees, a[5], a[6]);
            break;
        default:
            break;
        }
        first_pair = false;
        any_command = true;
    }
}

namespace {

struct transform_name {
    const char* name;
    size_t length;
    int min_arguments;
    int max_arguments;
};

// The switch in parse_transform goes by the position in this table, so a change of order or a new
// row has to be matched there. No name is the start of another, so at most one can match.
const transform_name transform_names[] = {
    {"matrix", 6, 6, 6}, {"translate", 9, 1, 2}, {"scale", 5, 1, 2},
    {"rotate", 6, 1, 3}, {"skewX", 5, 1, 1},     {"skewY", 5, 1, 1},
};

} // namespace

// Combines a transform list into one matrix; an empty list gives the identity and a malformed one
// throws. In translate(10) scale(2) a point at x = 3 is scaled to 6, then moved to 16.
agg::trans_affine parser::parse_transform(const char* value, size_t length) {
    constexpr double degrees = agg2d::pi / 180;
    const char* p = value;
    const char* end = value + length;
    agg::trans_affine result;
    for (;;) {
        while (p < end && (is_white(*p) || *p == ','))
            ++p;
        if (p >= end) return result;
        const transform_name* found = nullptr;
        for (const transform_name& t : transform_names)
            if (size_t(end - p) >= t.length && std::memcmp(p, t.name, t.length) == 0) found = &t;
        if (!found) throw parse_exception(BAD_VALUE);
        p += found->length;
        while (p < end && is_white(*p))
            ++p;
        if (p >= end || *p != '(') throw parse_exception(BAD_VALUE);
        ++p;
        double a[6];
        int n = 0;
        for (;;) {
            number_scanner::skip_separators(p, end);
            if (p >= end) throw parse_exception(BAD_VALUE);
            if (*p == ')') break;
            // The count is tested before the scan writes, so a[n] stays inside the array, as no
            // max_arguments exceeds 6.
            if (n == found->max_arguments || !number_scanner::scan(p, end, a[n]))
                throw parse_exception(BAD_VALUE);
            ++n;
        }
        ++p;
        if (n < found->min_arguments) throw parse_exception(BAD_VALUE);
        agg::trans_affine m;
        switch (found - transform_names) {
        case 0:
            m = agg::trans_affine(a[0], a[1], a[2], a[3], a[4], a[5]);
            break;
        case 1:
            m = agg::trans_affine_translation(a[0], n > 1 ? a[1] : 0);
            break;
        case 2:
            m = agg::trans_affine_scaling(a[0], n > 1 ? a[1] : a[0]);
            break;
        case 3:
            if (n == 2) throw parse_exception(BAD_VALUE);
            // Moves the centre to the origin, turns, and moves it back; *= appends, so the steps
            // act in the order written. rotate(90 10 0) takes (11, 0) to (1, 0), then (0, 1), then
            // (10, 1).
            if (n == 3) {
                m = agg::trans_affine_translation(-a[1], -a[2]);
                m *= agg::trans_affine_rotation(a[0] * degrees);
                m *= agg::trans_affine_translation(a[1], a[2]);
            } else {
                m = agg::trans_affine_rotation(a[0] * degrees);
            }
            break;
        case 4:
            m = agg::trans_affine_skewing(a[0] * degrees, 0);
            break;
        default:
            m = agg::trans_affine_skewing(0, a[0] * degrees);
            break;
        }
        // The new transform acts on coordinates before the ones already in the list.
        result.premultiply(m);
    }
}

void gradient::add_stop(double offset, agg2d::color c) {
    stops_.push_back({offset, c});
    // Makes table() rebuild at its next call, so a stop can still be added after the gradient has
    // been used.
    built_ = false;
}

// Returns 256 colours, built on first use and kept until a stop is added, or null when there are
// no stops. The pointer leads to table_, which a later rebuild overwrites.
const agg2d::color* gradient::table() {
    if (stops_.empty()) return nullptr;
    if (built_) return table_;
    bool distinct = false;
    for (const stop& s : stops_)
        distinct |= s.offset != stops_[0].offset;
    if (!distinct) {
        // One stop, or stops that all share one offset (of which one is kept): one colour.
        std::fill(table_, table_ + 256, stops_[0].colour);
    } else {
        // Without this the stops of an earlier build would still be in lut_ and be added a second
        // time.
        lut_.remove_all();
        for (const stop& s : stops_)
            lut_.add_color(s.offset, s.colour);
        lut_.build_lut();
        for (unsigned i = 0; i < 256; ++i)
            table_[i] = lut_[i];
    }
    built_ = true;
    return table_;
}

} // namespace agg_svg
