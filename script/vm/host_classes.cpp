// Native classes that a host defines through the public interface: the method and property
// records whose trampolines convert between script values and the shared variant and call the
// host's functions, the finaliser trampoline, and the exports VantleNativeDefineClass,
// VantleSetExceptionValue, VantleVmEval and VantleCreateObject.
#include "api/include/vantle_script.h"

#include "script/vm/members.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"

#include <cstring>
#include <mutex>
#include <new>

namespace qrl {

namespace {

static_assert(sizeof(VantleValue) == sizeof(tool::value), "the value record is the variant");

// The host calls at most this many arguments.
constexpr int host_argument_limit = 32;

tool::value* variant_of(VantleValue& record) {
    return reinterpret_cast<tool::value*>(&record);
}
VantleValue* record_of(tool::value& v) {
    return reinterpret_cast<VantleValue*>(&v);
}
HVM handle_of(VM& vm) {
    return reinterpret_cast<HVM>(&vm);
}

// Method and property records: a row followed by the link of a process-wide list. The records
// live to the end of the process, so the rows stay valid in every VM that holds them.
struct host_method_record {
    native_method row;
    host_method_record* link;
};

struct host_property_record {
    native_property row;
    host_property_record* link;
};

std::mutex records_lock;
host_method_record* method_records = nullptr;
host_property_record* property_records = nullptr;

value call_host_method(VM& vm, value self, VantleNativeMethod method) {
    int count = vm.arguments.count - 2;
    if (count > host_argument_limit) vm.raise_too_many_arguments();
    tool::value self_variant = variant_from_script(vm, self);
    tool::value arguments[host_argument_limit];
    for (int i = 0; i < count; ++i)
        arguments[i] = variant_from_script(vm, vm.argument(3 + i));
    tool::value result;
    method(handle_of(vm), record_of(self_variant), record_of(arguments[0]), count < 0 ? 0 : count,
           record_of(result));
    return variant_to_script(vm, result);
}

value method_trampoline(VM& vm, value self, void* host_function) {
    return call_host_method(vm, self, reinterpret_cast<VantleNativeMethod>(host_function));
}

// The value of the `new` expression is the instance the constructor runs on.
value constructor_trampoline(VM& vm, value self, void* host_function) {
    vm.set_constructed_value(self);
    return call_host_method(vm, self, reinterpret_cast<VantleNativeMethod>(host_function));
}

value getter_trampoline(VM& vm, value object, void* accessor) {
    tool::value object_variant = variant_from_script(vm, object);
    tool::value result;
    reinterpret_cast<VantleNativeAccessor>(accessor)(handle_of(vm), record_of(object_variant), 0,
                                                     record_of(result));
    return variant_to_script(vm, result);
}

void setter_trampoline(VM& vm, value object, value v, void* accessor) {
    temporary_root root(vm, object);
    tool::value new_value = variant_from_script(vm, v);
    tool::value object_variant = variant_from_script(vm, object);
    reinterpret_cast<VantleNativeAccessor>(accessor)(handle_of(vm), record_of(object_variant), 1,
                                                     record_of(new_value));
}

void finalizer_trampoline(VM& vm, value instance) {
    if (!is_native_class_instance(instance)) return;
    native_instance_layout* n = object_of<native_instance_layout>(instance);
    auto finalizer = reinterpret_cast<VantleNativeFinalizer>(n->object.type->host_hook);
    if (finalizer) finalizer(handle_of(vm), reinterpret_cast<void**>(n->payload()));
}

native_method* new_method_record(const char* name, VantleNativeMethod method) {
    bool constructor = name[0] == 't' && std::strcmp(name, "this") == 0;
    host_method_record* record = new host_method_record{
        native_method(name, constructor ? constructor_trampoline : method_trampoline,
                      reinterpret_cast<void*>(method)),
        nullptr};
    std::lock_guard<std::mutex> locked(records_lock);
    record->link = method_records;
    method_records = record;
    return &record->row;
}

native_property* new_property_record(const char* name, VantleNativeAccessor accessor) {
    host_property_record* record =
        new host_property_record{native_property(name, getter_trampoline, setter_trampoline,
                                                 reinterpret_cast<void*>(accessor)),
                                 nullptr};
    std::lock_guard<std::mutex> locked(records_lock);
    record->link = property_records;
    property_records = record;
    return &record->row;
}

// Names are kept as long as the records: the host's text may not outlive the call.
const char* keep_name(const char* name) {
    size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

// Stores a record's row as a member of the class object.
void add_member(VM& vm, const type_record* record, const char* name, value row) {
    value class_object = record->class_object;
    class_of(class_object)->set_property(vm, class_object, symbol_value_from_cstr(name), row);
}

int define_host_class(VM& vm, const VantleNativeClassDef& def) {
    type_record* record =
        vm.define_class(nullptr, def.name ? def.name : "", nullptr, nullptr, nullptr);
    if (!record) vm.raise_out_of_memory();
    for (const VantleNativeMethodDef* m = def.methods; m && m->name && m->method; ++m) {
        native_method* row = new_method_record(keep_name(m->name), m->method);
        add_member(vm, record, row->name, make_reference(row));
    }
    for (const VantleNativePropertyDef* p = def.properties; p && p->name && p->accessor; ++p) {
        native_property* row = new_property_record(keep_name(p->name), p->accessor);
        add_member(vm, record, row->name, make_reference(row));
    }
    if (def.finalizer) {
        record->finalizer = finalizer_trampoline;
        record->host_hook = reinterpret_cast<void*>(def.finalizer);
    }
    return 1;
}

// The value of source text in the namespace of the machine's top scope record.
value eval_in_top_scope(VM& vm, const char16_t* text, uint32_t length) {
    return vm.eval_text(text, length, vm.current_namespace_scope().namespace_value,
                        tool::ustring());
}

// True for a class object that stands for a native class's type record.
bool is_native_class_object(VM& vm, value v) {
    if (!is_class_object(vm, v)) return false;
    const type_record* record = class_object_record(v);
    for (const type_record* t = vm.native_types; t; t = t->next_native)
        if (t == record) return true;
    return false;
}

// A new object of what the value names: the type record's own handler for a native class's
// class object, the handler of the value's type for a Class, an Object-based value or a native
// class instance; null for anything else.
value new_object_of(VM& vm, value v) {
    if (is_native_class_object(vm, v)) return class_object_record(v)->new_instance(vm, v);
    if (!is_object_like(v) && !is_native_class_instance(v)) return value{};
    const type_record* t = class_of(v);
    if (!t || !t->new_instance) return value{};
    return t->new_instance(vm, v);
}

// Runs the body; a script error or a lack of memory is reported on the machine's error stream
// and answers 0.
template <class F>
int reporting(VM& vm, F&& body) {
    try {
        return body();
    } catch (const error_event& e) {
        vm.report_error(e);
    } catch (const std::bad_alloc&) {
        vm.report_out_of_memory();
    }
    return 0;
}

} // namespace

} // namespace qrl

using qrl::VM;

extern "C" VANTLE_EXPORT int VANTLE_API VantleNativeDefineClass(HVM vm,
                                                                const VantleNativeClassDef* def) {
    VM* machine = reinterpret_cast<VM*>(vm);
    if (!def || !VM::is_live(machine)) return 0;
    try {
        return qrl::define_host_class(*machine, *def);
    } catch (const qrl::error_event& e) {
        machine->report_error(e);
    } catch (const std::bad_alloc&) {
        machine->report_out_of_memory();
    }
    return 0;
}

extern "C" VANTLE_EXPORT int VANTLE_API VantleSetExceptionValue(HVM vm, const VANTLE_UTF16* text) {
    VM* machine = reinterpret_cast<VM*>(vm);
    if (!VM::is_live(machine)) return 0;
    return machine->set_pending_exception(text) ? 1 : 0;
}

extern "C" VANTLE_EXPORT int VANTLE_API VantleVmEval(HVM vm, const VANTLE_UTF16* text,
                                                     unsigned int length, VantleValue* result) {
    VM* machine = reinterpret_cast<VM*>(vm);
    if (!text || !VM::is_live(machine)) return 0;
    return qrl::reporting(*machine, [&] {
        qrl::value v = qrl::eval_in_top_scope(*machine, text, length);
        if (result) *qrl::variant_of(*result) = qrl::variant_from_script(*machine, v);
        return 1;
    });
}

extern "C" VANTLE_EXPORT int VANTLE_API VantleCreateObject(HVM vm, const VANTLE_UTF16* class_text,
                                                           VantleValue* result) {
    VM* machine = reinterpret_cast<VM*>(vm);
    if (!class_text || !VM::is_live(machine)) return 0;
    uint32_t length = 0;
    while (class_text[length])
        ++length;
    return qrl::reporting(*machine, [&] {
        qrl::value named = qrl::eval_in_top_scope(*machine, class_text, length);
        qrl::value made = qrl::new_object_of(*machine, named);
        if (made == qrl::value{}) return 0;
        if (result) *qrl::variant_of(*result) = qrl::variant_from_script(*machine, made);
        return 1;
    });
}
