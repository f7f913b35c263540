// The walks of the event road over an element's logical chain: a popup's logical parent is its
// owner, so a chain may loop, and every walk ends at the popup that would close the loop.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"

#include <cstdint>

namespace html {

class view;
class block;

namespace road {

// Steps up a logical chain of a view, remembering the popups it passed.
class chain_walker {
public:
    explicit chain_walker(view* v) : owner_view(v) {}
    // Moves to the logical parent; false at the top or where the chain loops.
    bool step(block*& element);

private:
    view* owner_view;
    tool::array<block*> popups_passed;
};

// Whether the element is in the view: the top of its logical chain is shown in it.
bool belongs_to(view* v, block* element);
// The logical chain from the element upwards, the stop element and above excluded.
void collect_chain(view* v, block* from, block* stop, tool::array<tool::handle<block>>& chain);

// The in-view test of one walk, cheap while nothing changes: the view counts the changes of its
// tree that it is told of, and an element linked to the one checked before shares its answer.
struct membership {
    explicit membership(view* owner) : v(owner) {}
    bool holds(block* element, bool linked_to_last);

    view* v;
    uint64_t seen_changes = 0;
    bool known = false;
    bool checked = false;
};

} // namespace road
} // namespace html
