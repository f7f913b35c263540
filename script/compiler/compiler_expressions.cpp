// The expression grammar: the precedence levels with constant folding of integer literals,
// assignments and updates through references, postfix forms (calls, members, indexes, slices,
// the stringizer), primaries, value and target lists, and the rule of where `in` is an operator.
#include "script/compiler/compiler.h"

#include "script/vm/opcodes.h"
#include "script/vm/symbols.h"

#include <cstdio>

namespace qrl {

namespace {

// Restores a flag when the parse of a nested construct ends.
class flag_scope {
public:
    // Saves the old value before overwriting it, and the destructor puts it back on every way out,
    // an exception included. The flag is held by reference, so it must outlive the scope object.
    flag_scope(bool& flag, bool v) : flag_(flag), saved_(flag) { flag_ = v; }
    ~flag_scope() { flag_ = saved_; }

private:
    bool& flag_;
    bool saved_;
};

// One row ties an operator token to its precedence level and opcode. folds marks the operators
// that binary_level computes at compile time when both operands are integer literals.
struct binary_row {
    int level;
    int token;
    int op;
    bool folds;
};

// Levels from the loosest binary operator to the tightest (the or and and levels are parsed
// apart: they jump).
enum : int {
    // The numbers must stay consecutive and in this order, because binary_level parses its
    // operands at level + 1. level_unary comes last and has no table row; reaching it ends the
    // recursion.
    level_bit_or,
    level_bit_xor,
    level_bit_and,
    level_equality,
    level_relational,
    level_shift,
    level_additive,
    level_multiplicative,
    level_matching,
    level_unary
};

const binary_row binary_operators[] = {
    {level_bit_or, '|', op_BIT_OR, true},
    {level_bit_xor, '^', op_BIT_XOR, true},
    {level_bit_and, '&', op_BIT_AND, true},
    {level_equality, tk_eq, op_EQ, false},
    {level_equality, tk_ne, op_NE, false},
    {level_equality, tk_identical, op_IDENTICAL, false},
    {level_equality, tk_not_identical, op_NOT_IDENTICAL, false},
    {level_relational, '<', op_LT, false},
    {level_relational, tk_le, op_LE, false},
    {level_relational, tk_ge, op_GE, false},
    {level_relational, '>', op_GT, false},
    {level_relational, tk_in, op_IN, false},
    {level_shift, tk_shl, op_SHL, false},
    {level_shift, tk_shr, op_SHR, false},
    {level_shift, tk_shl2, op_SHL2, false},
    {level_shift, tk_ushr, op_USHR, false},
    {level_additive, '+', op_ADD, true},
    {level_additive, '-', op_SUB, true},
    {level_multiplicative, '*', op_MUL, true},
    {level_multiplicative, '/', op_DIV, true},
    {level_multiplicative, '%', op_REM, true},
    {level_matching, tk_instanceof, op_INSTANCEOF, false},
    {level_matching, tk_like, op_LIKE, false},
    {level_matching, tk_before_first, op_STR_BEFORE_FIRST, false},
    {level_matching, tk_after_first, op_STR_AFTER_FIRST, false},
    {level_matching, tk_before_last, op_STR_BEFORE_LAST, false},
    {level_matching, tk_after_last, op_STR_AFTER_LAST, false},
};

// Null means that the token is no operator of this level, even if another level has it.
// binary_level then hands the token back for a looser level to try.
const binary_row* find_binary(int level, int token) {
    for (const binary_row& row : binary_operators)
        if (row.level == level && row.token == token) return &row;
    return nullptr;
}

struct compound_row {
    int token;
    int op;
};

const compound_row compound_operators[] = {
    {tk_add_assign, op_ADD},   {tk_sub_assign, op_SUB},     {tk_mul_assign, op_MUL},
    {tk_div_assign, op_DIV},   {tk_rem_assign, op_REM},     {tk_and_assign, op_BIT_AND},
    {tk_or_assign, op_BIT_OR}, {tk_xor_assign, op_BIT_XOR}, {tk_shl_assign, op_SHL},
    {tk_shr_assign, op_SHR},   {tk_shl2_assign, op_SHL2},   {tk_ushr_assign, op_USHR},
};

// Words that may follow "." as a member name, or stand as an object literal's key.
bool is_name_word(int t) {
    // Apart from tk_identifier these are keyword tokens, but a position that needs a name leaves
    // no doubt, so obj.get or {class: 1} works. The spelling is taken from token_text_.
    return t == tk_identifier || t == tk_get || t == tk_set || t == tk_type || t == tk_class ||
           t == tk_namespace;
}

} // namespace

// Zero stands for "not a compound assignment", and assignment tests it as false, so an operator
// whose opcode was 0 could not be listed in the table.
int compiler::compound_opcode(int token) const {
    for (const compound_row& row : compound_operators)
        if (row.token == token) return row.op;
    return 0;
}

// A full expression: assignment expressions joined by the comma operator.
void compiler::expression(reference& r, bool in_allowed) {
    assignment(r, in_allowed);
    while (accept(',')) {
        // The left side is loaded even though its value is dropped, so that its side effects are
        // compiled. The reference that comes back is the one of the last expression.
        require_single(r);
        load(r);
        assignment(r, true);
    }
}

// Parses a conditional first and only then looks for an assignment operator, so the target is an
// ordinary expression that must turn out to be an lvalue. The right side recurses into this
// method, which makes a = b = 3 store 3 in b first and then in a.
void compiler::assignment(reference& r, bool in_allowed) {
    parse_depth_guard nested(*this);
    conditional(r, in_allowed);
    int t = take();
    if (t == '=') {
        require_lvalue(r);
        // The target is prepared before the right side is parsed, so its code comes ahead of the
        // code for the value that store will write.
        prepare_store(r);
        reference v;
        // The right side is parsed with in_allowed false, so a bare `in` after it is left in the
        // input for the caller.
        assignment(v, false);
        load(v);
        store(r);
        return;
    }
    if (int op = compound_opcode(t)) {
        require_lvalue(r);
        // For x += 2 the code is: load x, push it, load 2, op_ADD, store x. The old value has to
        // be pushed before the right side is evaluated, since that replaces the loaded value.
        prepare_update(r);
        if (r.kind == ref_kind::constant || r.kind == ref_kind::const_local ||
            r.kind == ref_kind::literal)
            syntax_error("attempt to modify constant");
        emit_ref(r, ref_mode::load);
        emit_op(op_PUSH);
        reference v;
        assignment(v, false);
        load(v);
        emit_op(op);
        store(r);
        return;
    }
    push_back(t);
}

// The or level: "||" chains and the conditional operator.
void compiler::conditional(reference& r, bool in_allowed) {
    logical_and(r, in_allowed);
    int chain = 0;
    int t = take();
    while (t == tk_or) {
        require_single(r);
        load(r);
        // The jumps of a || b || c are linked through chain and patched together once the end is
        // known. A jump that is taken skips the remaining operands, and the value it tested is the
        // result.
        chain = emit_jump(op_JUMP_IF_TRUE, chain);
        reference right;
        logical_and(right, true);
        load(right);
        t = take();
    }
    if (chain) {
        patch_chain(chain, here());
        r = reference();
    }
    if (t != '?') {
        push_back(t);
        return;
    }
    require_single(r);
    load(r);
    // Code layout: condition, jump to else, then part, jump to end, else part. Both branches leave
    // their value loaded, so the result is an empty reference and cannot be assigned to.
    int else_chain = emit_jump(op_JUMP_IF_FALSE);
    reference then_part;
    expression(then_part, true);
    load(then_part);
    expect(':');
    int end_chain = emit_jump(op_JUMP);
    patch_chain(else_chain, here());
    reference else_part;
    assignment(else_part, in_allowed);
    load(else_part);
    patch_chain(end_chain, here());
    r = reference();
}

// Same scheme as the or level, but with op_JUMP_IF_FALSE, so a false operand skips the rest.
// Without any "&&" the reference passes through untouched and can still be an assignment target.
void compiler::logical_and(reference& r, bool in_allowed) {
    binary_level(r, level_bit_or, in_allowed);
    int chain = 0;
    while (accept(tk_and)) {
        require_single(r);
        load(r);
        chain = emit_jump(op_JUMP_IF_FALSE, chain);
        reference right;
        binary_level(right, level_bit_or, true);
        load(right);
        r = reference();
    }
    if (chain) patch_chain(chain, here());
}

// Parses one precedence level by recursing to the tighter one for each operand. The loop makes the
// operators left-associative: in a - b - c the right operand b is read at level + 1, so it cannot
// take the second minus, and the next round subtracts c from a - b.
void compiler::binary_level(reference& r, int level, bool in_allowed) {
    if (level == level_unary) {
        unary(r);
        return;
    }
    binary_level(r, level + 1, in_allowed);
    for (;;) {
        int t = take();
        bool negate = false;
        // Handles a !instanceof b and a !like b. The matching level is the tightest binary one, so
        // a '!' after an operand is seen here first, and anything else behind it is an error. Both
        // accepted tokens have a row at this level, so the push_back below never loses the '!'.
        if (level == level_matching && t == '!') {
            t = take();
            if (t != tk_instanceof && t != tk_like) syntax_error("'!' is invalid here");
            negate = true;
        }
        const binary_row* row = find_binary(level, t);
        // A disallowed `in` goes back to the input like a foreign token. The looser levels have no
        // row for it either, so it ends the whole operand chain.
        if (!row || (t == tk_in && !in_allowed)) {
            push_back(t);
            return;
        }
        // Number of values on the left: a target chain holds all but its last reference, which r
        // itself is, while a value list carries its count. For (a, b, c) as targets that is 2 + 1
        // = 3. It is worked out before load is given r.
        int count = int(r.chain.size()) + (r.chain.empty() ? r.list_count : 1);
        if (level == level_equality && count > 1) {
            // A list on the left compares element by element with the list on the right.
            load(r);
            emit_op(op_LIST_PUSH);
            reference right;
            binary_level(right, level + 1, true);
            load(right);
            // The four list comparisons must be consecutive opcodes in the order equal, not equal,
            // identical, not identical, since the offset 0 to 3 is added to the first.
            emit_op(op_LIST_EQ + (row->op == op_EQ          ? 0
                                  : row->op == op_NE        ? 1
                                  : row->op == op_IDENTICAL ? 2
                                                            : 3));
            emit_word(count);
            r = reference();
            continue;
        }
        require_single(r);
        // Remembers the code position ahead of the left operand, and the copy in left keeps its
        // kind and literal index as they were before load. Folding needs both.
        int before = here();
        reference left = r;
        load(r);
        emit_op(op_PUSH);
        reference right;
        binary_level(right, level + 1, true);
        // In 2 + 3 * 4 the right operand folds to 12 first and the sum then folds to 14. The right
        // literal has not been loaded yet, so cutting the code back to before removes exactly the
        // load and push of the left one. The two literals are released in reverse order of
        // parsing.
        if (row->folds && left.kind == ref_kind::literal && right.kind == ref_kind::literal) {
            value a = literals_[literal_base_ + left.a - 5];
            value b = literals_[literal_base_ + right.a - 5];
            value folded = vm_.binary_op(binary_operator(row->op), a, b);
            truncate_code(before);
            drop_fresh_literal(right);
            drop_fresh_literal(left);
            r = integer_reference(integer_of(folded));
            continue;
        }
        require_single(right);
        load(right);
        emit_op(row->op);
        if (negate) emit_op(op_NOT);
        r = reference();
    }
}

// A prefix operator parses its operand, loads it and applies the opcode. Only '!' takes another
// unary expression as operand, so !!x and !-x parse while - -x is a syntax error. Everything else
// goes to postfix, which binds tighter: -a.b negates the member.
void compiler::unary(reference& r) {
    int t = take();
    auto operand = [&](bool unary_operand) {
        // The operand is a value even at the start of a statement, so a parenthesised list in it
        // is not read as assignment targets.
        flag_scope values(value_context_, true);
        if (unary_operand)
            unary(r);
        else
            postfix(r);
        require_single(r);
    };
    switch (t) {
    case '!': {
        parse_depth_guard nested(*this);
        operand(true);
        load(r);
        emit_op(op_NOT);
        return;
    }
    case '-':
        operand(false);
        load(r);
        emit_op(op_NEGATE);
        return;
    case '+':
        operand(false);
        load(r);
        return;
    case '~':
        operand(false);
        load(r);
        emit_op(op_BIT_NOT);
        return;
    case tk_typeof:
        operand(false);
        load(r);
        emit_op(op_TYPEOF);
        return;
    case tk_increment:
    case tk_decrement:
        operand(false);
        require_lvalue(r);
        prepare_update(r);
        emit_ref(r, ref_mode::load);
        emit_op(t == tk_increment ? op_INCREMENT : op_DECREMENT);
        store(r);
        return;
    default:
        push_back(t);
        postfix(r);
        return;
    }
}

// Pushes the arguments from left to right and reports how many there were. The opening token is
// already taken and the closing one is consumed here. An empty list is accepted, but a comma must
// be followed by another argument.
void compiler::call_arguments(int& count, int closing) {
    count = 0;
    if (accept(closing)) return;
    for (;;) {
        reference a;
        argument_value(a);
        load(a);
        emit_op(op_PUSH);
        // Callers emit 2 + count as a single byte, so 253 arguments give 255, the largest value
        // that fits.
        if (++count > 253) syntax_error("too many arguments");
        int t = take();
        if (t == ',') continue;
        if (t == closing) return;
        error_expecting(closing, t);
    }
}

// A call argument or case label: an assignment expression in which `in` ends the value.
void compiler::argument_value(reference& r) {
    flag_scope values(value_context_, true);
    if (data_mode_) {
        data_primary(r);
        return;
    }
    assignment(r, false);
}

// Differs from argument_value only in that the caller decides whether `in` is an operator. In data
// mode both read one data literal and ignore the expression grammar.
void compiler::value_expression(reference& r, bool in_allowed) {
    flag_scope values(value_context_, true);
    if (data_mode_) {
        data_primary(r);
        return;
    }
    assignment(r, in_allowed);
}

// Applies suffixes to a primary until a token fits none, each round turning r into the reference
// for the next. A property or item reference means that the object is on the stack and the key is
// loaded, but the member has not been read yet, so it can still be called, updated or stored to.
void compiler::postfix(reference& r) {
    primary(r);
    for (;;) {
        int t = take();
        switch (t) {
        case '(': {
            bool method = r.kind == ref_kind::property;
            bool named = method || r.kind == ref_kind::global || r.kind == ref_kind::local ||
                         r.kind == ref_kind::const_local;
            // $name( begins raw text unless a quote follows at once; $name("...") is an ordinary
            // call. The check reads a character and not a token, because the tokenizer must not
            // consume text that scan_stringizer is to read. An item reference also carries a name
            // but is left out of named.
            if (named && !r.name.empty() && r.name[0] == '$') {
                int c = get_char();
                unget_char(c);
                if (c != '"') {
                    stringizer_call(r, method);
                    break;
                }
            }
            require_single(r);
            int count = 0;
            if (method) {
                // The object is already on the stack and the key is loaded. Pushing the key and
                // then repeating the object with op_OVER gives the order object, key, object,
                // followed by the arguments.
                emit_op(op_PUSH);
                emit_op(op_OVER);
                call_arguments(count, ')');
                emit_op(op_CALL_METHOD);
            } else {
                load(r);
                emit_op(op_PUSH);
                emit_op(op_PUSH_THIS_AND_CLASS);
                call_arguments(count, ')');
                emit_op(op_CALL);
            }
            // The operand counts the arguments plus two, so f(a, b) emits 4.
            emit_byte(2 + count);
            r = reference();
            break;
        }
        // f{...} calls f with the object literal as its single argument, hence the fixed operand
        // 3, which is 2 + 1.
        case '{': {
            require_single(r);
            bool method = r.kind == ref_kind::property;
            if (method) {
                emit_op(op_PUSH);
                emit_op(op_OVER);
            } else {
                load(r);
                emit_op(op_PUSH);
                emit_op(op_PUSH_THIS_AND_CLASS);
            }
            object_literal();
            emit_op(op_PUSH);
            emit_op(method ? op_CALL_METHOD : op_CALL);
            emit_byte(3);
            r = reference();
            break;
        }
        case '.':
            require_single(r);
            load(r);
            emit_op(op_PUSH);
            member_selector(r);
            break;
        // A symbol directly after a value indexes it by that symbol. The result is an item
        // reference like that of [ ], except that the key is known and recorded in name.
        case tk_symbol: {
            require_single(r);
            load(r);
            emit_op(op_PUSH);
            std::string key = token_text_;
            emit_literal(symbol_literal(key));
            r = reference();
            r.kind = ref_kind::item;
            r.name = key;
            break;
        }
        case '[': {
            require_single(r);
            load(r);
            emit_op(op_PUSH);
            flag_scope values(value_context_, true);
            bool slice = false;
            // A bound missing on either side of the range is passed as op_LOAD_NOTHING, so a[..j],
            // a[i..] and a[..] all reach op_RANGE with two bounds. A slice is a plain value,
            // whereas a[i] stays a reference that can be assigned.
            if (accept(tk_range)) {
                slice = true;
                emit_op(op_LOAD_NOTHING);
            } else {
                reference index;
                expression(index, true);
                require_single(index);
                load(index);
                slice = accept(tk_range);
            }
            if (slice) {
                emit_op(op_PUSH);
                if (peek() == ']') {
                    emit_op(op_LOAD_NOTHING);
                } else {
                    reference end;
                    expression(end, true);
                    require_single(end);
                    load(end);
                }
                expect(']');
                emit_op(op_RANGE);
                r = reference();
                break;
            }
            expect(']');
            r = reference();
            r.kind = ref_kind::item;
            break;
        }
        case tk_increment:
        case tk_decrement:
            require_lvalue(r);
            prepare_update(r);
            emit_ref(r, ref_mode::load);
            emit_op(t == tk_increment ? op_INCREMENT : op_DECREMENT);
            store(r);
            // The new value has been stored, and applying the opposite step gives back the old one
            // as the result. With x at 5 the code loads 5, makes 6, stores 6 and ends with 5.
            emit_op(t == tk_increment ? op_DECREMENT : op_INCREMENT);
            break;
        default:
            push_back(t);
            return;
        }
    }
}

// After "." (the object pushed): a name, or .(expression); the result is a property reference.
void compiler::member_selector(reference& r) {
    int t = take();
    if (is_name_word(t) || t == tk_this) {
        std::string key = token_text_;
        emit_literal(symbol_literal(key));
        r = reference();
        r.kind = ref_kind::property;
        r.name = key;
        return;
    }
    if (t == '(') {
        flag_scope values(value_context_, true);
        reference key;
        expression(key, true);
        require_single(key);
        load(key);
        expect(')');
        // The name stays empty because the key is known only at run time, so a call through
        // .(expression) is never treated as a stringizer.
        r = reference();
        r.kind = ref_kind::property;
        return;
    }
    syntax_error("Expecting a property selector");
}

// $name(literal text{expression}text...): the text pieces and values are the arguments.
void compiler::stringizer_call(reference& callee, bool method) {
    if (method) {
        emit_op(op_PUSH);
        emit_op(op_OVER);
    } else {
        load(callee);
        emit_op(op_PUSH);
        emit_op(op_PUSH_THIS_AND_CLASS);
    }
    // Text and values alternate, starting and ending with text, and empty pieces are passed too.
    // $f(a{x}b) pushes "a", x and "b", so count is 3 and the call operand 5. Each embedded value
    // therefore adds two arguments.
    int depth = 1, count = 1;
    int end = scan_stringizer(depth);
    emit_literal(string_literal(string_value_));
    emit_op(op_PUSH);
    while (end == '{') {
        reference piece;
        argument_value(piece);
        load(piece);
        emit_op(op_PUSH);
        // Must leave the input right behind the brace, because the next scan reads the following
        // characters as raw text.
        expect('}');
        end = scan_stringizer(depth);
        emit_literal(string_literal(string_value_));
        emit_op(op_PUSH);
        count += 2;
        if (count > 253) syntax_error("too many arguments");
    }
    if (end != ')') syntax_error("expecting ')'");
    emit_op(method ? op_CALL_METHOD : op_CALL);
    emit_byte(2 + count);
    callee = reference();
}

// Starts after the '[' and leaves the elements on the stack with their number loaded for
// op_MAKE_ARRAY. As the number is a literal and not a byte operand, there is no limit of 253. The
// closing bracket is tested at the top of each round, so [1, 2,] has two elements.
void compiler::array_literal() {
    int count = 0;
    for (;;) {
        if (accept(']')) break;
        reference element;
        value_expression(element);
        require_single(element);
        load(element);
        emit_op(op_PUSH);
        ++count;
        int t = take();
        if (t == ',') continue;
        if (t == ']') break;
        error_expecting(']', t);
    }
    emit_literal(integer_literal(count));
    emit_op(op_MAKE_ARRAY);
}

// Starts after the '{'. A leading colon names the class to create, possibly as a dotted path;
// otherwise the variable Object is used. Entries are separated by commas or semicolons, and a
// trailing separator is allowed.
void compiler::object_literal() {
    flag_scope values(value_context_, true);
    if (accept(':')) {
        int t = take();
        if (t != tk_identifier) error_expecting(tk_identifier, t);
        reference c = make_var_ref(token_text_);
        load(c);
        while (accept('.')) {
            emit_op(op_PUSH);
            t = take();
            if (!is_name_word(t)) error_expecting(tk_identifier, t);
            emit_literal(symbol_literal(token_text_));
            emit_op(op_GET_PROP);
        }
    } else {
        emit_op(op_GET_VAR);
        emit_word(symbol_literal("Object"));
    }
    // The operand is 0 and no constructor call follows, in contrast to new_expression and
    // regexp_literal, which pass 1 and then call the constructor.
    emit_op(op_NEW);
    emit_byte(0);
    for (;;) {
        int t = take();
        if (t == '}') break;
        // The object is pushed twice: op_SET_PROP works on one copy, and the op_POP after it
        // brings back the other, so the object is loaded again for the next entry or as the final
        // result.
        emit_op(op_PUSH);
        emit_op(op_PUSH);
        if (is_name_word(t)) {
            emit_literal(symbol_literal(token_text_));
        } else {
            push_back(t);
            reference key;
            value_expression(key);
            require_single(key);
            load(key);
        }
        emit_op(op_PUSH);
        t = take();
        if (t == ':') {
            reference v;
            value_expression(v);
            require_single(v);
            load(v);
        } else if (t == ',' || t == ';' || t == '}') {
            // A key without a value gets undefined. The separator or brace goes back because the
            // code after op_SET_PROP takes it to decide whether to go on.
            push_back(t);
            emit_op(op_LOAD_UNDEFINED);
        } else {
            error_expecting(':', t);
        }
        emit_op(op_SET_PROP);
        emit_op(op_POP);
        t = take();
        if (t == ',' || t == ';') continue;
        if (t == '}') break;
        error_expecting('}', t);
    }
}

// /pattern/flags, the "/" (or "/=", whose "=" starts the pattern) just taken.
void compiler::regexp_literal(bool after_div_assign) {
    scan_regexp();
    std::u16string pattern = string_value_;
    if (after_div_assign) pattern.insert(pattern.begin(), u'=');
    std::string flags = token_text_;
    emit_op(op_GET_VAR);
    emit_word(symbol_literal("RegExp"));
    emit_op(op_NEW);
    emit_byte(1);
    emit_literal(add_literal(symbol_value_from_wchars(pattern.data(), pattern.size())));
    emit_op(op_PUSH);
    emit_literal(symbol_literal(flags));
    emit_op(op_PUSH);
    emit_op(op_CALL_METHOD);
    emit_byte(4);
    emit_op(op_POP);
}

// After a backslash any identifier or keyword stands for the symbol of that name, so \class is a
// symbol and not a syntax error.
void compiler::literal_escape() {
    int t = take();
    switch (t) {
    case '[':
        array_literal();
        return;
    case '{':
        object_literal();
        return;
    case '/':
        regexp_literal(false);
        return;
    case tk_div_assign:
        regexp_literal(true);
        return;
    default:
        if (t == tk_identifier || is_keyword(t)) {
            emit_literal(symbol_literal(token_text_));
            return;
        }
        syntax_error("Expecting literal symbol, array, object or regexp");
    }
}

// ( ... ): a value list in value context, a target list (a chain of references) otherwise.
void compiler::group(reference& r, bool as_targets) {
    flag_scope values(value_context_, true);
    assignment(r, true);
    // A single expression in parentheses keeps its reference, so (a) = 1 still assigns to a.
    if (accept(')')) return;
    // An empty kind means that the first element was computed and has no place to store to, so the
    // group becomes a value list even where targets were possible.
    bool value_list = !as_targets || r.kind == ref_kind::none;
    int count = 1;
    if (value_list) {
        require_single(r);
        load(r);
        emit_op(op_LIST_RESET);
        emit_op(op_LIST_NEXT);
    } else {
        emit_op(op_LIST_RESET);
    }
    for (;;) {
        int t = take();
        if (t == ')') break;
        if (t != ',') error_expecting(')', t);
        if (value_list) {
            // The first value was stored by the op_LIST_NEXT before the loop, so none is due until
            // the third. For (a, b, c) the code is load a, reset, next, load b, next, load c; the
            // last value stays loaded.
            if (count > 1) emit_op(op_LIST_NEXT);
            reference element;
            assignment(element, true);
            require_single(element);
            load(element);
        } else {
            require_single(r);
            // Each target is prepared before the code of the next one is emitted. The last is left
            // unprepared, since assignment does that when it finds the "=".
            prepare_store(r);
            reference element;
            assignment(element, true);
            require_single(element);
            if (element.kind == ref_kind::none) syntax_error("only simple expressions in lists");
            std::vector<reference> chain;
            // The chain is moved out before r is copied into it, so the entries hold no chains of
            // their own. For (a, b, c) the result is c with the chain a, b.
            chain.swap(r.chain);
            reference previous = r;
            chain.push_back(previous);
            r = element;
            r.chain.swap(chain);
        }
        if (++count > 255) syntax_error("too many values in a list");
    }
    if (value_list) {
        r = reference();
        r.list_count = count;
    }
}

// The class path is parsed by hand, since postfix would take the '(' after the name as an ordinary
// call. The argument list is required, even if empty.
void compiler::new_expression() {
    int t = take();
    if (t != tk_identifier && t != tk_type) syntax_error("Expecting class name or '('");
    reference c = make_var_ref(token_text_);
    load(c);
    for (;;) {
        t = take();
        if (t == '.') {
            emit_op(op_PUSH);
            t = take();
            if (!is_name_word(t)) syntax_error("Expecting class name or '('");
            emit_literal(symbol_literal(token_text_));
            emit_op(op_GET_PROP);
            continue;
        }
        if (t == '(') break;
        syntax_error("Expecting class name or '('");
    }
    emit_op(op_NEW);
    emit_byte(1);
    int count = 0;
    {
        flag_scope values(value_context_, true);
        call_arguments(count, ')');
    }
    emit_op(op_CALL_METHOD);
    emit_byte(2 + count);
    // Discards what the constructor returned, so that the new object is the value of the
    // expression.
    emit_op(op_POP);
}

// super.name(...) calls the named method and super(...) the one called "this". Super is accepted
// only as a call; without a '(' it is an error.
void compiler::super_expression(reference& r) {
    reference self, next;
    if (!this_ref(0, self)) syntax_error("Use of super outside of a method");
    int depth, index;
    bool is_const;
    if (!find_local("!next", depth, index, is_const))
        syntax_error("Use of super outside of a method");
    next.kind = ref_kind::const_local;
    next.a = depth;
    next.b = index;
    load(self);
    emit_op(op_PUSH);
    int t = take();
    if (t == '.') {
        t = take();
        if (!is_name_word(t) && t != tk_this) syntax_error("Expecting a property selector");
        emit_literal(symbol_literal(token_text_));
        t = take();
    } else {
        emit_literal(symbol_literal("this"));
    }
    if (t != '(') error_expecting('(', t);
    // The stack gets the order of a method call: object, key, then the third slot. There postfix
    // repeats the object, while here it is next, the local found as "!next".
    emit_op(op_PUSH);
    load(next);
    emit_op(op_PUSH);
    int count = 0;
    call_arguments(count, ')');
    emit_op(op_CALL_METHOD);
    emit_byte(2 + count);
    r = reference();
}

// The literals that code and data share: floats, adjacent strings joined, symbols, null,
// object and regular-expression literals and "\\" escapes. False for any other token.
bool compiler::shared_literal(int t) {
    switch (t) {
    case tk_float:
        emit_literal(add_literal(make_float(float_value_)));
        return true;
    case tk_string: {
        std::u16string text = string_value_;
        while (accept(tk_string))
            text += string_value_;
        emit_literal(string_literal(text));
        return true;
    }
    case tk_symbol:
        emit_literal(symbol_literal(token_text_));
        return true;
    case tk_null:
        emit_op(op_LOAD_NULL);
        return true;
    case '{':
        object_literal();
        return true;
    // A '/' in operand position must open a regular expression, because division is taken by
    // binary_level after a complete left operand. The same holds for "/=" below.
    case '/':
        regexp_literal(false);
        return true;
    case tk_div_assign:
        regexp_literal(true);
        return true;
    case '\\':
        literal_escape();
        return true;
    default:
        return false;
    }
}

void compiler::primary(reference& r) {
    if (data_mode_) {
        data_primary(r);
        return;
    }
    // Only a group that opens while value_context_ is false may be a target list. The flag is then
    // set without a scope of its own, so it still holds after this primary: in (a, b) = (c, d) the
    // first group gives targets and the second values.
    bool as_targets = !value_context_;
    value_context_ = true;
    // An empty reference tells the callers that the value is already loaded. Cases that emit code
    // leave it so; integers and variables replace it with a reference whose load is emitted later,
    // which is what makes folding and assignment possible.
    r = reference();
    int t = take();
    switch (t) {
    case tk_integer:
        r = integer_reference(integer_value_);
        return;
    case tk_identifier:
        if (token_text_[0] == '@') {
            decorator(true);
            return;
        }
        r = make_var_ref(token_text_);
        return;
    case tk_type:
        r = make_var_ref("type");
        return;
    case tk_this: {
        if (accept(tk_function)) {
            emit_op(op_LOAD_CALLEE);
            return;
        }
        int level = 0;
        // Each super after this goes one level further out, so "this super super" asks this_ref
        // for level 2.
        while (accept(tk_super))
            ++level;
        if (!this_ref(level, r)) {
            if (level == 0) syntax_error(" 'this' is available only inside function body");
            syntax_error("no 'this' at this level");
        }
        return;
    }
    case tk_super:
        super_expression(r);
        return;
    case tk_new:
        new_expression();
        return;
    case '[': {
        flag_scope values(value_context_, true);
        array_literal();
        return;
    }
    case '(':
        group(r, as_targets);
        return;
    case tk_function:
    case tk_property:
    case ':': {
        char own[32];
        std::snprintf(own, sizeof own, "@%d@%d", line_number_, token_column());
        if (t == ':') push_back(':');
        compile_function(full_name_of(own), t == tk_property ? 1 : 0);
        return;
    }
    case tk___FILE__: {
        tool::ustring name = source_name();
        emit_literal(string_literal(std::u16string(name.c_str(), size_t(name.length()))));
        return;
    }
    case tk___LINE__:
        r = integer_reference(line_number_);
        return;
    case tk___TRACE__:
        emit_op(op_STACK_TRACE);
        return;
    default:
        if (shared_literal(t)) return;
        syntax_error("Expecting a primary expression");
    }
}

// Data mode: names are symbols and only literals (and parenthesised expressions) are values.
void compiler::data_primary(reference& r) {
    parse_depth_guard nested(*this);
    r = reference();
    int t = take();
    switch (t) {
    case tk_integer:
        r.kind = ref_kind::literal;
        r.a = integer_literal(integer_value_);
        return;
    case '-': {
        t = take();
        if (t == tk_integer)
            emit_literal(integer_literal(int32_t(0u - uint32_t(integer_value_))));
        else if (t == tk_float)
            emit_literal(add_literal(make_float(-float_value_)));
        else
            syntax_error("Expecting a primary expression");
        return;
    }
    case '[':
        array_literal();
        return;
    case '(': {
        // Inside the parentheses the full expression grammar applies. The flag returns to data
        // mode only after the ')' has been taken.
        flag_scope data(data_mode_, false);
        reference inner;
        expression(inner, true);
        require_single(inner);
        load(inner);
        expect(')');
        return;
    }
    default:
        if (shared_literal(t)) return;
        // Reached only after the literals, so a keyword such as null keeps its value and the other
        // words become symbols.
        if (t == tk_identifier || is_keyword(t)) {
            emit_literal(symbol_literal(token_text_));
            return;
        }
        syntax_error("Expecting a primary expression");
    }
}

} // namespace qrl
