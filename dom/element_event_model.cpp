// The element model's own event bodies: the reach of an event,
// the creation of behaviours by name and the broadcast of a behaviour event.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/view_services.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <cstring>

namespace html {

bool block::run_style_handler_for_view(view* v, tool::resource* handler, event* e) {
    return call_handler(v, e, handler, 0);
}

bool block::event_reaches(const event& e) {
    if (e.target && e.target->is_inside(this, true)) return true;
    for (block* b = parent; b; b = b->parent)
        if (b->has_vertical_scrollbar()) return false;
    return true;
}

tool::handle<ctl> block::create_behavior(view* v, block* element, const char* name) {
    if (!name) return nullptr;
    bool hyperlink = std::strcmp(name, "hyperlink") == 0;
    if (hyperlink)
        if (ctl* made = ctl_registry::create(name)) return made;
    if (v) {
        tool::handle<ctl> external;
        if (services_of(v)->find_element_behavior(element, name, external) && external)
            return external;
    }
    return hyperlink ? nullptr : ctl_registry::create(name);
}

void block::broadcast_behavior_event(view* v, event_behavior& e) {
    // A behaviour that answers may take the element or its children out of the tree: the
    // element is held while the event passes through it, and the event goes on to the children
    // it had, each held, that are still its own.
    tool::handle<block> keep(this);
    on_behavior_event(v, e);
    if (children.size() == 0) return;
    tool::array<tool::handle<block>> reached;
    reached.append(children);
    for (int i = 0; i < reached.size(); ++i)
        if (reached[i] && reached[i]->parent == this) reached[i]->broadcast_behavior_event(v, e);
}

} // namespace html
