// The entity table, the reference decoder of the HTML scanner and the hashed table of the
// markup tokenizer.
#include "dom/html_entities.h"

#include "core/tool_utf.h"
#include "dom/html_entity_table.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace html {

namespace {

// Windows-1252 characters of the bytes 0x80 to 0x9F; 0 where the code page has none.
const char16_t windows_1252_high[32] = {
    0,      0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0,      0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,      //
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178,
};

// Reads the number of a numeric reference as strtol does, over the whole rest: false when
// the digits do not take it all. The value saturates beyond the 32-bit range.
bool read_reference_number(const char* digits, int length, int base, long long& value) {
    char buffer[72];
    if (length < 0 || length >= int(sizeof buffer)) return false;
    std::memcpy(buffer, digits, size_t(length));
    buffer[length] = 0;
    char* stop = nullptr;
    long long v = std::strtoll(buffer, &stop, base);
    if (stop != buffer + length) return false;
    value = v;
    return true;
}

} // namespace

char16_t windows_1252_character(uint32_t byte) {
    return byte >= 0x80 && byte <= 0x9F ? windows_1252_high[byte - 0x80] : 0;
}

char16_t find_entity(const char* name, int length) {
    if (length < 2 || length > 8) return 0;
    int low = 0;
    int high = entity_row_count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        // Byte order of the row's name against the text, which may hold zero bytes.
        const char* row = entity_rows[middle].name;
        int row_length = int(std::strlen(row));
        int order = std::memcmp(row, name, size_t(std::min(row_length, length)));
        if (order == 0) order = row_length - length;
        if (order == 0) return entity_rows[middle].character;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

uint32_t decode_entity_ref(const char* text, int length) {
    if (length < 2) return '?';
    if (text[0] != '#') return find_entity(text, length);
    long long value = 0;
    bool whole = text[1] == 'x' ? read_reference_number(text + 2, length - 2, 16, value)
                                : read_reference_number(text + 1, length - 1, 10, value);
    if (!whole) return 0;
    if (value >= 128 && value <= 159) return windows_1252_character(uint32_t(value));
    // Values that are no character become the replacement character rather than the low 16
    // bits of the number, which would turn &#x10041; into "A".
    if (value < 0 || value > tool::max_code_point || tool::is_surrogate(uint32_t(value)))
        return tool::replacement_character;
    return uint32_t(value);
}

namespace {

struct hashed_entities {
    tool::hash_table<tool::string, char16_t> names{32};
    std::once_flag filled;
};

hashed_entities& hashed() {
    // Never destroyed: look-ups may come while static objects are destroyed.
    static hashed_entities* table = new hashed_entities;
    return *table;
}

} // namespace

char16_t entity_table::find(const tool::string& name) {
    hashed_entities& t = hashed();
    std::call_once(t.filled, [&t] {
        for (const entity_row& row : entity_rows)
            t.names.set(tool::string(row.name), row.character);
    });
    int index = t.names.index_of(name);
    return index < 0 ? 0 : t.names.value(index);
}

} // namespace html
