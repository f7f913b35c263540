// Styled paragraphs over the test face for the text layout tests.
#include "tests/layout/para_fixtures.h"

#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace layout_test {

namespace {

// Strips spaces, tabs and newlines at both ends. A string of nothing else returns empty at the
// first check, so the second search is certain to find a character.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\n");
    if (a == std::string::npos) return std::string();
    size_t b = s.find_last_not_of(" \t\n");
    return s.substr(a, b - a + 1);
}

struct code_name {
    const char* name;
    int32_t code;
};

const code_name white_spaces[] = {{"normal", html::white_space_normal},
                                  {"nowrap", html::white_space_nowrap},
                                  {"pre", html::white_space_pre},
                                  {"pre-wrap", html::white_space_prewrap}};
const code_name text_wraps[] = {{"normal", 0}, {"unrestricted", 1}, {"none", 2}, {"suppress", 3}};
const code_name text_aligns[] = {{"left", 1}, {"center", 2}, {"right", 3}, {"justify", 4}};
const code_name transforms[] = {{"none", 0}, {"capitalize", 1}, {"uppercase", 2}, {"lowercase", 3}};
const code_name directions[] = {{"ltr", html::direction_ltr}, {"rtl", html::direction_rtl}};

// Names match exactly, case included. An unknown one leaves the field unchanged and marks the
// running test as failed without stopping it, so a misspelt value in a test's declarations does
// not pass unnoticed.
bool take_code(const std::string& value, const code_name* table, int n, int32_t& out) {
    for (int i = 0; i < n; ++i)
        if (value == table[i].name) {
            out = table[i].code;
            return true;
        }
    ADD_FAILURE() << "no code for " << value;
    return false;
}

// A macro because sizeof needs the array itself to count its entries; passed to a function it
// would decay to a pointer. It reads the local variable named value at the place of use.
#define TAKE(table, field) take_code(value, table, int(sizeof(table) / sizeof(table[0])), field)

// Reads the text properties; hands the others on to the box properties' reader.
void apply_text_declarations(html::style& s, const char* text) {
    std::string all = text ? text : "";
    std::string rest;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find(';', at);
        if (end == std::string::npos) end = all.size();
        std::string part = all.substr(at, end - at);
        // Steps over the semicolon. After a last declaration without one, this lands past the size
        // and ends the loop.
        at = end + 1;
        size_t colon = part.find(':');
        // Pieces without a colon, such as the blank after a final semicolon, are skipped silently.
        if (colon == std::string::npos) continue;
        std::string name = trim(part.substr(0, colon)), value = trim(part.substr(colon + 1));
        if (name == "white-space") {
            TAKE(white_spaces, s.chars.white_space);
        } else if (name == "text-wrap") {
            TAKE(text_wraps, s.chars.text_wrap);
        } else if (name == "text-align") {
            TAKE(text_aligns, s.para.text_align);
        } else if (name == "text-transform") {
            TAKE(transforms, s.chars.text_transform);
        } else if (name == "direction") {
            TAKE(directions, s.chars.direction);
        } else if (name == "text-indent") {
            html::parse_length_text(s.para.text_indent, value.c_str(), int(value.size()));
        } else if (name == "line-height") {
            html::parse_length_text(s.chars.line_height, value.c_str(), int(value.size()));
        } else if (name == "font-size") {
            // atoi stops at the first character that is not a digit, so "20px" picks the face of
            // size 20.
            s.font = test_face(std::atoi(value.c_str()));
        } else if (name == "content") {
            s.rect.content = tool::ustring(tool::string(value.c_str()));
        } else {
            // The semicolon lost in the split is put back, so the other reader gets a well-formed
            // list.
            rest += part + ";";
        }
    }
    apply_declarations(s, rest.c_str());
}

#undef TAKE

} // namespace

html::style* para_style(const char* declarations) {
    html::style* s = dom_test::shown_style();
    // The default face comes before the declarations, so that a font-size among them can replace
    // it.
    s->font = test_face();
    apply_text_declarations(*s, declarations);
    return s;
}

// Without a parent the caller must hold the result in a handle; with one, the tests use the plain
// pointer while the parent keeps the element. Null text appends nothing.
styled_para* make_para(html::block* parent, const char* declarations, const char16_t* text) {
    styled_para* p = new styled_para(para_style(declarations));
    if (text) p->append_string(tool::ustring(text));
    if (parent) parent->append_child(p);
    return p;
}

styled_para* make_span(html::para* parent, const char* declarations, const char16_t* text) {
    // The leading declaration ends in its own semicolon so the caller's can follow directly; null
    // stands for none.
    std::string css = std::string("display: inline; ") + (declarations ? declarations : "");
    return make_para(parent, css.c_str(), text);
}

// The width must be set first, since lines break against it. Layout runs only if needed, so a test
// that wants it repeated has to invalidate the paragraph or clear its layout state.
void lay_out(html::view& v, html::para* p, int width) {
    p->content_size.width = width;
    p->layout_content_if_needed(&v);
}

std::string run_text(const html::text_run& r) {
    std::string out;
    for (int i = 0; i < r.length; ++i)
        out += r.text[i] < 0x80 ? char(r.text[i]) : '?';
    return out;
}

// last_run is inclusive. Since spaces form runs of their own, a line holding "ab cd" reads "ab|
// |cd".
std::string line_text(const html::para* p, int line) {
    std::string out;
    const html::para_seg& seg = p->lines[line];
    for (int k = seg.first_run; k <= seg.last_run; ++k) {
        if (k > seg.first_run) out += "|";
        out += run_text(p->runs[k]);
    }
    return out;
}

} // namespace layout_test
