// The parser of colour text and the table of named colours.
#include "css/values/color_parser.h"

#include "core/tool_slice.h"
#include "css/values/color_hsl.h"
#include "css/values/color_hsv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The top byte of a colour is inverted alpha (0 opaque, 0xFF fully transparent), so this value
// cannot be mistaken for an opaque colour.
constexpr uint32_t no_color = 0xFF000000;

struct named_color {
    const char* name;
    uint32_t color;
};

// 0xRRGGBB as written in style sheets, turned into the engine form.
constexpr uint32_t rgb(uint32_t hex) {
    // Swaps red and blue and leaves the top byte 0, which is opaque: 0xF0F8FF becomes 0xFFF8F0,
    // with red in the lowest byte.
    return ((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16);
}
// Marks a system colour by a top byte of 0xFF with its number below, so system_color(5) is
// 0xFF000005. The number must not be 0, which would give no_color, nor 0x21, which is "invert".
constexpr uint32_t system_color(uint32_t number) {
    return 0xFF000000u | number;
}

// The extended colour keywords (with darkgray, darkslategray, dimgray, lightgrey,
// lightslategray and slategray, not their twins), three more, "transparent", "invert" and the
// system colours.
const named_color named_colors[] = {
    {"aliceblue", rgb(0xF0F8FF)},
    {"antiquewhite", rgb(0xFAEBD7)},
    {"aqua", rgb(0x00FFFF)},
    {"aquamarine", rgb(0x7FFFD4)},
    {"azure", rgb(0xF0FFFF)},
    {"beige", rgb(0xF5F5DC)},
    {"bisque", rgb(0xFFE4C4)},
    {"black", rgb(0x000000)},
    {"blanchedalmond", rgb(0xFFEBCD)},
    {"blue", rgb(0x0000FF)},
    {"blueviolet", rgb(0x8A2BE2)},
    {"brown", rgb(0xA52A2A)},
    {"burlywood", rgb(0xDEB887)},
    {"cadetblue", rgb(0x5F9EA0)},
    {"chartreuse", rgb(0x7FFF00)},
    {"chocolate", rgb(0xD2691E)},
    {"coral", rgb(0xFF7F50)},
    {"cornflowerblue", rgb(0x6495ED)},
    {"cornsilk", rgb(0xFFF8DC)},
    {"crimson", rgb(0xDC143C)},
    {"cyan", rgb(0x00FFFF)},
    {"darkblue", rgb(0x00008B)},
    {"darkcyan", rgb(0x008B8B)},
    {"darkgoldenrod", rgb(0xB8860B)},
    {"darkgray", rgb(0xA9A9A9)},
    {"darkgreen", rgb(0x006400)},
    {"darkkhaki", rgb(0xBDB76B)},
    {"darkmagenta", rgb(0x8B008B)},
    {"darkolivegreen", rgb(0x556B2F)},
    {"darkorange", rgb(0xFF8C00)},
    {"darkorchid", rgb(0x9932CC)},
    {"darkred", rgb(0x8B0000)},
    {"darksalmon", rgb(0xE9967A)},
    {"darkseagreen", rgb(0x8FBC8F)},
    {"darkslateblue", rgb(0x483D8B)},
    {"darkslategray", rgb(0x2F4F4F)},
    {"darkturquoise", rgb(0x00CED1)},
    {"darkviolet", rgb(0x9400D3)},
    {"deeppink", rgb(0xFF1493)},
    {"deepskyblue", rgb(0x00BFFF)},
    {"dimgray", rgb(0x696969)},
    {"dodgerblue", rgb(0x1E90FF)},
    {"firebrick", rgb(0xB22222)},
    {"floralwhite", rgb(0xFFFAF0)},
    {"forestgreen", rgb(0x228B22)},
    {"fuchsia", rgb(0xFF00FF)},
    {"gainsboro", rgb(0xDCDCDC)},
    {"ghostwhite", rgb(0xF8F8FF)},
    {"gold", rgb(0xFFD700)},
    {"goldenrod", rgb(0xDAA520)},
    {"gray", rgb(0x808080)},
    {"grey", rgb(0x808080)},
    {"green", rgb(0x008000)},
    {"greenyellow", rgb(0xADFF2F)},
    {"honeydew", rgb(0xF0FFF0)},
    {"hotpink", rgb(0xFF69B4)},
    {"indianred", rgb(0xCD5C5C)},
    {"indigo", rgb(0x4B0082)},
    {"ivory", rgb(0xFFFFF0)},
    {"khaki", rgb(0xF0E68C)},
    {"lavender", rgb(0xE6E6FA)},
    {"lavenderblush", rgb(0xFFF0F5)},
    {"lawngreen", rgb(0x7CFC00)},
    {"lemonchiffon", rgb(0xFFFACD)},
    {"lightblue", rgb(0xADD8E6)},
    {"lightcoral", rgb(0xF08080)},
    {"lightcyan", rgb(0xE0FFFF)},
    {"lightgoldenrodyellow", rgb(0xFAFAD2)},
    {"lightgreen", rgb(0x90EE90)},
    {"lightgrey", rgb(0xD3D3D3)},
    {"lightpink", rgb(0xFFB6C1)},
    {"lightsalmon", rgb(0xFFA07A)},
    {"lightseagreen", rgb(0x20B2AA)},
    {"lightskyblue", rgb(0x87CEFA)},
    {"lightslategray", rgb(0x778899)},
    {"lightsteelblue", rgb(0xB0C4DE)},
    {"lightyellow", rgb(0xFFFFE0)},
    {"lime", rgb(0x00FF00)},
    {"limegreen", rgb(0x32CD32)},
    {"linen", rgb(0xFAF0E6)},
    {"magenta", rgb(0xFF00FF)},
    {"maroon", rgb(0x800000)},
    {"mediumaquamarine", rgb(0x66CDAA)},
    {"mediumblue", rgb(0x0000CD)},
    {"mediumorchid", rgb(0xBA55D3)},
    {"mediumpurple", rgb(0x9370D8)},
    {"mediumseagreen", rgb(0x3CB371)},
    {"mediumslateblue", rgb(0x7B68EE)},
    {"mediumspringgreen", rgb(0x00FA9A)},
    {"mediumturquoise", rgb(0x48D1CC)},
    {"mediumvioletred", rgb(0xC71585)},
    {"midnightblue", rgb(0x191970)},
    {"mintcream", rgb(0xF5FFFA)},
    {"mistyrose", rgb(0xFFE4E1)},
    {"moccasin", rgb(0xFFE4B5)},
    {"navajowhite", rgb(0xFFDEAD)},
    {"navy", rgb(0x000080)},
    {"oldlace", rgb(0xFDF5E6)},
    {"olive", rgb(0x808000)},
    {"olivedrab", rgb(0x6B8E23)},
    {"orange", rgb(0xFFA500)},
    {"orangered", rgb(0xFF4500)},
    {"orchid", rgb(0xDA70D6)},
    {"palegoldenrod", rgb(0xEEE8AA)},
    {"palegreen", rgb(0x98FB98)},
    {"paleturquoise", rgb(0xAFEEEE)},
    {"palevioletred", rgb(0xD87093)},
    {"papayawhip", rgb(0xFFEFD5)},
    {"peachpuff", rgb(0xFFDAB9)},
    {"peru", rgb(0xCD853F)},
    {"pink", rgb(0xFFC0CB)},
    {"plum", rgb(0xDDA0DD)},
    {"powderblue", rgb(0xB0E0E6)},
    {"purple", rgb(0x800080)},
    {"red", rgb(0xFF0000)},
    {"rosybrown", rgb(0xBC8F8F)},
    {"royalblue", rgb(0x4169E1)},
    {"saddlebrown", rgb(0x8B4513)},
    {"salmon", rgb(0xFA8072)},
    {"sandybrown", rgb(0xF4A460)},
    {"seagreen", rgb(0x2E8B57)},
    {"seashell", rgb(0xFFF5EE)},
    {"sienna", rgb(0xA0522D)},
    {"silver", rgb(0xC0C0C0)},
    {"skyblue", rgb(0x87CEEB)},
    {"slateblue", rgb(0x6A5ACD)},
    {"slategray", rgb(0x708090)},
    {"snow", rgb(0xFFFAFA)},
    {"springgreen", rgb(0x00FF7F)},
    {"steelblue", rgb(0x4682B4)},
    {"tan", rgb(0xD2B48C)},
    {"teal", rgb(0x008080)},
    {"thistle", rgb(0xD8BFD8)},
    {"tomato", rgb(0xFF6347)},
    {"turquoise", rgb(0x40E0D0)},
    {"violet", rgb(0xEE82EE)},
    {"wheat", rgb(0xF5DEB3)},
    {"white", rgb(0xFFFFFF)},
    {"whitesmoke", rgb(0xF5F5F5)},
    {"yellow", rgb(0xFFFF00)},
    {"yellowgreen", rgb(0x9ACD32)},
    {"feldspar", rgb(0xD19275)},
    {"lightslateblue", rgb(0x8470FF)},
    {"violetred", rgb(0xD02090)},
    {"transparent", 0xFFFFFFFFu},
    {"invert", 0xFF000021u},
    {"desktopbackground", system_color(1)},
    {"activecaption", system_color(2)},
    {"window", system_color(5)},
    {"windowtext", system_color(8)},
    {"activecaptiontext", system_color(9)},
    {"appworkspace", system_color(12)},
    {"highlight", system_color(13)},
    {"highlighttext", system_color(14)},
    {"threedface", system_color(15)},
    {"threedshadow", system_color(16)},
    {"graytext", system_color(17)},
    {"threedtext", system_color(18)},
    {"inactivecaptiontext", system_color(19)},
    {"threedhighlight", system_color(20)},
    {"threeddarkshadow", system_color(21)},
    {"threedlight", system_color(22)},
    {"infotext", system_color(23)},
    {"infobackground", system_color(24)},
    {"inactivecaption", system_color(28)},
    {"scrollbar", system_color(31)},
    {"threedlightshadow", system_color(32)},
};
constexpr size_t named_color_count = sizeof named_colors / sizeof named_colors[0];
// Adding or removing a row stops the build here until the number is updated; the size of the slot
// table and the length limits in lookup_color_name should be looked at together with it.
static_assert(named_color_count == 167, "the colour table has 167 names");

// The 32-bit FNV-1a hash; the multiplication wraps by design. Case is not folded, so a name is
// found only in the lower case of the table. The table build and the lookup must both use this
// function, or names would be sought in the wrong slots.
uint32_t name_hash(const char* chars, size_t length) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        h = (h ^ uint8_t(chars[i])) * 16777619u;
    return h;
}

// The table's rows by the hash of their names, open addressed and built once for the process:
// a slot holds a row's index plus one, 0 when empty.
struct name_slots {
    // With 167 names at least 345 slots stay empty, and that is what ends the probe loops. The
    // power of two lets "& (count - 1)" stand in for a modulo.
    static constexpr size_t count = 512; // a power of two, about three times the names
    // The zero fill is needed: the constructor takes any slot other than 0 as occupied.
    uint8_t slots[count] = {};
    name_slots() {
        static_assert(named_color_count < 255, "a slot holds a row's index plus one");
        for (size_t i = 0; i < named_color_count; ++i) {
            const char* name = named_colors[i].name;
            size_t at = name_hash(name, std::strlen(name)) & (count - 1);
            // Linear probing: a taken slot sends the row to the next one, and slot 511 is followed
            // by slot 0. The lookup has to step in the same way.
            while (slots[at])
                at = (at + 1) & (count - 1);
            // Storing the index plus one keeps row 0 distinct from an empty slot.
            slots[at] = uint8_t(i + 1);
        }
    }
};

const name_slots& color_name_slots() {
    // A function-local static is built on the first call, and the language makes concurrent first
    // calls wait for it, so no lock is needed.
    static const name_slots table;
    return table;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#" and 3, 4, 6 or 8 hexadecimal digits. Reading stops at the first character that is not a
// digit; channels not read stay 0.
uint32_t parse_hex_color(const char* digits, size_t count) {
    // This check also bounds the reads below: width times channels equals count, so p[read] stays
    // within the digits.
    if (count != 3 && count != 4 && count != 6 && count != 8) return no_color;
    const size_t width = count <= 4 ? 1 : 2;
    const size_t channels = count / width;
    // Alpha starts opaque when the form has no alpha digits and at 0 when it has. In "#12z4"
    // reading stops at the "z", so blue and alpha both stay 0 and the result is fully transparent.
    int values[4] = {0, 0, 0, channels == 4 ? 0 : 255};
    const char* p = digits;
    for (size_t channel = 0; channel < channels; ++channel) {
        int value = 0;
        size_t read = 0;
        for (; read < width; ++read) {
            int d = hex_digit(p[read]);
            if (d < 0) break;
            value = value * 16 + d;
        }
        // A channel without a single digit keeps its starting value, and the channels after it are
        // not read.
        if (read == 0) break;
        // Times 17 doubles a single digit: "a" is 10 and gives 170, which is 0xAA. In the
        // two-digit forms a lone digit counts as it stands, so "#1g0000" has a red of 1.
        values[channel] = width == 1 ? value * 17 : value;
        p += read;
        if (read < width) break;
    }
    // Alpha is stored inverted: "#ff000080" has alpha 128, so the top byte is 127 and the colour
    // is 0x7F0000FF.
    return uint32_t(255 - values[3]) << 24 | uint32_t(values[2]) << 16 | uint32_t(values[1]) << 8 |
           uint32_t(values[0]);
}

// One comma-separated part of a functional form.
struct part {
    // Both pointers lie in the caller's text, which must outlive the part; end is exclusive, and
    // the two are equal for an empty part, as in "rgb(,,)".
    const char* begin;
    const char* end;
};

// The parts between "<name>(" and the closing ")" when the whole text has that shape with at
// least count - 1 commas; false otherwise. Only the first count parts are kept.
bool functional_parts(const char* text, size_t length, const char* name, size_t count,
                      part* parts) {
    size_t name_length = std::strlen(name);
    // The length test comes first so that the reads after it stay inside the text. The "(" must
    // follow the name directly, which also keeps "rgba(...)" from passing as "rgb".
    if (length < name_length + 2 || std::memcmp(text, name, name_length) != 0 ||
        text[name_length] != '(' || text[length - 1] != ')')
        return false;
    const char* p = text + name_length + 1;
    const char* end = text + length - 1;
    for (size_t i = 0; i < count; ++i) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', size_t(end - p)));
        // A part ends at the next comma even when it is the last one wanted, so "rgb(1,2,3,4)"
        // gives "3" as its third part and the "4" is ignored.
        parts[i] = {p, comma ? comma : end};
        if (!comma) {
            // Too few commas, as in "rgb(1,2)". Some parts are already filled by then, so they
            // hold nothing useful after false.
            if (i + 1 < count) return false;
            break;
        }
        p = comma + 1;
    }
    return true;
}

// The decimal digits after leading spaces (no sign; none gives 0), held to a bound far above
// every channel so long runs cannot overflow. *percent tells whether "%" follows the digits.
int part_number(const part& x, bool* percent = nullptr) {
    const char* p = x.begin;
    while (p < x.end && *p == ' ')
        ++p;
    int value = 0;
    for (; p < x.end && *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + (*p - '0'), 1000000);
    // The sign has to follow the digits at once: "50%" sets the flag, "50 %" does not.
    if (percent) *percent = p < x.end && *p == '%';
    return value;
}

int clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

// A red, green or blue part: a number, or a percentage of 255.
int channel_part(const part& x) {
    bool percent = false;
    int value = part_number(x, &percent);
    // Integer arithmetic truncates, so 50% gives 127. The bound in part_number keeps the product
    // within an int, and the clamp comes afterwards, so 120% becomes 306 and then 255.
    if (percent) value = value * 255 / 100;
    return clamp(value, 0, 255);
}

// The alpha part: a decimal number times 255, truncated.
int alpha_part(const part& x) {
    char16_t text[64];
    // The number reader takes no length, so the part is copied into a buffer that ends in zero.
    // Characters beyond the 63rd are dropped.
    size_t n = std::min(size_t(x.end - x.begin), sizeof text / sizeof text[0] - 1);
    for (size_t i = 0; i < n; ++i)
        text[i] = char16_t(static_cast<unsigned char>(x.begin[i]));
    text[n] = 0;
    double alpha = tool::parse_double_wide(text) * 255.0;
    // Written as a negation so that NaN also gives 0 and never reaches the conversion to int,
    // which would be undefined for it.
    if (!(alpha > 0)) return 0;
    if (alpha >= 255) return 255;
    return int(alpha);
}

// Packs channels into the engine form; each must already be in 0..255, or its bits would spill
// into its neighbours. An opaque (255, 128, 0) gives 0x000080FF.
uint32_t compose(int red, int green, int blue, int alpha) {
    return uint32_t(255 - alpha) << 24 | uint32_t(blue) << 16 | uint32_t(green) << 8 |
           uint32_t(red);
}

// hsl() and hsv(): hue 0..360, the other two 0..100 as percentages; opaque.
uint32_t hue_form(const part* parts, bool lightness) {
    // A hue of 360 is let through because both conversions reduce it to 0. Percent signs are not
    // asked for, so "50" and "50%" read alike. For example, hsl(120,100%,50%) gives h 120, s 1 and
    // l 0.5, which is pure green, 0x0000FF00.
    double h = clamp(part_number(parts[0]), 0, 360);
    double s = clamp(part_number(parts[1]), 0, 100) / 100.0;
    double third = clamp(part_number(parts[2]), 0, 100) / 100.0;
    uint8_t red, green, blue;
    if (lightness)
        hsl_to_rgb(h, s, third, red, green, blue);
    else
        hsv_to_rgb(h, s, third, red, green, blue);
    return compose(red, green, blue, 255);
}

} // namespace

bool lookup_color_name(uint32_t& color, const char* chars, size_t length) {
    // The limits are the shortest and longest names of the table, "red" and
    // "lightgoldenrodyellow"; a name outside them would need new limits to be found. On false the
    // colour is left as it was.
    if (length < 3 || length > 20) return false;
    // A name is compared up to a zero among its characters, as a C string would be.
    length = strnlen(chars, length);
    const name_slots& table = color_name_slots();
    // Starts at the slot of the name's hash and follows the same steps as the build; an empty slot
    // proves that the name is not in the table.
    for (size_t at = name_hash(chars, length) & (name_slots::count - 1); table.slots[at];
         at = (at + 1) & (name_slots::count - 1)) {
        const named_color& row = named_colors[table.slots[at] - 1];
        // Equal hashes do not prove equal names, so the characters are compared. The second test
        // rejects a mere prefix: "gold" matches the first four characters of "goldenrod", but an
        // "e" follows where the zero should be.
        if (std::strncmp(row.name, chars, length) == 0 && row.name[length] == 0) {
            color = row.color;
            return true;
        }
    }
    return false;
}

// Tries "#", then the functional forms, then the names. Nothing is trimmed and case counts except
// in hexadecimal digits, so " red" and "RGB(1,2,3)" both give no_color.
uint32_t parse_color(const char* text, size_t length) {
    if (!text || length == 0) return no_color;
    if (text[0] == '#') return parse_hex_color(text + 1, length - 1);
    part parts[4];
    // A functional form with too few parts is not rejected here: it fails the other forms as well
    // and ends as an unknown name, hence no_color.
    if (functional_parts(text, length, "rgba", 4, parts))
        return compose(channel_part(parts[0]), channel_part(parts[1]), channel_part(parts[2]),
                       alpha_part(parts[3]));
    if (functional_parts(text, length, "rgb", 3, parts))
        return compose(channel_part(parts[0]), channel_part(parts[1]), channel_part(parts[2]), 255);
    if (functional_parts(text, length, "hsl", 3, parts)) return hue_form(parts, true);
    if (functional_parts(text, length, "hsv", 3, parts)) return hue_form(parts, false);
    uint32_t color = no_color;
    if (!lookup_color_name(color, text, length)) return no_color;
    return color;
}

uint32_t parse_color(const char16_t* text, size_t length) {
    if (!text || length == 0) return no_color;
    // Every form is ASCII: a wider unit becomes a byte that no form accepts.
    char stack_buffer[128];
    // Text of up to 128 units needs no allocation. The buffer has no closing zero, so the length
    // must go along with it.
    char* narrow = length <= sizeof stack_buffer ? stack_buffer : new char[length];
    // A plain cast would keep just the low byte and turn U+0172 into "r", letting foreign letters
    // pass as part of a colour name.
    for (size_t i = 0; i < length; ++i)
        narrow[i] = text[i] < 0x80 ? char(text[i]) : char(0x80);
    uint32_t color = parse_color(narrow, length);
    // Frees the buffer only when it came from new, which is when the text was longer than the
    // stack buffer.
    if (narrow != stack_buffer) delete[] narrow;
    return color;
}
