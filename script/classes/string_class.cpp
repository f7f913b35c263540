// The built-in class `String`: its methods and `length`, the item handlers of Strings, the
// substring rule and the cut operations behind the interpreter's string operators.
#include "script/classes/string_class.h"

#include "core/tool_format.h"
#include "core/tool_slice.h"
#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "core/tool_wchar.h"
#include "dom/html_entities.h"
#include "platform/kernel32/kernel32_time.h"
#include "script/vm/builtins.h"
#include "script/vm/handlers.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <utility>

namespace qrl {

namespace {

// Gives scripts the built-in String class and gives the interpreter its substring, cut and item
// operations. Script calls arrive through the method table; each method unpacks its arguments with
// parse_arguments, works on UTF-16 units and answers a new String, a number, or undefined. The
// small helpers at the top hold the search, range and trimming rules that the methods and the VM
// operations share. Text that must outlive a call into script or an allocation is first copied
// into a tool::ustring, because Strings live in a moving heap. create_string_class ties the tables
// to the VM.
const string_layout* fields(value s) {
    return object_of<string_layout>(s);
}

// The units of a run equal those of a needle at the given position.
bool matches_at(const char16_t* text, const char16_t* needle, int32_t m) {
    for (int32_t j = 0; j < m; ++j)
        if (text[j] != needle[j]) return false;
    return true;
}

// Start of the first occurrence at or after from, or -1; an empty needle is found nowhere.
int32_t find_first(const char16_t* text, int32_t n, const char16_t* needle, int32_t m,
                   int32_t from = 0) {
    if (m == 0) return -1;
    for (int32_t i = from; i + m <= n; ++i)
        if (matches_at(text + i, needle, m)) return i;
    return -1;
}

// Start of the last occurrence, compared from the text's last unit backwards; -1 when absent.
int32_t find_last(const char16_t* text, int32_t n, const char16_t* needle, int32_t m) {
    if (m == 0) return -1;
    for (int32_t i = n - m; i >= 0; --i)
        if (matches_at(text + i, needle, m)) return i;
    return -1;
}

// The start of substring and its companions: a negative start counts from the end; false when
// it stays negative or when a start of 1 or more exceeds the length.
bool normalise_start(int32_t start, int32_t n, int32_t& out) {
    int64_t s = start;
    if (s < 0) {
        s += n;
        if (s < 0) return false;
    } else if (s >= 1 && s > n) {
        return false;
    }
    out = int32_t(s);
    return true;
}

// The end of substring and slice: a negative end counts from past the end, floored at 0; an
// end beyond the length is the length.
int32_t normalise_end(int32_t end, int32_t n) {
    int64_t e = end;
    if (e < 0) {
        // The extra 1 makes -1 mean the end of the text itself, which is why -1 serves as the
        // default for an omitted end. With n = 5, -1 becomes 5, -2 becomes 4 and -7 is floored to
        // 0.
        e += int64_t(n) + 1;
        if (e < 0) e = 0;
    }
    return e > n ? n : int32_t(e);
}

void append_code_point(tool::ustring& out, uint32_t code) {
    if (code > 0xFFFF) {
        // Codes above 0xFFFF need a surrogate pair. For 0x1F600 the remainder is 0xF600: its upper
        // bits, 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDC00 + 0x200 = 0xDE00.
        code -= 0x10000;
        out += char16_t(0xD800 + (code >> 10));
        out += char16_t(0xDC00 + (code & 0x3FF));
    } else {
        out += char16_t(code);
    }
}

// The text a value contributes to a concatenation: strings and symbols as their text, other
// values in their printed form.
void append_text(VM& vm, tool::ustring& out, value v) {
    if (is_string(v))
        out.append(fields(v)->units(), int(fields(v)->length));
    else
        out += vm.string_form(v);
}

// The string's text without white space at either end, as [begin, end) offsets.
void trimmed_bounds(const char16_t* units, int32_t n, bool left, bool right, int32_t& begin,
                    int32_t& end) {
    begin = 0;
    end = n;
    while (left && begin < end && tool::iswspace(units[begin]))
        ++begin;
    // Stopping at begin keeps the range from turning inside out when the text is all white space:
    // the left pass has then already moved begin to n, and the result is empty.
    while (right && end > begin && tool::iswspace(units[end - 1]))
        --end;
}

tool::ustring trimmed_text(value s) {
    int32_t begin, end;
    trimmed_bounds(fields(s)->units(), int32_t(fields(s)->length), true, true, begin, end);
    return tool::ustring(fields(s)->units() + begin, end - begin);
}

// What toInteger, toFloat and toNumber answer when the text does not read: the default when
// one was given, else `undefined`.
value or_default(value fallback) {
    // nothing_value marks an argument that was not passed, so a default the script did pass is
    // handed back unchanged, whatever its type.
    return fallback == nothing_value ? undefined_value : fallback;
}

// Members.

value construct(VM& vm) {
    value self;
    int32_t count = 0;
    vm.parse_arguments("V=*|i", &self, &string_type, &count);
    // The optional count gives a String of that many spaces; a missing, zero or negative count
    // gives an empty one. The result is a separate String, not self, so it has to be registered
    // with set_constructed_value as well as returned.
    value s = vm.new_string_filled(u' ', count > 0 ? uint32_t(count) : 0);
    vm.set_constructed_value(s);
    return s;
}

value to_string(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &string_type);
    return self;
}

// Tab, line feed and carriage return count here although html_escape then copies them unchanged. A
// text with only those is therefore rebuilt as an equal new String instead of being returned as it
// is.
bool needs_html_escape(char16_t c) {
    return c == '<' || c == '>' || c == '&' || c == '"' || c == '\'' || c < 32;
}

value html_escape(VM& vm) {
    const char16_t* units;
    int32_t n;
    vm.parse_arguments("S#*", &units, &n);
    int32_t i = 0;
    while (i < n && !needs_html_escape(units[i]))
        ++i;
    // Argument 1 is the String the method was called on; with nothing to escape it is returned
    // itself, without a copy. Otherwise the clean prefix is copied in one go and the loop
    // continues from the first unit that matters.
    if (i == n) return vm.argument(1);
    tool::ustring out(units, i);
    for (; i < n; ++i) {
        char16_t c = units[i];
        switch (c) {
        case '<':
            out += u"&lt;";
            break;
        case '>':
            out += u"&gt;";
            break;
        case '&':
            out += u"&amp;";
            break;
        case '"':
            out += u"&quot;";
            break;
        case '\'':
            out += u"&apos;";
            break;
        case 9:
        case 10:
        case 13:
            out += c;
            break;
        default:
            if (c < 32) {
                char16_t code[16];
                // Control characters become decimal references: unit 1 is written as "&#1;". The
                // longest, "&#31;", fits easily in the buffer.
                tool::format_to_wchars(code, 16, u"&#%d;", int(c));
                out += code;
            } else {
                out += c;
            }
        }
    }
    return vm.new_string_from_ustring(out);
}

// Entity references reach at most this far after their ampersand.
constexpr int32_t entity_reach = 16;

value html_unescape(VM& vm) {
    const char16_t* units;
    int32_t n;
    vm.parse_arguments("S#*", &units, &n);
    if (find_first(units, n, u"&", 1) < 0) return vm.argument(1);
    tool::ustring out;
    for (int32_t i = 0; i < n; ++i) {
        if (units[i] != '&') {
            out += units[i];
            continue;
        }
        // The bound keeps a stray ampersand from scanning the whole rest of the text. Without a
        // semicolon in reach this stays -1, so the length test below is negative and no decoding
        // is tried; a name shorter than two units is not tried either.
        int32_t semicolon = -1;
        for (int32_t j = i + 1; j < n && j <= i + entity_reach; ++j)
            if (units[j] == ';') {
                semicolon = j;
                break;
            }
        uint32_t code = 0;
        if (semicolon - i - 1 >= 2) {
            tool::string name = tool::to_utf8(tool::ustring(units + i + 1, semicolon - i - 1));
            code = html::decode_entity_ref(name.c_str(), name.length());
        }
        // Code 0 stands for "not a reference": only the ampersand is written, and the units after
        // it pass through the loop as ordinary text.
        if (code == 0) {
            out += u'&';
            continue;
        }
        append_code_point(out, code);
        // The loop's increment then steps past the semicolon. Decoded characters are not scanned
        // again, so "&amp;lt;" becomes "&lt;" and not "<".
        i = semicolon;
    }
    return vm.new_string_from_ustring(out);
}

value url_escape(VM& vm) {
    const char16_t* units;
    vm.parse_arguments("S*", &units);
    // Spaces and backslashes stay data: they are escaped, never turned into "+" or "/".
    tool::string escaped = tool::url_escape(units, false);
    return vm.new_string_from_cstr(escaped.c_str());
}

value url_unescape(VM& vm) {
    const char16_t* units;
    int32_t n;
    vm.parse_arguments("S#*", &units, &n);
    tool::string ansi(units, n);
    return vm.new_string_from_ustring(tool::url_unescape(ansi.c_str()));
}

value to_symbol(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &string_type);
    return symbol_value_from_wchars(fields(self)->units(), fields(self)->length);
}

value substring(VM& vm) {
    const char16_t* units;
    int32_t n, start, end = -1;
    vm.parse_arguments("S#*i|i", &units, &n, &start, &end);
    return vm.substring_range(vm.argument(1), start, end);
}

value slice(VM& vm) {
    const char16_t* units;
    int32_t n, start, end = -1;
    vm.parse_arguments("S#*i|i", &units, &n, &start, &end);
    int32_t s;
    if (!normalise_start(start, n, s)) return undefined_value;
    // The end follows the rule of normalise_end, so slice(-3, -1) of "abcdef" runs from 3 to 6 and
    // gives "def". When start lies after end the result is empty, whereas substring swaps the two.
    int32_t e = normalise_end(end, n);
    if (s > e) return vm.new_string(u"", 0);
    return vm.new_string(units + s, uint32_t(e - s));
}

value substr(VM& vm) {
    const char16_t* units;
    int32_t n, start, count = -1;
    vm.parse_arguments("S#*i|i", &units, &n, &start, &count);
    int32_t s;
    if (!normalise_start(start, n, s)) return undefined_value;
    // A negative or omitted count means the rest of the text, and a count that runs too far is cut
    // to it: substr(-2, 10) of "abcdef" starts at 4 and takes 2 units. The sum is made in 64 bits
    // because a large count could overflow 32.
    if (count < 0 || int64_t(s) + count > n) count = n - s;
    if (count < 0) return undefined_value;
    return vm.new_string(units + s, uint32_t(count));
}

value char_at(VM& vm) {
    const char16_t* units;
    int32_t n, index;
    vm.parse_arguments("S#*i", &units, &n, &index);
    // A negative index does not count from the end here. Out of range gives an empty String, while
    // charCodeAt answers undefined and the item operator raises.
    if (index < 0 || index >= n) return vm.new_string(u"", 0);
    return vm.new_string(units + index, 1);
}

value char_code_at(VM& vm) {
    const char16_t* units;
    int32_t n, index;
    vm.parse_arguments("S#*i", &units, &n, &index);
    if (index < 0 || index >= n) return undefined_value;
    return make_integer(units[index]);
}

value concat(VM& vm) {
    const char16_t* units;
    int32_t n;
    vm.parse_arguments("S#*", &units, &n);
    // The text is copied before the loop because append_text may run script, after which units
    // could point at memory the String has left. Slot 1 holds the String itself and the call's own
    // arguments begin at slot 3.
    tool::ustring out(units, n);
    // Printing may run script and collect: each argument is read from its stack slot.
    for (int i = 3; i <= vm.arguments.count; ++i)
        append_text(vm, out, vm.argument(i));
    return vm.new_string_from_ustring(out);
}

value index_of(VM& vm) {
    const char16_t *units, *text;
    int32_t n, m, from = 0;
    vm.parse_arguments("S#*S#|i", &units, &n, &text, &m, &from);
    // The range test comes before the empty-needle test, so searching "abc" for "" from 2 gives 2
    // but from 3 gives -1. The empty needle needs its own answer because find_first never finds
    // one.
    if (from < 0 || from >= n) return make_integer(-1);
    if (m == 0) return make_integer(from);
    return make_integer(find_first(units, n, text, m, from));
}

value last_index_of(VM& vm) {
    const char16_t *units, *text;
    int32_t n, m, from = -1;
    int missing = vm.parse_arguments("S#*S#|i", &units, &n, &text, &m, &from);
    if (missing < 0 || from < 0 || from > n) from = n;
    if (m == 0) return make_integer(0);
    // A match must start strictly before from, though it may extend past it. In "abcabc",
    // searching "abc" from 3 tries 2, 1, 0 and gives 0; without from the search starts at 5 and
    // gives 3.
    for (int32_t i = from - 1; i >= 0; --i)
        if (i + m <= n && matches_at(units + i, text, m)) return make_integer(i);
    return make_integer(-1);
}

value lexical_compare(VM& vm) {
    const char16_t *units, *other;
    int32_t n, m;
    bool flag = false;
    vm.parse_arguments("S#*S#|B", &units, &n, &other, &m, &flag);
    if (!units || !other) return undefined_value;
    int result = CompareStringW(LOCALE_USER_DEFAULT, 0, units, n, other, m);
    // CompareStringW answers 0 on failure and 1, 2 or 3 for less, equal and greater. Failure has
    // to be caught before CSTR_EQUAL is subtracted to give -1, 0 or 1. The order follows the
    // user's locale, not the unit values.
    if (result == 0) return undefined_value;
    return make_integer(result - CSTR_EQUAL);
}

value trim(VM& vm) {
    const char16_t* units;
    int32_t n;
    uint32_t where = 0;
    vm.parse_arguments("S#*|L", &units, &n, &where);
    bool left = true, right = true;
    // The symbol names the side to trim; when it is omitted, or is any other symbol, both sides
    // are trimmed.
    if (where && where == symbol_intern("left"))
        right = false;
    else if (where && where == symbol_intern("right"))
        left = false;
    int32_t begin, end;
    trimmed_bounds(units, n, left, right, begin, end);
    if (begin == 0 && end == n) return vm.argument(1);
    return vm.new_string(units + begin, uint32_t(end - begin));
}

value from_char_code(VM& vm) {
    tool::ustring out;
    for (int i = 3; i <= vm.arguments.count; ++i) {
        value v = vm.argument(i);
        // Arguments that are not integers are skipped without an error, and only the low 16 bits
        // of a code are kept: 0x10041 yields the unit 0x41, "A".
        if (is_integer(v)) out += char16_t(integer_of(v));
    }
    return vm.new_string_from_ustring(out);
}

value change_case(VM& vm, bool upper) {
    const char16_t* units;
    int32_t n;
    vm.parse_arguments("S#*", &units, &n);
    tool::ustring text(units, n);
    if (upper)
        text.to_upper();
    else
        text.to_lower();
    return vm.new_string_from_ustring(text);
}
value to_lower_case(VM& vm) {
    return change_case(vm, false);
}
value to_upper_case(VM& vm) {
    return change_case(vm, true);
}

// The time stamp of ordered identifiers: the current time in 100-nanosecond ticks, raised to
// one more than the previous stamp whenever it would not exceed it.
uint64_t next_ordered_stamp() {
    static std::mutex lock;
    static uint64_t previous = 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t stamp = uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    std::lock_guard<std::mutex> guard(lock);
    // The clock can read the same twice or be set back. After a stamp of 1000, readings of 1000
    // and then 900 give 1001 and 1002. Comparing and storing under one lock keeps stamps strictly
    // increasing across threads, even though the clock is read before the lock; the guarantee
    // lasts for the life of the process.
    if (stamp <= previous) stamp = previous + 1;
    previous = stamp;
    return stamp;
}

value uid(VM& vm) {
    bool ordered = false;
    vm.parse_arguments("**|B", &ordered);
    tool::string text = tool::string::unique_text();
    if (!ordered) return vm.new_string_from_cstr(text.c_str());
    uint64_t stamp = next_ordered_stamp();
    char16_t head[20];
    // Zero-padded fixed width makes the text order of ordered identifiers follow their stamps. The
    // stamp is split because each %08X takes 32 bits; 16 digits, the dot and the terminator need
    // 18 of the 20 units.
    tool::format_to_wchars(head, 20, u"%08X%08X.", unsigned(stamp >> 32), unsigned(stamp));
    tool::ustring out(head);
    out += tool::ustring(text.c_str());
    return vm.new_string_from_ustring(out);
}

value printf_method(VM& vm) {
    string_stream out;
    printf_value(out, vm, 3);
    return out.to_value(vm);
}

value dollar(VM& vm) {
    tool::ustring out;
    for (int i = 3; i <= vm.arguments.count; ++i)
        append_text(vm, out, vm.argument(i));
    return vm.new_string_from_ustring(out);
}

value scanf_method(VM& vm) {
    const char16_t *units, *format;
    int32_t n;
    vm.parse_arguments("S#*S", &units, &n, &format);
    // The scan makes script values: both texts are copied out of the moving heap first.
    tool::ustring text(units, n);
    tool::ustring format_text(format);
    string_i_stream input(text.c_str(), uint32_t(text.length()), tool::ustring());
    return input.scan(vm, format_text.c_str());
}

value to_integer_method(VM& vm) {
    value self, fallback = nothing_value;
    int32_t radix = 0;
    vm.parse_arguments("V=*|V|i", &self, &string_type, &fallback, &radix);
    tool::ustring text = trimmed_text(self);
    if (text.length() == 0) return or_default(fallback);
    const char16_t* end = nullptr;
    // Cleared first because only the value set by this conversion counts: an EINVAL left over from
    // earlier work would make valid text fail.
    errno = 0;
    int32_t n = tool::wcstol(text.c_str(), &end, radix);
    // The whole trimmed text has to be read, so "12px" stops at "p" and answers the default.
    if (errno == EINVAL || end != text.c_str() + text.length()) return or_default(fallback);
    return make_integer(n);
}

value to_float_method(VM& vm) {
    value self, fallback = nothing_value;
    vm.parse_arguments("V=*|V", &self, &string_type, &fallback);
    tool::ustring text = trimmed_text(self);
    if (text.length() == 0) return or_default(fallback);
    const char16_t* end = nullptr;
    double d = tool::wcstod(text.c_str(), &end);
    if (end != text.c_str() + text.length()) return or_default(fallback);
    // The result is a Float even for whole numbers such as "3"; toNumber is the method that
    // prefers an Integer.
    return make_float(d);
}

bool has_digit(const tool::ustring& text) {
    for (int i = 0; i < text.length(); ++i)
        if (text.c_str()[i] >= '0' && text.c_str()[i] <= '9') return true;
    return false;
}

value to_number_method(VM& vm) {
    value self, fallback = nothing_value;
    vm.parse_arguments("V=*|V", &self, &string_type, &fallback);
    tool::ustring text = trimmed_text(self);
    // Also covers empty text. Words or lone signs without a decimal digit go to the default before
    // either number reader sees them.
    if (!has_digit(text)) return or_default(fallback);
    const char16_t* whole_end = text.c_str() + text.length();
    const char16_t* end = nullptr;
    int n = 0;
    // An Integer is answered only if the integer reader consumed everything: for "12.5" it stops
    // at the dot and the Float reader below takes over. 2147483647 equals the saturation value but
    // passes the 64-bit check and stays an Integer, while 2147483648 becomes a Float.
    if (tool::parse_signed_int_prefix(tool::wchars(text.c_str(), text.length()), n, &end) &&
        end == whole_end) {
        // The prefix reader saturates; a number beyond 32 bits is read as a Float instead.
        if ((n != INT_MAX && n != INT_MIN) ||
            tool::wcstoll(text.c_str(), nullptr, 10) == int64_t(n))
            return make_integer(n);
    }
    double d = tool::parse_double_wide(text.c_str(), &end);
    if (end == whole_end) return make_float(d);
    return or_default(fallback);
}

value length_getter(VM&, value self) {
    // The length counts UTF-16 units, so a character stored as a surrogate pair counts as 2.
    return is_string(self) ? make_integer(int32_t(fields(self)->length)) : undefined_value;
}

// Several names share one function, such as toHtmlString and htmlEscape, or toString and valueOf;
// changing one of those functions changes each of its names.
native_method methods[] = {
    {"this", construct},
    {"toLocaleString", print_this_for_display},
    {"toString", to_string},
    {"valueOf", to_string},
    {"toHtmlString", html_escape},
    {"htmlEscape", html_escape},
    {"htmlUnescape", html_unescape},
    {"toUrlString", url_escape},
    {"urlEscape", url_escape},
    {"urlUnescape", url_unescape},
    {"toSymbol", to_symbol},
    {"substring", substring},
    {"slice", slice},
    {"substr", substr},
    {"charAt", char_at},
    {"charCodeAt", char_code_at},
    {"concat", concat},
    {"indexOf", index_of},
    {"lastIndexOf", last_index_of},
    {"lexicalCompare", lexical_compare},
    {"trim", trim},
    {"fromCharCode", from_char_code},
    {"toLowerCase", to_lower_case},
    {"toUpperCase", to_upper_case},
    {"UID", uid},
    {"printf", printf_method},
    {"$", dollar},
    {"scanf", scanf_method},
    {"toInteger", to_integer_method},
    {"toFloat", to_float_method},
    {"toNumber", to_number_method},
    {},
};

native_property properties[] = {
    {"length", length_getter},
    {},
};

} // namespace

// The value must already be a String, as its fields are read without a check. Both offsets are
// brought into 0 to n before they are swapped, so substring(4, 1) of "abcdef" gives the units from
// 1 to 4, "bcd".
value VM::substring_range(value string, int32_t start, int32_t end) {
    int32_t n = int32_t(fields(string)->length);
    int32_t s;
    if (!normalise_start(start, n, s)) return undefined_value;
    int32_t e = normalise_end(end, n);
    if (s > e) std::swap(s, e);
    return new_string(fields(string)->units() + s, uint32_t(e - s));
}

// Cutting "a=b=c" at "=" gives "a" for before_first, "b=c" for after_first, "a=b" for before_last
// and "c" for after_last. The separator itself belongs to neither side.
value VM::cut_string(value string, value separator, string_cut kind) {
    if (!is_string(string)) raise_error(qrl_error::expected_type, string, "string");
    char16_t unit = 0;
    const char16_t* needle = nullptr;
    int32_t m = 0;
    if (is_string(separator)) {
        needle = fields(separator)->units();
        m = int32_t(fields(separator)->length);
    } else if (is_integer(separator)) {
        // A character code is searched for as a one-unit needle. It is kept in a local of the
        // whole function because needle points at it until the search is done.
        unit = char16_t(integer_of(separator));
        needle = &unit;
        m = 1;
    } else {
        raise_error(qrl_error::expected_type, separator, "string or char code");
    }
    const char16_t* text = fields(string)->units();
    int32_t n = int32_t(fields(string)->length);
    bool last = kind == string_cut::before_last || kind == string_cut::after_last;
    int32_t found = last ? find_last(text, n, needle, m) : find_first(text, n, needle, m);
    bool before = kind == string_cut::before_first || kind == string_cut::before_last;
    // An absent or empty separator leaves everything on the "before" side: those kinds return the
    // original String itself, the "after" kinds an empty one.
    if (found < 0) return before ? string : new_string(u"", 0);
    if (before) return new_string(text, uint32_t(found));
    return new_string(text + found + m, uint32_t(n - found - m));
}

value string_get_item(VM& vm, value string, value index) {
    if (!is_integer(index)) return undefined_value;
    int32_t i = integer_of(index);
    // The negative test comes first, so the cast to unsigned cannot change the index. The item is
    // the unit's code as an Integer, not a one-character String.
    if (i < 0 || uint32_t(i) >= fields(string)->length)
        vm.raise_error(qrl_error::index_out_of_bounds, index);
    return make_integer(fields(string)->units()[i]);
}

void string_set_item(VM& vm, value string, value index, value v) {
    if (!is_integer(index)) return;
    // An index that is not an integer is ignored silently, but with an integer index a wrong value
    // type raises, and it does so before the range is checked.
    if (!is_integer(v)) vm.raise_wrong_type(v);
    int32_t i = integer_of(index);
    if (i < 0 || uint32_t(i) >= fields(string)->length)
        vm.raise_error(qrl_error::index_out_of_bounds, index);
    // Other strings may read the same buffer: this one is given its own before the write.
    if (fields(string)->capacity == string_shared) unshare_string(vm, string);
    // The units are fetched again here because unsharing gives the String another buffer. The
    // write is in place, so whoever holds this same String sees the change; only the low 16 bits
    // of the value are stored.
    object_of<string_layout>(string)->units()[i] = char16_t(integer_of(v) & 0xFFFF);
}

void create_string_class(VM& vm) {
    value class_object = vm.define_builtin_class(vm.global_namespace(), "String", string_type);
    // The class has to be in this slot before members are added through it. create_regexp_class
    // adds match, search, replace and split through the same slot, so it relies on this function
    // having run.
    vm.builtin_classes[int(builtin_class::String)] = class_object;
    vm.add_methods(vm.builtin_classes[int(builtin_class::String)], methods);
    vm.add_properties(vm.builtin_classes[int(builtin_class::String)], properties);
}

} // namespace qrl
