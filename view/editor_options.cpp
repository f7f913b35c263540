// The editors' per-view options, kept beside the views by address; a view drops its entry as it
// is destroyed, so a later view at the same address starts with none.
#include "view/editor_options.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace html {

namespace {

std::mutex options_lock;
std::unordered_map<const view*, uint32_t>& options() {
    static std::unordered_map<const view*, uint32_t>* table =
        new std::unordered_map<const view*, uint32_t>();
    return *table;
}

uint32_t bit_of(editor_option option) {
    return 1u << unsigned(option);
}

} // namespace

void set_editor_option(view* v, editor_option option, bool on) {
    if (!v) return;
    std::lock_guard<std::mutex> hold(options_lock);
    uint32_t& word = options()[v];
    word = on ? word | bit_of(option) : word & ~bit_of(option);
    if (word == 0) options().erase(v);
}

bool editor_option_set(const view* v, editor_option option) {
    if (!v) return false;
    std::lock_guard<std::mutex> hold(options_lock);
    auto found = options().find(v);
    return found != options().end() && (found->second & bit_of(option)) != 0;
}

void forget_editor_options(const view* v) {
    std::lock_guard<std::mutex> hold(options_lock);
    options().erase(v);
}

} // namespace html
