// The function table's slots that load, evaluate and compile code through host streams, and
// the one that replaces the standard streams by host streams. The loading slots catch script
// errors: the error is printed on the VM's error stream, its value stored through the value-out
// pointer when there is one, and the slot answers false.
#include "script/vm/quarl_api_loading.h"

#include "script/compiler/bytecode.h"
#include "script/compiler/loading.h"
#include "script/vm/stream.h"
#include "script/vm/vm.h"

#include <new>

namespace qrl {

namespace {

// The host's stream record is the engine's host-stream object.
static_assert(sizeof(QuarlHostStream) == sizeof(host_stream_object), "a host stream record");

VM* live(HVM handle) {
    return live_vm(handle);
}

host_stream_object* host_object(QuarlHostStream* s) {
    return reinterpret_cast<host_stream_object*>(s);
}

// Compiled files are bytes: the host's characters are the stream's bytes.
class host_byte_stream final : public host_stream {
public:
    using host_stream::host_stream;
    int read() override { return host_stream::get(); }
    bool write(int byte) override { return host_stream::put(byte & 0xFF); }
};

value namespace_or_global(VM& vm, QuarlValue v) {
    return v == 0 ? vm.global_namespace() : value(v);
}

// Runs the body; a script error is printed and its value stored through out.
template <class F>
bool caught(VM& vm, QuarlValue* out, F&& body) {
    try {
        body();
        return true;
    } catch (const error_event& e) {
        value error = vm.accumulator();
        temporary_root error_root(vm, error);
        vm.report_error(e);
        if (out) *out = error.bits;
    } catch (const std::bad_alloc&) {
        vm.report_out_of_memory();
    }
    return false;
}

} // namespace

// A slot whose host object is null keeps its stream; each replaced stream is closed once.
void api_set_std_streams(HVM handle, QuarlHostStream* input, QuarlHostStream* output,
                         QuarlHostStream* error) {
    VM* vm = live(handle);
    if (!vm) return;
    QuarlHostStream* given[3] = {input, output, error};
    stream** slots[3] = {&vm->std_input, &vm->std_output, &vm->std_error};
    stream* replaced[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (!given[i]) continue;
        stream* made = new (std::nothrow) host_stream(host_object(given[i]), true);
        if (!made) continue;
        replaced[i] = *slots[i];
        *slots[i] = made;
    }
    for (int i = 0; i < 3; ++i) {
        stream* old = replaced[i];
        if (!old || old == vm->std_input || old == vm->std_output || old == vm->std_error) continue;
        bool closed_before = false;
        for (int j = 0; j < i; ++j)
            closed_before = closed_before || replaced[j] == old;
        if (!closed_before) static_cast<void>(old->close()); // the slot answers nothing
    }
}

bool api_load_script(HVM handle, QuarlValue namespace_value, QuarlHostStream* input, bool print,
                     QuarlValue* out) {
    VM* vm = live(handle);
    if (!vm || !input) return false;
    host_stream source(host_object(input), false);
    stream_closer closer(&source);
    return caught(*vm, out, [&] {
        stream* output =
            print ? (vm->std_output ? vm->std_output : blackhole_stream_instance()) : nullptr;
        value result = vm->load_file(namespace_or_global(*vm, namespace_value), source, output, 0);
        if (out) *out = result.bits;
    });
}

bool api_eval_script(HVM handle, QuarlValue namespace_value, const VANTLE_UTF16* text,
                     const VANTLE_UTF16* url, QuarlValue* out) {
    VM* vm = live(handle);
    if (!vm) return false;
    return caught(*vm, out, [&] {
        tool::ustring source =
            text ? tool::ustring(reinterpret_cast<const char16_t*>(text)) : tool::ustring();
        tool::ustring name =
            url ? tool::ustring(reinterpret_cast<const char16_t*>(url)) : tool::ustring();
        value result = vm->eval_text(source.c_str(), uint32_t(source.length()),
                                     namespace_or_global(*vm, namespace_value), name);
        if (out) *out = result.bits;
    });
}

bool api_compile_script(HVM handle, QuarlHostStream* input, QuarlHostStream* output,
                        bool template_mode) {
    VM* vm = live(handle);
    if (!vm || !input || !output) return false;
    host_stream source(host_object(input), false);
    host_byte_stream target(host_object(output), false);
    stream_closer source_closer(&source);
    stream_closer target_closer(&target);
    bool written = false;
    bool ran = caught(*vm, nullptr, [&] {
        written = bytecode_writer::write_compiled(*vm, source, target, template_mode);
    });
    return ran && written;
}

bool api_load_compiled(HVM handle, QuarlHostStream* input) {
    VM* vm = live(handle);
    if (!vm || !input) return false;
    host_byte_stream source(host_object(input), false);
    stream_closer closer(&source);
    bool loaded = false;
    bool ran = caught(*vm, nullptr, [&] { loaded = bytecode_reader::load_stream(*vm, source); });
    return ran && loaded;
}

} // namespace qrl
