// Script values and the shared variant (tool::value): the two conversions, and the holder
// through which an object variant keeps a script object alive.
#pragma once

#include "core/tool_value.h"
#include "script/vm/value.h"
#include "script/vm/vm.h"

namespace qrl {

// Kinds of script value that an object variant's units word tells.
enum object_variant_units : uint32_t {
    units_array = 0,
    units_object = 1,
    units_class_object = 2,
    units_native_instance = 3,
    units_function = 4,
    units_error = 5,
};

// Holds a script value pinned in its VM for as long as a variant (or a copy) refers to it. A
// holder whose VM has ended holds nothing, and every operation on it answers the empty result.
// Holders come from one process-wide pool: a released holder (unpinned by its destructor) is
// kept on the pool's free list, and new holders are taken from that list first.
//
// The operations run on the VM's thread. They report failure as the empty variant or false and
// never leave a script error pending, except invoke, whose script errors reach the caller.
class script_object_holder : public tool::value_object {
public:
    script_object_holder(VM& vm, value v) : held_(&vm, v) {}

    static void* operator new(size_t size);
    static void operator delete(void* block);

    VM* vm() const { return held_.vm; }
    value get() const { return held_.get(); }

    // The name of the held value's type record; empty when none is held.
    const char* class_name() const;
    // Element count of an Array, property count of an Object-based value, bytes of a Bytes.
    int element_count() override;
    bool get_element(int n, tool::value& out) override;
    // Arrays only: an index at or past the length grows the array to index + 1 elements.
    bool set_element(int n, const tool::value& item) override;
    // A symbol key reads or writes the member, any other key the item.
    bool get_item(const tool::value& key, tool::value& out) override;
    bool set_item(const tool::value& key, const tool::value& item) override;
    // Calls the held function with self (the current namespace's object when undefined).
    bool invoke(const tool::value& self, int argc, const tool::value* argv,
                tool::value& result) override;
    // The payload word of a native class instance; null for any other value.
    void* native_pointer() override;
    bool set_native_pointer(void* pointer);
    bool equal(const tool::value_object* other) override;
    // Arrays: each element with an undefined key; Objects and native instances: each member.
    bool enumerate(tool::value_enumerator& callback) override;
    // An array or map of converted values (nested objects as their plain copies), an Error's
    // printed text, else null.
    tool::value to_plain_value() override;
    const void* type_id() const override;

    // The holder inside a variant, or null when it holds another kind of object.
    static script_object_holder* of(const tool::value& variant);

private:
    pinned_value held_;
};

tool::value variant_from_script(VM& vm, value v);
// An object variant gives the value it holds when its holder belongs to this VM, else `null`.
value variant_to_script(VM& vm, const tool::value& variant);

// Makes the object variant (type 13) of a holder with the units word; the holder gains one
// reference.
void make_object_variant(tool::value& variant, script_object_holder* holder, uint32_t units);

// Calls from native code with variant arguments: the named member of the object (the empty
// variant when the object is `undefined`, or the member is missing and the call optional), or
// a function value with a `this`. Script errors reach the caller.
tool::value call_with_tool_values(VM& vm, value object, const char* name, const tool::value* args,
                                  int count, bool optional);
tool::value invoke_function_value(VM& vm, value self, value function, const tool::value* args,
                                  int count, bool optional);

// Where the UTF-8 writer puts its bytes; a sink may refuse any byte.
class byte_sink {
public:
    [[nodiscard]] virtual bool put_byte(uint8_t byte) = 0;

protected:
    ~byte_sink() = default;
};

// One byte below 0x80, two below 0x800, three below 0x10000, four below 0x200000; larger code
// points are refused (false), as is any byte the sink refuses.
[[nodiscard]] bool write_utf8(byte_sink& sink, uint32_t code_point);
// 16-bit characters handed to the writer sign-extended or zero-extended.
[[nodiscard]] bool write_utf8_sign_extended(byte_sink& sink, char16_t unit);
[[nodiscard]] bool write_utf8_zero_extended(byte_sink& sink, char16_t unit);

} // namespace qrl
