// Objects of the emulated system that live as long as the process: made on first use and never
// destroyed, so that every static destructor can still reach them. When the engine is a shared
// library that a process unloads, they stay behind as the system's state would; the leak
// checker of the sanitizer build is told so.
#pragma once

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform_detail {

// Marks the object (and what it holds) as kept for the life of the process; answers it.
template <class T>
T* keep_for_process(T* object) {
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
    __lsan_ignore_object(object);
#endif
    return object;
}

} // namespace platform_detail
