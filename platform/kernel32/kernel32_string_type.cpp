// GetStringTypeW and GetStringTypeA over the generated table of character types.
#include "platform/kernel32/kernel32_string_type.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <cstring>

namespace {

// Finds a character's type by binary search in the generated ranges, which must be sorted and free
// of overlaps for the search to land; a unit outside them gets 0. Both entry points share one
// argument check and then write a type word for each input unit, so the output needs room for as
// many words as the input has units. The wide call looks up single 16-bit units, while the byte
// call first decodes a UTF-8 sequence.
WORD type_of(uint32_t unit) {
    int low = 0, high = string_type_range_count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        const string_type_range& r = string_type_ranges[middle];
        if (unit < r.first)
            high = middle - 1;
        else if (unit > r.last)
            low = middle + 1;
        else
            return r.types;
    }
    return 0;
}

// Pointers and count are tested first, so a call that is wrong in both ways reports
// ERROR_INVALID_PARAMETER.
bool check_call(DWORD info_type, const void* text, int count, LPWORD out) {
    if (!text || !out || count == 0 || count < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (info_type != CT_CTYPE1) {
        SetLastError(ERROR_INVALID_FLAGS);
        return false;
    }
    return true;
}

// The length of a UTF-8 sequence led by the byte, when the bytes that follow complete it; 0 for
// a byte that starts no valid sequence.
int sequence_length(const uint8_t* bytes, int available, uint32_t& code_point) {
    uint8_t lead = bytes[0];
    int length = lead < 0x80             ? 1
                 : (lead & 0xE0) == 0xC0 ? 2
                 : (lead & 0xF0) == 0xE0 ? 3
                 : (lead & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (length == 0 || length > available) return 0;
    // The lead byte keeps 7 - length bits: for E2 82 AC the mask is 0xFF >> 4 = 0x0F, which leaves
    // 2, and the two bytes after it make 0x20AC.
    code_point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        code_point = (code_point << 6) | (bytes[i] & 0x3F);
    }
    // Indexed by length. A value that would fit a shorter sequence is refused, so C0 80 does not
    // pass for 0.
    static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < smallest[length] || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

BOOL GetStringTypeW(DWORD dwInfoType, LPCWSTR lpSrcStr, int cchSrc, LPWORD lpCharType) {
    if (!check_call(dwInfoType, lpSrcStr, cchSrc, lpCharType)) return FALSE;
    if (cchSrc == -1) {
        cchSrc = 0;
        while (lpSrcStr[cchSrc])
            ++cchSrc;
        ++cchSrc;
    }
    for (int i = 0; i < cchSrc; ++i)
        lpCharType[i] = type_of(uint16_t(lpSrcStr[i]));
    return TRUE;
}

BOOL GetStringTypeA(LCID, DWORD dwInfoType, LPCSTR lpSrcStr, int cchSrc, LPWORD lpCharType) {
    if (!check_call(dwInfoType, lpSrcStr, cchSrc, lpCharType)) return FALSE;
    if (cchSrc == -1) cchSrc = int(std::strlen(lpSrcStr)) + 1;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(lpSrcStr);
    for (int i = 0; i < cchSrc;) {
        uint32_t code_point = 0;
        int length = sequence_length(bytes + i, cchSrc - i, code_point);
        if (length == 0) {
            // Only one byte is skipped, so a valid sequence right behind it is still found.
            lpCharType[i++] = 0;
            continue;
        }
        // A character outside the 16-bit units is typed by its high surrogate: none.
        WORD type = code_point <= 0xFFFF ? type_of(code_point) : 0;
        for (int k = 0; k < length; ++k)
            lpCharType[i + k] = type;
        i += length;
    }
    return TRUE;
}
