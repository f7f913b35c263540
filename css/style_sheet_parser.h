// The style-sheet parser: CSS text read with the scanner and turned into the rules of a style
// set, every selector of a rule head one rule sharing the head's declarations record. Errors
// never stop a sheet: each goes to the debug output ("CSS ERROR in <url> at line <n>: ...")
// and the faulty rule is skipped.
//
// Read so far: rule heads and their blocks. The declarations inside a block come with the
// property dispatcher, so a block is passed over and its rules keep an empty record; the
// at-rules come with their readers and are passed over whole; and a condition does not
// compile yet.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "css/css_scanner.h"

namespace html {
class css_parse_scope;
class document;
class style;
class style_set;
} // namespace html

// The parse state of one sheet: the scan state, the name of the text in messages (the sheet's
// URL), the document whose style set receives the rules, the ordering key of the rules being
// read and the style set that value parsing takes constants from.
class css_parser {
public:
    css_parser(tool::slice<char16_t> text, html::document* document, const tool::string& url,
               const tool::string& origin_key, int first_line);

    css_scanner scanner;
    tool::string url;
    html::document* document;
    tool::string origin_key;
    html::style_set* styles;
    // The innermost compile step running on the parser (a handler or calc() program), or null.
    html::css_parse_scope* current_scope = nullptr;
};

namespace html {

// Installed by a compile step for its extent: it holds the object being compiled and a scratch
// buffer, and restores the parser's previous scope when it ends.
class css_parse_scope {
public:
    css_parse_scope(css_parser& owner, tool::resource* compiled)
        : object(compiled), owner_(owner), saved_(owner.current_scope) {
        owner.current_scope = this;
    }
    ~css_parse_scope() { owner_.current_scope = saved_; }
    css_parse_scope(const css_parse_scope&) = delete;
    css_parse_scope& operator=(const css_parse_scope&) = delete;

    tool::handle<tool::resource> object;
    tool::array<char16_t> buffer;

private:
    css_parser& owner_;
    css_parse_scope* saved_;
};

} // namespace html

// A parser over the text for the document (its own style set as the parser's set); it parses
// nothing by itself. The characters must outlive the parser.
css_parser parse_style_sheet(const tool::string& origin_key, const char16_t* start,
                             const char16_t* end, html::document* document, const tool::string& url,
                             int first_line);

// The rule loop: reads rules into the target (the document's own style set when null) to the
// end of the text, where the rules of the document's own set are sorted, or, when inside is
// set, to the "}" that ends the enclosing block. A condition text (length other than 0) is compiled
// first; false only when it does not compile, the rules then not read by this call.
bool parse_style_rules(css_parser& parser, const char16_t* condition, int condition_length,
                       bool inside, html::style_set* target);

// Reads a declaration block into the record up to and including its "}"; true when that "}"
// was reached, false at the end of the text.
bool parse_declarations(css_parser& parser, html::style& record);
