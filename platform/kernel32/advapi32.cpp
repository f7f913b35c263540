// The written rule by which IsTextUnicode tells UTF-16 text from 8-bit text.
#include "platform/kernel32/advapi32.h"

#include <cstdint>

namespace {

constexpr int pairs_looked_at = 5;

struct parity_counts {
    int odd_zeros = 0;  // pairs whose second byte alone is 0
    int even_zeros = 0; // pairs whose first byte alone is 0
    int null_pairs = 0;
    bool all_ascii = true;
    bool has_control = false;
};

// Counts the pairs with (low, high) read in the given order.
parity_counts count_pairs(const uint8_t* bytes, int pairs, bool reversed) {
    parity_counts c;
    for (int i = 0; i < pairs; ++i) {
        uint8_t low = bytes[2 * i + (reversed ? 1 : 0)];
        uint8_t high = bytes[2 * i + (reversed ? 0 : 1)];
        if (low == 0 && high == 0) {
            ++c.null_pairs;
            c.all_ascii = false;
            continue;
        }
        if (high == 0) ++c.odd_zeros;
        if (low == 0) ++c.even_zeros;
        if (high != 0 || low >= 0x80) c.all_ascii = false;
        if (high == 0 && (low == '\t' || low == '\n' || low == '\r' || low == ' '))
            c.has_control = true;
    }
    return c;
}

// The STATISTICS, ASCII16 and CONTROLS bits (little-endian positions) for one byte order.
int unit_tests(const parity_counts& c, int pairs) {
    bool statistics = c.null_pairs == 0 && c.even_zeros == 0 && 2 * c.odd_zeros >= pairs;
    if (!statistics) return 0;
    int found = IS_TEXT_UNICODE_STATISTICS;
    if (c.all_ascii) found |= IS_TEXT_UNICODE_ASCII16;
    if (c.has_control) found |= IS_TEXT_UNICODE_CONTROLS;
    return found;
}

} // namespace

BOOL IsTextUnicode(LPCVOID lpv, int iSize, LPINT lpiResult) {
    int asked = lpiResult ? *lpiResult : ~0;
    int found = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(lpv);
    if (!bytes || iSize < 2 || (iSize & 1)) {
        if (bytes && iSize > 0 && (iSize & 1)) found |= IS_TEXT_UNICODE_ODD_LENGTH;
    } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        found |= IS_TEXT_UNICODE_SIGNATURE;
    } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        found |= IS_TEXT_UNICODE_REVERSE_SIGNATURE;
    } else {
        int pairs = iSize / 2 < pairs_looked_at ? iSize / 2 : pairs_looked_at;
        parity_counts normal = count_pairs(bytes, pairs, false);
        parity_counts reversed = count_pairs(bytes, pairs, true);
        found |= unit_tests(normal, pairs);
        found |= unit_tests(reversed, pairs) << 4;
        if (normal.null_pairs) found |= IS_TEXT_UNICODE_NULL_BYTES;
    }
    found &= asked;
    if (lpiResult) *lpiResult = found;
    return (found & (IS_TEXT_UNICODE_UNICODE_MASK | IS_TEXT_UNICODE_REVERSE_MASK)) ? TRUE : FALSE;
}
