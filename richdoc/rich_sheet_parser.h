// The rich style sheets' own CSS subset: type and class selectors with descendant combinators,
// and the declarations of the rich style records, read from the engine's CSS scanner. Faults
// are printed to the debug output and skipped; a sheet never fails as a whole.
#pragma once

#include "core/tool_array.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "css/parse/css_scanner.h"
#include "richdoc/rich_style.h"

class editor_view;

namespace rubric {

// The parse of one text into one sheet; it lives for the call only.
class rich_css_parser {
public:
    // owner may be null: url() images are then entered in the sheet but requested from nobody.
    rich_css_parser(tool::slice<char16_t> text, const tool::string& source_url, style_sheet& sheet,
                    editor_view* owner);

    // Parses the whole text into rules of the sheet and sorts its rule list.
    bool parse_rich_stylesheet();
    // Parses declarations into the style up to "}" (true) or the end of the text or a syntax
    // fault (false). A style attribute's text is parsed whole through it.
    bool parse_declarations(style& target);

private:
    bool starts_selector(int token) const;
    bool parse_selector_list(tool::array<tool::handle<style_rule>>& out);
    tool::handle<style_rule> parse_selector();
    bool parse_compound(style_rule& part);
    void report_bad_selector(const char16_t* from, int line);
    // The values of one declaration; false when the list is faulty (the rest is skipped).
    bool parse_values(tool::array<tool::value>& out);
    bool value_of_token(int token, tool::value& out);
    void skip_value();
    void apply_declaration(style& target, const tool::string& name,
                           tool::slice<tool::value> values);
    void request_image(style& target, const tool::value& url);

    css_scanner scanner_;
    tool::string source_url_;
    style_sheet& sheet_;
    editor_view* owner_;
    tool::string origin_;
};

// A url() text resolved against the sheet's URL.
tool::string absolute_url(const tool::string& base, const tool::string& relative);

// The colour of a text; no_color when the text names none.
void parse_color_text(uint32_t& out, const tool::string& text);

// The order of the rule list: fewer class tests, then fewer tag tests, then the origin label,
// then the sequence number; later rules win.
int compare_style_rules(const tool::handle<style_rule>& a, const tool::handle<style_rule>& b);

} // namespace rubric
