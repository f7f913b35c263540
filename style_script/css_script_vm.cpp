// The machine of the CSS script: the interpreter loop, calls, activations and for-each, the
// run and invoke entry points, the run-time errors and the breaking of reference cycles that
// script closures make.
#include "style_script/css_script_vm.h"

#include "core/tool_slice.h"
#include "style_script/css_script_operators.h"

#include <cstdio>
#include <unordered_map>
#include <utility>

namespace html {

namespace {

using tool::value;

// Counts one nested native run of the interpreter for as long as it lasts.
class native_depth_guard {
public:
    explicit native_depth_guard(css_script_frame& frame) : frame_(frame) {
        // The limit is tested before the count goes up. When the error is thrown here the
        // destructor does not run, so the count still matches the runs that are really open.
        if (frame_.native_depth >= css_script_max_native_depth)
            css_script_error(frame_, css_error_call_depth);
        ++frame_.native_depth;
    }
    ~native_depth_guard() { --frame_.native_depth; }
    // A copy would lower the count a second time.
    native_depth_guard(const native_depth_guard&) = delete;
    native_depth_guard& operator=(const native_depth_guard&) = delete;

private:
    css_script_frame& frame_;
};

// The symbol's text, kept alive for the call it is passed to.
struct symbol_name {
    explicit symbol_name(uint32_t symbol) : text(css_script_symbols::name(int32_t(symbol))) {}
    tool::wchars slice() const { return tool::wchars(text.c_str(), text.length()); }
    tool::ustring text;
};

value pop(css_script_frame& frame) {
    // An empty stack yields undefined, so an operator without a left operand works on undefined
    // instead of reading below the stack.
    if (frame.stack.size() == 0) return value();
    return frame.stack.pop();
}

void push(css_script_frame& frame, const value& v) {
    frame.stack.push(v);
}

// The activation that a LOAD or STORE operand names: level steps outward from the innermost
// one through the functions' defining activations. Null when the chain ends first.
css_script_activation* activation_at(css_script_frame& frame, uint32_t level) {
    if (frame.activations.size() == 0) return nullptr;
    css_script_activation* at = frame.activations.last().ptr();
    for (uint32_t i = 0; i < level && at; ++i) {
        // The walk follows where functions were made, not who called them. Level 0 is the
        // innermost activation itself, and a function made at the top level ends the chain because
        // its defining activation is null.
        css_script_function* function = css_script_function::of(at->function);
        at = function ? function->defining.ptr() : nullptr;
    }
    return at;
}

// Turns a pending call into an activation. OP_CALL, run and invoke leave the return place and
// argument count in the frame and the called function in the accumulator; all of these must still
// be untouched when ENTER executes.
void enter(css_script_frame& frame, uint32_t slots) {
    if (frame.activations.size() >= css_script_max_activations)
        css_script_error(frame, css_error_call_depth);
    tool::handle<css_script_activation> activation(new css_script_activation());
    activation->return_offset = frame.return_position;
    activation->return_code = frame.return_code;
    activation->function = frame.accumulator;
    const int stack_size = frame.stack.size();
    int count = frame.argument_count;
    // The count includes the callee and may not reach below the bottom of the stack.
    if (count > stack_size) count = stack_size;
    if (slots > 0) {
        // Operands of LOAD and STORE carry a 16-bit slot index, so 0x10000 slots are all that can
        // be addressed.
        if (slots > 0x10000) slots = 0x10000; // the compiler never numbers more slots
        activation->locals = value::make_array(int(slots));
        // The arguments follow the callee.
        const int base = stack_size - count;
        // Starting at 1 skips the callee: for f(5, 7) the count is 3, 5 goes to slot 0 and 7 to
        // slot 1. With no slots the arguments are simply dropped.
        for (int i = 1; i < count; ++i)
            activation->locals.set_element(i - 1, frame.stack[base + i]);
    }
    // The callee and arguments leave the stack before its height is recorded, so RET cuts back to
    // the height the caller had before pushing them.
    frame.stack.set_size(stack_size - count);
    frame.argument_count = 0;
    activation->stack_base = frame.stack.size();
    frame.activations.push(activation);
}

void make_closure(css_script_frame& frame, css_script_code* code, uint32_t entry) {
    // An entry that the code reports as closed gets no defining activation. Such a function keeps
    // no locals alive and cannot take part in a cycle.
    css_script_activation* defining = frame.activations.size() && !code->is_closed_entry(entry)
                                          ? frame.activations.last().ptr()
                                          : nullptr;
    // The accumulator holds the new function before any collection below, which makes it a root
    // and protects its defining activation.
    frame.accumulator = css_script_function::make(new css_script_function(code, entry, defining));
    // The flag puts each activation on the captured list once, however many closures it makes. The
    // cycle search relies on this when it counts one list handle per activation.
    if (!defining || defining->captured) return;
    defining->captured = true;
    frame.captured.push(tool::handle<css_script_activation>(defining));
    if (frame.captured.size() > frame.captured_limit) {
        frame.collect_cycles();
        const int survivors = frame.captured.size();
        // Letting the list double before the next search keeps the searching cost in proportion to
        // the closures made: 50 survivors set the limit to 100, 10 survivors set it to 64.
        frame.captured_limit = survivors * 2 > 64 ? survivors * 2 : 64;
    }
}

// A call of a callee that is no script function. The callee and the arguments are copied off
// the stack first: a native method may run script (a sort's comparison), which grows the stack.
void call_native(css_script_frame& frame, uint32_t symbol, int base, int count) {
    const value callee = frame.stack[base];
    const int argc = count - 1;
    // Up to eight arguments live in this local array; longer lists take the heap array instead.
    value small[8];
    tool::array<value> large;
    value* argv = small;
    if (argc > 8) {
        large.set_size(argc);
        argv = large.begin();
    }
    int64_t cost = css_script_text_cost(callee);
    for (int i = 0; i < argc; ++i) {
        argv[i] = frame.stack[base + 1 + i];
        cost += css_script_text_cost(argv[i]);
    }
    // Long texts are paid for before the native code works on them, so the step limit also bounds
    // work done outside the interpreter loop.
    css_script_charge(frame, cost);
    if (!css_script_call(frame, int32_t(symbol), callee, argc, argv, frame.accumulator))
        css_script_error(frame, css_error_function_not_found, int32_t(symbol));
    // Removes the callee and arguments. The result is already in the accumulator, and the test
    // keeps set_size from growing a stack that is shorter than base.
    if (frame.stack.size() > base) frame.stack.set_size(base);
}

void for_each(css_script_frame& frame) {
    // The collection comes from the stack and the function from the accumulator. Both are copied,
    // because every invoke overwrites the accumulator and reuses the stack.
    const value collection = pop(frame);
    if (!css_script_function::of(frame.accumulator))
        css_script_error(frame, css_error_not_a_function);
    const value function = frame.accumulator;
    int32_t first = 0, last = 0;
    if (collection.type() == tool::type_native_object) {
        if (css_script_object* object = css_script_value::object_of(collection)) {
            css_script_visitor visitor(frame, function);
            // Each item comes back through css_script_visitor::visit, which invokes the function
            // in a nested interpreter run.
            object->enumerate(visitor);
        }
        // An object loop always ends with true in the accumulator, even when the object could not
        // be enumerated. String and range loops leave the result of their last call there instead.
        frame.accumulator = value::make_bool(true);
    } else if (collection.is_string()) {
        const tool::ustring text = collection.get_string();
        for (int i = 0; i < text.length(); ++i) {
            // The function receives the numeric code of each string element, not a one-character
            // string: "a" is passed as 97.
            const value unit = value::make_int(text[i]);
            value result;
            css_script_vm::invoke(frame, result, function, 1, &unit);
            if (css_script_is_cancel(result)) break;
        }
    } else if (css_script_range_bounds(collection, first, last)) {
        // 64-bit steps, so that a last bound of INT32_MAX ends the loop.
        for (int64_t i = first; i <= last; ++i) {
            // Both bounds are included: 3 to 5 calls the function with 3, 4 and 5, while 5 to 3
            // makes no call.
            const value item = value::make_int(int32_t(i));
            value result;
            css_script_vm::invoke(frame, result, function, 1, &item);
            if (css_script_is_cancel(result)) break;
        }
    } else {
        css_script_error(frame, css_error_not_enumerable);
    }
}

// Executes from start in code until execution runs off the end of the byte code (false) or a
// RET leaves as many activations as there were at the start (true).
bool interpret(css_script_frame& frame, css_script_code* start_code, uint32_t start) {
    // Each nested run uses native stack, so the depth is checked before anything else happens.
    native_depth_guard depth(frame);
    // A nested run must stop at its own RET and not go on with its caller's code; this height
    // tells the two apart.
    const int base_activations = frame.activations.size();
    // The handle keeps the byte code alive while bytes points into it, even if the script drops
    // the last function made from it.
    tool::handle<css_script_code> code(start_code);
    const uint8_t* bytes = code->bytecode.begin();
    uint32_t size = uint32_t(code->bytecode.size());
    uint32_t pc = start;
    value& acc = frame.accumulator;

    // Code, byte pointer, size and position change together; updating only some of them would read
    // one code at another's offsets.
    auto switch_to = [&](css_script_code* target, uint32_t position) {
        code = target;
        bytes = code->bytecode.begin();
        size = uint32_t(code->bytecode.size());
        pc = position;
    };

    for (;;) {
        // Running off the end is a normal way to finish. Since jump targets are not checked where
        // they are taken, this test also catches a target beyond the end.
        if (pc >= size) return false;
        const int op = bytes[pc++];
        const int operands = css_script_operand_count(op);
        if (operands < 0) {
            std::printf("unknown bytecode=%d\n", op);
            // pc has already passed the unknown byte, so decoding resumes at the next one, and no
            // step is charged.
            continue;
        }
        // An instruction whose operands are cut off ends the run like the end of the code.
        if (size - pc < uint32_t(operands) * 4) return false;
        const uint32_t a = operands > 0 ? css_script_read_word(bytes + pc) : 0;
        const uint32_t b = operands > 1 ? css_script_read_word(bytes + pc + 4) : 0;
        pc += uint32_t(operands) * 4;
        // With a budget of N, N instructions may execute and the next one throws. Text costs
        // charged elsewhere come out of the same count.
        if (--frame.steps_left < 0) css_script_error(frame, css_error_step_limit);

        switch (op) {
        case OP_LINE:
            frame.line = int32_t(a);
            break;
        case OP_PUSH:
            push(frame, acc);
            break;
        case OP_POP:
            // An empty stack leaves the accumulator as it is.
            if (frame.stack.size()) acc = frame.stack.pop();
            break;
        case OP_ADD: {
            // Binary operators find the left operand on the stack and the right one in the
            // accumulator: for 7 - 2, 7 was pushed and 2 was evaluated last.
            const value left = pop(frame);
            if (left.is_string() || acc.is_string()) {
                // The lengths are added in 64 bits and checked before the operator runs, so an
                // oversized string is never built.
                const int64_t length =
                    int64_t(left.to_string().length()) + int64_t(acc.to_string().length());
                if (length > css_script_max_string_length)
                    css_script_error(frame, css_error_string_too_long);
            }
            css_script_charge(frame, css_script_text_cost(left) + css_script_text_cost(acc));
            acc = css_script_add(frame, left, acc);
            break;
        }
        case OP_SUB: {
            const value left = pop(frame);
            css_script_charge(frame, css_script_text_cost(left) + css_script_text_cost(acc));
            acc = css_script_subtract(frame, left, acc);
            break;
        }
        case OP_MUL: {
            const value left = pop(frame);
            css_script_charge(frame, css_script_text_cost(left) + css_script_text_cost(acc));
            acc = css_script_multiply(frame, left, acc);
            break;
        }
        case OP_DIV: {
            const value left = pop(frame);
            css_script_charge(frame, css_script_text_cost(left) + css_script_text_cost(acc));
            acc = css_script_divide(frame, left, acc);
            break;
        }
        case OP_MOD: {
            const value left = pop(frame);
            css_script_charge(frame, css_script_text_cost(left) + css_script_text_cost(acc));
            acc = css_script_remainder(frame, left, acc);
            break;
        }
        case OP_POW: {
            const value left = pop(frame);
            css_script_charge(frame, css_script_text_cost(left) + css_script_text_cost(acc));
            acc = css_script_power(frame, left, acc);
            break;
        }
        case OP_NEG:
            acc = css_script_negate(acc);
            break;
        case OP_NOT:
            acc = css_script_not(acc);
            break;
        case OP_CONST:
            acc = code->constant(int32_t(a));
            break;
        case OP_TRUE:
            acc = value::make_bool(true);
            break;
        case OP_FALSE:
            acc = value::make_bool(false);
            break;
        case OP_UNDEFINED:
            acc.clear();
            break;
        case OP_CANCEL:
            acc = css_script_cancel_value();
            break;
        case OP_CONTEXT:
            acc = css_script_value::from_object(frame.context);
            break;
        case OP_SELF:
            acc = css_script_value::from_object(frame.self);
            break;
        case OP_GET_CONSTANT: {
            acc.clear();
            const symbol_name name(a);
            if (!frame.context || !frame.context->get_constant(name.slice(), acc))
                css_script_error(frame, css_error_constant_not_found, int32_t(a));
            break;
        }
        case OP_NAME: {
            acc.clear();
            const symbol_name name(a);
            // The second clear discards anything a failed lookup may have written, so an unknown
            // name is plainly undefined.
            if (!frame.context || !frame.context->get_constant(name.slice(), acc)) acc.clear();
            break;
        }
        case OP_GET_ATTR:
        case OP_GET_STATE:
        case OP_GET_STYLE: {
            // The holder is moved out of the accumulator so that the object stays referenced while
            // the accumulator receives the result.
            const value holder = std::move(acc);
            acc.clear();
            const symbol_name name(a);
            const int error =
                op == OP_GET_STATE ? css_error_state_not_found : css_error_attribute_not_found;
            // length is the one attribute a string has. Asking a string for a state or style falls
            // through to the object path, finds no object and raises the error.
            if (holder.is_string() && op == OP_GET_ATTR) {
                if (name.text != u"length") css_script_error(frame, error, int32_t(a));
                acc = value::make_int(holder.get_chars().length);
                break;
            }
            css_script_object* object = css_script_value::object_of(holder);
            const bool found =
                object && (op == OP_GET_ATTR    ? object->get_attribute(name.slice(), acc)
                           : op == OP_GET_STATE ? object->get_state(name.slice(), acc)
                                                : object->get_style(name.slice(), acc));
            if (!found) css_script_error(frame, error, int32_t(a));
            break;
        }
        case OP_SET_ATTR:
        case OP_SET_STATE:
        case OP_SET_STYLE: {
            // The object was pushed first and the value to store is in the accumulator.
            const value holder = pop(frame);
            const symbol_name name(a);
            css_script_object* object = css_script_value::object_of(holder);
            const bool done =
                object && (op == OP_SET_ATTR    ? object->set_attribute(name.slice(), acc)
                           : op == OP_SET_STATE ? object->set_state(name.slice(), acc)
                                                : object->set_style(name.slice(), acc));
            if (!done)
                css_script_error(frame,
                                 op == OP_SET_STATE ? css_error_state_read_only
                                                    : css_error_attribute_read_only,
                                 int32_t(a));
            break;
        }
        case OP_LOAD: {
            // The upper 16 bits give the levels outward and the lower 16 the slot: 0x00010002
            // means slot 2 of the activation one level out.
            css_script_activation* at = activation_at(frame, a >> 16);
            acc = at ? at->locals.get_element(int(a & 0xFFFF)) : value();
            break;
        }
        case OP_STORE: {
            css_script_activation* at = activation_at(frame, a >> 16);
            // With no activation at that level the value is not stored, and no error is raised.
            if (!at) break;
            // An activation entered with no slots has no array yet.
            if (!at->locals.is_array()) at->locals = value::make_array(0);
            if (!at->locals.set_element(int(a & 0xFFFF), acc)) throw std::bad_alloc();
            break;
        }
        case OP_CALL: {
            // The second operand counts the callee as well, so f(5, 7) has b = 3 and a call needs
            // at least 1.
            int count = int(b);
            const int stack_size = frame.stack.size();
            if (count > stack_size) count = stack_size;
            if (count < 1) css_script_error(frame, css_error_function_not_found, int32_t(a));
            const int base = stack_size - count;
            frame.argument_count = count;
            frame.argument_base = base;
            // A native call that writes no result leaves null behind.
            acc = value::make_null();
            css_script_function* function = css_script_function::of(frame.stack[base]);
            if (function && function->code) {
                // A script call does not recurse in C++: it records where to continue and moves pc
                // to the function's entry. It therefore uses up activations, not native depth.
                frame.return_position = pc;
                frame.return_code = code;
                // ENTER reads the called function from the accumulator and stores it in the
                // activation, where activation_at finds it later.
                acc = frame.stack[base];
                tool::handle<css_script_code> target(function->code);
                switch_to(target, function->entry);
                break;
            }
            call_native(frame, a, base, count);
            break;
        }
        case OP_RET: {
            if (frame.activations.size() == 0) return true;
            // The popped handle lives to the end of the case because the return code and offset
            // are still read from it.
            const tool::handle<css_script_activation> done = frame.activations.pop();
            // Drops whatever the function body left on the stack, for example when it returned in
            // the middle of an expression.
            if (frame.stack.size() > done->stack_base) frame.stack.set_size(done->stack_base);
            // A run started with 3 activations goes to 4 at ENTER, and a script call inside goes
            // to 5. The inner RET leaves 4 and continues in the caller; the outer one leaves 3 and
            // ends the run.
            if (frame.activations.size() <= base_activations) return true;
            if (!done->return_code) return true;
            switch_to(done->return_code, done->return_offset);
            break;
        }
        case OP_FOREACH:
            for_each(frame);
            break;
        case OP_JUMP_IF_FALSE:
            // Jump operands are absolute positions in the current code, not distances.
            if (!css_script_truth(acc)) pc = a;
            break;
        case OP_JUMP_IF_TRUE:
            if (css_script_truth(acc)) pc = a;
            break;
        case OP_JUMP:
            pc = a;
            break;
        case OP_LT:
        case OP_LE:
        case OP_GT:
        case OP_GE:
        case OP_EQ:
        case OP_NE: {
            const value left = pop(frame);
            css_script_charge(frame, css_script_text_cost(left) + css_script_text_cost(acc));
            acc = css_script_compare(op, left, acc);
            break;
        }
        case OP_BIT_OR: {
            const value left = pop(frame);
            acc = value::make_int(left.get_int() | acc.get_int());
            break;
        }
        case OP_BIT_AND: {
            const value left = pop(frame);
            acc = value::make_int(left.get_int() & acc.get_int());
            break;
        }
        case OP_ENTER:
            enter(frame, a);
            break;
        case OP_CLOSURE:
            make_closure(frame, code, a);
            break;
        case OP_RANGE: {
            const value left = pop(frame);
            acc = css_script_make_range(left.get_int(), acc.get_int());
            break;
        }
        default:
            // Opcodes with a known operand count but no case here have no effect beyond their
            // step.
            break;
        }
    }
}

} // namespace

bool css_script_vm::run(css_script_frame& frame) {
    frame.stack.set_size(128); // reserves the room ordinary handlers need
    frame.stack.set_size(0);
    frame.accumulator.clear();
    frame.line = 0;
    // Only run refills the budget. Functions called through invoke spend what is left, so nested
    // calls cannot extend the limit.
    frame.steps_left = frame.step_budget;
    if (!frame.code || frame.code->bytecode.size() == 0) return false;
    // The top level is wrapped as a function at entry 0 with no defining activation, so an ENTER
    // there finds its function in the accumulator as it would for any call.
    frame.accumulator = css_script_function::make(new css_script_function(frame.code, 0, nullptr));
    frame.argument_base = 0;
    frame.argument_count = 0;
    // The return place is the end of the code, where the interpreter loop stops.
    frame.return_position = uint32_t(frame.code->bytecode.size());
    frame.return_code = frame.code;
    return interpret(frame, frame.code, 0);
}

void css_script_vm::invoke(css_script_frame& frame, value& result, const value& function, int argc,
                           const value* argv) {
    css_script_function* f = css_script_function::of(function);
    // A value that is no function gives undefined instead of an error, so a caller that needs an
    // error must check beforehand, as for_each does.
    if (!f || !f->code) {
        result.clear();
        return;
    }
    const uint32_t slots = css_script_function::slot_count(function);
    if (argc < 0) argc = 0;
    // Surplus arguments are cut off: three arguments to a function with one slot pass just the
    // first.
    if (uint32_t(argc) > slots) argc = int(slots);
    frame.accumulator = function;
    // The context object fills the callee's place below the arguments, which enter skips. The
    // function itself travels in the accumulator.
    push(frame, css_script_value::from_object(frame.context));
    for (int i = 0; i < argc; ++i)
        push(frame, argv[i]);
    frame.argument_count = argc + 1;
    frame.argument_base = frame.stack.size() - argc - 1;
    frame.return_position = uint32_t(f->code->bytecode.size());
    frame.return_code = f->code;
    // Keeps the code alive for the whole call, whatever the script does to the function value.
    const tool::handle<css_script_code> code(f->code);
    interpret(frame, code, f->entry);
    // The accumulator keeps the call's result too, so anything a caller had there is lost.
    result = frame.accumulator;
}

bool css_script_visitor::visit(const value& item) {
    // Calls the function with one item and reports false when it returned the cancel value; any
    // other result, false included, lets the visit continue.
    value result;
    css_script_vm::invoke(frame_, result, function_, 1, &item);
    return !css_script_is_cancel(result);
}

void css_script_error(const css_script_frame& frame, int code, int32_t symbol) {
    // This function always throws, and callers go on without a check after it. The reported line
    // is the one set by the last OP_LINE, and a negative symbol gives an empty name.
    const char* pattern = css_script_runtime_message(code);
    const tool::ustring name = symbol >= 0 ? css_script_symbols::name(symbol) : tool::ustring();
    throw tool::eval::runtime_error(
        code, tool::eval::format_message(pattern, name.c_str(), name.length(), 0), frame.line);
}

void css_script_error(const css_script_frame& frame, int code) {
    css_script_error(frame, code, -1);
}

void css_script_charge(css_script_frame& frame, int64_t steps) {
    // Reaching exactly 0 is still allowed: with 10 steps left a charge of 10 passes, and the next
    // instruction throws.
    frame.steps_left -= steps;
    if (frame.steps_left < 0) css_script_error(frame, css_error_step_limit);
}

// ---------------------------------------------------------------------------------------------
// Reference cycles

namespace {

// What the cycle search knows of one function object met in the captured activations.
struct function_node {
    // A plain pointer on purpose of the count: a handle here would raise the reference count that
    // the search compares with internal.
    css_script_function* function;
    int internal = 0; // references held by the examined activations' values
    bool reached = false;
};

// The function objects met so far, each with its place in nodes.
struct function_nodes {
    tool::array<function_node> nodes;
    std::unordered_map<const css_script_function*, int> places;

    // Returns the index of the function's node, adding a node at the first meeting. Callers keep
    // indexes because the array may move when it grows.
    int find(css_script_function* f) {
        auto found = places.find(f);
        if (found != places.end()) return found->second;
        function_node node;
        node.function = f;
        nodes.push(node);
        places.emplace(f, nodes.size() - 1);
        return nodes.size() - 1;
    }
};

// Calls visit for every function value an activation holds directly (its called function and
// its locals).
template <class F>
void each_function(css_script_activation* activation, F visit) {
    // Functions nested deeper, say in an array held by a local, are not visited. Their references
    // then look like outside ones, so the search keeps too much in that case rather than clearing
    // something in use.
    if (css_script_function* f = css_script_function::of(activation->function)) visit(f);
    for (const value& local : activation->locals.get_elements())
        if (css_script_function* f = css_script_function::of(local)) visit(f);
}

} // namespace

// Trial deletion over the activations of the list and the function objects their values hold:
// references that do not come from inside this set are roots, everything the roots reach
// stays, and the rest can only be alive through cycles, which clearing its values breaks.
void css_script_break_cycles(tool::array<tool::handle<css_script_activation>>& activations) {
    // The list must hold each activation once. Example: an activation whose local holds a closure
    // made in it has 2 references, the list's and the closure's, both internal; the closure has 1,
    // also internal. Neither is a root, so the locals are cleared. Were the closure also in the
    // accumulator, its count of 2 would exceed 1 and both would stay.
    const int count = activations.size();
    if (count == 0) return;
    function_nodes found;
    tool::array<function_node>& functions = found.nodes;
    tool::array<int> internal; // per activation: references from inside the set
    tool::array<bool> reached;
    std::unordered_map<const css_script_activation*, int> places;
    internal.set_size(count);
    reached.set_size(count);
    for (int i = 0; i < count; ++i)
        places.emplace(activations[i].ptr(), i);
    auto index_of_activation = [&](const css_script_activation* a) {
        auto at = places.find(a);
        return at == places.end() ? -1 : at->second;
    };
    for (int i = 0; i < count; ++i) {
        internal[i] = 1; // the list's own handle
        reached[i] = false;
        each_function(activations[i], [&](css_script_function* f) {
            const int at = found.find(f);
            // Every holding value counts, so a function stored in two locals gets 2.
            ++functions[at].internal;
        });
    }
    // This waits until all functions are collected, so each function's single reference to its
    // defining activation is counted exactly once.
    for (const function_node& node : functions) {
        const int at = index_of_activation(node.function->defining.ptr());
        if (at >= 0) ++internal[at];
    }
    // Mark from the roots.
    tool::array<int> work;
    for (int i = 0; i < count; ++i)
        if (activations[i]->ref_count() > internal[i]) {
            // Marking before queueing means that no activation is queued twice.
            reached[i] = true;
            work.push(i);
        }
    auto reach_function = [&](int f) {
        if (functions[f].reached) return;
        functions[f].reached = true;
        const int at = index_of_activation(functions[f].function->defining.ptr());
        if (at >= 0 && !reached[at]) {
            reached[at] = true;
            work.push(at);
        }
    };
    // A function held from outside keeps its defining activation alive, and through it everything
    // in that activation's locals.
    for (int f = 0; f < functions.size(); ++f)
        if (functions[f].function->ref_count() > functions[f].internal) reach_function(f);
    while (work.size()) {
        const int i = work.pop();
        // The first pass already met these functions, so find only looks them up here and adds no
        // nodes.
        each_function(activations[i],
                      [&](css_script_function* f) { reach_function(found.find(f)); });
    }
    // Clear what nothing reached; the function objects may go away from here on.
    found.places.clear();
    // The nodes hold plain pointers, which would dangle once the clearing below deletes functions.
    functions.clear();
    tool::array<tool::handle<css_script_activation>> kept;
    for (int i = 0; i < count; ++i) {
        if (reached[i]) {
            kept.push(activations[i]);
            continue;
        }
        // The list's handle keeps the activation itself alive while its values go. Dropping its
        // functions may enter css_script_function::release and from there another search.
        activations[i]->locals.clear();
        activations[i]->function.clear();
    }
    // The caller's list now holds only the survivors; the old handles go with the local list on
    // return.
    activations.swap(kept);
}

void css_script_frame::collect_cycles() {
    css_script_break_cycles(captured);
}

namespace {

// Activations whose functions were dropped while a search was breaking cycles on this thread
// (clearing locals drops functions): they are searched when that one is done.
struct outlived_search {
    bool running = false;
    tool::array<tool::handle<css_script_activation>> pending;
};

outlived_search& this_thread_search() {
    // Each thread has its own queue and flag, so a search on one thread does not hold up another.
    thread_local outlived_search search;
    return search;
}

// The activations that outlived their runs and that the seeds reach through the functions
// their values hold, each once, with one handle of the list each.
void add_reachable_outlived(tool::array<tool::handle<css_script_activation>>& set,
                            tool::array<tool::handle<css_script_activation>>& seeds) {
    std::unordered_map<const css_script_activation*, bool> in_set;
    // Moving the handle leaves exactly one per activation in the set, which is the one reference
    // the cycle search allows for its list.
    auto add = [&](tool::handle<css_script_activation>&& a) {
        if (!in_set.emplace(a.ptr(), true).second) return; // the duplicate handle is dropped
        set.push(std::move(a));
    };
    for (int i = 0; i < seeds.size(); ++i)
        add(std::move(seeds[i]));
    // Duplicate handles that add did not take are still in seeds. Left there, they would count as
    // outside references and make their activations roots.
    seeds.clear();
    // The set grows during the loop and its size is read again each round, so chains of defining
    // activations are followed to their end.
    for (int i = 0; i < set.size(); ++i)
        each_function(set[i], [&](css_script_function* f) {
            css_script_activation* d = f->defining.ptr();
            // Activations of a run still in progress stay out of the set. References they hold
            // count as outside ones and keep their targets alive.
            if (d && d->outlived_run && !in_set.count(d))
                add(tool::handle<css_script_activation>(d));
        });
}

} // namespace

void css_script_release_outlived(tool::handle<css_script_activation>&& defining) {
    outlived_search& search = this_thread_search();
    search.pending.push(std::move(defining));
    // A search already running picks up the new entry in its loop. Starting another here would
    // recurse once for each link in a chain of closures.
    if (search.running) return;
    search.running = true;
    try {
        while (search.pending.size()) {
            // Both lists end with each round. Dropping the set's handles can free activations and
            // queue more, which the loop condition then sees.
            tool::array<tool::handle<css_script_activation>> seeds, set;
            // Taking the whole batch leaves pending empty for what the search itself queues.
            seeds.swap(search.pending);
            add_reachable_outlived(set, seeds);
            css_script_break_cycles(set);
        }
    } catch (...) {
        // Without this reset, later calls on this thread would only queue and never search.
        search.running = false;
        throw;
    }
    search.running = false;
}

css_script_frame::~css_script_frame() {
    // The frame's own references go first. Any left on the stack, in the accumulator or in the
    // activations would look like roots and keep cycles alive through the last collection.
    stack.clear();
    accumulator.clear();
    activations.clear();
    return_code.release();
    collect_cycles();
    // What survived is held from outside the run; no frame will look at it again.
    for (const tool::handle<css_script_activation>& a : captured)
        a->outlived_run = true;
    captured.clear();
}

} // namespace html
