// Evaluating source text and data, loading files (also as templates), including a file once
// per namespace, compiling with a declaration listener, and the evaluator behind Object's eval.
//
// Every operation follows one pattern: make the namespace current, compile, leave the compiler,
// then call the function. The scope records restore the namespace, the current file URL and
// the output stream on every path, so a script error reaches the caller with the VM as it was.
#include "script/compiler/loading.h"

#include "script/compiler/compiler.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include "script/compiler/bytecode.h"

namespace qrl {

url_scope::url_scope(VM& vm, const tool::ustring& url) : vm_(vm), saved_(vm.loading_source_name) {
    vm_.loading_source_name = url;
}

url_scope::~url_scope() {
    vm_.loading_source_name = saved_;
}

stream_closer::~stream_closer() {
    if (stream_) static_cast<void>(stream_->close()); // nothing is left to answer to
}

stream* stream_of_value(VM& vm, value v) {
    if (!vm.stream_type || !is_native_class_instance(v) || class_of(v) != vm.stream_type)
        return nullptr;
    return static_cast<stream*>(object_of<native_instance_layout>(v)->native_pointer());
}

tool::ustring name_of_stream(const stream& s) {
    const char16_t* name = s.name();
    return name ? tool::ustring(name) : tool::ustring();
}

namespace {

// Makes a stream the VM's output stream for its scope.
class output_scope {
public:
    output_scope(VM& vm, stream* output)
        : vm_(vm), saved_(vm.std_output), active_(output != nullptr) {
        if (active_) vm_.std_output = output;
    }
    ~output_scope() {
        if (active_) vm_.std_output = saved_;
    }
    output_scope(const output_scope&) = delete;
    output_scope& operator=(const output_scope&) = delete;

private:
    VM& vm_;
    stream* saved_;
    bool active_;
};

// Installs a declaration listener in the VM's compiler for its scope.
class listener_scope {
public:
    listener_scope(compiler& c, declaration_listener* listener)
        : compiler_(c), previous_(c.set_listener(listener)) {}
    ~listener_scope() { compiler_.set_listener(previous_); }
    listener_scope(const listener_scope&) = delete;
    listener_scope& operator=(const listener_scope&) = delete;

private:
    compiler& compiler_;
    declaration_listener* previous_;
};

// Calls a compiled module function with the namespace as `this`; no code gives undefined.
value run_compiled(VM& vm, namespace_scope& scope, value function) {
    if (function == value{}) return undefined_value;
    return nothing_to_undefined(vm.call_function(scope, function, 0, nullptr));
}

} // namespace

value VM::evaluate(value source, value self, value namespace_value) {
    temporary_root self_root(*this, self);
    namespace_scope scope(*this, namespace_value);
    value function;
    if (is_string(source)) {
        // The compiler allocates: the text is copied out of the moving heap first.
        tool::ustring text = value_to_ustring(source);
        if (text.is_empty()) return undefined_value;
        string_i_stream input(text.c_str(), uint32_t(text.length()), loading_source_name);
        function = compiler_of(*this).compile_module(input);
    } else if (stream* input = stream_of_value(*this, source)) {
        function = compiler_of(*this).compile_module(*input);
    } else {
        raise_wrong_type(source);
    }
    if (function == value{}) return undefined_value;
    return nothing_to_undefined(call_with_array(nullptr, self, function, 0));
}

value VM::eval_text(const char16_t* text, uint32_t length, value namespace_value,
                    const tool::ustring& source_name) {
    if (!text || length == 0) return undefined_value;
    string_i_stream input(text, length, source_name);
    return eval_stream(input, namespace_value);
}

value VM::eval_stream(stream& input, value namespace_value) {
    namespace_scope scope(*this, namespace_value);
    value function = compiler_of(*this).compile_module(input);
    return run_compiled(*this, scope, function);
}

value VM::eval_data_text(const char16_t* text, uint32_t length, const tool::ustring& source_name) {
    if (!text || length == 0) return undefined_value;
    string_i_stream input(text, length, source_name);
    return eval_data_stream(input);
}

value VM::eval_data_stream(stream& input) {
    value function = compiler_of(*this).compile_data(input);
    return run_compiled(*this, current_namespace_scope(), function);
}

value VM::compile_with_listener(stream& input, bool template_mode, declaration_listener* listener) {
    value sandbox = new_object(builtin_classes[int(builtin_class::Object)]);
    namespace_scope scope(*this, sandbox);
    compiler& c = compiler_of(*this);
    listener_scope listening(c, listener);
    value function = c.compile_file(input, template_mode, 0);
    return function == value{} ? null_value : function;
}

value VM::compile_text_with_listener(const char16_t* text, uint32_t length,
                                     const tool::ustring& name, declaration_listener* listener) {
    if (!text) return null_value;
    string_i_stream input(text, length, name);
    return compile_with_listener(input, false, listener);
}

value VM::load_file(value namespace_value, stream& input, stream* output, int first_line) {
    namespace_scope scope(*this, namespace_value);
    if (output && !output->is_output())
        raise_error(qrl_error::io_error, "output stream is read-only");
    value function = compiler_of(*this).compile_file(input, output != nullptr, first_line);
    if (function == value{}) return undefined_value;
    url_scope running(*this, name_of_stream(input));
    output_scope printing(*this, output);
    return run_compiled(*this, scope, function);
}

value VM::include_path(value namespace_value, const tool::ustring& path, stream* output) {
    temporary_root namespace_root(*this, namespace_value);
    stream* input = active_loader().open(*this, path, true);
    if (!input) raise_error(qrl_error::file_not_found, path.c_str());
    stream_closer closer(input);
    return load_file(namespace_value, *input, output, 0);
}

value VM::include_file(value namespace_value, const tool::ustring& name, bool must_exist) {
    namespace_scope scope(*this, namespace_value);
    loader& files = active_loader();
    tool::ustring url = files.resolve(*this, loading_source_name, name);
    // One file, whatever the letter case of the name that reached it.
    tool::ustring lower(url.c_str(), url.length());
    lower.to_lower();
    value key = symbol_value_from_wchars(lower.c_str(), size_t(lower.length()));
    if (!is_null_reference(find_property(scope.namespace_value, key))) return false_value;
    stream* input = files.open(*this, url, true);
    if (!input) {
        if (must_exist) raise_error(qrl_error::file_not_found, url.c_str());
        return undefined_value;
    }
    stream_closer closer(input);
    add_property(scope.namespace_value, key, true_value, 0);
    bool compiled = bytecode_reader::check_header(*this, *input, false);
    input->rewind();
    if (compiled) {
        input->set_encoding(raw_encoding_instance());
        url_scope running(*this, url);
        accumulator() = undefined_value;
        if (!bytecode_reader::load_stream(*this, *input)) return false_value;
        return nothing_to_undefined(accumulator());
    }
    input->set_encoding(utf8_encoding_instance());
    return load_file(scope.namespace_value, *input, nullptr, 1);
}

} // namespace qrl
