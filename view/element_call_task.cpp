// Posting delayed element calls as tasks of a view.
#include "view/element_call_task.h"

namespace html {

bool post_element_call(view& v, element_delegate* call) {
    if (!call) return false;
    tool::handle<task> t(new element_call_task(call));
    return v.post_task(t.ptr(), false);
}

} // namespace html
