// The script-aware view: every concrete view is one. It holds the script VM of the view it was
// made for, else the VM current on its thread, else one it makes; it gives each document a
// script namespace in that VM and runs the document's scripts there, and it carries the mouse
// road and the bare mouse walks. Its script offers pass every event on to the view until the
// bindings exist.
#pragma once

#include "core/tool_resource.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace qrl {

class VM;
struct value;
struct script_fetch_budget;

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

    // The document's namespace: an Object whose class is the namespace of the document that
    // holds it in a frame (null for the view's own), with the class `Behavior` defined in it.
    void on_document_created(html::document* d) override;
    // Runs the document's "text/quarl" and "application/quarl" script elements in document
    // order in its namespace, each "src" file before the element's text, then collects
    // garbage. Script errors go to the VM's error stream; the other scripts still run.
    void run_document_scripts(html::document* d) override;

    // The VM of the view's scripts, null only when no VM could be made.
    VM* vm = nullptr;
    // The counted reference on a counted VM (one that a view or the host made); a VM that
    // nobody counts stays its maker's alone and is only pointed to.
    tool::handle<VM> vm_reference;
    // Set when this view made the VM.
    bool vm_owner = false;

    // The base URL against which "vantle:" URLs resolve: the host's (VantleSetHomeURL), else,
    // from the first time it is asked for, "file://" and the escaped folder of the host
    // executable.
    const tool::string& script_base_url();
    // An empty URL goes back to the executable's folder.
    void set_script_base_url(const tool::string& url) { script_base = url; }

private:
    tool::string script_base;
    // One script element: its "src" file (fetched within the time the document's script
    // fetches share), then its text.
    void run_script_element(html::document* d, value namespace_value, html::block* element,
                            script_fetch_budget& fetches);
};

} // namespace qrl
