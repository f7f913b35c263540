// The lexer and the one-pass compiler of the CSS script: handler declarations, "calc" values and
// media conditions compiled straight into the byte code of a css_script_code, with no syntax
// tree.
#pragma once

#include "core/tool_array.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_error.h"
#include "style_script/css_script_error_codes.h"

#include <cstdint>
#include <unordered_map>

namespace html {

// Token codes; a code below 256 is that character itself.
enum css_script_token : int32_t {
    TOKEN_EOF = 0,
    TOKEN_NUMBER = 256,
    TOKEN_LENGTH = 257,
    TOKEN_STRING = 258,
    TOKEN_CHAR = 260,
    TOKEN_CONST = 261,
    TOKEN_NAME = 262,
    TOKEN_TRUE = 263,
    TOKEN_FALSE = 264,
    TOKEN_NULL = 265,
    TOKEN_CANCEL = 266,
    TOKEN_SELF = 267,
    TOKEN_ARROW = 268,
    TOKEN_LE = 269,
    TOKEN_GE = 270,
    TOKEN_EQ = 271,
    TOKEN_NE = 272,
    TOKEN_FUNCTION = 274,
    TOKEN_AND = 275,
    TOKEN_OR = 276,
    TOKEN_RETURN = 277,
    TOKEN_STYLE = 278,
    TOKEN_RANGE = 279,
    TOKEN_DURATION = 280,
};

// The text of a token code in messages: "<eof>", the named tokens' texts, one character for
// codes 1 to 255, "<?>" for anything else.
tool::ustring css_script_token_name(int32_t code);
// Letters and digits (Unicode classes), "_", "$" and "-".
bool css_script_is_name_char(char16_t c);
// The token of a name's text: the keyword's code ("true", "and" ...), else TOKEN_NAME.
int32_t css_script_name_token(tool::wchars text);
// The virtual-key code of a key name of character literals ("RETURN" 13, "TAB" 9 ...); 0 when
// the text names no key.
int32_t css_script_key_constant(tool::wchars name);

class css_script_compiler;

// The local names of one function literal (or of the top level), one per slot, in slot order.
// Large scopes keep an index of their names, so that no text makes look-ups quadratic.
struct css_script_scope {
    css_script_scope* parent = nullptr;
    css_script_compiler* compiler = nullptr;
    tool::array<int32_t> names;
    // Some variable of an enclosing scope is used inside (nested literals included).
    bool reaches_outward = false;

    // The slot of a symbol in this scope; -1 when absent.
    int slot_of(int32_t symbol) const;
    // Appends a name; answers its slot.
    int add(int32_t symbol);

private:
    std::unordered_map<int32_t, int> index_;
};

// What the compiler knows of the operand it has just parsed. Operands that name things stay
// unloaded until an operator needs their value, so that the same operand can still become the
// target of "=". Each kind has its load emitter and, where it can be assigned, its pre-store
// and store emitters; they are chosen by kind.
struct css_script_operand {
    enum kind_type : uint8_t {
        in_accumulator, // the value is already there; no l-value
        literal,        // a constant of the pool: CONST index
        constant,       // an "@" constant: GET_CONSTANT symbol
        name,           // a variable or a bare name: LOAD / NAME, stored with STORE
        attribute,      // "." name: GET_ATTR / SET_ATTR on the object in the accumulator
        state,          // ":" name: GET_STATE / SET_STATE
        style,          // "::" name: GET_STYLE / SET_STYLE
    };
    kind_type kind = in_accumulator;
    int32_t argument = 0; // symbol or constant index
    bool load_pending = false;
};

// One compilation: the lexer over a slice of style-sheet text (never copied) and the emitter
// into the bound code object.
class css_script_compiler {
public:
    explicit css_script_compiler(css_script_code* code);
    css_script_compiler(const css_script_compiler&) = delete;
    css_script_compiler& operator=(const css_script_compiler&) = delete;

    // Binds the lexer to a text: line 0, nothing pushed back.
    void bind(const char16_t* text, int length);

    // The next token; its text is in token_text afterwards (a pushed-back token is returned
    // without scanning and leaves the text alone). Raises "unknown character with code 0x%x".
    int32_t next_token();
    void push_back(int32_t token) { pushed_back = token; }

    // Grammar levels, loosest first.
    void statement(css_script_operand& op);
    void conditional(css_script_operand& op);
    void assignment(css_script_operand& op);
    void or_expression(css_script_operand& op);
    void and_expression(css_script_operand& op);
    void range_expression(css_script_operand& op);
    void bit_or_expression(css_script_operand& op);
    void bit_and_expression(css_script_operand& op);
    void comparison(css_script_operand& op);
    void additive(css_script_operand& op);
    void multiplicative(css_script_operand& op);
    void unary(css_script_operand& op);
    void postfix(css_script_operand& op);
    void primary(css_script_operand& op);
    // A call of the symbol on the value that CONTEXT or the method's object left in the
    // accumulator; plain calls look the name up among the locals first.
    void call(int32_t symbol, bool plain);
    void selector_call(int32_t symbol);
    void function_literal();

    // Emits the operand's pending load, once.
    void finish_load(css_script_operand& op);

    // Emission. emit_op writes a LINE first when the lexer's line changed and answers the
    // position of the opcode; emit_word answers the position of the word.
    int emit_op(int opcode);
    int emit_word(uint32_t word);
    void patch_word(int position, uint32_t word);
    // Writes target into every operand of a chain of forward jumps (each operand holds the
    // position of the previous one; 0 ends the chain).
    void patch_chain(int first, uint32_t target);
    // Emits a jump whose operand continues the chain; answers the new head of the chain.
    int emit_jump_into_chain(int opcode, int chain);

    // Raises the parse error with its message formatted from the token's name or a number.
    [[noreturn]] void error(css_script_parse_error_code code, const tool::ustring& text,
                            uint32_t number = 0);
    [[noreturn]] void unexpected(int32_t token);
    [[noreturn]] void required(int32_t token, const char16_t* what);

    // Scanners called by the compiler as well as by next_token.
    void scan_string(char16_t closing);
    void scan_selector_text();
    tool::ustring token_string() const {
        return tool::ustring(token_text.head(), token_text.size());
    }

    css_script_code* code; // not owned

    // Lexer state.
    const char16_t* source_start = nullptr;
    const char16_t* source_end = nullptr;
    const char16_t* position = nullptr;
    int32_t line = 0;
    int32_t last_emitted_line = 0;
    tool::array<char16_t> token_text;
    int32_t pushed_back = 0;

    css_script_scope top_scope;
    css_script_scope* current_scope = &top_scope;

    // Nesting of the recursive grammar, bounded so that no text exhausts the native stack.
    int depth = 0;
    static constexpr int max_depth = 96;

private:
    int32_t scan_number();
    void scan_char_literal();
    int32_t scan_name();
    // Looks a symbol up from the innermost scope outward: level × 65536 + slot, or -1.
    // Scopes that a found variable lies outside of are marked as reaching outward.
    int64_t find_variable(int32_t symbol);
    int32_t declare(int32_t symbol);
    void emit_store(css_script_operand& op);
    void emit_pre_store(css_script_operand& op);
    int32_t literal_of(const tool::value& v) { return code->add_constant(v); }
};

// Compiles a handler, or the text of a "calc" value: statements up to the first ";" at the top
// level or the end of the text; end receives the position after that ";" (or the end). Raises
// tool::eval::parse_error; answers true.
bool css_script_compile(css_script_compiler& compiler, const char16_t*& end, const char16_t* text,
                        int length);
// Compiles a media condition: comma-separated alternatives, the first that tests true wins.
// False when the text has a syntax error (not reported).
[[nodiscard]] bool css_script_compile_expression(css_script_compiler& compiler,
                                                 const char16_t* text, int length);

} // namespace html
