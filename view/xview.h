// The script-aware view: every concrete view is one. It holds the script VM of the view it was
// made for, else the VM current on its thread, else one it makes; it gives each document a
// script namespace in that VM (with `self`, `view` and `Behavior`), runs the document's scripts
// there, binds the classes that CSS `prototype` names, asks the document's script whether it
// may close, keeps the script values it holds alive across collections and resolves the files
// that scripts include. It carries the mouse road and the bare mouse walks too.
#pragma once

#include "core/tool_resource.h"
#include "script/vm/loader.h"
#include "script/vm/vm.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace qrl {

class VM;
struct value;
struct script_fetch_budget;
class stream;

class xview : public html::view, private loader {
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
    // Runs a script text in the document's namespace (the name is its URL); always true.
    bool include_script_text(html::document* d, const tool::string& name,
                             const tool::ustring& text);
    // Includes a script file into the document's namespace; true when the include gave
    // anything but `undefined`.
    bool include_script(html::document* d, const tool::string& url,
                        const tool::string& type) override;
    // The document's `closing` (forced false: false keeps the document) or `closed` (forced
    // true: the namespace and, for the view's own document, the View and Event objects are
    // let go).
    bool can_close_document(html::document* d, bool forced) override;
    // The class that the element's style names becomes its object's class (`attached` is
    // called); a style that drops it gives the object back its `Element` class (`detached`).
    void bind_prototype(html::block* element, const html::style* old_record) override;
    void unbind_prototype(html::block* element);
    // Calls the object's method (found on the object or along its class chain) in the
    // namespace with up to one argument; false when there is none, it is no function or the
    // call raised (the error is reported). The result goes to out when given.
    bool call_script_method(value object, value method, value namespace_value, int argc,
                            const value* argv, value* out);
    // Relocates every script value the view holds (the collector's marking of the view).
    void mark_script_values(VM& machine);

    // Events to script (script_dom/view_events.cpp). The element's object sees each event
    // first: its handler method of the group, then its newest matching subscription; the
    // common behaviour events also reach convenience methods (`onClick` ...) on their target.
    // Whatever the script leaves unhandled takes the view's own road. Nothing reaches script
    // while the VM collects; script errors are reported and never leave the road.
    bool handle_gesture_event(html::block* element, html::event_gesture_pos& e) override;
    bool handle_exchange_event(html::block* element, html::event_exchange& e) override;
    bool handle_behavior(html::block* element, html::event_behavior& e) override;
    bool handle_scroll(html::block* element, html::event_scroll& e) override;
    bool handle_focus(html::block* element, html::event_focus& e) override;
    bool handle_key(html::block* element, html::event_key& e) override;
    bool handle_mouse(html::block* element, html::event_mouse& e) override;
    // Kind 4 timers call their function with the element's object as `this`; true keeps the
    // timer running.
    bool handle_timer(html::block* element, uint32_t id_low, uint32_t id_high, int kind) override;
    // The view's own handling, then the element's `onSize`.
    void handle_size(html::block* element, int width, int height) override;
    // Kind 4 callbacks are the same when both are functions of one compiled code.
    bool same_value(int kind, uint64_t a, uint64_t b) override;
    // A posted event that carries a function calls it on the target's object.
    bool dispatch_posted_event(html::posted_event& e) override;
    // Elements whose style names a prototype class answer through their `value` property.
    bool get_value(html::block* element, tool::value& out) override;
    bool set_value(html::block* element, const tool::value& v) override;
    // The View object hears of the size, the window's state and its activation.
    void on_size(int width, int height) override;
    void on_moved() override;
    void on_state_changed() override;
    bool on_activate(int mode) override;
    // An element's object becomes a `RichtextElement` while an editing behaviour drives it, an
    // `Element` otherwise.
    void behaviors_changed(html::block* element, const tool::string& old_list,
                           const tool::string& new_list) override;

    // The VM of the view's scripts, null only when no VM could be made.
    VM* vm = nullptr;
    // The counted reference on a counted VM (one that a view or the host made); a VM that
    // nobody counts stays its maker's alone and is only pointed to.
    tool::handle<VM> vm_reference;
    // Set when this view made the VM.
    bool vm_owner = false;
    // The view's View and Event objects, rooted while its document is open.
    pinned_value view_object;
    pinned_value event_object;
    // The event that script handlers are being called for (null outside a call) and the name
    // of the handler (a symbol; `undefined` until the first call).
    html::event* current_event = nullptr;
    value current_handler_name = undefined_value;
    // The console streams 0 (input), 1 (output) and 2 (errors); the VM's standard streams when
    // this view made it.
    stream* console_streams[3] = {nullptr, nullptr, nullptr};
    // While set the view marks nothing in a collection (its document is being let go).
    bool marking_suspended = false;

    // The base URL against which "vantle:" URLs resolve: the host's (VantleSetHomeURL), else,
    // from the first time it is asked for, "file://" and the escaped folder of the host
    // executable.
    const tool::string& script_base_url();
    // An empty URL goes back to the executable's folder.
    void set_script_base_url(const tool::string& url) { script_base = url; }
    // A "vantle:" URL is rewritten against the script base URL; then the request is served
    // from the unpacked archives when any are open, else by the owner view's resolution. True
    // when its bytes were served here; false leaves the fetch to the loader.
    bool resolve_script_request(html::pump::request& request);

private:
    tool::string script_base;
    // Calls the element's handler of the group and its newest matching subscription with the
    // Event object; true when either answered true (or exited).
    bool deliver_to_script(html::block* element, html::event& e, value handler_name);
    // The View object's method with up to one argument; false without the object or method.
    bool call_view_method(const char* name, int argc, const value* argv, value* out);
    // One script element: its "src" file (fetched within the time the document's script
    // fetches share), then its text.
    void run_script_element(html::document* d, value namespace_value, html::block* element,
                            script_fetch_budget& fetches);
    // The view's loader, the VM's loader hook outside script runs: URLs combine escaped and
    // resources load through the view's requests.
    tool::ustring resolve(VM& machine, const tool::ustring& base,
                          const tool::ustring& name) override;
    stream* open(VM& machine, const tool::ustring& url, bool as_text) override;
    void define_namespace_names(html::document* d);
    void release_vm();
};

} // namespace qrl
