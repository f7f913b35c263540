// Handlers that reach the VM's services: output, include, import, assert, debug and stack traces.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "script/vm/native.h"
#include "script/vm/opcode_registers.h"
#include "script/vm/stream.h"

namespace qrl {

namespace {

int op_OUTPUT(VM& vm) {
    // The output operator has no answer: a write that fails is not reported.
    if (vm.std_output) static_cast<void>(vm.print_value(*vm.std_output, acc(vm)));
    return step_continue;
}

// A missing include gives undefined; a file already included into the namespace false.
int op_INCLUDE(VM& vm) {
    tool::ustring name = vm.string_form(acc(vm));
    acc(vm) = vm.include_file(vm.current_namespace_scope().namespace_value, name, false);
    return step_continue;
}
int op_IMPORT(VM& vm) {
    tool::ustring name = vm.string_form(acc(vm));
    acc(vm) = make_boolean(vm.import_library(vm.current_namespace_scope().namespace_value, name));
    return step_continue;
}

int op_ASSERT(VM& vm) {
    need_values(vm, 2);
    value expression = vm.sp[0], condition = vm.sp[1];
    if (!vm.is_truthy(condition)) {
        if (acc(vm) == nothing_value) vm.raise_error(qrl_error::assertion_failed, expression);
        vm.raise_error(qrl_error::assertion_failed_with, expression, acc(vm));
    }
    vm.sp += 2;
    return step_continue;
}

int op_DEBUG(VM& vm) {
    unsigned kind = read_u8(vm);
    // The listings end at the first write a stream refuses.
    if (kind == 0) {
        if (vm.std_output) static_cast<void>(vm.std_output->print_string("\ndebug namespaces:\n"));
        if (!vm.std_error) return step_continue;
        stream& out = *vm.std_error;
        for (int i = 0; i < vm.scopes.size(); ++i) {
            if (!out.printf(u"Scope %d:\n", i)) return step_continue;
            object_iterator members(vm, vm.scopes[i]->namespace_value);
            value key, member;
            while (members.next(key, member)) {
                temporary_root member_root(vm, member);
                bool written = true;
                for (int level = 0; level <= i && written; ++level)
                    written = out.put('\t');
                if (!written || !vm.print_value(out, key) || !out.print_string(" = ") ||
                    !vm.print_value(out, member) || !out.put('\n'))
                    return step_continue;
            }
        }
    } else if (kind == 1 && vm.std_output) {
        if (vm.std_output->print_string("\ndebug stacktrace:\n"))
            static_cast<void>(vm.print_stack_trace(*vm.std_output));
    }
    return step_continue;
}

// [line, function name, source name] of the current position and of each call frame that runs
// script code, outward, at most 256.
int op_STACK_TRACE(VM& vm) {
    constexpr int limit = 256;
    value_list codes(vm);
    tool::array<int> lines;
    auto code_name = [](value code, int i) {
        const vector_layout* c = object_of<vector_layout>(code);
        return c->count > uint32_t(i) ? c->values()[i] : undefined_value;
    };
    if (!is_null_reference(vm.code)) {
        codes.values().push(vm.code);
        lines.push(code_line(vm.code, int64_t(vm.pc - vm.code_start) - 1));
    }
    for (value* frame = vm.fp; frame && frame < vm.stack_top && lines.size() < limit;) {
        const frame_header* header = reinterpret_cast<const frame_header*>(frame);
        if (header->descriptor->kind != frame_kind::block) {
            const call_frame* f = reinterpret_cast<const call_frame*>(frame);
            if (is_heap_reference(f->saved_code) &&
                type_of_object(f->saved_code) == &compiled_code_type) {
                codes.values().push(f->saved_code);
                lines.push(code_line(f->saved_code, int64_t(f->saved_pc_offset) - 1));
            }
        }
        value* caller = caller_of(vm.stack_top, header);
        if (!caller || caller <= frame) break;
        frame = caller;
    }
    int count = lines.size() < limit ? lines.size() : limit;
    value trace = vm.new_array(count);
    temporary_root trace_root(vm, trace);
    for (int i = 0; i < count; ++i) {
        value record = vm.new_array(3);
        value code = codes.values()[i];
        value* r = vm.array_elements(record);
        r[0] = make_integer(lines[i]);
        r[1] = code_name(code, 4);
        r[2] = i == 0 && lines[i] == 0 ? undefined_value : code_name(code, 2);
        vm.array_elements(trace)[i] = record;
    }
    acc(vm) = trace;
    return step_continue;
}

} // namespace

} // namespace qrl
