// The handles through which the host holds elements: opaque words of the table of live
// elements, entered when an element is first handed out and gone when it is destroyed.
#pragma once

#include "core/tool_resource.h"

#include <cstdint>

namespace html {

class element;
class block;

// The element's handle, entering it in the table the first time; 0 for null. Throws
// std::bad_alloc when memory runs out.
uintptr_t element_handle(block* b);
// The live element of a handle, with a reference taken under the table's lock; null for 0, a
// handle of a destroyed element and a made-up one.
tool::handle<block> element_of_handle(uintptr_t handle);
// Called when both counts of an entered element are down: takes it out of the table and
// answers true, or answers false when a look-up took a reference again meanwhile (the element
// then lives on).
[[nodiscard]] bool forget_element_handle(element* e);
// Takes the element out of the table whatever its counts (it is being destroyed).
void remove_element_handle(element* e);
// How many elements the table holds.
int element_handle_count();

} // namespace html
