// The style-sheet parser's rule loop and its error recovery, the declaration block, and the
// document's entry that parses a sheet's text into its own style set.
#include "css/style_sheet_parser.h"

#include "core/tool_debug.h"
#include "core/tool_utf.h"
#include "css/html_selector.h"
#include "css/html_style.h"
#include "css/html_style_set.h"
#include "dom/html_document.h"

#include <climits>
#include <cstring>

namespace {

const char bad_selector_message[] = "bad css selector, following declaration skipped:\n";

// The at-rules of the dialect; their readers are not built yet, so each is passed over whole.
const char* const known_at_rules[] = {"media",   "import",    "set",      "const",
                                      "include", "font-face", "image-map"};

bool is_known_at_rule(const tool::ustring& name) {
    tool::string narrow(name);
    for (const char* known : known_at_rules)
        if (strcmp(narrow.c_str(), known) == 0) return true;
    return false;
}

// Passes over an at-rule, its arguments read as value tokens: to its ";", or through its
// block. A "}" that closes the enclosing block is left for the rule loop.
void pass_over_at_rule(css_scanner& scanner) {
    for (;;) {
        int token = scanner.next_value_token();
        if (token == tk_end || token == u';') return;
        if (token == u'{') {
            css_skip_block(scanner, true);
            return;
        }
        if (token == u'}') {
            scanner.set_position(scanner.token_start());
            return;
        }
    }
}

// Reports a rule that cannot be read at the line where it began, skips through the next block
// (or to a stray "}") and writes the text from where the rule began to where the skip ended.
void skip_bad_rule(css_parser& parser, const char16_t* rule_start, int line) {
    tool::debug_print("CSS ERROR in %s at line %d: %s", parser.url.c_str(), line,
                      bad_selector_message);
    css_skip_block(parser.scanner, false);
    tool::debug_print_range(rule_start, parser.scanner.position());
}

bool begins_rule_head(int token) {
    switch (token) {
    case u'*':
    case u'[':
    case tk_name:
    case tk_hash:
    case tk_colon_name:
    case tk_double_colon_name:
    case tk_dot_name:
        return true;
    default:
        return false;
    }
}

} // namespace

css_parser::css_parser(tool::slice<char16_t> text, html::document* d, const tool::string& name,
                       const tool::string& key, int first_line)
    : scanner(text, name, first_line), url(name), document(d), origin_key(key),
      styles(d ? d->style_set() : nullptr) {}

css_parser parse_style_sheet(const tool::string& origin_key, const char16_t* start,
                             const char16_t* end, html::document* document, const tool::string& url,
                             int first_line) {
    int length = start && end > start ? int(end - start) : 0;
    return css_parser(tool::slice<char16_t>(start, length), document, url, origin_key, first_line);
}

bool parse_declarations(css_parser& parser, html::style& record) {
    // The declarations are read with the property dispatcher; until it exists the block is
    // passed over and the record stays empty.
    (void)record;
    return css_skip_block(parser.scanner, true) == u'}';
}

bool parse_style_rules(css_parser& parser, const char16_t* condition, int condition_length,
                       bool inside, html::style_set* target) {
    // Conditions are compiled by the style-script expression compiler, which is not built yet.
    (void)condition;
    if (condition_length != 0) return false;
    html::style_set* set = target ? target : parser.styles;
    css_scanner& scanner = parser.scanner;

    // The rules of this loop sort after those read before it (an import's key grows the same
    // way when imports are read).
    tool::string outer_key = parser.origin_key;
    parser.origin_key = outer_key + "A";

    html::selector_list selectors;
    const char16_t* head_start = nullptr;
    int head_line = scanner.line();
    for (;;) {
        int token = scanner.next_token(true);
        if (token == tk_end) break;
        const char16_t* token_start = scanner.token_start();
        if (begins_rule_head(token)) {
            head_start = token_start;
            head_line = scanner.line();
            scanner.set_position(token_start);
            if (!parse_selector_list(scanner, selectors)) {
                selectors.clear();
                skip_bad_rule(parser, head_start, head_line);
                head_start = nullptr;
            }
            continue;
        }
        if (token == u'{' && !selectors.is_empty()) {
            tool::handle<html::style> record(new html::style());
            parse_declarations(parser, *record);
            if (set)
                for (tool::handle<html::css_selector>& rule : selectors)
                    set->add_rule(parser.origin_key, rule.ptr(), record.ptr());
            selectors.clear();
            head_start = nullptr;
            continue;
        }
        if (token == u'}' && inside) {
            parser.origin_key = outer_key;
            return true;
        }
        if (token == tk_at_name) {
            if (is_known_at_rule(scanner.token_string())) pass_over_at_rule(scanner);
            continue;
        }
        // A "{" without selectors, a stray "}" or a token that cannot begin a rule.
        if (token == u'{') scanner.set_position(token_start);
        skip_bad_rule(parser, head_start ? head_start : token_start, head_line);
        head_start = nullptr;
    }
    parser.origin_key = outer_key;
    if (parser.styles) parser.styles->sort_rules();
    return true;
}

namespace html {

void document::parse_style_text(const tool::string& origin_key, const char* start, const char* end,
                                const tool::string& url, const char16_t* condition,
                                int condition_length) {
    if (!start || end < start || end - start > INT_MAX) return;
    tool::array<char16_t> units;
    tool::utf8_decode(start, int(end - start), units);
    css_parser parser =
        parse_style_sheet(origin_key, units.head(), units.head() + units.size(), this, url, 0);
    parse_style_rules(parser, condition, condition_length, false, style_set());
}

} // namespace html
