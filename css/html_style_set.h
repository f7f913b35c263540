// Style sets: the rules of a sheet with their named sets. Only the question the document model
// asks of them is here; rules, matching and the master sheet's loading come with the cascade.
#pragma once

#include "core/tool_resource.h"

#include <cstdint>

namespace html {

class block;

class style_set : public tool::resource {
public:
    // Whether a rule of the set, or of the sets named by the element and its ancestors up to
    // the scope element, depends on the masked element states. A set without rules answers no.
    virtual bool depends_on_states(block* element, int argument, block* scope, uint64_t mask) {
        (void)element;
        (void)argument;
        (void)scope;
        (void)mask;
        return false;
    }
    // Whether a rule of the set uses the attribute; affects_layout tells that the use can
    // change layout. A set without rules answers no.
    virtual bool find(uint32_t attribute_id, bool& affects_layout) {
        (void)attribute_id;
        affects_layout = false;
        return false;
    }
};

// The process-wide master style sheet; none until it is built.
style_set* master_style_sheet();

} // namespace html
