// The compiler core: the compiler's life in its VM, the entry points, code emission with fix-up
// chains, the literal and line tables, block scopes and name resolution, the reference protocol,
// and nested functions turned into code objects.
#include "script/compiler/compiler.h"

#include "core/tool_utf.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/opcodes.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <cstring>
#include <new>

namespace qrl {

namespace {

// Largest offset a 16-bit jump operand can reach: a function's code stays below it.
constexpr int function_code_limit = 0xFFFF;

} // namespace

compiler::compiler(VM& vm) : vm_(vm) {
    code_.reserve(compiler_code_limit);
    vm_.add_root_holder(this);
}

compiler::~compiler() {
    vm_.remove_root_holder(this);
}

void compiler::copy_roots(VM& vm) {
    for (int i = 0; i < literals_.size(); ++i)
        literals_[i] = vm.copy_value(literals_[i]);
}

declaration_listener* compiler::set_listener(declaration_listener* listener) {
    declaration_listener* previous = listener_ == &default_listener_ ? nullptr : listener_;
    listener_ = listener ? listener : &default_listener_;
    return previous;
}

void compiler::reset() {
    nesting_ = 0;
    code_.clear();
    function_start_ = 0;
    literals_.clear();
    literal_index_ = literal_index();
    literal_base_ = 0;
    lines_.clear();
    data_mode_ = false;
    value_context_ = true;
    scopes_.clear();
    block_has_scope_.clear();
    block_level_ = 0;
    loops_.clear();
    loop_base_ = 0;
    markers_.clear();
    marker_base_ = 0;
    names_.clear();
    function_depth_ = 0;
}

// Drops what a compilation left, so that nothing it made stays reachable.
void compiler::finish_compilation() {
    reset();
    input_ = nullptr;
    line_.clear();
    string_value_.clear();
}

// One compilation: the compiler's position is the VM's for error messages while it runs, and
// whatever the compilation left is dropped however it ends.
class compiler::compilation {
public:
    explicit compilation(compiler& c) : c_(c) {
        if (c_.compiling_) c_.vm_.raise_error(qrl_error::internal_error);
        c_.compiling_ = true;
        previous_ = c_.vm_.compiler_position;
        c_.vm_.compiler_position = &c_;
    }
    ~compilation() {
        c_.finish_compilation();
        c_.vm_.compiler_position = previous_;
        c_.compiling_ = false;
    }
    compilation(const compilation&) = delete;
    compilation& operator=(const compilation&) = delete;

private:
    compiler& c_;
    const source_position* previous_;
};

// A function's scope, top-level code's too: the hidden locals "this" and "!next".
void compiler::open_function_scope() {
    scopes_.push_back(scope{});
    scopes_.back().is_function = true;
    scopes_.back().variables.push_back({"this", true});
    scopes_.back().variables.push_back({"!next", true});
}

// The header of top-level code: fixed arguments, the two hidden slots, the optional count.
void compiler::emit_top_level_header(size_t optional_parameters) {
    code_.push_back(header_fixed_arguments);
    code_.push_back(2);
    code_.push_back(uint8_t(optional_parameters));
}

// Declarations and statements up to the end of input, in a block whose scope opens at its
// first declaration.
void compiler::top_level_declarations() {
    block_has_scope_.push_back(false);
    declarations_until(tk_eof, false);
    if (block_has_scope_.back()) close_block_scope();
    block_has_scope_.pop_back();
}

value compiler::module_body(stream& input, const tool::array<tool::string>& parameter_names) {
    compilation running(*this);
    reset();
    start_input(input);
    int first = next_token();
    if (first == tk_eof) return value{};
    push_back(first);
    open_function_scope();
    for (const tool::string& name : parameter_names)
        declare_name(std::string(name.c_str()), true);
    if (parameter_names.size() > 253) syntax_error("too many parameters");
    emit_top_level_header(parameter_names.size());
    top_level_declarations();
    emit_op(op_RETURN);
    value code = compile_body();
    return make_closure(code);
}

value compiler::compile_module(stream& input, const tool::array<tool::string>& parameter_names) {
    try {
        return module_body(input, parameter_names);
    } catch (const std::bad_alloc&) {
        vm_.raise_out_of_memory();
    }
}

value compiler::file_body(stream& input, bool template_mode, int first_line) {
    compilation running(*this);
    reset();
    start_input(input);
    if (first_line > 1) line_number_ += first_line - 1;
    int first;
    if (template_mode) {
        scan_template_text();
        first = string_value_.empty() ? next_token() : tk_template_text;
    } else {
        first = next_token();
    }
    if (first == tk_eof) return value{};
    push_back(first);
    open_function_scope();
    emit_top_level_header(0);
    top_level_declarations();
    emit_op(op_LOAD_NOTHING);
    emit_op(op_RETURN);
    value code = compile_body();
    return make_closure(code);
}

value compiler::compile_file(stream& input, bool template_mode, int first_line) {
    try {
        return file_body(input, template_mode, first_line);
    } catch (const std::bad_alloc&) {
        vm_.raise_out_of_memory();
    }
}

value compiler::data_body(stream& input) {
    compilation running(*this);
    reset();
    start_input(input);
    int first = next_token();
    if (first == tk_eof) return value{};
    push_back(first);
    data_mode_ = true;
    open_function_scope();
    emit_top_level_header(0);
    reference r;
    data_primary(r);
    load(r);
    emit_op(op_RETURN);
    value code = compile_body();
    return make_closure(code);
}

value compiler::compile_data(stream& input) {
    try {
        return data_body(input);
    } catch (const std::bad_alloc&) {
        vm_.raise_out_of_memory();
    }
}

value compiler::make_closure(value code) {
    temporary_root code_root(vm_, code);
    value ns = vm_.current_namespace_scope().namespace_value;
    return new_function(vm_, code, undefined_value, undefined_value, ns);
}

// The code object of the code and literals of the function being compiled (its parameter names
// and name are set by the caller).
value compiler::compile_body() {
    int size = position() - function_start_;
    value bytes = vm_.new_bytes(code_.data() + function_start_, uint32_t(size));
    temporary_root bytes_root(vm_, bytes);
    value line_table = undefined_value;
    if (!lines_.empty() && !data_mode_) {
        std::vector<uint8_t> table;
        for (const line_pair& p : lines_) {
            for (int32_t word : {p.line, p.offset})
                for (int shift = 0; shift < 32; shift += 8)
                    table.push_back(uint8_t(uint32_t(word) >> shift));
        }
        line_table = vm_.new_bytes(table.data(), uint32_t(table.size()));
    }
    temporary_root line_root(vm_, line_table);
    int count = literals_.size() - literal_base_;
    tool::string name = tool::to_utf8(source_name());
    value code = vm_.new_compiled_code(uint32_t(5 + count), bytes, line_table, name.c_str());
    vector_layout* c = object_of<vector_layout>(code);
    for (int i = 0; i < count; ++i)
        c->values()[5 + i] = literals_[literal_base_ + i];
    return code;
}

// Emission.

int compiler::emit_byte(int byte) {
    if (code_.size() >= compiler_code_limit) vm_.raise_error(qrl_error::too_much_code);
    if (function_offset() >= function_code_limit)
        syntax_error("function too long: its code exceeds 65535 bytes");
    code_.push_back(uint8_t(byte));
    return function_offset() - 1;
}

int compiler::emit_op(int op) {
    if (new_line_ && !data_mode_) {
        lines_.push_back({line_number_, function_offset()});
        new_line_ = false;
    }
    return emit_byte(op);
}

int compiler::emit_word(int word) {
    int at = emit_byte(word & 0xFF);
    emit_byte((word >> 8) & 0xFF);
    return at;
}

int compiler::emit_jump(int op, int chain) {
    emit_op(op);
    return emit_word(chain);
}

void compiler::emit_jump_to(int op, int target) {
    emit_op(op);
    emit_word(target);
}

int compiler::patch_chain(int chain, int target) {
    while (chain) {
        uint8_t* operand = code_.data() + function_start_ + chain;
        int link = operand[0] | (operand[1] << 8);
        operand[0] = uint8_t(target & 0xFF);
        operand[1] = uint8_t((target >> 8) & 0xFF);
        chain = link;
    }
    return target;
}

// Removes the code from the function offset on (constant folding); line pairs recorded there go
// with it.
void compiler::truncate_code(int offset) {
    code_.resize(size_t(function_start_ + offset));
    while (!lines_.empty() && lines_.back().offset >= offset) {
        lines_.pop_back();
        new_line_ = true;
    }
}

int compiler::add_literal(value v, bool no_reuse) {
    bool indexed = !no_reuse && !is_reference(v);
    if (indexed) {
        auto found = literal_index_.immediates.find(v.bits);
        if (found != literal_index_.immediates.end()) return found->second - literal_base_ + 5;
    }
    int operand = literals_.size() - literal_base_ + 5;
    if (operand > 0xFFFF) syntax_error("too many literals in one function");
    literals_.push(v);
    if (indexed) literal_index_.immediates[v.bits] = literals_.size() - 1;
    return operand;
}

void compiler::emit_literal(int operand) {
    emit_op(op_LOAD_LITERAL);
    emit_word(operand);
}

int compiler::integer_literal(int32_t n) {
    return add_literal(make_integer(n));
}

compiler::reference compiler::integer_reference(int32_t n) {
    reference r;
    int count = literals_.size();
    r.kind = ref_kind::literal;
    r.a = integer_literal(n);
    r.fresh = literals_.size() > count;
    return r;
}

// Removes the literal of a folded operand when nothing else took it since it was added.
void compiler::drop_fresh_literal(const reference& r) {
    int index = r.a - 5 + literal_base_;
    if (!r.fresh || index != literals_.size() - 1) return;
    literal_index_.immediates.erase(literals_[index].bits);
    literals_.set_size(index);
}

int compiler::string_literal(const std::u16string& text) {
    auto found = literal_index_.strings.find(text);
    if (found != literal_index_.strings.end()) return found->second - literal_base_ + 5;
    value s = vm_.new_string(text.data(), uint32_t(text.size()));
    int operand = add_literal(s, true);
    literal_index_.strings[text] = literals_.size() - 1;
    return operand;
}

int compiler::string_literal(const char* text) {
    tool::ustring wide = tool::from_utf8(text, int(std::strlen(text)));
    return string_literal(std::u16string(wide.c_str(), size_t(wide.length())));
}

int compiler::symbol_literal(const char* name) {
    return add_literal(symbol_value_from_cstr(name));
}

// Scopes.

void compiler::open_block_scope() {
    scopes_.push_back(scope{});
    emit_op(op_ENTER_BLOCK);
    scopes_.back().enter_block = position();
    emit_byte(0);
    emit_word(add_literal(nothing_value, true));
    ++block_level_;
}

void compiler::ensure_block_scope() {
    if (block_has_scope_.empty()) {
        // Declarations outside any block context (a for or if head at function level) open one
        // that the construct closes.
        syntax_error("declaration outside of a block");
    }
    if (!block_has_scope_.back()) {
        open_block_scope();
        block_has_scope_.back() = true;
    }
}

void compiler::close_block_scope() {
    scope& s = scopes_.back();
    if (s.variables.size() > 255) syntax_error("too many variables in one block");
    code_[size_t(s.enter_block)] = uint8_t(s.variables.size());
    emit_op(op_LEAVE_BLOCK);
    scopes_.pop_back();
    --block_level_;
}

void compiler::begin_block() {
    block_has_scope_.push_back(false);
}

void compiler::end_block() {
    if (block_has_scope_.back()) close_block_scope();
    block_has_scope_.pop_back();
}

void compiler::declare_name(const std::string& name, bool is_const) {
    scope& s = scopes_.back();
    for (const variable& v : s.variables)
        if (v.name == name) syntax_error("Name already defined");
    s.variables.push_back({name, is_const});
}

void compiler::declare_local(const std::string& name, bool is_const) {
    ensure_block_scope();
    declare_name(name, is_const);
}

bool compiler::find_local(const std::string& name, int& depth, int& index, bool& is_const) const {
    depth = 0;
    for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s, ++depth) {
        for (size_t i = 0; i < s->variables.size(); ++i) {
            if (s->variables[i].name == name) {
                index = int(i) + 1;
                is_const = s->variables[i].is_const;
                return true;
            }
        }
    }
    return false;
}

compiler::reference compiler::make_var_ref(const std::string& name) {
    reference r;
    r.name = name;
    static const struct {
        const char* name;
        int op;
    } constants[] = {{"true", op_LOAD_TRUE},
                     {"false", op_LOAD_FALSE},
                     {"null", op_LOAD_NULL},
                     {"undefined", op_LOAD_UNDEFINED}};
    for (const auto& c : constants) {
        if (name == c.name) {
            r.kind = ref_kind::constant;
            r.a = c.op;
            return r;
        }
    }
    int depth, index;
    bool is_const;
    if (find_local(name, depth, index, is_const)) {
        if (depth > 255 || index > 255) syntax_error("variable nested too deeply");
        r.kind = is_const ? ref_kind::const_local : ref_kind::local;
        r.a = depth;
        r.b = index;
        return r;
    }
    r.kind = ref_kind::global;
    r.a = symbol_literal(name);
    return r;
}

// The "this" of the current function (level 0) or of the level-th enclosing one; false when
// there is none.
bool compiler::this_ref(int level, reference& r) {
    int depth = 0;
    for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s, ++depth) {
        for (size_t i = 0; i < s->variables.size(); ++i) {
            if (s->variables[i].name != "this") continue;
            if (level-- > 0) break;
            if (depth > 255) syntax_error("variable nested too deeply");
            r = reference();
            r.kind = ref_kind::const_local;
            r.a = depth;
            r.b = int(i) + 1;
            return true;
        }
    }
    return false;
}

// References.

void compiler::emit_ref(reference& r, ref_mode mode) {
    switch (mode) {
    case ref_mode::load:
        switch (r.kind) {
        case ref_kind::none:
            break;
        case ref_kind::constant:
            emit_op(r.a);
            break;
        case ref_kind::local:
        case ref_kind::const_local:
            emit_op(op_GET_LOCAL);
            emit_byte(r.a);
            emit_byte(r.b);
            break;
        case ref_kind::global:
        case ref_kind::defining_global:
            emit_op(op_GET_VAR);
            emit_word(r.a);
            break;
        case ref_kind::literal:
            emit_literal(r.a);
            break;
        case ref_kind::property:
            if (r.prepared) syntax_error("only simple expressions in lists");
            emit_op(op_GET_PROP);
            break;
        case ref_kind::item:
            if (r.prepared) syntax_error("only simple expressions in lists");
            emit_op(op_GET_ITEM);
            break;
        }
        return;
    case ref_mode::store:
        switch (r.kind) {
        case ref_kind::none:
            syntax_error("Expecting an lvalue");
        case ref_kind::constant:
        case ref_kind::const_local:
        case ref_kind::literal:
            syntax_error("attempt to modify constant");
        case ref_kind::local:
            emit_op(op_SET_LOCAL);
            emit_byte(r.a);
            emit_byte(r.b);
            break;
        case ref_kind::global:
            emit_op(op_SET_VAR);
            emit_word(r.a);
            break;
        case ref_kind::defining_global:
            emit_op(op_DEFINE_VAR);
            emit_word(r.a);
            break;
        case ref_kind::property:
            emit_op(op_SET_PROP);
            break;
        case ref_kind::item:
            emit_op(op_SET_ITEM);
            break;
        }
        return;
    case ref_mode::prepare_store:
        if ((r.kind == ref_kind::property || r.kind == ref_kind::item) && !r.prepared) {
            emit_op(op_PUSH);
            r.prepared = true;
        }
        return;
    case ref_mode::prepare_update:
        if (r.kind == ref_kind::property || r.kind == ref_kind::item) emit_op(op_PUSH_UNDER);
        return;
    case ref_mode::remove:
        switch (r.kind) {
        case ref_kind::none:
            syntax_error("Expecting an lvalue");
        case ref_kind::constant:
            break;
        case ref_kind::const_local:
        case ref_kind::literal:
            syntax_error("attempt to delete constant");
        case ref_kind::local:
            emit_op(op_LOAD_UNDEFINED);
            emit_op(op_SET_LOCAL);
            emit_byte(r.a);
            emit_byte(r.b);
            break;
        case ref_kind::global:
        case ref_kind::defining_global:
            emit_op(op_DELETE_VAR);
            emit_word(r.a);
            break;
        case ref_kind::property:
            emit_op(op_DELETE_ITEM);
            break;
        case ref_kind::item:
            emit_op(op_DELETE_ITEM2);
            break;
        }
        return;
    }
}

// Loads a reference (a chain: the older elements first, each followed by LIST_NEXT, then the
// head); the reference becomes a value.
void compiler::load(reference& r) {
    if (!r.chain.empty()) {
        int count = int(r.chain.size()) + 1;
        for (reference& element : r.chain) {
            emit_ref(element, ref_mode::load);
            emit_op(op_LIST_NEXT);
        }
        r.chain.clear();
        emit_ref(r, ref_mode::load);
        r = reference();
        r.list_count = count;
        return;
    }
    emit_ref(r, ref_mode::load);
    int count = r.list_count;
    r = reference();
    r.list_count = count;
}

// Stores the accumulator into a reference (a chain: the head, then LIST_DROP before each older
// element); the reference becomes the stored value.
void compiler::store(reference& r) {
    emit_ref(r, ref_mode::store);
    for (auto element = r.chain.rbegin(); element != r.chain.rend(); ++element) {
        emit_op(op_LIST_DROP);
        emit_ref(*element, ref_mode::store);
    }
    r = reference();
}

void compiler::prepare_store(reference& r) {
    emit_ref(r, ref_mode::prepare_store);
}

void compiler::prepare_update(reference& r) {
    require_single(r);
    emit_ref(r, ref_mode::prepare_update);
}

void compiler::require_single(const reference& r) {
    if (!r.chain.empty() || r.list_count > 1) syntax_error("only simple expressions in lists");
}

void compiler::require_lvalue(const reference& r) {
    if (r.kind == ref_kind::none) syntax_error("Expecting an lvalue");
}

// Tokens the grammar requires.

void compiler::error_expecting(int expected, int found) {
    std::string message = "Expecting '";
    message += token_name(expected);
    message += "', found '";
    message += token_name(found);
    message += "'";
    syntax_error(message);
}

void compiler::error_expecting_either(int expected, int other, int found) {
    std::string message = "Expecting '";
    message += token_name(expected);
    message += "' or '";
    message += token_name(other);
    message += "', found '";
    message += token_name(found);
    message += "'";
    syntax_error(message);
}

void compiler::expect(int token) {
    int t = next_token();
    if (t != token) error_expecting(token, t);
}

bool compiler::accept(int token) {
    int t = next_token();
    if (t == token) return true;
    push_back(t);
    return false;
}

int compiler::peek() {
    int t = next_token();
    push_back(t);
    return t;
}

// Functions.

std::string compiler::full_name_of(const std::string& own_name) const {
    std::string own = own_name.substr(0, 255);
    std::string full = names_.empty() ? own : names_.back().full_name + "." + own;
    if (full.size() > 510) full.resize(510);
    return full;
}

void compiler::begin_function(function_state& saved) {
    saved.function_start = function_start_;
    saved.literal_base = literal_base_;
    saved.loop_base = loop_base_;
    saved.marker_base = marker_base_;
    saved.block_level = block_level_;
    saved.scope_count = scopes_.size();
    saved.lines.swap(lines_);
    saved.block_has_scope.swap(block_has_scope_);
    std::swap(saved.literals, literal_index_);
    literal_index_ = literal_index();
    function_start_ = position();
    literal_base_ = literals_.size();
    loop_base_ = int(loops_.size());
    marker_base_ = int(markers_.size());
    block_level_ = 0;
    lines_.clear();
    block_has_scope_.clear();
    open_function_scope();
    ++function_depth_;
    new_line_ = true;
}

value compiler::end_function(function_state& saved, const std::vector<std::string>& parameters,
                             const std::string& full_name) {
    value code = compile_body();
    temporary_root code_root(vm_, code);
    if (!parameters.empty()) {
        value names = vm_.new_array(int32_t(parameters.size()));
        for (size_t i = 0; i < parameters.size(); ++i)
            vm_.array_set(names, int32_t(i), symbol_value_from_cstr(parameters[i].c_str()));
        object_of<vector_layout>(code)->values()[3] = names;
    }
    object_of<vector_layout>(code)->values()[4] = symbol_value_from_cstr(full_name.c_str());
    code_.resize(size_t(function_start_));
    literals_.set_size(literal_base_);
    function_start_ = saved.function_start;
    literal_base_ = saved.literal_base;
    loops_.resize(size_t(loop_base_));
    markers_.resize(size_t(marker_base_));
    loop_base_ = saved.loop_base;
    marker_base_ = saved.marker_base;
    block_level_ = saved.block_level;
    scopes_.resize(saved.scope_count);
    lines_.swap(saved.lines);
    block_has_scope_.swap(saved.block_has_scope);
    std::swap(literal_index_, saved.literals);
    --function_depth_;
    new_line_ = true;
    return code;
}

// Compiles a parameter list and body (the name already read) and emits the code that makes
// the function value: LOAD_LITERAL of the code object, MAKE_FUNCTION kind.
void compiler::compile_function(const std::string& full_name_text, int kind) {
    const std::string full_name = full_name_text; // the name scopes may move while it compiles
    function_state saved;
    begin_function(saved);
    int header = position();
    code_.push_back(header_fixed_arguments);
    code_.push_back(2);
    code_.push_back(0);
    std::vector<std::string> parameters;
    int required = 0, optional = 0;
    bool rest = false, short_form = false;
    parameter_list(kind, parameters, required, optional, rest, short_form);
    if (2 + required > 255 || optional > 255) syntax_error("too many parameters");
    code_[size_t(header)] = rest ? header_collecting_arguments : header_fixed_arguments;
    code_[size_t(header) + 1] = uint8_t(2 + required);
    code_[size_t(header) + 2] = uint8_t(optional);
    int value_parameter = kind != 0 ? 2 + required : 0;
    function_body(short_form, value_parameter);
    value code = end_function(saved, parameters, full_name);
    emit_literal(add_literal(code, true));
    emit_op(op_MAKE_FUNCTION);
    emit_byte(kind);
}

compiler& compiler_of(VM& vm) {
    if (!vm.compiler_instance) vm.compiler_instance = new compiler(vm);
    return *vm.compiler_instance;
}

void destroy_compiler(compiler* c) {
    delete c;
}

} // namespace qrl
