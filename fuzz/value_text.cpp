// Fuzz target of the value text reader and writers, the type-guessing conversion, the ISO date
// reader and the option-list reader: no input may crash them or read outside its text, an
// error position lies inside the text, and what the writers produce reads again (floats as the
// same doubles).
#include "core/tool_datetime.h"
#include "core/tool_utf.h"
#include "core/tool_value.h"
#include "core/tool_value_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check_written(const tool::value& v) {
    for (unsigned mode = 0; mode <= 6; ++mode) {
        tool::value copy = v;
        tool::value_to_string_mode(copy, mode);
        if (!copy.is_string()) std::abort();
    }
    tool::ustring text = tool::value_to_text(v, tool::text_form::extended);
    int count = text.length();
    tool::value back = tool::value_from_text(text.c_str(), count);
    if (count < 0 || count > text.length()) std::abort();
    // Strings, integers, currency, booleans and null read back as themselves (a symbol with
    // digits is quoted, so it may come back as a plain string).
    switch (v.type()) {
    case tool::type_string:
    case tool::type_integer:
    case tool::type_currency:
    case tool::type_boolean:
    case tool::type_null:
        if (v.is_color()) break;
        if (count != text.length() || !(back == v) || (!v.is_string() && back.units() != v.units()))
            std::abort();
        break;
    case tool::type_float: {
        // Floats read back as the same double (NaN as NaN), still a float.
        const double d = v.get_double(), e = back.get_double();
        const bool same = std::isnan(d) ? std::isnan(e) : std::memcmp(&d, &e, sizeof d) == 0;
        if (count != text.length() || back.type() != tool::type_float || !same) std::abort();
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    tool::array<char16_t> units;
    tool::utf8_decode(data, int(size), units);
    const int n = units.size();
    const char16_t* text = units.begin();

    for (unsigned mode = 0; mode <= 4; ++mode) {
        tool::value v;
        const int answer = tool::value_from_string_mode(v, text, n, mode);
        if (answer < 0 || answer > n) std::abort();
        if (mode >= 1 && mode <= 3) check_written(v);
    }

    tool::value guessed = tool::value::from_string(tool::ustring(text, n));
    (void)guessed.to_string();

    unsigned kind = 0;
    tool::date_time when = tool::parse_iso_date_time_w(text, size_t(n), kind);
    if (kind != 0) (void)when.format_iso(kind);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    tool::parse_iso_date_time(bytes.c_str(), kind);

    tool::dictionary<tool::string, tool::ustring> options;
    static_cast<void>(tool::parse_option_list(tool::ustring(text, n), options)); // either answer
    return 0;
}
