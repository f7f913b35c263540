// The script engine's function table for hosts and native libraries, and the export QuarlAPI
// that answers it. Each slot checks its machine against the table of live VMs first.
#include "api/include/vantle_quarl.h"

#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/quarl_api_loading.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace qrl {

namespace {

// The host's records are the engine's own rows and pinned values.
static_assert(sizeof(QuarlValue) == sizeof(value), "a script value is 64 bits");
// define_native_class hands the host's method array to the engine by a cast, without converting
// the rows, so a field at another offset would be read as the wrong one.
static_assert(sizeof(QuarlMethodRow) == sizeof(native_method) &&
                  offsetof(QuarlMethodRow, name) == offsetof(native_method, name) &&
                  offsetof(QuarlMethodRow, function) == offsetof(native_method, function) &&
                  offsetof(QuarlMethodRow, extra) == offsetof(native_method, extra),
              "a method row is a native_method");
static_assert(sizeof(QuarlPropertyRow) == sizeof(native_property) &&
                  offsetof(QuarlPropertyRow, getter) == offsetof(native_property, getter) &&
                  offsetof(QuarlPropertyRow, setter) == offsetof(native_property, setter) &&
                  offsetof(QuarlPropertyRow, extra) == offsetof(native_property, extra),
              "a property row is a native_property");
// api_pin builds a pinned_value inside the host's record and api_unpin casts the record back.
// Because of the previous and next links, a record must stay at its address while it is pinned.
static_assert(sizeof(QuarlPinnedValue) == sizeof(pinned_value) &&
                  offsetof(QuarlPinnedValue, value) == offsetof(pinned_value, v) &&
                  offsetof(QuarlPinnedValue, vm) == offsetof(pinned_value, vm) &&
                  offsetof(QuarlPinnedValue, previous) == offsetof(pinned_value, previous) &&
                  offsetof(QuarlPinnedValue, next) == offsetof(pinned_value, next),
              "a pinned-value record is a pinned_value");
// The count catches a slot added to or removed from the struct, but not two slots of the same
// signature exchanged, so the initializer of the table has to follow the struct's order by hand.
static_assert(sizeof(QuarlFunctionTable) == 74 * sizeof(void*), "the table has 74 slots");

// As an answer, zero means that there was no live machine or that the operation failed; as an
// argument it means "not given", as for the namespace, the class or the receiver. It is a
// different answer from nothing, undefined and null, which are script values.
constexpr QuarlValue zero = 0;

value v_of(QuarlValue v) {
    return value(v);
}
QuarlValue q_of(value v) {
    return v.bits;
}
// The handle is the VM's own address, which is what lets live_vm compare it with the known
// machines.
HVM handle_of(VM& vm) {
    return reinterpret_cast<HVM>(&vm);
}

VM* live(HVM handle) {
    return live_vm(handle);
}

// True while script or a native runs in the VM: an error raised now reaches a caller inside
// the engine that handles it.
bool inside_vm_call(const VM& vm) {
    return vm.arguments.callee || vm.saved_states || vm.loop_depth > 0;
}

// Runs the body. Inside a VM call its script errors go on to the script's caller; called by a
// host while nothing runs, they would leave through C code, so they are printed on the error
// stream and the failure value is answered.
template <class R, class F>
R guarded(VM& vm, R failure, F&& body) {
    // The body runs outside the try here, so its exception passes through. The same failing
    // api_set_prop therefore raises in the script when a native calls it, but answers false and
    // prints the error when an idle host does.
    if (inside_vm_call(vm)) return body();
    try {
        return body();
    } catch (const error_event& e) {
        vm.report_error(e);
    } catch (const std::bad_alloc&) {
        vm.report_out_of_memory();
    }
    return failure;
}

// A class object that stands for a type record the VM made (a native class).
bool is_native_class_object(VM& vm, value v) {
    // The record may be read only once the value is known to be a class object.
    if (!is_class_object(vm, v)) return false;
    const type_record* record = class_object_record(v);
    // A class object whose record is not in this VM's list answers false, so it serves neither as
    // a base in define_native_class nor as the class in api_create_object.
    for (const type_record* t = vm.native_types; t; t = t->next_native)
        if (t == record) return true;
    return false;
}

// Machines.

std::atomic<vm_maker> installed_vm_maker{nullptr};

// Uses the maker installed by set_vm_maker if there is one, otherwise makes a plain VM. Any
// exception becomes a null handle, since the caller may be C code.
HVM api_create_vm(int features, size_t heap_argument, size_t third_argument) {
    try {
        vm_maker maker = installed_vm_maker.load();
        VM* vm = maker ? maker(features, heap_argument, third_argument)
                       : new VM(features, heap_argument, third_argument);
        // This reference belongs to the host, which gives it back through api_release_vm.
        vm->add_ref();
        return handle_of(*vm);
    } catch (...) {
        return nullptr;
    }
}

// -1 stands for a handle that names no live VM; otherwise the answer is what release returns.
int api_release_vm(HVM handle) {
    VM* vm = live(handle);
    return vm ? int(vm->release()) : -1;
}

void api_collect_garbage(HVM handle) {
    if (VM* vm = live(handle))
        guarded(*vm, false, [&] {
            // The body answers a bool only because guarded needs a result; the slot itself reports
            // nothing.
            vm->collect_garbage();
            return true;
        });
}

HVM api_get_current_vm() {
    VM* vm = VM::current();
    return vm ? handle_of(*vm) : nullptr;
}

QuarlValue api_get_global_namespace(HVM handle) {
    VM* vm = live(handle);
    return vm ? q_of(vm->global_namespace()) : zero;
}

QuarlValue api_get_current_namespace(HVM handle) {
    VM* vm = live(handle);
    return vm ? q_of(vm->current_namespace_scope().namespace_value) : zero;
}

// Predicates.

bool api_is_int(QuarlValue v) {
    return is_integer(v_of(v));
}
bool api_is_float(QuarlValue v) {
    return is_float(v_of(v));
}
bool api_is_symbol(QuarlValue v) {
    return is_symbol(v_of(v));
}
bool api_is_string(QuarlValue v) {
    return is_string(v_of(v));
}
bool api_is_array(QuarlValue v) {
    return is_array(v_of(v));
}
bool api_is_object(QuarlValue v) {
    return has_base(v_of(v), object_type);
}
bool api_is_native_object(QuarlValue v) {
    return is_native_class_instance(v_of(v));
}
bool api_is_function(QuarlValue v) {
    return has_base(v_of(v), function_type);
}
bool api_is_native_function(QuarlValue v) {
    return is_native_method(v_of(v));
}

// The slot takes no handle, so the test runs on the current VM and answers false when there is
// none. No guard surrounds it: false_on_bad_class turns a class operand that is not object-like
// into false where instanceof in a script would raise.
bool api_is_instance_of(QuarlValue v, QuarlValue class_value) {
    VM* vm = VM::current();
    return vm && v != zero &&
           vm->instance_of(v_of(v), v_of(class_value), class_test_mode::false_on_bad_class);
}

bool api_is_undefined(QuarlValue v) {
    return v_of(v) == undefined_value;
}
bool api_is_nothing(QuarlValue v) {
    return v_of(v) == nothing_value;
}
bool api_is_null(QuarlValue v) {
    return v_of(v) == null_value;
}
// Compares with the value true itself and converts nothing, so the Integer 1 answers false here
// and in api_is_false.
bool api_is_true(QuarlValue v) {
    return v_of(v) == true_value;
}
bool api_is_false(QuarlValue v) {
    return v_of(v) == false_value;
}

bool api_is_native_class(HVM handle, QuarlValue v) {
    VM* vm = live(handle);
    return vm && is_native_class_object(*vm, v_of(v));
}

bool api_is_error(QuarlValue v) {
    // The type is read from the object, so the value must first be known to be a heap reference.
    // The comparison is with exactly this type, not with its bases as in api_is_object.
    return is_heap_reference(v_of(v)) && type_of_object(v_of(v)) == &error_type;
}

bool api_is_bytes(QuarlValue v) {
    return is_heap_reference(v_of(v)) && type_of_object(v_of(v)) == &bytes_type;
}

// Readers.

bool api_get_int(QuarlValue v, int* out) {
    // The readers do not convert: an Integer 2 fails api_get_float and a Float 2.0 fails here.
    // When they answer false, the host's variables keep what they held.
    if (!out || !is_integer(v_of(v))) return false;
    *out = integer_of(v_of(v));
    return true;
}

bool api_get_float(QuarlValue v, double* out) {
    if (!out || !is_float(v_of(v))) return false;
    *out = float_of(v_of(v));
    return true;
}

bool api_get_bool(QuarlValue v, bool* out) {
    if (!out || (v_of(v) != true_value && v_of(v) != false_value)) return false;
    *out = v_of(v) == true_value;
    return true;
}

bool api_get_symbol_name(QuarlValue v, const char** out) {
    if (!out || !is_symbol(v_of(v))) return false;
    const char* name = symbol_name(symbol_id(v_of(v)));
    // An id without a name answers false, so a host that gets true never receives a null name.
    if (!name) return false;
    *out = name;
    return true;
}

bool api_get_string(QuarlValue v, const VANTLE_UTF16** units, uint32_t* length) {
    if (!units || !length || !is_string(v_of(v))) return false;
    // The host gets a pointer to the string's own units, not a copy, so it should copy them before
    // calling anything that may collect. The length counts UTF-16 units: a character outside the
    // basic plane counts as 2.
    const string_layout* s = object_of<string_layout>(v_of(v));
    *units = s->units();
    *length = s->length;
    return true;
}

bool api_get_bytes(QuarlValue v, const unsigned char** data, uint32_t* length) {
    if (!data || !length || !api_is_bytes(v)) return false;
    // As with strings, this is the object's own data and no copy of it.
    const bytes_layout* b = object_of<bytes_layout>(v_of(v));
    *data = b->data();
    *length = b->length;
    return true;
}

// Makers.

QuarlValue api_nothing_value() {
    return q_of(nothing_value);
}
QuarlValue api_undefined_value() {
    return q_of(undefined_value);
}
QuarlValue api_null_value() {
    return q_of(null_value);
}
QuarlValue api_bool_value(bool b) {
    return q_of(make_boolean(b));
}
QuarlValue api_int_value(int n) {
    return q_of(make_integer(n));
}
QuarlValue api_float_value(double d) {
    return q_of(make_float(d));
}

QuarlValue api_string_value(HVM handle, const VANTLE_UTF16* text, uint32_t length) {
    VM* vm = live(handle);
    if (!vm) return zero;
    // A null text makes an empty string whatever the length. With a text, length 0 means "up to
    // the terminator", so the text must then end in a zero unit. For the units a, b, 0, c, length
    // 0 gives the 2 units "ab", while length 4 keeps all four, the zero included.
    if (!text)
        length = 0;
    else if (length == 0)
        while (text[length])
            ++length;
    return guarded(*vm, zero, [&] { return q_of(vm->new_string(text, length)); });
}

// Takes no handle because the symbol table belongs to the process. With no VM to report to,
// running out of memory simply answers zero.
QuarlValue api_symbol_value(const char* name) {
    if (!name) return zero;
    try {
        return q_of(symbol_value_from_cstr(name));
    } catch (const std::bad_alloc&) {
        return zero;
    }
}

QuarlValue api_bytes_value(HVM handle, const void* data, uint32_t length) {
    VM* vm = live(handle);
    if (!vm) return zero;
    // Unlike in api_string_value, length 0 with data given stays 0: bytes have no terminator to
    // look for.
    if (!data) length = 0;
    return guarded(*vm, zero, [&] { return q_of(vm->new_bytes(data, length)); });
}

QuarlValue api_to_string(HVM handle, QuarlValue v) {
    VM* vm = live(handle);
    if (!vm) return zero;
    return guarded(*vm, zero, [&] { return q_of(vm->to_string_value(v_of(v))); });
}

// Native classes.

// Copies an instance and tells the host where it went (the type's moved notification).
value copy_and_notify(VM& vm, value v) {
    value moved = cobject_type.copy(vm, v);
    // An unchanged reference means that the instance did not move, so the host is not told.
    if (moved == v) return moved;
    native_instance_layout* n = object_of<native_instance_layout>(moved);
    // The hook is read from the moved instance's type, where define_native_class stored it. It
    // receives the native pointer and the new reference, so that a host that keeps the reference
    // can replace it.
    auto notify = reinterpret_cast<QuarlMovedNotification>(n->object.type->host_hook);
    if (notify) notify(n->native_pointer(), q_of(moved));
    return moved;
}

// Kinds other than Float and String are read as Integers. A String constant is allocated in the
// VM's heap, so making one may collect.
value constant_value(VM& vm, const QuarlConstantDef& entry) {
    switch (entry.kind) {
    case QUARL_CONSTANT_FLOAT:
        return make_float(entry.value.number);
    case QUARL_CONSTANT_STRING:
        return vm.new_string_from_wcstr(entry.value.text);
    default:
        return make_integer(entry.value.integer);
    }
}

// Makes the class in the namespace, then overlays the handlers the host gave, then adds the
// constants. It runs under the guard of api_define_class, so a script error on the way ends it
// there or goes on to the calling script.
QuarlValue define_native_class(VM& vm, const QuarlClassDef& def, value namespace_value) {
    const type_record* base = nullptr;
    if (def.base != zero) {
        // A base has to be a native class of this same VM; anything else answers zero before a
        // class is made.
        if (!is_native_class_object(vm, v_of(def.base))) return zero;
        base = class_object_record(v_of(def.base));
    }
    type_record* record;
    {
        // The namespace is current only for define_class; the block ends the scope before the
        // handlers and constants are set.
        namespace_scope scope(vm, namespace_value);
        record = vm.define_class(base, def.name, reinterpret_cast<native_method*>(def.methods),
                                 reinterpret_cast<native_property*>(def.properties), nullptr);
    }
    if (!record) return zero;
    // A handler the host leaves null keeps what define_class put in the record.
    if (def.get_item) record->get_item = function_cast<get_item_handler>(def.get_item);
    if (def.set_item) record->set_item = function_cast<set_item_handler>(def.set_item);
    if (def.finalizer) record->finalizer = function_cast<finalizer_hook>(def.finalizer);
    if (def.next_element)
        record->next_element = function_cast<next_element_handler>(def.next_element);
    if (def.moved) {
        // The hook and the copy function are set together, because copy_and_notify is what calls
        // the hook. Without a hook the record keeps its ordinary copy, and no notification is
        // made.
        record->host_hook = reinterpret_cast<void*>(def.moved);
        record->copy = copy_and_notify;
    }
    // The constants end at the first entry whose name is null or empty; a null table has none.
    for (const QuarlConstantDef* entry = def.constants; entry && entry->name && entry->name[0];
         ++entry) {
        value v = constant_value(vm, *entry);
        // The class object is read from the record again for each constant and for the answer
        // below, since making a String constant may collect and move it. The symbol is made
        // without the VM, so it cannot move the fresh value v.
        object_define_member(vm, record->class_object, symbol_value_from_cstr(entry->name), v);
    }
    return q_of(record->class_object);
}

QuarlValue api_define_class(HVM handle, const QuarlClassDef* def, QuarlValue namespace_value) {
    VM* vm = live(handle);
    if (!vm || !def || !def->name) return zero;
    // Without a namespace the class goes into the global one. A given value must be object-like,
    // or nothing is defined.
    value target = namespace_value == zero ? vm->global_namespace() : v_of(namespace_value);
    if (!is_object_like(target)) return zero;
    return guarded(*vm, zero, [&] { return define_native_class(*vm, *def, target); });
}

QuarlValue api_create_object(HVM handle, QuarlValue class_value) {
    VM* vm = live(handle);
    if (!vm) return zero;
    return guarded(*vm, zero, [&] {
        // No class means a plain Object. A value that is not a native class of this VM answers
        // null, which the host can tell from the zero of a dead handle or a reported error.
        if (class_value == zero)
            return q_of(vm->new_object(vm->builtin_classes[int(builtin_class::Object)]));
        value c = v_of(class_value);
        if (!is_native_class_object(*vm, c)) return q_of(null_value);
        return q_of(class_object_record(c)->new_instance(*vm, c));
    });
}

// Objects.

bool api_set_prop(HVM handle, QuarlValue object, QuarlValue key, QuarlValue v) {
    VM* vm = live(handle);
    if (!vm) return false;
    // A value without a type record answers false before any handler runs.
    const type_record* t = class_of(v_of(object));
    if (!t) return false;
    return guarded(*vm, false,
                   [&] { return t->set_property(*vm, v_of(object), v_of(key), v_of(v)); });
}

QuarlValue api_get_prop(HVM handle, QuarlValue object, QuarlValue key) {
    VM* vm = live(handle);
    if (!vm) return zero;
    return guarded(*vm, zero, [&] {
        value out = nothing_value;
        // A missing property and one that holds nothing both answer undefined, so a host cannot
        // tell them from a property set to undefined. Zero is left for a dead handle or a reported
        // error.
        if (!vm->get_property(v_of(object), v_of(key), &out)) return q_of(undefined_value);
        return q_of(nothing_to_undefined(out));
    });
}

bool api_for_each_prop(HVM handle, QuarlValue object, QuarlPropertyCallback callback,
                       void* parameter) {
    VM* vm = live(handle);
    if (!vm || !callback) return true;
    guarded(*vm, false, [&] {
        object_iterator members(*vm, v_of(object), object_iterator::load_persistent);
        value key;
        value member;
        // The callback ends the walk early by answering false; the slot answers true then just as
        // after a full walk.
        while (members.next(key, member))
            if (!callback(handle, q_of(key), q_of(member), parameter)) break;
        return true;
    });
    return true;
}

// The native pointer lies in the payload of instances that have room for one.
native_instance_layout* native_instance(QuarlValue v) {
    if (!is_native_class_instance(v_of(v))) return nullptr;
    native_instance_layout* n = object_of<native_instance_layout>(v_of(v));
    return n->object.type->payload_size >= sizeof(void*) ? n : nullptr;
}

// Null can mean that the value has no room for a pointer or that none has been set.
void* api_get_native_data(QuarlValue v) {
    native_instance_layout* n = native_instance(v);
    return n ? n->native_pointer() : nullptr;
}

// Answers the pointer it stored, so storing null looks the same to the host as a value that cannot
// hold one.
void* api_set_native_data(QuarlValue v, void* data) {
    native_instance_layout* n = native_instance(v);
    if (!n) return nullptr;
    n->set_native_pointer(data);
    return data;
}

// Arrays.

QuarlValue api_create_array(HVM handle, int n) {
    VM* vm = live(handle);
    if (!vm) return zero;
    return guarded(*vm, zero, [&] { return q_of(vm->new_array(n)); });
}

bool api_set_element(HVM handle, QuarlValue array, int index, QuarlValue v) {
    VM* vm = live(handle);
    // The array does not grow here. With length 3, index 2 is the last that is accepted and index
    // 3 answers false; api_set_array_size has to make room first.
    if (!vm || !is_array(v_of(array)) || index < 0 || index >= vm->array_length(v_of(array)))
        return false;
    // Nothing is stored as undefined, so this slot leaves no nothing value in an element.
    vm->array_set(v_of(array), index, nothing_to_undefined(v_of(v)));
    return true;
}

QuarlValue api_get_element(HVM handle, QuarlValue array, int index) {
    VM* vm = live(handle);
    if (!vm) return zero;
    // A value that is not an array and an index out of range both answer nothing, while zero is
    // left for a dead handle.
    if (!is_array(v_of(array)) || index < 0 || index >= vm->array_length(v_of(array)))
        return q_of(nothing_value);
    return q_of(vm->array_get(v_of(array), index));
}

QuarlValue api_set_array_size(HVM handle, QuarlValue array, int n) {
    VM* vm = live(handle);
    if (!vm) return zero;
    if (!is_array(v_of(array))) return q_of(nothing_value);
    // The answer is the value array_resize returns, not the one passed in.
    return guarded(*vm, zero, [&] { return q_of(vm->array_resize(v_of(array), n)); });
}

int api_get_array_size(HVM handle, QuarlValue array) {
    VM* vm = live(handle);
    return vm && is_array(v_of(array)) ? vm->array_length(v_of(array)) : 0;
}

// Calls.

bool api_call_function(HVM handle, QuarlValue self, QuarlValue function, int argc,
                       const QuarlValue* argv, QuarlValue* out) {
    VM* vm = live(handle);
    value f = v_of(function);
    if (!vm || (!is_function(f) && !is_native_method(f)) || argc < 0 || (argc > 0 && !argv))
        return false;
    // A script function runs in the namespace stored in it when that is object-like. Native
    // methods, and functions without such a namespace, run in the global one.
    value namespace_value = vm->global_namespace();
    if (is_function(f)) {
        value own = object_of<function_layout>(f)->namespace_value;
        if (is_object_like(own)) namespace_value = own;
    }
    // A receiver that is not given becomes null.
    value receiver = self == zero ? null_value : v_of(self);
    // Unlike guarded, this catches even when script is already running in the VM: an error in the
    // called function is reported here and the calling script sees only the answer false.
    try {
        namespace_scope scope(*vm, namespace_value);
        value result = vm->call_with_array(reinterpret_cast<const value*>(argv), receiver, f, argc);
        if (out) *out = q_of(result);
        return true;
    } catch (const error_event& e) {
        vm->report_error(e);
        // After a script error out is still written, with the accumulator, so the host must go by
        // the answer and not by out. After running out of memory out is left as it was.
        if (out) *out = q_of(vm->accumulator());
    } catch (const std::bad_alloc&) {
        vm->report_out_of_memory();
    }
    return false;
}

// The running native call.

void api_throw_error(HVM handle, const VANTLE_UTF16* text) {
    // A second text while one is pending is dropped: the first one is raised.
    if (VM* vm = live(handle)) static_cast<void>(vm->set_pending_exception(text));
}

int api_get_argc(HVM handle) {
    VM* vm = live(handle);
    // Outside a native call there is no callee, and the count is 0.
    return vm && vm->arguments.callee ? vm->arguments.count : 0;
}

QuarlValue api_get_arg(HVM handle, int n) {
    VM* vm = live(handle);
    if (!vm) return zero;
    // The host counts its arguments from 0 and the VM from 1, so the host's 0 asks for argument 1.
    // The test for negative n keeps -1 from reaching argument 0.
    return q_of(n < 0 ? nothing_value : vm->argument(n + 1));
}

bool api_get_value_by_path(HVM handle, QuarlValue* out, const char* path) {
    VM* vm = live(handle);
    if (!vm || !out || !path) return false;
    return guarded(*vm, false, [&] {
        value v = vm->lookup_path(path);
        // A path that leads to undefined or nothing counts as not found and leaves out alone; one
        // that leads to null is found.
        if (v == undefined_value || v == nothing_value) return false;
        *out = q_of(v);
        return true;
    });
}

// Pinned values and rows.

void api_pin(HVM handle, QuarlPinnedValue* record) {
    VM* vm = live(handle);
    if (!vm || !record) return;
    // The constructor runs on the host's raw memory, so the record needs no preparation. Pinning a
    // record that is still pinned would overwrite its links; it must be unpinned first.
    pinned_value* p = new (record) pinned_value();
    VM::pin_value(*p, vm, value());
}

// Needs no handle, as the record holds its VM. The record must have gone through api_pin, because
// its links are read as they stand.
void api_unpin(QuarlPinnedValue* record) {
    if (record) VM::unpin_value(*reinterpret_cast<pinned_value*>(record));
}

QuarlMethodRow* api_init_method_row(HVM, QuarlMethodRow* row) {
    // Only the type is filled in; the name, function and extra stay the host's. The handle is not
    // used, since the type is the same for every VM.
    if (row) row->type = &native_function_type;
    return row;
}

QuarlPropertyRow* api_init_property_row(HVM, QuarlPropertyRow* row) {
    if (row) row->type = &native_property_type;
    return row;
}

// A host callback as a task; a VM that posts it elsewhere keeps its own reference.
class callback_task : public task {
public:
    // Keeps the parameter as a bare pointer, so what it points to must last until the callback has
    // run, which may be after api_invoke_on_vm_thread has returned.
    callback_task(QuarlTaskCallback callback, void* parameter)
        : callback_(callback), parameter_(parameter) {}
    void run(VM& vm) override { callback_(handle_of(vm), parameter_); }

private:
    QuarlTaskCallback callback_;
    void* parameter_;
};

bool api_invoke_on_vm_thread(HVM handle, QuarlTaskCallback callback, void* parameter) {
    VM* vm = live(handle);
    if (!vm || !callback) return false;
    // This handle keeps the task alive during run_task and drops its reference on return.
    tool::handle<task> t;
    try {
        t = new callback_task(callback, parameter);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return vm->run_task(*t.ptr());
}

// Only pipe streams may become standard streams. Every given value is checked before any slot
// changes; a replaced stream is closed unless another slot still uses it.
bool api_set_std_stream_objects(HVM handle, QuarlValue input, QuarlValue output, QuarlValue error) {
    VM* vm = live(handle);
    if (!vm) return false;
    const QuarlValue given[3] = {input, output, error};
    stream* streams[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        value v = v_of(given[i]);
        // Zero, undefined and null leave that stream as it is.
        if (given[i] == zero || v == undefined_value || v == null_value) continue;
        // The class must be exactly the VM's stream class, as only then is the native pointer
        // known to be a stream. While the VM has no stream class, no value is accepted.
        if (!vm->stream_type || !is_native_class_instance(v) || class_of(v) != vm->stream_type)
            return false;
        streams[i] = static_cast<stream*>(object_of<native_instance_layout>(v)->native_pointer());
        // A standard stream object answers is_pipe for the pipe in its slot; only the pipe
        // itself is taken, so that no slot ends up following itself.
        if (!streams[i] || !streams[i]->is_pipe() || !shared_stream::of(streams[i])) return false;
    }
    stream** slots[3] = {&vm->std_input, &vm->std_output, &vm->std_error};
    for (int i = 0; i < 3; ++i) {
        // A slot that already holds the stream is skipped, so its reference is not counted again.
        // If one new pipe is given for output and error, it gets a reference at output and none at
        // error, because output already holds it.
        if (!streams[i] || *slots[i] == streams[i]) continue;
        stream* old = *slots[i];
        // The slots hold one reference to each distinct stream, dropped by its close when no
        // slot uses it any more.
        if (streams[i] != vm->std_input && streams[i] != vm->std_output &&
            streams[i] != vm->std_error)
            shared_stream::of(streams[i])->add_ref();
        *slots[i] = streams[i];
        // The test runs after the slot has changed, so it sees the new state. A stream used for
        // output and error stays open while only output is replaced, and is closed when error is
        // replaced as well.
        if (old && old != vm->std_input && old != vm->std_output && old != vm->std_error)
            static_cast<void>(old->close()); // a replaced stream's end is not the slot's answer
    }
    return true;
}

bool api_set_extra_value(HVM handle, int n, QuarlValue v) {
    VM* vm = live(handle);
    if (!vm || n < 0 || n >= value_register_count) return false;
    vm->registers[n] = nothing_to_undefined(v_of(v));
    // The count becomes n + 1 whatever it was, so several values are set in rising order: 1 and
    // then 2 leaves 3 registers in use. Register 1 is also where enumeration_step reads a key, so
    // a host's next-element handler can pass its key with n = 1.
    vm->registers_in_use = n + 1;
    return true;
}

int api_get_length(HVM handle, QuarlValue v) {
    VM* vm = live(handle);
    if (!vm) return 0;
    value x = v_of(v);
    // Arrays and bytes are tested before the general object, so that they answer their elements
    // and bytes; other object-like values answer their number of properties, and the rest 0.
    if (is_array(x)) return vm->array_length(x);
    if (api_is_bytes(v)) return int(object_of<bytes_layout>(x)->length);
    if (is_object_like(x)) return object_fields(x)->property_count;
    return 0;
}

// One step of the collection's next-element handler in the mode; the collection and the
// position are roots while it runs and are written back, since the step may collect.
bool enumeration_step(HVM handle, QuarlValue* collection, QuarlValue* position, int mode,
                      QuarlValue* key, QuarlValue* out) {
    VM* vm = live(handle);
    if (!vm || !collection || !position || !out) return false;
    value c = v_of(*collection);
    if (c == nothing_value || c == undefined_value || c == null_value) return false;
    const type_record* t = class_of(c);
    if (!t || !t->next_element) return false;
    // A host starts with a zero position, which the handler sees as nothing, and passes the
    // updated position back on each call until the answer is false.
    value cursor = *position == zero ? nothing_value : v_of(*position);
    temporary_root collection_root(*vm, c);
    temporary_root cursor_root(*vm, cursor);
    return guarded(*vm, false, [&] {
        value result = t->next_element(*vm, &cursor, c, mode);
        *collection = q_of(c);
        *position = q_of(cursor);
        // Nothing marks the end. The collection and position have been written back by then, so
        // the host holds current references after the last step too.
        if (result == nothing_value) return false;
        *out = q_of(result);
        // The handler leaves the key in register 1, which is read at once, before another call can
        // change it.
        if (key) *key = q_of(vm->registers[1]);
        return true;
    });
}

bool api_get_next(HVM handle, QuarlValue* collection, QuarlValue* position, QuarlValue* v) {
    return enumeration_step(handle, collection, position, 1, nullptr, v);
}

bool api_get_next_key_value(HVM handle, QuarlValue* collection, QuarlValue* position,
                            QuarlValue* key, QuarlValue* v) {
    // Checked here because enumeration_step takes a null key to mean that none is wanted.
    if (!key) return false;
    return enumeration_step(handle, collection, position, 2, key, v);
}

bool api_set_user_data(HVM handle, void* data) {
    VM* vm = live(handle);
    if (!vm) return false;
    // Only the pointer is kept, one for each VM: a second call replaces it, and what it points to
    // stays the host's.
    vm->user_data = data;
    return true;
}

void* api_get_user_data(HVM handle) {
    VM* vm = live(handle);
    return vm ? vm->user_data : nullptr;
}

// The table: engine data whose first slot the view-aware machine's creator replaces when the
// process starts.
QuarlFunctionTable table = {
    api_create_vm,
    api_release_vm,
    api_collect_garbage,
    api_set_std_streams,
    api_get_current_vm,
    api_get_global_namespace,
    api_get_current_namespace,
    api_is_int,
    api_is_float,
    api_is_symbol,
    api_is_string,
    api_is_array,
    api_is_object,
    api_is_native_object,
    api_is_function,
    api_is_native_function,
    api_is_instance_of,
    api_is_undefined,
    api_is_nothing,
    api_is_null,
    api_is_true,
    api_is_false,
    api_is_native_class,
    api_is_error,
    api_is_bytes,
    api_get_int,
    api_get_float,
    api_get_bool,
    api_get_symbol_name,
    api_get_string,
    api_get_bytes,
    api_nothing_value,
    api_undefined_value,
    api_null_value,
    api_bool_value,
    api_int_value,
    api_float_value,
    api_string_value,
    api_symbol_value,
    api_bytes_value,
    api_to_string,
    api_define_class,
    api_create_object,
    api_set_prop,
    api_get_prop,
    api_for_each_prop,
    api_get_native_data,
    api_set_native_data,
    api_create_array,
    api_set_element,
    api_get_element,
    api_set_array_size,
    api_get_array_size,
    api_load_script,
    api_eval_script,
    api_call_function,
    api_compile_script,
    api_load_compiled,
    api_throw_error,
    api_get_argc,
    api_get_arg,
    api_get_value_by_path,
    api_pin,
    api_unpin,
    api_init_method_row,
    api_init_property_row,
    api_invoke_on_vm_thread,
    api_set_std_stream_objects,
    api_set_extra_value,
    api_get_length,
    api_get_next,
    api_get_next_key_value,
    api_set_user_data,
    api_get_user_data,
};

} // namespace

VM* live_vm(HVM handle) {
    VM* vm = reinterpret_cast<VM*>(handle);
    if (!vm) return nullptr;
    // The pointer is only compared, not followed, until it is known to be live. The current VM is
    // tested first, which spares the lookup for calls made from running script.
    if (vm == VM::current() || VM::is_live(vm)) return vm;
    return nullptr;
}

// Affects machines made from now on; a null maker brings back the plain VM.
void set_vm_maker(vm_maker maker) {
    installed_vm_maker.store(maker);
}

} // namespace qrl

extern "C" VANTLE_EXPORT QuarlFunctionTable* VANTLE_API QuarlAPI(void) {
    // Every caller gets the address of the same table and not a copy, so a replaced slot is seen
    // by hosts that already hold it.
    return &qrl::table;
}
