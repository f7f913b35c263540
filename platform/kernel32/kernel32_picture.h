// Shared by the locale's date and time texts (GetDateFormatW, GetTimeFormatW, GetLocaleInfoW):
// the elements of a date or time picture and copying a text out by the Windows buffer rules.
#pragma once

#include "platform/kernel32/kernel32.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace platform_picture {

// One element of a picture: a field (Part other than Part::literal) or a run of literal text.
template <class Part>
struct element {
    Part part;
    std::u16string text; // literal text
};

template <class Part>
void add_literal(std::vector<element<Part>>& out, char16_t unit) {
    if (out.empty() || out.back().part != Part::literal) out.push_back({Part::literal, {}});
    out.back().text += unit;
}

// Splits a picture into literal text and runs of one field letter: text in single quotes is
// literal ('' stands for a quote), a letter is_field accepts ends at the first other unit and
// goes to field(letter, run length), everything else is literal.
template <class Part, class IsField, class Field>
void parse(const char16_t* picture, std::vector<element<Part>>& out, IsField is_field,
           Field field) {
    const char16_t* p = picture;
    while (*p) {
        const char16_t c = *p;
        if (c == u'\'') {
            ++p;
            if (*p == u'\'') {
                add_literal(out, u'\'');
                ++p;
                continue;
            }
            while (*p) {
                if (*p == u'\'') {
                    if (p[1] != u'\'') break;
                    ++p;
                }
                add_literal(out, *p++);
            }
            if (*p) ++p;
            continue;
        }
        if (!is_field(c)) {
            add_literal(out, c);
            ++p;
            continue;
        }
        int run = 0;
        while (*p == c)
            ++p, ++run;
        field(c, run);
    }
}

// Copies count characters and a zero into a caller's buffer by the Windows rules: with a
// capacity of 0 only the needed count is returned.
template <class C>
int copy_out(const C* units, size_t count, C* out, int capacity) {
    const int needed = int(count) + 1;
    if (capacity == 0) return needed;
    if (capacity < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, units, count * sizeof(C));
    out[count] = 0;
    return needed;
}

} // namespace platform_picture
