// The @set and @const readers and the statement skip.
#include "css/css_at_rules.h"

#include "core/tool_debug.h"
#include "css/css_parser.h"
#include "css/css_value_lists.h"
#include "css/html_style_set.h"

// Reads named style sets and constants from the parser's scanner into a target style set, and
// skips what it cannot read so that parsing can go on. css_at_set reads the head, makes a new set,
// points the parser at it while css_read_rules fills it, and enters it in the target only after
// the body was read. css_at_const collects the names first and then gives them all one parsed
// value list. Errors are printed with the source text from the start of the statement to where the
// skip ended. The token that ends this skip is consumed, so callers must not expect to read it
// again.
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
    // Puts the brace back so that the block skip meets it itself. The depth check in css_at_set
    // passes true instead, because there the brace stays consumed.
    if (token == u'{') parser.scanner.set_position(parser.scanner.token_start());
    css_skip_block(parser.scanner, false);
    tool::debug_print_range(start, parser.scanner.position());
}

// Restores the parser's style set and block depth when the block has been read.
class named_set_scope {
public:
    named_set_scope(css_parser& parser, html::style_set* inner)
        : parser_(parser), saved_(parser.styles) {
        // The old set was saved in the initialiser list, before this line replaces it. The
        // destructor undoes both changes on every way out, a failed body read included.
        parser.styles = inner;
        ++parser.block_depth;
    }
    ~named_set_scope() {
        parser_.styles = saved_;
        --parser_.block_depth;
    }
    // A copy would restore the set and lower the depth a second time.
    named_set_scope(const named_set_scope&) = delete;
    named_set_scope& operator=(const named_set_scope&) = delete;

private:
    css_parser& parser_;
    html::style_set* saved_;
};

} // namespace

void css_at_set(css_parser& parser, html::style_set& target, const char16_t* start) {
    css_scanner& scanner = parser.scanner;
    // Taken before the head is read, so messages name the line of the at-rule even when the head
    // runs over several lines.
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
    // Tested before the scope below raises the depth, so a set at the limit is skipped whole and
    // never entered.
    if (parser.block_depth >= html::max_css_block_depth) {
        tool::debug_print("CSS ERROR in @set statement at line %d: nested too deep, skipped\n",
                          line);
        css_skip_block(scanner, true);
        return;
    }

    tool::handle<html::style_set> set(new html::style_set(&target));
    if (parent_name.length() > 0) {
        // The target's own set wins over one of the same name in the master sheet. The master may
        // be null, or be the target itself, and then there is no second lookup.
        html::style_set* parent = target.find_named_set(parent_name);
        html::style_set* master = html::master_style_sheet();
        if (!parent && master && master != &target) parent = master->find_named_set(parent_name);
        if (parent) {
            set->inherit_from(*parent);
        } else {
            // A parent that is not found does not stop the set: its body is still read, only
            // without inherited content.
            tool::debug_print("CSS ERROR in @set statement at line %d, parent set %s is not "
                              "found\n",
                              line, parent_name.c_str());
            tool::debug_print_range(start, scanner.position());
        }
    }
    // Declared after the set's handle and so destroyed before it: the parser gets its old set back
    // before this function lets go of the new one.
    named_set_scope scope(parser, set.ptr());
    if (!css_read_rules(parser, set.ptr(), css_rule_scope::named_set)) return;
    // Sorting waits until the whole body is in. A body that failed to read has returned above, so
    // the target never receives a half-read set.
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
        // When the wrong token already ended the statement, a further skip would swallow the next
        // one.
        if (token != u';' && token != u'}' && token != tk_end) css_skip_statement(parser);
        tool::debug_print_range(start, scanner.position());
        return;
    }
    tool::array<tool::value> values;
    bool important = false;
    // The values are parsed before any name is looked up, so the text is consumed even when every
    // name already exists. If parsing fails, no constant is defined.
    if (!html::parse_css_values(parser, values, important, &target, false)) return;
    for (const tool::string& name : names) {
        tool::handle<html::css_constant> existing;
        // Tested for each name: in "@const a, b: 1px;" with a already defined, b is still added. A
        // name listed twice is added once.
        if (target.constants.get(name, existing)) continue;
        tool::handle<html::css_constant> constant(new html::css_constant());
        constant->name = name;
        constant->values = values;
        constant->origin_key = parser.origin_key;
        target.constants.set(name, constant);
    }
}
