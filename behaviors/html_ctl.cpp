// The behaviour base's own bodies: state changes applied to the target element.
#include "behaviors/html_ctl.h"

#include "dom/html_element.h"
#include "view/html_view.h"

namespace html {

namespace {

// Changes the target's state word and lets the subtree resolve its styles again; with a view
// the target is queued for restyle and relayout.
void apply_state(view* v, block* target, uint64_t bits, bool on) {
    if (!target) return;
    target->state.set_bits(bits, on);
    target->drop_style();
    tool::array<block*> pending;
    for (int i = 0; i < target->children.size(); ++i)
        if (block* child = target->children[i].ptr()) pending.push(child);
    while (!pending.is_empty()) {
        block* b = pending.pop();
        b->drop_style();
        for (int i = 0; i < b->children.size(); ++i)
            if (block* child = b->children[i].ptr()) pending.push(child);
    }
    if (v) v->request_element_update(target, true);
}

} // namespace

bool ctl::set_element_state(view* v, block* owner, block* target, uint64_t& bits) {
    (void)owner;
    apply_state(v, target, bits, true);
    return true;
}

bool ctl::clear_element_state(view* v, block* owner, block* target, uint64_t& bits) {
    (void)owner;
    apply_state(v, target, bits, false);
    return true;
}

} // namespace html
