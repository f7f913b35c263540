// Base64 (RFC 4648, standard alphabet, "=" padding): an encoder that breaks lines after 72
// characters, and lenient decoders of 8-bit and UTF-16 text.
#pragma once

#include "core/tool_array.h"

#include <cstdint>

namespace tool {

// Receives encoded text: write takes a run of 8-bit characters.
class byte_output {
public:
    virtual bool write(const char* chars, int count) = 0;
    virtual ~byte_output() = default;
};

// Encodes count bytes, handing the text to the output one character at a time. Every three
// bytes give four characters; a line feed (10) follows every 72 characters. A last group of one
// byte gives two characters and "==", of two bytes three characters and "="; after it a line
// feed is written when its line already held at least one full group. Nothing for no bytes.
void base64_encode(byte_output& output, const uint8_t* bytes, int count);

// Decode text and append the bytes. Characters outside the alphabet (line breaks, "=", white
// space, anything else, and UTF-16 units above 255) are skipped; the rest give six bits each,
// and every eight bits make a byte; trailing bits that make no byte are dropped. Malformed input
// gives the bytes its alphabet characters spell, so both answer true.
bool base64_decode(const char* text, int count, array<uint8_t>& bytes);
bool base64_decode_bytes(const char16_t* text, int count, array<uint8_t>& bytes);

} // namespace tool
