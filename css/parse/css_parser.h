// The style-sheet parser: CSS text read with the scanner and turned into the rules of a style
// set, every selector of a rule head one rule sharing the head's declarations record. Errors
// never stop a sheet: each goes to the debug output ("CSS ERROR in <url> at line <n>: ...")
// and the faulty rule or declaration is skipped.
//
#pragma once

#include "core/tool_arena.h"
#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "css/declared_style.h"
#include "css/html_style.h"
#include "css/parse/css_scanner.h"
#include "css/parse/html_style_sheet.h"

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
    // The origin key of the sheet being read and the letter that the rules after its next
    // @import get: an import's rules sort in its place, between the rules around it.
    tool::string import_base;
    char import_letter = 'B';
    html::style_set* styles;
    // The condition of the @media block being read, empty outside one; every rule read gets it.
    tool::handle<html::style_sheet> condition;
    // How many @set and @media blocks enclose the position; deeper than max_css_block_depth
    // a block is skipped.
    int block_depth = 0;
    // The URLs of the sheets whose @import led to this one, the outermost first.
    tool::array<tool::string> import_chain;
    // The innermost compile step running on the parser (a handler or calc() program), or null.
    html::css_parse_scope* current_scope = nullptr;
    // Media condition texts met before and what they compiled to (null when they did not
    // compile), so that a sheet repeating one (real sheets repeat "(min-width: 576px)" and
    // "(prefers-reduced-motion: reduce)" a dozen times) compiles it once; the first few only.
    struct condition_text {
        tool::ustring text;
        tool::handle<html::style_sheet> compiled;
    };
    tool::array<condition_text> condition_texts;
    // The record each rule's declarations are read into before the rule takes what they set,
    // and how many !important declarations have been read (into its !important record).
    tool::handle<html::style> declaration_record;
    int important_declarations = 0;
    // The properties the declarations read were applied with, to the record and to its
    // !important record, so that the rule takes only the fields they set.
    html::applied_properties applied;
    html::applied_properties applied_important;
    // Arrays whose storage the reading of declaration values reuses from one declaration to
    // the next (empty between declarations).
    tool::array<tool::value> value_items;
    tool::array<tool::value> declaration_values;
    // Declaration names met in the sheet (ASCII ones) with their property codes, in slots by a
    // hash of their text, so that a name met again (nearly every one is) is neither narrowed
    // nor looked up again. Made on first use.
    struct declaration_name {
        tool::string name;
        int property_code = -1;
    };
    tool::array<declaration_name> declaration_names;
    // The arena of the rules the parse makes (their compounds and declared values), made on
    // first use. The rules keep it alive; the parser only adds to it.
    tool::handle<tool::arena> rules_arena;
    tool::arena* ensure_rules_arena();
};

namespace html {

// The deepest nesting of @set and @media blocks that a sheet may have.
constexpr int max_css_block_depth = 32;
// The longest chain of sheets importing one another.
constexpr int max_css_import_depth = 16;
// The most sheets that @import rules bring into one document.
constexpr int max_imported_sheets = 256;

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

// Where a run of rules stands: a whole sheet (to the end of the text), a block that ends at
// its "}" (@media), or the body of an @set block, where only @set, @media and @const are
// allowed and rules define no tags.
enum class css_rule_scope { sheet, block, named_set };

// Reads rules into the set until the end of the text or, outside a sheet, the "}" that ends
// the block; true when that "}" was reached. Every rule gets the parser's origin key and
// condition.
bool css_read_rules(css_parser& parser, html::style_set* set, css_rule_scope scope);

// Moves the parser's origin key past an @import just read: the rules after it get the sheet's
// key followed by the next letter.
void css_advance_import_key(css_parser& parser);

// Reads a declaration block into the record up to and including its "}"; true when that "}"
// was reached, false at the end of the text or after a syntax error. A name beginning with "-"
// is a custom property, one ending in "!" a handler; what was read before an error stays.
bool parse_declarations(css_parser& parser, html::style& record);

// Parses the text of a "style" attribute as a declaration block into the record; its messages
// name the text "all" at line 0.
void parse_inline_style(html::style& record, const char16_t* start, const char16_t* end,
                        html::document* document);
