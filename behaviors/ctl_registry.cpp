// The registry of built-in behaviours.
#include "view/html_ctl.h"

namespace html {

// No built-in behaviour is registered yet, so no name makes one.
ctl* ctl_registry::create(const char* name) {
    (void)name;
    return nullptr;
}

} // namespace html
