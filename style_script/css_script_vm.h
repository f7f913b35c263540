// The machine of the CSS script: an accumulator machine over the byte code of compiled code,
// with a value stack for operands, callees and arguments and activation records for locals.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_value.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_error.h"
#include "style_script/css_script_error_codes.h"
#include "style_script/css_script_object.h"
#include "style_script/css_script_value.h"

#include <cstdint>

namespace html {

// Limits that keep a run from exhausting the stack, the memory or the thread: nested calls
// (script activations), nested native runs of the interpreter (for-each and sort bodies), the
// steps of one run (every instruction is one; work on strings costs one per 4 units, so
// for-each over huge ranges or strings and runaway recursion end too), and the length of the
// strings that a run builds.
constexpr int css_script_max_activations = 256;
constexpr int css_script_max_native_depth = 48;
constexpr int64_t css_script_step_budget = 1000000;
constexpr int css_script_max_string_length = 1 << 20;

// One call of a script function. Its locals are an array value, one slot per local; the
// function value that was called leads, through its defining activation, to the enclosing
// scope. The return place is a position in the code the call came from.
class css_script_activation : public tool::resource {
public:
    uint32_t return_offset = 0;
    tool::handle<css_script_code> return_code;
    int stack_base = 0; // stack height once the arguments were taken
    tool::value function;
    tool::value locals;
    bool captured = false; // some function value was made with this as its defining activation
    // The run that captured it ended while something outside kept a function that leads here
    // (an object's member): from then on no frame examines it, so dropping such a function
    // looks for the cycles it may leave (css_script_release_outlived).
    bool outlived_run = false;
};

// Breaks the reference cycles among the activations of the list that nothing outside the
// cycles holds any more (their locals and functions are cleared); the list keeps only those
// that are still held from outside.
void css_script_break_cycles(tool::array<tool::handle<css_script_activation>>& activations);

// Called when a reference to a function whose defining activation outlived its run is dropped,
// with the caller's one handle of that activation (taken over): examines the activations that
// outlived their runs and that this one reaches, and breaks the cycles among them that nothing
// outside holds.
void css_script_release_outlived(tool::handle<css_script_activation>&& defining);

// The state of one run, built by the caller (on its stack) with the code, the context object
// (bare names, "@" constants and bare calls) and self (empty for media conditions).
struct css_script_frame {
    css_script_frame() = default;
    css_script_frame(css_script_code* code_, css_script_object* context_, css_script_object* self_)
        : code(code_), context(context_), self(self_) {}
    ~css_script_frame();
    css_script_frame(const css_script_frame&) = delete;
    css_script_frame& operator=(const css_script_frame&) = delete;

    tool::handle<css_script_code> code;
    tool::handle<css_script_object> context;
    tool::handle<css_script_object> self;
    tool::array<tool::value> stack;
    int32_t line = 0;
    tool::value accumulator;
    tool::array<tool::handle<css_script_activation>> activations;
    int argument_base = 0;  // stack index of the callee of the call in progress
    int argument_count = 0; // stack values of that call, the callee included
    uint32_t return_position = 0;
    tool::handle<css_script_code> return_code; // the code that return_position lies in

    // Bookkeeping of the limits and of reference cycles.
    int native_depth = 0;
    int64_t step_budget = css_script_step_budget; // given to each run
    int64_t steps_left = css_script_step_budget;
    // Activations that function values captured during the run: the only ones that can be
    // caught in reference cycles (activation -> locals -> function -> activation). They are
    // examined when the list grows and when the frame ends, and the cycles that nothing outside
    // them holds are broken.
    tool::array<tool::handle<css_script_activation>> captured;
    int captured_limit = 64;

    // Breaks the reference cycles among the captured activations that nothing outside the
    // cycles holds any more.
    void collect_cycles();
};

// The for-each visitor handed to an object's enumerate: calls the function with each member.
class css_script_visitor : public css_script_visitor_base {
public:
    css_script_visitor(css_script_frame& frame, const tool::value& function)
        : frame_(frame), function_(function) {}
    // False (stop) when the function answered the cancel value.
    bool visit(const tool::value& item) override;

private:
    css_script_frame& frame_;
    tool::value function_;
};

class css_script_vm {
public:
    // Runs the frame's code from its start; the result is the accumulator. False when the byte
    // code is empty or execution ran off its end. Raises tool::eval::runtime_error.
    static bool run(css_script_frame& frame);
    // Calls a script function with arguments (at most its slot count of them are passed) inside
    // a run on the same frame; result receives a copy of what it returned.
    static void invoke(css_script_frame& frame, tool::value& result, const tool::value& function,
                       int argc, const tool::value* argv);
};

// Raises tool::eval::runtime_error with the numbered message (the symbol's name for "%S") and
// the frame's line.
[[noreturn]] void css_script_error(const css_script_frame& frame, int code, int32_t symbol);
[[noreturn]] void css_script_error(const css_script_frame& frame, int code);

// Takes steps off the frame's budget; raises "too many steps" when it is spent.
void css_script_charge(css_script_frame& frame, int64_t steps);
// The steps that work on a value costs: one per 4 units of a string, none for other values.
inline int64_t css_script_text_cost(const tool::value& v) {
    return v.is_string() ? v.get_chars().length / 4 : 0;
}

} // namespace html
