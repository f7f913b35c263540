// Script errors: the message table, the formatter and its placeholders, raising, Error objects,
// stack traces and pending host exceptions.
#include "script/vm/vm.h"

#include "core/tool_utf.h"
#include "script/vm/handlers.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qrl {

namespace {

struct error_row {
    qrl_error code;
    const char* message;
};

#define QRL_ERROR_ROW(code, name, message) {qrl_error::name, message},
const error_row error_table[] = {QRL_ERROR_CODES(QRL_ERROR_ROW)};
#undef QRL_ERROR_ROW

// Resets the raising flag however the raise ends.
class raising_scope {
public:
    explicit raising_scope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~raising_scope() { flag_ = previous_; }

private:
    bool& flag_;
    bool previous_;
};

bool put_ansi(stream& out, const char* text, size_t count) {
    if (count == 0) return true;
    tool::ustring wide(tool::string(text, int(count)));
    return out.print_range(wide.c_str(), wide.c_str() + wide.length());
}

bool put_utf8(stream& out, const char* text) {
    if (!text) return true;
    tool::ustring wide = tool::from_utf8(text, int(std::strlen(text)));
    return out.print_range(wide.c_str(), wide.c_str() + wide.length());
}

// %V: a symbol prints its name; any other value its type's name, "(", its printed form, ")".
bool put_value(VM& vm, stream& out, value v) {
    if (is_symbol(v)) return put_utf8(out, symbol_name(symbol_id(v)));
    const type_record* type = class_of(v);
    return put_ansi(out, type ? type->name : "", type ? std::strlen(type->name) : 0) &&
           out.put('(') && vm.print_value(out, v) && out.put(')');
}

bool put_units(stream& out, const char16_t* units, size_t count) {
    return out.print_range(units, units + count);
}

// A compiled code object's parts, or null when the value is not one.
const vector_layout* code_object(value code) {
    if (!is_heap_reference(code) || type_of_object(code) != &compiled_code_type) return nullptr;
    const vector_layout* c = object_of<vector_layout>(code);
    return c->count >= 5 ? c : nullptr;
}

// The line of a bytecode position from the line table (pairs {line, start offset}, ascending):
// the last pair whose range [offset, next offset] holds the position; 0 with fewer than two
// pairs or no table.
int line_of(value code, int64_t position) {
    const vector_layout* c = code_object(code);
    if (!c || !is_heap_reference(c->values()[1]) || type_of_object(c->values()[1]) != &bytes_type)
        return 0;
    const bytes_layout* table = object_of<bytes_layout>(c->values()[1]);
    uint32_t pairs = table->length / 8;
    if (pairs < 2) return 0;
    auto read = [&](uint32_t pair, int field) {
        int32_t n;
        std::memcpy(&n, table->data() + pair * 8 + field * 4, 4);
        return n;
    };
    int line = 0;
    for (uint32_t i = 0; i + 1 < pairs; ++i)
        if (read(i, 1) <= position && position <= read(i + 1, 1)) line = read(i, 0);
    return line;
}

// The source name of a code object: its symbol's name with percent-escapes decoded.
tool::ustring source_name_of(const vector_layout* c) {
    value source = c->values()[2];
    if (!is_symbol(source)) return tool::ustring();
    const char* name = symbol_name(symbol_id(source));
    if (!name) return tool::ustring();
    tool::string decoded;
    for (const char* p = name; *p; ++p) {
        auto hex = [](char h) {
            return h >= '0' && h <= '9'   ? h - '0'
                   : h >= 'a' && h <= 'f' ? h - 'a' + 10
                   : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                          : -1;
        };
        if (p[0] == '%' && p[1] && p[2] && hex(p[1]) >= 0 && hex(p[2]) >= 0) {
            decoded += char(hex(p[1]) * 16 + hex(p[2]));
            p += 2;
        } else {
            decoded += *p;
        }
    }
    return tool::from_utf8(decoded);
}

// A code object's name is a symbol, or the body text of a function made from text; `undefined`
// (or anything else) means it has none.
bool has_name(value name) {
    return is_string(name) || (is_symbol(name) && name != undefined_value && name != nothing_value);
}

// Writes a function name: a symbol's name, a String's text.
bool put_function_name(stream& out, value name) {
    if (!has_name(name)) return true;
    if (is_symbol(name)) return put_utf8(out, symbol_name(symbol_id(name)));
    if (!is_string(name)) return true;
    const string_layout* s = object_of<string_layout>(name);
    return put_units(out, s->units(), s->length);
}

bool names_equal(value function_name, const tool::ustring& source) {
    if (!is_symbol(function_name)) return false;
    const char* name = symbol_name(symbol_id(function_name));
    return name && tool::from_utf8(name, int(std::strlen(name))) == source;
}

bool put_line(stream& out, int line) {
    return out.printf(u"%d", line);
}

} // namespace

int code_line(value code, int64_t position) {
    return line_of(code, position);
}

// The writes go to a string stream, which takes every character (running out of memory
// throws), so their answers are not looked at.
tool::ustring VM::format_message(const char* format, const error_argument* args, int count) {
    string_stream out;
    int next = 0;
    auto argument = [&]() -> const error_argument* {
        return next < count ? &args[next++] : nullptr;
    };
    const char* run = format;
    const char* p = format;
    for (; *p; ++p) {
        if (*p != '%') continue;
        static_cast<void>(put_ansi(out, run, size_t(p - run)));
        char letter = p[1];
        if (!letter) { // a % at the end prints itself
            static_cast<void>(out.put('%'));
            run = p + 1;
            break;
        }
        ++p;
        run = p + 1;
        const error_argument* a = nullptr;
        switch (letter) {
        case 'V':
            if ((a = argument()) && a->kind == error_argument::script_value)
                static_cast<void>(put_value(*this, out, a->v));
            break;
        case 's':
            if ((a = argument()) && a->kind == error_argument::ansi_text && a->text)
                static_cast<void>(put_ansi(out, a->text, std::strlen(a->text)));
            break;
        case 'S':
            if ((a = argument()) && a->kind == error_argument::wide_text && a->wide) {
                tool::array<char16_t> text;
                for (const char16_t* w = a->wide; *w; ++w)
                    text.push(*w <= 0x20 ? u' ' : *w);
                static_cast<void>(put_units(out, text.begin(), size_t(text.size())));
            }
            break;
        case 'i':
            if ((a = argument()) && a->kind == error_argument::integer)
                static_cast<void>(out.printf(u"%lld", static_cast<long long>(a->number)));
            break;
        case 'b':
            if ((a = argument()) && a->kind == error_argument::integer)
                static_cast<void>(out.printf(u"%02x", unsigned(a->number)));
            break;
        case 'M':
            if (compiler_position) {
                tool::ustring name = compiler_position->source_name();
                static_cast<void>(put_units(out, name.c_str(), size_t(name.length())));
            }
            break;
        case 'L':
            if (compiler_position) static_cast<void>(put_line(out, compiler_position->line()));
            break;
        default: // any other letter prints nothing
            break;
        }
    }
    static_cast<void>(put_ansi(out, run, std::strlen(run)));
    return out.to_ustring();
}

const char* error_message_text(qrl_error code) {
    for (const error_row& row : error_table)
        if (row.code == code) return row.message ? row.message : "Unknown error";
    return "Unknown error";
}

tool::ustring VM::format_error(qrl_error code, const error_argument* args, int count) {
    return format_message(error_message_text(code), args, count);
}

void VM::raise_error_with(qrl_error code, const error_argument* args, int count) {
    if (code == qrl_error::stack_overflow) {
        // Said once on the error stream; the error goes on whether or not it could be written.
        if (std_error) static_cast<void>(std_error->print_string("Stack overflow!\n"));
        accumulator() = null_value;
        throw error_event{code};
    }
    // Running out of memory while the error itself is made: no second attempt to allocate.
    if (raising && code == qrl_error::out_of_memory) {
        accumulator() = null_value;
        throw error_event{code};
    }
    raising_scope in_raise(raising);
    value message = new_string_from_ustring(format_error(code, args, count));
    accumulator() = make_error(code, message);
    throw error_event{code};
}

void VM::raise_io_error_with(const char* format, const error_argument* args, int count) {
    raising_scope in_raise(raising);
    value message = new_string_from_ustring(format_message(format, args, count));
    accumulator() = make_error(qrl_error::caller_message, message);
    throw error_event{qrl_error::caller_message};
}

// When even the message cannot be made, the error goes on without its Error object.
void VM::raise_out_of_memory() {
    try {
        raise_error(qrl_error::out_of_memory);
    } catch (const std::bad_alloc&) {
        accumulator() = null_value;
        throw error_event{qrl_error::out_of_memory};
    }
}
void VM::raise_wrong_type(value v) {
    raise_error(qrl_error::wrong_type, v);
}
void VM::raise_expected_type(value v, const char* type_name) {
    raise_error(qrl_error::expected_type, v, type_name);
}
void VM::raise_too_many_arguments() {
    raise_error(qrl_error::too_many_arguments, callee());
}
void VM::raise_bad_argument_count() {
    raise_error(qrl_error::wrong_argument_count, callee());
}
void VM::raise_error_not_available() {
    raise_error(qrl_error::no_matching_form, callee());
}

void VM::raise_already_defined(value symbol) {
    const char* name = symbol_name(symbol_id(symbol));
    raise_error(qrl_error::already_defined, name ? name : "");
}

value VM::make_error(qrl_error code, value message) {
    temporary_root message_root(*this, message);
    value trace = new_string_from_ustring(stack_trace_text());
    temporary_root trace_root(*this, trace);
    value error = new_structure(error_type);
    structure_layout* e = object_of<structure_layout>(error);
    e->values()[0] = symbol_value_from_cstr("Error");
    e->values()[1] = message;
    e->values()[2] = trace;
    e->values()[3] = make_integer(int32_t(code));
    return error;
}

tool::ustring VM::stack_trace_text() {
    string_stream out;
    static_cast<void>(print_stack_trace(out)); // a string stream takes every character
    return out.to_ustring();
}

bool VM::print_stack_trace(stream& out) {
    // The current position.
    if (const vector_layout* c = pc ? code_object(code) : nullptr) {
        int line = line_of(code, int64_t(pc - code_start) - 1);
        value name = c->values()[4];
        bool written = true;
        if (line) {
            tool::ustring source = source_name_of(c);
            written = out.print_string("\tat ") && put_function_name(out, name) &&
                      out.print_string(" (") &&
                      put_units(out, source.c_str(), size_t(source.length())) && out.put('(') &&
                      put_line(out, line) && out.print_string("))\n");
        } else if (!has_name(name) && !loading_source_name.is_empty()) {
            written =
                out.print_string("\tat ") &&
                put_units(out, loading_source_name.c_str(), size_t(loading_source_name.length())) &&
                out.put('\n');
        } else if (has_name(name)) {
            written = out.print_string("\tat ") && put_function_name(out, name) && out.put('\n');
        }
        if (!written) return false;
    }
    // Every call frame from the innermost outward; other kinds are passed over.
    value* frame = fp;
    while (frame && frame < stack_top) {
        const frame_header* header = reinterpret_cast<const frame_header*>(frame);
        frame_kind kind = header->descriptor->kind;
        if (kind == frame_kind::call || kind == frame_kind::native_entry) {
            const call_frame* f = reinterpret_cast<const call_frame*>(frame);
            if (const vector_layout* c = code_object(f->saved_code)) {
                int line = line_of(f->saved_code, int64_t(f->saved_pc_offset) - 1);
                value name = c->values()[4];
                bool written = out.print_string("\tat ");
                if (line) {
                    tool::ustring source = source_name_of(c);
                    if (written && !names_equal(name, source))
                        written = put_function_name(out, name) && out.put(' ');
                    written = written && out.put('(') &&
                              put_units(out, source.c_str(), size_t(source.length())) &&
                              out.put('(') && put_line(out, line) && out.print_string("))\n");
                } else {
                    written = written && put_function_name(out, name) && out.put('\n');
                }
                if (!written) return false;
            }
        }
        value* caller = caller_of(stack_top, header);
        if (!caller || caller <= frame) break;
        frame = caller;
    }
    return true;
}

bool error_print(VM& vm, value v, stream& out, int) {
    const structure_layout* e = object_of<structure_layout>(v);
    value name = e->values()[0], message = e->values()[1], trace = e->values()[2];
    return vm.print_value(out, name) && out.print_string(": ") && vm.print_value(out, message) &&
           out.put('\n') && vm.print_value(out, trace) && out.put('\n');
}

void VM::report_error(const error_event& e) noexcept {
    if (e.code == qrl_error::exit || !std_error) return;
    bool is_error_object =
        is_heap_reference(accumulator()) && type_of_object(accumulator()) == &error_type;
    // An out-of-memory error that found no room for its Error object has only its code.
    if (e.code == qrl_error::out_of_memory && !is_error_object) return report_out_of_memory();
    try {
        // A write that fails ends the report: nothing more can be said on that stream.
        if (print_value(*std_error, accumulator()) && !is_error_object)
            static_cast<void>(std_error->put('\n'));
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
    } catch (const error_event&) {
        // printing raised in its turn: what was printed stays
    }
}

void VM::report_out_of_memory() noexcept {
    if (!std_error) return;
    try {
        static_cast<void>(std_error->print_string("Insufficient memory\n")); // said if it can be
    } catch (...) {
    }
}

bool VM::set_pending_exception(const char16_t* text) {
    if (pending_exception) return false;
    size_t length = 0;
    if (text)
        while (text[length])
            ++length;
    char16_t* copy = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
    if (!copy) return false;
    if (length) std::memcpy(copy, text, length * sizeof(char16_t));
    copy[length] = 0;
    pending_exception = copy;
    return true;
}

void VM::check_pending_exception() {
    if (!pending_exception) return;
    tool::ustring text(pending_exception);
    std::free(pending_exception);
    pending_exception = nullptr;
    raise_error(qrl_error::wide_message, text.c_str());
}

} // namespace qrl
