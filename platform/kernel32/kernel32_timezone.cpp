// Kernel time-zone conversions at a given date (over localtime_r's tm_gmtoff) and the locale's
// time texts (GetTimeFormatW, from the locale values GetLocaleInfoW answers).
#include "platform/kernel32/kernel32_time.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/kernel32/kernel32_picture.h"

#include <time.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts broken-down times between UTC and local time, and renders a time of day as text from a
// picture string. Both conversions turn the SYSTEMTIME into signed 64-bit ticks since 1601, shift
// it by an offset in seconds east of UTC, and turn it back. That offset comes from the caller's
// zone record or, without one, from the C library's zone at the instant concerned. The formatter
// parses a picture into a list of elements, removes the ones the flags rule out, then appends the
// remaining ones in order to one string. Apart from the C library's zone and the last-error value,
// the code here keeps no state between calls.
constexpr int64_t ticks_per_second = 10000000;
// 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr int64_t unix_epoch_ticks = 116444736000000000LL;

// Rounds toward minus infinity, where C++ division truncates toward zero. Times before 1970 give
// negative counts: half a second before it is -5000000 ticks, which must become second -1, while
// plain division would give 0.
int64_t floor_div(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// On failure ticks keeps its old value, and the last error is the one SystemTimeToFileTime set.
bool to_ticks(const SYSTEMTIME& st, int64_t& ticks) {
    FILETIME ft{};
    if (!SystemTimeToFileTime(&st, &ft)) return false;
    ticks = int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return true;
}

bool from_ticks(int64_t ticks, SYSTEMTIME& st) {
    // A negative count lies before 1601, which a local shift of a time early on 1601-01-01 can
    // produce.
    if (ticks < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    FILETIME ft{DWORD(uint64_t(ticks) & 0xFFFFFFFFu), DWORD(uint64_t(ticks) >> 32)};
    SYSTEMTIME out{};
    if (!FileTimeToSystemTime(&ft, &out)) return false;
    // The year must stay within SystemTimeToFileTime's range too.
    int64_t check = 0;
    if (!to_ticks(out, check)) return false;
    // The caller's structure is written only after every check has passed, so a failed conversion
    // leaves it untouched.
    st = out;
    return true;
}

// Seconds east of UTC in force at the UTC instant (in seconds since 1970), by the C library's
// zone; the zone may have been changed through TZ since the last call.
int64_t zone_offset_at(int64_t seconds) {
    // localtime_r isn't required to reread TZ itself, so without this call a changed zone could go
    // unnoticed.
    tzset();
    const time_t t = time_t(seconds);
    tm local{};
    // An instant the C library can't break down is treated as having no offset, so the conversion
    // goes on as if local time were UTC.
    if (!localtime_r(&t, &local)) return 0;
    return int64_t(local.tm_gmtoff);
}

// The fixed offset of a zone record in seconds east of UTC.
int64_t record_offset(const TIME_ZONE_INFORMATION& info) {
    // The record stores UTC minus local time in minutes, hence the sign change: Bias 300 with
    // StandardBias 0 gives -18000, five hours west. Widening before the addition keeps two large
    // LONG values from overflowing. DaylightBias plays no part.
    return -(int64_t(info.Bias) + int64_t(info.StandardBias)) * 60;
}

// ---------------------------------------------------------------------------------------------
// Time pictures

enum class time_part {
    literal,
    hour_12,
    hour_12_padded,
    hour_24,
    hour_24_padded,
    minute,
    minute_padded,
    second,
    second_padded,
    marker_initial,
    marker,
};

using time_element = platform_picture::element<time_part>;

void parse_time_picture(const char16_t* picture, std::vector<time_element>& out) {
    platform_picture::parse(
        picture, out,
        [](char16_t c) { return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't'; },
        [&out](char16_t c, int run) {
            // Any run above 1 counts as the doubled letter, so a run of three is padded just like
            // a run of two.
            const bool padded = run > 1;
            switch (c) {
            case u'h':
                out.push_back({padded ? time_part::hour_12_padded : time_part::hour_12, {}});
                break;
            case u'H':
                out.push_back({padded ? time_part::hour_24_padded : time_part::hour_24, {}});
                break;
            case u'm':
                out.push_back({padded ? time_part::minute_padded : time_part::minute, {}});
                break;
            case u's':
                out.push_back({padded ? time_part::second_padded : time_part::second, {}});
                break;
            // Of the five letters the predicate accepts, only t is left here.
            default:
                out.push_back({padded ? time_part::marker : time_part::marker_initial, {}});
                break;
            }
        });
}

bool is_part(const time_element& e, time_part a, time_part b) {
    return e.part == a || e.part == b;
}

// Drops the elements the test picks, each with the literal written before it (its
// separator); a dropped element at the start takes the literal after it instead.
template <class Test>
void drop_parts(std::vector<time_element>& elements, Test dropped) {
    // Dropping the seconds from "h:mm:ss tt" removes the colon before them and gives "h:mm tt";
    // dropping the marker from "tt h:mm" removes the space after it and gives "h:mm".
    std::vector<time_element> kept;
    bool skip_next_literal = false;
    for (const time_element& e : elements) {
        if (e.part != time_part::literal && dropped(e)) {
            if (!kept.empty() && kept.back().part == time_part::literal)
                kept.pop_back();
            else if (kept.empty())
                skip_next_literal = true;
            continue;
        }
        if (e.part == time_part::literal && skip_next_literal) {
            skip_next_literal = false;
            continue;
        }
        // A kept element cancels the pending skip. In "tth:mm" the marker has no separator of its
        // own, so the colon after the hour must survive.
        skip_next_literal = false;
        kept.push_back(e);
    }
    elements.swap(kept);
}

// The DWORD is passed as a buffer of two WCHARs, the unit GetLocaleInfoW counts in. A failure
// gives 0, which callers can't tell from a real 0; default_time_picture then falls back to the
// 12-hour clock without a leading zero.
DWORD locale_number(LCTYPE type) {
    DWORD number = 0;
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&number), int(sizeof number / sizeof(WCHAR))) == 0)
        return 0;
    return number;
}

std::u16string locale_text(LCTYPE type) {
    WCHAR buffer[64];
    int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 64);
    // The returned count includes the terminating zero, so it is taken off. A failed query, such
    // as a text that doesn't fit in 64 characters, yields an empty string.
    return n > 0 ? std::u16string(buffer, size_t(n - 1)) : std::u16string();
}

const char16_t* default_time_picture() {
    const bool clock_24 = locale_number(LOCALE_ITIME) != 0;
    const bool leading_zero = locale_number(LOCALE_ITLZERO) != 0;
    if (clock_24) return leading_zero ? u"HH:mm:ss" : u"H:mm:ss";
    return leading_zero ? u"hh:mm:ss tt" : u"h:mm:ss tt";
}

// Handles 0 to 99 only, since the tens are written as a single digit. 7 gives "7", or "07" when
// padded; 0 gives "0"; 45 gives "45" either way.
void append_number(std::u16string& out, int n, bool padded) {
    if (padded && n < 10) out += u'0';
    if (n >= 10) out += char16_t(u'0' + n / 10);
    out += char16_t(u'0' + n % 10);
}

using platform_picture::copy_out;

} // namespace

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* lpTimeZoneInformation,
                                     const SYSTEMTIME* lpUniversalTime, LPSYSTEMTIME lpLocalTime) {
    int64_t utc = 0;
    if (!lpUniversalTime || !lpLocalTime || !to_ticks(*lpUniversalTime, utc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The zone is looked up at the UTC instant itself, so one lookup settles the offset; the
    // reverse conversion has to search for it.
    const int64_t offset =
        lpTimeZoneInformation ? record_offset(*lpTimeZoneInformation)
                              : zone_offset_at(floor_div(utc - unix_epoch_ticks, ticks_per_second));
    return from_ticks(utc + offset * ticks_per_second, *lpLocalTime);
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* lpTimeZoneInformation,
                                     const SYSTEMTIME* lpLocalTime, LPSYSTEMTIME lpUniversalTime) {
    int64_t local = 0;
    if (!lpLocalTime || !lpUniversalTime || !to_ticks(*lpLocalTime, local)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t offset = 0;
    if (lpTimeZoneInformation) {
        offset = record_offset(*lpTimeZoneInformation);
    } else {
        // The offset in force at the instant the local time names: a first guess from the
        // offset at the local reading taken as UTC, then the offset at that guess. When the
        // two disagree the local time lies in a skipped hour and the earlier offset is used.
        const int64_t seconds = floor_div(local - unix_epoch_ticks, ticks_per_second);
        const int64_t first = zone_offset_at(seconds - zone_offset_at(seconds));
        const int64_t second = zone_offset_at(seconds - first);
        offset = second;
        // The third lookup asks whether the second offset holds at the instant it leads to. Take a
        // zone going from -5 h to -4 h at 07:00 UTC and the skipped local time 02:30: first is -4
        // h (at 07:30 UTC), second is -5 h (at 06:30 UTC), and -5 h leads back to 07:30, where -4
        // h is in force. The smaller value, -5 h, is taken, giving 07:30 UTC.
        if (second != first && zone_offset_at(seconds - second) != second)
            offset = first < second ? first : second;
    }
    // The input was already reduced to ticks, so both time pointers may name the same structure.
    return from_ticks(local - offset * ticks_per_second, *lpUniversalTime);
}

// The locale id is ignored; the picture and designators come from LOCALE_USER_DEFAULT. A null
// buffer is accepted only with cchTime 0, the request for the needed length.
int GetTimeFormatW(LCID, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat,
                   LPWSTR lpTimeStr, int cchTime) {
    if (cchTime < 0 || (cchTime > 0 && !lpTimeStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD known = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                        TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP;
    if (dwFlags & ~known) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME time{};
    if (lpTime)
        time = *lpTime;
    else
        GetLocalTime(&time);
    // The limits also keep each number within the two digits append_number can write. Milliseconds
    // are checked although no picture element shows them.
    if (time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<time_element> elements;
    parse_time_picture(lpFormat ? lpFormat : default_time_picture(), elements);
    // Dropping the minutes takes the seconds along, so this flag wins when TIME_NOSECONDS is given
    // too.
    if (dwFlags & TIME_NOMINUTESORSECONDS)
        drop_parts(elements, [](const time_element& e) {
            return is_part(e, time_part::minute, time_part::minute_padded) ||
                   is_part(e, time_part::second, time_part::second_padded);
        });
    else if (dwFlags & TIME_NOSECONDS)
        drop_parts(elements, [](const time_element& e) {
            return is_part(e, time_part::second, time_part::second_padded);
        });
    if (dwFlags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT))
        drop_parts(elements, [](const time_element& e) {
            return is_part(e, time_part::marker, time_part::marker_initial);
        });
    // Besides losing the marker, a forced 24-hour clock makes h and hh print the 24-hour value:
    // 15:05 under "h:mm tt" becomes "15:05", not "3:05".
    const bool force_24 = (dwFlags & TIME_FORCE24HOURFORMAT) != 0;
    const std::u16string designator = locale_text(time.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359);
    // Hours 0 and 12 both show as 12, while 15 shows as 3.
    const int hour_12 = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
    std::u16string text;
    for (const time_element& e : elements) {
        switch (e.part) {
        case time_part::literal:
            text += e.text;
            break;
        case time_part::hour_12:
            append_number(text, force_24 ? time.wHour : hour_12, false);
            break;
        case time_part::hour_12_padded:
            append_number(text, force_24 ? time.wHour : hour_12, true);
            break;
        case time_part::hour_24:
            append_number(text, time.wHour, false);
            break;
        case time_part::hour_24_padded:
            append_number(text, time.wHour, true);
            break;
        case time_part::minute:
            append_number(text, time.wMinute, false);
            break;
        case time_part::minute_padded:
            append_number(text, time.wMinute, true);
            break;
        case time_part::second:
            append_number(text, time.wSecond, false);
            break;
        case time_part::second_padded:
            append_number(text, time.wSecond, true);
            break;
        case time_part::marker_initial:
            // The locale may have no designator; without the test, the string's terminating zero
            // would be appended to the text.
            if (!designator.empty()) text += designator[0];
            break;
        case time_part::marker:
            text += designator;
            break;
        }
    }
    return copy_out(text.data(), text.size(), lpTimeStr, cchTime);
}
