// The statements: blocks and local declarations, the conditional and loop statements with
// their labels, switch, break and continue, return, try with its finally subroutine, throw,
// with, assert, debug, delete and the output statements of templates.
//
// Leaving a construct early (break, continue, return) unwinds what lies between: block scopes
// (LEAVE_BLOCK), try statements (END_TRY while the handler is installed, then the finally
// subroutine), and the values that for ... in loops, finally subroutines and with statements
// keep on the stack.
#include "script/compiler/compiler.h"

#include "script/vm/opcodes.h"

namespace qrl {

// Dispatches on the first token, so each handler starts with that token already consumed:
// block_statement begins after its '{', while_statement after its keyword. Nested statements come
// back through this method, and the depth guard counts that nesting.
void compiler::statement() {
    parse_depth_guard nested(*this);
    int t = take();
    switch (t) {
    case ';':
        return;
    case '{':
        block_statement();
        return;
    case tk_if:
        if_statement();
        return;
    case tk_while:
        while_statement();
        return;
    case tk_do:
        do_statement();
        return;
    case tk_for:
        for_statement();
        return;
    case tk_switch:
        switch_statement();
        return;
    case tk_break:
        break_continue(true);
        return;
    case tk_continue:
        break_continue(false);
        return;
    case tk_return:
        return_statement();
        return;
    case tk_try:
        try_statement();
        return;
    case tk_throw:
        throw_statement();
        return;
    case tk_with:
        with_statement();
        return;
    case tk_assert:
        assert_statement();
        return;
    case tk_debug:
        debug_statement();
        return;
    case tk_delete:
        delete_statement();
        return;
    case '=':
        output_statement();
        return;
    case tk_template_text:
        template_statement();
        return;
    case tk_case:
        syntax_error("'case' outside of switch");
    case tk_default:
        syntax_error("'default' outside of switch");
    default:
        break;
    }
    // No keyword matched, so the token goes back and an expression is parsed with value_context_
    // off. Its value is loaded although nothing here uses it. The ';' after it stays unread:
    // block_body skips it as an empty statement, while if_statement and for_in_rest accept it
    // themselves.
    push_back(t);
    value_context_ = false;
    reference r;
    expression(r, true);
    value_context_ = true;
    load(r);
}

// Entered after the '{'; block_body consumes the '}'. A block that is empty or holds only
// declarations loads undefined, so the accumulator does not keep a leftover value.
void compiler::block_statement() {
    begin_block();
    bool any = block_body('}', 0);
    if (!any) emit_op(op_LOAD_UNDEFINED);
    end_block();
}

// Statements and local declarations up to the closing token; answers whether any statement
// other than an empty one was compiled. With a value parameter (property functions) the get
// and set sections are allowed.
bool compiler::block_body(int closing, int value_parameter) {
    bool any = false;
    for (;;) {
        int t = take();
        if (t == closing) return any;
        switch (t) {
        case tk_eof:
            // This call must not come back, or control would run on into the declaration case
            // below.
            error_expecting(closing, t);
        case tk_var:
            local_var(nullptr, nullptr);
            break;
        case tk_const:
            local_const();
            break;
        case tk_function: {
            // Only `function name` is a declaration. Without a name the keyword goes back and
            // starts an expression statement. The name is just peeked at here, and local_function
            // takes it.
            if (peek() == tk_identifier) {
                local_function();
                break;
            }
            push_back(t);
            statement();
            any = true;
            break;
        }
        case tk_get:
        case tk_set:
            // With a value_parameter of 0 there is no property function around, and `get` or `set`
            // goes back to open an ordinary statement.
            if (value_parameter) {
                property_section(t == tk_get, value_parameter);
                any = true;
                break;
            }
            push_back(t);
            statement();
            any = true;
            break;
        case ';':
            break;
        default:
            push_back(t);
            statement();
            any = true;
            break;
        }
    }
}

// var a [= v], (b, c) [= v], ...; with a target, also answers the last item as a reference
// and its count of names (for ... in heads).
void compiler::local_var(reference* last, int* count) {
    for (;;) {
        reference target;
        int names = 0;
        // For (a, b, c) this builds a reference to c whose chain is [a, b]: each further name
        // moves the previous target, its own chain emptied, to the end of the list and becomes the
        // target. for_statement relies on that shape when it counts names as chain size + 1.
        var_names([&](const std::string& name) {
            declare_local(name, false);
            reference element = make_var_ref(name);
            if (names++ > 0) {
                std::vector<reference> chain;
                chain.swap(target.chain);
                chain.push_back(target);
                target = element;
                target.chain.swap(chain);
            } else {
                target = element;
            }
        });
        // The names are declared by now, so an initializer already sees them. An initialized item
        // leaves last and count untouched: in `for (var i = 0; ...)` the count stays 0 and
        // for_statement does not look for `in`.
        if (accept('=')) {
            reference v;
            value_expression(v);
            load(v);
            store(target);
        } else if (last) {
            *last = target;
            *count = names;
        }
        if (!accept(',')) return;
    }
}

void compiler::local_const() {
    for (;;) {
        int t = take();
        if (t != tk_identifier) error_expecting(tk_identifier, t);
        std::string name = token_text_;
        if (!accept('=')) syntax_error("Expecting '=' and constant intialization");
        ensure_block_scope();
        // The next free slot, counted from 1: with two variables in the scope the constant gets 3.
        // The name is declared only after the initializer is compiled, so inside the initializer
        // it still means whatever it meant before. The 0 byte below addresses the innermost scope,
        // which ensure_block_scope must have provided.
        int index = int(scopes_.back().variables.size()) + 1;
        reference v;
        value_expression(v);
        load(v);
        emit_op(op_SET_LOCAL);
        emit_byte(0);
        emit_byte(index);
        declare_name(name, true);
        if (!accept(',')) return;
    }
}

// A function declared inside a function body: one level of nesting, as a declaration at
// namespace level is.
void compiler::local_function() {
    parse_depth_guard nested(*this);
    // The name is copied out of token_text_ because compiling the body overwrites that buffer. It
    // is declared first so that the body can refer to the function itself. The names_ entry lasts
    // only while the body is compiled; the finished function is then stored from the accumulator
    // into the declared slot.
    take();
    std::string name = token_text_;
    declare_local(name, true);
    names_.push_back({full_name_of(name), name});
    compile_function(names_.back().full_name, name == "undefined" ? 2 : 0);
    names_.pop_back();
    reference r = make_var_ref(name);
    emit_op(op_SET_LOCAL);
    emit_byte(r.a);
    emit_byte(r.b);
}

// A condition's value: one assignment expression, loaded.
void compiler::condition_value() {
    reference r;
    value_expression(r);
    require_single(r);
    load(r);
}

// "(" condition ")": a local var declaration or an assignment expression (`in` ends it).
void compiler::condition(bool allow_var) {
    expect('(');
    // Either branch leaves the value to test in the accumulator, where the caller's conditional
    // jump expects it. do_statement passes false, so `var` is not accepted there.
    if (allow_var && accept(tk_var)) {
        local_var(nullptr, nullptr);
    } else {
        condition_value();
    }
    expect(')');
}

void compiler::if_statement() {
    // The block opens before the condition, so a variable declared in it is visible in both
    // branches and ends with them.
    begin_block();
    condition(true);
    int else_chain = emit_jump(op_JUMP_IF_FALSE);
    statement();
    // In `if (a) b; else c;` the ';' after b is still unread and has to go first, or the `else`
    // would not be seen.
    accept(';');
    if (accept(tk_else)) {
        // This jump is emitted before else_chain is patched, so a false condition lands behind it,
        // at the start of the else branch.
        int end_chain = emit_jump(op_JUMP);
        patch_chain(else_chain, here());
        statement();
        patch_chain(end_chain, here());
    } else {
        patch_chain(else_chain, here());
    }
    end_block();
}

std::string compiler::loop_label() {
    // The label follows the keyword, as in `while :outer (...)`. An empty result means no label,
    // which a labelled break or continue cannot match.
    if (!accept(':')) return std::string();
    int t = take();
    if (t != tk_identifier) error_expecting(tk_identifier, t);
    return token_text_;
}

void compiler::push_loop(bool is_loop, const std::string& label, int continue_target) {
    if (loops_.size() >= size_t(compiler_loop_limit)) syntax_error("Too many nested loops");
    // Stores the block level and marker count that break and continue unwind to, so it must run
    // after the construct has opened its own block and pushed its own marker. The continue target
    // is a fixed address and has to be known before the body is compiled; breaks go on a chain
    // that starts at 0, the empty chain.
    loops_.push_back({is_loop, label, block_level_, int(markers_.size()), 0, continue_target});
}

// Hands the chain of break jumps to the caller, which patches it to its exit.
int compiler::pop_loop() {
    int chain = loops_.back().break_chain;
    loops_.pop_back();
    return chain;
}

void compiler::while_statement() {
    std::string label = loop_label();
    expect('(');
    begin_block();
    bool declares = accept(tk_var);
    // The scope of a declared condition opens once, before the loop.
    if (declares) ensure_block_scope();
    // Each pass returns here, and so does continue: the condition, or the declaration with its
    // initializer, is evaluated again every time.
    int start = here();
    if (declares) {
        local_var(nullptr, nullptr);
    } else {
        condition_value();
    }
    expect(')');
    int exit_chain = emit_jump(op_JUMP_IF_FALSE);
    push_loop(true, label, start);
    statement();
    emit_jump_to(op_JUMP, start);
    // Both ways out land before the code of end_block, so a break and a false condition leave the
    // loop's scope alike.
    int exit = here();
    patch_chain(pop_loop(), exit);
    patch_chain(exit_chain, exit);
    end_block();
}

void compiler::do_statement() {
    std::string label = loop_label();
    // Continue needs a fixed address, yet the condition is compiled after the body. The code
    // therefore runs: JUMP body; continue_at: JUMP condition; body; condition; JUMP_IF_TRUE body.
    // The first pass skips the second jump and enters the body untested.
    int body_chain = emit_jump(op_JUMP);
    int continue_at = here();
    int condition_chain = emit_jump(op_JUMP);
    int body = patch_chain(body_chain, here());
    push_loop(true, label, continue_at);
    statement();
    int t = take();
    if (t != tk_while) error_expecting(tk_while, t);
    patch_chain(condition_chain, here());
    condition(false);
    emit_jump_to(op_JUMP_IF_TRUE, body);
    patch_chain(pop_loop(), here());
    expect(';');
}

void compiler::for_statement() {
    std::string label = loop_label();
    expect('(');
    begin_block();
    reference target;
    int names = 0;
    if (accept(tk_var)) {
        local_var(&target, &names);
        if (names && accept(tk_in)) {
            for_in_rest(target, names, label);
            end_block();
            return;
        }
    } else if (peek() != ';') {
        value_expression(target);
        if (accept(tk_in)) {
            require_lvalue(target);
            int count = int(target.chain.size()) + 1;
            for_in_rest(target, count, label);
            end_block();
            return;
        }
        require_single(target);
        load(target);
    }
    expect(';');
    // The code keeps the source order of condition, step and body and joins them by jumps:
    // condition; JUMP_IF_TRUE body; JUMP exit; step; JUMP condition; body; JUMP step; exit. The
    // step thus has an address before the body is compiled and can serve as the continue target.
    int condition_at = here();
    if (peek() == ';') {
        // A missing condition counts as true, so `for (;;)` runs until something jumps out of it.
        emit_op(op_LOAD_TRUE);
    } else {
        reference c;
        expression(c, false);
        require_single(c);
        load(c);
    }
    expect(';');
    int body_chain = emit_jump(op_JUMP_IF_TRUE);
    int exit_chain = emit_jump(op_JUMP);
    int step = here();
    if (peek() != ')') {
        reference s;
        expression(s, false);
        load(s);
    }
    emit_jump_to(op_JUMP, condition_at);
    expect(')');
    patch_chain(body_chain, here());
    push_loop(true, label, step);
    statement();
    emit_jump_to(op_JUMP, step);
    int exit = here();
    patch_chain(pop_loop(), exit);
    patch_chain(exit_chain, exit);
    end_block();
}

// for (target in collection) body [otherwise statement]: the collection and the enumeration
// position stay on the stack while the loop runs.
void compiler::for_in_rest(reference& target, int count, const std::string& label) {
    // Properties, items and prepared references are refused as targets, in the chain as well: `for
    // (a.b in list)` is a syntax error.
    auto kind_ok = [](const reference& r) {
        return r.kind != ref_kind::property && r.kind != ref_kind::item && !r.prepared;
    };
    if (!kind_ok(target)) syntax_error("Expecting an lvalue");
    for (const reference& element : target.chain)
        if (!kind_ok(element) || element.kind == ref_kind::none)
            syntax_error("Expecting an lvalue");
    reference collection;
    value_expression(collection);
    require_single(collection);
    load(collection);
    expect(')');
    auto store_target = [&] {
        // store may change the reference it is given; the copy keeps target as parsed for the next
        // of the three stores.
        reference copy = target;
        store(copy);
    };
    // Builds the stack pair: the collection, then nothing as the position before the first
    // element. The stores in between must leave the accumulator alone, since the PUSH and the
    // jumps after them use it.
    emit_op(op_PUSH);
    emit_op(op_LOAD_NOTHING);
    store_target();
    emit_op(op_PUSH);
    emit_op(op_NEXT_ELEMENT);
    emit_word(count);
    store_target();
    // The first fetch is separate from the one at next in order to tell an empty collection from a
    // finished one. Without a first element the code goes to the otherwise statement; running out
    // after at least one pass jumps past it to exit.
    int body_chain = emit_jump(op_JUMP_IF_NOT_NOTHING);
    int empty_chain = emit_jump(op_JUMP);
    int next = here();
    emit_op(op_NEXT_ELEMENT);
    emit_word(count);
    store_target();
    body_chain = emit_jump(op_JUMP_IF_NOT_NOTHING, body_chain);
    int exit_chain = emit_jump(op_JUMP);
    patch_chain(body_chain, here());
    // Pushed before push_loop, so this loop's marker count includes the pair: its own break and
    // continue keep the two values, and the POPs at exit remove them. During the otherwise
    // statement the loop is already popped but the marker remains, so a break there belongs to an
    // outer loop and pops the pair while unwinding.
    markers_.push_back({marker_kind::stack_pair, block_level_, false, 0});
    push_loop(true, label, next);
    statement();
    emit_jump_to(op_JUMP, next);
    int breaks = pop_loop();
    accept(';');
    patch_chain(empty_chain, here());
    if (accept(tk_otherwise)) statement();
    markers_.pop_back();
    int exit = here();
    patch_chain(exit_chain, exit);
    patch_chain(breaks, exit);
    emit_op(op_POP);
    emit_op(op_POP);
    emit_op(op_LIST_RESET);
}

void compiler::switch_statement() {
    expect('(');
    {
        reference v;
        flag_value_expression(v);
    }
    expect(')');
    expect('{');
    begin_block();
    ensure_block_scope();
    // Each test loads the switch value again, so it is kept in a variable. No identifier can be
    // spelled ".", which keeps it out of reach of scripts. The value waits in the accumulator
    // while the scope is set up.
    declare_name(".", true);
    reference hidden = make_var_ref(".");
    emit_op(op_SET_LOCAL);
    emit_byte(hidden.a);
    emit_byte(hidden.b);
    // Not a loop: an unlabelled break stops at this entry, but continue passes over it to an
    // enclosing loop, so the -1 is not used as a target.
    push_loop(false, std::string(), -1);
    // pending is the false jump of the latest test, fall carries a body over the next test, and
    // first_test jumps past a default that precedes the cases; 0 means none. For `case 1: a;
    // default: b; case 2: c;` the value 5 fails test 1, then test 2, goes back to default_at, runs
    // b and, over test 2, c.
    int pending = 0, fall = 0, first_test = 0, default_at = -1;
    bool any_label = false, any_test = false;
    for (;;) {
        int t = take();
        if (t == '}') break;
        if (t == tk_eof) error_expecting('}', t);
        if (t == tk_case) {
            if (any_label) fall = emit_jump(op_JUMP);
            if (pending) patch_chain(pending, here());
            if (!any_test && first_test) patch_chain(first_test, here());
            first_test = 0;
            any_test = true;
            reference local = make_var_ref(".");
            load(local);
            emit_op(op_PUSH);
            reference label;
            argument_value(label);
            require_single(label);
            load(label);
            expect(':');
            emit_op(op_EQ);
            pending = emit_jump(op_JUMP_IF_FALSE);
            if (fall) patch_chain(fall, here());
            fall = 0;
            any_label = true;
            continue;
        }
        if (t == tk_default) {
            expect(':');
            // A leading default must not run before the cases are tried, so the code jumps over it
            // to the first test. If no case follows, that jump is pointed at default_at after the
            // loop.
            if (!any_label) first_test = emit_jump(op_JUMP);
            default_at = here();
            any_label = true;
            continue;
        }
        if (!any_label) syntax_error("Expecting 'case' | 'default'");
        if (t == tk_var) {
            local_var(nullptr, nullptr);
        } else if (t == tk_const) {
            local_const();
        } else if (t == tk_function && peek() == tk_identifier) {
            local_function();
        } else {
            push_back(t);
            statement();
        }
    }
    // A value that failed the last test goes to the default, wherever it stood, or else to the
    // exit.
    if (pending) patch_chain(pending, default_at >= 0 ? default_at : here());
    if (first_test) patch_chain(first_test, default_at);
    int exit = here();
    patch_chain(pop_loop(), exit);
    end_block();
}

void compiler::flag_value_expression(reference& v) {
    // Switches value_context_ on for this one expression and restores the old setting, as the
    // caller may itself be within an expression parsed with it off.
    bool saved = value_context_;
    value_context_ = true;
    expression(v, true);
    value_context_ = saved;
    require_single(v);
    load(v);
}

// Emits the code that leaves everything opened since the given block level and marker count:
// block scopes, try statements (their finally code runs), and values kept on the stack.
void compiler::unwind_to(int level, int marker_count, bool returning) {
    // Only code is emitted: block_level_ and the list of markers stay as they are, because the
    // statements after the jump are still compiled inside these constructs. current follows the
    // level the emitted code has reached; from level 5 to a try opened at level 3 it gives two
    // LEAVE_BLOCK before the GOSUB.
    int current = block_level_;
    for (int i = int(markers_.size()) - 1; i >= marker_count; --i) {
        unwind_marker& m = markers_[size_t(i)];
        if (m.kind == marker_kind::try_block) {
            // From a catch body the handler is already gone, and END_TRY would then hit that of an
            // outer try. The blocks must be left before the GOSUB, because the finally code is
            // compiled at the try's own block level and addresses locals from there.
            if (m.handler_installed) emit_op(op_END_TRY);
            for (; current > m.block_level; --current)
                emit_op(op_LEAVE_BLOCK);
            int chain = emit_jump(op_GOSUB, markers_[size_t(i)].finally_chain);
            markers_[size_t(i)].finally_chain = chain;
            continue;
        }
        // A return does not pop values kept on the stack. The blocks skipped here remain counted
        // in current and are left at the next try marker or at the end.
        if (returning) continue;
        for (; current > m.block_level; --current)
            emit_op(op_LEAVE_BLOCK);
        if (m.kind == marker_kind::stack_pair) {
            emit_op(op_POP);
            emit_op(op_POP);
        } else {
            emit_op(op_POP_THIS);
        }
    }
    for (; current > level; --current)
        emit_op(op_LEAVE_BLOCK);
}

void compiler::break_continue(bool is_break) {
    std::string label;
    int t = take();
    if (t == tk_identifier)
        label = token_text_;
    else
        push_back(t);
    int found = -1;
    // Searches from the innermost entry outward, down to loop_base_. A label matches loops only.
    // In a switch within a while, a plain break leaves the switch and a plain continue goes on
    // with the while.
    for (int i = int(loops_.size()) - 1; i >= loop_base_; --i) {
        const loop_entry& e = loops_[size_t(i)];
        if (!label.empty()) {
            if (e.is_loop && e.label == label) {
                found = i;
                break;
            }
            continue;
        }
        if (is_break || e.is_loop) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        if (!label.empty()) syntax_error("Loop with such name is not found");
        syntax_error(is_break ? "Break outside of loop or switch" : "Continue outside of loop");
    }
    // Unwinding precedes the jump, so the target finds scopes and stack as they were when
    // push_loop ran.
    unwind_to(loops_[size_t(found)].block_level, loops_[size_t(found)].marker_count, false);
    if (is_break) {
        int chain = emit_jump(op_JUMP, loops_[size_t(found)].break_chain);
        loops_[size_t(found)].break_chain = chain;
    } else {
        emit_jump_to(op_JUMP, loops_[size_t(found)].continue_target);
    }
}

// Leaves the blocks and try statements of the function, then RETURN (the value in the
// accumulator).
void compiler::emit_return() {
    bool any_try = false;
    for (int i = marker_base_; i < int(markers_.size()); ++i)
        if (markers_[size_t(i)].kind == marker_kind::try_block) any_try = true;
    // The return value stays in the accumulator while finally subroutines run; try_statement saves
    // it around each finally body.
    unwind_to(0, marker_base_, true);
    if (any_try) emit_jump_to(op_JUMP, here() + 3);
    emit_op(op_RETURN);
}

void compiler::return_statement() {
    if (accept(';')) {
        // RETURN takes its value from the accumulator, so a bare `return;` has to set it too.
        emit_op(op_LOAD_NOTHING);
    } else {
        reference v;
        value_expression(v);
        require_single(v);
        load(v);
        accept(';');
    }
    emit_return();
}

void compiler::try_statement() {
    // Code layout: TRY handler; body; END_TRY; GOSUB finally; JUMP end; handler; finally
    // subroutine; end. The GOSUBs are emitted before it is known whether a finally follows, so
    // without one the subroutine is just GOSUB_RETURN. The marker is reached by index because
    // nested statements push further markers.
    markers_.push_back({marker_kind::try_block, block_level_, true, 0});
    size_t record = markers_.size() - 1;
    int handler = emit_jump(op_TRY);
    expect('{');
    block_statement();
    // From here on a break or return in the catch body emits no END_TRY, but still calls the
    // finally subroutine through the marker.
    markers_[record].handler_installed = false;
    emit_op(op_END_TRY);
    markers_[record].finally_chain = emit_jump(op_GOSUB, markers_[record].finally_chain);
    int end_chain = emit_jump(op_JUMP);
    patch_chain(handler, here());
    int t = take();
    if (t == tk_catch) {
        expect('(');
        t = take();
        if (t != tk_identifier) error_expecting(tk_identifier, t);
        std::string name = token_text_;
        expect(')');
        expect('{');
        begin_block();
        declare_local(name, true);
        // The thrown value arrives in the accumulator. The catch variable is the first of its new
        // block, hence scope 0, slot 1.
        emit_op(op_SET_LOCAL);
        emit_byte(0);
        emit_byte(1);
        block_body('}', 0);
        end_block();
        markers_[record].finally_chain = emit_jump(op_GOSUB, markers_[record].finally_chain);
        end_chain = emit_jump(op_JUMP, end_chain);
        t = take();
    } else if (t == tk_finally) {
        // Without a catch the handler runs the finally code and throws the same value again, which
        // the subroutine has preserved.
        markers_[record].finally_chain = emit_jump(op_GOSUB, markers_[record].finally_chain);
        emit_op(op_THROW);
    } else {
        error_expecting_either(tk_catch, tk_finally, t);
    }
    int finally_chain = markers_[record].finally_chain;
    // Removed before the finally body is compiled, so that a break or return inside it does not
    // call the subroutine again.
    markers_.pop_back();
    patch_chain(finally_chain, here());
    if (t == tk_finally) {
        // Saves the accumulator: a return value or an exception may be on its way. Together with
        // what the GOSUB keeps on the stack it forms the pair that a break out of the finally body
        // must pop.
        emit_op(op_PUSH);
        expect('{');
        markers_.push_back({marker_kind::stack_pair, block_level_, false, 0});
        block_statement();
        markers_.pop_back();
        emit_op(op_POP);
    } else {
        push_back(t);
    }
    emit_op(op_GOSUB_RETURN);
    patch_chain(end_chain, here());
}

void compiler::throw_statement() {
    reference v;
    flag_value_expression(v);
    emit_op(op_THROW);
    expect(';');
}

void compiler::with_statement() {
    expect('(');
    reference v;
    flag_value_expression(v);
    expect(')');
    emit_op(op_PUSH_THIS);
    // Makes a break or continue out of the body restore the former `this`; the normal path does it
    // with the POP_THIS below.
    markers_.push_back({marker_kind::this_value, block_level_, false, 0});
    statement();
    markers_.pop_back();
    emit_op(op_POP_THIS);
}

void compiler::assert_statement() {
    // The first token is taken and put back just to learn where the condition starts.
    int t = take();
    int start = token_start_;
    int start_line = line_number_;
    push_back(t);
    reference c;
    flag_value_expression(c);
    emit_op(op_PUSH);
    // The token after the condition has been read ahead, and a one-character ';' or ':' is left
    // out by the - 1. For `assert a > 0;` start is 7 and the position 13, so end is 12 and the
    // text is `a > 0`.
    int end = line_position_ - 1;
    std::u16string text;
    // line_ holds a single line, so the text stays empty when the condition runs on to another
    // one.
    if (start_line == line_number_ && end > start)
        text = line_.substr(size_t(start), size_t(end - start));
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.pop_back();
    emit_literal(string_literal(text));
    emit_op(op_PUSH);
    if (accept(':')) {
        reference m;
        value_expression(m);
        require_single(m);
        load(m);
    } else {
        emit_op(op_LOAD_NOTHING);
    }
    // The condition and its text are on the stack, the message or nothing is in the accumulator.
    emit_op(op_ASSERT);
}

void compiler::debug_statement() {
    int t = take();
    if (t == tk_namespace) {
        emit_op(op_DEBUG);
        emit_byte(0);
        return;
    }
    // `stacktrace` is not a keyword and arrives as an identifier, so it is compared by its text.
    if (t == tk_identifier && std::string(token_text_) == "stacktrace") {
        emit_op(op_DEBUG);
        emit_byte(1);
        return;
    }
    syntax_error("expecting 'namespace' or 'stacktrace' after the 'debug'");
}

void compiler::delete_statement() {
    reference target;
    // The target is not loaded: remove mode needs the reference itself, not the value stored
    // there.
    postfix(target);
    require_single(target);
    emit_ref(target, ref_mode::remove);
}

void compiler::output_statement() {
    reference v;
    value_expression(v);
    require_single(v);
    load(v);
    emit_op(op_OUTPUT);
}

void compiler::template_statement() {
    // The scanner left the text in string_value_, which the next string token overwrites, so the
    // literal is made before another token is taken.
    emit_literal(string_literal(string_value_));
    emit_op(op_OUTPUT);
}

} // namespace qrl
