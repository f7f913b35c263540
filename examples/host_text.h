/* Text helpers the examples share: the engine's texts are UTF-16 and the console's are UTF-8. */
#ifndef EXAMPLES_HOST_TEXT_H
#define EXAMPLES_HOST_TEXT_H

#include <vantle_value.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A zero-terminated UTF-16 copy of UTF-8 text (malformed bytes become U+FFFD); the caller frees
   it. Null when memory runs out. */
static inline VANTLE_UTF16* utf16_from_utf8(const char* text) {
    /* The smallest code point each sequence length may carry, indexed by length. An overlong form
       such as C0 80 decodes to 0, below least[2] = 0x80, and so becomes U+FFFD. */
    static const unsigned long least[5] = {0, 0, 0x80, 0x800, 0x10000};
    size_t size = strlen(text), n = 0, i = 0;
    /* One unit per input byte is enough: four bytes give at most two units, and each malformed
       step uses up at least one byte for its one unit. */
    VANTLE_UTF16* out = (VANTLE_UTF16*)malloc((size + 1) * sizeof(VANTLE_UTF16));
    if (!out) return NULL;
    while (i < size) {
        unsigned char c = (unsigned char)text[i];
        unsigned long code = 0xFFFD;
        /* Zero marks a byte that cannot start a sequence: a stray continuation byte (80 to BF) or
           F8 and above. */
        size_t length = c < 0x80   ? 1
                        : c < 0xC0 ? 0
                        : c < 0xE0 ? 2
                        : c < 0xF0 ? 3
                        : c < 0xF8 ? 4
                                   : 0;
        size_t k;
        if (length == 0 || i + length > size) {
            ++i;
        } else {
            /* The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
               0x07 for four. */
            code = length == 1 ? c : c & (0x7F >> length);
            for (k = 1; k < length && ((unsigned char)text[i + k] & 0xC0) == 0x80; ++k)
                code = (code << 6) | ((unsigned char)text[i + k] & 0x3F);
            /* Only the accepted bytes are skipped, so the byte that broke a sequence is decoded
               afresh. */
            i += k;
            if (k < length || code < least[length] || code > 0x10FFFF ||
                (code >= 0xD800 && code < 0xE000))
                code = 0xFFFD;
        }
        /* U+1F600 gives D83D and DE00. The low half needs no subtraction, since 0x10000 has its
           low ten bits clear. */
        if (code >= 0x10000) {
            out[n++] = (VANTLE_UTF16)(0xD800 + ((code - 0x10000) >> 10));
            code = 0xDC00 + (code & 0x3FF);
        }
        out[n++] = (VANTLE_UTF16)code;
    }
    out[n] = 0;
    return out;
}

/* Writes count UTF-16 units (or up to a zero unit when count is -1) as UTF-8. */
static inline void print_utf16(FILE* out, const VANTLE_UTF16* text, long count) {
    long i;
    for (i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
        unsigned long code = text[i];
        /* The look ahead stays inside the text: a counted text is checked against count, a
           terminated one has at least its zero unit there. */
        if (code >= 0xD800 && code < 0xDC00 && (count < 0 || i + 1 < count) &&
            text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (code >= 0xD800 && code < 0xE000)
            code = 0xFFFD;
        if (code < 0x80) {
            fputc((int)code, out);
        } else if (code < 0x800) {
            fputc((int)(0xC0 | (code >> 6)), out);
            fputc((int)(0x80 | (code & 0x3F)), out);
        } else if (code < 0x10000) {
            /* U+20AC is written as E2 82 AC. */
            fputc((int)(0xE0 | (code >> 12)), out);
            fputc((int)(0x80 | ((code >> 6) & 0x3F)), out);
            fputc((int)(0x80 | (code & 0x3F)), out);
        } else {
            fputc((int)(0xF0 | (code >> 18)), out);
            fputc((int)(0x80 | ((code >> 12) & 0x3F)), out);
            fputc((int)(0x80 | ((code >> 6) & 0x3F)), out);
            fputc((int)(0x80 | (code & 0x3F)), out);
        }
    }
}

#endif
