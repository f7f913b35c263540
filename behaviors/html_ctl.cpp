// The behaviour base's own bodies: state changes applied to the target element.
#include "view/html_ctl.h"

#include "dom/html_element.h"
#include "view/html_view.h"

namespace html {

namespace {

// Without a view only the word changes, and the styles of the target's subtree are dropped.
void apply_state_without_view(block* target, uint64_t bits, bool on) {
    if (on)
        target->state.set(bits);
    else
        target->state.clear(bits);
    target->drop_style(true, 0x0FFFFFFF);
}

} // namespace

bool ctl::set_element_state(view* v, block* owner, block* target, uint64_t& bits) {
    (void)owner;
    if (!target) return true;
    if (v)
        (void)target->set_state_bits(v, bits);
    else
        apply_state_without_view(target, bits, true);
    return true;
}

bool ctl::clear_element_state(view* v, block* owner, block* target, uint64_t& bits) {
    (void)owner;
    if (!target) return true;
    if (v)
        (void)target->clear_state_bits(v, bits);
    else
        apply_state_without_view(target, bits, false);
    return true;
}

} // namespace html
