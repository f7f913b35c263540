// Kernel time, time-zone and locale services: system and local time, FILETIME conversions,
// the tick count, the time-zone record, date pictures and the locale's date and time texts.
#pragma once

#include "platform/kernel32/win32_types.h"

typedef DWORD LCID;
typedef DWORD LCTYPE;

// A broken-down time; wDayOfWeek counts 0 = Sunday to 6 = Saturday.
typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

// 100-ns ticks since 1601-01-01 00:00 UTC in two 32-bit halves.
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

// UTC = local time + Bias (minutes); StandardBias or DaylightBias is added to Bias while that
// part of the year is in force.
typedef struct _TIME_ZONE_INFORMATION {
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
} TIME_ZONE_INFORMATION, *PTIME_ZONE_INFORMATION, *LPTIME_ZONE_INFORMATION;

#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2
#define TIME_ZONE_ID_INVALID ((DWORD)0xFFFFFFFF)

// Every time reading goes through the platform clock (platform/host/host_clock.h).
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
// Milliseconds since the clock started; GetTickCount wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// FALSE with ERROR_INVALID_PARAMETER for a field out of range (year 1601 to 30827, month
// 1-12, a day of that month, hour below 24, minute and second below 60, milliseconds below
// 1000; wDayOfWeek is ignored).
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
// FALSE with ERROR_INVALID_PARAMETER for a count of 2^63 or more.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);

// The zone of the C library (TZ) at the platform clock's current time: Bias is the standard
// offset, DaylightBias the shift of daylight time (StandardBias 0); the names are the zone's
// abbreviations. The transition dates are not known here and stay zero. Answers
// TIME_ZONE_ID_DAYLIGHT while daylight time is in force, TIME_ZONE_ID_STANDARD outside it in
// a zone that has daylight time, and TIME_ZONE_ID_UNKNOWN in a zone without it.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation);

// The local time of a UTC time and the UTC time of a local time, by the zone's rule for that
// date (daylight time included), so that a date in the other season of the year gets its own
// offset. A null lpTimeZoneInformation names the zone of the C library (TZ); with a record,
// its fixed offset Bias + StandardBias is used (the records here carry no transition dates). A
// local time that a change to daylight time skips is read with the offset before the change;
// one that occurs twice is read as the first (daylight) one. FALSE with
// ERROR_INVALID_PARAMETER for a time out of SystemTimeToFileTime's range, before or after.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* lpTimeZoneInformation,
                                     const SYSTEMTIME* lpUniversalTime, LPSYSTEMTIME lpLocalTime);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* lpTimeZoneInformation,
                                     const SYSTEMTIME* lpLocalTime, LPSYSTEMTIME lpUniversalTime);

// Locales. Every locale id names the one locale the host chose (platform/host/host_locale.h,
// "C" by default).
#define LOCALE_NEUTRAL 0x0000
#define LOCALE_INVARIANT 0x007F
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

LCID GetThreadLocale();

// Compares two UTF-16 texts by the collation of the host's locale (code-point order in the "C"
// locale). A count of -1 reads up to a terminating zero. The only flag supported is
// NORM_IGNORECASE, which folds both texts to lower case by the locale's case table first.
// Answers CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 on bad parameters or flags.
#define NORM_IGNORECASE 0x00000001
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3
int CompareStringW(LCID Locale, DWORD dwCmpFlags, LPCWSTR lpString1, int cchCount1,
                   LPCWSTR lpString2, int cchCount2);

#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_USE_CP_ACP 0x40000000
#define LOCALE_RETURN_NUMBER 0x20000000

#define LOCALE_SDATE 0x0000001D
#define LOCALE_IDATE 0x00000021
#define LOCALE_ITIME 0x00000023
#define LOCALE_ITLZERO 0x00000025
#define LOCALE_S1159 0x00000028
#define LOCALE_S2359 0x00000029
#define LOCALE_SDAYNAME1 0x0000002A
#define LOCALE_SDAYNAME2 0x0000002B
#define LOCALE_SDAYNAME3 0x0000002C
#define LOCALE_SDAYNAME4 0x0000002D
#define LOCALE_SDAYNAME5 0x0000002E
#define LOCALE_SDAYNAME6 0x0000002F
#define LOCALE_SDAYNAME7 0x00000030
#define LOCALE_SABBREVDAYNAME1 0x00000031
#define LOCALE_SABBREVDAYNAME2 0x00000032
#define LOCALE_SABBREVDAYNAME3 0x00000033
#define LOCALE_SABBREVDAYNAME4 0x00000034
#define LOCALE_SABBREVDAYNAME5 0x00000035
#define LOCALE_SABBREVDAYNAME6 0x00000036
#define LOCALE_SABBREVDAYNAME7 0x00000037
#define LOCALE_SMONTHNAME1 0x00000038
#define LOCALE_SABBREVMONTHNAME1 0x00000044
#define LOCALE_ITIMEMARKPOSN 0x00001005
#define LOCALE_IFIRSTDAYOFWEEK 0x0000100C
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004

// The locale's value of one of the LCTYPE ids above (day and month names: SDAYNAME1 is
// Monday, SMONTHNAME1 to SMONTHNAME1 + 11 and SABBREVMONTHNAME1 to SABBREVMONTHNAME1 + 11 the
// months). With LOCALE_RETURN_NUMBER a numeric id (IDATE, ITIME, ITLZERO, IFIRSTDAYOFWEEK)
// writes its value as a DWORD into the buffer; IDEFAULTANSICODEPAGE is 65001 (UTF-8, the ANSI
// code page here) for every locale. Returns the characters written, the zero
// included (a DWORD counts as 2 WCHARs or 4 CHARs), or with cchData 0 the characters needed;
// 0 on failure with the last error: ERROR_INVALID_FLAGS (an id not provided, or
// LOCALE_RETURN_NUMBER with a text id), ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER.
// The 8-bit form answers UTF-8, the ANSI code page.
int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define DATE_USE_ALT_CALENDAR 0x00000004
#define DATE_YEARMONTH 0x00000008
#define DATE_LTRREADING 0x00000010
#define DATE_RTLREADING 0x00000020

// Writes the date (lpDate, or the local time when null) by the picture lpFormat, or without a
// picture by the locale's short date (DATE_SHORTDATE, also when no format flag is given).
// Picture elements: d, dd (day), ddd, dddd (day name), M, MM (month), MMM, MMMM (month name),
// y, yy (year of the century), yyyy (the year), g and gg (era: nothing is written), text in
// apostrophes ('' for one apostrophe); any other character stands for itself. Returns the
// characters written with the zero, or with cchDate 0 the characters needed; 0 on failure:
// ERROR_INVALID_FLAGS (a DATE_ flag beside a picture, or DATE_YEARMONTH and
// DATE_USE_ALT_CALENDAR, which are not provided), ERROR_INVALID_PARAMETER (a date out of
// SystemTimeToFileTime's range), ERROR_INSUFFICIENT_BUFFER. DATE_LONGDATE writes the day name,
// the month name, the day and the year in the order of the short date's fields
// ("dddd, MMMM d, yyyy" for month-day-year, "dddd, d MMMM yyyy" for day-month-year,
// "dddd, yyyy MMMM d" for year-month-day).
int GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat,
                   LPWSTR lpDateStr, int cchDate);

#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

// Writes the time (lpTime, or the local time when null; its date is not read) by the picture
// lpFormat, or without a picture by the locale's time format: "HH:mm:ss" or "H:mm:ss" on a
// 24-hour clock, "hh:mm:ss tt" or "h:mm:ss tt" on a 12-hour one (LOCALE_ITIME, LOCALE_ITLZERO).
// Picture elements: h, hh (12-hour clock), H, HH (24-hour clock), m, mm, s, ss, t (the first
// character of the AM or PM designator), tt (the designator), text in apostrophes ('' for one
// apostrophe); any other character stands for itself. The flags drop the minutes and seconds,
// the seconds, or the designator (each with the separator written before it), or force the
// 24-hour clock (which drops the designator too). Returns the characters written with the zero, or
// with cchTime 0 the characters needed; 0 on failure: ERROR_INVALID_FLAGS (another flag),
// ERROR_INVALID_PARAMETER (an hour above 23, a minute or second above 59, milliseconds above
// 999), ERROR_INSUFFICIENT_BUFFER.
int GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat,
                   LPWSTR lpTimeStr, int cchTime);
