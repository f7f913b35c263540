// Delayed element calls posted to a view as tasks, run when the view processes its posted work;
// the window view and the windowless view queue their delayed calls this way.
#pragma once

#include "core/tool_resource.h"
#include "dom/element_delegate.h"
#include "view/html_view.h"

namespace html {

// Runs the element call it holds (once) when the task runs.
class element_call_task : public task {
public:
    explicit element_call_task(element_delegate* call) : call_(call) {}
    void run() override {
        if (call_) call_->run();
    }

private:
    tool::handle<element_delegate> call_;
};

// Posts the call as a task of the view (each call its own task); false without a call.
bool post_element_call(view& v, element_delegate* call);

} // namespace html
