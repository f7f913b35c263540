// The script class Stream: files, in-memory text, the standard streams and pipes behind one set
// of methods and properties working through the stream interface; its finaliser; the globals
// stdin, stdout and stderr.
#include "script/classes/string_class.h"
#include "script/io/pipe_stream.h"
#include "script/io/socket.h"
#include "script/io/stream.h"
#include "script/vm/builtins.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"

#include "core/tool_utf.h"

#include <cassert>
#include <cctype>
#include <new>

namespace qrl {

namespace {

// An empty string stream reserves no more than this, whatever a script asks.
constexpr int string_reservation_limit = 1 << 20;

const type_record* stream_record(VM& vm) {
    return vm.stream_type;
}

native_instance_layout* instance_of(value v) {
    return object_of<native_instance_layout>(v);
}

// Null means either that the value is no Stream or that the Stream was closed, since closing
// clears the native pointer. Callers must test for it.
stream* stream_of(VM& vm, value v) {
    if (!vm.is_stream(v)) return nullptr;
    return static_cast<stream*>(instance_of(v)->native_pointer());
}

value name_string(VM& vm, const stream& s) {
    const char16_t* name = s.name();
    return vm.new_string_from_wcstr(name ? name : u"");
}

// A string stream's text; other streams give their name.
value text_or_name(VM& vm, stream& s) {
    // Only a string_stream can hand over its text; a stream that calls itself a string but is of
    // another type falls back to its name.
    if (s.is_string())
        if (string_stream* text = dynamic_cast<string_stream*>(&s)) return text->to_value(vm);
    return name_string(vm, s);
}

// The `this` of print and its companions: a Stream object (its stream may be null when it was
// closed); any other `this` is a call without one.
value stream_this(VM& vm) {
    value self = vm.argument(1);
    if (vm.arguments.count < 1 || !vm.is_stream(self)) vm.raise_bad_argument_count();
    return self;
}

stream* open_stream_of_this(VM& vm) {
    return stream_of(vm, stream_this(vm));
}

// Characters of a value for `$`: Strings and symbols as their text, others in their printed
// form.
bool put_text_of(VM& vm, stream& out, value v) {
    if (is_string(v)) {
        // The characters are copied out of the script string before writing, because writing to a
        // pipe can run script code.
        const string_layout* s = object_of<string_layout>(v);
        tool::ustring text(s->units(), int(s->length));
        return out.print_range(text.c_str(), text.c_str() + text.length());
    }
    if (is_symbol(v)) {
        const char* name = symbol_name(symbol_id(v));
        return out.print_string(name ? name : "");
    }
    // The printed form is collected in memory first, so the target stream receives it as one
    // range.
    string_stream printed;
    static_cast<void>(vm.print_value_repr(printed, v)); // the text as far as it could be printed
    tool::ustring text = printed.to_ustring();
    return out.print_range(text.c_str(), text.c_str() + text.length());
}

// Reads the next character, raising "IO timeout" for a socket's time-out.
int get_checked(VM& vm, stream& s) {
    int c = s.get();
    // -2 is the time-out and never reaches the caller; other negative answers, such as -1 at the
    // end, do.
    if (c == -2) vm.raise_error(qrl_error::io_timeout);
    return c;
}

// Keeps a pipe alive while a method writes to it: a receiver running on this thread may close
// the Stream, and with it the pipe's last reference, between two writes.
class pipe_keeper {
public:
    // For a stream that is no pipe the handle stays empty, so callers can create a keeper without
    // checking the kind.
    explicit pipe_keeper(stream* s) : pipe_(pipe_stream::of(s)) {}

private:
    tool::handle<pipe_stream> pipe_;
};

// Static openers.

value stream_open_file(VM& vm) {
    const char16_t* path = nullptr;
    const char16_t* mode = nullptr;
    vm.parse_arguments("**SS", &path, &mode);
    stream* s = open_file_stream(vm, tool::ustring(path), tool::ustring(mode));
    // A file that cannot be opened gives null, not an error. From here new_stream_object is
    // responsible for the stream, even when it fails.
    return s ? new_stream_object(vm, s) : null_value;
}

value stream_open_socket(VM& vm) {
    const char16_t* address = nullptr;
    // These values hold when the script leaves the arguments out.
    int32_t timeout_seconds = 10, attempts = 1;
    vm.parse_arguments("**S|i|i", &address, &timeout_seconds, &attempts);
    stream* s = open_socket_stream(vm, tool::ustring(address), timeout_seconds, attempts);
    return s ? new_stream_object(vm, s) : null_value;
}

value stream_open_string(VM& vm) {
    value initial = nothing_value;
    vm.parse_arguments("**|V", &initial);
    string_stream_sd* s = nullptr;
    if (initial == nothing_value || initial == null_value || initial == undefined_value) {
        s = new (std::nothrow) string_stream_sd(64);
    } else if (is_string(initial)) {
        const string_layout* text = object_of<string_layout>(initial);
        s = new (std::nothrow) string_stream_sd(text->units(), int(text->length));
    } else if (is_integer(initial)) {
        int n = integer_of(initial);
        // A number is a size to reserve, not text: 5000 stays 5000, 2000000 is cut to 1048576, and
        // zero or a negative number reserves nothing.
        int reserved = n > 0 ? (n < string_reservation_limit ? n : string_reservation_limit) : 0;
        s = new (std::nothrow) string_stream_sd(reserved);
    } else {
        return null_value;
    }
    // The allocations above answer null on failure, which becomes a script error here instead of a
    // C++ exception.
    if (!s) vm.raise_out_of_memory();
    return new_stream_object(vm, s);
}

value stream_open_pipe(VM& vm) {
    value receiver = null_value, proxy = null_value;
    vm.parse_arguments("**V|V", &receiver, &proxy);
    // Absent and undefined arguments become null first, so the checks below need only compare with
    // null. Both checks come before the pipe is made, so an error raised there leaves nothing to
    // release.
    if (receiver == undefined_value || receiver == nothing_value) receiver = null_value;
    if (proxy == undefined_value || proxy == nothing_value) proxy = null_value;
    if (receiver != null_value && !is_function(receiver) && !is_native_method(receiver))
        vm.raise_error(qrl_error::expected_type, receiver, "either function or null");
    if (proxy != null_value && !is_object_based(proxy))
        vm.raise_error(qrl_error::expected_type, proxy, "either object or null");
    pipe_stream* pipe = new (std::nothrow) pipe_stream();
    if (!pipe) vm.raise_out_of_memory();
    // This reference keeps the pipe alive while it is opened. Until the Stream object exists,
    // every failure path must release it exactly once.
    pipe->add_ref();
    try {
        pipe->open(vm, receiver, proxy);
    } catch (...) {
        pipe->release();
        throw;
    }
    // The Stream object takes over the reference taken above.
    value object;
    try {
        // The object is made directly because new_stream_object would close the stream on failure,
        // where this path must release a reference. The cast matters too: the pointer is read back
        // as a stream pointer, so it must be stored as one.
        object = vm.new_native_object(*vm.stream_type, static_cast<stream*>(pipe));
    } catch (...) {
        pipe->release();
        throw;
    }
    return object;
}

// Methods.

value stream_close(VM& vm) {
    value self = undefined_value;
    bool want_text = false;
    vm.parse_arguments("V=*|B", &self, stream_record(vm), &want_text);
    stream* s = stream_of(vm, self);
    // Closing a Stream a second time answers false, even when the text was asked for.
    if (!s) return false_value;
    temporary_root self_root(vm, self);
    value text = undefined_value;
    // The root is made before the text is assigned and follows the variable, so the text stays
    // alive while the stream closes.
    temporary_root text_root(vm, text);
    // The text must be taken before the close, which may destroy the stream.
    if (want_text) text = text_or_name(vm, *s);
    // The pointer is cleared before closing, so code that runs during the close, and later the
    // finaliser, find a closed Stream and do not close it again.
    instance_of(self)->set_native_pointer(nullptr);
    bool closed = s->close();
    return want_text ? text : make_boolean(closed);
}

// print and println: each argument through the stream's print, a space before all but the
// first.
value print_arguments(VM& vm, bool line_end) {
    stream* s = open_stream_of_this(vm);
    if (!s) return false_value;
    pipe_keeper keep(s);
    // The script's own arguments start at position 3: print(a, b) arrives with a count of 4, and
    // the values are arguments 3 and 4.
    int count = vm.arguments.count - 2;
    // The answer says whether the stream was open, not whether each write went through.
    for (int i = 0; i < count; ++i) {
        if (i > 0) static_cast<void>(s->put(' '));
        static_cast<void>(s->print(vm, vm.argument(3 + i)));
        s = stream_of(vm, vm.argument(1)); // the printed value's code may have closed it
        // The stream was open when the call began, so the answer is still true; the remaining
        // arguments are skipped.
        if (!s) return true_value;
    }
    if (line_end) static_cast<void>(s->put('\n'));
    return true_value;
}

value stream_print(VM& vm) {
    return print_arguments(vm, false);
}
value stream_println(VM& vm) {
    return print_arguments(vm, true);
}

// Works like print_arguments but puts nothing between the arguments and writes them through
// put_text_of, so strings appear as their bare text. With a line end, the answer is whether that
// last character was written.
value text_arguments(VM& vm, bool line_end) {
    stream* s = open_stream_of_this(vm);
    if (!s) return false_value;
    pipe_keeper keep(s);
    int count = vm.arguments.count - 2;
    for (int i = 0; i < count; ++i) {
        put_text_of(vm, *s, vm.argument(3 + i));
        // Looked up again after each write, since a pipe's receiver may have closed the Stream;
        // the old pointer must not be used then.
        s = stream_of(vm, vm.argument(1));
        if (!s) return true_value;
    }
    if (line_end) return make_boolean(s->put('\n'));
    return true_value;
}

value stream_dollar(VM& vm) {
    return text_arguments(vm, false);
}
value stream_dollar_line(VM& vm) {
    return text_arguments(vm, true);
}

// Reads a stream for scanf without a leading byte-order mark (a string stream starts with
// one), as readln drops it from a line.
class mark_skipping_reader final : public stream {
public:
    explicit mark_skipping_reader(stream& s) : s_(s) {}
    int get() override {
        int c = s_.get();
        if (first_) {
            // Cleared at the first read whatever it gives, so at most one mark is dropped and a
            // later U+FEFF is passed on as a character.
            first_ = false;
            if (c == 0xFEFF) c = s_.get();
        }
        return c;
    }

private:
    stream& s_;
    bool first_ = true;
};

// (format, arguments...): formatted as String.printf formats.
value stream_printf(VM& vm) {
    stream* s = open_stream_of_this(vm);
    // A missing format is an error even when the stream is closed, because this check comes before
    // the one for null.
    if (vm.arguments.count < 3) vm.raise_bad_argument_count();
    if (!s) return false_value;
    pipe_keeper keep(s);
    // 3 is the position of the format; its values follow it.
    printf_value(*s, vm, 3);
    return true_value;
}

value stream_scanf(VM& vm) {
    void* p = nullptr;
    const char16_t* format = nullptr;
    vm.parse_arguments("P=*S", &p, stream_record(vm), &format);
    if (!p) return false_value;
    // The copy keeps the format independent of the argument's own characters while the scan runs.
    tool::ustring copied(format);
    mark_skipping_reader reader(*static_cast<stream*>(p));
    return reader.scan(vm, copied.c_str());
}

value stream_getc(VM& vm) {
    void* p = nullptr;
    vm.parse_arguments("P=*", &p, stream_record(vm));
    if (!p) return undefined_value;
    int c = get_checked(vm, *static_cast<stream*>(p));
    // Only negative answers mean the end, so a zero character is returned as the integer 0.
    return c < 0 ? undefined_value : make_integer(c);
}

value stream_putc(VM& vm) {
    void* p = nullptr;
    int32_t c = 0;
    vm.parse_arguments("P=*i", &p, stream_record(vm), &c);
    if (!p) return false_value;
    return make_boolean(static_cast<stream*>(p)->put(c));
}

void append_character(tool::array<char16_t>& line, int c) {
    // Characters beyond 0xFFFF become a surrogate pair. U+1F600 less 0x10000 is 0xF600: the upper
    // bits, 0x3D, give 0xD83D and the lower ten, 0x200, give 0xDE00.
    if (c > 0xFFFF && c <= 0x10FFFF) {
        c -= 0x10000;
        line.push(char16_t(0xD800 + (c >> 10)));
        line.push(char16_t(0xDC00 + (c & 0x3FF)));
        return;
    }
    line.push(char16_t(c));
}

// Collects characters up to a line feed or the end. An empty line gives an empty string, while
// undefined means that nothing was left to read.
value stream_readln(VM& vm) {
    void* p = nullptr;
    vm.parse_arguments("P=*", &p, stream_record(vm));
    if (!p) return undefined_value;
    stream& s = *static_cast<stream*>(p);
    tool::array<char16_t> line;
    bool read_any = false;
    bool ended_by_line_feed = false;
    bool first = true;
    for (;;) {
        int c = get_checked(vm, s);
        if (c < 0) break;
        if (first) {
            first = false;
            // Skipping the mark before read_any is set makes a stream that holds nothing else read
            // as ended. The test is made afresh on every call, so it applies to the first
            // character of each line.
            if (c == 0xFEFF) continue;
        }
        read_any = true;
        if (c == '\n') {
            ended_by_line_feed = true;
            break;
        }
        append_character(line, c);
    }
    // A last line without a line feed still counts: "abc" at the end is returned, and the next
    // call gives undefined.
    if (!read_any) return undefined_value;
    int length = line.size();
    // A carriage return is dropped only as part of a line end: "ab\r\n" gives "ab", but "ab\r" at
    // the end of the stream keeps it.
    if (ended_by_line_feed && length > 0 && line[length - 1] == u'\r') --length;
    return vm.new_string(line.begin(), uint32_t(length));
}

// The stream of a pipe method's `this`; closed gives null, a stream that is no pipe error 6.
stream* pipe_of_this(VM& vm, value& self) {
    void* p = nullptr;
    vm.parse_arguments("V=*|", &self, stream_record(vm));
    p = instance_of(self)->native_pointer();
    stream* s = static_cast<stream*>(p);
    if (s && !s->is_pipe()) vm.raise_error(qrl_error::expected_type, self, "is not a pipe stream");
    return s;
}

value stream_send(VM& vm) {
    value self;
    stream* s = pipe_of_this(vm, self);
    if (!s) return false_value;
    value result = undefined_value;
    temporary_root result_root(vm, result);
    // On failure the result may hold the error's text, which is raised as the message; any other
    // value leads to the general failure text.
    if (s->send(vm, result)) return result;
    if (is_string(result))
        vm.raise_error(qrl_error::wide_message, value_to_ustring(result).c_str());
    vm.raise_error(qrl_error::wide_message, remote_failure_text);
}

value stream_post(VM& vm) {
    value self;
    stream* s = pipe_of_this(vm, self);
    if (!s) return false_value;
    // Posting has no result to hand back, so a failure can only be raised with the general text.
    if (!s->post(vm)) vm.raise_error(qrl_error::wide_message, remote_failure_text);
    return true_value;
}

value stream_to_string(VM& vm) {
    value self = undefined_value;
    vm.parse_arguments("V=*", &self, stream_record(vm));
    stream* s = stream_of(vm, self);
    return s ? text_or_name(vm, *s) : undefined_value;
}

// Properties.

value stream_is_input(VM& vm, value object) {
    stream* s = stream_of(vm, object);
    // A closed Stream answers false here, as it does for isOutput and isPipe.
    return make_boolean(s && s->is_input());
}

value stream_is_output(VM& vm, value object) {
    stream* s = stream_of(vm, object);
    return make_boolean(s && s->is_output());
}

value stream_is_pipe(VM& vm, value object) {
    stream* s = stream_of(vm, object);
    return make_boolean(s && s->is_pipe());
}

value stream_get_proxy(VM& vm, value object) {
    // A closed Stream and one that is no pipe both come out as null. Reading the proxy then gives
    // undefined, while setting it raises an error.
    pipe_stream* pipe = pipe_stream::of(stream_of(vm, object));
    return pipe ? pipe->proxy_for(vm) : undefined_value;
}

void stream_set_proxy(VM& vm, value object, value v) {
    pipe_stream* pipe = pipe_stream::of(stream_of(vm, object));
    if (!pipe) vm.raise_error(qrl_error::expected_type, object, "is not a pipe stream");
    // Assigning undefined is passed on as null, so the pipe sees a single form of "no proxy".
    pipe->set_proxy(vm, object, nothing_to_undefined(v) == undefined_value ? null_value : v);
}

value stream_pending(VM& vm, value object) {
    pipe_stream* pipe = pipe_stream::of(stream_of(vm, object));
    return make_integer(pipe ? int32_t(pipe->pending()) : 0);
}

value stream_get_encoding(VM& vm, value object) {
    stream* s = stream_of(vm, object);
    if (!s) return undefined_value;
    return symbol_value_from_cstr(s->get_encoding()->name());
}

// The name must be plain ASCII: units from 0x80 up are refused before tolower sees them. The final
// length test rejects longer text, so "RAW" matches "raw" but "raw2" does not.
bool equal_ignoring_case(const tool::ustring& text, const char* name) {
    int i = 0;
    for (; name[i]; ++i) {
        if (i >= text.length()) return false;
        char16_t c = text[i];
        if (c >= 0x80 || std::tolower(int(c)) != std::tolower(int(name[i]))) return false;
    }
    return i == text.length();
}

void stream_set_encoding(VM& vm, value object, value v) {
    stream* s = stream_of(vm, object);
    tool::ustring name = vm.string_form(v);
    encoding* codec = nullptr;
    if (equal_ignoring_case(name, "raw"))
        codec = raw_encoding_instance();
    else if (equal_ignoring_case(name, "utf-8"))
        codec = utf8_encoding_instance();
    else
        vm.raise_error(qrl_error::expected_type, v, "unsupported encoding");
    // The name is checked before this point, so an unsupported encoding raises an error even on a
    // closed Stream, while a supported one is ignored there.
    if (s) s->set_encoding(codec);
}

value stream_name(VM& vm, value object) {
    stream* s = stream_of(vm, object);
    return s ? name_string(vm, *s) : undefined_value;
}

native_method stream_methods[] = {
    {"openFile", stream_open_file},
    {"openSocket", stream_open_socket},
    {"openString", stream_open_string},
    {"openPipe", stream_open_pipe},
    {"close", stream_close},
    {"print", stream_print},
    {"println", stream_println},
    {"$", stream_dollar},
    {"$n", stream_dollar_line},
    {"printf", stream_printf},
    {"scanf", stream_scanf},
    {"getc", stream_getc},
    {"putc", stream_putc},
    {"readln", stream_readln},
    {"send", stream_send},
    {"post", stream_post},
    {"toString", stream_to_string},
    {},
};

// Only proxy and encoding have a setter.
native_property stream_properties[] = {
    {"isInput", stream_is_input}, {"isOutput", stream_is_output},
    {"isPipe", stream_is_pipe},   {"proxy", stream_get_proxy, stream_set_proxy},
    {"pending", stream_pending},  {"encoding", stream_get_encoding, stream_set_encoding},
    {"name", stream_name},        {},
};

// A collected Stream closes its stream.
void stream_finalizer(VM&, value instance) {
    native_instance_layout* n = instance_of(instance);
    stream* s = static_cast<stream*>(n->native_pointer());
    // Cleared before the close, as in stream_close. A Stream the script already closed has null
    // here and needs nothing more.
    n->set_native_pointer(nullptr);
    if (s) static_cast<void>(s->close()); // a finaliser has no one to answer
}

} // namespace

bool VM::is_stream(value v) const {
    // Before create_stream_class has run, stream_type is null and no value counts as a Stream.
    return stream_type && is_native_class_instance(v) && class_of(v) == stream_type;
}

// Takes over the stream whatever happens: if the object cannot be made, the stream is closed here,
// so the caller must not touch it after an exception.
value new_stream_object(VM& vm, stream* s) {
    try {
        return vm.new_native_object(*vm.stream_type, s);
    } catch (...) {
        static_cast<void>(s->close()); // the failure to make the object is what goes on
        throw;
    }
}

void create_stream_class(VM& vm) {
    type_record* record =
        vm.define_class(nullptr, "Stream", stream_methods, stream_properties, nullptr);
    if (!record) vm.raise_out_of_memory();
    // The finaliser and stream_type must be set before the loop below, which already makes Stream
    // objects through new_stream_object.
    record->finalizer = stream_finalizer;
    vm.stream_type = record;
    vm.builtin_classes[int(builtin_class::Stream)] = record->class_object;
    stream** slots[3] = {&vm.std_input, &vm.std_output, &vm.std_error};
    const char* names[3] = {"stdin", "stdout", "stderr"};
    for (int i = 0; i < 3; ++i) {
        std_stream_ref* ref = new (std::nothrow) std_stream_ref(slots[i]);
        if (!ref) vm.raise_out_of_memory();
        assert(!vm.standard_stream_records[i] && "the Stream class is made once per VM");
        // The VM records the reference before the object is made. If that step throws,
        // new_stream_object closes the reference, which does not destroy it, and the VM still
        // holds it.
        vm.standard_stream_records[i] = ref;
        value object = new_stream_object(vm, ref);
        vm.define_variable(symbol_value_from_cstr(names[i]), object);
    }
}

} // namespace qrl
