// The table of the VM's construction steps.
#include "script/builtins.h"

namespace qrl {

namespace {

const builtin_step steps[] = {
    {builtin_order::end, nullptr, nullptr},
};

} // namespace

const builtin_step* builtin_steps() { return steps; }

} // namespace qrl
