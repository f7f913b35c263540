// Containers styled by their own declarations for the flow tests.
#include "tests/layout/flow_tree.h"

namespace layout_test {

flow_box* add_box(html::block* parent, const char* css, html::view* in) {
    flow_box* box = new flow_box(css, in);
    if (parent) parent->append_child(box);
    return box;
}

} // namespace layout_test
