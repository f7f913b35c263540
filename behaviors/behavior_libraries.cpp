// Loading behaviour libraries and making the behaviours they export, under one lock; the
// export that sets their folder.
#include "view/behavior_libraries.h"

#include "api/api_handles.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "script/vm/library_import.h"
#include "view/ext_ctl.h"

#include <cstring>
#include <mutex>
#include <new>

namespace html {

namespace {

struct library_state {
    std::mutex lock;
    tool::string folder;
    ext_module_table modules;
};

// Made on first use, destroyed at process end; the libraries stay loaded, since behaviours
// made by them may still run.
library_state& libraries() {
    static library_state state;
    return state;
}

// A document that came over the network names no native code.
bool is_remote_document(block* element) {
    if (!element) return false;
    document* d = element->get_document();
    if (!d) return false;
    tool::string url(d->url());
    url.to_lower();
    return url.starts_with("http:") || url.starts_with("https:");
}

} // namespace

bool ext_module_table::find(const tool::string& name, VantleExtModule& out) const {
    return modules_.get(name, out);
}

int ext_module_table::get_index(const tool::string& name, bool add) {
    return modules_.index_of(name, add ? tool::lookup::create : tool::lookup::find);
}

void set_behavior_library_folder(const tool::string& folder) {
    tool::string trimmed = folder;
    while (trimmed.length() > 1 && trimmed.c_str()[trimmed.length() - 1] == '/')
        trimmed = tool::string(trimmed.c_str(), trimmed.length() - 1);
    library_state& state = libraries();
    std::lock_guard<std::mutex> guard(state.lock);
    state.folder = trimmed;
}

tool::string behavior_library_folder() {
    library_state& state = libraries();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.folder;
}

VantleBehaviorFactoryProc load_behavior_factory(const char* library_file_name) {
    if (!library_file_name) return nullptr;
    tool::string name(library_file_name);
    if (!qrl::is_bare_library_name(tool::from_utf8(name))) return nullptr;
    library_state& state = libraries();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.folder.is_empty()) return nullptr;
    tool::string path = state.folder;
    if (path.c_str()[path.length() - 1] != '/') path = path + "/";
    path = path + name;
    int index = state.modules.get_index(path, false);
    if (index >= 0) return state.modules.at(index).factory;
    index = state.modules.get_index(path, true);
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) return nullptr;
    // A library without the factory stays loaded, as it is recorded as failed.
    state.modules.at(index).module = module;
    FARPROC found = GetProcAddress(module, "VantleBehaviorFactory");
    if (!found) return nullptr;
    auto factory = reinterpret_cast<VantleBehaviorFactoryProc>(reinterpret_cast<void (*)()>(found));
    state.modules.at(index).factory = factory;
    return factory;
}

tool::handle<ctl> find_library_behavior(block* element, const char* name) {
    if (!name) return nullptr;
    const char* colon = std::strchr(name, ':');
    if (!colon || colon == name || std::strchr(colon + 1, ':')) return nullptr;
    if (is_remote_document(element)) return nullptr;
    tool::string library = tool::string(name, int(colon - name)) + ".dll";
    VantleBehaviorFactoryProc factory = load_behavior_factory(library.c_str());
    if (!factory) return nullptr;
    VantleElementProc proc = nullptr;
    void* tag = nullptr;
    if (!factory(colon + 1, api::handle_of(element), &proc, &tag) || !proc) return nullptr;
    return ext_ctl::ext_ctl_named(tool::string(name), proc, tag, 0xFFFF);
}

} // namespace html

extern "C" VANTLE_EXPORT int VANTLE_API VantleSetBehaviorLibraryFolder(const char* folder) {
    try {
        html::set_behavior_library_folder(folder ? tool::string(folder) : tool::string());
    } catch (const std::bad_alloc&) {
        return 0; // the folder stays as it was
    }
    return 1;
}
