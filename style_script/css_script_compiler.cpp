// The one-pass compiler of the CSS script: recursive descent from statements down to primaries,
// emitting byte code and constants straight into the bound code object.
#include "style_script/css_script_compiler.h"

#include "core/tool_slice.h"
#include "style_script/css_script_value.h"

namespace html {

namespace {

// Counts one level of the recursive grammar for as long as it is being compiled.
class nesting_guard {
public:
    // The guard throws from its own constructor, and C++ runs no destructor for an object whose
    // constructor failed. The count must therefore be taken back here before the error is raised,
    // or depth would stay one too high.
    explicit nesting_guard(css_script_compiler& compiler) : compiler_(compiler) {
        // One pair of parentheses costs five levels, since statement, conditional, multiplicative,
        // unary and primary each hold a guard. A number inside 18 nested pairs reaches depth 95
        // and compiles; with 19 pairs the inner conditional would be level 97 and raises the
        // error.
        if (++compiler_.depth > css_script_compiler::max_depth) {
            --compiler_.depth;
            compiler_.error(css_parse_too_deep, tool::ustring());
        }
    }
    ~nesting_guard() { --compiler_.depth; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;

private:
    css_script_compiler& compiler_;
};

// Makes the scope of a function literal the current one for as long as it is compiled.
class scope_guard {
public:
    scope_guard(css_script_compiler& compiler, css_script_scope& scope)
        : compiler_(compiler), scope_(scope) {
        // The enclosing scope has to be saved before current_scope is replaced, because the
        // destructor restores it from scope_.parent. This also happens when a parse error unwinds
        // through the literal, so current_scope does not keep pointing at a dead local scope.
        scope_.parent = compiler_.current_scope;
        scope_.compiler = &compiler_;
        compiler_.current_scope = &scope_;
    }
    ~scope_guard() { compiler_.current_scope = scope_.parent; }
    scope_guard(const scope_guard&) = delete;
    scope_guard& operator=(const scope_guard&) = delete;

private:
    css_script_compiler& compiler_;
    css_script_scope& scope_;
};

// A slot must fit the low 16 bits of a variable's operand, which is level * 65536 + slot. At most
// 65535 names fit in one scope, with slots 0 to 65534.
constexpr int32_t max_slots = 0xFFFF;

// The result is only a note of what to load; no code is emitted until finish_load. That delay is
// what lets "=" still turn the operand into a target.
css_script_operand operand_of(css_script_operand::kind_type kind, int32_t argument) {
    css_script_operand op;
    op.kind = kind;
    op.argument = argument;
    op.load_pending = true;
    return op;
}

void set_in_accumulator(css_script_operand& op) {
    op.kind = css_script_operand::in_accumulator;
    op.argument = 0;
    op.load_pending = false;
}

} // namespace

namespace {
constexpr int indexed_scope_size = 16;
}

int css_script_scope::slot_of(int32_t symbol) const {
    // The size test must agree with add(): up to 16 names index_ is empty and the array is
    // searched, from 17 names on every name is in the index.
    if (names.size() <= indexed_scope_size) return names.index_of(symbol);
    auto at = index_.find(symbol);
    return at == index_.end() ? -1 : at->second;
}

int css_script_scope::add(int32_t symbol) {
    names.push(symbol);
    const int slot = names.size() - 1;
    // The 17th name triggers the change, and all the names so far, this one included, are indexed
    // at once. Later names are added one by one below.
    if (names.size() == indexed_scope_size + 1) {
        for (int i = 0; i < names.size(); ++i)
            index_.emplace(names[i], i); // the first slot of a repeated name wins
    } else if (names.size() > indexed_scope_size + 1) {
        // emplace leaves an existing entry alone, so a repeated name gets a new slot here while
        // look-ups still find its first one.
        index_.emplace(symbol, slot);
    }
    return slot;
}

css_script_compiler::css_script_compiler(css_script_code* code_) : code(code_) {
    top_scope.compiler = this;
}

// ---------------------------------------------------------------------------------------------
// Emission

int css_script_compiler::emit_op(int opcode) {
    // Comparing with the last line written keeps a LINE instruction from being repeated for each
    // opcode of the same line.
    if (line != last_emitted_line) {
        last_emitted_line = line;
        code->bytecode.push(uint8_t(OP_LINE));
        emit_word(uint32_t(line));
    }
    // The position is taken after a possible LINE, so callers get the opcode itself. They rely on
    // this when they patch its operand at position + 1 or use it as a function's entry.
    const int at = code->bytecode.size();
    code->bytecode.push(uint8_t(opcode));
    return at;
}

int css_script_compiler::emit_word(uint32_t word) {
    const int at = code->bytecode.size();
    // Words are stored low byte first, with no alignment: 0x00010002 becomes 02 00 01 00.
    // patch_word must keep the same order.
    const uint8_t bytes[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16),
                              uint8_t(word >> 24)};
    code->bytecode.append(bytes, 4);
    return at;
}

void css_script_compiler::patch_word(int position_, uint32_t word) {
    // Holes are remembered as positions, not pointers, because the byte code array may move when
    // it grows. The address is worked out anew for each patch.
    uint8_t* at = code->bytecode.begin() + position_;
    at[0] = uint8_t(word);
    at[1] = uint8_t(word >> 8);
    at[2] = uint8_t(word >> 16);
    at[3] = uint8_t(word >> 24);
}

void css_script_compiler::patch_chain(int first, uint32_t target) {
    while (first != 0) {
        // The link to the previous hole sits in the very word about to be overwritten, so it is
        // read first. With holes at 12 and 30, the word at 30 holds 12 and the word at 12 holds 0;
        // patching from 30 with target 40 writes 40 into both.
        const int next = int(css_script_read_word(code->bytecode.begin() + first));
        patch_word(first, target);
        first = next;
    }
}

// Zero can mark the end of a chain because an operand always follows its opcode byte and so never
// stands at position 0.
int css_script_compiler::emit_jump_into_chain(int opcode, int chain) {
    emit_op(opcode);
    return emit_word(uint32_t(chain));
}

// ---------------------------------------------------------------------------------------------
// Errors

void css_script_compiler::error(css_script_parse_error_code code_, const tool::ustring& text,
                                uint32_t number) {
    // The line reported is where the lexer stands at the throw, which is also the line of a token
    // that was only looked ahead at.
    throw tool::eval::parse_error(code_,
                                  tool::eval::format_message(css_script_parse_message(code_),
                                                             text.c_str(), text.length(), number),
                                  line);
}

void css_script_compiler::unexpected(int32_t token) {
    error(css_parse_unexpected_token, css_script_token_name(token));
}

// The message's first "%S" is the token's name, the second the requirement. They are put in
// place here and the result formatted as one text, since the token's name may itself hold "%".
void css_script_compiler::required(int32_t token, const char16_t* what) {
    tool::ustring text;
    const tool::ustring texts[2] = {css_script_token_name(token), tool::ustring(what)};
    int next = 0;
    for (const char* p = css_script_parse_message(css_parse_required); *p; ++p) {
        if (p[0] == '%' && p[1] == 'S' && next < 2) {
            text += texts[next++];
            ++p;
        } else {
            // The step through unsigned char keeps a byte above 127 from being sign-extended into
            // a different UTF-16 unit.
            text += char16_t(static_cast<unsigned char>(*p));
        }
    }
    throw tool::eval::parse_error(
        css_parse_required, tool::eval::format_message("%S", text.c_str(), text.length(), 0), line);
}

// ---------------------------------------------------------------------------------------------
// Variables

int64_t css_script_compiler::find_variable(int32_t symbol) {
    int64_t level = 0;
    for (const css_script_scope* scope = current_scope; scope; scope = scope->parent, ++level) {
        const int slot = scope->slot_of(symbol);
        if (slot < 0) continue;
        css_script_scope* inner = current_scope;
        // The scopes inside the owner are marked, the owner is not. For a variable found at level
        // 2, the current scope and its parent are marked. function_literal reads the mark once a
        // body is finished.
        for (int64_t i = 0; i < level; ++i, inner = inner->parent)
            inner->reaches_outward = true;
        // Slot 2 of the directly enclosing scope gives 1 * 65536 + 2 = 65538. The nesting limit
        // keeps the level small enough for the sum to fit the 32-bit operand.
        return level * 65536 + slot;
    }
    return -1;
}

int32_t css_script_compiler::declare(int32_t symbol) {
    // Parameters and first assignments both come through here, so this one check covers every way
    // a scope gets a name.
    if (current_scope->names.size() >= max_slots) error(css_parse_too_many_names, tool::ustring());
    return current_scope->add(symbol);
}

void css_script_compiler::finish_load(css_script_operand& op) {
    if (!op.load_pending) return;
    // Cleared before anything is emitted, so a second call on the same operand does nothing.
    op.load_pending = false;
    switch (op.kind) {
    case css_script_operand::in_accumulator:
        return;
    case css_script_operand::literal:
        emit_op(OP_CONST);
        emit_word(uint32_t(op.argument));
        return;
    case css_script_operand::constant:
        emit_op(OP_GET_CONSTANT);
        emit_word(uint32_t(op.argument));
        return;
    case css_script_operand::name: {
        // Whether a name is a variable is decided at this moment. A name that is assigned only
        // later in the text is compiled as NAME here, not as LOAD.
        const int64_t variable = find_variable(op.argument);
        if (variable >= 0) {
            emit_op(OP_LOAD);
            emit_word(uint32_t(variable));
        } else {
            emit_op(OP_NAME);
            emit_word(uint32_t(op.argument));
        }
        return;
    }
    case css_script_operand::attribute:
        emit_op(OP_GET_ATTR);
        emit_word(uint32_t(op.argument));
        return;
    case css_script_operand::state:
        emit_op(OP_GET_STATE);
        emit_word(uint32_t(op.argument));
        return;
    case css_script_operand::style:
        emit_op(OP_GET_STYLE);
        emit_word(uint32_t(op.argument));
        return;
    }
}

// Attribute, state and style targets have their object in the accumulator, which the right side is
// about to overwrite, so it is pushed first. This must run before the right side is compiled. A
// plain name has no object and needs no push.
void css_script_compiler::emit_pre_store(css_script_operand& op) {
    if (op.kind == css_script_operand::attribute || op.kind == css_script_operand::state ||
        op.kind == css_script_operand::style)
        emit_op(OP_PUSH);
}

// The store of an assignment's target; the target is used up afterwards.
void css_script_compiler::emit_store(css_script_operand& op) {
    int opcode = -1;
    uint32_t argument = uint32_t(op.argument);
    switch (op.kind) {
    case css_script_operand::name: {
        int64_t variable = find_variable(op.argument);
        // Assigning to a name that no visible scope holds creates it in the current scope. The
        // right side has been loaded by then, so in "x = x" with a new x the right x is still a
        // bare name.
        if (variable < 0) variable = declare(op.argument);
        opcode = OP_STORE;
        argument = uint32_t(variable);
        break;
    }
    case css_script_operand::attribute:
        opcode = OP_SET_ATTR;
        break;
    case css_script_operand::state:
        opcode = OP_SET_STATE;
        break;
    case css_script_operand::style:
        opcode = OP_SET_STYLE;
        break;
    default:
        break;
    }
    // Literals, "@" constants and values already in the accumulator end up here. The right side
    // has been compiled by now, so an error inside it is raised before this one.
    if (opcode < 0) error(css_parse_not_lvalue, tool::ustring());
    emit_op(opcode);
    emit_word(argument);
    // The target cannot be stored to again: "a = b = c" stores b in a, then fails at the second
    // "=". Writing "a = (b = c)" works, since parentheses compile a statement of their own.
    set_in_accumulator(op);
}

// ---------------------------------------------------------------------------------------------
// Grammar

void css_script_compiler::statement(css_script_operand& op) {
    nesting_guard guard(*this);
    conditional(op);
    for (;;) {
        const int32_t token = next_token();
        if (token == u'=') {
            emit_pre_store(op);
            css_script_operand right;
            // The right side starts at conditional, not at statement, so it does not take a
            // following "=" or arrow; these come back to this loop.
            conditional(right);
            finish_load(right);
            emit_store(op);
        } else if (token == TOKEN_ARROW) {
            finish_load(op);
            // The value to iterate is kept on the stack while the function is loaded into the
            // accumulator; FOREACH needs both.
            emit_op(OP_PUSH);
            const int32_t what = next_token();
            if (what == TOKEN_NAME) {
                css_script_operand function = operand_of(
                    css_script_operand::name, css_script_symbols::intern(token_string()));
                finish_load(function);
            } else if (what == TOKEN_FUNCTION) {
                function_literal();
            } else {
                required(what, u"function name or function declaration: '(' params ')' statement ");
            }
            emit_op(OP_FOREACH);
            set_in_accumulator(op);
        } else {
            // A statement leaves its value loaded on every normal exit, which is why its callers
            // do not call finish_load themselves.
            finish_load(op);
            push_back(token);
            return;
        }
    }
}

void css_script_compiler::conditional(css_script_operand& op) {
    nesting_guard guard(*this);
    or_expression(op);
    for (;;) {
        const int32_t token = next_token();
        if (token != u'?') {
            push_back(token);
            return;
        }
        finish_load(op);
        emit_op(OP_JUMP_IF_FALSE);
        const int hole_false = emit_word(0);
        css_script_operand branch;
        // A branch is an assignment whose right side is only an or_expression. A further "?" is
        // thus not part of the branch unless it is put in parentheses.
        assignment(branch);
        finish_load(branch);
        const int32_t after = next_token();
        if (after == u'#') {
            emit_op(OP_JUMP);
            const int hole_end = emit_word(0);
            patch_word(hole_false, uint32_t(code->bytecode.size()));
            css_script_operand otherwise;
            // The alternative is a whole conditional, so "a ? b # c ? d # e" groups as "a ? b # (c
            // ? d # e)".
            conditional(otherwise);
            finish_load(otherwise);
            patch_word(hole_end, uint32_t(code->bytecode.size()));
        } else {
            push_back(after);
            // Without "#" the false jump lands just behind the branch, and no code is emitted for
            // the false case.
            patch_word(hole_false, uint32_t(code->bytecode.size()));
        }
        // Both paths meet here with a value in the accumulator, so the result is no longer
        // assignable. A further "?" tests this result.
        set_in_accumulator(op);
    }
}

void css_script_compiler::assignment(css_script_operand& op) {
    or_expression(op);
    for (;;) {
        const int32_t token = next_token();
        if (token != u'=') {
            push_back(token);
            return;
        }
        emit_pre_store(op);
        css_script_operand right;
        or_expression(right);
        finish_load(right);
        emit_store(op);
    }
}

void css_script_compiler::or_expression(css_script_operand& op) {
    and_expression(op);
    int chain = 0;
    for (;;) {
        const int32_t token = next_token();
        if (token != TOKEN_OR) {
            push_back(token);
            break;
        }
        finish_load(op);
        // Each operand before an operator gets a jump to the common end. For three operands two
        // jumps are chained, and the value that decided the outcome is the one left in the
        // accumulator.
        chain = emit_jump_into_chain(OP_JUMP_IF_TRUE, chain);
        and_expression(op);
    }
    // Without any operator the operand must stay pending, or a simple name could not be assigned
    // to. With one, the last operand has to be loaded before the end position is taken, so that
    // the jumps skip its load.
    if (chain) {
        finish_load(op);
        patch_chain(chain, uint32_t(code->bytecode.size()));
        set_in_accumulator(op);
    }
}

void css_script_compiler::and_expression(css_script_operand& op) {
    range_expression(op);
    int chain = 0;
    for (;;) {
        const int32_t token = next_token();
        if (token != TOKEN_AND) {
            push_back(token);
            break;
        }
        finish_load(op);
        // The same scheme as in or_expression with the opposite test: the first false operand
        // jumps to the end and skips the rest.
        chain = emit_jump_into_chain(OP_JUMP_IF_FALSE, chain);
        range_expression(op);
    }
    if (chain) {
        finish_load(op);
        patch_chain(chain, uint32_t(code->bytecode.size()));
        set_in_accumulator(op);
    }
}

void css_script_compiler::range_expression(css_script_operand& op) {
    bit_or_expression(op);
    // There is no loop here, so a range has exactly two ends; a second range token is handed back
    // to the caller.
    const int32_t token = next_token();
    if (token != TOKEN_RANGE) {
        push_back(token);
        return;
    }
    finish_load(op);
    emit_op(OP_PUSH);
    css_script_operand last;
    bit_or_expression(last);
    finish_load(last);
    emit_op(OP_RANGE);
    set_in_accumulator(op);
}

void css_script_compiler::bit_or_expression(css_script_operand& op) {
    bit_and_expression(op);
    for (;;) {
        const int32_t token = next_token();
        if (token != u'|') {
            push_back(token);
            return;
        }
        finish_load(op);
        emit_op(OP_PUSH);
        css_script_operand right;
        bit_and_expression(right);
        finish_load(right);
        emit_op(OP_BIT_OR);
        set_in_accumulator(op);
    }
}

void css_script_compiler::bit_and_expression(css_script_operand& op) {
    // Comparisons bind tighter than "&", as in C: "a & b == c" compares b with c first.
    comparison(op);
    for (;;) {
        const int32_t token = next_token();
        if (token != u'&') {
            push_back(token);
            return;
        }
        finish_load(op);
        emit_op(OP_PUSH);
        css_script_operand right;
        comparison(right);
        finish_load(right);
        emit_op(OP_BIT_AND);
        set_in_accumulator(op);
    }
}

void css_script_compiler::comparison(css_script_operand& op) {
    additive(op);
    for (;;) {
        const int32_t token = next_token();
        int opcode;
        switch (token) {
        case u'<':
            opcode = OP_LT;
            break;
        case TOKEN_LE:
            opcode = OP_LE;
            break;
        case u'>':
            opcode = OP_GT;
            break;
        case TOKEN_GE:
            opcode = OP_GE;
            break;
        case TOKEN_EQ:
            opcode = OP_EQ;
            break;
        case TOKEN_NE:
            opcode = OP_NE;
            break;
        default:
            push_back(token);
            return;
        }
        // The pattern of the binary operators is to load the left value, push it, compile the
        // right one into the accumulator and then emit the operator. The loop makes comparisons
        // group to the left, so "a < b < c" compares the result of "a < b" with c.
        finish_load(op);
        emit_op(OP_PUSH);
        css_script_operand right;
        additive(right);
        finish_load(right);
        emit_op(opcode);
        set_in_accumulator(op);
    }
}

void css_script_compiler::additive(css_script_operand& op) {
    multiplicative(op);
    for (;;) {
        const int32_t token = next_token();
        if (token != u'+' && token != u'-') {
            push_back(token);
            return;
        }
        finish_load(op);
        emit_op(OP_PUSH);
        css_script_operand right;
        // Taking only one multiplicative expression and looping keeps subtraction grouped to the
        // left: 10 - 4 - 3 is 3, not 9.
        multiplicative(right);
        finish_load(right);
        emit_op(token == u'+' ? OP_ADD : OP_SUB);
        set_in_accumulator(op);
    }
}

// "*" takes a unary right operand; "/" and "%" a whole multiplicative expression, so that
// a / b * c is a / (b * c) and a / b / c is a / (b / c).
void css_script_compiler::multiplicative(css_script_operand& op) {
    nesting_guard guard(*this);
    unary(op);
    for (;;) {
        const int32_t token = next_token();
        if (token != u'*' && token != u'/' && token != u'%') {
            push_back(token);
            return;
        }
        finish_load(op);
        emit_op(OP_PUSH);
        css_script_operand right;
        if (token == u'*')
            unary(right);
        else
            multiplicative(right);
        finish_load(right);
        emit_op(token == u'*' ? OP_MUL : token == u'/' ? OP_DIV : OP_MOD);
        set_in_accumulator(op);
    }
}

void css_script_compiler::unary(css_script_operand& op) {
    nesting_guard guard(*this);
    const int32_t token = next_token();
    if (token == u'!' || token == u'-' || token == u'+') {
        // Only one sign is accepted, since postfix leads to primary, which rejects a second one.
        // The sign is applied before the power loop below, so minus 3 ^ 2 is 9. A plus emits no
        // operator but still loads the value, which ends its use as a target.
        postfix(op);
        finish_load(op);
        if (token == u'!')
            emit_op(OP_NOT);
        else if (token == u'-')
            emit_op(OP_NEG);
        set_in_accumulator(op);
    } else {
        push_back(token);
        postfix(op);
    }
    for (;;) {
        const int32_t power = next_token();
        if (power != u'^') {
            push_back(power);
            return;
        }
        finish_load(op);
        emit_op(OP_PUSH);
        css_script_operand exponent;
        // Recursing into unary makes powers group to the right: 2 ^ 3 ^ 2 is 2 ^ 9 = 512.
        unary(exponent);
        finish_load(exponent);
        emit_op(OP_POW);
        set_in_accumulator(op);
    }
}

void css_script_compiler::postfix(css_script_operand& op) {
    primary(op);
    for (;;) {
        const int32_t token = next_token();
        if (token != u'.' && token != u':' && token != TOKEN_STYLE) {
            push_back(token);
            return;
        }
        const int32_t name = next_token();
        if (name != TOKEN_NAME) unexpected(name);
        const int32_t symbol = css_script_symbols::intern(token_string());
        // What has been parsed so far becomes the object of the new member, so it must be in the
        // accumulator now. In "a.b.c" the load of b is emitted when the second "." is met, and c
        // stays pending.
        finish_load(op);
        if (token == u'.') {
            const int32_t after = next_token();
            if (after == u'(') {
                call(symbol, false);
                set_in_accumulator(op);
                continue;
            }
            push_back(after);
            op = operand_of(css_script_operand::attribute, symbol);
        } else {
            op = operand_of(token == u':' ? css_script_operand::state : css_script_operand::style,
                            symbol);
        }
    }
}

void css_script_compiler::primary(css_script_operand& op) {
    nesting_guard guard(*this);
    // The default result is a value in the accumulator. Cases that emit their code directly rely
    // on it, and it also makes a parenthesized name unassignable: "(x) = 1" is an error.
    set_in_accumulator(op);
    const int32_t token = next_token();
    switch (token) {
    case u'(': {
        for (;;) {
            int32_t t = next_token();
            // Extra commas are skipped, so "(a,,b)" and "(a,)" are accepted. The value of the last
            // statement remains; "()" emits nothing and leaves the accumulator as it was.
            while (t == u',')
                t = next_token();
            if (t == u')') return;
            push_back(t);
            css_script_operand item;
            statement(item);
            t = next_token();
            if (t == u')') return;
            if (t != u',') required(t, u")");
        }
    }
    case TOKEN_NUMBER:
        op = operand_of(css_script_operand::literal,
                        literal_of(tool::value::from_string(token_string())));
        return;
    case TOKEN_LENGTH:
        op = operand_of(css_script_operand::literal,
                        literal_of(tool::value::parse_length(token_string())));
        return;
    case TOKEN_STRING:
        op = operand_of(css_script_operand::literal,
                        literal_of(tool::value::make_string(token_string())));
        return;
    case TOKEN_CHAR: {
        int32_t code_ = 0;
        if (token_text.size() == 2)
            code_ = int32_t(uint32_t(token_text[1]) | (token_text[0] == u'^' ? 0x80000000u : 0));
        else if (token_text.size() == 1)
            code_ = token_text[0];
        op = operand_of(css_script_operand::literal, literal_of(tool::value::make_int(code_)));
        return;
    }
    case TOKEN_DURATION: {
        // The copy must stay alive in a local, because end points into it after the number is
        // parsed.
        const tool::ustring text = token_string();
        const char16_t* end = nullptr;
        double seconds = tool::parse_double_wide(text.c_str(), &end);
        // The number ends at its unit, so an "m" there means milliseconds: "250ms" becomes 0.25,
        // while "2s" stays 2.
        if (end && *end == u'm') seconds /= 1000;
        op = operand_of(css_script_operand::literal, literal_of(css_script_make_duration(seconds)));
        return;
    }
    case TOKEN_CONST:
        op = operand_of(css_script_operand::constant, css_script_symbols::intern(token_string()));
        return;
    case TOKEN_NAME: {
        // The text is copied before the next token is read, since scanning that token replaces
        // token_text.
        const tool::ustring name = token_string();
        const int32_t after = next_token();
        if (after != u'(') {
            push_back(after);
            op = operand_of(css_script_operand::name, css_script_symbols::intern(name));
            return;
        }
        if (name == u"url") {
            token_text.set_size(0);
            // The argument of url is read as raw text, not as tokens. This works because "(" was
            // the last token read and nothing has been pushed back, so the lexer stands right
            // behind it.
            scan_string(u')');
            op = operand_of(css_script_operand::literal,
                            literal_of(tool::value::make_string(token_string())));
            return;
        }
        emit_op(OP_CONTEXT);
        call(css_script_symbols::intern(name), true);
        return;
    }
    case TOKEN_TRUE:
        emit_op(OP_TRUE);
        return;
    case TOKEN_FALSE:
        emit_op(OP_FALSE);
        return;
    case TOKEN_NULL:
        emit_op(OP_UNDEFINED);
        return;
    case TOKEN_CANCEL:
        emit_op(OP_CANCEL);
        return;
    case TOKEN_SELF:
        emit_op(OP_SELF);
        return;
    case TOKEN_FUNCTION:
        function_literal();
        return;
    case TOKEN_RETURN: {
        const int32_t after = next_token();
        push_back(after);
        // A bare return, before "," or ";", yields undefined. Otherwise the value is a whole
        // statement, which leaves it loaded for RET.
        if (after == u',' || after == u';') {
            emit_op(OP_UNDEFINED);
        } else {
            css_script_operand result;
            statement(result);
        }
        emit_op(OP_RET);
        return;
    }
    default:
        unexpected(token);
    }
}

void css_script_compiler::call(int32_t symbol, bool plain) {
    const tool::ustring name = css_script_symbols::name(symbol);
    if (name[0] == u'$') {
        selector_call(symbol);
        return;
    }
    if (plain) {
        const int64_t variable = find_variable(symbol);
        if (variable >= 0) {
            // A local of that name replaces the context value in the accumulator, so the
            // variable's own value becomes the first value of the call.
            emit_op(OP_LOAD);
            emit_word(uint32_t(variable));
        }
    }
    emit_op(OP_PUSH);
    // The count includes the object or context value pushed just above: "f(x, y)" is emitted with
    // a count of 3.
    uint32_t count = 1;
    int32_t token = next_token();
    if (token != u')') {
        push_back(token);
        for (;;) {
            css_script_operand argument;
            // Arguments are additive expressions, so a comparison or a condition needs parentheses
            // of its own; "f(a < b)" stops at "<" as unexpected.
            additive(argument);
            finish_load(argument);
            emit_op(OP_PUSH);
            ++count;
            token = next_token();
            if (token == u')') break;
            if (token != u',') unexpected(token);
        }
    }
    emit_op(OP_CALL);
    emit_word(uint32_t(symbol));
    emit_word(count);
}

// "$(" raw selector text, with "<" expression ">" parts whose text forms are inserted, ")".
void css_script_compiler::selector_call(int32_t symbol) {
    emit_op(OP_PUSH);
    // The raw scan needs the lexer directly behind "(" or, further down, behind ">", with no token
    // pushed back. Reading a token ahead before it would swallow part of the selector.
    scan_selector_text();
    emit_op(OP_CONST);
    emit_word(uint32_t(literal_of(tool::value::make_string(token_string()))));
    for (;;) {
        int32_t token = next_token();
        if (token == u')') break;
        if (token != u'<') unexpected(token);
        emit_op(OP_PUSH);
        css_script_operand inserted;
        // The inserted part must not reach the comparison level, where its closing ">" would be
        // taken as an operator.
        additive(inserted);
        finish_load(inserted);
        emit_op(OP_ADD);
        token = next_token();
        if (token != u'>') unexpected(token);
        scan_selector_text();
        // The text built so far is saved before the next piece replaces it in the accumulator.
        // "li<n>a" becomes "li" plus n, then that sum plus "a".
        emit_op(OP_PUSH);
        emit_op(OP_CONST);
        emit_word(uint32_t(literal_of(tool::value::make_string(token_string()))));
        emit_op(OP_ADD);
    }
    emit_op(OP_PUSH);
    emit_op(OP_CALL);
    emit_word(uint32_t(symbol));
    // The count is fixed: the object or context value and the one finished selector text.
    emit_word(2);
}

// "@(" parameters ")" statement: the body is jumped over where it stands, and CLOSURE makes the
// function value of its entry.
void css_script_compiler::function_literal() {
    nesting_guard guard(*this);
    css_script_scope scope;
    // Declared after the scope and so destroyed before it, which keeps scope.parent readable when
    // the guard restores the outer scope.
    scope_guard in_scope(*this, scope);
    for (;;) {
        const int32_t token = next_token();
        if (token == u')' || token == TOKEN_EOF) break;
        if (token == u',') continue;
        if (token != TOKEN_NAME) required(token, u"')'");
        // Parameters are declared before the body, so they take slots 0, 1 and so on in their
        // written order, and locals of the body follow them.
        declare(css_script_symbols::intern(token_string()));
    }
    emit_op(OP_JUMP);
    const int hole = emit_word(0);
    const int entry = emit_op(OP_ENTER);
    const int slots = emit_word(0);
    css_script_operand body;
    statement(body);
    // The slot count is known only now, because assignments in the body may have added names.
    patch_word(slots, uint32_t(scope.names.size()));
    // This too has to wait for the end of the body, since any look-up in it, nested literals
    // included, may have marked the scope.
    if (!scope.reaches_outward) code->mark_closed_entry(uint32_t(entry));
    emit_op(OP_RET);
    // The hole is filled after RET is emitted, so the code around the literal skips the whole body
    // and goes on at CLOSURE.
    patch_word(hole, uint32_t(code->bytecode.size()));
    emit_op(OP_CLOSURE);
    emit_word(uint32_t(entry));
}

// ---------------------------------------------------------------------------------------------
// Entry points

bool css_script_compile(css_script_compiler& compiler, const char16_t*& end, const char16_t* text,
                        int length) {
    compiler.bind(text, length);
    const int enter = compiler.emit_op(OP_ENTER);
    compiler.emit_word(0);
    for (;;) {
        const int32_t token = compiler.next_token();
        if (token == TOKEN_EOF || token == u';') break;
        // Commas between statements are optional at this level: whatever token ends one statement
        // begins the next. The last statement's value is the one in the accumulator at RET. A text
        // without statements yields just the frame of ENTER and RET.
        if (token == u',') continue;
        compiler.push_back(token);
        css_script_operand op;
        compiler.statement(op);
    }
    // The slot count is the word right behind the one-byte ENTER opcode. It is filled in last,
    // because assignments to new names add slots to top_scope.
    compiler.patch_word(enter + 1, uint32_t(compiler.top_scope.names.size()));
    compiler.emit_op(OP_RET);
    end = compiler.position;
    return true;
}

bool css_script_compile_expression(css_script_compiler& compiler, const char16_t* text,
                                   int length) {
    try {
        compiler.bind(text, length);
        const int enter = compiler.emit_op(OP_ENTER);
        compiler.emit_word(0);
        css_script_operand op;
        compiler.or_expression(op);
        int chain = 0;
        for (;;) {
            const int32_t token = compiler.next_token();
            if (token != u',') {
                compiler.push_back(token);
                break;
            }
            compiler.finish_load(op);
            // Each alternative but the last jumps to the end when true. For two alternatives, one
            // jump after the first skips the second. With a single one the chain stays 0 and
            // patch_chain does nothing.
            chain = compiler.emit_jump_into_chain(OP_JUMP_IF_TRUE, chain);
            compiler.or_expression(op);
        }
        compiler.finish_load(op);
        compiler.patch_chain(chain, uint32_t(compiler.code->bytecode.size()));
        compiler.patch_word(enter + 1, uint32_t(compiler.top_scope.names.size()));
        compiler.emit_op(OP_RET);
        return true;
    } catch (const tool::eval::parse_error&) {
        // Only syntax errors become false; other exceptions pass through. Code emitted before the
        // error stays in the code object, so it must not be run after a false result.
        return false;
    }
}

} // namespace html
