// The style-sheet parser's rule loop and its error recovery, the declaration block with its
// custom properties and handlers, tags defined by rules, a "style" attribute's block, and the
// document's entry that parses a sheet's text into its own style set.
#include "css/parse/css_parser.h"

#include "core/tool_debug.h"
#include "core/tool_symbol_atoms.h"
#include "core/tool_utf.h"
#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "css/parse/css_at_rules.h"
#include "css/parse/css_conditions.h"
#include "css/parse/css_properties.h"
#include "css/parse/css_value_lists.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"

#include <climits>
#include <cstring>

namespace {

const char bad_selector_message[] = "bad css selector, following declaration skipped:\n";

// Passes over an at-rule, its arguments read as value tokens: to its ";", or through its
// block. A "}" that closes the enclosing block is left for the rule loop. An at-rule that is
// not known is passed over so too, so that its argument does not swallow the next rule.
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

tool::arena* css_parser::ensure_rules_arena() {
    if (!rules_arena) rules_arena = new tool::arena();
    return rules_arena.ptr();
}

css_parser parse_style_sheet(const tool::string& origin_key, const char16_t* start,
                             const char16_t* end, html::document* document, const tool::string& url,
                             int first_line) {
    int length = start && end > start ? int(end - start) : 0;
    return css_parser(tool::slice<char16_t>(start, length), document, url, origin_key, first_line);
}

namespace {

// Reports a declaration that does not parse, at the line of its name, and writes its text.
void report_bad_value(css_parser& parser, const char16_t* name_start, int line) {
    tool::debug_print("CSS ERROR in %s at line %d: bad attribute syntax, ignored:\n\t",
                      parser.url.c_str(), line);
    tool::debug_print_range(name_start, parser.scanner.position());
}

// Stores a custom property under the id of its whole name: an equal value under the same id
// changes nothing, another value replaces it, a new id is appended.
void store_custom_property(html::style& record, const tool::string& name,
                           const tool::value& value) {
    uint32_t id = uint32_t(html::attribute_id_by_name(name));
    for (html::custom_property& entry : record.custom_properties) {
        if (entry.name_id != id) continue;
        if (!(entry.value == value)) entry.value = value;
        return;
    }
    html::custom_property entry;
    entry.name_id = id;
    entry.value = value;
    record.custom_properties.push(entry);
}

// The display class and content model of a tag defined by display-model and display; false
// for a pair that defines nothing.
bool tag_definition_of(int32_t display_model, int32_t display, int32_t& display_class,
                       int32_t& content_model) {
    struct pair_row {
        int32_t display_model;
        int32_t display;
        int32_t display_class;
        int32_t content_model;
    };
    static const pair_row rows[] = {
        {0, html::display_inline, html::model_inline, html::class_paragraph},
        {0, html::display_inline_block, html::model_inline_block, html::class_paragraph},
        {0, html::display_block, html::model_block, html::class_paragraph},
        {0, html::display_list_item, html::model_block, html::class_paragraph},
        {1, html::display_inline_block, html::model_inline_block, html::class_container},
        {1, html::display_block, html::model_block, html::class_container},
        {1, html::display_list_item, html::model_block, html::class_container},
        {2, html::display_inline_block, html::model_inline_block, html::class_table},
        {2, html::display_block, html::model_block, html::class_table},
    };
    if (display_model < 0 || display_model > 2) {
        display_class = 0;
        content_model = 0;
        return true;
    }
    for (const pair_row& row : rows) {
        if (row.display_model != display_model || row.display != display) continue;
        display_class = row.display_class;
        content_model = row.content_model;
        return true;
    }
    return false;
}

// A tag name with no other test and nothing to its left.
bool is_bare_tag(const html::css_selector& rule) {
    return rule.tag_id != 0 && rule.id.length() == 0 && rule.attribute_tests.is_empty() &&
           rule.states == 0 && rule.nth_child[0] == 0 && rule.nth_child[1] == 0 &&
           rule.nth_last_child[0] == 0 && rule.nth_last_child[1] == 0 && rule.adjacent == 0 &&
           !rule.left && !rule.negations && rule.child_steps == 0 && rule.only_child == 0 &&
           rule.only_of_type == 0 && rule.child_of_type == 0 && rule.children_of_type == 0 &&
           rule.language.length() == 0 && rule.pseudo_element == html::NO_PSEUDO_ELEMENT;
}

// A rule whose declarations set display-model defines its tag. The tag table is process-wide,
// so a remote document's rules define none.
// A record that sets display-model is kept whole.
void define_element(css_parser& parser, html::css_selector& rule,
                    const html::declared_style& declared, int line) {
    const char* url = parser.url.c_str();
    html::style* whole = declared.whole();
    if (!whole || whole->rect.display_model == html::UNDEFINED_INT) return;
    html::style& record = *whole;
    if (record.rect.display == html::UNDEFINED_INT || !is_bare_tag(rule)) {
        tool::debug_print("CSS ERROR in %s at line %d: 'display-model' without 'display' "
                          "definition\n",
                          url, line);
        return;
    }
    if (rule.tag_id != 1 || html::tag_id_by_name(rule.tag_name) != 0) {
        tool::debug_print("CSS ERROR in %s at line %d: tag %s was already defined\n", url, line,
                          rule.tag_name.c_str());
        return;
    }
    int32_t display_class = 0, content_model = 0;
    if (!tag_definition_of(record.rect.display_model, record.rect.display, display_class,
                           content_model)) {
        tool::debug_print("CSS ERROR in %s at line %d: bad combination of 'display-model' and "
                          "'display'\n",
                          url, line);
        return;
    }
    if (parser.document && !html::is_local_url(parser.document->url())) {
        tool::debug_print("CSS ERROR in %s at line %d: tag %s cannot be defined here\n", url, line,
                          rule.tag_name.c_str());
        return;
    }
    if (!html::add_element_definition(rule.tag_name, display_class, content_model, &record)) return;
    rule.tag_id = html::tag_id_by_name(rule.tag_name);
}

} // namespace

namespace {

// How many declaration names a parser keeps (a power of two).
constexpr int declaration_name_slots = 128;

// The declaration name of the text, narrowed, and its property code: from the parser's slot
// when the slot holds the same ASCII text, else made (and kept in the slot when ASCII).
const css_parser::declaration_name& declaration_name_of(css_parser& parser,
                                                        tool::slice<char16_t> text,
                                                        css_parser::declaration_name& made) {
    uint32_t hash = uint32_t(text.size());
    bool ascii = true;
    for (char16_t c : text) {
        hash = hash * 31 + c;
        ascii = ascii && c < 0x80;
    }
    css_parser::declaration_name* slot = &made;
    if (ascii) {
        if (parser.declaration_names.is_empty())
            parser.declaration_names.set_size(declaration_name_slots);
        slot = &parser.declaration_names[int(hash & (declaration_name_slots - 1))];
        const tool::string& held = slot->name;
        bool same = held.length() == text.size();
        for (int i = 0; same && i < text.size(); ++i)
            same = char16_t(static_cast<unsigned char>(held.c_str()[i])) == text[i];
        if (same) return *slot;
    }
    slot->name = tool::string(text.begin(), text.size());
    slot->property_code = html::css_property_code_of(slot->name);
    return *slot;
}

} // namespace

bool parse_declarations(css_parser& parser, html::style& record) {
    css_scanner& scanner = parser.scanner;
    for (;;) {
        int token = scanner.next_declaration_token();
        if (token == u'}') return true;
        if (token != tk_name) return false;
        css_parser::declaration_name made;
        // Copied: reading the value may give the slot to another name.
        css_parser::declaration_name declared =
            declaration_name_of(parser, scanner.token_text(), made);
        const tool::string& name = declared.name;
        int line = scanner.line();
        const char16_t* name_start = scanner.token_start();
        if (scanner.next_declaration_token() != u':') {
            css_skip_block(scanner, true);
            tool::debug_print("CSS ERROR in %s at line %d: bad attribute declaration syntax:\n\t",
                              parser.url.c_str(), line);
            tool::debug_print_range(name_start, scanner.position());
            return false;
        }
        int length = name.length();
        if (length > 0 && name.c_str()[length - 1] == '!') {
            tool::array<tool::value> program;
            // A handler sets fields the list of applied properties does not name.
            parser.applied.complete = false;
            if (html::compile_css_handler(parser, program))
                html::apply_css_declaration(parser.document, parser.url, &record, name,
                                            program.head(), program.size());
            else
                report_bad_value(parser, name_start, line);
            continue;
        }
        if (length > 0 && name.c_str()[0] == '-') {
            tool::value value;
            if (html::parse_custom_property_value(parser, value))
                store_custom_property(record, name, value);
            else
                report_bad_value(parser, name_start, line);
            continue;
        }
        if (!html::parse_and_apply_property(record, parser, declared.property_code, parser.styles))
            report_bad_value(parser, name_start, line);
    }
}

void parse_inline_style(html::style& record, const char16_t* start, const char16_t* end,
                        html::document* document) {
    css_parser parser = parse_style_sheet(tool::string(), start, end, document, "all", 0);
    // The text has no braces of its own: the block ends at the end of the text.
    parse_declarations(parser, record);
}

namespace {

// Hands an at-rule to its reader. Inside an @set block only @set, @media and @const are read.
void read_at_rule(css_parser& parser, html::style_set* set, css_rule_scope scope) {
    css_scanner& scanner = parser.scanner;
    const char16_t* start = scanner.token_start();
    tool::string name(scanner.token_string());
    bool in_set = scope == css_rule_scope::named_set;
    // Without a set to read into (a parser without a document), at-rules are passed over.
    if (!set) return pass_over_at_rule(scanner);
    if (name == "media") return css_at_media(parser, *set, start, in_set);
    if (name == "set") return css_at_set(parser, *set, start);
    if (name == "const") return css_at_const(parser, *set);
    if (in_set) {
        tool::debug_print("CSS ERROR in %s at line %d: AT-rule is not acceptable here, following "
                          "declaration skipped:\n",
                          parser.url.c_str(), scanner.line());
        css_skip_block(scanner, false);
        tool::debug_print_range(start, scanner.position());
        return;
    }
    if (name == "import") {
        css_at_import(parser, start);
        css_advance_import_key(parser);
        return;
    }
    if (name == "include") return css_at_include(parser, start);
    if (name == "font-face") return css_at_font_face(parser, start);
    if (name == "image-map") return css_at_image_map(parser);
    // An unknown at-rule is passed over whole, so that its argument does not swallow the next
    // rule.
    pass_over_at_rule(scanner);
}

} // namespace

void css_advance_import_key(css_parser& parser) {
    parser.origin_key = parser.import_base;
    parser.origin_key += parser.import_letter;
    // The letter is one byte; past the last one the imports share it and keep their order by
    // the order of addition.
    if (parser.import_letter < '~') ++parser.import_letter;
}

bool css_read_rules(css_parser& parser, html::style_set* set, css_rule_scope scope) {
    css_scanner& scanner = parser.scanner;
    html::selector_list selectors;
    const char16_t* head_start = nullptr;
    int head_line = scanner.line();
    for (;;) {
        int token = scanner.next_token(true);
        if (token == tk_end) return false;
        const char16_t* token_start = scanner.token_start();
        if (begins_rule_head(token)) {
            head_start = token_start;
            head_line = scanner.line();
            scanner.set_position(token_start);
            if (!parse_selector_list(scanner, selectors, parser.ensure_rules_arena())) {
                selectors.set_size(0);
                skip_bad_rule(parser, head_start, head_line);
                head_start = nullptr;
            }
            continue;
        }
        if (token == u'{' && !selectors.is_empty()) {
            // The declarations are read into the parser's one record, from which the rule
            // takes only the fields they set; the record is taken out while it is filled, so
            // that a parse reached from inside (none is today) would make its own.
            tool::handle<html::style> record;
            record.swap(parser.declaration_record);
            if (!record) record = new html::style();
            int important_before = parser.important_declarations;
            parser.applied.clear();
            parser.applied_important.clear();
            parse_declarations(parser, *record);
            tool::handle<html::declared_style> declared = html::declared_style::take(
                record, parser.important_declarations != important_before, &parser.applied,
                &parser.applied_important, parser.ensure_rules_arena());
            parser.declaration_record.swap(record);
            for (tool::handle<html::css_selector>& rule : selectors) {
                if (scope != css_rule_scope::named_set)
                    define_element(parser, *rule, *declared, head_line);
                rule->condition = parser.condition;
                if (set) set->add_rule(parser.origin_key, rule.ptr(), declared);
            }
            selectors.set_size(0);
            head_start = nullptr;
            continue;
        }
        if (token == u'}' && scope != css_rule_scope::sheet) return true;
        if (token == tk_at_name) {
            read_at_rule(parser, set, scope);
            continue;
        }
        // A "{" without selectors, a stray "}" or a token that cannot begin a rule.
        if (token == u'{') scanner.set_position(token_start);
        skip_bad_rule(parser, head_start ? head_start : token_start, head_line);
        head_start = nullptr;
    }
}

bool parse_style_rules(css_parser& parser, const char16_t* condition, int condition_length,
                       bool inside, html::style_set* target) {
    html::style_set* set = target ? target : parser.styles;
    tool::handle<html::style_sheet> compiled;
    if (condition_length != 0) {
        compiled = html::compile_condition(parser, condition, condition_length);
        if (!compiled) return false;
    }
    tool::handle<html::style_sheet> outer_condition = parser.condition;
    parser.condition = compiled;
    // A sheet's rules carry its key followed by a letter that each @import advances; a block
    // shares the key of the rules around it.
    tool::string outer_key = parser.origin_key;
    tool::string outer_base = parser.import_base;
    char outer_letter = parser.import_letter;
    if (!inside) {
        parser.import_base = outer_key;
        parser.origin_key = outer_key + "A";
        parser.import_letter = 'B';
    }
    bool closed =
        css_read_rules(parser, set, inside ? css_rule_scope::block : css_rule_scope::sheet);
    parser.condition = outer_condition;
    if (!inside) {
        parser.origin_key = outer_key;
        parser.import_base = outer_base;
        parser.import_letter = outer_letter;
    }
    if (inside && closed) return true;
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
