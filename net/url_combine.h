// Resolution of a URL against a base URL, as every relative reference of documents, style
// sheets and scripts is resolved.
#pragma once

#include "core/tool_string.h"

namespace html {

// The longest result, in bytes with its terminating zero, that resolution gives; a longer
// one fails.
constexpr int combined_url_capacity = 2048;

// A relative text that starts with "data:" is returned unchanged; otherwise the two are
// combined by the URL record's resolver without re-encoding anything (backslashes read as
// slashes), and a result that does not fit the capacity gives the empty string.
tool::string combine_url(const tool::string& base, const tool::string& relative);

} // namespace html
