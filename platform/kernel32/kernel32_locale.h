// The user's default locale and its ISO 639 and ISO 3166 names.
#pragma once

#include "platform/kernel32/kernel32_time.h"
#include "platform/kernel32/win32_types.h"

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
