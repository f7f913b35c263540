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

} // namespace html
