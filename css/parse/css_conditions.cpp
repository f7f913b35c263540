// Media conditions of style sheets: compiled once per spelling in each document, evaluated by
// the document's view when they are made, and the document's table that shares them.
#include "css/parse/css_conditions.h"

#include "core/tool_debug.h"
#include "core/tool_utf.h"
#include "css/parse/css_parser.h"
#include "css/parse/html_style_sheet.h"
#include "css/style_script_services.h"
#include "dom/html_document.h"
#include "dom/view_services.h"

#include <cstring>

namespace html {

int document::intern_condition(style_sheet* condition) {
    if (!condition) return -1;
    uint32_t hash = condition->hash;
    int slot = condition_index_.index_of(hash, tool::lookup::create);
    for (int index : condition_index_.value(slot)) {
        style_sheet* held = condition_at(index);
        if (held && css_script_same_program(*held, *condition)) return index;
    }
    int index = conditions_.size();
    conditions_.push(tool::handle<tool::resource>(condition));
    condition_index_.value(slot).push(index);
    return index;
}

style_sheet* document::condition_at(int index) const {
    if (index < 0 || index >= conditions_.size()) return nullptr;
    return static_cast<style_sheet*>(conditions_[index].ptr());
}

namespace {

// How many condition texts a parser remembers.
constexpr int max_condition_texts = 64;

const css_parser::condition_text* met_before(const css_parser& parser, const char16_t* text,
                                             int length) {
    for (const css_parser::condition_text& met : parser.condition_texts)
        if (met.text.length() == length &&
            std::memcmp(met.text.c_str(), text, size_t(length) * sizeof(char16_t)) == 0)
            return &met;
    return nullptr;
}

void report_failed(css_parser& parser, const char16_t* text, int length) {
    // A condition of another grammar ("(max-width:600px)") must not widen to no condition:
    // it stays without a program, never evaluated, and its rules never match.
    int first = 0, last = length;
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    tool::string spelling = tool::to_utf8(text + first, last - first);
    tool::debug_print("CSS ERROR in %s at line %d: media condition does not compile, its "
                      "rules never apply: %s\n",
                      parser.url.c_str(), parser.scanner.line(), spelling.c_str());
}

// Evaluates the document's condition in the view that shows the document, if any.
void evaluate(document* d, style_sheet* condition) {
    if (view* v = d->get_view())
        (void)services_of(v)->eval_css_script(d, condition, condition->result);
}

} // namespace

tool::handle<style_sheet> compile_condition(css_parser& parser, const char16_t* text, int length) {
    document* d = parser.document;
    if (const css_parser::condition_text* met = met_before(parser, text, length)) {
        // The text compiles to the same program as before, which the document interned: that
        // condition is the answer, evaluated again as a new one would be.
        if (met->compiled) {
            tool::handle<style_sheet> condition = met->compiled;
            evaluate(d, condition.ptr());
            return condition;
        }
        report_failed(parser, text, length);
        return tool::handle<style_sheet>(new style_sheet());
    }
    tool::handle<style_sheet> condition(new style_sheet());
    bool compiled = false;
    {
        css_parse_scope scope(parser, condition.ptr());
        compiled = css_script_compile_expression(*condition, text, length);
    }
    // Without a document nothing is interned: each text gets a condition of its own.
    bool remembered = (!compiled || d) && parser.condition_texts.size() < max_condition_texts;
    if (!compiled) {
        if (remembered) parser.condition_texts.push({tool::ustring(text, length), nullptr});
        report_failed(parser, text, length);
        return condition;
    }
    if (!d) return condition;
    int index = d->intern_condition(condition.ptr());
    if (index >= 0) condition = d->condition_at(index);
    if (remembered) parser.condition_texts.push({tool::ustring(text, length), condition});
    evaluate(d, condition.ptr());
    return condition;
}

} // namespace html
