#include "net/url_combine.h"

#include "core/tool_url.h"

namespace html {

namespace {

bool starts_with_data_scheme(const tool::string& text) {
    static const char prefix[] = "data:";
    if (text.length() < 5) return false;
    const char* s = text.c_str();
    for (int i = 0; i < 5; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

tool::string combine_url(const tool::string& base, const tool::string& relative) {
    if (starts_with_data_scheme(relative)) return relative;
    // The resolver reads every backslash as a slash, so none is left in its result.
    tool::string out = tool::combine_url(base, relative);
    if (out.length() >= combined_url_capacity) return tool::string();
    return out;
}

} // namespace html
