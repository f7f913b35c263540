// The user's default locale and the ISO names of POSIX locale names.
#include "platform/kernel32/kernel32_locale.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

LCID GetUserDefaultLCID() {
    return LOCALE_USER_DEFAULT;
}

namespace {

bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool locale_iso_names(const char* posix_name, char language[9], char country[9]) {
    language[0] = country[0] = '\0';
    const char* name = posix_name ? posix_name : "";
    if (!name[0] || std::strcmp(name, "C") == 0 || std::strncmp(name, "C.", 2) == 0 ||
        std::strcmp(name, "POSIX") == 0) {
        std::strcpy(language, "en");
        std::strcpy(country, "US");
        return true;
    }
    size_t length = 0;
    while (is_lower(name[length]))
        ++length;
    if (length < 2 || length > 3) return false;
    const char* rest = name + length;
    size_t territory = 0;
    if (*rest == '_') {
        ++rest;
        while (territory < 3 && (is_upper(rest[territory]) || is_digit(rest[territory])))
            ++territory;
        bool letters = territory == 2 && is_upper(rest[0]) && is_upper(rest[1]);
        bool digits = territory == 3 && is_digit(rest[0]) && is_digit(rest[1]) && is_digit(rest[2]);
        if (!letters && !digits) return false;
    }
    char after = rest[territory];
    if (after != '\0' && after != '.' && after != '@') return false;
    std::memcpy(language, name, length);
    language[length] = '\0';
    std::memcpy(country, rest, territory);
    country[territory] = '\0';
    return true;
}

// ---------------------------------------------------------------------------------------------
// Number and currency formatting

namespace {

using u16 = std::u16string;

// The conventions of one format: the record's fields with their texts held.
struct number_conventions {
    unsigned digits = 2;
    bool leading_zero = true;
    std::vector<int> groups; // sizes from the separator leftwards; empty: no grouping
    bool repeat_last = true;
    u16 decimal_sep = u".";
    u16 thousand_sep = u",";
    unsigned negative_order = 1;
    unsigned positive_order = 0;
    u16 symbol;
};

u16 widen_utf8(const char* text) {
    u16 out;
    if (!text) return out;
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 1) return out;
    out.resize(size_t(n));
    (void)MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
    out.resize(size_t(n - 1));
    return out;
}

// A record's grouping number: its decimal digits are the sizes, most significant first; a
// last digit 0 ends the grouping, any other last size repeats.
bool groups_from_number(unsigned grouping, number_conventions& c) {
    c.groups.clear();
    c.repeat_last = true;
    if (grouping == 0) return true;
    if (grouping > 999999) return false;
    std::string digits = std::to_string(grouping);
    if (digits.size() > 1 && digits.back() == '0') {
        c.repeat_last = false;
        digits.pop_back();
    }
    for (char d : digits)
        c.groups.push_back(d - '0');
    return true;
}

// The C library's grouping bytes: each a size, the last repeating unless CHAR_MAX ends it.
void groups_from_locale(const char* bytes, number_conventions& c) {
    c.groups.clear();
    c.repeat_last = true;
    for (const char* p = bytes; p && *p; ++p) {
        if (*p == CHAR_MAX || *p < 0) {
            c.repeat_last = false;
            break;
        }
        c.groups.push_back(*p);
    }
    if (!c.groups.empty() && c.groups.back() == 0) c.groups.pop_back();
}

// The host's locale's conventions, numeric or monetary.
number_conventions locale_conventions(bool monetary) {
    number_conventions c;
    locale_t l = newlocale(LC_ALL_MASK, chosen_locale_name().c_str(), locale_t(nullptr));
    if (!l) l = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!l) return c;
    c.decimal_sep = widen_utf8(nl_langinfo_l(monetary ? MON_DECIMAL_POINT : RADIXCHAR, l));
    if (c.decimal_sep.empty()) c.decimal_sep = u".";
    c.thousand_sep = widen_utf8(nl_langinfo_l(monetary ? MON_THOUSANDS_SEP : THOUSEP, l));
    groups_from_locale(nl_langinfo_l(monetary ? MON_GROUPING : GROUPING, l), c);
    if (c.thousand_sep.empty()) c.groups.clear();
    if (monetary) {
        char frac = *nl_langinfo_l(FRAC_DIGITS, l);
        c.digits = frac == CHAR_MAX || frac < 0 ? 2 : unsigned(frac);
        c.symbol = widen_utf8(nl_langinfo_l(CURRENCY_SYMBOL, l));
        bool before = *nl_langinfo_l(P_CS_PRECEDES, l) == 1;
        bool space = *nl_langinfo_l(P_SEP_BY_SPACE, l) == 1;
        c.positive_order = before ? (space ? 2 : 0) : (space ? 3 : 1);
        before = *nl_langinfo_l(N_CS_PRECEDES, l) == 1;
        space = *nl_langinfo_l(N_SEP_BY_SPACE, l) == 1;
        char sign = *nl_langinfo_l(N_SIGN_POSN, l);
        // The C library's sign positions mapped to the currency orders.
        static const unsigned orders[5][2][2] = {
            {{4, 15}, {0, 14}}, {{5, 8}, {1, 9}},   {{7, 10}, {3, 11}},
            {{6, 13}, {1, 9}},  {{7, 10}, {2, 12}},
        };
        int position = sign >= 0 && sign <= 4 ? sign : 1;
        c.negative_order = orders[position][before][space];
    }
    freelocale(l);
    return c;
}

// Reads a plain number into its integer and fraction digits; false for anything else.
bool read_plain_number(LPCWSTR text, bool& negative, std::string& whole, std::string& fraction) {
    negative = false;
    whole.clear();
    fraction.clear();
    if (!text) return false;
    const char16_t* p = text;
    if (*p == u'-') {
        negative = true;
        ++p;
    }
    bool point = false;
    for (; *p; ++p) {
        if (*p >= u'0' && *p <= u'9') {
            (point ? fraction : whole).push_back(char(*p));
            if (whole.size() + fraction.size() > 1000) return false;
        } else if (*p == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return !whole.empty() || !fraction.empty();
}

// Rounds half up to the digits and gives the grouped integer part and the fraction part.
u16 format_plain_number(const std::string& whole_in, const std::string& fraction_in,
                        const number_conventions& c, bool& is_zero) {
    std::string whole = whole_in;
    std::string fraction = fraction_in;
    bool round_up = fraction.size() > c.digits && fraction[c.digits] >= '5';
    fraction.resize(c.digits, '0');
    if (round_up) {
        int i = int(fraction.size()) - 1;
        for (; i >= 0; --i) {
            if (fraction[size_t(i)] == '9') {
                fraction[size_t(i)] = '0';
                continue;
            }
            ++fraction[size_t(i)];
            break;
        }
        if (i < 0) {
            int j = int(whole.size()) - 1;
            for (; j >= 0; --j) {
                if (whole[size_t(j)] == '9') {
                    whole[size_t(j)] = '0';
                    continue;
                }
                ++whole[size_t(j)];
                break;
            }
            if (j < 0) whole.insert(whole.begin(), '1');
        }
    }
    size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string() : whole.substr(first);
    is_zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (whole.empty() && (c.leading_zero || c.digits == 0)) whole = "0";
    // Groups from the separator leftwards.
    u16 grouped;
    size_t group_index = 0;
    int in_group = 0;
    int size = c.groups.empty() ? 0 : c.groups[0];
    for (size_t k = 0; k < whole.size(); ++k) {
        if (size > 0 && in_group == size) {
            grouped.insert(0, c.thousand_sep);
            in_group = 0;
            if (group_index + 1 < c.groups.size())
                size = c.groups[++group_index];
            else if (!c.repeat_last)
                size = 0;
        }
        grouped.insert(grouped.begin(), char16_t(whole[whole.size() - 1 - k]));
        ++in_group;
    }
    if (c.digits > 0) {
        grouped += c.decimal_sep;
        for (char d : fraction)
            grouped.push_back(char16_t(d));
    }
    return grouped;
}

// Expands an order pattern: n the number, $ the symbol, - the sign, other characters as they
// are.
u16 expand_order(const char* pattern, const u16& number, const u16& symbol) {
    u16 out;
    for (const char* p = pattern; *p; ++p) {
        if (*p == 'n')
            out += number;
        else if (*p == '$')
            out += symbol;
        else
            out.push_back(char16_t(*p));
    }
    return out;
}

int copy_result(const u16& text, LPWSTR out, int capacity) {
    int needed = int(text.size()) + 1;
    if (capacity == 0) return needed;
    if (!out || capacity < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    out[text.size()] = 0;
    return needed;
}

bool conventions_from_record(UINT digits, UINT leading_zero, UINT grouping, LPCWSTR decimal_sep,
                             LPCWSTR thousand_sep, number_conventions& c) {
    if (digits > 9 || leading_zero > 1 || !decimal_sep || !thousand_sep) return false;
    c.digits = digits;
    c.leading_zero = leading_zero == 1;
    if (!groups_from_number(grouping, c)) return false;
    c.decimal_sep = decimal_sep;
    c.thousand_sep = thousand_sep;
    return c.decimal_sep.size() <= 3 && c.thousand_sep.size() <= 3;
}

int format_number(DWORD flags, LPCWSTR value, number_conventions& c, bool currency, LPWSTR out,
                  int capacity) {
    if (capacity < 0 || (capacity > 0 && !out) || (flags & ~DWORD(LOCALE_NOUSEROVERRIDE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool negative = false;
    std::string whole, fraction;
    if (!read_plain_number(value, negative, whole, fraction)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool is_zero = false;
    u16 number = format_plain_number(whole, fraction, c, is_zero);
    static const char* const number_orders[] = {"(n)", "-n", "- n", "n-", "n -"};
    static const char* const positive_orders[] = {"$n", "n$", "$ n", "n $"};
    static const char* const negative_orders[] = {"($n)", "-$n",  "$-n",   "$n-",  "(n$)", "-n$",
                                                  "n-$",  "n$-",  "-n $",  "-$ n", "n $-", "$ n-",
                                                  "$ -n", "n- $", "($ n)", "(n $)"};
    const char* pattern = "n";
    if (currency)
        pattern = negative && !is_zero ? negative_orders[c.negative_order]
                                       : positive_orders[c.positive_order];
    else if (negative && !is_zero)
        pattern = number_orders[c.negative_order];
    return copy_result(expand_order(pattern, number, c.symbol), out, capacity);
}

} // namespace

int GetNumberFormatW(LCID Locale, DWORD dwFlags, LPCWSTR lpValue, const NUMBERFMTW* lpFormat,
                     LPWSTR lpNumberStr, int cchNumber) {
    (void)Locale;
    number_conventions c;
    if (lpFormat) {
        if ((dwFlags & LOCALE_NOUSEROVERRIDE) || lpFormat->NegativeOrder > 4 ||
            !conventions_from_record(lpFormat->NumDigits, lpFormat->LeadingZero, lpFormat->Grouping,
                                     lpFormat->lpDecimalSep, lpFormat->lpThousandSep, c)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        c.negative_order = lpFormat->NegativeOrder;
    } else {
        c = locale_conventions(false);
    }
    return format_number(dwFlags, lpValue, c, false, lpNumberStr, cchNumber);
}

int GetCurrencyFormatW(LCID Locale, DWORD dwFlags, LPCWSTR lpValue, const CURRENCYFMTW* lpFormat,
                       LPWSTR lpCurrencyStr, int cchCurrency) {
    (void)Locale;
    number_conventions c;
    if (lpFormat) {
        if ((dwFlags & LOCALE_NOUSEROVERRIDE) || lpFormat->NegativeOrder > 15 ||
            lpFormat->PositiveOrder > 3 || !lpFormat->lpCurrencySymbol ||
            !conventions_from_record(lpFormat->NumDigits, lpFormat->LeadingZero, lpFormat->Grouping,
                                     lpFormat->lpDecimalSep, lpFormat->lpThousandSep, c)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        c.negative_order = lpFormat->NegativeOrder;
        c.positive_order = lpFormat->PositiveOrder;
        c.symbol = lpFormat->lpCurrencySymbol;
        if (c.symbol.size() > 12) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        c = locale_conventions(true);
    }
    return format_number(dwFlags, lpValue, c, true, lpCurrencyStr, cchCurrency);
}
