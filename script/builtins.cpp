// The table of the VM's construction steps.
#include "script/builtins.h"

namespace qrl {

namespace {

const builtin_step steps[] = {
    {builtin_order::object_and_class, "Object and Class", create_object_and_class},
    {builtin_order::type, "Type", create_type_class},
    {builtin_order::symbol, "Symbol", create_symbol_class},
    {builtin_order::error, "Error", create_error_class},
    {builtin_order::end, nullptr, nullptr},
};

} // namespace

const builtin_step* builtin_steps() { return steps; }

} // namespace qrl
