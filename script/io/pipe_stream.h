// The pipe stream: text lines and values written to it go to a receiver function, and its send
// and post calls run methods of a proxy object; receiver and proxy may live in another VM on
// another thread, reached through that VM's task-posting operation (VM::run_task).
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_value.h"
#include "script/vm/stream.h"
#include "script/vm/vm.h"

#include <mutex>

namespace qrl {

// Reference counted: the Stream object holds one reference (released by close), every message
// and call in flight one more, and a VM using the pipe as a standard stream one. The receiver and
// the proxy are pinned in the VM that gave them; the lock guards them and the line buffer, since
// writers on several threads may share one pipe.
class pipe_stream : public shared_stream {
public:
    pipe_stream() = default;
    ~pipe_stream() override;

    // Pins the receiver (a function or null) and the proxy (an object or null) in vm.
    void open(VM& vm, value receiver, value proxy);

    int get() override { return -1; }
    // Delivers the value (objects as their plain values) as one message.
    bool print(VM& vm, value v) override;
    // Adds the character to the line; a line feed delivers the line, line feed included.
    bool put(int character) override;
    bool is_output() const override { return has_proxy_; }
    bool is_input() const override { return has_receiver_; }
    bool is_pipe() const override { return true; }
    void get_name(tool::ustring& name) const override;
    const char16_t* name() const override { return u"pipe"; }
    // Releases the reference of the Stream object.
    bool close() override;
    // Calls the proxy's method with the running native's arguments (slot 3 on: the method name,
    // then its arguments) and waits for it. True with the result; false with the failure text as
    // a String, or `undefined` when the call could not be made.
    bool send(VM& vm, value& result) override;
    // Queues the same call without waiting; false when it cannot be queued.
    bool post(VM& vm) override;

    // Whether a value delivered now would find a receiver.
    VM* receiver_vm() const;
    VM* proxy_vm() const;
    // The proxy as the calling VM sees it: the object when pinned in vm, `true` when pinned in
    // another VM, `null` without one.
    value proxy_for(VM& vm) const;
    // Replaces the proxy (an object or null) from vm; raises when the proxy lives in another VM.
    void set_proxy(VM& vm, value self, value proxy);
    // Messages and calls handed over and not finished yet.
    LONG pending() const { return __atomic_load_n(&pending_, __ATOMIC_SEQ_CST); }

    // The pipe behind a stream, or null when the stream is no pipe stream.
    static pipe_stream* of(stream* s);
    // The pipe a resource is, recognised by its type identity; null for any other resource.
    static pipe_stream* of_resource(tool::resource* r);

private:
    friend class pipe_message;
    friend class pipe_call;
    friend class pipe_call_task;

    [[nodiscard]] bool deliver(const tool::value& message);
    bool call_proxy(VM& vm, bool is_post, value* result);
    value receiver_value() const;
    value proxy_value() const;
    void finish_one() { __atomic_sub_fetch(&pending_, 1, __ATOMIC_SEQ_CST); }

    mutable std::mutex lock_;
    pinned_value receiver_;
    pinned_value proxy_;
    LONG pending_ = 0;
    bool has_receiver_ = false;
    bool has_proxy_ = false;
    tool::array<char16_t> line_;
};

// A value on its way to the receiver; it runs on the receiver's thread.
class pipe_message : public task {
public:
    pipe_message(pipe_stream* pipe, const tool::value& v) : pipe_(pipe), value_(v) {}
    ~pipe_message() override;
    void run(VM& vm) override;
    // Marks the message as settled without running (the VM refused it).
    void refuse() { settled_ = true; }

private:
    tool::handle<pipe_stream> pipe_;
    tool::value value_;
    bool settled_ = false;
};

// A call of the proxy's method: the argument array (element 0 the method name) is replaced by
// the result, or by the failure's text. A send waits on done_event until the call ran or was
// dropped.
class pipe_call : public tool::resource {
public:
    pipe_call(pipe_stream* pipe, tool::value arguments, bool is_post);
    ~pipe_call() override;

    // Runs the call in the proxy's VM.
    void run(VM& vm);
    // Ends a call that will not run, with the text of a failure of the remote side.
    void abandon();
    bool succeeded() const { return success_; }
    const tool::value& data() const { return data_; }
    HANDLE done_event() const { return done_event_; }

private:
    void complete();

    tool::handle<pipe_stream> pipe_;
    tool::value data_;
    bool success_ = false;
    bool post_ = false;
    bool completed_ = false;
    HANDLE done_event_ = nullptr;
};

// The task that carries a call to the proxy's VM; a task dropped without running abandons its
// call, so that no send waits for ever on a VM that went away.
class pipe_call_task : public task {
public:
    explicit pipe_call_task(pipe_call* call) : call_(call) {}
    ~pipe_call_task() override;
    void run(VM& vm) override;
    void refuse() { settled_ = true; }

private:
    tool::handle<pipe_call> call_;
    bool settled_ = false;
};

// The text of a failed call that could not reach the proxy.
extern const char16_t* const remote_failure_text;

} // namespace qrl
