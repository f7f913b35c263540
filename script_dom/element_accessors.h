// The element-backed accessor classes `Attributes`, `Styles`, `States` and `Extenders`: values
// that are interior references to an `Element` object, with a kind that selects the class.
#pragma once

#include "core/tool_string.h"
#include "script/vm/native.h"
#include "script/vm/value.h"

namespace html {
class block;
}

namespace qrl {

class VM;

// The kinds of an interior reference to an element object, in the order of the class table.
enum class element_accessor : uint32_t {
    attributes = 0,
    styles = 1,
    states = 2,
    extenders = 3,
};

// Defines the four classes and makes them the alternate records of the `Element` record.
void register_element_accessor_classes(VM& vm);

// The accessor of the kind over the element object.
value element_accessor_value(value element_object, element_accessor kind);
// The element behind `this` when `this` is an accessor of the kind; null otherwise (also when
// the object lost its element).
html::block* accessor_element(VM& vm, element_accessor kind);
// The element behind a value when it is an accessor of the kind; null otherwise.
html::block* accessor_element_of(VM& vm, value v, element_accessor kind);

// What the four class records share: the member lookup among the class's own members, the
// collector's handlers and the hash of element-backed values, and a finaliser that does
// nothing.
void install_accessor_handlers(type_record& record);

// The printed text of a value without quotes: Strings as they are, symbols by name, others in
// their printed form; in the 8-bit form of the attribute table.
tool::string accessor_text(VM& vm, value v);

// Defines `Styles` (element_styles.cpp).
type_record* define_styles_class(VM& vm);

} // namespace qrl
