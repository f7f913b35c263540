// Process attach and detach: the ordered steps that build the process-wide objects and tables
// before the host calls anything, and give them back at the end. Each subsystem registers its
// steps from a static initialiser (VANTLE_STARTUP_STEP); attach runs them in the order of their
// stages, steps of one stage in the order they registered, and detach runs them in reverse.
#pragma once

#include "platform/kernel32/win32_types.h"

namespace tool {
namespace startup {

// Stages, in run order: the foundation's tables come first, the view subsystem's attach (which
// registers behaviours, window classes and messages) last but for the layers above it.
enum class stage : int {
    foundation = 100,
    script = 200,
    dom = 300,
    css = 400,
    layout = 500,
    view = 600,
    script_dom = 700,
    style_script = 800,
    behaviors = 900,
    richdoc = 1000,
    editors = 1100,
};

using step_function = void (*)();

struct step {
    const char* name;
    stage at;
    step_function attach; // may be null
    step_function detach; // may be null
};

// Adds a step. A step registered while the process is attached is attached at once.
void register_step(const step& s);

// Runs the attach operations of every registered step once, with the module whose resources
// are the engine's built-in ones; later calls until detach do nothing. Always true. The shared
// library calls it when it is loaded; a program linking the engine statically calls it itself.
bool process_attach(HMODULE module);

// Runs the detach operations in reverse order; attach may run again afterwards.
void process_detach();

bool is_attached();

// The module handed to process_attach (null before it).
HMODULE engine_module();

// Registers a step from a static initialiser that runs before every ordinary one, so that all
// steps are known when the shared library's load runs attach.
class registration {
public:
    explicit registration(const step& s) { register_step(s); }
};

} // namespace startup
} // namespace tool

#define VANTLE_STARTUP_STEP(id, stage_name, attach_function, detach_function)                      \
    static const ::tool::startup::registration id                                                  \
        __attribute__((init_priority(200))) (::tool::startup::step{                                \
            #id, ::tool::startup::stage::stage_name, attach_function, detach_function})
