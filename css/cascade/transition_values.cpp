// Reading the transition property: the kind keywords, property transitions in their named and
// positional forms, sounds, and the fan-out of shorthand ids into the record.
#include "css/cascade/transition_values.h"

#include "core/tool_geometry.h"
#include "css/parse/css_properties.h"

#include <cmath>
#include <iterator>

namespace html {

namespace {

// "none" has no row here: reading maps the missing marker to 0 instead. The table of texts below
// repeats these rows and adds one for 0, so a new kind needs a row in both, or it could be read
// but not written back.
const keyword_row transition_kind_rows[] = {
    {"blend", transition_blend},
    {"slide", transition_slide},
    {"image", transition_image},
    {"window-blend", transition_window_blend},
    {"window-slide-ltr", transition_window_slide_ltr},
    {"window-slide-rtl", transition_window_slide_rtl},
    {"window-slide-ttb", transition_window_slide_ttb},
    {"window-slide-btt", transition_window_slide_btt},
};
const keyword_row transition_kind_texts[] = {
    {"none", transition_none},
    {"blend", transition_blend},
    {"slide", transition_slide},
    {"image", transition_image},
    {"window-blend", transition_window_blend},
    {"window-slide-ltr", transition_window_slide_ltr},
    {"window-slide-rtl", transition_window_slide_rtl},
    {"window-slide-ttb", transition_window_slide_ttb},
    {"window-slide-btt", transition_window_slide_btt},
};
const keyword_set transition_kind_keywords = {
    tool::slice<keyword_row>(transition_kind_rows, int(std::size(transition_kind_rows))),
    true,
    transition_none,
    true,
    INHERIT_INT,
    tool::slice<keyword_row>(transition_kind_texts, int(std::size(transition_kind_texts)))};

// The ids a shorthand's transition is stored under.
struct fan_out {
    int id;
    // Must equal the number of ids listed in the row. The unused tail of ids is zero-filled, so a
    // larger count would store a spec under id 0.
    int count;
    uint8_t ids[8];
};

// Searched from the top, and the first row with the property's id wins. Rows may overlap: the ids
// of border-color (44, 50, 54, 59) and of border-width (46, 52, 56, 61) together are the eight of
// border, so a transition of border reaches the same entries as the two narrower ones.
const fan_out shorthand_ids[] = {
    {prop_font, 3, {prop_font_size, prop_line_height, prop_color}},
    {prop_background, 4, {29, 30, 31, 32}},
    {prop_background_position, 4, {29, 30, 31, 32}},
    {prop_background_color, 4, {23, 24, 25, 26}},
    {prop_background_offset, 4, {35, 36, 37, 38}},
    {prop_border, 8, {44, 46, 50, 52, 54, 56, 59, 61}},
    {prop_border_bottom, 2, {44, 46}},
    {prop_border_left, 2, {50, 52}},
    {prop_border_right, 2, {54, 56}},
    {prop_border_top, 2, {59, 61}},
    {prop_border_color, 4, {44, 50, 54, 59}},
    {prop_border_width, 4, {46, 52, 56, 61}},
    {prop_margin, 4, {66, 67, 68, 69}},
    {prop_padding, 4, {71, 72, 73, 74}},
    {prop_size, 2, {prop_width, prop_height}},
    {prop_outline, 3, {prop_outline_width, prop_outline_offset, prop_outline_color}},
    {prop_foreground, 4, {103, 104, 105, 106}},
    {prop_foreground_position, 4, {103, 104, 105, 106}},
    {prop_foreground_offset, 4, {109, 110, 111, 112}},
    {prop_outline_shift, 2, {prop_outline_shift_x, prop_outline_shift_y}},
    {prop_border_radius, 8, {156, 157, 158, 159, 160, 161, 162, 163}},
    {prop_border_top_right_radius, 2, {156, 157}},
    {prop_border_bottom_right_radius, 2, {158, 159}},
    {prop_border_bottom_left_radius, 2, {160, 161}},
    {prop_border_top_left_radius, 2, {162, 163}},
    {prop_text_selection, 2, {prop_text_selection_color, prop_text_selection_background_color}},
};

// Ranges of ids stored under themselves.
struct id_range {
    int first;
    int last;
};
// Both ends are included: {23, 26} covers 23, 24, 25 and 26. An id in a gap, such as 45, gets no
// transition unless it has a row in shorthand_ids.
const id_range transitionable_ids[] = {
    {3, 3},     {8, 8},     {15, 15},   {23, 26},   {29, 32},   {35, 38},   {41, 41},
    {44, 44},   {46, 46},   {50, 50},   {52, 52},   {54, 54},   {56, 56},   {59, 59},
    {61, 61},   {66, 69},   {71, 74},   {79, 80},   {89, 89},   {92, 94},   {96, 96},
    {103, 106}, {109, 112}, {123, 126}, {130, 130}, {134, 134}, {146, 149}, {183, 184},
};

// Plain numbers fail here, so the positional form takes only values with duration units, while the
// named form also takes bare numbers through seconds_of.
bool is_duration(const tool::value& v) {
    return v.type() == tool::type_float2 && v.units() == duration_value_units;
}

// The seconds of a time argument of the named form: durations and floats as they are,
// integers as thousandths; 0 for other values.
double seconds_of(const tool::value& v) {
    return v.get_number_from_thousandths(0);
}

// The name is compared as written, with no lowering of case, unlike the property names in
// parse_property_transition.
bool function_named(const tool::value& v, const char16_t* name) {
    tool::function_value* f = v.get_map();
    return v.type() == tool::type_function && f && f->name == name;
}

// The value of a named argument; false when the function has no argument of the name.
bool argument(const tool::value& function, const char* name, tool::value& out) {
    tool::function_value* f = function.get_map();
    return f && f->pairs.get(tool::value::make_identifier(name), out);
}

// An easing argument: the missing marker is none, a string names a function (null when it
// names none). False for other values.
bool easing_of(const tool::value& v, easing_function& out) {
    if (v.is_nothing()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string()) return false;
    out = easing_functions(v.get_string());
    return true;
}

// The times of a spec while it is read, in seconds (UNDEFINED_DOUBLE while not given).
struct spec_times {
    double duration_in = UNDEFINED_DOUBLE;
    double delay_in = UNDEFINED_DOUBLE;
    double duration_out = UNDEFINED_DOUBLE;
    double delay_out = UNDEFINED_DOUBLE;
};

// Comparing a double exactly is sound here because the marker is only copied, never computed with.
int32_t given_milliseconds(double seconds) {
    return seconds == UNDEFINED_DOUBLE ? 0 : seconds_to_milliseconds(seconds);
}

// Nothing here can fail the item. An easing argument of another type leaves the function as it
// was, and a time of another type counts as given with the value 0. General names are read before
// the ones with a suffix, so the suffixed ones win whatever their order in the source.
void read_named(const tool::value& function, easing_function& in, easing_function& out,
                spec_times& t) {
    tool::value v;
    if (argument(function, "timing-function", v)) {
        easing_function both = nullptr;
        if (easing_of(v, both)) in = out = both;
    }
    if (argument(function, "timing-function-in", v)) easing_of(v, in);
    if (argument(function, "timing-function-out", v)) easing_of(v, out);
    // The names without a suffix set only the way in. With duration: 1s alone, duration_out stays
    // not given; it does not become 1s.
    if (argument(function, "delay", v)) t.delay_in = seconds_of(v);
    if (argument(function, "delay-in", v)) t.delay_in = seconds_of(v);
    if (argument(function, "duration", v)) t.duration_in = seconds_of(v);
    if (argument(function, "duration-in", v)) t.duration_in = seconds_of(v);
    if (argument(function, "duration-out", v)) t.duration_out = seconds_of(v);
    if (argument(function, "delay-out", v)) t.delay_out = seconds_of(v);
}

// (easing, duration [, delay [, easing-out [, duration-out [, delay-out]]]]); false when an
// argument is not of its kind.
bool read_positional(const tool::array<tool::value>& a, easing_function& in, easing_function& out,
                     spec_times& t) {
    // i is the next argument to read. The caller has made sure there are at least two, so a[0] and
    // a[1] exist.
    int i = 0;
    if (a[0].is_nothing()) {
        in = nullptr;
        // With no easing in, no times for the way in are read, and the next argument already
        // belongs to the way out: (none, linear, 0.5s) gives a null easing_in, linear out and
        // duration_out 0.5.
        i = 1;
    } else {
        if (!a[0].is_string()) return false;
        in = easing_functions(a[0].get_string());
        // An unknown easing name rejects the item here, whereas the named form takes it as no
        // easing.
        if (!in || !is_duration(a[1])) return false;
        t.duration_in = a[1].get_number();
        i = 2;
        // A second duration in a row is the delay in, so a duration out without its own easing
        // must follow a delay: (linear, 0.4s, 0.1s, 0.6s) reads as duration in 0.4, delay in 0.1,
        // duration out 0.6.
        if (i < a.size() && is_duration(a[i])) t.delay_in = a[i++].get_number();
    }
    // The way out uses the same easing unless the next argument replaces it.
    out = in;
    if (i < a.size()) {
        if (a[i].is_nothing()) {
            out = nullptr;
            ++i;
        } else if (a[i].is_string()) {
            out = easing_functions(a[i].get_string());
            if (!out) return false;
            ++i;
        }
    }
    if (i < a.size()) {
        if (!is_duration(a[i])) return false;
        t.duration_out = a[i++].get_number();
    }
    if (i < a.size()) {
        if (!is_duration(a[i])) return false;
        t.delay_out = a[i++].get_number();
    }
    return true;
}

} // namespace

// For example, 0.0015 s gives 1, -0.0015 s gives -1, and 3000000 s is held at 2147483647.
int32_t seconds_to_milliseconds(double seconds) {
    return tool::saturate_to_int32(std::trunc(seconds * 1000));
}

bool parse_transition_kind(int32_t& field, const tool::value& v) {
    return read_keyword(transition_kind_keywords, field, v);
}

tool::ustring transition_kind_text(int32_t code) {
    return keyword_text(transition_kind_keywords, code);
}

// property_id and spec are written only once the whole item has been read, so a false result
// leaves both untouched.
bool parse_property_transition(int& property_id, transition_spec& spec, const tool::value& v) {
    tool::function_value* f = v.get_map();
    if (v.type() != tool::type_function || !f || v.length() < 2) return false;
    tool::string name(f->name);
    name.to_lower();
    int id = css_property_code_of(name);
    if (id < 0 || id == prop_transition) return false;

    easing_function in = nullptr, out = nullptr;
    spec_times t;
    // The first argument alone decides the form: if it has a key, the arguments are looked up by
    // name, otherwise they are taken by position.
    if (!v.get_key(0).is_undefined()) {
        read_named(v, in, out, t);
    } else {
        tool::array<tool::value> args;
        for (int i = 0; i < v.length(); ++i)
            args.push(v.get_element(i));
        if (!read_positional(args, in, out, t)) return false;
    }
    spec = transition_spec();
    spec.easing_in = in;
    spec.easing_out = out;
    spec.duration_in = given_milliseconds(t.duration_in);
    spec.delay_in = given_milliseconds(t.delay_in);
    // A delay out counts only together with a duration out; given alone it is dropped, and both
    // fields keep the defaults of transition_spec. A duration out of 0 does count as given.
    if (t.duration_out != UNDEFINED_DOUBLE) {
        spec.duration_out = seconds_to_milliseconds(t.duration_out);
        spec.delay_out = given_milliseconds(t.delay_out);
    }
    property_id = id;
    return true;
}

bool parse_transition_sound(const tool::value& v, transition_sounds& sounds) {
    if (!function_named(v, u"sound") || v.length() < 1 || v.length() > 2) return false;
    tool::value in, out;
    // Collected apart so that sounds is unchanged on failure. An argument that is not a string is
    // passed over, and the item still succeeds if the other one names a sound.
    transition_sounds read;
    if (argument(v, "in", in) && in.is_string()) read.sound_in = tool::string(in.get_string());
    if (argument(v, "out", out) && out.is_string()) read.sound_out = tool::string(out.get_string());
    if (read.sound_in.is_empty() && read.sound_out.is_empty()) return false;
    sounds = read;
    return true;
}

void parse_transition(style& s, value_list items) {
    // Both are reset first, so nothing of an earlier value survives, even when no item can be
    // read.
    s.rect.transition_kind = UNDEFINED_INT;
    s.transition = nullptr;
    if (items.size() == 1 && items[0].type() != tool::type_function &&
        items[0].type() != tool::type_array) {
        parse_transition_kind(s.rect.transition_kind, items[0]);
        return;
    }
    // Items separated by "," arrive as groups: their elements are read in turn.
    tool::array<tool::value> flat;
    // Only one level is opened: an array inside a group stays an array and is then skipped as
    // neither a transition nor a sound.
    for (const tool::value& item : items) {
        if (item.type() != tool::type_array) {
            flat.push(item);
            continue;
        }
        for (const tool::value& element : item.get_elements())
            flat.push(element);
    }
    for (const tool::value& item : flat) {
        int id = -1;
        transition_spec spec;
        transition_sounds sounds;
        if (parse_property_transition(id, spec, item)) {
            // The result is ignored on purpose of the loop: a property that takes no transition is
            // dropped and the remaining items are still read.
            s.set_property_transition(id, spec);
        } else if (parse_transition_sound(item, sounds)) {
            // Each sound item replaces both names, so sound(in: a) followed by sound(out: b)
            // leaves only b.
            s.set_transition_sounds(sounds);
        }
    }
}

bool style::set_property_transition(int property_id, const transition_spec& spec) {
    // The upper bound also keeps the narrowing to uint8_t below lossless.
    if (property_id < 1 || property_id > 185) return false;
    // Content is accepted, but nothing is stored for it and no record is made.
    if (property_id == prop_content) return true;
    const uint8_t* ids = nullptr;
    int count = 0;
    for (const fan_out& row : shorthand_ids)
        if (row.id == property_id) {
            ids = row.ids;
            count = row.count;
            break;
        }
    // Declared outside the loop because ids may point to it until the specs are stored.
    uint8_t self = uint8_t(property_id);
    // Shorthands come first; other properties are stored under their own id. Margin goes to 66,
    // 67, 68 and 69, while 67 goes to 67 alone.
    if (!ids) {
        for (const id_range& r : transitionable_ids)
            if (property_id >= r.first && property_id <= r.last) {
                ids = &self;
                count = 1;
                break;
            }
    }
    if (!ids || !spec.describes_transition()) return false;
    // The record is made only after the checks, so a refused property leaves a null transition
    // null. An existing record is added to, which lets the items of one value gather in it.
    if (!transition) transition = new transition_record();
    for (int i = 0; i < count; ++i)
        transition->specs.set(ids[i], spec);
    return true;
}

bool style::set_transition_sounds(const transition_sounds& sounds) {
    if (sounds.sound_in.is_empty() && sounds.sound_out.is_empty()) return false;
    if (!transition) transition = new transition_record();
    // All four fields are overwritten together, so names and bytes from an earlier call do not mix
    // with the new ones.
    transition->sound_in = sounds.sound_in;
    transition->sound_out = sounds.sound_out;
    transition->sound_in_bytes = sounds.sound_in_bytes;
    transition->sound_out_bytes = sounds.sound_out_bytes;
    return true;
}

} // namespace html
