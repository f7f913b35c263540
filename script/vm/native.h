// Native methods, properties and constants: the rows of their static tables, the calling
// conventions of the functions they name, and the iterator over an object's own members.
//
// A method row and a property row are script values themselves: their first word is the type
// record `NativeFunction` or `native-property` (written at registration when a table does not
// carry it already), so a reference to the row is the member's value. Rows live outside the
// collected heap and never move. Every table ends with a row whose name is null.
#pragma once

#include "script/vm/type_record.h"
#include "script/vm/value.h"
#include "script/vm/vm.h"

#include <cstdint>

namespace qrl {

// Calling conventions. A method is called as function(VM) when its row's extra word is null,
// or as function(VM, `this`, extra) when it is not; it reads its arguments through
// VM::parse_arguments or VM::argument and answers its result. Getters answer the member's
// value; setters take the new value. The forms with extra receive the row's extra word.
using native_function = value (*)(VM& vm);
using native_function_extra = value (*)(VM& vm, value self, void* extra);
using native_getter = value (*)(VM& vm, value object);
using native_getter_extra = value (*)(VM& vm, value object, void* extra);
using native_setter = void (*)(VM& vm, value object, value v);
using native_setter_extra = void (*)(VM& vm, value object, value v, void* extra);

// Converts between the function-pointer forms of a row's word; a pointer is only ever called
// through the form it was made with.
template <class To, class From>
To function_cast(From f) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

// Method row: {type record, name, function, extra}.
struct native_method {
    const type_record* type = nullptr;
    const char* name = nullptr;
    native_function function = nullptr;
    void* extra = nullptr;

    constexpr native_method() = default;
    constexpr native_method(const char* n, native_function f)
        : type(&native_function_type), name(n), function(f) {}
    // A row whose function takes the extra word.
    native_method(const char* n, native_function_extra f, void* e)
        : type(&native_function_type), name(n), function(function_cast<native_function>(f)),
          extra(e) {}

    // Calls the function by the row's convention with the running call's `this`.
    value call(VM& vm, value self) const;
};

// Property row: {type record, name, getter, setter, extra}. A missing getter or setter makes
// the read or the write fail (the caller raises error 17 or 16).
struct native_property {
    const type_record* type = nullptr;
    const char* name = nullptr;
    native_getter getter = nullptr;
    native_setter setter = nullptr;
    void* extra = nullptr;

    constexpr native_property() = default;
    constexpr native_property(const char* n, native_getter g, native_setter s = nullptr)
        : type(&native_property_type), name(n), getter(g), setter(s) {}
    // A row whose accessors take the extra word.
    native_property(const char* n, native_getter_extra g, native_setter_extra s, void* e)
        : type(&native_property_type), name(n), getter(function_cast<native_getter>(g)),
          setter(function_cast<native_setter>(s)), extra(e) {}

    // Runs the getter with the object into out; false when there is none. A pending host
    // exception is raised after the call.
    [[nodiscard]] bool call_getter(VM& vm, value object, value* out) const;
    // Runs the setter with the object and the new value; false when there is none.
    [[nodiscard]] bool call_setter(VM& vm, value object, value v) const;
};

// Constant row: {name, zero word, script value}.
struct native_constant {
    const char* name = nullptr;
    uint32_t zero = 0;
    value v;

    constexpr native_constant() = default;
    constexpr native_constant(const char* n, value x) : name(n), v(x) {}
};

inline bool is_native_method(value v) {
    return is_heap_reference(v) && type_of_object(v) == &native_function_type;
}
inline bool is_native_property(value v) {
    return is_heap_reference(v) && type_of_object(v) == &native_property_type;
}
inline const native_method* native_method_of(value v) {
    return object_of<native_method>(v);
}
inline const native_property* native_property_of(value v) {
    return object_of<native_property>(v);
}

// The method table that the classes `Object` and `Class` share, and every script class made by
// VM::define_script_class.
native_method* object_class_methods();

// Walks an object's own property table, the chain from its head or every bucket of the hash
// form in index order. The table and the position are pinned, so the walk survives collections
// that the caller's work causes. With the load flag, a persistent object is loaded first.
class object_iterator {
public:
    enum load_mode { keep_as_is, load_persistent };

    object_iterator(VM& vm, value object, load_mode mode = keep_as_is);
    // The next {key, value} pair; false at the end.
    bool next(value& key, value& v);

private:
    VM& vm_;
    pinned_value table_;
    pinned_value position_;
    uint32_t bucket_ = 0;
    bool started_ = false;
};

} // namespace qrl
