// The script-aware view: every concrete view is one. It holds the script VM of the view it was
// made for, else the VM current on its thread, and carries the mouse road and the bare mouse
// walks. Its script offers pass every event on to the view until the bindings exist.
#pragma once

#include "core/tool_resource.h"
#include "script/vm/vm.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace qrl {

class xview : public html::view {
public:
    // The parent view (or null), right-to-left, and a word that is always 0.
    xview(html::view* parent_view, bool right_to_left, int reserved);
    // Shuts the view down while its own overrides still exist.
    ~xview() override;

    using html::view::send_event_to_tree;
    // The mouse road: the positional core with drag marking.
    static bool send_event_to_tree(html::view* v, html::block* target, html::event_mouse& e);
    // The bare mouse walks between an element and a stop element (excluded): root to element
    // with SINKING as the caller set it, element to root.
    static bool dispatch_sinking(html::view* v, html::block* element, html::block* stop,
                                 html::event_mouse& e);
    static bool dispatch_bubbling(html::view* v, html::block* element, html::block* stop,
                                  html::event_mouse& e);

    // The VM of the view's scripts, null when the thread has none. Not owned: the thread or
    // the host that made it ends it, and a view only hands it on.
    VM* vm = nullptr;
};

} // namespace qrl
