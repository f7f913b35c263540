// The hook through which a VM resolves and opens the files that scripts load.
#pragma once

#include "core/tool_string.h"

namespace qrl {

class VM;
class stream;

// Resolves and opens the files that scripts load; a view or an include handler installs
// its own, and without one the VM's own default applies.
class loader {
public:
    virtual tool::ustring resolve(VM& vm, const tool::ustring& base, const tool::ustring& name) = 0;
    virtual stream* open(VM& vm, const tool::ustring& url, bool as_text) = 0;

protected:
    ~loader() = default;
};

} // namespace qrl
