// Compiling the programs that style sheets hold (conditions, handlers, calc() expressions):
// each compilation fills fresh code, which the program takes only when it succeeded. Plain
// conditions (names joined by commas, "and" and "or") are made without the compiler.
#include "css/style_script_services.h"

#include "css/parse/html_style_sheet.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_compiler.h"
#include "style_script/css_script_error.h"

#include "core/tool_wchar.h"

namespace html {

namespace {

void take_code(style_sheet& program, css_script_code* code) {
    program.program = code;
    program.hash = code->hash();
}

// One name of a plain condition and the token that joins it to the name before it: 0 for the
// first, ",", TOKEN_AND or TOKEN_OR.
struct plain_term {
    tool::wchars name;
    int32_t joiner;
};

constexpr int max_plain_terms = 32;

bool starts_plain_name(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
}

bool in_plain_name(char16_t c) {
    return starts_plain_name(c) || (c >= u'0' && c <= u'9') || c == u'-';
}

// Passes over white space; false at a line break (the compiler would note the line).
bool skip_plain_space(const char16_t*& p, const char16_t* end) {
    for (; p < end && tool::iswspace(*p); ++p)
        if (*p == u'\n') return false;
    return true;
}

// A word of ASCII name characters that the lexer ends where it ends: its token (a keyword's
// or TOKEN_NAME), or 0 when the lexer would read on or nothing is there.
int32_t read_plain_word(const char16_t*& p, const char16_t* end, tool::wchars& word) {
    if (p == end || !starts_plain_name(*p)) return 0;
    const char16_t* start = p;
    while (p < end && in_plain_name(*p))
        ++p;
    if (p < end && css_script_is_name_char(*p)) return 0;
    word = tool::wchars(start, int(p - start));
    return css_script_name_token(word);
}

// Reads the text as names joined by ",", "&&", "||", "and" or "or", white space but no line
// break between them: the number of names, or 0 for any other text.
int read_plain_terms(const char16_t* p, const char16_t* end, plain_term (&terms)[max_plain_terms]) {
    int count = 0;
    int32_t joiner = 0;
    for (;;) {
        tool::wchars name;
        if (!skip_plain_space(p, end) || read_plain_word(p, end, name) != TOKEN_NAME) return 0;
        if (count == max_plain_terms) return 0;
        terms[count++] = {name, joiner};
        if (!skip_plain_space(p, end)) return 0;
        if (p == end) return count;
        if (*p == u',') {
            joiner = u',';
            ++p;
        } else if (end - p >= 2 && p[0] == u'&' && p[1] == u'&') {
            joiner = TOKEN_AND;
            p += 2;
        } else if (end - p >= 2 && p[0] == u'|' && p[1] == u'|') {
            joiner = TOKEN_OR;
            p += 2;
        } else {
            tool::wchars word;
            joiner = read_plain_word(p, end, word);
            if (joiner != TOKEN_AND && joiner != TOKEN_OR) return 0;
        }
    }
}

// Loads the name as the compiler loads a bare name it has read.
void load_plain_name(css_script_compiler& compiler, tool::wchars name) {
    css_script_operand op;
    op.kind = css_script_operand::name;
    op.argument = css_script_symbols::intern(name);
    op.load_pending = true;
    compiler.finish_load(op);
}

} // namespace

bool css_script_plain_condition(style_sheet& program, const char16_t* text, int length) {
    plain_term terms[max_plain_terms];
    const int count = read_plain_terms(text, text + (length > 0 ? length : 0), terms);
    if (count == 0) return false;
    tool::handle<css_script_code> code(new css_script_code());
    css_script_compiler compiler(code.ptr());
    // The code css_script_compile_expression emits for such a text: alternatives chained by
    // JUMP_IF_TRUE to the end, each an "or" of "and"s, whose chains of JUMP_IF_TRUE and
    // JUMP_IF_FALSE end after their last name.
    const int enter = compiler.emit_op(OP_ENTER);
    compiler.emit_word(0);
    int alternatives = 0;
    int i = 0;
    for (;;) {
        int ors = 0;
        for (;;) {
            int ands = 0;
            load_plain_name(compiler, terms[i++].name);
            while (i < count && terms[i].joiner == TOKEN_AND) {
                ands = compiler.emit_jump_into_chain(OP_JUMP_IF_FALSE, ands);
                load_plain_name(compiler, terms[i++].name);
            }
            compiler.patch_chain(ands, uint32_t(code->bytecode.size()));
            if (i == count || terms[i].joiner != TOKEN_OR) break;
            ors = compiler.emit_jump_into_chain(OP_JUMP_IF_TRUE, ors);
        }
        compiler.patch_chain(ors, uint32_t(code->bytecode.size()));
        if (i == count) break;
        alternatives = compiler.emit_jump_into_chain(OP_JUMP_IF_TRUE, alternatives);
    }
    compiler.patch_chain(alternatives, uint32_t(code->bytecode.size()));
    compiler.patch_word(enter + 1, uint32_t(compiler.top_scope.names.size()));
    compiler.emit_op(OP_RET);
    take_code(program, code.ptr());
    return true;
}

bool css_script_compile_expression(style_sheet& program, const char16_t* text, int length) {
    tool::handle<css_script_code> code(new css_script_code());
    css_script_compiler compiler(code.ptr());
    if (!css_script_compile_expression(compiler, text, length)) return false;
    take_code(program, code.ptr());
    return true;
}

bool css_script_compile(style_sheet& program, const char16_t* text, int length,
                        const char16_t*& end, tool::string& error_message, int& error_line) {
    tool::handle<css_script_code> code(new css_script_code());
    css_script_compiler compiler(code.ptr());
    try {
        css_script_compile(compiler, end, text, length);
    } catch (const tool::eval::parse_error& e) {
        error_message = e.message;
        error_line = e.line;
        return false;
    }
    take_code(program, code.ptr());
    return true;
}

} // namespace html
