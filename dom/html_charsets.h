// Charsets of HTML input: the charset-name table, the byte decoders the scanners read one
// character at a time through, and the decoding of a whole byte run of a named charset.
#pragma once

#include "core/tool_string.h"

#include <cstdint>

namespace html {

// The code page of a charset name (ASCII case ignored); 0 for names that the table does not
// hold, for names shorter than 4 or longer than 33 characters, and for "system".
uint32_t charset_code_page(const char* name, int length);
uint32_t charset_code_page(const char* name);

// White space of the scanners: space, TAB, LF, CR and form feed.
constexpr bool is_space_char(uint32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// How a decoder turns bytes into characters.
enum class decoder_kind : uint8_t {
    utf8,        // the engine's UTF-8 reading
    single_byte, // one byte, one character, through a table of the code page
    multi_byte,  // sequences of the code page through MultiByteToWideChar
};

// A byte decoder: the code page it was chosen for and what reads it. Code page 0 (the system
// ANSI code page) and code pages this platform cannot convert decode as the ANSI code page,
// which is UTF-8 here, so that no text of an unknown charset is lost.
struct byte_decoder {
    uint32_t code_page = 0;
    decoder_kind kind = decoder_kind::utf8;
    // single_byte: the characters of the 256 bytes (process-wide, never freed).
    const char16_t* table = nullptr;
};

// The decoder of a code page (65001 UTF-8; else GetCPInfo decides between the single-byte
// and the multi-byte decoder).
byte_decoder decoder_for_code_page(uint32_t code_page);

// Decodes one character at position (position < end) and moves position past it; reads no
// byte at or past end. UTF-8: overlong, surrogate, out-of-range and cut sequences give
// U+FFFD over the bytes they take; a byte that starts no sequence gives U+0002. The code-page
// decoders give the character the code page maps the bytes to, U+FFFD (or the byte itself
// when it is ASCII) where the conversion fails; at least one byte is consumed.
uint32_t decode_utf8_char(const uint8_t*& position, const uint8_t* end);
uint32_t decode_code_page_char(const byte_decoder& decoder, const uint8_t*& position,
                               const uint8_t* end);

// Decodes length bytes of the named charset into out: false, out unchanged, when the charset
// table gives code page 0 (unknown names and "system") or the code page cannot be converted
// here. UTF-8 through the foundation's codec, any other page through MultiByteToWideChar.
[[nodiscard]] bool from_charset_bytes(tool::ustring& out, const char* charset, const uint8_t* bytes,
                                      int length);

} // namespace html
