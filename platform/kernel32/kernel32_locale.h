// The user's default locale and its ISO 639 and ISO 3166 names.
#pragma once

#include "platform/kernel32/kernel32_time.h"
#include "platform/kernel32/win32_types.h"

#include <string>

#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A

// The user's default locale. Every locale id names the one locale the host chose for the
// platform's locale functions, so this is LOCALE_USER_DEFAULT.
LCID GetUserDefaultLCID();

// Not a Windows function: the ISO 639 language and ISO 3166 country names of a POSIX locale name
// "language[_territory][.codeset][@modifier]" ("de_AT.UTF-8" gives "de" and "AT"), as
// GetLocaleInfo answers LOCALE_SISO639LANGNAME and LOCALE_SISO3166CTRYNAME. The C and POSIX
// locales ("C", "C.UTF-8", "POSIX" or an empty name) speak American English: "en" and "US". A
// name without a territory gives an empty country. False, with both empty, for a name of any
// other form.
bool locale_iso_names(const char* posix_name, char language[9], char country[9]);

// The number format of GetNumberFormatW: digits after the separator, a zero before it for
// numbers below 1, the grouping (3 groups by thousands, 32 gives groups of 3 then 2; a last
// digit 0 stops the repetition), the two separators and the negative order (0 "(1.1)", 1
// "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -").
typedef struct _numberfmtW {
    UINT NumDigits;
    UINT LeadingZero;
    UINT Grouping;
    LPWSTR lpDecimalSep;
    LPWSTR lpThousandSep;
    UINT NegativeOrder;
} NUMBERFMTW;

// The currency format of GetCurrencyFormatW: the number format's fields, the negative order
// (0 to 15), the positive order (0 "$1.1", 1 "1.1$", 2 "$ 1.1", 3 "1.1 $") and the symbol.
typedef struct _currencyfmtW {
    UINT NumDigits;
    UINT LeadingZero;
    UINT Grouping;
    LPWSTR lpDecimalSep;
    LPWSTR lpThousandSep;
    UINT NegativeOrder;
    UINT PositiveOrder;
    LPWSTR lpCurrencySymbol;
} CURRENCYFMTW;

// Formats lpValue, a plain number (an optional "-", digits and at most one "."), rounded to
// the digits asked for. Without a format record the host's locale gives the separators,
// grouping, symbol and orders (the "C" locale until a host chooses). Answers the units written
// with the terminating zero, or with cchNumber 0 the units needed; 0 with
// ERROR_INVALID_PARAMETER for a text that is not a plain number or a bad record, or
// ERROR_INSUFFICIENT_BUFFER.
int GetNumberFormatW(LCID Locale, DWORD dwFlags, LPCWSTR lpValue, const NUMBERFMTW* lpFormat,
                     LPWSTR lpNumberStr, int cchNumber);
int GetCurrencyFormatW(LCID Locale, DWORD dwFlags, LPCWSTR lpValue, const CURRENCYFMTW* lpFormat,
                       LPWSTR lpCurrencyStr, int cchCurrency);

// Not a Windows function: the POSIX name of the locale the host chose ("C" until it chooses).
std::string chosen_locale_name();
