// Comparisons of value text with the ASCII keywords of the CSS dialect.
#include "css/values/keyword_text.h"

namespace html {

namespace {

// Changes only A to Z, so the result does not depend on the locale.
template <class C>
C lower(C c) {
    return c >= C('A') && c <= C('Z') ? C(c - C('A') + C('a')) : c;
}

template <class C>
bool equals(const C* text, int length, const char* keyword, bool fold) {
    // Both texts are walked together and must end together: "auto" matches neither "au" nor
    // "autos".
    int i = 0;
    for (; i < length && keyword[i]; ++i) {
        C c = fold ? lower(text[i]) : text[i];
        // The unsigned char cast keeps a keyword byte above 127 from turning negative before it is
        // widened.
        C k = fold ? lower(C(static_cast<unsigned char>(keyword[i])))
                   : C(static_cast<unsigned char>(keyword[i]));
        if (c != k) return false;
    }
    return i == length && keyword[i] == 0;
}

} // namespace

bool keyword_equals(tool::wchars text, const char* keyword) {
    return equals(text.start, int(text.length), keyword, true);
}

bool keyword_equals(tool::chars text, const char* keyword) {
    return equals(text.start, int(text.length), keyword, true);
}

bool keyword_is(tool::wchars text, const char* keyword) {
    return equals(text.start, int(text.length), keyword, false);
}

bool keyword_is(tool::chars text, const char* keyword) {
    return equals(text.start, int(text.length), keyword, false);
}

} // namespace html
