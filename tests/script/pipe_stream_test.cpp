// Pipe streams: delivery of lines and values to the receiver, proxy calls by send and post, the
// proxy property, the variant of a pipe, and pipes between two VMs on two threads (each VM
// running on a thread of its own the tasks handed to it, as a view's VM does on its view's
// thread).
#include "quarl_programs.h"

#include "script/io/pipe_stream.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"
#include "vantle_quarl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using script_test::check_programs;
using script_test::quarl_eval_in;
using script_test::quarl_result;

TEST(PipeStream, DeliversLinesAndValuesToTheReceiver) {
    check_programs({
        // Characters gather into one line, sent with its line feed.
        {"var got = \"\"; var n = 0; var p = Stream.openPipe(function(m) { got = got + m; n++; });"
         "p.$(\"a\"); p.$(\"b\"); var before = n; p.$n(); [before, n, got == \"ab\\n\"]",
         "0,1,true"},
        {"var got = \"\"; var n = 0; var p = Stream.openPipe(function(m) { got = got + m + \"|\"; "
         "n++; });"
         "p.putc(0x41); p.putc(10); p.putc(10); [n, got == \"A\\n|\\n|\"]",
         "2,true"},
        // print hands the value over at once, an object as its plain copy.
        {"var last; var p = Stream.openPipe(function(m) { last = m; }); var o = {x: 1};"
         "p.print(o); [last[\"x\"], last !== o, typeof last]",
         "1,true,object"},
        {"var last; var p = Stream.openPipe(function(m) { last = m; }); p.print([1, [2, 3]]);"
         "[typeof last, last]",
         "array,1,2,3"},
        {"var last; var p = Stream.openPipe(function(m) { last = m; }); p << 5; last", "5"},
        {"var got = \"\"; var p = Stream.openPipe(function(m) { got = got + m + \"|\"; });"
         "p.printf(\"%d;\", 5); p.printf(\"%s\\n\", \"x\"); got",
         "5;x\n|"},
        // A receiver may close the writing Stream between two lines of one write.
        {"var n = 0; var p; p = Stream.openPipe(function(m) { n++; p.close(); });"
         "[p.$n(\"a\\nb\\nc\"), n, p.isPipe]",
         "true,2,false"},
        // Without a receiver nothing is delivered: putting the line end fails.
        {"var p = Stream.openPipe(null); p.$n(\"x\")", "false"},
        {"var p = Stream.openPipe(null); p << 1", "error: IO error - pipe"},
    });
}

TEST(PipeStream, PropertiesOfAPipe) {
    check_programs({
        {"var p = Stream.openPipe(function(m) {}); [p.isPipe, p.isInput, p.isOutput, p.proxy, "
         "p.pending, p.name, p.toString()]",
         "true,true,false,null,0,pipe,pipe"},
        {"var o = {}; var p = Stream.openPipe(null, o); [p.isInput, p.isOutput, p.proxy === o]",
         "false,true,true"},
        {"var p = Stream.openPipe(null); var o = {}; p.proxy = o; var a = p.proxy === o;"
         "p.proxy = null; [a, p.proxy]",
         "true,null"},
        {"var p = Stream.openPipe(null); p.proxy = 5",
         "error: Wrong type - Integer(5), expected instance of either object or null"},
        {"Stream.openPipe(5)", "error: Wrong type - Integer(5), expected instance of either "
                               "function or null"},
        {"Stream.openPipe(null, \"x\")", "error: Wrong type - String(x), expected instance of "
                                         "either object or null"},
        {"Stream.openPipe()", "error: Wrong number of arguments"},
        {"var p = Stream.openPipe(null); [p.close(), p.isPipe, p.proxy]", "true,false,undefined"},
        {"var s = Stream.openString(); s.send(\"f\")", "error: Wrong type - Stream"},
        {"var s = Stream.openString(); s.post(\"f\")", "error: Wrong type - Stream"},
        {"var s = Stream.openString(); s.proxy = {}", "error: Wrong type - Stream"},
        {"var s = Stream.openString(); s.proxy", "undefined"},
    });
}

TEST(PipeStream, SendAndPostCallTheProxy) {
    check_programs({
        {"var o = {add: function(a, b) { return a + b; }}; var p = Stream.openPipe(null, o);"
         "p.send(\"add\", 2, 3)",
         "5"},
        {"var o = {add: function(a, b) { return a + b; }}; var p = Stream.openPipe(null, o);"
         "p.send(#add, \"x\", \"y\")",
         "xy"},
        // `this` of the called method is the namespace, not the proxy.
        {"var where = 1; var o = {where: 2, f: function() { return this.where; }};"
         "var p = Stream.openPipe(null, o); p.send(\"f\")",
         "1"},
        {"class C { function twice(x) { return x * 2; } } class D : C {}"
         "var p = Stream.openPipe(null, new D()); p.send(\"twice\", 4)",
         "8"},
        {"var seen = 0; var o = {note: function(x) { seen = x; }}; var p = Stream.openPipe(null, "
         "o);"
         "[p.post(\"note\", 7), seen, p.pending]",
         "true,7,0"},
        {"var o = {}; var p = Stream.openPipe(null, o); p.send(\"missing\")",
         "error: Error: Object Object([object Object]) has no property - missing"},
        {"var o = {f: function() { throw \"bad\"; }}; var p = Stream.openPipe(null, o); "
         "p.send(\"f\")",
         "error: bad"},
        {"var o = {v: 3}; var p = Stream.openPipe(null, o); p.send(\"v\")",
         "error: Error: Object Object([object Object]) has no property - v"},
        {"var p = Stream.openPipe(null); p.send(\"f\")", "error: failure of remote side"},
        {"var p = Stream.openPipe(null); p.post(\"f\")", "error: failure of remote side"},
        {"var p = Stream.openPipe(null, {}); p.close(); p.send(\"f\")", "false"},
    });
}

// A call reaches every function member the proxy reads, its own, its classes' and the natives
// every object inherits; members that are no functions are "no property".
TEST(PipeStream, CallsReachEveryFunctionMember) {
    check_programs({
        {"var p = Stream.openPipe(null, {}); p.send(\"eval\", \"1 + 1\")", "2"},
        {"class C {} var p = Stream.openPipe(null, new C()); p.send(\"eval\", \"6 * 7\")", "42"},
        {"var p = Stream.openPipe(null, {}); typeof p.send(\"toString\")", "string"},
        {"var seen = 0; var p = Stream.openPipe(null, {}); "
         "[p.post(\"eval\", \"seen = 5\"), seen]",
         "true,5"},
        {"var o = {}; o.ev = o.eval; var p = Stream.openPipe(null, o); p.send(\"ev\", \"6 * 7\")",
         "42"},
        {"var f = function() { return 1; }; Stream.openPipe(null, f)", "error: Wrong type - "},
        {"var p = Stream.openPipe(null, {}); p.send(\"prototype\")",
         "error: Error: Object Object([object Object]) has no property - prototype"},
    });
}

// A receiver's error goes to the receiver VM's error stream and never reaches the writer; so
// does the error of a posted call, which nobody waits for.
TEST(PipeStream, ErrorsOfTheOtherSideGoToItsErrorStream) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    quarl_result r =
        quarl_eval_in(*vm, "var p = Stream.openPipe(function(m) { throw \"receiver failed\"; }, "
                           "{f: function() { throw \"posted failed\"; }});"
                           "[p.$n(\"x\"), p.post(\"f\"), p.post(\"nothing\")]");
    EXPECT_EQ(r.text, "true,true,true");
    EXPECT_NE(r.errors.find("receiver failed"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("posted failed"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("has no property - nothing"), std::string::npos) << r.errors;
}

// The variant of a pipe's Stream is a counted resource holding the pipe; it gives back a new
// Stream over the same pipe, which outlives the first Stream.
TEST(PipeStream, VariantHoldsThePipe) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    quarl_result r = quarl_eval_in(*vm, "var got = \"\"; var p = Stream.openPipe(function(m) "
                                        "{ got = got + m; }); var s = Stream.openString(); 1");
    ASSERT_TRUE(r.ok) << r.text;
    qrl::value p = qrl::undefined_value, s = qrl::undefined_value;
    ASSERT_TRUE(vm->get_variable(qrl::symbol_value_from_cstr("p"), &p));
    ASSERT_TRUE(vm->get_variable(qrl::symbol_value_from_cstr("s"), &s));

    tool::value variant = qrl::variant_from_script(*vm, p);
    EXPECT_EQ(variant.type(), uint32_t(tool::type_counted_object));
    EXPECT_EQ(variant.units(), 0u);
    qrl::pipe_stream* pipe = qrl::pipe_stream::of_resource(variant.get_resource());
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->ref_count(), 2);
    EXPECT_EQ(qrl::variant_from_script(*vm, s).type(), uint32_t(tool::type_object));

    qrl::value back = qrl::variant_to_script(*vm, variant);
    EXPECT_TRUE(vm->is_stream(back));
    EXPECT_NE(back, p);
    EXPECT_EQ(pipe->ref_count(), 3);
    vm->define_variable(qrl::symbol_value_from_cstr("q"), back);
    r = quarl_eval_in(*vm, "p.close(); q.$n(\"via q\"); [q.isPipe, got == \"via q\\n\"]");
    EXPECT_EQ(r.text, "true,true");
    EXPECT_EQ(pipe->ref_count(), 2);

    // A resource of another kind is no Stream.
    tool::value other = tool::value::make_resource(tool::type_counted_object, new tool::resource);
    EXPECT_FALSE(vm->is_stream(qrl::variant_to_script(*vm, other)));
}

// A pipe made a standard stream through the function table keeps a reference of its own: the
// VM's output goes on reaching the receiver after the script dropped its Stream.
TEST(PipeStream, StandardStreamHoldsItsPipe) {
    const QuarlFunctionTable& api = *QuarlAPI();
    HVM handle = api.create_vm(-1, 0x800000, 0x800000);
    qrl::VM& vm = *reinterpret_cast<qrl::VM*>(handle);
    quarl_result r = quarl_eval_in(vm, "var got = \"\"; var p = Stream.openPipe(function(m) "
                                       "{ got = got + m; }); p");
    ASSERT_TRUE(r.ok) << r.text;
    qrl::value p = qrl::undefined_value;
    ASSERT_TRUE(vm.get_variable(qrl::symbol_value_from_cstr("p"), &p));
    EXPECT_TRUE(api.set_std_stream_objects(handle, 0, p.bits, p.bits));
    // The standard output's own object answers is_pipe, but only a pipe itself is taken.
    qrl::value out = qrl::undefined_value;
    ASSERT_TRUE(vm.get_variable(qrl::symbol_value_from_cstr("stdout"), &out));
    EXPECT_FALSE(api.set_std_stream_objects(handle, 0, 0, out.bits));

    const char* source = "p = null; gc(); stdout.$n(\"out\"); stderr.$n(\"err\"); got";
    qrl::string_stream program(source, int(std::strlen(source)));
    qrl::value f = qrl::compiler_of(vm).compile_module(program);
    qrl::pinned_value held(&vm, f);
    qrl::value got = vm.call_function(vm.current_namespace_scope(), held.get(), 0, nullptr);
    EXPECT_EQ(script_test::quarl_printed(vm, got), "out\nerr\n");
    EXPECT_EQ(api.release_vm(handle), 0);
}

// A VM on a thread of its own. Tasks handed to it from other threads are queued and run there
// in order; closing drops what is still queued without running it.
class vm_thread {
public:
    vm_thread() {
        thread_ = std::thread([this] { loop(); });
        std::unique_lock<std::mutex> locked(lock_);
        changed_.wait(locked, [this] { return vm_ != nullptr; });
    }
    ~vm_thread() { close(); }

    qrl::VM& vm() { return *vm_; }

    // Runs the function on the VM's thread and waits for it.
    void run(const std::function<void(qrl::VM&)>& f) {
        std::mutex done_lock;
        std::condition_variable done_changed;
        bool done = false;
        start([&](qrl::VM& vm) {
            f(vm);
            std::lock_guard<std::mutex> locked(done_lock);
            done = true;
            done_changed.notify_all();
        });
        std::unique_lock<std::mutex> locked(done_lock);
        done_changed.wait(locked, [&] { return done; });
    }

    quarl_result eval(const char* source) {
        quarl_result r;
        run([&](qrl::VM& vm) { r = quarl_eval_in(vm, source); });
        return r;
    }

    // Queues the function without waiting.
    void start(std::function<void(qrl::VM&)> f) {
        std::lock_guard<std::mutex> locked(lock_);
        jobs_.push_back({std::move(f), nullptr});
        changed_.notify_all();
    }

    bool post(qrl::task& t) {
        std::lock_guard<std::mutex> locked(lock_);
        if (closing_) return false;
        t.add_ref();
        jobs_.push_back({nullptr, &t});
        changed_.notify_all();
        return true;
    }

    // Waits until everything queued so far has run.
    void drain() {
        run([](qrl::VM&) {});
    }

    // Holds the thread in a job until release_hold.
    void hold() {
        start([this](qrl::VM&) {
            std::unique_lock<std::mutex> locked(lock_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(locked, [this] { return !held_; });
        });
        std::unique_lock<std::mutex> locked(lock_);
        changed_.wait(locked, [this] { return held_; });
    }
    void release_hold() {
        std::lock_guard<std::mutex> locked(lock_);
        held_ = false;
        changed_.notify_all();
    }

    // Stops the thread: queued tasks are dropped unrun, then the VM ends on its thread.
    void close() {
        std::deque<job> dropped;
        {
            std::lock_guard<std::mutex> locked(lock_);
            if (closing_) return;
            closing_ = true;
            for (auto it = jobs_.begin(); it != jobs_.end();)
                if (it->task) {
                    dropped.push_back(*it);
                    it = jobs_.erase(it);
                } else {
                    ++it;
                }
            held_ = false;
            changed_.notify_all();
        }
        for (job& j : dropped)
            j.task->release();
        thread_.join();
    }

    std::string errors() {
        std::string text;
        run([&](qrl::VM&) { text = tool::to_utf8(errors_.to_ustring()).c_str(); });
        return text;
    }

private:
    struct job {
        std::function<void(qrl::VM&)> function;
        qrl::task* task;
    };

    class threaded_vm : public qrl::VM {
    public:
        threaded_vm(vm_thread& owner) : VM(qrl::feature_all, 0x800000, 0x800000), owner_(owner) {}
        bool run_task(qrl::task& t) override {
            if (VM::current() == this) return VM::run_task(t);
            return owner_.post(t);
        }

    private:
        vm_thread& owner_;
    };

    void loop() {
        auto vm = std::make_unique<threaded_vm>(*this);
        vm->std_error = &errors_;
        {
            std::lock_guard<std::mutex> locked(lock_);
            vm_ = vm.get();
            changed_.notify_all();
        }
        for (;;) {
            job next;
            {
                std::unique_lock<std::mutex> locked(lock_);
                changed_.wait(locked, [this] { return closing_ || !jobs_.empty(); });
                if (jobs_.empty()) break;
                next = jobs_.front();
                jobs_.pop_front();
            }
            if (next.task) {
                next.task->run(*vm);
                next.task->release();
            } else {
                next.function(*vm);
            }
        }
        vm->std_error = qrl::blackhole_stream_instance();
        vm.reset();
    }

    std::thread thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<job> jobs_;
    qrl::VM* vm_ = nullptr;
    bool closing_ = false;
    bool held_ = false;
    qrl::string_stream errors_;
};

// The pipe of the Stream in the global variable, handed to another VM through its variant.
tool::value pipe_variant(vm_thread& owner, const char* name) {
    tool::value v;
    owner.run([&](qrl::VM& vm) {
        qrl::value p = qrl::undefined_value;
        if (!vm.get_variable(qrl::symbol_value_from_cstr(name), &p)) p = qrl::undefined_value;
        v = qrl::variant_from_script(vm, p);
    });
    return v;
}

void define_from_variant(vm_thread& owner, const char* name, const tool::value& v) {
    owner.run([&](qrl::VM& vm) {
        vm.define_variable(qrl::symbol_value_from_cstr(name), qrl::variant_to_script(vm, v));
    });
}

qrl::pipe_stream* pipe_of(const tool::value& v) {
    return qrl::pipe_stream::of_resource(v.get_resource());
}

const char* const owner_source =
    "var lines = \"\"; var notes = 0;"
    "var pipe = Stream.openPipe(function(m) { lines = lines + m; if (m == \"fail\\n\") throw "
    "\"receiver \" + m; },"
    "  {add: function(a, b) { return a + b; }, note: function(n) { notes = notes + n; }}); 1";

TEST(PipeBetweenThreads, LinesCallsAndPostsReachTheOwner) {
    vm_thread owner, writer;
    ASSERT_TRUE(owner.eval(owner_source).ok);
    tool::value v = pipe_variant(owner, "pipe");
    define_from_variant(writer, "pipe", v);

    quarl_result r = writer.eval("pipe.$(\"a\"); pipe.$n(\"b\"); pipe.$n(\"fail\");"
                                 "[pipe.send(\"add\", 2, 3), pipe.post(\"note\", 4), "
                                 "pipe.post(\"note\", 5), pipe.proxy, pipe.isPipe]");
    EXPECT_EQ(r.text, "5,true,true,true,true");
    owner.drain();
    EXPECT_EQ(owner.eval("[lines == \"ab\\nfail\\n\", notes]").text, "true,9");
    EXPECT_EQ(writer.eval("pipe.pending").text, "0");
    // The receiver's error went to the owner's error stream, not to the writer.
    EXPECT_NE(owner.errors().find("receiver fail"), std::string::npos);
    EXPECT_EQ(writer.errors(), "");

    r = writer.eval("pipe.send(\"missing\")");
    EXPECT_EQ(r.error_code, 32);
    EXPECT_NE(r.text.find("has no property - missing"), std::string::npos) << r.text;
    r = writer.eval("pipe.proxy = {}");
    EXPECT_EQ(r.error_code, 6);
    EXPECT_NE(r.text.find("cannot reset remote proxy"), std::string::npos) << r.text;
}

// Posted work is counted until the owner's thread has run it.
TEST(PipeBetweenThreads, PendingCountsWorkInFlight) {
    vm_thread owner, writer;
    ASSERT_TRUE(owner.eval(owner_source).ok);
    tool::value v = pipe_variant(owner, "pipe");
    define_from_variant(writer, "pipe", v);

    owner.hold();
    EXPECT_EQ(writer
                  .eval("pipe.post(\"note\", 1); pipe.$n(\"x\"); pipe.post(\"note\", 2); "
                        "pipe.pending")
                  .text,
              "3");
    owner.release_hold();
    owner.drain();
    EXPECT_EQ(writer.eval("pipe.pending").text, "0");
    EXPECT_EQ(owner.eval("[notes, lines]").text, "3,x\n");
}

// A send waiting for a VM that closes with the call still queued ends with a failure instead of
// waiting for ever; a VM that is gone refuses at once.
TEST(PipeBetweenThreads, SendEndsWhenTheOwnerGoesAway) {
    auto owner = std::make_unique<vm_thread>();
    vm_thread writer;
    ASSERT_TRUE(owner->eval(owner_source).ok);
    tool::value v = pipe_variant(*owner, "pipe");
    define_from_variant(writer, "pipe", v);
    qrl::pipe_stream* pipe = pipe_of(v);
    ASSERT_NE(pipe, nullptr);

    owner->hold();
    quarl_result r;
    writer.start([&](qrl::VM& vm) { r = quarl_eval_in(vm, "pipe.send(\"add\", 1, 2)"); });
    while (pipe->pending() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    owner->close();
    writer.drain();
    EXPECT_EQ(r.error_code, 32);
    EXPECT_EQ(r.text, "failure of remote side");
    EXPECT_EQ(pipe->pending(), 0);

    owner.reset();
    r = writer.eval("[pipe.$n(\"x\"), pipe.proxy]");
    EXPECT_EQ(r.text, "false,null");
    r = writer.eval("pipe.post(\"note\", 1)");
    EXPECT_EQ(r.text, "failure of remote side");
}

// A VM that cannot reach its own thread from another (the plain VM) refuses the work.
TEST(PipeBetweenThreads, PlainVmRefusesWorkFromAnotherThread) {
    auto owner = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    ASSERT_TRUE(quarl_eval_in(*owner, owner_source).ok);
    qrl::value p = qrl::undefined_value;
    ASSERT_TRUE(owner->get_variable(qrl::symbol_value_from_cstr("pipe"), &p));
    tool::value v = qrl::variant_from_script(*owner, p);
    vm_thread writer;
    define_from_variant(writer, "pipe", v);
    quarl_result r = writer.eval("[pipe.$n(\"x\"), pipe.pending]");
    EXPECT_EQ(r.text, "false,0");
    r = writer.eval("pipe.send(\"add\", 1, 2)");
    EXPECT_EQ(r.text, "failure of remote side");
    EXPECT_EQ(quarl_eval_in(*owner, "lines").text, "");
}

} // namespace
