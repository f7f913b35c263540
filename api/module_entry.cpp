// The shared library's entry point: the system loader's attach and detach of the engine module.
// A program that links the engine statically calls tool::startup::process_attach itself.
#include "core/tool_startup.h"
#include "platform/kernel32/kernel32_library.h"
#include "platform/kernel32/kernel32_module.h"

namespace {

// Detaches when the library is unloaded or the process ends. Made after the start-up registry,
// it is destroyed before it.
struct detach_at_unload {
    ~detach_at_unload() { tool::startup::process_detach(); }
};

__attribute__((constructor)) void on_library_load() {
    HMODULE module = platform_engine_module();
    tool::startup::process_attach(module);
    DisableThreadLibraryCalls(module);
    static detach_at_unload detach;
}

} // namespace
