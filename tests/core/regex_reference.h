// The reference matcher of the differential tests (regex_reference.cpp).
#pragma once

#include "core/tool_regex_engine.h"

namespace regex_reference {

// regex_execute as it was: the same arguments and answers.
int execute(const tool::reimpl::program& prog, const char16_t* text,
            tool::reimpl::match_slot* slots);

} // namespace regex_reference
