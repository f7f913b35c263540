// The one-pass Quarl compiler: the lexer state and scanners, the code emitter with its fix-up
// chains, literal and line tables, block scopes and references, and the parse routines of
// expressions, statements and declarations, which emit bytecode as they recognise the source.
//
// There is no syntax tree. Every parse routine emits code for the interpreter at once; forward
// jumps are chained through their own operands and patched when the target is known. Nested
// functions are emitted into the same code buffer after the enclosing function's code and their
// literals are appended after the enclosing function's literals; both fall back when the nested
// code object is made. Values the compiler holds (the literal vector) are collector roots.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "script/vm/value.h"
#include "script/vm/vm.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qrl {

class stream;

// Told at the start and the end of every named class, namespace and function declaration.
// The default does nothing.
struct declaration_listener {
    virtual ~declaration_listener() = default;
    // kind: the keyword's token (295 type, 323 class, 324 namespace).
    virtual void class_or_namespace_declared(bool starting, const char* name, int kind, int line) {
        (void)starting, (void)name, (void)kind, (void)line;
    }
    // kind: 0 function, 1 property, 2 catch-all accessor.
    virtual void function_declared(bool starting, const char* name, int kind, int line) {
        (void)starting, (void)name, (void)kind, (void)line;
    }
};

// X(token, text): the named tokens from 256 in their order; the texts of keywords are marked by
// the K form.
#define QRL_TOKENS(X, K)                                                                           \
    X(string, "<string>")                                                                          \
    X(identifier, "<identifier>")                                                                  \
    X(integer, "<integer>")                                                                        \
    X(float, "<float>")                                                                            \
    X(symbol, "<symbol>")                                                                          \
    K(function, "function")                                                                        \
    K(var, "var")                                                                                  \
    K(if, "if")                                                                                    \
    K(else, "else")                                                                                \
    K(while, "while")                                                                              \
    K(return, "return")                                                                            \
    K(for, "for")                                                                                  \
    K(break, "break")                                                                              \
    K(continue, "continue")                                                                        \
    K(do, "do")                                                                                    \
    K(switch, "switch")                                                                            \
    K(case, "case")                                                                                \
    K(default, "default")                                                                          \
    K(null, "null")                                                                                \
    X(le, "<=")                                                                                    \
    X(eq, "==")                                                                                    \
    X(ne, "!=")                                                                                    \
    X(ge, ">=")                                                                                    \
    X(shl, "<<")                                                                                   \
    X(shr, ">>")                                                                                   \
    X(and, "&&")                                                                                   \
    X(or, "||")                                                                                    \
    X(increment, "++")                                                                             \
    X(decrement, "--")                                                                             \
    X(add_assign, "+=")                                                                            \
    X(sub_assign, "-=")                                                                            \
    X(mul_assign, "*=")                                                                            \
    X(div_assign, "/=")                                                                            \
    X(rem_assign, "%=")                                                                            \
    X(and_assign, "&=")                                                                            \
    X(or_assign, "|=")                                                                             \
    X(xor_assign, "^=")                                                                            \
    X(shl_assign, "<<=")                                                                           \
    X(shr_assign, ">>=")                                                                           \
    K(type, "type")                                                                                \
    K(super, "super")                                                                              \
    K(new, "new")                                                                                  \
    X(range, "..")                                                                                 \
    K(try, "try")                                                                                  \
    K(catch, "catch")                                                                              \
    K(finally, "finally")                                                                          \
    K(throw, "throw")                                                                              \
    K(typeof, "typeof")                                                                            \
    K(instanceof, "instanceof")                                                                    \
    K(in, "in")                                                                                    \
    X(template_text, "%>...<%")                                                                    \
    X(identical, "===")                                                                            \
    X(not_identical, "!==")                                                                        \
    K(property, "property")                                                                        \
    K(const, "const")                                                                              \
    K(get, "get")                                                                                  \
    K(set, "set")                                                                                  \
    K(include, "include")                                                                          \
    K(like, "like")                                                                                \
    X(shl2, "<<<")                                                                                 \
    X(ushr, ">>>")                                                                                 \
    X(shl2_assign, "<<<=")                                                                         \
    X(ushr_assign, ">>>=")                                                                         \
    X(before_first, "~/")                                                                          \
    X(after_first, "~%")                                                                           \
    X(before_last, "/~")                                                                           \
    X(after_last, "%~")                                                                            \
    K(class, "class")                                                                              \
    K(namespace, "namespace")                                                                      \
    K(assert, "assert")                                                                            \
    K(this, "this")                                                                                \
    K(delete, "delete")                                                                            \
    K(otherwise, "otherwise")                                                                      \
    K(with, "with")                                                                                \
    K(__FILE__, "__FILE__")                                                                        \
    K(__LINE__, "__LINE__")                                                                        \
    K(__TRACE__, "__TRACE__")                                                                      \
    K(debug, "debug")

enum token : int {
    tk_eof = 0,
    tk_before_first_named = 255,
#define QRL_TOKEN_ENUM(name, text) tk_##name,
    QRL_TOKENS(QRL_TOKEN_ENUM, QRL_TOKEN_ENUM)
#undef QRL_TOKEN_ENUM
};
static_assert(tk_string == 256 && tk_type == 295 && tk_class == 323 && tk_namespace == 324 &&
                  tk_debug == 333,
              "token codes out of their order");

// Size of the code buffer shared by all functions being compiled at once.
constexpr size_t compiler_code_limit = 1048576;
// Loops and switches open at once, those of the enclosing functions counted.
constexpr int compiler_loop_limit = 20;
// Nested expressions, statements, declarations and decorators: deeper source is refused
// rather than exhausting the thread's stack.
constexpr int compiler_nesting_limit = 200;

class compiler final : public source_position, public root_holder {
public:
    explicit compiler(VM& vm);
    ~compiler();
    compiler(const compiler&) = delete;
    compiler& operator=(const compiler&) = delete;

    // Each answers a Function value (closure of the compiled code in the VM's current
    // namespace, this undefined) or the zero value qrl::value{} when the input holds no token.
    value compile_module(stream& input, const tool::array<tool::string>& parameter_names = {});
    value compile_file(stream& input, bool template_mode, int first_line);
    value compile_data(stream& input);
    // Installs a listener for the following compilations; answers the previous one.
    declaration_listener* set_listener(declaration_listener* listener);

    // The text of a token in messages.
    static const char* token_name(int code);

    // Lexer interface, public for the lexer tests: binds the input and pulls tokens.
    void start_input(stream& input);
    int next_token();
    void push_back(int token) { pushed_token_ = token; }
    const char* token_text() const { return token_text_; }
    int32_t integer_value() const { return integer_value_; }
    double float_value() const { return float_value_; }
    const std::u16string& string_value() const { return string_value_; }
    int line_number() const { return line_number_; }
    // Scanners the parser calls where only the grammar knows what follows.
    void scan_regexp();
    int scan_stringizer(int& depth);
    int scan_template_text();
    [[noreturn]] void syntax_error(const char* message);
    [[noreturn]] void syntax_error(const std::string& message) { syntax_error(message.c_str()); }

    // source_position
    tool::ustring source_name() const override;
    int line() const override { return line_number_; }
    // root_holder
    void copy_roots(VM& vm) override;

    // The reference kinds of compiled expressions (what a construct may load, store, update or
    // delete).
    enum class ref_kind : uint8_t {
        none,            // a value already in the accumulator
        constant,        // true, false, null, undefined: operand is the load opcode
        local,           // depth, index
        const_local,     // depth, index
        global,          // name literal
        defining_global, // name literal (namespace var)
        literal,         // literal operand (integers, for folding)
        property,        // object on the stack, key in the accumulator
        item,            // object on the stack, index in the accumulator
    };
    enum class ref_mode : uint8_t { load = 1, store, prepare_store, prepare_update, remove };

    struct reference {
        ref_kind kind = ref_kind::none;
        int a = 0, b = 0;
        bool prepared = false; // a property or item target whose store preparation is emitted
        std::string name;      // the variable or member name, for the stringizer rule
        int list_count = 1;    // elements of a value list in the registers
        bool fresh = false;    // a literal reference whose literal was added for it (folding)
        std::vector<reference> chain; // further targets of a target list, newest last
    };

private:
    // Lexer (lexer.cpp).
    int get_char();
    void unget_char(int c);
    bool read_line(const char16_t* prefix, int prefix_count);
    int scan_token();
    int scan_number(int first);
    int scan_radix_number(int base);
    int scan_identifier(int first);
    void scan_string(int delimiter);
    int scan_escape();
    void set_token_text_char(int c);
    static bool is_identifier_char(int c);
    static bool is_keyword(int token);
    int token_column() const { return token_start_ + 1; }

    // Core (compiler_core.cpp).
    value module_body(stream& input, const tool::array<tool::string>& parameter_names);
    value file_body(stream& input, bool template_mode, int first_line);
    value data_body(stream& input);
    void reset();
    void finish_compilation();
    class compilation;
    void open_function_scope();
    void emit_top_level_header(size_t optional_parameters);
    void top_level_declarations();
    int position() const { return int(code_.size()); }
    int function_offset() const { return position() - function_start_; }
    int here() const { return function_offset(); }
    int emit_op(int op);
    int emit_byte(int byte);
    int emit_word(int word);
    int emit_jump(int op, int chain = 0);
    void emit_jump_to(int op, int target);
    int patch_chain(int chain, int target);
    void truncate_code(int offset);
    int add_literal(value v, bool no_reuse = false);
    void emit_literal(int operand);
    int integer_literal(int32_t n);
    // A literal reference to an Integer; fresh when the literal was added for it.
    reference integer_reference(int32_t n);
    void drop_fresh_literal(const reference& r);
    int string_literal(const std::u16string& text);
    int string_literal(const char* text);
    int symbol_literal(const char* name);
    int symbol_literal(const std::string& name) { return symbol_literal(name.c_str()); }
    void open_block_scope();
    void ensure_block_scope();
    void close_block_scope();
    void begin_block();
    void end_block();
    void declare_name(const std::string& name, bool is_const);
    void declare_local(const std::string& name, bool is_const);
    bool find_local(const std::string& name, int& depth, int& index, bool& is_const) const;
    reference make_var_ref(const std::string& name);
    bool this_ref(int level, reference& r);
    void emit_ref(reference& r, ref_mode mode);
    void load(reference& r);
    void store(reference& r);
    void prepare_store(reference& r);
    void prepare_update(reference& r);
    void require_single(const reference& r);
    void require_lvalue(const reference& r);
    void expect(int token);
    [[noreturn]] void error_expecting(int expected, int found);
    [[noreturn]] void error_expecting_either(int expected, int other, int found);
    int take() { return next_token(); }
    bool accept(int token);
    int peek();
    std::string full_name_of(const std::string& own_name) const;
    struct function_state;
    void begin_function(function_state& saved);
    value end_function(function_state& saved, const std::vector<std::string>& parameters,
                       const std::string& full_name);
    void compile_function(const std::string& full_name, int kind);
    value make_closure(value code);
    value compile_body();

    // Expressions (compiler_expressions.cpp).
    int compound_opcode(int token) const;
    void expression(reference& r, bool in_allowed);
    void assignment(reference& r, bool in_allowed);
    void conditional(reference& r, bool in_allowed);
    void logical_and(reference& r, bool in_allowed);
    void binary_level(reference& r, int level, bool in_allowed);
    void unary(reference& r);
    void postfix(reference& r);
    void primary(reference& r);
    bool shared_literal(int t);
    void data_primary(reference& r);
    void call_arguments(int& count, int closing);
    void argument_value(reference& r);
    void value_expression(reference& r, bool in_allowed = false);
    void member_selector(reference& r);
    void stringizer_call(reference& callee, bool method);
    void array_literal();
    void object_literal();
    void regexp_literal(bool after_div_assign);
    void literal_escape();
    void group(reference& r, bool as_targets);
    void new_expression();
    void super_expression(reference& r);

    // Statements (compiler_statements.cpp).
    void statement();
    void block_statement();
    bool block_body(int closing, int value_parameter);
    void local_var(reference* last, int* count);
    void local_const();
    void local_function();
    void condition_value();
    void condition(bool allow_var);
    void if_statement();
    std::string loop_label();
    void push_loop(bool is_loop, const std::string& label, int continue_target);
    int pop_loop();
    void while_statement();
    void do_statement();
    void for_statement();
    void for_in_rest(reference& target, int count, const std::string& label);
    void switch_statement();
    void flag_value_expression(reference& v);
    void unwind_to(int block_level, int marker_count, bool returning);
    void break_continue(bool is_break);
    void emit_return();
    void return_statement();
    void try_statement();
    void throw_statement();
    void with_statement();
    void assert_statement();
    void debug_statement();
    void delete_statement();
    void output_statement();
    void template_statement();

    // Declarations (compiler_declarations.cpp).
    void declarations_until(int closing, bool namespace_body);
    bool declaration();
    // A name or a parenthesised list of names after `var`, each handed over as it is read.
    void var_names(const std::function<void(const std::string&)>& each);
    void namespace_var();
    void namespace_const();
    void function_declaration(int kind_token);
    void parameter_list(int kind, std::vector<std::string>& names, int& required, int& optional,
                        bool& rest, bool& short_form);
    void function_body(bool short_form, int value_parameter);
    void property_section(bool is_get, int value_parameter);
    void superclass();
    void class_declaration(int kind_token, bool define);
    void include_declaration();
    std::string decorator(bool as_value);

    VM& vm_;

    // Lexer state.
    stream* input_ = nullptr;
    std::u16string line_;              // the current line with its line feed
    bool synthetic_line_feed_ = false; // the line's line feed was added (the input's last line)
    int line_position_ = 0;
    int line_number_ = 0;
    bool new_line_ = false;
    bool end_of_input_ = false;
    int pushed_char_ = 0; // 0 none, -1 end of input, 1 a pending ".."
    int pushed_token_ = -1;
    int token_start_ = 0; // line position where the last scanned token began
    int32_t integer_value_ = 0;
    double float_value_ = 0;
    char token_text_[256] = {};
    std::u16string string_value_;

    // Code, literals and lines.
    std::vector<uint8_t> code_;
    int function_start_ = 0;
    tool::array<value> literals_;
    int literal_base_ = 0;
    // Where the current function's reusable literals are: immediate values by their bits,
    // Strings by their text (Strings move at collections, their text does not).
    struct literal_index {
        std::unordered_map<uint64_t, int> immediates;
        std::unordered_map<std::u16string, int> strings;
    };
    literal_index literal_index_;
    struct line_pair {
        int32_t line, offset;
    };
    std::vector<line_pair> lines_;
    bool data_mode_ = false;
    bool value_context_ = true;

    // Scopes: innermost last.
    struct variable {
        std::string name;
        bool is_const;
    };
    struct scope {
        std::vector<variable> variables;
        bool is_function = false;
        int enter_block = -1; // code position of the ENTER_BLOCK count byte
    };
    std::vector<scope> scopes_;
    // The block contexts of the current function, innermost last: whether each has opened its
    // scope (a block's scope opens at its first declaration).
    std::vector<bool> block_has_scope_;
    int block_level_ = 0;

    // Loops, try statements and the other constructs that unwinding crosses.
    struct loop_entry {
        bool is_loop;
        std::string label;
        int block_level;
        int marker_count;
        int break_chain;
        int continue_target;
    };
    std::vector<loop_entry> loops_;
    int loop_base_ = 0;
    enum class marker_kind : uint8_t { try_block, stack_pair, this_value };
    struct unwind_marker {
        marker_kind kind;
        int block_level;
        bool handler_installed;
        int finally_chain;
    };
    std::vector<unwind_marker> markers_;
    int marker_base_ = 0;

    // Naming.
    struct name_scope {
        std::string full_name, own_name;
    };
    std::vector<name_scope> names_;
    int function_depth_ = 0;

    declaration_listener default_listener_;
    declaration_listener* listener_ = &default_listener_;
    std::string last_class_name_;
    int nesting_ = 0;
    friend class parse_depth_guard;
    bool compiling_ = false;
};

// Counts one level of nesting of the parse for its scope.
class parse_depth_guard {
public:
    explicit parse_depth_guard(compiler& c) : c_(c) {
        if (++c_.nesting_ > compiler_nesting_limit) {
            --c_.nesting_;
            c_.syntax_error("nested too deeply");
        }
    }
    ~parse_depth_guard() { --c_.nesting_; }
    parse_depth_guard(const parse_depth_guard&) = delete;
    parse_depth_guard& operator=(const parse_depth_guard&) = delete;

private:
    compiler& c_;
};

struct compiler::function_state {
    int function_start, literal_base, loop_base, marker_base, block_level;
    size_t scope_count;
    std::vector<line_pair> lines;
    std::vector<bool> block_has_scope;
    literal_index literals;
};

// The VM's compiler, made on first use and destroyed with the VM.
compiler& compiler_of(VM& vm);

} // namespace qrl
