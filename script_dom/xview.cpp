// The script-aware view's construction: the VM it shares with its parent view or its thread.
#include "script_dom/xview.h"

namespace qrl {

xview::xview(html::view* parent_view, bool right_to_left, int reserved)
    : html::view(parent_view, right_to_left) {
    (void)reserved;
    if (xview* scripted_parent = dynamic_cast<xview*>(parent_view)) vm = scripted_parent->vm;
    if (!vm) vm = VM::current();
}

xview::~xview() {
    shutdown();
}

} // namespace qrl
