// Reading dates from text: the RFC 822 style form of mail and HTTP headers, then ISO 8601.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qrl {

// The fields of an RFC 822 style date; the zone is in minutes east of UTC.
struct rfc822_date {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int zone_minutes = 0;
};

// Reads "[weekday,] day month year [hh:mm[:ss]] zone" loosely: text in parentheses is a
// comment (nested, with "\" escaping), the day is 1-31, the month is known by its first three
// letters, a year below 50 is 20xx and below 100 19xx, and a zone is required (+hhmm / -hhmm,
// UT, UTC, GMT, Z, the North American names, or a military letter). On failure the fields are
// 1970-01-01 00:00:00 in zone 0 and the answer is false.
[[nodiscard]] bool parse_rfc822_date(const char16_t* text, size_t length, rfc822_date& out);

// The UTC tick count of a date text: the RFC 822 style form, else ISO 8601 (local time unless
// it carries a UTC marker or a zone). False when the text is neither.
[[nodiscard]] bool parse_date_text(const char16_t* text, size_t length, int64_t& ticks);

} // namespace qrl
