// The HTML document the parsing benchmarks read: a varied sample (nested blocks, attributes of
// every form, references, comments, a table, preformatted and non-ASCII text) repeated to
// 20 MB.
#pragma once

#include <string>

namespace bench_support {

inline const std::string& html_sample_document() {
    static const char sample[] =
        "<div class=\"section\" id=s1><h2>Caf&eacute; &amp; r&eacute;sum&eacute;</h2>\n"
        "<p style='color:#333; margin:0 4px'>Lorem ipsum dolor sit amet, <b>consectetur</b> "
        "adipiscing elit, sed do <a href=\"http://example.com/a?b=1&amp;c=2\">eiusmod</a> tempor "
        "incididunt ut labore et dolore magna aliqua &#8212; &#x263A; &nbsp;done.</p>\n"
        "<!-- a comment with <tags> inside -->\n"
        "<ul><li>one<li>two<li><input type=checkbox checked name=x value=1></ul>\n"
        "<table border=1 cellpadding=2><tr><td>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"
        "</td><td>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</td></tr></table>\n"
        "<pre>  keep   these\n  spaces  </pre><br/><img src=pic.png alt=\"a picture\" width=10>\n"
        "</div>\n";
    static const std::string text = [] {
        std::string s;
        const size_t target = 20u << 20;
        while (s.size() < target)
            s += sample;
        return s;
    }();
    return text;
}

} // namespace bench_support
