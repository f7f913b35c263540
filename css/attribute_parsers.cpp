// Readers of presentational attribute texts.
#include "css/attribute_parsers.h"

#include "core/tool_slice.h"

namespace {

// Compares an ASCII keyword with a text without regard to ASCII case.
bool equals_keyword(const tool::ustring& text, const char* keyword) {
    int n = text.length();
    int i = 0;
    // Only the text is folded to lower case, so the keyword has to be given in lower case.
    for (; i < n && keyword[i]; ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != char16_t(keyword[i])) return false;
    }
    return i == n && keyword[i] == 0;
}

} // namespace

void parse_size_attribute_ref(int32_t& value, const tool::ustring& text) {
    if (text.is_empty()) return;
    int n = 0;
    if (!tool::parse_int_wide(text.c_str(), n)) return;
    // Wide enough to negate INT32_MIN: "50%" gives -50, while "-2147483648%" gives 2147483648,
    // which the limit below brings down to INT32_MAX.
    int64_t result = n;
    if (text.index_of(u'%') >= 0) result = -result;
    if (result > INT32_MAX) result = INT32_MAX;
    value = int32_t(result);
}

int parse_horizontal_align(const tool::ustring& text) {
    static const char* const keywords[] = {"left", "center", "right", "justify"};
    if (equals_keyword(text, "inherit")) return -1;
    // The answer is the index plus one, so "center" at index 1 gives 2 and the order of the
    // keywords matters.
    for (int i = 0; i < 4; ++i)
        if (equals_keyword(text, keywords[i])) return i + 1;
    return 0;
}
