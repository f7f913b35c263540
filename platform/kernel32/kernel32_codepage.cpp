// Code-page conversions: UTF-8 (the ANSI and OEM code pages) through the foundation's codec,
// every other code page through iconv, with one cached descriptor per code page and direction.
#include "platform/kernel32/kernel32_codepage.h"

#include "core/tool_utf.h"
#include "platform/kernel32/kernel32.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char* host_utf16 = "UTF-16LE";
#else
constexpr const char* host_utf16 = "UTF-16BE";
#endif

// How a code page's conversions may be asked for.
enum class page_kind : uint8_t {
    plain,    // a single- or double-byte table
    unicode,  // UTF-16, UTF-32: no default character, code units wider than a byte
    stateful, // escape-sequence encodings and UTF-7: no flags
    gb18030,  // no flags but the invalid-character ones
};

struct code_page_row {
    UINT code_page;
    const char* iconv_name;
    uint8_t max_char_size;
    uint8_t unit_width; // bytes of a code unit (the zero of a -1 length has this width)
    page_kind kind;
    BYTE lead_bytes[6]; // inclusive ranges of double-byte lead bytes, ended by zeros
};

// Code pages by number. Single-byte pages take one row form; double-byte ones name their lead
// byte ranges.
const code_page_row code_pages[] = {
    {37, "IBM037", 1, 1, page_kind::plain, {}},
    {437, "IBM437", 1, 1, page_kind::plain, {}},
    {500, "IBM500", 1, 1, page_kind::plain, {}},
    {708, "ASMO-708", 1, 1, page_kind::plain, {}},
    {737, "CP737", 1, 1, page_kind::plain, {}},
    {775, "IBM775", 1, 1, page_kind::plain, {}},
    {850, "IBM850", 1, 1, page_kind::plain, {}},
    {852, "IBM852", 1, 1, page_kind::plain, {}},
    {855, "IBM855", 1, 1, page_kind::plain, {}},
    {857, "IBM857", 1, 1, page_kind::plain, {}},
    {858, "IBM858", 1, 1, page_kind::plain, {}},
    {860, "IBM860", 1, 1, page_kind::plain, {}},
    {861, "IBM861", 1, 1, page_kind::plain, {}},
    {862, "IBM862", 1, 1, page_kind::plain, {}},
    {863, "IBM863", 1, 1, page_kind::plain, {}},
    {864, "IBM864", 1, 1, page_kind::plain, {}},
    {865, "IBM865", 1, 1, page_kind::plain, {}},
    {866, "IBM866", 1, 1, page_kind::plain, {}},
    {869, "IBM869", 1, 1, page_kind::plain, {}},
    {870, "IBM870", 1, 1, page_kind::plain, {}},
    {874, "WINDOWS-874", 1, 1, page_kind::plain, {}},
    {875, "IBM875", 1, 1, page_kind::plain, {}},
    {932, "CP932", 2, 1, page_kind::plain, {0x81, 0x9F, 0xE0, 0xFC}},
    {936, "GBK", 2, 1, page_kind::plain, {0x81, 0xFE}},
    {949, "CP949", 2, 1, page_kind::plain, {0x81, 0xFE}},
    {950, "CP950", 2, 1, page_kind::plain, {0x81, 0xFE}},
    {1026, "IBM1026", 1, 1, page_kind::plain, {}},
    {1047, "IBM1047", 1, 1, page_kind::plain, {}},
    {1140, "IBM1140", 1, 1, page_kind::plain, {}},
    {1141, "IBM1141", 1, 1, page_kind::plain, {}},
    {1142, "IBM1142", 1, 1, page_kind::plain, {}},
    {1143, "IBM1143", 1, 1, page_kind::plain, {}},
    {1144, "IBM1144", 1, 1, page_kind::plain, {}},
    {1145, "IBM1145", 1, 1, page_kind::plain, {}},
    {1146, "IBM1146", 1, 1, page_kind::plain, {}},
    {1147, "IBM1147", 1, 1, page_kind::plain, {}},
    {1148, "IBM1148", 1, 1, page_kind::plain, {}},
    {1149, "IBM1149", 1, 1, page_kind::plain, {}},
    {1200, "UTF-16LE", 4, 2, page_kind::unicode, {}},
    {1201, "UTF-16BE", 4, 2, page_kind::unicode, {}},
    {1250, "CP1250", 1, 1, page_kind::plain, {}},
    {1251, "CP1251", 1, 1, page_kind::plain, {}},
    {1252, "CP1252", 1, 1, page_kind::plain, {}},
    {1253, "CP1253", 1, 1, page_kind::plain, {}},
    {1254, "CP1254", 1, 1, page_kind::plain, {}},
    {1255, "CP1255", 1, 1, page_kind::plain, {}},
    {1256, "CP1256", 1, 1, page_kind::plain, {}},
    {1257, "CP1257", 1, 1, page_kind::plain, {}},
    {1258, "CP1258", 1, 1, page_kind::plain, {}},
    {1361, "JOHAB", 2, 1, page_kind::plain, {0x84, 0xD3, 0xD8, 0xDE, 0xE0, 0xF9}},
    {10000, "MACINTOSH", 1, 1, page_kind::plain, {}},
    {10007, "MAC-CYRILLIC", 1, 1, page_kind::plain, {}},
    {10029, "MAC-CENTRALEUROPE", 1, 1, page_kind::plain, {}},
    {10079, "MAC-IS", 1, 1, page_kind::plain, {}},
    {12000, "UTF-32LE", 4, 4, page_kind::unicode, {}},
    {12001, "UTF-32BE", 4, 4, page_kind::unicode, {}},
    {20127, "ASCII", 1, 1, page_kind::plain, {}},
    {20273, "IBM273", 1, 1, page_kind::plain, {}},
    {20277, "IBM277", 1, 1, page_kind::plain, {}},
    {20278, "IBM278", 1, 1, page_kind::plain, {}},
    {20280, "IBM280", 1, 1, page_kind::plain, {}},
    {20284, "IBM284", 1, 1, page_kind::plain, {}},
    {20285, "IBM285", 1, 1, page_kind::plain, {}},
    {20290, "IBM290", 1, 1, page_kind::plain, {}},
    {20297, "IBM297", 1, 1, page_kind::plain, {}},
    {20420, "IBM420", 1, 1, page_kind::plain, {}},
    {20423, "IBM423", 1, 1, page_kind::plain, {}},
    {20424, "IBM424", 1, 1, page_kind::plain, {}},
    {20866, "KOI8-R", 1, 1, page_kind::plain, {}},
    {20871, "IBM871", 1, 1, page_kind::plain, {}},
    {20880, "IBM880", 1, 1, page_kind::plain, {}},
    {20905, "IBM905", 1, 1, page_kind::plain, {}},
    {20932, "EUC-JP", 3, 1, page_kind::plain, {0x8E, 0x8F, 0xA1, 0xFE}},
    {20936, "GB2312", 2, 1, page_kind::plain, {0xA1, 0xFE}},
    {21025, "IBM1025", 1, 1, page_kind::plain, {}},
    {21866, "KOI8-U", 1, 1, page_kind::plain, {}},
    {28591, "ISO-8859-1", 1, 1, page_kind::plain, {}},
    {28592, "ISO-8859-2", 1, 1, page_kind::plain, {}},
    {28593, "ISO-8859-3", 1, 1, page_kind::plain, {}},
    {28594, "ISO-8859-4", 1, 1, page_kind::plain, {}},
    {28595, "ISO-8859-5", 1, 1, page_kind::plain, {}},
    {28596, "ISO-8859-6", 1, 1, page_kind::plain, {}},
    {28597, "ISO-8859-7", 1, 1, page_kind::plain, {}},
    {28598, "ISO-8859-8", 1, 1, page_kind::plain, {}},
    {28599, "ISO-8859-9", 1, 1, page_kind::plain, {}},
    {28603, "ISO-8859-13", 1, 1, page_kind::plain, {}},
    {28605, "ISO-8859-15", 1, 1, page_kind::plain, {}},
    {38598, "ISO-8859-8", 1, 1, page_kind::plain, {}},
    {50220, "ISO-2022-JP", 5, 1, page_kind::stateful, {}},
    {50221, "ISO-2022-JP", 5, 1, page_kind::stateful, {}},
    {50222, "ISO-2022-JP", 5, 1, page_kind::stateful, {}},
    {50225, "ISO-2022-KR", 5, 1, page_kind::stateful, {}},
    {50930, "IBM930", 5, 1, page_kind::stateful, {}},
    {50933, "IBM933", 5, 1, page_kind::stateful, {}},
    {50935, "IBM935", 5, 1, page_kind::stateful, {}},
    {50937, "IBM937", 5, 1, page_kind::stateful, {}},
    {50939, "IBM939", 5, 1, page_kind::stateful, {}},
    {51932, "EUC-JP", 3, 1, page_kind::plain, {0x8E, 0x8F, 0xA1, 0xFE}},
    {51936, "EUC-CN", 2, 1, page_kind::plain, {0xA1, 0xFE}},
    {51949, "EUC-KR", 2, 1, page_kind::plain, {0xA1, 0xFE}},
    {54936, "GB18030", 4, 1, page_kind::gb18030, {}},
    {65000, "UTF-7", 5, 1, page_kind::stateful, {}},
};

// The row of a code page, the ANSI, OEM and thread pages being UTF-8 (no row); null when the
// code page is unknown.
const code_page_row* find_row(UINT code_page) {
    for (const code_page_row& row : code_pages)
        if (row.code_page == code_page) return &row;
    return nullptr;
}

// The code page a number stands for: the ANSI, OEM and thread pages are UTF-8 and the Mac page
// is Mac Roman.
UINT resolve(UINT code_page) {
    switch (code_page) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
        return CP_UTF8;
    case CP_MACCP:
        return 10000;
    default:
        return code_page;
    }
}

enum class direction : uint8_t { to_wide, from_wide };

// An iconv descriptor for one code page and direction. Its lock is held for a whole
// conversion, since a descriptor carries shift state; the descriptor is reset before each one.
struct converter {
    UINT code_page;
    direction way;
    iconv_t descriptor;
    std::mutex lock;
};

// The descriptors opened so far (a failed open is kept as well, so it is not retried). They
// live as long as the process: conversions may run while static objects are destroyed.
struct converter_cache {
    std::mutex lock;
    std::vector<std::unique_ptr<converter>> converters;
};

converter_cache& cache() {
    static converter_cache* instance = new converter_cache;
    return *instance;
}

converter* find_converter(const code_page_row& row, direction way) {
    converter_cache& c = cache();
    std::lock_guard<std::mutex> hold(c.lock);
    for (const std::unique_ptr<converter>& entry : c.converters)
        if (entry->code_page == row.code_page && entry->way == way)
            return entry->descriptor == iconv_t(-1) ? nullptr : entry.get();
    auto entry = std::make_unique<converter>();
    entry->code_page = row.code_page;
    entry->way = way;
    entry->descriptor = way == direction::to_wide ? iconv_open(host_utf16, row.iconv_name)
                                                  : iconv_open(row.iconv_name, host_utf16);
    converter* found = entry->descriptor == iconv_t(-1) ? nullptr : entry.get();
    c.converters.push_back(std::move(entry));
    return found;
}

// Collects output: stores what fits into the caller's buffer and counts everything.
template <class T>
struct output {
    T* buffer;
    size_t capacity;
    size_t produced = 0;

    void put(const T* units, size_t n) {
        if (produced < capacity) {
            size_t fit = std::min(n, capacity - produced);
            std::memcpy(buffer + produced, units, fit * sizeof(T));
        }
        produced += n;
    }
};

// The result of a conversion by the Windows rules: the count for a size query (capacity 0),
// the count written when it fitted, else 0 with ERROR_INSUFFICIENT_BUFFER.
int finish(size_t produced, size_t capacity) {
    if (produced > size_t(INT_MAX)) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return 0;
    }
    if (capacity != 0 && produced > capacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return int(produced);
}

int fail(DWORD code) {
    SetLastError(code);
    return 0;
}

// Byte length of a zero-terminated text whose code units are width bytes, the zero included.
size_t terminated_length(const char* text, unsigned width) {
    if (width == 1) return std::strlen(text) + 1;
    for (size_t i = 0;; i += width) {
        bool zero = true;
        for (unsigned k = 0; k < width; ++k)
            zero = zero && text[i + k] == 0;
        if (zero) return i + width;
    }
}

size_t terminated_length(const char16_t* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n + 1;
}

DWORD allowed_to_wide_flags(const code_page_row* row) {
    if (!row || row->kind == page_kind::gb18030) return MB_ERR_INVALID_CHARS;
    if (row->kind == page_kind::stateful) return 0;
    return MB_PRECOMPOSED | MB_ERR_INVALID_CHARS;
}

DWORD allowed_from_wide_flags(const code_page_row* row) {
    if (!row || row->kind == page_kind::gb18030) return WC_ERR_INVALID_CHARS;
    if (row->kind == page_kind::stateful) return 0;
    return WC_NO_BEST_FIT_CHARS | WC_DEFAULTCHAR;
}

int iconv_to_wide(converter& c, const code_page_row& row, DWORD flags, const char* input,
                  size_t length, char16_t* buffer, size_t capacity) {
    std::lock_guard<std::mutex> hold(c.lock);
    iconv(c.descriptor, nullptr, nullptr, nullptr, nullptr);
    output<char16_t> out{buffer, capacity};
    char* in = const_cast<char*>(input);
    size_t left = length;
    const char16_t replacement = char16_t(tool::replacement_character);
    while (left > 0) {
        char16_t chunk[512];
        char* at = reinterpret_cast<char*>(chunk);
        size_t room = sizeof chunk;
        size_t r = iconv(c.descriptor, &in, &left, &at, &room);
        int error = r == size_t(-1) ? errno : 0;
        out.put(chunk, size_t(at - reinterpret_cast<char*>(chunk)) / sizeof(char16_t));
        if (error == 0 || error == E2BIG) continue;
        if (error != EILSEQ && error != EINVAL) return fail(ERROR_INVALID_PARAMETER);
        if (flags & MB_ERR_INVALID_CHARS) return fail(ERROR_NO_UNICODE_TRANSLATION);
        out.put(&replacement, 1);
        // An invalid byte is skipped alone, so that a byte a lead byte did not accept is read
        // again by itself; an incomplete sequence ends the input.
        size_t skip = error == EINVAL ? left : std::min<size_t>(row.unit_width, left);
        in += skip;
        left -= skip;
    }
    return finish(out.produced, capacity);
}

// Writes the replacement of a character the code page lacks: the caller's default bytes
// (after a return to the initial shift state), or the page's own "?" (U+FFFD for the Unicode
// pages) converted through the descriptor.
void put_default(converter& c, const code_page_row& row, const char* default_bytes,
                 output<char>& out) {
    char chunk[16];
    char* at = chunk;
    size_t room = sizeof chunk;
    if (default_bytes) {
        iconv(c.descriptor, nullptr, nullptr, &at, &room);
        out.put(chunk, size_t(at - chunk));
        out.put(default_bytes, std::strlen(default_bytes));
        return;
    }
    char16_t unit = row.kind == page_kind::unicode ? char16_t(tool::replacement_character) : u'?';
    char* in = reinterpret_cast<char*>(&unit);
    size_t left = sizeof unit;
    iconv(c.descriptor, &in, &left, &at, &room);
    out.put(chunk, size_t(at - chunk));
}

int iconv_from_wide(converter& c, const code_page_row& row, DWORD flags, const char16_t* input,
                    size_t count, char* buffer, size_t capacity, const char* default_bytes,
                    BOOL* used_default) {
    std::lock_guard<std::mutex> hold(c.lock);
    iconv(c.descriptor, nullptr, nullptr, nullptr, nullptr);
    output<char> out{buffer, capacity};
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(input));
    size_t left = count * sizeof(char16_t);
    bool defaulted = false;
    while (left > 0) {
        char chunk[1024];
        char* at = chunk;
        size_t room = sizeof chunk;
        size_t r = iconv(c.descriptor, &in, &left, &at, &room);
        int error = r == size_t(-1) ? errno : 0;
        out.put(chunk, size_t(at - chunk));
        if (error == 0 || error == E2BIG) continue;
        if (error != EILSEQ && error != EINVAL) return fail(ERROR_INVALID_PARAMETER);
        if (flags & WC_ERR_INVALID_CHARS) return fail(ERROR_NO_UNICODE_TRANSLATION);
        defaulted = true;
        put_default(c, row, default_bytes, out);
        // One replacement per character: a surrogate pair is skipped whole.
        const char16_t* unit = reinterpret_cast<const char16_t*>(in);
        size_t units_left = left / sizeof(char16_t);
        bool pair =
            units_left >= 2 && tool::is_high_surrogate(unit[0]) && tool::is_low_surrogate(unit[1]);
        size_t skip = error == EINVAL ? units_left : pair ? 2 : 1;
        in += skip * sizeof(char16_t);
        left -= skip * sizeof(char16_t);
    }
    // Returns the output to its initial shift state.
    for (;;) {
        char chunk[64];
        char* at = chunk;
        size_t room = sizeof chunk;
        size_t r = iconv(c.descriptor, nullptr, nullptr, &at, &room);
        out.put(chunk, size_t(at - chunk));
        if (r != size_t(-1) || errno != E2BIG) break;
    }
    if (used_default) *used_default = defaulted ? TRUE : FALSE;
    return finish(out.produced, capacity);
}

} // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr) ||
        static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr))
        return fail(ERROR_INVALID_PARAMETER);
    UINT page = resolve(CodePage);
    const code_page_row* row = page == CP_UTF8 ? nullptr : find_row(page);
    if (page != CP_UTF8 && !row) return fail(ERROR_INVALID_PARAMETER);
    if (dwFlags & ~allowed_to_wide_flags(row)) return fail(ERROR_INVALID_FLAGS);
    size_t length = cbMultiByte == -1 ? terminated_length(lpMultiByteStr, row ? row->unit_width : 1)
                                      : size_t(cbMultiByte);
    size_t capacity = size_t(cchWideChar);
    if (!row) {
        tool::ill_formed mode =
            dwFlags & MB_ERR_INVALID_CHARS ? tool::ill_formed::stop : tool::ill_formed::replace;
        tool::utf_conversion r =
            tool::utf8_to_utf16_strict(reinterpret_cast<const uint8_t*>(lpMultiByteStr), length,
                                       lpWideCharStr, capacity, mode);
        if (r.ill_formed_met && mode == tool::ill_formed::stop)
            return fail(ERROR_NO_UNICODE_TRANSLATION);
        return finish(r.produced, capacity);
    }
    converter* c = find_converter(*row, direction::to_wide);
    if (!c) return fail(ERROR_INVALID_PARAMETER);
    return iconv_to_wide(*c, *row, dwFlags, lpMultiByteStr, length, lpWideCharStr, capacity);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr) ||
        static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr))
        return fail(ERROR_INVALID_PARAMETER);
    UINT page = resolve(CodePage);
    const code_page_row* row = page == CP_UTF8 ? nullptr : find_row(page);
    if (page != CP_UTF8 && !row) return fail(ERROR_INVALID_PARAMETER);
    bool unicode_page = !row || row->kind == page_kind::unicode || row->code_page == CP_UTF7;
    if (unicode_page && (lpDefaultChar || lpUsedDefaultChar)) return fail(ERROR_INVALID_PARAMETER);
    if (dwFlags & ~allowed_from_wide_flags(row)) return fail(ERROR_INVALID_FLAGS);
    size_t count = cchWideChar == -1 ? terminated_length(lpWideCharStr) : size_t(cchWideChar);
    size_t capacity = size_t(cbMultiByte);
    if (!row) {
        tool::ill_formed mode =
            dwFlags & WC_ERR_INVALID_CHARS ? tool::ill_formed::stop : tool::ill_formed::replace;
        tool::utf_conversion r = tool::utf16_to_utf8_strict(
            lpWideCharStr, count, reinterpret_cast<uint8_t*>(lpMultiByteStr), capacity, mode);
        if (r.ill_formed_met && mode == tool::ill_formed::stop)
            return fail(ERROR_NO_UNICODE_TRANSLATION);
        return finish(r.produced, capacity);
    }
    converter* c = find_converter(*row, direction::from_wide);
    if (!c) return fail(ERROR_INVALID_PARAMETER);
    return iconv_from_wide(*c, *row, dwFlags, lpWideCharStr, count, lpMultiByteStr, capacity,
                           lpDefaultChar, lpUsedDefaultChar);
}

BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo) {
    if (!lpCPInfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT page = resolve(CodePage);
    CPINFO info{};
    info.DefaultChar[0] = '?';
    if (page == CP_UTF8) {
        info.MaxCharSize = 4;
        *lpCPInfo = info;
        return TRUE;
    }
    const code_page_row* row = find_row(page);
    converter* c = row ? find_converter(*row, direction::from_wide) : nullptr;
    if (!c) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info.MaxCharSize = row->max_char_size;
    std::memcpy(info.LeadByte, row->lead_bytes, sizeof row->lead_bytes);
    // The default character is "?" as the code page writes it (not 0x3F in EBCDIC pages).
    char bytes[MAX_DEFAULTCHAR + 8] = {};
    BOOL used = FALSE;
    int n = iconv_from_wide(*c, *row, 0, u"?", 1, bytes, sizeof bytes, nullptr, &used);
    if (n > 0 && n <= MAX_DEFAULTCHAR) std::memcpy(info.DefaultChar, bytes, size_t(n));
    *lpCPInfo = info;
    return TRUE;
}

BOOL IsValidCodePage(UINT CodePage) {
    if (CodePage == CP_UTF8) return TRUE;
    const code_page_row* row = find_row(CodePage);
    return row && find_converter(*row, direction::to_wide) ? TRUE : FALSE;
}

UINT GetACP() {
    return CP_UTF8;
}
UINT GetOEMCP() {
    return CP_UTF8;
}
