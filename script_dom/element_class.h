// The script class `Element`: its registration in a VM, and the operations through which the
// engine and the host call an element's script object.
#pragma once

#include "core/tool_value.h"
#include "script/vm/value.h"

namespace html {
class block;
class view;
} // namespace html

namespace qrl {

class VM;
struct type_record;

// Defines the class `Element` (its members, handlers and STATE_ constants) in the VM's global
// namespace and keeps its record as the VM's `Element` class; "Insufficient memory" when it
// cannot be made.
void register_element_class(VM& vm);
// Puts the handlers of `Element` into the record (member and item access, enumeration, missing
// methods, printing, the collector's copy and scan, the finaliser): classes derived from it
// behave as element objects.
void install_element_handlers(type_record& record);

// A named call that nothing else answers, offered to the element's behaviours: first the raw
// script call, then by name with the arguments as variants; the frame is the VM's running call
// of argument_count values. False when the element has no behaviour, no view or no taker.
bool call_behaviors_by_name(VM& vm, html::block* element, value name, int argument_count,
                            value* accumulator);
// The same offered to the handlers of the element in the view, or with no element to the
// view's own handlers.
bool call_handlers_by_name(VM& vm, html::view* v, html::block* element, value name,
                           int argument_count, value* accumulator);

// Calls the named method of the element's object (made when the element has none) inside the
// namespace of the element's document; the empty variant when there is no element, it is in
// no document or the object has no such member. Script errors reach the caller.
tool::value call_element_method(VM& vm, html::block* element, const char* name,
                                const tool::value* argv, int argc);

// True when the element is in a view, has a live object and the object or a class of its chain
// has an `onFocus` member that is a function.
bool element_has_handler(html::block* element);

// Calls the element's "updateUI" method (its answer dropped); false when the element is in no
// view.
bool element_call_update_ui(html::block* element);

} // namespace qrl

// Calls the function of that name found in the namespace of the element's document; the empty
// variant when there is no element or it is in no document. Script errors reach the caller.
tool::value VantleCallScriptingFunction_impl(qrl::VM& vm, html::block* element, const char* name,
                                             const tool::value* argv, int argc);
