// Renaming font data: a TrueType or OpenType face gets a name table of its own that names it
// by one family alone, so that an installed copy answers to that name and to no other.
#include "graphics/font.h"

#include <cstring>

namespace gool {

namespace {

constexpr size_t offset_table_size = 12;
constexpr size_t table_record_size = 16;
constexpr uint16_t max_tables = 512;

uint16_t read16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
void write16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void write32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The sum of the big-endian 32-bit words of a table, its last word padded with zeros.
uint32_t table_checksum(const uint8_t* p, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint8_t word[4] = {0, 0, 0, 0};
        std::memcpy(word, p + i, length - i < 4 ? length - i : 4);
        sum += read32(word);
    }
    return sum;
}

// A name table (format 0) with the family (1), full (4) and PostScript (6) names, each for
// the Windows platform in Unicode (3, 1, US English) and for the Macintosh platform in Roman
// (1, 0, English).
void build_name_table(const tool::string& family, tool::array<uint8_t>& out) {
    static const uint16_t ids[] = {1, 4, 6};
    const int n = family.length();
    const int records = 6;
    const size_t header = 6 + size_t(records) * 12;
    const size_t wide = size_t(n) * 2;
    out.set_size(int(header + wide + size_t(n)));
    uint8_t* p = out.head();
    std::memset(p, 0, size_t(out.size()));
    write16(p, 0);
    write16(p + 2, records);
    write16(p + 4, uint32_t(header));
    uint8_t* r = p + 6;
    // Records sorted by platform, encoding, language and name id; the strings are shared.
    for (int platform = 0; platform < 2; ++platform)
        for (uint16_t id : ids) {
            bool mac = platform == 0;
            write16(r, mac ? 1 : 3);
            write16(r + 2, mac ? 0 : 1);
            write16(r + 4, mac ? 0 : 0x409);
            write16(r + 6, id);
            write16(r + 8, uint32_t(mac ? size_t(n) : wide));
            write16(r + 10, uint32_t(mac ? wide : 0));
            r += 12;
        }
    uint8_t* strings = p + header;
    for (int i = 0; i < n; ++i) {
        strings[2 * i] = 0;
        strings[2 * i + 1] = uint8_t(family.c_str()[i]);
        strings[wide + size_t(i)] = uint8_t(family.c_str()[i]);
    }
}

} // namespace

bool rename_font_family(const void* data, size_t count, const tool::string& family,
                        tool::array<uint8_t>& out) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || count < offset_table_size || count > 0x7FFFFFF0u) return false;
    if (family.length() == 0 || family.length() > 63) return false;
    for (int i = 0; i < family.length(); ++i) {
        unsigned char c = uint8_t(family.c_str()[i]);
        if (c < 0x20 || c >= 0x7F) return false;
    }
    uint32_t version = read32(bytes);
    if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ &&
        version != 0x74727565u /* true */)
        return false;
    uint16_t tables = read16(bytes + 4);
    if (tables == 0 || tables > max_tables ||
        offset_table_size + size_t(tables) * table_record_size > count)
        return false;
    int name_record = -1;
    for (uint16_t i = 0; i < tables; ++i) {
        const uint8_t* record = bytes + offset_table_size + size_t(i) * table_record_size;
        uint32_t offset = read32(record + 8);
        uint32_t length = read32(record + 12);
        if (offset > count || length > count - offset) return false;
        if (std::memcmp(record, "name", 4) == 0) name_record = int(i);
    }
    if (name_record < 0) return false;

    tool::array<uint8_t> names;
    build_name_table(family, names);
    size_t padded = (count + 3) & ~size_t(3);
    out.set_size(int(padded + size_t(names.size())));
    std::memset(out.head(), 0, size_t(out.size()));
    std::memcpy(out.head(), bytes, count);
    std::memcpy(out.head() + padded, names.head(), size_t(names.size()));
    uint8_t* record = out.head() + offset_table_size + size_t(name_record) * table_record_size;
    write32(record + 4, table_checksum(names.head(), size_t(names.size())));
    write32(record + 8, uint32_t(padded));
    write32(record + 12, uint32_t(names.size()));
    return true;
}

} // namespace gool
