// Fuzz target of the date-text reader: the input's bytes are UTF-16 units (pairs, little-endian)
// read as an RFC 822 style date and then as any date text. No input may crash or read outside its
// text; a successful RFC reading has fields in their ranges, and a failed one the 1970 defaults.
#include "script/classes/date_parse.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    std::vector<char16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    qrl::rfc822_date d;
    if (qrl::parse_rfc822_date(units.data(), units.size(), d)) {
        check(d.day >= 1 && d.day <= 31 && d.month >= 1 && d.month <= 12);
        check(d.year >= 0 && d.year <= 9999 && d.hour <= 23 && d.minute <= 59 && d.second <= 59);
        check(d.zone_minutes >= -(99 * 60 + 99) && d.zone_minutes <= 99 * 60 + 99);
    } else {
        check(d.year == 1970 && d.month == 1 && d.day == 1 && d.hour == 0 && d.zone_minutes == 0);
    }
    int64_t ticks = 0;
    static_cast<void>(qrl::parse_date_text(units.data(), units.size(), ticks)); // either answer
    return 0;
}
