// The script symbols and class constants the engine defines when the process attaches: the
// predefined names that bindings switch on by offset, the Float class's MAX and MIN, and the
// System class's OS.
#pragma once

#include "script/vm/value.h"

#include <cstdint>

namespace qrl {

// The number of predefined names; the last ("wait") has the id of the first plus 120.
constexpr int predefined_symbol_count = 121;

// The id of "altKey", the first predefined name; their ids are consecutive, in the fixed order,
// right after the 23 fixed names. 0 before the process attaches.
uint32_t predefined_symbol_base();

// A named constant of a script class.
struct class_constant {
    const char* name;
    value constant;
};

// "MAX" and "MIN" of the Float class: positive and negative infinity.
const class_constant* float_class_constants(int& count);

// "OS" of the System class: the symbol of the operating system's version name; 0 before the
// process attaches.
value system_os_constant();

} // namespace qrl
