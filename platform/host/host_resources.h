// What a host (or a test) does on this platform to give a further module resources, which
// Windows would read from the module's file: it registers them here, and FindResourceA/W,
// LoadResource and SizeofResource then serve them as that module's. Reached from
// platform/host.h.
#pragma once

#include "platform/kernel32/win32_types.h"

// One resource. Type and name are each MAKEINTRESOURCEA(number), "#" and decimal digits, or a
// UTF-8 text not starting with "#" (compared without regard to the case of ASCII letters). The
// bytes are not copied: they must stay valid and unchanged while the registration lasts.
struct host_resource {
    LPCSTR type;
    LPCSTR name;
    const void* data;
    DWORD size;
};

// Adds the resources to those of the module: any non-null handle, usually one that
// GetModuleHandle or LoadLibrary gave; a handle the host makes up serves as well. When the same
// type and name are found in two registrations the earlier one is found; the engine module's
// built-in resources come before all that a host registers for it. False, and nothing added,
// for a null module, a null list with a count, or an entry with a null or malformed type or name,
// or null data with a non-zero size.
bool host_register_module_resources(HMODULE module, const host_resource* resources, size_t count);

// Removes every resource the host registered for the module (the built-in ones stay). Handles
// that FindResource gave for them stop being valid.
void host_unregister_module_resources(HMODULE module);
