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
    on_behavior_event(v, e);
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr()) child->broadcast_behavior_event(v, e);
}

} // namespace html
