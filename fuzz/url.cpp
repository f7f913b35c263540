// Fuzz target of the URL record, the reference resolver, escaping and the link-target rule.
// The first line of the input is a URL, the second a base. No input may crash or read outside
// its text; escaping then unescaping a text without "%" gives the text back.
#include "core/tool_url.h"
#include "core/tool_utf.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    input.erase(std::remove(input.begin(), input.end(), '\0'), input.end());
    size_t line = input.find('\n');
    std::string text = input.substr(0, line);
    std::string base_text = line == std::string::npos ? std::string() : input.substr(line + 1);

    tool::url u(text.c_str());
    tool::url base(base_text.c_str());
    check(u.source.length() == int(text.size()));
    tool::string composed = u.to_string();
    tool::url again(composed.c_str());
    again.to_string(true);
    u.path_and_query();
    u.dir();
    u.filename();
    u.name();
    u.ext();
    u.is_usable();
    u.is_local_file();
    base.make_relative(u);
    tool::url combined(text.c_str());
    combined.combine(base);
    combined.to_string();
    tool::combine_url_texts(base_text.c_str(), text.c_str());
    tool::url_common_path_prefix(u.path, base.path);

    tool::string resolved =
        tool::combine_url(tool::string(base_text.c_str()), tool::string(text.c_str()));
    bool data_reference = text.size() >= 5 && tool::equal_ignoring_case(text.c_str(), 5, "data:");
    check(resolved.index_of('\\') < 0 || data_reference);

    tool::string escaped = tool::url_escape_utf8(text.c_str(), size & 1, size & 2);
    for (int i = 0; i < escaped.length(); ++i)
        check(uint8_t(escaped[i]) < 128 && escaped[i] != ' ');
    tool::ustring unescaped = tool::url_unescape(text.c_str());
    if (text.find('%') == std::string::npos) {
        tool::string plain = tool::url_escape_utf8(text.c_str(), false, false);
        check(tool::url_unescape(plain.c_str()) == tool::from_utf8(text.data(), int(text.size())));
    }
    tool::url_needs_escaping(unescaped);
    tool::url_escape(unescaped.c_str(), true);

    tool::ustring wide = tool::from_utf8(text.data(), int(text.size()));
    tool::ustring link;
    if (tool::make_auto_link_url(wide, link, size & 4))
        check(!link.is_empty());
    else
        check(link.is_empty());
    return 0;
}
