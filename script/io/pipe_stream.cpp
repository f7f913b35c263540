// The pipe stream: line and value delivery to the receiver, calls of the proxy's methods, and
// the tasks that carry both to the VM they belong to.
#include "script/io/pipe_stream.h"

#include "platform/kernel32/kernel32_handle.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"

#include <new>

namespace qrl {

const char16_t* const remote_failure_text = u"failure of remote side";

namespace {

// The arguments of a proxy call, converted into the proxy's VM one by one as the call pushes
// them.
class variant_arguments final : public argument_list {
public:
    variant_arguments(VM& vm, const tool::value& array) : vm_(vm), array_(array) {}
    int count() const override { return array_.length() > 1 ? array_.length() - 1 : 0; }
    value item(int index) const override {
        return variant_to_script(vm_, array_.get_element(index + 1));
    }

private:
    VM& vm_;
    const tool::value& array_;
};

// Appends units to the line being written; false when memory runs out (the line keeps what
// it had), which a put answers as a failed write.
bool push_units(tool::array<char16_t>& line, const char16_t* units, int count) {
    try {
        line.append(units, count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The method a call names: the member of that name as the proxy reads it (its own members, its
// class chain, the built-in classes' methods), when that is a function; `nothing` otherwise.
value proxy_method(VM& vm, value proxy, value key) {
    value member = nothing_value;
    if (!vm.get_property(proxy, key, &member)) return nothing_value;
    return is_callable(member) ? member : nothing_value;
}

// The key a method name stands for: the symbol of a String, a symbol as it is.
value method_key(value name) {
    if (is_string(name)) {
        const string_layout* s = object_of<string_layout>(name);
        return symbol_value_from_wchars(s->units(), s->length);
    }
    return name;
}

tool::ustring printed_error(VM& vm) {
    string_stream text;
    static_cast<void>(
        vm.print_value(text, vm.accumulator())); // the text as far as it could be printed
    return text.to_ustring();
}

} // namespace

// The pipe.

pipe_stream::~pipe_stream() {
    receiver_.clear();
    proxy_.clear();
}

void pipe_stream::open(VM& vm, value receiver, value proxy) {
    temporary_root proxy_root(vm, proxy);
    std::lock_guard<std::mutex> locked(lock_);
    has_receiver_ = receiver != null_value;
    has_proxy_ = proxy != null_value;
    if (has_receiver_) receiver_.set(&vm, receiver);
    if (has_proxy_) proxy_.set(&vm, proxy);
}

void pipe_stream::get_name(tool::ustring& name) const {
    name = tool::ustring(u"pipe");
}

bool pipe_stream::close() {
    release();
    return true;
}

VM* pipe_stream::receiver_vm() const {
    std::lock_guard<std::mutex> locked(lock_);
    return receiver_.vm;
}

VM* pipe_stream::proxy_vm() const {
    std::lock_guard<std::mutex> locked(lock_);
    return proxy_.vm;
}

value pipe_stream::receiver_value() const {
    std::lock_guard<std::mutex> locked(lock_);
    return receiver_.vm ? receiver_.get() : null_value;
}

value pipe_stream::proxy_value() const {
    std::lock_guard<std::mutex> locked(lock_);
    return proxy_.vm ? proxy_.get() : null_value;
}

value pipe_stream::proxy_for(VM& vm) const {
    std::lock_guard<std::mutex> locked(lock_);
    if (!proxy_.vm) return null_value;
    return proxy_.vm == &vm ? proxy_.get() : true_value;
}

void pipe_stream::set_proxy(VM& vm, value self, value proxy) {
    if (proxy != null_value && !is_object_based(proxy))
        vm.raise_error(qrl_error::expected_type, proxy, "either object or null");
    VM* owner = proxy_vm();
    if (owner && owner != &vm)
        vm.raise_error(qrl_error::expected_type, self, "cannot reset remote proxy");
    temporary_root proxy_root(vm, proxy);
    std::lock_guard<std::mutex> locked(lock_);
    if (proxy == null_value)
        proxy_.clear();
    else
        proxy_.set(&vm, proxy);
}

pipe_stream* pipe_stream::of(stream* s) {
    return dynamic_cast<pipe_stream*>(s);
}

pipe_stream* pipe_stream::of_resource(tool::resource* r) {
    return dynamic_cast<pipe_stream*>(shared_stream::of_resource(r));
}

bool pipe_stream::print(VM& vm, value v) {
    tool::value message = variant_from_script(vm, v);
    message.isolate();
    return deliver(message);
}

bool pipe_stream::put(int character) {
    tool::value line;
    {
        std::lock_guard<std::mutex> locked(lock_);
        if (character > 0xFFFF && character <= 0x10FFFF) {
            int c = character - 0x10000;
            const char16_t pair[2] = {char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))};
            if (!push_units(line_, pair, 2)) return false;
        } else {
            const char16_t unit = char16_t(character);
            if (!push_units(line_, &unit, 1)) return false;
        }
        if (character != '\n') return true;
        line = tool::value::make_string(line_.begin(), line_.size());
        line_.clear();
    }
    return deliver(line);
}

// Hands one message to the receiver's VM: at once on that VM's thread, else as the VM posts
// tasks (a VM that cannot reach its thread refuses).
bool pipe_stream::deliver(const tool::value& message) {
    VM* target = receiver_vm();
    if (!target || !VM::is_live(target)) return false;
    tool::handle<pipe_message> m;
    try {
        m = new pipe_message(this, message);
    } catch (const std::bad_alloc&) {
        return false;
    }
    __atomic_add_fetch(&pending_, 1, __ATOMIC_SEQ_CST);
    if (target->run_task(*m.ptr())) return true;
    m->refuse();
    finish_one();
    return false;
}

bool pipe_stream::send(VM& vm, value& result) {
    return call_proxy(vm, false, &result);
}

bool pipe_stream::post(VM& vm) {
    return call_proxy(vm, true, nullptr);
}

bool pipe_stream::call_proxy(VM& vm, bool is_post, value* result) {
    if (result) *result = undefined_value;
    VM* target = proxy_vm();
    if (!target || !VM::is_live(target)) return false;
    tool::handle<pipe_call> call;
    tool::handle<pipe_call_task> carrier;
    {
        int count = vm.arguments.count - 2;
        tool::value array = tool::value::make_array(count > 0 ? count : 0);
        for (int i = 0; i < count; ++i)
            array.set_element(i, variant_from_script(vm, vm.argument(3 + i)));
        try {
            call = new pipe_call(this, array, is_post);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if (!is_post && !call->done_event()) return false;
    try {
        carrier = new pipe_call_task(call.ptr());
    } catch (const std::bad_alloc&) {
        return false;
    }
    __atomic_add_fetch(&pending_, 1, __ATOMIC_SEQ_CST);
    if (!target->run_task(*carrier.ptr())) {
        carrier->refuse();
        finish_one();
        return false;
    }
    carrier.release();
    if (is_post) return true;
    WaitForSingleObject(call->done_event(), INFINITE);
    if (call->succeeded()) {
        *result = variant_to_script(vm, call->data());
        return true;
    }
    const tool::value& text = call->data();
    *result = text.is_string() ? vm.new_string_from_ustring(text.get_string()) : undefined_value;
    return false;
}

// Messages.

pipe_message::~pipe_message() {
    if (!settled_) pipe_->finish_one();
}

void pipe_message::run(VM& vm) {
    settled_ = true;
    value receiver = pipe_->receiver_value();
    if (pipe_->receiver_vm() == &vm && receiver != null_value) {
        try {
            pinned_value function(&vm, receiver);
            value argument = variant_to_script(vm, value_);
            vm.call_with_array(&argument, null_value, function.get(), 1);
        } catch (const error_event& e) {
            vm.report_error(e);
        } catch (const std::bad_alloc&) {
            vm.report_out_of_memory();
        }
    }
    pipe_->finish_one();
}

// Calls.

pipe_call::pipe_call(pipe_stream* pipe, tool::value arguments, bool is_post)
    : pipe_(pipe), data_(std::move(arguments)), post_(is_post) {
    if (!post_) done_event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

pipe_call::~pipe_call() {
    if (done_event_) CloseHandle(done_event_);
}

void pipe_call::complete() {
    completed_ = true;
    if (done_event_) SetEvent(done_event_);
    pipe_->finish_one();
}

void pipe_call::abandon() {
    if (completed_) return;
    data_ = tool::value::make_string(remote_failure_text);
    success_ = false;
    complete();
}

void pipe_call::run(VM& vm) {
    if (completed_) return;
    try {
        if (pipe_->proxy_vm() != &vm) {
            data_ = tool::value::make_string(remote_failure_text);
        } else {
            value name = method_key(variant_to_script(vm, data_.get_element(0)));
            temporary_root name_root(vm, name);
            value proxy = pipe_->proxy_value();
            value method = proxy == null_value ? nothing_value : proxy_method(vm, proxy, name);
            if (method == nothing_value)
                vm.raise_error(qrl_error::no_property, pipe_->proxy_value(), name);
            variant_arguments arguments(vm, data_);
            value r = vm.call_function_list(vm.current_namespace_scope(), arguments, method);
            tool::value converted = variant_from_script(vm, r);
            data_ = std::move(converted);
            success_ = true;
        }
    } catch (const error_event& e) {
        // A posted call has nobody waiting for its answer: its error goes where the receiver's
        // errors go, on this VM's error stream.
        if (post_) vm.report_error(e);
        data_ = tool::value::make_string(e.code == qrl_error::exit ? tool::ustring(u"Exit")
                                                                   : printed_error(vm));
    } catch (const std::bad_alloc&) {
        data_ = tool::value::make_string(u"Insufficient memory");
    }
    complete();
}

pipe_call_task::~pipe_call_task() {
    if (!settled_) call_->abandon();
}

void pipe_call_task::run(VM& vm) {
    settled_ = true;
    call_->run(vm);
}

} // namespace qrl
