// Reading image-transformation functions into filter chains: their argument forms and ranges
// and the messages of every failure.
#include "css/values/image_transformations.h"

#include "core/tool_debug.h"
#include "css/color_values.h"
#include "css/values/color_hsv.h"
#include "css/values/image_filter_kinds.h"
#include "dom/html_length.h"
#include "graphics/system_colors.h"

#include <algorithm>

namespace html {

namespace {

// Passed as a %s argument and not as the format itself, so nothing in it is read as a conversion.
const char message_prefix[] = "CSS ERROR image-transformation, ";

bool named(const tool::ustring& name, const char16_t* text) {
    return name == text;
}

tool::string text_of(const tool::value& v) {
    return tool::string(v.to_string());
}

// A number argument; 0 for other values.
float number_of(const tool::value& v) {
    return float(v.get_double(0));
}

// The lower limit is applied first, then the upper: with high at 4, -1 gives 0, 2.5 stays and 9
// gives 4. A value without a number counts as 0 through number_of and is not reported.
float clamped(const tool::value& v, float high) {
    return std::min(std::max(number_of(v), 0.0f), high);
}

// A colour argument: a string is read as a value first. The colour is resolved when it names
// a system colour.
bool colour_of(const tool::value& argument, uint32_t& out) {
    // A string may hold colour text such as "#fff", which has to go through text_to_value; other
    // values are used as they are.
    tool::value v =
        argument.is_string() ? text_to_value(tool::string(argument.get_string())) : argument;
    uint32_t color = NO_COLOR;
    if (!css_value::to_color(color, v)) return false;
    // The filter keeps the colour found at this moment and not the reference to a system colour.
    // The output is written only on success.
    out = gool::resolve_color(color);
    return true;
}

// The function name comes without parentheses, as the format adds them: "hue() function: ...".
void report(const char* function, const char* message) {
    tool::debug_print("%s%s() function: %s\n", message_prefix, function, message);
}

// Unlike report, also prints the refused value. The temporary string from text_of lives until the
// print call ends, so its c_str() stays valid for it.
void report_bad_colour(const char* function, const tool::value& argument) {
    tool::debug_print("%s%s() function: bad color value: %s\n", message_prefix, function,
                      text_of(argument).c_str());
}

image_filter* color_schema(const tool::value* args, int count) {
    // Tested before the colours are read, since the loop below would take "system" for colour
    // text.
    if (count == 1 && args[0].is_string() && args[0].get_string() == u"system") {
        static const uint32_t system_numbers[5] = {21, 16, 15, 22, 20};
        uint32_t colors[5];
        for (int i = 0; i < 5; ++i)
            colors[i] = gool::resolve_color(system_color_ref(system_numbers[i]));
        return new image_filter_color_schema5(colors);
    }
    if (count != 1 && count != 5) {
        report("color-schema", "wrong number of arguments - either 1 or 5");
        return nullptr;
    }
    // The first bad colour drops the whole function; no filter is made from a partly filled array.
    uint32_t colors[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        if (!colour_of(args[i], colors[i])) {
            report("color-schema", "bad color value");
            return nullptr;
        }
    if (count == 1) return new image_filter_color_schema(colors[0]);
    return new image_filter_color_schema5(colors);
}

// A colour is tried first and gives its hue. Only a value that is no colour is then taken as a
// number of degrees.
image_filter* hue(const tool::value* args, int count) {
    if (count != 1) {
        report("hue", "wrong number of arguments - 1");
        return nullptr;
    }
    uint32_t color = 0;
    if (colour_of(args[0], color)) {
        hsv_color hsv;
        // Red is the low byte, then green, then blue: 0x00FF8040 gives red 0x40, green 0x80 and
        // blue 0xFF. The casts drop the higher bytes.
        hsv.from_rgb(uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16));
        return new image_filter_hue(float(hsv.h));
    }
    // A colour can also have the integer type, so is_color() is needed to keep one from being read
    // as degrees.
    if ((args[0].type() == tool::type_integer && !args[0].is_color()) ||
        args[0].type() == tool::type_float)
        return new image_filter_hue(number_of(args[0]));
    report_bad_colour("hue", args[0]);
    return nullptr;
}

// The type of the number picks the scale: a float is the opacity itself, an integer is divided by
// 255. So 0.5 stays 0.5, while 51 gives 0.2 and the integer 1 gives about 0.004.
image_filter* opacity(const tool::value* args, int count) {
    if (count != 1) return nullptr;
    const tool::value& v = args[0];
    if (v.type() == tool::type_float) return new image_filter_opacity(float(v.get_double()));
    if (v.type() == tool::type_integer && !v.is_color())
        return new image_filter_opacity(float(v.get_int() / 255.0));
    report("opacity", "bad opacity value");
    return nullptr;
}

// The filter of a function value; null, with the message written, when it is bad.
image_filter* function_filter(const tool::value& v) {
    // Without a function object the name is empty, matches no branch below and ends at the "not
    // supported" message.
    tool::function_value* f = v.get_map();
    const tool::ustring name = f ? f->name : tool::ustring();
    // The arguments are gathered into one array so that the readers can index them. Each reader
    // must check the count before it touches an element.
    tool::array<tool::value> args;
    for (int i = 0; i < v.length(); ++i)
        args.push(v.get_element(i));
    const int count = args.size();
    const tool::value* a = args.head();
    if (named(name, u"color-schema")) return color_schema(a, count);
    if (named(name, u"contrast-brightness-gamma")) {
        if (count != 3) {
            report("contrast-brightness-gamma", "wrong number of arguments - 3");
            return nullptr;
        }
        // Numbers out of range are moved to the limit and not refused: 2, -1 and 9 give 1, 0 and
        // 4.
        return new image_filter_contrast_brightness_gamma(clamped(a[0], 1), clamped(a[1], 1),
                                                          clamped(a[2], 4));
    }
    if (named(name, u"contrast") || named(name, u"brightness") || named(name, u"gamma")) {
        tool::string function(name);
        if (count != 1) {
            report(function.c_str(), "wrong number of arguments - 1");
            return nullptr;
        }
        // The one number is held to 0..1 (gamma too); the others keep their defaults.
        int which = named(name, u"contrast") ? 0 : named(name, u"brightness") ? 1 : 2;
        // The index follows the constructor's order of contrast, brightness and gamma: gamma(0.8)
        // gives 0.5, 0.5 and 0.8.
        float parts[3] = {0.5f, 0.5f, 1.0f};
        parts[which] = clamped(a[0], 1);
        return new image_filter_contrast_brightness_gamma(parts[0], parts[1], parts[2]);
    }
    if (named(name, u"colorize")) {
        if (count != 1) {
            report("colorize", "wrong number of arguments - 1");
            return nullptr;
        }
        uint32_t color = 0;
        if (!colour_of(a[0], color)) {
            report_bad_colour("colorize", a[0]);
            return nullptr;
        }
        return new image_filter_colorize(color);
    }
    if (named(name, u"hue")) return hue(a, count);
    if (named(name, u"opacity")) return opacity(a, count);
    // The arguments of the two flips are neither counted nor read.
    if (named(name, u"flip-x")) return new image_filter_flip_x();
    if (named(name, u"flip-y")) return new image_filter_flip_y();
    tool::debug_print("%sfunction '%s' is not supported\n", message_prefix,
                      tool::string(name).c_str());
    return nullptr;
}

} // namespace

tool::handle<image_filter> parse_image_transformation(const tool::value& v) {
    if (v.is_nothing()) return new image_filter_none();
    if (v.type() != tool::type_function) return nullptr;
    return function_filter(v);
}

void parse_image_transformation_list(image_layer& layer, value_list items) {
    // The chain is built apart from the layer and stored at the end. head owns it through the next
    // handles, so last can be a plain pointer into it.
    tool::handle<image_filter> head;
    image_filter* last = nullptr;
    for (const tool::value& item : items) {
        // "~" adds no filter and may stand anywhere in the list. It only sets the flag; without
        // it, a flag already set on the layer stays unless an item fails.
        if (item.is_string() && item.get_string() == u"~") {
            layer.transformation_continues = 1;
            continue;
        }
        tool::handle<image_filter> filter = parse_image_transformation(item);
        if (!filter) {
            layer.transformation = nullptr;
            layer.transformation_continues = 0;
            return;
        }
        // Items a, b and c give head a, a.next b and b.next c, so the source order is kept.
        if (last)
            last->next = filter;
        else
            head = filter;
        last = filter.ptr();
    }
    // Replaces the layer's earlier chain. With no items, or with only "~", that leaves it null.
    layer.transformation = head;
}

// The order of the tests decides: the missing marker, then a length, then a colour, and a plain
// string when nothing else fits.
tool::value text_to_value(const tool::string& text) {
    if (text == "none") return tool::value::make_missing();
    size_value length;
    parse_length_text(length, text);
    if (!length.is_undefined()) {
        // A calc length has no single number, so its object is carried in the value instead.
        if (length.primary.unit == unit_calc)
            return tool::value::make_resource(tool::type_native_object, length.primary.calc);
        const length_value& l = length.primary;
        // A percentage goes through percent() while other units keep their stored number; the unit
        // travels as the value's units.
        return tool::value::make_int(l.unit == unit_percent ? l.percent() : l.value,
                                     uint32_t(l.unit));
    }
    // NO_COLOR is also the answer for text that is no colour, so such text falls through to the
    // string.
    uint32_t color = parse_css_color_text(text);
    if (color != NO_COLOR) return tool::value::make_color(color);
    return tool::value::make_string(tool::ustring(text));
}

} // namespace html
