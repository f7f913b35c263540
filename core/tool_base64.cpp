// Base64 encoding with line breaks and lenient decoding.
#include "core/tool_base64.h"

namespace tool {

namespace {

constexpr char base64_alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int line_length = 72;

// The six-bit value of each byte, -1 outside the alphabet. A constant table, so that every
// thread sees it complete.
struct decoding_table {
    int8_t value[256];
    constexpr decoding_table() : value() {
        for (int i = 0; i < 256; ++i)
            value[i] = -1;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(base64_alphabet[i])] = int8_t(i);
    }
};
constexpr decoding_table decoding;

void put(byte_output& output, char c) {
    output.write(&c, 1);
}

template <class Unit>
void decode(const Unit* text, int count, array<uint8_t>& bytes) {
    uint32_t bits = 0;
    int held = 0;
    for (int i = 0; text && i < count; ++i) {
        uint32_t unit = uint32_t(text[i]);
        if (unit > 255) continue;
        int value = decoding.value[unit];
        if (value < 0) continue;
        bits = (bits << 6) | uint32_t(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push(uint8_t(bits >> held));
            bits &= (1u << held) - 1;
        }
    }
}

} // namespace

void base64_encode(byte_output& output, const uint8_t* bytes, int count) {
    if (!bytes || count <= 0) return;
    int column = 0;
    int i = 0;
    for (; i + 3 <= count; i += 3) {
        uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            put(output, base64_alphabet[(group >> shift) & 63]);
        column += 4;
        if (column >= line_length) {
            put(output, '\n');
            column = 0;
        }
    }
    int rest = count - i;
    if (rest == 0) return;
    uint32_t group = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
    put(output, base64_alphabet[(group >> 18) & 63]);
    put(output, base64_alphabet[(group >> 12) & 63]);
    put(output, rest == 2 ? base64_alphabet[(group >> 6) & 63] : '=');
    put(output, '=');
    if (column > 0) put(output, '\n');
}

bool base64_decode(const char* text, int count, array<uint8_t>& bytes) {
    decode(reinterpret_cast<const unsigned char*>(text), count, bytes);
    return true;
}

bool base64_decode_bytes(const char16_t* text, int count, array<uint8_t>& bytes) {
    decode(text, count, bytes);
    return true;
}

} // namespace tool
