// Colours and lengths: the print handlers and source forms, the built-in classes `Color` and
// `Length`, and the global unit functions.
#include "script/classes/color_length.h"

#include "core/tool_format.h"
#include "core/tool_geometry.h"
#include "core/tool_value.h"
#include "css/values/color_hsl.h"
#include "css/values/color_hsv.h"
#include "css/values/color_parser.h"
#include "script/vm/builtins.h"
#include "script/vm/handlers.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <cmath>
#include <cstdint>

namespace qrl {

namespace {

// Colours: 0xTTBBGGRR, TT being 255 minus the alpha.

uint32_t red_of(uint32_t color) {
    // Red sits in the lowest byte: in 0x00112233 red is 0x33, green 0x22 and blue 0x11.
    return color & 0xFF;
}
uint32_t green_of(uint32_t color) {
    return (color >> 8) & 0xFF;
}
uint32_t blue_of(uint32_t color) {
    return (color >> 16) & 0xFF;
}
uint32_t alpha_of(uint32_t color) {
    // The unsigned shift leaves 0..255, so the subtraction cannot wrap. A top byte of 0 gives 255
    // (opaque) and one of 255 gives 0.
    return 255 - (color >> 24);
}
double opacity_of(uint32_t color) {
    return alpha_of(color) / 255.0;
}

// Inverse of the four readers above. Nothing is masked here, so each argument must already lie in
// 0..255; a larger one would spill into the neighbouring channel. compose(255, 128, 0, 255) gives
// 0x000080FF.
uint32_t compose(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return (255 - alpha) << 24 | blue << 16 | green << 8 | red;
}

// Lengths: the units scripts name and how each keeps its magnitude.

enum class magnitude_kind { none, whole, thousandths };

// One unit: its code inside a length value, the name scripts use, and how the magnitude is scaled.
// Thousandths store 1.5 as 1500, whole units store 3 as 3, and none carries no usable number.
struct unit_row {
    uint32_t code;
    const char* symbol;
    magnitude_kind kind;
    bool makeable; // may be named to Length.make and `length`
};

// Row order matters only in that unit_symbols() builds an array with the same indexes; both
// lookups and length_units rely on that match. Codes are matched by value, so gaps in the
// numbering do no harm.
const unit_row unit_rows[] = {
    {1, "em", magnitude_kind::thousandths, true},  {2, "ex", magnitude_kind::thousandths, true},
    {3, "pr", magnitude_kind::whole, true},        {4, "flex", magnitude_kind::whole, true},
    {6, "as", magnitude_kind::none, false},        {7, "px", magnitude_kind::whole, true},
    {8, "in", magnitude_kind::thousandths, true},  {9, "cm", magnitude_kind::thousandths, true},
    {10, "mm", magnitude_kind::thousandths, true}, {11, "pt", magnitude_kind::thousandths, true},
    {12, "pc", magnitude_kind::thousandths, true}, {13, "dip", magnitude_kind::thousandths, true},
};
constexpr int unit_row_count = int(sizeof unit_rows / sizeof unit_rows[0]);

// The unit symbols, interned once for the process.
const value* unit_symbols() {
    // A function-local static puts off the interning until the first call and runs it once, even
    // when several threads arrive together.
    static const struct names {
        value symbols[unit_row_count];
        names() {
            for (int i = 0; i < unit_row_count; ++i)
                symbols[i] = symbol_value_from_cstr(unit_rows[i].symbol);
        }
    } interned;
    return interned.symbols;
}

// Answers null for a code without a row, so callers must test the result before using it.
const unit_row* unit_of_code(uint32_t code) {
    for (const unit_row& row : unit_rows)
        if (row.code == code) return &row;
    return nullptr;
}

// Symbols are compared as plain values, which works because both sides are interned: the same name
// gives the same value.
const unit_row* unit_of_symbol(value symbol) {
    const value* symbols = unit_symbols();
    for (int i = 0; i < unit_row_count; ++i)
        if (symbols[i] == symbol) return &unit_rows[i];
    return nullptr;
}

// A code without a row counts as none, so its numbers read and are stored as 0.
magnitude_kind kind_of_code(uint32_t code) {
    const unit_row* row = unit_of_code(code);
    return row ? row->kind : magnitude_kind::none;
}

// Truncation toward zero held to the 32-bit range; NaN gives 0. A magnitude too large for the
// value stays the largest one of its sign rather than wrapping around.
using tool::saturate_to_int32;

// Narrows a 64-bit product to the magnitude's 32 bits. 2,147,483 units in thousandths still fit;
// 2,147,484 would be 2,147,484,000 and are held at 2,147,483,647.
int32_t saturate(int64_t n) {
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int32_t(n);
}

// A length of the unit from an Integer or a Float; other values raise.
value make_length_of(VM& vm, value number, uint32_t code) {
    magnitude_kind kind = kind_of_code(code);
    int32_t magnitude = 0;
    if (is_integer(number)) {
        // Widened to 64 bits before the multiplication by 1000, which could overflow in 32 bits.
        int64_t n = integer_of(number);
        magnitude = kind == magnitude_kind::thousandths ? saturate(n * 1000)
                    : kind == magnitude_kind::whole     ? int32_t(n)
                                                        : 0;
    } else if (is_float(number)) {
        double x = float_of(number);
        // Scaling comes before truncation, so em keeps three decimals (1.5 becomes 1500), while a
        // whole unit drops the fraction (1.5 px becomes 1).
        magnitude = kind == magnitude_kind::thousandths ? saturate_to_int32(x * 1000)
                    : kind == magnitude_kind::whole     ? saturate_to_int32(x)
                                                        : 0;
    } else {
        vm.raise_expected_type(number, "only integer or float");
    }
    return make_length(magnitude, code);
}

// The text of a length with its unit suffix, as the shared variant writes it.
tool::ustring length_text(value length) {
    return tool::value::make_length(length_magnitude(length), length_unit(length)).to_string();
}

value new_string_of(VM& vm, const tool::ustring& text) {
    return vm.new_string_from_ustring(text);
}

// The optional alpha of a colour maker: absent is opaque; a Float is a share of 255 held to
// 0..1, an Integer an alpha held to 0..255.
uint32_t alpha_argument(VM& vm, value alpha) {
    if (alpha == nothing_value) return 255;
    if (is_float(alpha)) {
        double share = float_of(alpha);
        // Written as a negated test so that NaN, which fails each comparison, also ends here and
        // never reaches the integer conversion below.
        if (!(share > 0)) return 0;
        if (share >= 1) return 255;
        // Truncates rather than rounds: 0.5 gives 127.
        return uint32_t(share * 255);
    }
    // The type decides the scale: Integer 1 is an alpha of 1, nearly transparent, while Float 1.0
    // is fully opaque.
    if (is_integer(alpha)) {
        int32_t n = integer_of(alpha);
        return n < 0 ? 0 : n > 255 ? 255 : uint32_t(n);
    }
    // This call must not return, since no value follows it.
    vm.raise_expected_type(alpha, "only integer or float");
}

// Color.

value color_rgba(VM& vm) {
    // Argument 3 is the first one the formats below read after their leading "**". It is examined
    // before parsing because its type selects one of three call forms: a text, a colour, or
    // separate channels.
    value first = vm.argument(3);
    if (is_string(first)) {
        const char16_t* text = nullptr;
        int32_t length = 0;
        vm.parse_arguments("**S#", &text, &length);
        return make_color(parse_color(text, size_t(length)));
    }
    // A colour comes back unchanged, and any arguments after it are not looked at.
    if (is_color(first)) return first;
    int32_t red = 0, green = 0, blue = 0;
    value alpha = nothing_value;
    vm.parse_arguments("**iii|V", &red, &green, &blue, &alpha);
    // Channels keep only their low 8 bits, so 256 becomes 0 and -1 becomes 255, unlike an Integer
    // alpha, which is clamped. The mask also meets compose's precondition.
    return make_color(compose(uint32_t(red) & 0xFF, uint32_t(green) & 0xFF, uint32_t(blue) & 0xFF,
                              alpha_argument(vm, alpha)));
}

value color_parse(VM& vm) {
    const char16_t* text = nullptr;
    int32_t length = 0;
    vm.parse_arguments("**S#", &text, &length);
    return make_color(parse_color(text, size_t(length)));
}

// `hsl` and `hsv` are one operation: hue in degrees, saturation and value 0..1.
value color_hsv(VM& vm) {
    double hue = 0, saturation = 0, brightness = 0;
    value alpha = nothing_value;
    vm.parse_arguments("**ddd|V", &hue, &saturation, &brightness, &alpha);
    uint8_t red, green, blue;
    // The conversion writes bytes, so the channels need no mask before compose.
    hsv_to_rgb(hue, saturation, brightness, red, green, blue);
    return make_color(compose(red, green, blue, alpha_argument(vm, alpha)));
}

// Shared start of the methods that take no argument besides `this`: it checks the type and hands
// back the raw 32 bits.
uint32_t color_this(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &color_type);
    return color_of(self);
}

// Three Floats as a value list: the first in the highest register, the last in the
// accumulator (the answer).
value float_triple(VM& vm, double first, double second, double third) {
    vm.registers[2] = make_float(first);
    vm.registers[1] = make_float(second);
    // The count covers the two registers written here and the third value, which travels as the
    // return value.
    vm.registers_in_use = 3;
    return make_float(third);
}

value color_to_hsl(VM& vm) {
    uint32_t color = color_this(vm);
    hsl_color hsl;
    // Only the three channels are converted; the triple carries no alpha.
    hsl.from_rgb(uint8_t(red_of(color)), uint8_t(green_of(color)), uint8_t(blue_of(color)));
    return float_triple(vm, hsl.h, hsl.s, hsl.l);
}

value color_to_hsv(VM& vm) {
    uint32_t color = color_this(vm);
    hsv_color hsv;
    hsv.from_rgb(uint8_t(red_of(color)), uint8_t(green_of(color)), uint8_t(blue_of(color)));
    return float_triple(vm, hsv.h, hsv.s, hsv.v);
}

// A change held to -1..1; NaN changes nothing.
double clamp_change(double c) {
    // NaN fails both comparisons of the next line and would pass through it unchanged, so it is
    // turned into 0 first.
    if (std::isnan(c)) return 0;
    return c < -1 ? -1 : c > 1 ? 1 : c;
}

// A saturation or a lightness moved toward 1 by a positive change, toward 0 by a negative one.
double moved(double v, double change) {
    // The change is a share of the remaining distance. From 0.4, a change of 0.5 gives 0.7 and one
    // of -0.5 gives 0.2. With a change in -1..1, a start in 0..1 stays in 0..1, which is why
    // color_tint clamps first.
    if (change > 0) return v + change * (1 - v);
    if (change < 0) return v + change * v;
    return v;
}

value color_tint(VM& vm) {
    uint32_t color = 0;
    double lightness_change = 0, saturation_change = 0;
    // Lightness comes first and is required; saturation may be left out, and its 0 then leaves the
    // saturation as it was.
    vm.parse_arguments("C*d|d", &color, &lightness_change, &saturation_change);
    hsl_color hsl;
    hsl.from_rgb(uint8_t(red_of(color)), uint8_t(green_of(color)), uint8_t(blue_of(color)));
    double s = moved(hsl.s, clamp_change(saturation_change));
    double l = moved(hsl.l, clamp_change(lightness_change));
    uint8_t red, green, blue;
    hsl_to_rgb(hsl.h, s, l, red, green, blue);
    return make_color(compose(red, green, blue, 255));
}

value color_to_float(VM& vm) {
    // The bits are read as signed, so a colour with an alpha below 128 gives a negative number:
    // 0xFF000000 becomes -16777216. color_to_integer uses the same reading.
    return make_float(double(int32_t(color_this(vm))));
}

value color_to_integer(VM& vm) {
    return make_integer(int32_t(color_this(vm)));
}

// The formats of a colour's text, by the symbol that names them (#RGB, #rgb, #rgba in source).
enum class color_format { rgb_hex, rgb_function, rgba_function, unknown };

color_format format_of(value symbol) {
    static const struct names {
        value hex = symbol_value_from_cstr("RGB");
        value rgb = symbol_value_from_cstr("rgb");
        value rgba = symbol_value_from_cstr("rgba");
    } interned;
    // Letter case separates the first two names: RGB asks for the hex form, rgb for the function
    // form. A missing format means hex.
    if (symbol == nothing_value || symbol == interned.hex) return color_format::rgb_hex;
    if (symbol == interned.rgb) return color_format::rgb_function;
    if (symbol == interned.rgba) return color_format::rgba_function;
    return color_format::unknown;
}

value color_to_string(VM& vm) {
    value self, format = nothing_value;
    vm.parse_arguments("V=*|V=", &self, &color_type, &format, &symbol_type);
    uint32_t c = color_of(self);
    switch (format_of(format)) {
    case color_format::rgb_hex:
        // Channels are written in red, green, blue order, the reverse of the stored bytes from the
        // top: 0x000080FF gives "#ff8000". Neither this form nor the next writes the alpha.
        return new_string_of(
            vm, tool::ustring::format(u"#%02x%02x%02x", red_of(c), green_of(c), blue_of(c)));
    case color_format::rgb_function:
        return new_string_of(
            vm, tool::ustring::format(u"rgb(%d,%d,%d)", red_of(c), green_of(c), blue_of(c)));
    case color_format::rgba_function:
        return new_string_of(vm, tool::ustring::format(u"rgba(%d,%d,%d,%f)", red_of(c), green_of(c),
                                                       blue_of(c), opacity_of(c)));
    case color_format::unknown:
        break;
    }
    // An unrecognised symbol gives an empty string instead of raising.
    return vm.new_string(u"", 0);
}

// Property getters receive the value directly, so unlike the methods they parse no arguments.
value color_red(VM&, value self) {
    return make_integer(int32_t(red_of(color_of(self))));
}
value color_green(VM&, value self) {
    return make_integer(int32_t(green_of(color_of(self))));
}
value color_blue(VM&, value self) {
    return make_integer(int32_t(blue_of(color_of(self))));
}
value color_alpha(VM&, value self) {
    return make_integer(int32_t(alpha_of(color_of(self))));
}
value color_opacity(VM&, value self) {
    return make_float(opacity_of(color_of(self)));
}

// The table is passed on without a length, so the empty last row has to stay as its end mark. The
// same holds for the other member tables here.
native_method color_methods[] = {
    {"rgba", color_rgba},
    {"parse", color_parse},
    {"hsl", color_hsv},
    {"hsv", color_hsv},
    {"toHSL", color_to_hsl},
    {"toHSV", color_to_hsv},
    {"tint", color_tint},
    {"toFloat", color_to_float},
    {"toInteger", color_to_integer},
    {"toString", color_to_string},
    {"toHtmlString", color_to_string},
    {"toUrlString", color_to_string},
    {},
};

native_property color_properties[] = {
    {"r", color_red},   {"g", color_green},         {"b", color_blue},
    {"a", color_alpha}, {"opacity", color_opacity}, {},
};

// Length.

value length_make(VM& vm) {
    value number, unit;
    vm.parse_arguments("**VV=", &number, &unit, &symbol_type);
    const unit_row* row = unit_of_symbol(unit);
    // An unknown symbol and a known unit that is not makeable, such as `as`, raise the same error.
    // The unit is checked before the number.
    if (!row || !row->makeable) vm.raise_expected_type(unit, "only unit symbol");
    return make_length_of(vm, number, row->code);
}

// A length text: a length as it is, a plain number as pixels, anything else the default.
value length_parse(VM& vm) {
    const char16_t* text = nullptr;
    int32_t length = 0;
    value default_value = nothing_value;
    vm.parse_arguments("**S#|V", &text, &length, &default_value);
    tool::value read = tool::value::parse_length(tool::ustring(text, int(length)));
    // Two kinds of result are accepted. A text such as "12" is held as 12000 and divided back to
    // 12 px; the integer division drops any fraction, so 12700 also gives 12 px.
    if (read.type() == tool::type_length) {
        uint32_t unit = read.units();
        // A unit of 0, the colour marker or a code above one byte is not taken as a length;
        // control then falls through to the default.
        if (unit != 0 && unit != color_unit && unit <= 0xFF)
            return make_length(int32_t(uint32_t(read.payload_bits())), unit);
    } else if (read.type() == tool::type_integer) {
        // The reader holds a plain number's thousandths.
        return make_length(int32_t(uint32_t(read.payload_bits())) / 1000, tool::unit_px);
    }
    // Without a default argument the answer is `undefined`, so a failed read does not raise.
    return nothing_to_undefined(default_value);
}

value length_this(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &length_type);
    return self;
}

value length_to_float(VM& vm) {
    value self = length_this(vm);
    // A double holds any 32-bit magnitude exactly, so the division by 1000 below keeps the
    // fraction: 1500 gives 1.5.
    double m = length_magnitude(self);
    switch (kind_of_code(length_unit(self))) {
    case magnitude_kind::thousandths:
        return make_float(m / 1000);
    case magnitude_kind::whole:
        return make_float(m);
    case magnitude_kind::none:
        break;
    }
    return make_float(0);
}

value length_to_integer(VM& vm) {
    value self = length_this(vm);
    int32_t m = length_magnitude(self);
    switch (kind_of_code(length_unit(self))) {
    case magnitude_kind::thousandths:
        // Integer division truncates toward zero: 1500 gives 1 and -1500 gives -1.
        return make_integer(m / 1000);
    case magnitude_kind::whole:
        return make_integer(m);
    case magnitude_kind::none:
        break;
    }
    return make_integer(0);
}

value length_to_string(VM& vm) {
    value self;
    int32_t ignored = 0;
    // An optional Integer is accepted after `this` but has no effect on the text.
    vm.parse_arguments("V=*|i", &self, &length_type, &ignored);
    return new_string_of(vm, length_text(self));
}

value length_units(VM&, value self) {
    const unit_row* row = unit_of_code(length_unit(self));
    // The row's position in the table is also the index of its symbol. `as` is answered here
    // although scripts cannot make such a length; a code without a row gives `undefined`.
    return row ? unit_symbols()[row - unit_rows] : undefined_value;
}

native_method length_methods[] = {
    {"make", length_make},
    {"parse", length_parse},
    {"toFloat", length_to_float},
    {"toInteger", length_to_integer},
    {"toString", length_to_string},
    {"toHtmlString", length_to_string},
    {"toUrlString", length_to_string},
    {},
};

native_property length_properties[] = {
    {"units", length_units},
    {},
};

// The global unit functions: one number, a length of the function's unit.
template <uint32_t Unit>
value unit_function(VM& vm) {
    // The unit is a template parameter because table entries are plain function pointers with no
    // room for extra data. Each Unit needs a row in unit_rows, or the magnitude becomes 0.
    value number;
    vm.parse_arguments("**V", &number);
    return make_length_of(vm, number, Unit);
}

// These become globals; `color` and `length` reuse the natives behind Color.rgba and Length.make,
// so each pair behaves alike.
native_method unit_functions[] = {
    {"px", unit_function<tool::unit_px>},
    {"pt", unit_function<tool::unit_pt>},
    {"pc", unit_function<tool::unit_pc>},
    {"in", unit_function<tool::unit_in>},
    {"em", unit_function<tool::unit_em>},
    {"ex", unit_function<tool::unit_ex>},
    {"pr", unit_function<tool::unit_percent>},
    {"flex", unit_function<tool::unit_double_percent>},
    {"mm", unit_function<tool::unit_mm>},
    {"cm", unit_function<tool::unit_cm>},
    {"dip", unit_function<tool::unit_dip>},
    {"color", color_rgba},
    {"length", length_make},
    {},
};

void define_class_with_members(VM& vm, builtin_class slot, const char* name,
                               const type_record& type, native_method* methods,
                               native_property* properties) {
    // The class goes into its slot first, because the two calls after it read it back from there.
    vm.builtin_classes[int(slot)] = vm.define_builtin_class(vm.global_namespace(), name, type);
    vm.add_methods(vm.builtin_classes[int(slot)], methods);
    vm.add_properties(vm.builtin_classes[int(slot)], properties);
}

} // namespace

bool write_color_source(stream& out, value color) {
    uint32_t c = color_of(color);
    // Opacity is written only when needed, so an opaque red reads color(255,0,0).
    if (alpha_of(c) == 255)
        return out.printf(u"color(%d,%d,%d)", red_of(c), green_of(c), blue_of(c));
    return out.printf(u"color(%d,%d,%d,%f)", red_of(c), green_of(c), blue_of(c), opacity_of(c));
}

bool write_length_source(stream& out, value length) {
    uint32_t code = length_unit(length);
    const unit_row* row = unit_of_code(code);
    // Widened to 64 bits so that negating the smallest 32-bit magnitude below cannot overflow.
    int64_t m = length_magnitude(length);
    if (row && row->kind == magnitude_kind::whole)
        return out.printf(u"%S(%lld)", row->symbol, static_cast<long long>(m));
    if (row && row->kind == magnitude_kind::thousandths) {
        // The sign is printed on its own, since a value between -1 and 0 would lose it in the
        // division: -500 em thousandths print as em(-0.500), where -500 / 1000 is just 0.
        int64_t magnitude = m < 0 ? -m : m;
        return out.printf(u"%S(%S%lld.%03lld)", row->symbol, m < 0 ? "-" : "",
                          static_cast<long long>(magnitude / 1000),
                          static_cast<long long>(magnitude % 1000));
    }
    // Reached by units of kind none as well as by codes without a row.
    return out.print_string("{not a length unit}");
}

bool color_print(VM&, value v, stream& out, int) {
    return write_color_source(out, v);
}

bool length_print(VM&, value v, stream& out, int) {
    // Printing uses the text with a unit suffix, not the source form that colours print. The
    // string is kept in a local so that both pointers of the range stay valid during the call.
    tool::ustring text = length_text(v);
    return out.print_range(text.c_str(), text.c_str() + text.length());
}

void create_color_class(VM& vm) {
    define_class_with_members(vm, builtin_class::Color, "Color", color_type, color_methods,
                              color_properties);
}

void create_length_class(VM& vm) {
    define_class_with_members(vm, builtin_class::Length, "Length", length_type, length_methods,
                              length_properties);
}

void create_unit_functions(VM& vm) {
    vm.define_global_functions(unit_functions);
}

// color_rgba has internal linkage, so other source files can reach it only through this pointer.
native_function color_rgba_function() {
    return color_rgba;
}

} // namespace qrl
