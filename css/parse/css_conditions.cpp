// Media conditions of style sheets: compiled once per spelling in each document (plain ones
// made without the compiler), evaluated by the document's view when they are made, and the
// document's table that shares them.
#include "css/parse/css_conditions.h"

#include "core/tool_debug.h"
#include "core/tool_utf.h"
#include "css/parse/css_parser.h"
#include "css/parse/html_style_sheet.h"
#include "css/style_script_services.h"
#include "dom/html_document.h"
#include "dom/view_services.h"

#include <cstring>
#include <mutex>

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

// Condition texts that did not compile, for the whole process: the compiler's answer depends
// on the text alone, so a text that failed for any sheet (real sheets share "(min-width:
// 576px)" and its kind) is not compiled again. The first few short ones only.
constexpr int max_failed_texts = 64;
constexpr int max_failed_length = 256;

struct failed_texts {
    std::mutex lock;
    tool::array<tool::ustring> texts;
};

failed_texts& failed() {
    static failed_texts held;
    return held;
}

bool failed_anywhere(const char16_t* text, int length) {
    if (length > max_failed_length) return false;
    failed_texts& f = failed();
    std::lock_guard<std::mutex> guard(f.lock);
    for (const tool::ustring& t : f.texts)
        if (t.length() == length &&
            std::memcmp(t.c_str(), text, size_t(length) * sizeof(char16_t)) == 0)
            return true;
    return false;
}

void note_failed(const char16_t* text, int length) {
    if (length > max_failed_length) return;
    failed_texts& f = failed();
    std::lock_guard<std::mutex> guard(f.lock);
    if (f.texts.size() < max_failed_texts) f.texts.push(tool::ustring(text, length));
}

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
    // A plain text ("print", "screen, print") is made directly; the compiler reads the others.
    bool compiled = css_script_plain_condition(*condition, text, length);
    if (!compiled && !failed_anywhere(text, length)) {
        css_parse_scope scope(parser, condition.ptr());
        compiled = css_script_compile_expression(*condition, text, length);
        if (!compiled) note_failed(text, length);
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
