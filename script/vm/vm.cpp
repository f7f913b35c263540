// The VM's construction and teardown, the thread's current VM, the value stack, namespace
// scopes, saved states, pinned values, temporary roots and the accounted native allocations.
#include "script/vm/vm.h"

#include "platform/kernel32/kernel32_memory.h"
#include "script/vm/arrays.h"
#include "script/vm/builtins.h"
#include "script/vm/call_steps.h"
#include "script/vm/handlers.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace qrl {

namespace {

// Builds and ends a script VM and keeps the records through which native code holds on to its
// values. The constructor sets up heap, value stack and root namespace, runs the built-in steps
// and then enters the VM in a process-wide table of live VMs. Teardown undoes this in a fixed
// order and serves a failed constructor too. Pinned values form a ring through their VM that
// teardown empties, so a pin may outlive its VM. Namespace scopes and saved states nest and end
// newest first. The current VM is kept per thread.
thread_local VM* current_vm = nullptr;

// The VMs that finished construction and are not torn down. The table is never destroyed, so
// that a VM ending during the process's exit still finds it.
std::mutex live_vms_lock;
std::vector<const VM*>& live_vms() {
    static std::vector<const VM*>* vms = new std::vector<const VM*>();
    return *vms;
}

void register_live(const VM* vm) {
    std::lock_guard<std::mutex> locked(live_vms_lock);
    live_vms().push_back(vm);
}

void unregister_live(const VM* vm) {
    std::lock_guard<std::mutex> locked(live_vms_lock);
    std::vector<const VM*>& vms = live_vms();
    // Removes nothing when the VM is not in the table, as when teardown runs for a constructor
    // that failed before registering.
    vms.erase(std::remove(vms.begin(), vms.end(), vm), vms.end());
}

// Native blocks carry their size in a hidden word before the block (16 bytes keep alignment).
constexpr size_t native_header = 16;

// The bytecode is the first value of the code vector. saved_state keeps an offset from this start,
// not an address, and asks for the start again when it restores.
const unsigned char* bytecode_start_of(value code) {
    const vector_layout* code_object = object_of<vector_layout>(code);
    return object_of<bytes_layout>(code_object->values()[0])->data();
}

} // namespace

// Construction.

VM::VM(int feature_mask, size_t heap_argument, size_t third) {
    // Stays 0 until construction has succeeded; teardown sets it back to 0.
    validity = 0;
    InitializeCriticalSection(&lock);
    // An empty ring points to itself, so linking and unlinking never meet a null neighbour.
    pinned_ring.previous = pinned_ring.next = &pinned_ring;
    features = feature_mask;
    third_argument = third;
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_size = info.dwPageSize;
    for (value& c : builtin_classes)
        c = undefined_value;
    root_scope.vm = this;
    root_scope.namespace_value = undefined_value;
    root_scope.saved_this = undefined_value;

    try {
        reserve_heap(heap_argument);
        stack_limit = static_cast<value*>(native_alloc(value_stack_bytes));
        // The stack grows down: stack_limit is its lowest address, stack_top lies one past its
        // highest slot, and an empty stack has sp at the top.
        stack_top = stack_limit + value_stack_bytes / sizeof(value);
        sp = fp = stack_top;

        // Made with undefined as its class, because the built-in classes do not exist until the
        // steps below have run.
        root_scope.namespace_value = new_object(undefined_value);
        scopes.push(&root_scope);

        const value globals[] = {undefined_value, nothing_value, true_value, false_value};
        // Each of these values is both the key and the content of its property.
        for (value name : globals)
            add_property(root_scope.namespace_value, name, name, 0);

        accumulator() = undefined_value;
        code = null_reference;
        registers_in_use = 1;
        environment = undefined_value;
        this_value = undefined_value;

        // The three share one instance, so teardown must take care to close it once.
        std_input = std_output = std_error = blackhole_stream_instance();
        for (const builtin_step* step = builtin_steps(); step->order != builtin_order::end;
             ++step) {
            // Steps may share an order number, but it must never fall from one step to the next.
            assert((step == builtin_steps() || int(step[-1].order) <= int(step->order)) &&
                   "built-in steps out of construction order");
            step->create(*this);
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the parts are released by
        // hand. Teardown tests each part for null and so accepts a half-built VM. The lock goes
        // last, because teardown takes it.
        teardown();
        DeleteCriticalSection(&lock);
        throw;
    }

    validity = vm_valid_tag;
    try {
        // Registered last, so is_live never answers true for a VM still under construction.
        // Growing the table may throw, hence the same cleanup again.
        register_live(this);
    } catch (...) {
        teardown();
        DeleteCriticalSection(&lock);
        throw;
    }
    // A second VM made on the same thread does not displace the first.
    if (!current_vm) current_vm = this;
}

VM::~VM() {
    teardown();
    if (pending_exception) {
        // Released with std::free, so the block must come from malloc and not from new or
        // native_alloc.
        std::free(pending_exception);
        pending_exception = nullptr;
    }
    temporary_roots.clear();
    loading_source_name.clear();
    collection_listeners.clear();
    root_holders.clear();
    open_storages.clear();
    DeleteCriticalSection(&lock);
}

void VM::teardown() {
    // Goes first, while heap, stack and live entry are still in place.
    if (compiler_instance) {
        destroy_compiler(compiler_instance);
        compiler_instance = nullptr;
    }
    // Done before anything else is released, so that holders asked from now on answer that their
    // VM is gone.
    unregister_live(this);
    vm_lock locked(*this);
    if (current_vm == this) current_vm = nullptr;
    stream* closed[3] = {nullptr, nullptr, nullptr};
    stream** standard[3] = {&std_input, &std_output, &std_error};
    for (int i = 0; i < 3; ++i) {
        stream* s = *standard[i];
        *standard[i] = nullptr;
        // Closes each distinct stream once: if all three are the same, the first pass closes it
        // and the others skip it. The VM's pointer is already null when close runs.
        if (!s || s == closed[0] || s == closed[1]) continue;
        closed[i] = s;
        static_cast<void>(s->close()); // the machine ends whatever the stream answers
    }
    // Finalizers work on heap objects, so they run before the reservation is released. Without a
    // current space there was no heap yet.
    if (current_space) finalize_all();
    for (stream*& record : standard_stream_records) {
        delete record;
        record = nullptr;
    }
    // The records belong to native owners and are only detached, not deleted. Their null VM makes
    // a later unpin_value return at once.
    while (pinned_ring.next && pinned_ring.next != &pinned_ring) {
        pinned_value* p = pinned_ring.next;
        pinned_ring.next = p->next;
        p->vm = nullptr;
        p->previous = p->next = nullptr;
        p->v = value();
    }
    pinned_ring.previous = pinned_ring.next = &pinned_ring;
    if (reservation) {
        VirtualFree(reservation, 0, MEM_RELEASE);
        reservation = nullptr;
        current_space = other_space = nullptr;
    }
    if (stack_limit) {
        native_free(stack_limit);
        stack_limit = stack_top = sp = fp = nullptr;
    }
    while (native_types) {
        // The link lies inside the block, so it is read before the block is freed.
        type_record* next = native_types->next_native;
        native_free(native_types);
        native_types = next;
    }
    scopes.clear();
    top_scope = &root_scope;
    // Makes the root scope's own destructor do nothing, since the scope list is already empty.
    root_scope.vm = nullptr;
    validity = 0;
}

VM* VM::current() {
    return current_vm;
}

// Compares addresses and never reads through vm, so it may be asked about a pointer whose VM has
// been destroyed.
bool VM::is_live(const VM* vm) {
    if (!vm) return false;
    std::lock_guard<std::mutex> locked(live_vms_lock);
    const std::vector<const VM*>& vms = live_vms();
    return std::find(vms.begin(), vms.end(), vm) != vms.end();
}

bool VM::run_task(task& t) {
    // A task runs only on a thread where this VM is current. Otherwise it is refused, not queued.
    if (current_vm != this) return false;
    t.run(*this);
    return true;
}

// The value stack.

void VM::raise_stack_overflow() {
    raise_error(qrl_error::stack_overflow);
}

// Namespaces.

namespace_scope::namespace_scope(VM& machine, value ns)
    : vm(&machine), namespace_value(ns), saved_this(machine.this_value) {
    machine.scopes.push(this); // first: a push that throws leaves the machine as it was
    machine.top_scope = this;
    machine.this_value = ns;
    machine.caches.note_change();
}

namespace_scope::~namespace_scope() {
    // The root scope is never popped, and a scope that outlives its VM's teardown finds an empty
    // list and leaves the machine alone.
    if (!vm || vm->scopes.size() < 2) return;
    namespace_scope* top = vm->scopes.pop();
    vm->top_scope = vm->scopes[vm->scopes.size() - 1];
    vm->caches.note_change();
    assert(top == this && "namespace scopes end in the reverse order of their start");
    vm->this_value = top->saved_this;
}

// Only undefined falls back to the namespace; a null this is kept.
value VM::this_or_namespace() {
    return this_value != undefined_value ? this_value : current_namespace_scope().namespace_value;
}

// Saved interpreter states.

saved_state::saved_state(VM& machine)
    : vm(&machine), namespace_value(machine.current_namespace_scope().namespace_value),
      this_value(machine.this_value), stack_pointer(machine.sp), frame_pointer(machine.fp),
      environment(machine.environment), code(machine.code), pc_offset(0),
      has_code(!is_null_reference(machine.code) && machine.pc), linked(true),
      previous(machine.saved_states) {
    // Kept relative to the start of the bytecode, because restore looks that start up anew.
    if (has_code) pc_offset = uint32_t(machine.pc - machine.code_start);
    machine.saved_states = this;
}

// Only takes the state off the list. The machine's registers change in restore alone.
saved_state::~saved_state() {
    unlink();
}

void saved_state::restore() {
    // Only the newest state can be restored, and only once, since restore ends by unlinking it.
    if (!linked || vm->saved_states != this) return;
    vm->set_current_namespace(namespace_value);
    vm->this_value = this_value;
    vm->sp = stack_pointer;
    vm->fp = frame_pointer;
    // An environment that moved into the heap since stands for its copy: the current
    // environment is never a moved one (unmoved_slot's walk relies on it).
    vm->environment = resolved_environment(environment);
    if (has_code) {
        vm->code = code;
        vm->code_start = bytecode_start_of(code);
        vm->pc = vm->code_start + pc_offset;
    } else {
        // A state saved while no code was running puts the machine back to having none.
        vm->code = null_reference;
        vm->code_start = vm->pc = nullptr;
    }
    unlink();
}

void saved_state::unlink() {
    if (!linked || vm->saved_states != this) return;
    vm->saved_states = previous;
    linked = false;
}

// Pinned values.

pinned_value::pinned_value(VM* machine, value x) {
    VM::pin_value(*this, machine, x);
}

// A copy joins the ring as a record of its own, so either may end first. Copying a cleared pin
// pins nothing.
pinned_value::pinned_value(const pinned_value& other) {
    VM::pin_value(*this, other.vm, other.v);
}

pinned_value& pinned_value::operator=(const pinned_value& other) {
    if (this != &other) VM::pin_value(*this, other.vm, other.v);
    return *this;
}

pinned_value::~pinned_value() {
    VM::unpin_value(*this);
}

void pinned_value::set(VM* machine, value x) {
    VM::pin_value(*this, machine, x);
}

void pinned_value::clear() {
    VM::unpin_value(*this);
}

void VM::pin_value(pinned_value& record, VM* machine, value v) {
    // With the same VM the record keeps its place in the ring and only the value changes.
    if (record.vm && record.vm == machine) {
        vm_lock locked(*machine);
        record.v = v;
        return;
    }
    // Leaves the old VM's ring under that VM's lock before the new lock is taken, so this function
    // never holds both.
    unpin_value(record);
    if (!machine) return;
    vm_lock locked(*machine);
    pinned_value& sentinel = machine->pinned_ring;
    // Inserts just before the sentinel, at the tail: a ring of sentinel and A becomes sentinel, A,
    // B.
    record.next = &sentinel;
    record.previous = sentinel.previous;
    sentinel.previous->next = &record;
    sentinel.previous = &record;
    record.vm = machine;
    record.v = v;
}

void VM::unpin_value(pinned_value& record) {
    VM* machine = record.vm;
    // Also covers a second unpin and a pin whose VM has been torn down, since both leave the VM
    // pointer null.
    if (!machine) return;
    vm_lock locked(*machine);
    record.previous->next = record.next;
    record.next->previous = record.previous;
    record.previous = record.next = nullptr;
    record.vm = nullptr;
    record.v = value();
}

// Temporary roots, holders and listeners.

// Growing the list, and a root that is not the newest (searched from the end): out of line, so
// that the usual push and pop need no frame.
void VM::add_temporary_root_grown(value* slot) {
    temporary_roots.push(slot);
}

void VM::remove_inner_temporary_root(value* slot) {
    // If a slot was added twice, only its newest entry goes; a slot not in the list changes
    // nothing.
    for (int i = temporary_roots.size() - 1; i >= 0; --i)
        if (temporary_roots[i] == slot) {
            temporary_roots.remove(i);
            return;
        }
}

void VM::add_root_holder(root_holder* holder) {
    vm_lock locked(*this);
    // The list stores the bare pointer, so a holder must be removed before it is destroyed.
    root_holders.push(holder);
}

void VM::remove_root_holder(root_holder* holder) {
    vm_lock locked(*this);
    root_holders.remove_value(holder);
}

void VM::add_collection_listener(collection_listener* listener) {
    vm_lock locked(*this);
    collection_listeners.push(listener);
}

void VM::remove_collection_listener(collection_listener* listener) {
    vm_lock locked(*this);
    collection_listeners.remove_value(listener);
}

void VM::set_collector_hook(collector_hook function, void* parameter) {
    vm_lock locked(*this);
    // There is one hook: a new one replaces the old together with its parameter.
    hook = function;
    hook_parameter = parameter;
}

// Native allocations.

void* VM::native_alloc(size_t size) {
    // Without this test a size within 16 bytes of SIZE_MAX would wrap to a tiny request. A size of
    // 100 asks malloc for 116 bytes and returns the address 16 bytes in.
    if (size > SIZE_MAX - native_header) throw std::bad_alloc();
    unsigned char* block = static_cast<unsigned char*>(std::malloc(size + native_header));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<size_t*>(block) = size;
    native_bytes += size;
    ++native_allocation_count;
    return block + native_header;
}

void VM::native_free(void* p) {
    if (!p) return;
    // Takes only pointers from native_alloc, since the size is read from the header before them.
    // The counter drops by the size asked for, without the header.
    unsigned char* block = static_cast<unsigned char*>(p) - native_header;
    native_bytes -= *reinterpret_cast<size_t*>(block);
    --native_allocation_count;
    std::free(block);
}

// The running native call.

value VM::argument(int n) const {
    // Arguments count from 1 and lie below the callee: argument 2 is callee[-2]. The checks below
    // take argument 1 as this. Outside a call or past the count the answer is nothing_value.
    if (n < 1 || n > arguments.count || !arguments.callee) return nothing_value;
    return arguments.callee[-n];
}

const type_record* VM::check_this_type(const type_record& type) {
    value self = argument(1);
    const type_record* t = class_of(self);
    // The record must be this very one; a related type does not pass.
    if (t != &type) raise_error(qrl_error::expected_type, self, type.name);
    return t;
}

const type_record* VM::check_this_class(const type_record& type, const type_record& other) {
    value self = argument(1);
    const type_record* t = class_of(self);
    // The error names only the first type, though the second is accepted too.
    if (t != &type && t != &other) raise_error(qrl_error::expected_type, self, type.name);
    return t;
}

bool VM::get_property_of(value* object, value key, value* out) {
    const type_record* t = class_of(*object);
    // A value without a type record has no properties and gives false. The address of the caller's
    // slot is passed on, not a copy of the value.
    return t && t->get_property(*this, object, key, out);
}

// Printing.

bool VM::print_value(stream& out, value v) {
    return out.print(*this, v);
}

bool VM::print_value_repr(stream& out, value v) {
    // Arrays bypass their type's own print function. Values without a type record get the default
    // form.
    if (is_array(v)) return array_print_plain(*this, v, out);
    const type_record* t = class_of(v);
    return t ? t->print(*this, v, out, 0) : default_print(*this, v, out, 0);
}

} // namespace qrl
