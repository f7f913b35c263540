// The setters of the element state word.
#include "dom/html_state.h"

namespace html {

void element_state::set(uint64_t mask) {
    bits_ |= mask & 0xFFFFFFFFu;
    if (mask & STATE_EXPANDED)
        bits_ &= ~STATE_COLLAPSED;
    else if (mask & STATE_COLLAPSED)
        bits_ &= ~STATE_EXPANDED;
    if (mask & STATE_TAB_STOP)
        bits_ &= ~STATE_NO_TAB_STOP;
    else if (mask & STATE_NO_TAB_STOP)
        bits_ &= ~STATE_TAB_STOP;
}

void element_state::set_rtl(bool rtl) {
    bits_ &= ~STATE_IS_LTR;
    if (rtl)
        bits_ |= STATE_IS_RTL;
    else
        bits_ &= ~STATE_IS_RTL;
}

void element_state::set_ltr() {
    bits_ |= STATE_IS_LTR;
    bits_ &= ~STATE_IS_RTL;
}

// The state-word helpers of the cascade: only the low word takes part.
void element_state::set_collapsed() {
    bits_ = (bits_ | STATE_COLLAPSED) & ~STATE_EXPANDED;
}

void element_state::clear(uint64_t mask) {
    const uint64_t low = mask & 0xFFFFFFFFu;
    const bool expanded = (low & STATE_EXPANDED) && (bits_ & STATE_EXPANDED);
    const bool collapsed = (low & STATE_COLLAPSED) && (bits_ & STATE_COLLAPSED);
    bits_ &= ~low;
    if (expanded)
        bits_ |= STATE_COLLAPSED;
    else if (collapsed)
        bits_ |= STATE_EXPANDED;
}

bool element_state::includes(const element_state& other) const {
    const uint64_t wanted = other.bits_ & 0xFFFFFFFFu;
    return (bits_ & wanted) == wanted;
}

} // namespace html
