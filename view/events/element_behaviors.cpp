// The behaviour chain of an element: attaching by name and appending ready-made behaviours,
// detaching by name, by identity and all at once, and the queries over the chain.
#include "dom/html_element.h"
#include "view/html_ctl.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

bool same_name(const ctl& b, const char* name) {
    return std::strcmp(b.name().c_str(), name) == 0;
}

} // namespace

ctl* block::attach_behavior(view* v, const char* name) {
    tool::handle<ctl> made = create_behavior(v, this, name);
    if (!made) return nullptr;
    if (made->is_external() && behaviors && !behaviors->is_external()) {
        made->next = behaviors->next;
        behaviors->next = made;
    } else {
        made->next = behaviors;
        behaviors = made;
    }
    made->attach(v, this);
    return made.ptr();
}

void block::append_behavior(view* v, ctl* behavior) {
    if (!behavior) return;
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr())
        if (b == behavior) return;
    tool::handle<ctl> held(behavior);
    behavior->attach(v, this);
    behavior->next = nullptr;
    if (!behaviors) {
        behaviors = held;
        return;
    }
    ctl* last = behaviors.ptr();
    while (last->next)
        last = last->next.ptr();
    last->next = held;
}

namespace {

// Detaches the first behaviour that matches while it is still linked, then unlinks it.
template <class Match>
void detach_first(view* v, block* element, Match matches) {
    ctl* before = nullptr;
    for (ctl* b = element->behaviors.ptr(); b; before = b, b = b->next.ptr()) {
        if (!matches(*b)) continue;
        tool::handle<ctl> held(b);
        tool::handle<block> keep(element);
        b->detach(v, element);
        // The detach call may have changed the chain: unlink the behaviour wherever it is now.
        before = nullptr;
        for (ctl* c = element->behaviors.ptr(); c && c != b; c = c->next.ptr())
            before = c;
        if (before && before->next.ptr() == b)
            before->next = b->next;
        else if (element->behaviors.ptr() == b)
            element->behaviors = b->next;
        b->next = nullptr;
        return;
    }
}

} // namespace

void block::detach_behavior_by_name(view* v, const char* name) {
    if (!name) return;
    detach_first(v, this, [&](const ctl& b) { return same_name(b, name); });
}

void block::detach_handler(view* v, ctl* behavior) {
    if (!behavior) return;
    detach_first(v, this, [&](const ctl& b) { return &b == behavior; });
}

// The chain leaves the element before the first detach call, so the calls see an element
// without behaviours.
void block::detach_all_behaviors(view* v) {
    tool::handle<ctl> chain;
    chain.swap(behaviors);
    tool::handle<block> keep(this);
    while (chain) {
        tool::handle<ctl> next = chain->next;
        if (v)
            chain->detach(v, this);
        else
            chain->detach(nullptr, nullptr);
        chain->next = nullptr;
        chain = next;
    }
    if (v) v->detach_scripts(this);
}

void block::collect_behavior_names(tool::array<tool::string>& names) {
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr()) {
        tool::string n = b->name();
        if (n.is_empty() || n[0] == ' ' || n[0] == '\t') continue;
        names.push(n);
    }
}

ctl* block::find_behavior(const char* name) {
    if (!name) return nullptr;
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr())
        if (same_name(*b, name)) return b;
    return nullptr;
}

ctl* block::behavior_at(int index) {
    if (index < 0) return nullptr;
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr(), --index)
        if (index == 0) return b;
    return nullptr;
}

ctl* block::find_editor_behavior() {
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr())
        if (b->class_number() == 30 || b->class_number() == 10) return b;
    return nullptr;
}

} // namespace html
