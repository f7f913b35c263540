// The float bookkeeping of one block formatting context, kept by the element that owns the
// context from its first float on.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"

#include <cstdint>

namespace html {

class block;

struct float_lists {
    tool::array<tool::handle<block>> left;  // left floats in the order they were placed
    tool::array<tool::handle<block>> right; // right floats likewise
    int32_t x_min = 0;
    int32_t x_max = -1;
    block* owner = nullptr; // not counted: the owner outlives its lists
};

} // namespace html
