// The RFC 822 style date reader and the reading of date texts into UTC ticks.
#include "script/classes/date_parse.h"

#include "core/tool_datetime.h"

#include <string>

namespace qrl {

namespace {

// Turns date text into UTC ticks by trying a loose mail-style reader first and an ISO 8601 reader
// second. parse_date_text drives both: parse_rfc822_date blanks out parenthesised comments, then a
// cursor-based reader takes day, month, year, time and zone in that order. These steps share one
// position that only moves forward, so each depends on where the one before it stopped. A failed
// step rejects the whole mail-style reading, and the text then goes to the ISO reader.
bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool is_letter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
char16_t upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}
// Month names begin with one of the letters A to S.
bool is_month_initial(char16_t c) {
    return upper(c) >= u'A' && upper(c) <= u'S';
}

// The text with each comment replaced by one space. A comment runs from "(" to the matching
// ")" (nested pairs count, "\" escapes the next character) or to the end of the text.
std::u16string without_comments(const char16_t* text, size_t length) {
    std::u16string out;
    out.reserve(length);
    size_t i = 0;
    while (i < length) {
        if (text[i] != u'(') {
            out += text[i++];
            continue;
        }
        // The depth starts at 1 for the parenthesis just passed, so "(a(b)c)" takes it through 1,
        // 2, 1 and 0, and the comment ends at the last character.
        int depth = 1;
        ++i;
        while (i < length && depth > 0) {
            const char16_t c = text[i++];
            // The escaped character is skipped unread, so "\)" leaves the depth alone. A backslash
            // at the very end puts i one past length, which is why the loops test with < and not
            // with !=.
            if (c == u'\\')
                ++i;
            else if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
        }
        // The space keeps the neighbours apart: "1(x)2" becomes "1 2", not "12".
        out += u' ';
    }
    return out;
}

// Good for one read: the position is not reset, and the text is held by reference, so the string
// must outlive the reader.
class rfc822_reader {
public:
    explicit rfc822_reader(const std::u16string& text) : s_(text) {}

    bool read(rfc822_date& out) {
        rfc822_date d;
        if (!skip_to_digit() || !read_digits(1, 2, d.day) || d.day < 1 || d.day > 31) return false;
        // ISO texts drop out here. "2024-01-05T10:00:00Z" gives day 20, then has no letter from A
        // to S, so the position runs to the end and month_at answers 0.
        while (p_ < s_.size() && !is_month_initial(s_[p_]))
            ++p_;
        d.month = month_at();
        if (d.month == 0) return false;
        // month_at has matched three characters, so this stays within the text. The rest of a
        // longer name, as in "January", is passed over by skip_to_digit.
        p_ += 3;
        if (!skip_to_digit() || !read_digits(1, 4, d.year)) return false;
        // 24 becomes 2024 and 94 becomes 1994, while 100 and above stay as written.
        if (d.year < 50)
            d.year += 2000;
        else if (d.year < 100)
            d.year += 1900;
        if (!read_time(d) || !read_zone(d.zone_minutes)) return false;
        out = d;
        return true;
    }

private:
    bool skip_to_digit() {
        while (p_ < s_.size() && !is_digit(s_[p_]))
            ++p_;
        return p_ < s_.size();
    }

    // At least min and at most max digits at the position.
    bool read_digits(int min, int max, int& value) {
        value = 0;
        int count = 0;
        while (count < max && p_ < s_.size() && is_digit(s_[p_])) {
            value = value * 10 + (s_[p_++] - u'0');
            ++count;
        }
        return count >= min;
    }

    // 1-12 for the month whose first three letters are at the position, else 0.
    int month_at() const {
        static const char names[12][4] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        if (p_ >= s_.size() || s_.size() - p_ < 3) return 0;
        for (int m = 0; m < 12; ++m)
            if (upper(s_[p_]) == names[m][0] && upper(s_[p_ + 1]) == names[m][1] &&
                upper(s_[p_ + 2]) == names[m][2])
                return m + 1;
        return 0;
    }

    // Optional "hh:mm[:ss]" after spaces; without it the time is midnight.
    bool read_time(rfc822_date& d) {
        while (p_ < s_.size() && (s_[p_] == u' ' || s_[p_] == u'\t'))
            ++p_;
        // The character is not consumed, because it may be the sign or letter that read_zone looks
        // for.
        if (p_ >= s_.size() || !is_digit(s_[p_])) return true;
        if (!read_digits(1, 2, d.hour) || d.hour > 23) return false;
        while (p_ < s_.size() && s_[p_] != u':')
            ++p_;
        // An hour needs a colon somewhere after it, so "10 GMT" fails here.
        if (p_ >= s_.size()) return false;
        ++p_;
        if (!read_digits(1, 2, d.minute) || d.minute > 59) return false;
        if (p_ < s_.size() && s_[p_] == u':') {
            ++p_;
            if (!read_digits(1, 2, d.second) || d.second > 59) return false;
        }
        return true;
    }

    // The zone: the first "+", "-" or letter from here on.
    bool read_zone(int& minutes) {
        while (p_ < s_.size() && s_[p_] != u'+' && s_[p_] != u'-' && !is_letter(s_[p_]))
            ++p_;
        if (p_ >= s_.size()) return false;
        const char16_t first = s_[p_];
        if (first == u'+' || first == u'-') {
            ++p_;
            while (p_ < s_.size() && !is_digit(s_[p_]))
                ++p_;
            // Both pairs must be adjacent: "+0530" gives 5 * 60 + 30 = 330, while "+05:30" fails
            // at the colon.
            int hours = 0, rest = 0;
            if (!read_digits(2, 2, hours) || !read_digits(2, 2, rest)) return false;
            minutes = (first == u'-' ? -1 : 1) * (hours * 60 + rest);
            return true;
        }
        // 0 stands for a missing character and counts as no letter, so a zone at the end of the
        // text needs no test of its own.
        const char16_t second = p_ + 1 < s_.size() ? upper(s_[p_ + 1]) : 0;
        const char16_t third = p_ + 2 < s_.size() ? upper(s_[p_ + 2]) : 0;
        if (first == u'U' && second == u'T' && (third == u'C' || !is_letter(third))) {
            minutes = 0;
            return true;
        }
        struct zone_name {
            char16_t letters[3];
            int minutes;
        };
        static const zone_name names[] = {
            {{u'G', u'M', u'T'}, 0},    {{u'E', u'S', u'T'}, -300}, {{u'E', u'D', u'T'}, -240},
            {{u'C', u'S', u'T'}, -360}, {{u'C', u'D', u'T'}, -300}, {{u'M', u'S', u'T'}, -420},
            {{u'M', u'D', u'T'}, -360}, {{u'P', u'S', u'T'}, -480}, {{u'P', u'D', u'T'}, -420},
        };
        for (const zone_name& z : names)
            if (first == z.letters[0] && second == z.letters[1] && third == z.letters[2]) {
                minutes = z.minutes;
                return true;
            }
        // One upper-case letter alone: Z, or a military zone (J is none).
        if (first < u'A' || first > u'Z' || is_letter(second) || first == u'J') return false;
        if (first == u'Z')
            minutes = 0;
        else if (first <= u'I')
            minutes = -(first - u'A' + 1) * 60;
        else if (first <= u'M')
            minutes = -(first - u'K' + 10) * 60;
        else
            minutes = (first - u'N' + 1) * 60;
        return true;
    }

    const std::u16string& s_;
    size_t p_ = 0;
};

} // namespace

bool parse_rfc822_date(const char16_t* text, size_t length, rfc822_date& out) {
    out = rfc822_date();
    if (!text) return false;
    const std::u16string clean = without_comments(text, length);
    rfc822_reader reader(clean);
    return reader.read(out);
}

bool parse_date_text(const char16_t* text, size_t length, int64_t& ticks) {
    rfc822_date d;
    if (parse_rfc822_date(text, length, d)) {
        tool::date_time_fields f;
        f.year = d.year;
        f.month = d.month;
        f.day = d.day;
        f.hour = d.hour;
        f.minute = d.minute;
        f.second = d.second;
        tool::date_time value;
        // The reader checks the day only against 31, whatever the month. Fields refused here send
        // the text on to the ISO reader.
        if (value.from_fields(f)) {
            // The zone counts minutes east, so it is subtracted: 12:00 +0200 becomes 12:00 less
            // 120 minutes, 10:00 UTC.
            ticks = value.ticks() - int64_t(d.zone_minutes) * tool::date_time::ticks_per_minute;
            return true;
        }
    }
    unsigned kind = 0;
    tool::date_time value = tool::parse_iso_date_time_w(text, length, kind);
    if (kind == 0) return false;
    if (!(kind & tool::date_kind_utc)) value = tool::local_to_utc(value);
    ticks = value.ticks();
    return true;
}

} // namespace qrl
