// The code-loading global functions, declared when the VM has the code-loading feature: load,
// eval, parseData, emit, compile, loadbc, store, fetch and inspectCode.
#include "script/compiler/compiler.h"
#include "script/compiler/loading.h"
#include "script/vm/builtins.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include "script/compiler/bytecode.h"

namespace qrl {

namespace {

// A stream the function opened itself (closed on every path) or one a Stream object holds.
struct stream_argument {
    stream* s = nullptr;
    stream_closer closer;
};

// Opens a String argument by the mode (error 18 when it can not be opened, unless
// null_when_missing) or takes the stream of a Stream object; anything else is error 5.
bool open_argument(VM& vm, value v, const char16_t* mode, stream_argument& out,
                   bool null_when_missing = false) {
    if (is_string(v)) {
        tool::ustring path = value_to_ustring(v);
        out.s = open_file_stream(vm, path, tool::ustring(mode));
        if (!out.s) {
            if (null_when_missing) return false;
            vm.raise_error(qrl_error::file_not_found, path.c_str());
        }
        out.closer.reset(out.s);
        return true;
    }
    out.s = stream_of_value(vm, v);
    if (!out.s) vm.raise_wrong_type(v);
    return true;
}

// Runs a source (a String file URL or a Stream) in the namespace, printing to output when
// given (template mode).
value load_source(VM& vm, value ns, value source, stream* output) {
    if (is_string(source)) return vm.include_path(ns, value_to_ustring(source), output);
    stream* input = stream_of_value(vm, source);
    if (!input) vm.raise_wrong_type(source);
    return vm.load_file(ns, *input, output, 0);
}

value load_function(VM& vm) {
    value source;
    bool as_template = false;
    vm.parse_arguments("**V|B", &source, &as_template);
    value ns = vm.current_namespace_scope().namespace_value;
    stream* output = nullptr;
    if (as_template) output = vm.std_output ? vm.std_output : blackhole_stream_instance();
    return load_source(vm, ns, source, output);
}

// Called as a method of a value, eval runs in that value (it must be Object-based); the
// optional third value is the namespace the code's variables go to.
value eval_function(VM& vm) {
    value self, source, environment = nothing_value;
    vm.parse_arguments("V*V|V", &self, &source, &environment);
    value current = vm.current_namespace_scope().namespace_value;
    if (self == undefined_value || self == null_value || self == nothing_value)
        self = current;
    else if (!is_object_based(self))
        vm.raise_wrong_type(self);
    value ns = self;
    if (environment != nothing_value && environment != undefined_value) {
        if (!is_object_based(environment)) vm.raise_wrong_type(environment);
        ns = environment;
    }
    return vm.evaluate(source, self, ns);
}

value parse_data_function(VM& vm) {
    value source;
    vm.parse_arguments("**V", &source);
    if (is_string(source)) {
        tool::ustring text = value_to_ustring(source);
        return vm.eval_data_text(text.c_str(), uint32_t(text.length()), vm.loading_source_name);
    }
    stream* input = stream_of_value(vm, source);
    if (!input) vm.raise_wrong_type(source);
    return vm.eval_data_stream(*input);
}

value emit_function(VM& vm) {
    value source, output_value, environment = nothing_value;
    vm.parse_arguments("**VV|V", &source, &output_value, &environment);
    stream* output = stream_of_value(vm, output_value);
    if (!output) vm.raise_expected_type(output_value, "Stream");
    value ns = vm.current_namespace_scope().namespace_value;
    if (environment != nothing_value) {
        if (!is_object_based(environment))
            vm.raise_expected_type(environment, "'env' is not an object");
        ns = environment;
    }
    return load_source(vm, ns, source, output);
}

value compile_function(VM& vm) {
    value input_value, output_value;
    bool as_template = false;
    vm.parse_arguments("**VV|B", &input_value, &output_value, &as_template);
    temporary_root output_root(vm, output_value);
    stream_argument input, output;
    open_argument(vm, input_value, u"ru", input);
    open_argument(vm, output_value, u"wb", output);
    if (!output.s->is_output()) vm.raise_error(qrl_error::writing_file);
    return make_boolean(bytecode_writer::write_compiled(vm, *input.s, *output.s, as_template));
}

value loadbc_function(VM& vm) {
    value source;
    vm.parse_arguments("**V", &source);
    if (is_string(source)) {
        tool::ustring path = value_to_ustring(source);
        return make_boolean(bytecode_reader::load_path(vm, path.c_str()));
    }
    stream* input = stream_of_value(vm, source);
    if (!input) vm.raise_wrong_type(source);
    return make_boolean(bytecode_reader::load_stream(vm, *input));
}

value store_function(VM& vm) {
    value destination, v;
    vm.parse_arguments("**VV", &destination, &v);
    temporary_root value_root(vm, v);
    stream_argument output;
    if (!open_argument(vm, destination, u"wb+", output, true)) return false_value;
    return make_boolean(bytecode_writer::store(vm, *output.s, v));
}

value fetch_function(VM& vm) {
    value source;
    vm.parse_arguments("**V", &source);
    stream_argument input;
    if (!open_argument(vm, source, u"rb", input, true)) return null_value;
    value result = null_value;
    temporary_root result_root(vm, result);
    if (!bytecode_reader::fetch(vm, *input.s, result)) return null_value;
    return result;
}

// Calls the script callback for each declaration report: (kind, name, line, starting) with the
// current scope's namespace as `this`.
class callback_listener final : public declaration_listener {
public:
    callback_listener(VM& vm, value callback) : vm_(vm), callback_(&vm, callback) {}

    void class_or_namespace_declared(bool starting, const char* name, int kind, int line) override {
        value kind_value = kind == tk_type        ? symbol_value_from_cstr("type")
                           : kind == tk_class     ? symbol_value_from_cstr("class")
                           : kind == tk_namespace ? symbol_value_from_cstr("namespace")
                                                  : null_value;
        report(kind_value, name, line, starting);
    }

    void function_declared(bool starting, const char* name, int kind, int line) override {
        static const char* const kinds[] = {"function", "property", "property-undefined"};
        value kind_value = kind >= 0 && kind < 3 ? symbol_value_from_cstr(kinds[kind]) : null_value;
        report(kind_value, name, line, starting);
    }

private:
    void report(value kind, const char* name, int line, bool starting) {
        // The kind is a symbol or null: nothing the allocation of the name can move.
        value arguments[4] = {kind, vm_.new_string_from_cstr(name ? name : ""), make_integer(line),
                              make_boolean(starting)};
        vm_.call_with_array(arguments, vm_.current_namespace_scope().namespace_value,
                            callback_.get(), 4);
    }

    VM& vm_;
    pinned_value callback_;
};

value inspect_code_function(VM& vm) {
    value source, callback;
    bool as_template = false;
    vm.parse_arguments("**VV|B", &source, &callback, &as_template);
    if (!is_function(callback)) vm.raise_expected_type(callback, "Function");
    callback_listener listener(vm, callback);
    if (is_string(source)) {
        tool::ustring text = value_to_ustring(source);
        string_i_stream input(text.c_str(), uint32_t(text.length()), vm.loading_source_name);
        return vm.compile_with_listener(input, as_template, &listener);
    }
    stream* input = stream_of_value(vm, source);
    if (!input) vm.raise_wrong_type(source);
    return vm.compile_with_listener(*input, as_template, &listener);
}

// Each code-loading function first asks for the feature, so confined code gets "not
// available" from all of them.
template <value (*body)(VM&)>
value confined_to_features(VM& vm) {
    (void)vm.check_feature(feature_code_loading);
    return body(vm);
}

native_method loading_functions[] = {
    {"load", confined_to_features<load_function>},
    {"eval", confined_to_features<eval_function>},
    {"parseData", confined_to_features<parse_data_function>},
    {"emit", confined_to_features<emit_function>},
    {"compile", confined_to_features<compile_function>},
    {"loadbc", confined_to_features<loadbc_function>},
    {"store", confined_to_features<store_function>},
    {"fetch", confined_to_features<fetch_function>},
    {"inspectCode", confined_to_features<inspect_code_function>},
    {},
};

} // namespace

void create_loading_functions(VM& vm) {
    if (vm.feature_mask() & feature_code_loading) vm.define_global_functions(loading_functions);
}

} // namespace qrl
