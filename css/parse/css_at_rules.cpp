// The readers of @media, @set, @const and @image-map, and the statement skip.
#include "css/parse/css_at_rules.h"

#include "core/tool_debug.h"
#include "css/cascade/html_style_set.h"
#include "css/parse/css_conditions.h"
#include "css/parse/css_parser.h"
#include "css/parse/css_value_lists.h"
#include "css/parse/html_style_sheet.h"
#include "css/values/keyword_values.h"
#include "dom/html_document.h"

int css_skip_statement(css_parser& parser) {
    for (;;) {
        int token = parser.scanner.next_value_token();
        if (token == tk_end || token == u';' || token == u'}') return token;
    }
}

namespace {

// Reports a bad @set head at the line of the at-rule, skips through the next block (the one
// whose "{" was the last token, when it was) and writes the text from the at-rule's start.
void report_bad_set(css_parser& parser, const char16_t* start, int line, int token) {
    tool::debug_print("CSS ERROR in @set statement at line %d:\n", line);
    if (token == u'{') parser.scanner.set_position(parser.scanner.token_start());
    css_skip_block(parser.scanner, false);
    tool::debug_print_range(start, parser.scanner.position());
}

// Restores the parser's style set and block depth when the block has been read.
class named_set_scope {
public:
    named_set_scope(css_parser& parser, html::style_set* inner)
        : parser_(parser), saved_(parser.styles) {
        parser.styles = inner;
        ++parser.block_depth;
    }
    ~named_set_scope() {
        parser_.styles = saved_;
        --parser_.block_depth;
    }
    named_set_scope(const named_set_scope&) = delete;
    named_set_scope& operator=(const named_set_scope&) = delete;

private:
    css_parser& parser_;
    html::style_set* saved_;
};

} // namespace

void css_at_set(css_parser& parser, html::style_set& target, const char16_t* start) {
    css_scanner& scanner = parser.scanner;
    int line = scanner.line();
    int token = scanner.next_token(true);
    if (token != tk_name) return report_bad_set(parser, start, line, token);
    tool::string name(scanner.token_string());
    tool::string parent_name;
    token = scanner.next_token(true);
    if (token == u'<') {
        token = scanner.next_token(true);
        if (token != tk_name) return report_bad_set(parser, start, line, token);
        parent_name = tool::string(scanner.token_string());
        token = scanner.next_token(true);
    }
    if (token != u'{' || name.length() == 0) return report_bad_set(parser, start, line, token);
    if (parser.block_depth >= html::max_css_block_depth) {
        tool::debug_print("CSS ERROR in @set statement at line %d: nested too deep, skipped\n",
                          line);
        css_skip_block(scanner, true);
        return;
    }

    tool::handle<html::style_set> set(new html::style_set(&target));
    if (parent_name.length() > 0) {
        html::style_set* parent = target.find_named_set(parent_name);
        // The master's own sheets find their parents in their own sets; others look in the
        // master too.
        bool in_master = parser.document && parser.document->is_master;
        html::style_set* master = parent || in_master ? nullptr : html::master_style_sheet();
        if (master && master != &target) parent = master->find_named_set(parent_name);
        if (parent) {
            set->inherit_from(*parent);
        } else {
            tool::debug_print("CSS ERROR in @set statement at line %d, parent set %s is not "
                              "found\n",
                              line, parent_name.c_str());
            tool::debug_print_range(start, scanner.position());
        }
    }
    named_set_scope scope(parser, set.ptr());
    if (!css_read_rules(parser, set.ptr(), css_rule_scope::named_set)) return;
    set->sort_rules();
    set->container = &target;
    target.named_sets.set(name, set);
}

void css_at_const(css_parser& parser, html::style_set& target) {
    css_scanner& scanner = parser.scanner;
    const char16_t* start = scanner.token_start();
    int line = scanner.line();
    tool::array<tool::string> names;
    for (;;) {
        int token = scanner.next_declaration_token();
        if (token == u':') break;
        if (token == u',') continue;
        if (token == tk_name) {
            names.push(tool::string(scanner.token_string()));
            continue;
        }
        tool::debug_print("CSS ERROR in %s at line %d: wrong @const declaration, following "
                          "statement skipped:\n",
                          parser.url.c_str(), line);
        if (token != u';' && token != u'}' && token != tk_end) css_skip_statement(parser);
        tool::debug_print_range(start, scanner.position());
        return;
    }
    tool::array<tool::value> values;
    bool important = false;
    if (!html::parse_css_values(parser, values, important, &target, false)) return;
    for (const tool::string& name : names) {
        tool::handle<html::css_constant> existing;
        if (target.constants.get(name, existing)) continue;
        tool::handle<html::css_constant> constant(new html::css_constant());
        constant->name = name;
        constant->values = values;
        constant->origin_key = parser.origin_key;
        target.constants.set(name, constant);
    }
}

namespace {

// Installs a condition and one more block level for the reading of a block's rules.
class conditional_block_scope {
public:
    conditional_block_scope(css_parser& parser, const tool::handle<html::style_sheet>& condition)
        : parser_(parser), saved_(parser.condition) {
        parser.condition = condition;
        ++parser.block_depth;
    }
    ~conditional_block_scope() {
        parser_.condition = saved_;
        --parser_.block_depth;
    }
    conditional_block_scope(const conditional_block_scope&) = delete;
    conditional_block_scope& operator=(const conditional_block_scope&) = delete;

private:
    css_parser& parser_;
    tool::handle<html::style_sheet> saved_;
};

} // namespace

void css_at_media(css_parser& parser, html::style_set& target, const char16_t* start, bool in_set) {
    (void)start;
    css_scanner& scanner = parser.scanner;
    int line = scanner.line();
    const char16_t* head = scanner.position();
    tool::slice<char16_t> text = scanner.text_up_to(u"{");
    if (head >= scanner.end() || head + text.length >= scanner.end()) {
        tool::debug_print("CSS ERROR in %s at line %d: invalid @media declaration\n",
                          parser.url.c_str(), line);
        return;
    }
    if (parser.block_depth >= html::max_css_block_depth) {
        tool::debug_print("CSS ERROR in %s at line %d: @media nested too deep, skipped\n",
                          parser.url.c_str(), line);
        css_skip_block(scanner, true);
        return;
    }
    // The block's rules are read as the block's even under a condition that does not compile
    // (which never holds), so that its "}" closes it and the rules after it stay.
    tool::handle<html::style_sheet> condition;
    if (text.length > 0) condition = html::compile_condition(parser, text.start, text.length);
    conditional_block_scope scope(parser, condition);
    (void)css_read_rules(parser, &target,
                         in_set ? css_rule_scope::named_set : css_rule_scope::block);
}

namespace {

// Reports a bad @image-map at the url and line where it began. A bad head is skipped as a
// statement (unless the token that was bad ended it already); a fault in the body (token
// tk_error: a value, read already) skips the rest of the body, so that its "}" does not close
// a block around it.
void report_bad_image_map(css_parser& parser, int line, int token, bool in_body) {
    tool::debug_print("CSS ERROR in @image-map statement at (%s(%d))\n", parser.url.c_str(), line);
    if (in_body) {
        if (token != u'}' && token != tk_end) css_skip_block(parser.scanner, true);
        return;
    }
    // A block after a bad head is skipped with it.
    if (token == u'{') {
        css_skip_block(parser.scanner, true);
        return;
    }
    if (token == u'}') parser.scanner.set_position(parser.scanner.token_start());
    if (token != u';' && token != u'}' && token != tk_end) css_skip_statement(parser);
}

bool is_url_value(const tool::value& v) {
    return v.is_string() && v.units() == html::url_value_units;
}

bool is_integer_value(const tool::value& v) {
    return v.type() == tool::type_integer && v.units() == 0;
}

// One group of a "src" entry: a url() value, or a url() value and an integer in either order.
bool read_map_source(const tool::value& group, html::document::map_variant& out) {
    tool::value item = group;
    const tool::value* items = &item;
    int count = 1;
    if (item.is_array()) {
        tool::array_value* inner = item.get_array();
        // A group that holds a single array is that array.
        if (inner && inner->elements.size() == 1 && inner->elements[0].is_array())
            inner = inner->elements[0].get_array();
        if (!inner) return false;
        items = inner->elements.head();
        count = inner->elements.size();
    }
    out.resolution = 0;
    if (count == 1 && is_url_value(items[0])) {
        out.url = tool::string(items[0].get_string());
        return true;
    }
    if (count != 2) return false;
    int url_at = is_url_value(items[0]) ? 0 : 1;
    const tool::value& number = items[1 - url_at];
    if (!is_url_value(items[url_at]) || !is_integer_value(number)) return false;
    out.url = tool::string(items[url_at].get_string());
    out.resolution = number.get_int();
    return true;
}

} // namespace

void css_at_image_map(css_parser& parser) {
    css_scanner& scanner = parser.scanner;
    int line = scanner.line();
    int token = scanner.next_declaration_token();
    if (token != tk_name) return report_bad_image_map(parser, line, token, false);
    tool::ustring name = scanner.token_string();
    token = scanner.next_declaration_token();
    if (token != u'{') return report_bad_image_map(parser, line, token, false);

    tool::array<html::document::map_variant> sources;
    tool::array<tool::value> items;
    int columns = 0, rows = 0;
    for (;;) {
        token = scanner.next_declaration_token();
        if (token == u'}' || token == tk_end) break;
        if (token == u';') continue;
        if (token != tk_name) return report_bad_image_map(parser, line, token, true);
        tool::string entry(scanner.token_string());
        token = scanner.next_declaration_token();
        if (token != u':') return report_bad_image_map(parser, line, token, true);
        bool list_mode = entry == "src" || entry == "items";
        tool::array<tool::value> values;
        bool important = false;
        if (!html::parse_css_values(parser, values, important, nullptr, list_mode)) continue;
        if (entry == "cells") {
            if (values.size() != 2 || !is_integer_value(values[0]) || !is_integer_value(values[1]))
                return report_bad_image_map(parser, line, tk_error, true);
            columns = values[0].get_int();
            rows = values[1].get_int();
        } else if (entry == "src") {
            for (const tool::value& group : values) {
                html::document::map_variant source;
                if (!read_map_source(group, source))
                    return report_bad_image_map(parser, line, tk_error, true);
                sources.push(source);
            }
        } else if (entry == "items") {
            items = values;
        }
    }
    if (sources.is_empty()) {
        tool::debug_print("CSS ERROR in @image-map statement, declaration is not complete at "
                          "(%s(%d))\n",
                          parser.url.c_str(), line);
        return;
    }
    if (!parser.document ||
        !parser.document->define_image_map(name, sources.head(), sources.size(), columns, rows,
                                           items.head(), items.size()))
        tool::debug_print("CSS ERROR in @image-map statement, failed to parse items at (%s(%d))\n",
                          parser.url.c_str(), line);
}
