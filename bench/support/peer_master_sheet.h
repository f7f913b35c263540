// litehtml's master sheet for the benches that set it beside the engine's: the block and inline
// kinds, the list, table and heading defaults and the fixed-pitch face; each bench adds its own
// lines (the body's face and colours, images).
#pragma once

#include <string>

namespace bench_support {

constexpr char peer_master_sheet_base[] = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3,
h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre { display: block }
head, script, style, title, meta, link { display: none }
li { display: list-item }
table { display: table; border-spacing: 2px }
tr { display: table-row } thead { display: table-header-group } tbody { display: table-row-group }
td, th { display: table-cell; padding: 1px }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold }
h4, h5, h6, b, strong, th { font-weight: bold }
p, dl, ul, ol, blockquote, pre { margin: 1em 0 }
ul, ol, dd { padding-left: 40px }
ul { list-style-type: disc } ol { list-style-type: decimal }
pre, tt, code, kbd, samp { font-family: "DejaVu Sans Mono" }
pre { white-space: pre }
i, em, cite, var { font-style: italic }
a { color: #0000cc; text-decoration: underline }
)";

// The base sheet followed by a bench's own rules, which no base rule contradicts, so that
// their place after it changes nothing.
inline std::string peer_master_sheet(const std::string& own_rules) {
    return std::string(peer_master_sheet_base) + own_rules;
}

} // namespace bench_support
