// Tokenizing a 20 MB document beside gumbo's tokenizer and tree builder, in bytes per second:
// the engine's scanner runs every token (tags with attributes, text with references, white
// space); gumbo parses the same bytes into its tree, the least it offers.
#include "dom/html_scanner.h"
#include "dom/html_tags.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <string>

namespace {

// A varied sample: nested blocks, attributes of every form, references, comments, a script,
// a table, preformatted text and non-ASCII text.
const char sample[] =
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

const std::string& document() {
    static const std::string text = [] {
        std::string s;
        const size_t target = 20u << 20;
        while (s.size() < target)
            s += sample;
        return s;
    }();
    return text;
}

void html_scan_vantle(benchmark::State& state) {
    html::init_element_definitions();
    const std::string& doc = document();
    long tokens = 0;
    for (auto _ : state) {
        html::html_scanner s(reinterpret_cast<const uint8_t*>(doc.data()), int(doc.size()),
                             html::input_encoding::utf8);
        for (int kind; (kind = s.next_token()) != html::token_end;)
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}

void html_scan_gumbo(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, doc.data(), doc.size());
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}

BENCHMARK(html_scan_vantle)->Name("html_scan/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(html_scan_gumbo)->Name("html_scan/gumbo")->Unit(benchmark::kMillisecond);

} // namespace
