// The script's values: object and function values, the cancel value, ranges and durations,
// truth, and conversion to pixels.
#include "style_script/css_script_value.h"

#include "graphics/screen_dpi.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_vm.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace html {

namespace {

// Clamps a 64-bit intermediate result to the 32-bit pixel range, where a plain narrowing cast
// would wrap: 3000000000 gives INT32_MAX.
int32_t saturate_to_int32(int64_t n) {
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return int32_t(n);
}

// The cast through uint32_t drops the upper half of the payload and restores the sign, so low bits
// of 0xFFFFFFFF read as -1.
int32_t low_word(const tool::value& v) {
    return int32_t(uint32_t(v.payload_bits()));
}

} // namespace

namespace css_script_value {

tool::value from_object(css_script_object* object) {
    return tool::value::make_resource(tool::type_native_object, object);
}

void assign_object(tool::value& v, css_script_object* object) {
    // v drops what it held before the new reference is taken, so v must not be the only holder of
    // the object passed in.
    v.clear();
    v = from_object(object);
}

css_script_object* object_of(const tool::value& v) {
    if (v.type() != tool::type_native_object) return nullptr;
    // The cast also turns a null resource, or one of another class, into null, so callers have a
    // single result to test.
    return dynamic_cast<css_script_object*>(v.get_resource());
}

} // namespace css_script_value

// The value's public layout is {type, units, payload}; no maker gives a null units of its own,
// so the cancel value is written word by word into an undefined value (a null owns nothing).
tool::value css_script_cancel_value() {
    static_assert(sizeof(tool::value) == 16, "tool::value is four 32-bit words");
    const uint32_t words[4] = {tool::type_null, css_script_cancel_units, 0, 0};
    tool::value v;
    std::memcpy(static_cast<void*>(&v), words, sizeof words);
    return v;
}

bool css_script_is_cancel(const tool::value& v) {
    return v.type() == tool::type_null && v.units() == css_script_cancel_units &&
           v.payload_bits() == 0;
}

tool::value css_script_make_range(int32_t first, int32_t last) {
    // Going through uint32_t keeps a negative last bound from spreading its sign over the first
    // one: the range 1 to -1 packs as 0x00000001FFFFFFFF.
    return tool::value::make_two_words(uint64_t(uint32_t(first)) << 32 | uint32_t(last));
}

bool css_script_range_bounds(const tool::value& v, int32_t& first, int32_t& last) {
    // On false the two bounds stay as the caller set them.
    if (v.type() != tool::type_two_words) return false;
    const uint64_t bits = v.payload_bits();
    first = int32_t(uint32_t(bits >> 32));
    last = int32_t(uint32_t(bits));
    return true;
}

tool::value css_script_make_duration(double seconds) {
    return tool::value::make_float2(seconds, css_script_duration_units);
}

css_script_function::css_script_function(css_script_code* code_, uint32_t entry_,
                                         css_script_activation* defining_)
    : code(code_), entry(entry_), defining(defining_) {}

css_script_function::~css_script_function() = default;

LONG css_script_function::release() {
    // The defining activation is taken before the count goes down: after that the function may
    // be gone, and the activation with it unless it is held here.
    tool::handle<css_script_activation> outlived;
    // The flag is set when a frame is destroyed; until then the frame's own collection looks after
    // its captured activations and no search starts here.
    if (defining && defining->outlived_run) outlived = defining;
    const LONG count = tool::resource::release();
    // From here on only locals are used, because the object may already be deleted.
    if (outlived) css_script_release_outlived(std::move(outlived));
    return count;
}

tool::value css_script_function::make(css_script_function* function) {
    return tool::value::make_resource(tool::type_counted_object, function,
                                      css_script_function_units);
}

css_script_function* css_script_function::of(const tool::value& v) {
    if (v.type() != tool::type_counted_object || v.units() != css_script_function_units)
        return nullptr;
    return dynamic_cast<css_script_function*>(v.get_resource());
}

uint32_t css_script_function::slot_count(const tool::value& v) {
    const css_script_function* f = of(v);
    if (!f || !f->code) return 0;
    const tool::array<uint8_t>& bytes = f->code->bytecode;
    // The opcode and its operand take 1 + 4 bytes, and the 64-bit sum cannot wrap for a large
    // entry. An entry that starts with another opcode reports 0 slots.
    if (int64_t(f->entry) + 5 > bytes.size() || bytes[int(f->entry)] != OP_ENTER) return 0;
    return css_script_read_word(bytes.begin() + f->entry + 1);
}

bool css_script_truth(const tool::value& v) {
    switch (v.type()) {
    case tool::type_undefined:
    case tool::type_null:
        return false;
    case tool::type_float:
        // NaN compares unequal to 0.0 and therefore counts as true.
        return v.get_double() != 0.0;
    case tool::type_integer:
    case tool::type_boolean:
        return low_word(v) != 0;
    case tool::type_native_object: {
        if (!v.get_resource()) return false;
        css_script_object* object = css_script_value::object_of(v);
        // A resource that is not a script object has nobody to ask and counts as true.
        return !object || object->is_true();
    }
    default:
        // Strings land here too, so even an empty one is true.
        return true;
    }
}

bool css_script_to_pixels(const css_script_frame& frame, const tool::value& v, int32_t& pixels) {
    switch (v.type()) {
    case tool::type_integer:
        pixels = low_word(v);
        return true;
    case tool::type_float: {
        const double d = v.get_double();
        // NaN is tested first because it fails both comparisons, and casting it or an out-of-range
        // double to int32_t is undefined. In range the cast truncates toward zero: -2.9 gives -2.
        pixels = std::isnan(d)        ? 0
                 : d >= 2147483647.0  ? INT32_MAX
                 : d <= -2147483648.0 ? INT32_MIN
                                      : int32_t(d);
        return true;
    }
    case tool::type_length:
        break;
    default:
        pixels = 0;
        return true;
    }
    // Absolute units other than px count in thousandths: one inch is 1000, and 1000 * 96 / 1000
    // gives 96 pixels. The product is formed in 64 bits before the division, which truncates
    // toward zero.
    const int64_t n = low_word(v);
    switch (v.units()) {
    case tool::unit_em:
    case tool::unit_ex:
    case tool::unit_percent:
        // Without a self object a relative length has nothing to be measured against, so the
        // conversion fails.
        return frame.self && frame.self->length_to_pixels(v, pixels);
    case tool::unit_px:
        pixels = int32_t(n);
        return true;
    case tool::unit_in:
        pixels = saturate_to_int32(n * 96 / 1000);
        return true;
    case tool::unit_cm:
        pixels = saturate_to_int32(n * 96 / 2540);
        return true;
    case tool::unit_mm:
        pixels = saturate_to_int32(n * 96 / 25400);
        return true;
    case tool::unit_pt:
        // 72 points are stored as 72000, and 72000 * 4 / 3000 gives 96 pixels.
        pixels = saturate_to_int32(n * 4 / 3000);
        return true;
    case tool::unit_pc:
        pixels = saturate_to_int32(n * 16 / 1000);
        return true;
    case tool::unit_dip:
        // 96000 is 96 pixels per inch times the thousandths, so 1000 gives 1 pixel at 96 dpi and 2
        // at 192.
        pixels = saturate_to_int32(n * gool::screen_dpi() / 96000);
        return true;
    default:
        return false;
    }
}

} // namespace html
