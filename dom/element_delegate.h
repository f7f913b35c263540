// A call of an element operation kept for later: the view queues it and runs it after the
// current event. It holds the element, so the element lives until the call is released.
#pragma once

#include "core/tool_resource.h"
#include "dom/html_element.h"

#include <cstdint>

namespace html {

class view;

class element_delegate : public tool::resource {
public:
    typedef void (block::*plain_operation)();
    typedef void (block::*view_operation)(view* v, uint8_t reason);

    element_delegate(block* target, plain_operation operation)
        : element(target), plain(operation) {}
    element_delegate(block* target, view_operation operation, view* in, uint8_t why)
        : element(target), with_view(operation), v(in), reason(why) {}

    // Calls the operation once; later calls do nothing.
    void run() {
        tool::handle<block> target;
        target.swap(element);
        if (!target) return;
        if (with_view)
            (target.ptr()->*with_view)(v, reason);
        else if (plain)
            (target.ptr()->*plain)();
    }

    tool::handle<block> element;
    plain_operation plain = nullptr;
    view_operation with_view = nullptr;
    view* v = nullptr;
    uint8_t reason = 0;
};

} // namespace html
