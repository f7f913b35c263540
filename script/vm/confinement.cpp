// The confinement of running code: the feature test (the VM's feature mask, narrowed for the
// code of confined namespaces, the namespaces of remote documents) and the run-time limit of a
// call from the engine.
#include "script/vm/vm.h"

#include "platform/kernel32/kernel32_time.h"

#include "script/vm/heap_layouts.h"
#include "script/vm/members.h"

namespace qrl {

namespace {

// The names the "not available" error gives the features.
struct feature_name {
    int feature;
    const char* name;
};
constexpr feature_name feature_names[] = {
    {feature_file_io, "FILE IO"},
    {feature_sockets, "SOCKETS"},
    {feature_code_loading, "CODE LOADING"},
    {feature_system_info, "SYS INFO"},
};

const char* name_of_feature(int feature) {
    for (const feature_name& entry : feature_names)
        if (entry.feature & feature) return entry.name;
    return "FEATURE";
}

// Namespaces enclose each other this deep at most before the walk stops (a cycle is not made
// by the compiler, but the walk does not rely on it).
constexpr int enclosing_walk_limit = 1024;

} // namespace

int VM::denied_features() {
    value ns = current_namespace_scope().namespace_value;
    for (int depth = 0; depth < enclosing_walk_limit && is_object_like(ns); ++depth) {
        uint32_t flags = object_fields(ns)->flags;
        if (flags & object_confined)
            return int((flags & object_denied_mask) >> object_denied_shift);
        if (!is_class_like(ns)) return 0;
        ns = class_fields(ns)->enclosing;
    }
    return 0;
}

bool VM::check_feature(int feature) {
    if ((feature & confined_features) && (feature & denied_features()))
        raise_error(qrl_error::not_available, name_of_feature(feature));
    return (features & feature) != 0;
}

void VM::confine_namespace(value ns, int granted) {
    if (!is_object_like(ns)) return;
    uint32_t denied = uint32_t(confined_features & ~granted) << object_denied_shift;
    object_fields(ns)->flags =
        (object_fields(ns)->flags & ~object_denied_mask) | object_confined | denied;
}

void VM::check_run_time() {
    time_check_countdown = time_check_interval;
    if (!run_time_limit_ms) return;
    if (!run_time_expired && GetTickCount() - run_time_start < run_time_limit_ms) return;
    run_time_expired = true;
    time_check_countdown = 1;
    raise_error(qrl_error::message,
                tool::string::format("Script stopped: it ran for more than %u s",
                                     unsigned(run_time_limit_ms / 1000))
                    .c_str());
}

run_time_limit::run_time_limit(VM& vm, uint32_t milliseconds)
    : vm_(vm), outermost_(vm.run_time_limit_ms == 0) {
    if (!outermost_) return;
    vm_.run_time_limit_ms = milliseconds;
    vm_.run_time_start = GetTickCount();
    vm_.run_time_expired = false;
    vm_.time_check_countdown = VM::time_check_interval;
}

run_time_limit::~run_time_limit() {
    if (!outermost_) return;
    vm_.run_time_limit_ms = 0;
    vm_.run_time_expired = false;
    vm_.time_check_countdown = VM::time_check_interval;
}

} // namespace qrl
