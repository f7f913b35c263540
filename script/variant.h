// Script values and the shared variant (tool::value): the two conversions, and the holder
// through which an object variant keeps a script object alive.
#pragma once

#include "core/tool_value.h"
#include "script/value.h"
#include "script/vm.h"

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
// holder whose VM has ended holds nothing.
class script_object_holder : public tool::value_object {
public:
    script_object_holder(VM& vm, value v) : held_(&vm, v) {}

    VM* vm() const { return held_.vm; }
    value get() const { return held_.get(); }

    // The payload word of a native class instance; null for any other value.
    void* native_pointer() override;
    bool equal(const tool::value_object* other) override;
    const void* type_id() const override;

    // The holder inside a variant, or null when it holds another kind of object.
    static script_object_holder* of(const tool::value& variant);

private:
    pinned_value held_;
};

tool::value variant_from_script(VM& vm, value v);
// An object variant gives the value it holds when its holder belongs to this VM, else `null`.
value variant_to_script(VM& vm, const tool::value& variant);

} // namespace qrl
