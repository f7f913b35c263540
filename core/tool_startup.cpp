// The start-up registry and the order in which it runs.
#include "core/tool_startup.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tool {
namespace startup {
namespace {

struct registry {
    std::recursive_mutex lock;
    std::vector<step> steps;    // in registration order
    std::vector<step> attached; // in the order they were attached
    bool is_attached = false;
    HMODULE module = nullptr;
};

// Made on first use, so that registrations from any static initialiser find it; it outlives
// every object made after the registrations, the shared library's unload hook among them.
registry& the_registry() {
    static registry r;
    return r;
}

void attach_one(registry& r, const step& s) {
    if (s.attach) s.attach();
    r.attached.push_back(s);
}

} // namespace

void register_step(const step& s) {
    registry& r = the_registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.steps.push_back(s);
    if (r.is_attached) attach_one(r, s);
}

bool process_attach(HMODULE module) {
    registry& r = the_registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    if (r.is_attached) return true;
    r.module = module;
    r.is_attached = true;
    std::vector<step> order = r.steps;
    std::stable_sort(order.begin(), order.end(),
                     [](const step& a, const step& b) { return int(a.at) < int(b.at); });
    for (const step& s : order)
        attach_one(r, s);
    return true;
}

void process_detach() {
    registry& r = the_registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    if (!r.is_attached) return;
    while (!r.attached.empty()) {
        step s = r.attached.back();
        r.attached.pop_back();
        if (s.detach) s.detach();
    }
    r.is_attached = false;
    r.module = nullptr;
}

bool is_attached() {
    registry& r = the_registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    return r.is_attached;
}

HMODULE engine_module() {
    registry& r = the_registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    return r.module;
}

} // namespace startup
} // namespace tool
