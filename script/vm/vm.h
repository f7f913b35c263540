// The Quarl virtual machine: its state, construction and teardown, the thread's current VM, the
// value stack, namespace scopes, pinned values and temporary roots, the collected heap and its
// two-space copying collector, native allocations and the makers of the core heap objects.
//
// The collector's rules: every script object lives in the heap of one VM and moves at every
// collection. A collection happens inside an allocation that does not fit (every allocation
// when built with VANTLE_GC_STRESS) or when asked for. Native code therefore never keeps a heap
// value across a call that may allocate unless the value is a root: a pinned value, a temporary
// root, a value on the value stack or in a register, or a value inside a live object. Values
// kept as roots are rewritten in place by the collector, so they are read again after the call.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "platform/kernel32/kernel32.h"
#include "script/vm/error_codes.h"
#include "script/vm/frames.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/inline_caches.h"
#include "script/vm/loop_bodies.h"
#include "script/vm/operators.h"
#include "script/vm/type_record.h"
#include "script/vm/value.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tool {
class value;
}
namespace html {
class block;
}

namespace qrl {

class VM;
class stream;
class script_object_holder;
class loader;
class compiler;
struct declaration_listener;
struct native_method;
struct native_property;
struct native_constant;

// The items of a native argument list handed to VM::call_function_list.
class argument_list {
public:
    virtual int count() const = 0;
    virtual value item(int index) const = 0;

protected:
    ~argument_list() = default;
};

// Feature mask given at construction.
enum vm_feature : int {
    feature_file_io = 0x1,      // file streams and file operations ("FILE IO")
    feature_sockets = 0x2,      // socket streams ("SOCKETS")
    feature_code_loading = 0x4, // the code-loading global functions ("CODE LOADING")
    feature_system_info = 0x8,  // system information and the system's dialogs ("SYS INFO")
    feature_all = -1,
};
// The features that confined code (a remote document's) never has, whatever the VM's mask.
constexpr int confined_features =
    feature_file_io | feature_sockets | feature_code_loading | feature_system_info;

// The fixed slots of the built-in class objects the VM keeps, in construction order.
enum class builtin_class : int {
    Object,
    Class,
    Type,
    Function,
    Property,
    Array,
    Symbol,
    String,
    Integer,
    Color,
    Length,
    Bytes,
    Float,
    CObject,
    CMethod,
    CProperty,
    CompiledCode,
    Environment,
    StackEnvironment,
    MovedEnvironment,
    Error,
    Stream,
    RegExp,
    Date,
    Storage,
    Index,
    XMLScanner,
    System,
    Math,
    count
};
constexpr int builtin_class_count = int(builtin_class::count);

// A stack-scoped record that makes a namespace (and `this`) current in a VM. The VM keeps a stack
// of these records; the bottom one is the VM's root record with the global namespace and is
// never popped.
class namespace_scope {
public:
    // Saves the VM's `this`, makes the namespace the VM's `this` and pushes the record.
    namespace_scope(VM& vm, value namespace_value);
    // Pops the top record and restores the VM's `this` from it, unless only the root is left.
    ~namespace_scope();
    namespace_scope(const namespace_scope&) = delete;
    namespace_scope& operator=(const namespace_scope&) = delete;

    VM* vm;
    value namespace_value;
    value saved_this;

private:
    friend struct _VM;
    struct root_tag {};
    explicit namespace_scope(root_tag) : vm(nullptr) {}
};

// A collector root that native code holds for a script value it keeps. Pinned values form a
// ring closed by a sentinel inside the VM; a record whose VM is null is empty. Creating and
// destroying them takes the VM lock, so it may happen on any thread.
struct pinned_value {
    pinned_value() = default;
    pinned_value(VM* vm, value v);
    pinned_value(const pinned_value& other);
    pinned_value& operator=(const pinned_value& other);
    ~pinned_value();

    bool is_empty() const { return vm == nullptr; }
    value get() const { return v; }
    // Pins v in vm (unpinning first), or empties the record when vm is null.
    void set(VM* vm, value v);
    void clear();

    value v;
    VM* vm = nullptr;
    pinned_value* previous = nullptr;
    pinned_value* next = nullptr;
};

// The running native call's arguments: the callee slot and the count, which includes `this` (the
// next slot toward the stack top) and the class slot.
struct argument_frame {
    value* callee = nullptr;
    int count = 0;
};

// The header at the base of each heap space: the object area [start, end), the free pointer and
// the head of the space's finalisation list (native instances, linked through their link field;
// the null reference ends it).
struct heap_space {
    unsigned char* start;
    unsigned char* free;
    unsigned char* end;
    value finalization_list;

    unsigned char* base() { return reinterpret_cast<unsigned char*>(this); }
};
constexpr size_t heap_space_header = sizeof(heap_space);
// Bytes of each space committed at construction.
constexpr size_t initial_heap_commit = 450000;
// Bytes of the value stack.
constexpr size_t value_stack_bytes = 0x80000;
constexpr int value_register_count = 256;
// The validity tag of a fully constructed VM.
constexpr uint32_t vm_valid_tag = 45037;
// Nested interpreter loops allowed on one thread.
constexpr int loop_nesting_limit = 400;

// A saved interpreter state, linked into the VM's chain; the collector treats every saved state
// as roots. Saving links the record; restoring writes the machine back and unlinks it; both act
// only on the newest record of the chain.
struct saved_state {
    explicit saved_state(VM& vm);
    ~saved_state();
    saved_state(const saved_state&) = delete;
    saved_state& operator=(const saved_state&) = delete;

    // Writes the state back into the VM and unlinks the record.
    void restore();
    // Unlinks the record without restoring (a normal end: the frames restored the machine).
    void unlink();

    VM* vm;
    value namespace_value;
    value this_value;
    value* stack_pointer;
    value* frame_pointer;
    value environment;
    value code;
    uint32_t pc_offset;
    bool has_code;
    bool linked;
    saved_state* previous;
};

// A native holder of script values (such as a sort's temporary list) registered with the VM;
// the collector asks it to copy its values.
class root_holder {
public:
    virtual void copy_roots(VM& vm) = 0;

protected:
    ~root_holder() = default;
};

// An object told after every collection (last registered first).
class collection_listener {
public:
    virtual void after_collection(VM& vm) = 0;

protected:
    ~collection_listener() = default;
};

// Work handed to a VM's thread.
class task : public tool::resource {
public:
    virtual void run(VM& vm) = 0;
};

// Persistent storage's part in every collection: flushing the open storages before, and
// re-attaching each moved storage object after. Each VM's are set when its Storage class is
// made; null before.
struct storage_collector_hooks {
    void (*flush)(VM& vm, value storage) = nullptr;
    void (*reattach)(VM& vm, value storage) = nullptr;
};

using collector_hook = void (*)(VM& vm, void* parameter);

// Persistent storage's part in member and element access: loading a persistent object that is
// not loaded yet (before any handler of Object looks at it; loading may collect) and writing a
// modified one back (`store`). Each VM's are set when its Storage class is made; null before.
struct persistent_object_hooks {
    void (*load)(VM& vm, value object) = nullptr;
    bool (*store)(VM& vm, value object) = nullptr;
    // The same for an Array, before its elements are read or written.
    void (*load_array)(VM& vm, value array) = nullptr;
};

// What the interpreter's operators ask of the library classes whose records a VM makes, for the
// instances of those classes: `text like regexp` (whether the RegExp finds a match in the String
// text) and `index[low..high]` (a new Index over the entries between the keys). Each VM's are
// set when the class is made; null before, and the operator then treats the value as any other.
struct operator_hooks {
    bool (*regexp_like)(VM& vm, value regexp, value text) = nullptr;
    value (*index_range)(VM& vm, value index, value low, value high) = nullptr;
};

// Where the running compiler is, for the %M and %L placeholders of error messages.
class source_position {
public:
    virtual tool::ustring source_name() const = 0;
    virtual int line() const = 0;

protected:
    ~source_position() = default;
};

// The state of a VM, in this order of meaning. The interpreter's registers are public so that
// the interpreter, natives and the collector reach them directly.
struct _VM {
    // Namespaces.
    namespace_scope root_scope{namespace_scope::root_tag{}};
    tool::array<namespace_scope*> scopes;
    // The last record of the list, which every call and return reads.
    namespace_scope* top_scope = &root_scope;
    saved_state* saved_states = nullptr;
    argument_frame arguments;

    // The value stack (grows downward from top toward limit).
    value* stack_limit = nullptr;
    value* stack_top = nullptr;
    value* sp = nullptr;
    value* fp = nullptr;

    // The running code object, the start of its bytecode and the program counter.
    value code = null_reference;
    const unsigned char* code_start = nullptr;
    const unsigned char* pc = nullptr;

    // Value registers (the accumulator is register 0) and how many are in use.
    value registers[value_register_count];
    int registers_in_use = 1;

    value environment = undefined_value;
    value this_value = undefined_value;

    stream* std_input = nullptr;
    stream* std_output = nullptr;
    stream* std_error = nullptr;
    // The records behind the script's stdin, stdout and stderr objects, owned here (the objects
    // only borrow them), so that they live in memory the VM's owner reaches, not only inside
    // the script heap, and are freed with the VM.
    stream* standard_stream_records[3] = {nullptr, nullptr, nullptr};
    loader* script_loader = nullptr; // null: the VM's own default loader

    value builtin_classes[builtin_class_count];

    // The heap: the current space first, the reservation and the system page size.
    heap_space* current_space = nullptr;
    heap_space* other_space = nullptr;
    unsigned char* reservation = nullptr;
    size_t reservation_size = 0;
    size_t page_size = 0;

    // Native allocations.
    size_t native_bytes = 0;
    size_t native_allocation_count = 0;

    type_record* native_types = nullptr;

    // Type records of native classes that other types test for; null until their classes are
    // made. `class_object_type` is `Type`, the type of every class object of a built-in or
    // native class.
    type_record* class_object_type = nullptr;
    type_record* stream_type = nullptr;
    type_record* storage_type = nullptr;
    type_record* index_type = nullptr;
    type_record* regexp_type = nullptr;
    type_record* date_type = nullptr;
    type_record* system_type = nullptr;
    type_record* xml_scanner_type = nullptr;
    // The records of the element classes of the script bindings (`Element`, `RichtextElement`);
    // null in a VM that no view registered them in.
    type_record* element_type = nullptr;
    type_record* richtext_element_type = nullptr;

    // Open persistent storages; the list does not keep them alive.
    tool::array<value> open_storages;
    persistent_object_hooks persistent_hooks;
    storage_collector_hooks storage_hooks;
    operator_hooks library_operators;
    tool::array<collection_listener*> collection_listeners;
    tool::array<root_holder*> root_holders;

    collector_hook hook = nullptr;
    void* hook_parameter = nullptr;
    bool collecting = false;
    uint32_t collection_count = 0;

    int features = 0;
    size_t third_argument = 0;
    // A pointer the host stores in the VM through the function table; the VM never reads it.
    void* user_data = nullptr;
    pinned_value pinned_ring;
    CRITICAL_SECTION lock;
    tool::array<value*> temporary_roots;

    char16_t* pending_exception = nullptr;
    tool::ustring loading_source_name;
    const source_position* compiler_position = nullptr;
    // The VM's compiler, made on first use (compiler_of) and destroyed with the VM.
    compiler* compiler_instance = nullptr;
    // The folder native script libraries are loaded from (loading.cpp); empty: none is loaded.
    tool::ustring native_library_folder;

    // Nested runs of the interpreter loop (native re-entry and `try` blocks); past
    // loop_nesting_limit a further run raises "Stack overflow" instead of exhausting the
    // thread's stack.
    int loop_depth = 0;

    // The return point that GOSUB_RETURN verified last: the bytecode's address and length, the
    // offset, and the collection count then. Only a collection moves code or reuses its
    // address, so a match with the same count is the same code.
    struct verified_return_point {
        const unsigned char* code = nullptr;
        uint32_t length = 0;
        int32_t offset = 0;
        uint32_t collections = 0;
    } verified_return;

    // Set while an error is being raised, so that a failure to allocate the error raises
    // "Insufficient memory" without allocating again.
    bool raising = false;

    uint32_t validity = 0;

    // The interpreter's caches of where names were found (inline_caches.h). Code that adds or
    // removes a property tuple, changes a class link or a catch-all, or changes the namespace
    // scopes tells them.
    member_caches caches;
    // The loop bodies the interpreter decoded, by site (loop_bodies.h).
    loop_body_cache loop_bodies;
};

// Limits the running time of the script code run while the scope lives (a call from the engine
// into a remote document's code): past the limit, the code is stopped with the script error
// "Script stopped: it ran for more than %d s". Scopes nest; the outermost one's limit holds.
class run_time_limit {
public:
    run_time_limit(VM& vm, uint32_t milliseconds);
    ~run_time_limit();
    run_time_limit(const run_time_limit&) = delete;
    run_time_limit& operator=(const run_time_limit&) = delete;

private:
    VM& vm_;
    bool outermost_;
};

// Arguments of the error formatter: each placeholder but %M and %L consumes the next one.
struct error_argument {
    enum kind_t { script_value, ansi_text, wide_text, integer } kind;
    value v;
    const char* text = nullptr;
    const char16_t* wide = nullptr;
    int64_t number = 0;

    error_argument(value x) : kind(script_value), v(x) {}
    error_argument(const char* x) : kind(ansi_text), text(x) {}
    error_argument(const char16_t* x) : kind(wide_text), wide(x) {}
    error_argument(int x) : kind(integer), number(x) {}
    error_argument(unsigned x) : kind(integer), number(x) {}
    error_argument(long x) : kind(integer), number(x) {}
    error_argument(unsigned long x) : kind(integer), number(int64_t(x)) {}
    error_argument(long long x) : kind(integer), number(x) {}
};

// The exception of every script error. The error's value travels in the VM's accumulator.
struct error_event {
    qrl_error code;
};

class VM : public _VM, public tool::resource {
public:
    // Reserves 16 x heap_argument bytes (a space is at most 8 x heap_argument), commits the start
    // of both spaces, makes the value stack and the global namespace and runs the built-in
    // construction steps. Throws std::bad_alloc when the memory cannot be had. The host's and the
    // views' VMs use (-1, 0x800000, 0x800000).
    VM(int features, size_t heap_argument, size_t third_argument);
    ~VM() override;
    VM(const VM&) = delete;
    VM& operator=(const VM&) = delete;

    // The VM current on the calling thread: the first VM the thread created, until it ends.
    static VM* current();
    // True for a VM that finished construction and is not torn down: handles the host passes
    // are checked against the table of live VMs before use.
    static bool is_live(const VM* vm);

    // Operations of the primary interface.
    // Called by the collector after the VM's own roots.
    virtual void mark_roots() {}
    // Called at the end of a collection.
    virtual void after_collection() {}
    // Runs the task when the calling thread's current VM is this VM; answers whether it ran.
    virtual bool run_task(task& t);

    bool is_valid() const { return validity == vm_valid_tag; }
    // Whether the value's class is the VM's Stream class (stream_class.cpp).
    bool is_stream(value v) const;
    int feature_mask() const { return features; }
    // Whether the running code may use the feature: the VM has it, and the namespace the code
    // runs in (or one that encloses it) is not denied it. Confined code that asks for a
    // feature it is denied gets error 29 "operation %s is not available" with the feature's
    // name; other code gets false where the VM lacks the feature, and each caller answers as
    // it does for a missing feature.
    [[nodiscard]] bool check_feature(int feature);
    // The confined features the running code's namespace (or one enclosing it) is denied; 0
    // for code of an unconfined namespace (confinement.cpp).
    int denied_features();
    // Marks a namespace as confined: the code that runs in it, and in the classes and
    // namespaces it encloses, has none of the confined features but those granted.
    static void confine_namespace(value ns, int granted = 0);

    // The run-time limit of a call from the engine (run_time_limit, below). Every jump and
    // every script call counts the countdown down; at zero check_run_time reads the clock.
    // Once the limit has passed, every further jump or call raises the error again, so that no
    // `catch` in the running code keeps it going.
    QRL_INLINE void count_time_check() {
        if (--time_check_countdown == 0) check_run_time();
    }
    void check_run_time();
    static constexpr uint32_t time_check_interval = 4096;
    uint32_t time_check_countdown = time_check_interval;
    uint32_t run_time_limit_ms = 0; // 0: no limit
    uint32_t run_time_start = 0;
    bool run_time_expired = false;

    // The heap.
    // Zeroed memory for n bytes (rounded up to 8) in the current space; collects and grows as
    // needed; raises "Insufficient memory" when the space cannot grow. A request that fits is
    // bumped without the VM lock: only the VM's thread allocates, and the lock keeps other
    // threads' pinning out of a collection, which that path never starts.
    void* allocate(size_t n) {
#if !VANTLE_GC_STRESS
        n = n < smallest_object_size ? smallest_object_size : round_up_8(n);
        unsigned char* p = current_space->free;
        if (n < size_t(current_space->end - p)) {
            current_space->free = p + n;
            std::memset(p, 0, n);
            return p;
        }
#endif
        return allocate_slowly(n);
    }
    // The same for an object whose every byte the caller writes before anything else allocates
    // (a String's units): a request that fits is not zeroed.
    void* allocate_unfilled(size_t n) {
#if !VANTLE_GC_STRESS
        n = n < smallest_object_size ? smallest_object_size : round_up_8(n);
        unsigned char* p = current_space->free;
        if (n < size_t(current_space->end - p)) {
            current_space->free = p + n;
            return p;
        }
#endif
        return allocate_slowly(n);
    }
    // Allocation under the VM lock: a collection when the space is full, then growth.
    void* allocate_slowly(size_t n);
    void collect_garbage();
    // The value after its object moved to the current space (collector only).
    value copy_value(value v);
    // The collector's bump in the new space (collector only).
    void* collector_bump(size_t n);
    bool in_current_used(const void* p) const;
    bool in_old_space(const void* p) const;

    struct heap_statistics {
        size_t space_size;       // end - base of the current space
        size_t other_space_size; // the same of the other space
        size_t used;             // free - start
        size_t room;             // end - free
    };
    heap_statistics heap_stats() const;

    // The value stack. The checks are inline: the interpreter makes them on every push.
    void push_value(value v) {
        if (sp <= stack_limit) raise_stack_overflow();
        *--sp = v;
    }
    value pop_value() {
        return *sp++;
    }
    // Raises "Stack overflow" when fewer than n value slots are free.
    void ensure_stack(int n) {
        if (n < 0 || sp - stack_limit < n) raise_stack_overflow();
    }
    // Raises "Stack overflow" (out of line: the checks above stay small).
    [[noreturn]] void raise_stack_overflow();

    // Pinned values.
    static void pin_value(pinned_value& record, VM* vm, value v);
    // Makes the counted-object variant (type 15) of a holder of a function with the units word;
    // the holder gains one reference. Converting it back gives the function.
    static void set_function_value(tool::value& variant, script_object_holder* holder,
                                   uint32_t units);
    static void unpin_value(pinned_value& record);

    // Temporary roots: addresses of local values the collector rewrites in place. Inline: every
    // allocation that keeps values across it makes some; the newest is the usual one to end.
    QRL_INLINE void add_temporary_root(value* slot) {
        if (temporary_roots.size() < temporary_roots.capacity())
            temporary_roots.push(slot);
        else
            add_temporary_root_grown(slot);
    }
    QRL_INLINE void remove_temporary_root(value* slot) {
        int n = temporary_roots.size();
        if (n > 0 && temporary_roots[n - 1] == slot)
            temporary_roots.set_size(n - 1);
        else
            remove_inner_temporary_root(slot);
    }
    void add_temporary_root_grown(value* slot);
    void remove_inner_temporary_root(value* slot);

    void add_root_holder(root_holder* holder);
    void remove_root_holder(root_holder* holder);
    void add_collection_listener(collection_listener* listener);
    void remove_collection_listener(collection_listener* listener);
    void set_collector_hook(collector_hook function, void* parameter);

    // Accounted native allocations: the size travels in a hidden word before the block. A
    // failure throws std::bad_alloc.
    void* native_alloc(size_t size);
    void native_free(void* block);

    // Namespaces.
    // The list always holds the root scope; read without a call, as every call and return does.
    QRL_INLINE namespace_scope& current_namespace_scope() {
        return *top_scope;
    }
    // Makes the namespace the current scope's; the member caches hear of a different one.
    QRL_INLINE void set_current_namespace(value ns) {
        namespace_scope& scope = current_namespace_scope();
        if (scope.namespace_value == ns) return;
        scope.namespace_value = ns;
        caches.note_change();
    }
    value global_namespace() const {
        return root_scope.namespace_value;
    }
    // The VM's `this` when it is not `undefined`, else the current namespace.
    value this_or_namespace();

    // The accumulator.
    value& accumulator() {
        return registers[0];
    }

    // The running native call.
    // The n-th value of the argument frame counted from 1 (1 is `this`, 2 the class slot), or
    // `nothing` when n exceeds the argument count.
    value argument(int n) const;
    value callee() const {
        return arguments.callee ? *arguments.callee : undefined_value;
    }
    // The type of `this` when it is exactly the given record; otherwise error 6.
    const type_record* check_this_type(const type_record& type);
    const type_record* check_this_class(const type_record& type, const type_record& other);

    [[nodiscard]] bool get_property_of(value* object, value key, value* out);

    // Printing.
    [[nodiscard]] bool print_value(stream& out, value v);
    [[nodiscard]] bool print_value_repr(stream& out, value v);

    // Errors (errors.cpp). raise_error never returns: it puts the Error (or, for a stack
    // overflow, `null`) into the accumulator and throws error_event with the code.
    template <class... Args>
    [[noreturn]] void raise_error(qrl_error code, Args&&... args) {
        const error_argument list[] = {error_argument(std::forward<Args>(args))...,
                                       error_argument(0)};
        raise_error_with(code, list, int(sizeof...(Args)));
    }
    [[noreturn]] void raise_error_with(qrl_error code, const error_argument* args, int count);
    // Formats the caller's text with the same placeholders and raises it as code 256.
    template <class... Args>
    [[noreturn]] void raise_io_error(const char* format, Args&&... args) {
        const error_argument list[] = {error_argument(std::forward<Args>(args))...,
                                       error_argument(0)};
        raise_io_error_with(format, list, int(sizeof...(Args)));
    }
    [[noreturn]] void raise_io_error_with(const char* format, const error_argument* args,
                                          int count);
    [[noreturn]] void raise_out_of_memory();
    [[noreturn]] void raise_wrong_type(value v);
    [[noreturn]] void raise_expected_type(value v, const char* type_name);
    [[noreturn]] void raise_too_many_arguments();
    [[noreturn]] void raise_bad_argument_count();
    [[noreturn]] void raise_already_defined(value symbol);
    [[noreturn]] void raise_error_not_available();
    // The message of an error code with its placeholders filled in.
    tool::ustring format_error(qrl_error code, const error_argument* args, int count);
    tool::ustring format_message(const char* format, const error_argument* args, int count);
    // An Error object: name `Error`, the message, the stack trace of the current position, the
    // code.
    value make_error(qrl_error code, value message);
    tool::ustring stack_trace_text();
    [[nodiscard]] bool print_stack_trace(stream& out);
    // Reports an error caught where native code called into script: the accumulator (the Error,
    // or the value a script threw) printed on the error stream. "Exit" (code 0) is silent.
    // Never throws: what cannot be printed for lack of memory is left out.
    void report_error(const error_event& e) noexcept;
    // Prints "Insufficient memory" on the error stream, where a boundary answers a
    // std::bad_alloc; never throws.
    void report_out_of_memory() noexcept;
    // A host exception text raised as error 32 after the running native returns: false (and the
    // first text kept) when one is already pending.
    [[nodiscard]] bool set_pending_exception(const char16_t* text);
    void check_pending_exception();

    // Strings.
    value new_string(const char16_t* units, uint32_t count);
    // A String of count units that the caller writes before anything else allocates; only the
    // terminating zero unit (and the padding after it) is written here.
    value new_string_unfilled(uint32_t count);
    value new_string_filled(char16_t unit, uint32_t count);
    value new_string_from_object(value string);
    value new_string_from_ustring(const tool::ustring& text);
    value new_string_from_cstr(const char* text);
    value new_string_from_wcstr(const char16_t* text);
    value new_string_from_chars(const char* utf8, size_t count);
    // The units of a String from start up to end by the rule of String.substring: a negative
    // start counts from the end, a negative end from past the end; the bounds are swapped when
    // start exceeds end; `undefined` when start lies outside the string.
    value substring_range(value string, int32_t start, int32_t end);
    // The part of the String before or after the first or last occurrence of the separator (a
    // String or an Integer character code, else error 6 naming "string or char code"). When the
    // separator does not occur, the "before" forms answer the string itself and the "after"
    // forms an empty String; an empty separator occurs nowhere (string_class.cpp).
    value cut_string(value string, value separator, string_cut kind);

    // Dates: a new instance of the Date class holding the UTC tick count (date_class.cpp).
    value new_date(int64_t ticks);

    // Bytes.
    value new_bytes(const void* data, uint32_t count);
    value new_bytes_zeroed(uint32_t count);

    // Arrays, vectors and structures. Array operations follow a MovedVector to its target.
    value new_array(int32_t n);
    value array_resize(value array, int32_t n);
    value array_clone(value array);
    int32_t array_length(value array);
    value array_get(value array, int32_t index);
    void array_set(value array, int32_t index, value v);
    value* array_elements(value array);
    // A new Array of the elements from start up to end by the slice rule (negative bounds count
    // from the end); `undefined` when the start lies outside the array.
    value array_slice_range(value array, int32_t start, int32_t end);
    value new_vector(const type_record& type, uint32_t n);
    value new_structure(const type_record& type);

    // Objects, classes and namespaces.
    value new_object(value class_value);
    value new_class(value name, value base);
    value new_namespace(value name, value outer);
    // The own tuple of the key, or the null reference. With a location, also where the key
    // belongs: its hash and bucket in the hash form, bucket -1 in the chain form.
    struct property_location {
        uint32_t hash = 0;
        int32_t bucket = -1;
    };
    value find_property(value object, value key, property_location* where = nullptr);
    // Adds a tuple to the object's table (chain, then a HashTable past 8 members). Sealed and
    // frozen objects raise "Object %V is sealed".
    void add_property(value object, value key, value v, int32_t flags);
    // Links a new tuple whose key the object does not hold into its table, as add_property
    // does. Allocates, and so may collect, only when the chain turns into a HashTable or the
    // table grows: never while the object has fewer than 8 members in a chain.
    void link_property(value object, value tuple);
    // Removes an own member; sealed and frozen objects and read-only members raise. Answers
    // whether a tuple was removed.
    bool delete_property(value object, value key);
    // Reads a member of any value through the get-property handler of its type; false when
    // nothing answered.
    [[nodiscard]] bool get_property(value v, value key, value* out);
    // The member write of Objects: accessors, read-only members, the class chain, catch-alls.
    bool set_property(value object, value key, value v);
    // A new Object of the same class with copies of the own members (each chain reversed).
    value clone_object(value object);
    // Calls the get-item and set-item handlers of the value's type.
    value get_item(value v, value key);
    void set_item(value v, value key, value new_value);

    // Member lookup through the own table of a built-in class object, for the types without a
    // table of their own: accessors run with the value as `this`, other members are the value.
    [[nodiscard]] bool get_property_with_fallback(value* v, value class_object, value key,
                                                  value* out);
    // A write is handled only by an accessor found there.
    bool set_property_with_fallback(value v, value class_object, value key, value new_value);

    // Variables: names are symbols; `this` or the namespaces are searched (variables.cpp).
    [[nodiscard]] bool get_variable(value name, value* out);
    void set_variable(variable_mode mode, value name, value v);
    void define_variable(value name, value v);
    void define_constant(value name, value v);
    bool delete_variable(value name);
    void scope_set(namespace_scope& scope, variable_mode mode, value name, value v);
    // A dotted path ("a.b.c") from the namespace scopes, or from a start object; `undefined`
    // when a step finds nothing.
    value lookup_path(const char* path);
    value lookup_path_from(const char* path, value start);

    // Calls from native code. call_native runs the native function in the callee slot of the
    // top n + 1 stack values (callee, `this`, class slot, arguments), pops them and answers the
    // result (also in the accumulator). call_with_array calls any function value with `this`
    // (`null`: the namespace of the top scope record) and count values; the VM is restored when
    // an error passes.
    value call_native(int n);
    value call_with_array(const value* values, value self, value function, int count);
    // The interpreter (interpreter_loop.cpp, interpreter.cpp). execute runs the loop from the
    // program counter until a native-entry frame returns (true) or an END_TRY ends the run
    // (false). call_value and call_method perform the CALL and CALL_METHOD steps on the top
    // n + 1 stack values with the given frame descriptor: true when the call completed natively,
    // false when a script frame was pushed (execute then runs it).
    bool execute();
    bool call_value(const frame_descriptor& descriptor, int n);
    bool call_method(const frame_descriptor& descriptor, int n);
    // Runs the call of a script function (a Function or a Property) whose argument frame is
    // the top n + 1 stack values (callee, `this`, class slot, arguments) to completion, leaves
    // the result in the accumulator and pops the frame.
    void call_script(int n);
    // Native re-entry: each saves the machine, pushes the argument frame (values in argument
    // order), runs the call to its end and answers the accumulator; an error passing through
    // restores the machine and goes on to the caller.
    value call_function(namespace_scope& scope, value function, int count, const value* values);
    value call_function_list(namespace_scope& scope, const argument_list& list, value function);
    value call_method_varargs(value object, value method, int count, const value* values);
    value call_function_in(value object, value method, value lookup, int count,
                           const value* values);
    value call_scope_method(namespace_scope& scope, value object, value method, int count,
                            const value* values);
    // Moves the current stack environment and its stack parents into the heap (closures).
    void capture_environment();
    // Leaves the innermost call or block frame (the unwind operations of the descriptors).
    void return_from_call();
    void leave_block();

    // Stores the value in the slot that a `new` expression yields (constructors).
    void set_constructed_value(value v);

    // Loading and evaluating source (loading.cpp, library_import.cpp). Each makes the namespace
    // current while the code compiles and runs; compile and run-time errors go on to the caller
    // after the streams, URL and output stream changed here are restored. The VM's current file
    // URL is loading_source_name.
    value eval_text(const char16_t* text, uint32_t length, value namespace_value,
                    const tool::ustring& source_name);
    value eval_stream(stream& input, value namespace_value);
    value eval_data_text(const char16_t* text, uint32_t length, const tool::ustring& source_name);
    // Object's `eval`: compiles a String or a Stream and runs it with the `this` in the
    // namespace; `undefined` for empty text.
    value evaluate(value source, value self, value namespace_value);
    value eval_data_stream(stream& input);
    // Compiles without running, with the listener told of the declarations; null when the
    // input held no code.
    value compile_with_listener(stream& input, bool template_mode, declaration_listener* listener);
    value compile_text_with_listener(const char16_t* text, uint32_t length,
                                     const tool::ustring& name, declaration_listener* listener);
    value load_file(value namespace_value, stream& input, stream* output, int first_line);
    value include_path(value namespace_value, const tool::ustring& path, stream* output);
    value include_file(value namespace_value, const tool::ustring& name, bool must_exist);
    [[nodiscard]] bool import_library(value namespace_value, const tool::ustring& name);
    [[nodiscard]] bool load_native_library(namespace_scope& scope, const tool::ustring& file);
    // The script loader when one is set, else the VM's default loader.
    loader& active_loader();

    // Native classes (native_classes.cpp). Tables may be null; names are interned.
    type_record* define_class(const type_record* base_native, const char* name,
                              native_method* methods, native_property* properties,
                              native_constant* constants);
    type_record* define_native_type(const type_record* base_native, const char* name,
                                    native_method* methods, native_property* properties,
                                    native_constant* constants);
    void add_methods(value class_value, native_method* table);
    void add_properties(value class_value, native_property* table);
    void add_constants(value class_value, native_constant* table);
    // A script Class with the methods of Object and Class and the given properties, declared
    // in the top namespace scope.
    value define_script_class(const char* name, native_property* properties);
    // The class object of a built-in type (an instance of `Type`), a constant of the namespace.
    value define_builtin_class(value namespace_value, const char* name, const type_record& type);
    // Declares each row of a table of global functions in the top namespace scope.
    void define_global_functions(native_method* table);
    int32_t event_value_property(value name, value object, int32_t default_value);
    bool event_value_property_opt(value name, value object);
    // Runs a property row's setter; a missing one raises "Attempt to set a read-only property".
    void property_accessor_call(const native_property& property, value object, value v);
    // Reads the running native's arguments by the letters of an argument format (native.h);
    // answers the number of arguments no letter consumed, negative when optional ones were
    // absent.
    int parse_arguments(const char* format, ...);

    // Value operations (value_operations.cpp).
    value to_boolean(value v);
    bool is_truthy(value v) {
        return to_boolean(v) == true_value;
    }
    bool values_equal(value a, value b);
    int compare_values(compare_mode mode, value a, value b);
    value to_integer(value v);
    value to_float(value v);
    value to_string_value(value v);
    // The text that to_string_value would hold, without making a String.
    tool::ustring string_form(value v);
    void to_html_string(stream& out, value v);
    value concat_strings(value a, value b);
    void unary_op(unary_operator op);
    value binary_op(binary_operator op, value a, value b);
    value type_symbol(value v);
    bool instance_of(value v, value class_value,
                     class_test_mode mode = class_test_mode::raise_on_bad_class);
    bool in_operator(value object, value key);
    bool arrays_equal(value a, value b);
    int arrays_compare(compare_mode mode, value a, value b);
    // The symbol of a value's string form.
    value symbol_of(value v);

    // A CompiledCode of count slots (at least 5), all `undefined` but the bytecode (slot 0), the
    // second value (slot 1, the line table) and the source name made a symbol (slot 2;
    // `undefined` for an empty name).
    value new_compiled_code(uint32_t count, value bytecode, value second, const char* source_name);

    // Native classes and their instances.
    // A new record copied from the `CObject` template: its own root (base = itself), payload 8,
    // linked at the head of the VM's list; owned by the VM.
    type_record* new_native_type_record(const char* name, const type_record* base_native);
    value new_native_instance(const type_record& type);
    value new_native_object(const type_record& type, void* native_pointer);
    // Finalises every native instance of the current space (teardown).
    void finalize_all();

    // Element objects (the bodies belong to the script bindings). Each element has at most one
    // object, cached in the element and made on first use; `null` for no element.
    value element_object(html::block* element);
    // The element of an `Element` or `RichtextElement` instance (null once its object lost it);
    // any other value raises "Wrong type" naming "Element".
    html::block* element_of(value v);
    // The same, null for values of other types.
    html::block* element_of_or_null(value v);
    // The cached object when it lies in the current space; otherwise the cache is cleared and
    // the answer is zero (0 bits).
    value cached_element_object(html::block* element);

private:
    friend class namespace_scope;
    friend struct saved_state;

    void reserve_heap(size_t heap_argument);
    [[nodiscard]] bool grow_heap(size_t n);
    void* bump(size_t n);
    void copy_roots();
    void walk_value_stack();
    void finalize_dead(heap_space* old_space);
    value add_tuple_to_table(value object, value tuple);
    void teardown();
};

// Destroys a compiler made by compiler_of (script/compiler.h).
void destroy_compiler(compiler* c);

// The maker of the VMs that the QuarlAPI table's first slot creates: the script bindings set
// theirs (the view VM) when they attach; without one a plain VM is made.
using vm_maker = VM* (*)(int features, size_t heap_argument, size_t third_argument);
void set_vm_maker(vm_maker maker);

// The source line of a bytecode position of a code object by its line table; 0 when unknown.
int code_line(value code, int64_t position);

// The text of a String, the name of a symbol, the empty text for every other value.
tool::ustring value_to_ustring(value v);
// Dates (date_class.cpp): an instance of the VM's Date class, and the UTC tick count in its
// payload (is_date must hold).
bool is_date(VM& vm, value v);
int64_t date_ticks(value v);
// True for instances of native classes (their type uses the native-instance size handler).
bool is_native_class_instance(value v);
// A value whose type record has the base `Object`.
bool is_object_based(value v);
// Class and Namespace: the objects with a name, a catch-all property and an enclosing namespace.
bool is_class_like(value v);
bool is_class(value v);
// Script functions and accessors (base `Function` or `Property`), and natives.
bool is_script_callable(value v);
bool is_callable(value v);
// A class object of a built-in or native class (an instance of `Type`), and the type record
// it stands for.
bool is_class_object(VM& vm, value v);
const type_record* class_object_record(value class_object);

// Functions and accessors with an empty property table.
value new_function(VM& vm, value code, value environment, value self, value namespace_value);
value new_property(VM& vm, value code, value environment, value self, value namespace_value);

// Members of Objects, Classes and Namespaces beside the handlers (object_members.cpp).
value object_get_item(VM& vm, value object, value key);
void object_set_item(VM& vm, value object, value key, value v);
// Adds a read-only member; "already defined" when the key is there.
bool object_define_member(VM& vm, value object, value key, value v);
// The write used while a persistent object is loaded: no accessor runs, nothing is marked.
void object_restore_member(VM& vm, value object, value key, value v);
// The next key (mode below 2) or value (mode 2 or more, the key in value register 1) after the
// cursor, `nothing` at the end; the cursor `nothing` starts.
value object_next_key(VM& vm, value object, value* cursor, int mode);
// The text of a Class's symbol name; empty when it is not a Class or its name no symbol.
tool::string class_name_text(value class_value);

// Value operations that need no VM.
bool values_identical(value a, value b);
bool case_matches(value v, value literal);

// Holds the VM lock for its scope (the lock is re-entrant).
class vm_lock {
public:
    explicit vm_lock(VM& vm) : vm_(vm) { EnterCriticalSection(&vm_.lock); }
    ~vm_lock() { LeaveCriticalSection(&vm_.lock); }
    vm_lock(const vm_lock&) = delete;
    vm_lock& operator=(const vm_lock&) = delete;

private:
    VM& vm_;
};

// Keeps a local value a root for its scope: the collector rewrites it in place.
class temporary_root {
public:
    temporary_root(VM& vm, value& slot) : vm_(vm), slot_(&slot) { vm_.add_temporary_root(slot_); }
    ~temporary_root() { vm_.remove_temporary_root(slot_); }
    temporary_root(const temporary_root&) = delete;
    temporary_root& operator=(const temporary_root&) = delete;

private:
    VM& vm_;
    value* slot_;
};

// A list of values registered with the VM as a root holder while it exists.
class value_list : public root_holder {
public:
    explicit value_list(VM& vm) : vm_(vm) { vm_.add_root_holder(this); }
    ~value_list() { vm_.remove_root_holder(this); }
    value_list(const value_list&) = delete;
    value_list& operator=(const value_list&) = delete;

    void copy_roots(VM& vm) override;
    tool::array<value>& values() { return values_; }

private:
    VM& vm_;
    tool::array<value> values_;
};

} // namespace qrl
