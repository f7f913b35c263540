// Compiling the programs that style sheets hold (conditions, handlers, calc() expressions):
// each compilation fills fresh code, which the program takes only when it succeeded.
#include "css/style_script_services.h"

#include "css/parse/html_style_sheet.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_compiler.h"
#include "style_script/css_script_error.h"

namespace html {

namespace {

void take_code(style_sheet& program, css_script_code* code) {
    program.program = code;
    program.hash = code->hash();
}

} // namespace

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
