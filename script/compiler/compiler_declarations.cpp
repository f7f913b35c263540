// Declarations at namespace level (module and file top level, class and namespace bodies):
// var and const, functions and properties with their parameter lists and get/set sections,
// path definitions, classes, namespaces and types, include and decorators.
#include "script/compiler/compiler.h"

#include "core/tool_utf.h"
#include "script/vm/opcodes.h"
#include "script/vm/stream.h"

#include <cstdio>

namespace qrl {

void compiler::declarations_until(int closing, bool namespace_body) {
    for (;;) {
        int t = take();
        if (t == closing) return;
        if (t == tk_eof) error_expecting(closing, t);
        push_back(t);
        if (declaration()) continue;
        if (namespace_body) syntax_error(" Expecting 'const', 'var', 'function' or 'property'");
        statement();
    }
}

// One declaration when the next token starts one; false (the token left) otherwise.
bool compiler::declaration() {
    parse_depth_guard nested(*this);
    int t = take();
    switch (t) {
    case tk_function:
    case tk_property:
        function_declaration(t);
        return true;
    case tk_var:
        namespace_var();
        return true;
    case tk_const:
        namespace_const();
        return true;
    case tk_class:
    case tk_namespace:
    case tk_type:
        class_declaration(t, true);
        return true;
    case tk_include:
        include_declaration();
        return true;
    case ';':
        return true;
    case tk_identifier:
        if (token_text_[0] == '@') {
            decorator(false);
            return true;
        }
        break;
    default:
        break;
    }
    push_back(t);
    return false;
}

void compiler::var_names(const std::function<void(const std::string&)>& each) {
    int t = take();
    if (t == tk_identifier) {
        each(token_text_);
        return;
    }
    if (t != '(') error_expecting_either(tk_identifier, '(', t);
    for (;;) {
        t = take();
        if (t != tk_identifier) error_expecting(tk_identifier, t);
        each(token_text_);
        t = take();
        if (t == ')') return;
        if (t != ',') error_expecting(')', t);
    }
}

void compiler::namespace_var() {
    for (;;) {
        std::vector<std::string> names;
        var_names([&](const std::string& name) { names.push_back(name); });
        if (accept('=')) {
            reference v;
            value_expression(v);
            load(v);
        } else {
            emit_op(op_LOAD_UNDEFINED);
        }
        for (size_t i = names.size(); i-- > 0;) {
            if (i + 1 < names.size()) emit_op(op_LIST_DROP);
            emit_op(op_DEFINE_VAR);
            emit_word(symbol_literal(names[i]));
        }
        if (!accept(',')) break;
    }
    accept(';');
}

void compiler::namespace_const() {
    for (;;) {
        int t = take();
        if (t != tk_identifier) error_expecting(tk_identifier, t);
        std::string name = token_text_;
        if (!accept('=')) syntax_error("Expecting '=' and constant initialization ");
        reference v;
        value_expression(v);
        require_single(v);
        load(v);
        emit_op(op_DEFINE_CONST);
        emit_word(symbol_literal(name));
        if (!accept(',')) break;
    }
    accept(';');
}

// function name (...) {...}, property name (...) {...}, and the path forms a.b.c and a#key.
void compiler::function_declaration(int kind_token) {
    int line = line_number_;
    int t = take();
    if (t != tk_identifier && t != tk_this) error_expecting_either(tk_identifier, tk_this, t);
    std::string first = token_text_;
    struct component {
        bool is_symbol;
        std::string name;
    };
    std::vector<component> path;
    for (;;) {
        t = take();
        if (t == '.') {
            t = take();
            if (t != tk_identifier && t != tk_get && t != tk_set && t != tk_type && t != tk_class &&
                t != tk_namespace && t != tk_this)
                syntax_error("Expecting property name");
            path.push_back({false, token_text_});
            continue;
        }
        if (t == tk_symbol) {
            if (!token_text_[0]) syntax_error("Expecting symbol or property name");
            path.push_back({true, token_text_});
            continue;
        }
        push_back(t);
        break;
    }
    std::string own = first;
    for (const component& c : path)
        own += (c.is_symbol ? "#" : ".") + c.name;
    const std::string& last = path.empty() ? first : path.back().name;
    int kind = last == "undefined" ? 2 : kind_token == tk_property ? 1 : 0;
    listener_->function_declared(true, own.c_str(), kind, line);
    if (!path.empty()) {
        reference object = make_var_ref(first);
        load(object);
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            emit_op(op_PUSH);
            emit_literal(symbol_literal(path[i].name));
            emit_op(path[i].is_symbol ? op_GET_ITEM : op_GET_PROP);
        }
        emit_op(op_PUSH);
        emit_literal(symbol_literal(last));
        emit_op(op_PUSH);
    }
    names_.push_back({full_name_of(own), own});
    compile_function(names_.back().full_name, kind);
    names_.pop_back();
    if (path.empty()) {
        emit_op(op_DEFINE_VAR);
        emit_word(symbol_literal(first));
    } else {
        emit_op(op_DEFINE_MEMBER);
    }
    listener_->function_declared(false, own.c_str(), kind, line_number_);
}

// "(" name [= default], ... [rest..] ")" "{", or the short form ":" names ":" (an expression
// body: short_form) or ":" names "{". The parameters are declared in the function scope.
void compiler::parameter_list(int kind, std::vector<std::string>& names, int& required,
                              int& optional, bool& rest, bool& short_form) {
    int t = take();
    bool short_list = t == ':';
    if (!short_list && t != '(') error_expecting_either('(', ':', t);
    bool defaults = false;
    auto end_of_list = [&](int token) {
        if (short_list) return token == ':' || token == '{';
        return token == ')';
    };
    t = take();
    if (!end_of_list(t)) {
        for (;;) {
            if (t != tk_identifier) error_expecting(tk_identifier, t);
            std::string name = token_text_;
            declare_name(name, false);
            names.push_back(name);
            int position = int(names.size());
            if (position > 253) syntax_error("too many parameters");
            if (kind == 0 && accept(tk_range)) {
                rest = true;
                t = take();
                if (!end_of_list(t)) {
                    if (short_list) error_expecting_either(':', '{', t);
                    error_expecting(')', t);
                }
                break;
            }
            if (accept('=')) {
                defaults = true;
                ++optional;
                emit_op(op_HAS_ARGUMENT);
                emit_byte(2 + position);
                int over = emit_jump(op_JUMP_IF_TRUE);
                reference v;
                value_expression(v);
                require_single(v);
                load(v);
                emit_op(op_SET_LOCAL);
                emit_byte(0);
                emit_byte(2 + position);
                patch_chain(over, here());
            } else if (defaults) {
                ++optional;
            } else {
                ++required;
            }
            t = take();
            if (end_of_list(t)) break;
            if (t != ',') {
                if (short_list) error_expecting_either(':', '{', t);
                error_expecting(')', t);
            }
            t = take();
        }
    }
    if (kind != 0 && (required < 1 || optional > 0))
        syntax_error("property requires at least one not optional argument");
    if (short_list) {
        short_form = t == ':';
        return;
    }
    t = take();
    if (t != '{') error_expecting('{', t);
    short_form = false;
}

void compiler::function_body(bool short_form, int value_parameter) {
    if (short_form) {
        reference v;
        value_expression(v);
        require_single(v);
        load(v);
        emit_op(op_RETURN);
    } else {
        begin_block();
        block_body('}', value_parameter);
        end_block();
    }
    emit_op(op_LOAD_NOTHING);
    emit_op(op_RETURN);
}

// get statement / set statement inside a property function: the value parameter tells a
// read (nothing) from a write.
void compiler::property_section(bool is_get, int value_parameter) {
    int depth = int(scopes_.size()) - 1;
    while (depth >= 0 && !scopes_[size_t(depth)].is_function)
        --depth;
    int up = int(scopes_.size()) - 1 - depth;
    if (up > 255) syntax_error("variable nested too deeply");
    auto load_value = [&] {
        emit_op(op_GET_LOCAL);
        emit_byte(up);
        emit_byte(value_parameter);
    };
    load_value();
    int over = emit_jump(is_get ? op_JUMP_IF_NOT_NOTHING : op_JUMP_IF_NOTHING);
    statement();
    if (!is_get) {
        load_value();
        emit_return();
    }
    patch_chain(over, here());
}

// The superclass after ":" (a name or ".name" from the current namespace, then "." selectors).
void compiler::superclass() {
    int t = take();
    if (t == '.') {
        emit_op(op_LOAD_NAMESPACE);
        emit_op(op_PUSH);
        t = take();
        if (t != tk_identifier) error_expecting(tk_identifier, t);
        emit_literal(symbol_literal(token_text_));
        emit_op(op_GET_PROP);
    } else if (t == tk_identifier || t == tk_type) {
        reference base = make_var_ref(token_text_);
        load(base);
    } else {
        error_expecting(tk_identifier, t);
    }
    while (accept('.')) {
        emit_op(op_PUSH);
        t = take();
        if (t != tk_identifier) error_expecting(tk_identifier, t);
        emit_literal(symbol_literal(token_text_));
        emit_op(op_GET_PROP);
    }
}

// class Name [: superclass] { members }, namespace Name { members }, type Name : superclass
// { members }; a dotted name declares inside the object its path names. With define the class
// becomes a constant of the enclosing namespace; else it stays in the accumulator.
void compiler::class_declaration(int kind_token, bool define) {
    int line = line_number_;
    int t = take();
    if (t != tk_identifier) {
        if (!define) syntax_error("Expecting a class name");
        error_expecting(tk_identifier, t);
    }
    std::vector<std::string> parts{token_text_};
    while (accept('.')) {
        t = take();
        if (t != tk_identifier) error_expecting(tk_identifier, t);
        parts.push_back(token_text_);
    }
    // The objects of the path become `this` in turn.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        reference outer = make_var_ref(parts[i]);
        load(outer);
        emit_op(op_PUSH_THIS);
        markers_.push_back({marker_kind::this_value, block_level_, false, 0});
    }
    std::string dotted;
    for (const std::string& p : parts)
        dotted += (dotted.empty() ? "" : ".") + p;
    const std::string own = parts.back();
    listener_->class_or_namespace_declared(true, own.c_str(), kind_token, line);
    bool is_class = kind_token == tk_class;
    if (accept(':')) {
        superclass();
    } else if (is_class) {
        emit_op(op_GET_VAR);
        emit_word(symbol_literal("Object"));
    } else {
        if (kind_token == tk_type && vm_.std_error) {
            tool::string name = tool::to_utf8(source_name());
            char text[64];
            std::snprintf(text, sizeof text, "(%d) : warning :", line);
            tool::string message = name;
            message += text;
            message += " 'type' without ': superclass', assuming namespace declaration\n";
            static_cast<void>(vm_.std_error->print_string(message.c_str())); // a warning only
        }
        emit_op(op_LOAD_THIS);
    }
    emit_op(op_PUSH);
    std::string full = full_name_of(dotted);
    emit_literal(symbol_literal(full));
    emit_op(op_MAKE_CLASS);
    emit_byte(is_class ? 1 : 0);
    emit_op(op_PUSH);
    expect('{');
    emit_op(op_PUSH_THIS);
    names_.push_back({full, own});
    declarations_until('}', true);
    names_.pop_back();
    emit_op(op_POP_THIS);
    emit_op(op_POP);
    if (define) {
        emit_op(op_DEFINE_CONST);
        emit_word(symbol_literal(own));
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        markers_.pop_back();
        emit_op(op_POP_THIS);
    }
    last_class_name_ = own;
    listener_->class_or_namespace_declared(false, own.c_str(), kind_token, line_number_);
}

void compiler::include_declaration() {
    int t = take();
    bool library = false;
    if (t == tk_identifier && std::string(token_text_) == "library") {
        library = true;
        t = take();
    }
    if (t != tk_string) error_expecting(tk_string, t);
    std::u16string name = string_value_;
    while (accept(tk_string))
        name += string_value_;
    expect(';');
    emit_literal(string_literal(name));
    emit_op(library ? op_IMPORT : op_INCLUDE);
}

// @name[.member...] argument ... item: the decorator called with the item first and the
// arguments after it. The "@name" token is taken. Answers the item's name (empty when it has
// none); unless used as a value, a named item is bound to the result as a constant.
std::string compiler::decorator(bool as_value) {
    parse_depth_guard nested(*this);
    reference function = make_var_ref(token_text_ + 1);
    load(function);
    while (accept('.')) {
        emit_op(op_PUSH);
        int t = take();
        if (t != tk_identifier && t != tk_get && t != tk_set && t != tk_type && t != tk_class &&
            t != tk_namespace)
            syntax_error("Expecting a property selector");
        emit_literal(symbol_literal(token_text_));
        emit_op(op_GET_PROP);
    }
    emit_op(op_PUSH);
    emit_op(op_PUSH_THIS_AND_CLASS);
    int count = 0;
    std::string item_name;
    for (bool item = false; !item;) {
        int t = take();
        reference r;
        switch (t) {
        case tk_integer:
            emit_literal(integer_literal(integer_value_));
            break;
        case tk_float:
            emit_literal(add_literal(make_float(float_value_)));
            break;
        case tk_string: {
            std::u16string text = string_value_;
            while (accept(tk_string))
                text += string_value_;
            emit_literal(string_literal(text));
            break;
        }
        case tk_symbol:
            emit_literal(symbol_literal(token_text_));
            break;
        case tk_null:
            emit_op(op_LOAD_NULL);
            break;
        case tk_identifier:
            if (token_text_[0] == '@') {
                item_name = decorator(true);
                item = true;
                break;
            }
            r = make_var_ref(token_text_);
            load(r);
            while (accept('.')) {
                emit_op(op_PUSH);
                t = take();
                if (t != tk_identifier) syntax_error("Expecting a property selector");
                emit_literal(symbol_literal(token_text_));
                emit_op(op_GET_PROP);
            }
            break;
        case '[':
            array_literal();
            break;
        case '{':
            object_literal();
            break;
        case '/':
            regexp_literal(false);
            break;
        case '(': {
            reference inner;
            flag_value_expression(inner);
            expect(')');
            break;
        }
        case tk_function: {
            item = true;
            if (peek() == tk_identifier) {
                take();
                item_name = token_text_;
                int line = line_number_;
                listener_->function_declared(true, item_name.c_str(), 0, line);
                names_.push_back({full_name_of(item_name), item_name});
                compile_function(names_.back().full_name, item_name == "undefined" ? 2 : 0);
                names_.pop_back();
                listener_->function_declared(false, item_name.c_str(), 0, line_number_);
            } else {
                char own[32];
                std::snprintf(own, sizeof own, "@%d@%d", line_number_, token_column());
                compile_function(full_name_of(own), 0);
            }
            break;
        }
        case ':': {
            item = true;
            char own[32];
            std::snprintf(own, sizeof own, "@%d@%d", line_number_, token_column());
            push_back(':');
            compile_function(full_name_of(own), 0);
            break;
        }
        case tk_class: {
            item = true;
            int n = peek();
            if (n != tk_identifier) syntax_error("Expecting a class name");
            class_declaration(tk_class, false);
            item_name = last_class_name_;
            break;
        }
        case ';':
            item = true;
            emit_op(op_LOAD_NULL);
            break;
        case tk_eof:
            syntax_error("Expecting function or lambda declaration");
        default:
            syntax_error("Expecting a primary expression");
        }
        emit_op(op_PUSH);
        if (++count > 253) syntax_error("too many arguments");
    }
    emit_op(op_ROTATE);
    emit_byte(count);
    emit_op(op_CALL);
    emit_byte(2 + count);
    if (!as_value && !item_name.empty()) {
        emit_op(op_DEFINE_CONST);
        emit_word(symbol_literal(item_name));
    }
    return item_name;
}

} // namespace qrl
