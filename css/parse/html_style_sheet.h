// A compiled program of the style-script language as style sheets hold it: the condition of an
// @media block or an @import, a calc() expression or an active-CSS handler.
#pragma once

#include "core/tool_resource.h"

#include <cstdint>

namespace html {

// The compiled code belongs to the style-script language (above this folder), which compiles
// into the program through the services of css/style_script_services.h. A condition keeps the
// result of its last evaluation; a rule whose condition does not hold matches nothing.
class style_sheet : public tool::resource {
public:
    // The compiled code and constants; empty until a compilation succeeded.
    tool::handle<tool::resource> program;
    // The exclusive-or of the constants' hashes and the code's hash, set by the compilation;
    // 0 until then.
    uint32_t hash = 0;
    // The last value of a condition: 1 when it holds, 0 when it does not or was never
    // evaluated.
    uint8_t result = 0;
};

} // namespace html
