// The table of live elements behind the host's element handles, under one lock.
#include "dom/element_handles.h"

#include "core/tool_live_table.h"
#include "dom/html_element.h"

namespace html {

namespace {

// The top byte of element handles.
constexpr uint8_t element_handle_kind = 0xE1;

// Never destroyed: elements may die while the process ends.
tool::live_table<element>& table() {
    static tool::live_table<element>* t = new tool::live_table<element>(element_handle_kind);
    return *t;
}

} // namespace

uintptr_t element_handle(block* b) {
    if (!b) return 0;
    tool::live_table<element>& t = table();
    std::lock_guard<std::mutex> guard(t.lock());
    uintptr_t handle = t.enter(b);
    b->has_host_handle.store(true);
    return handle;
}

// Only blocks are entered, so the element found is one.
tool::handle<block> element_of_handle(uintptr_t handle) {
    if (!handle) return nullptr;
    tool::live_table<element>& t = table();
    std::lock_guard<std::mutex> guard(t.lock());
    element* e = t.find(handle);
    return e ? tool::handle<block>(static_cast<block*>(e)) : tool::handle<block>();
}

bool forget_element_handle(element* e) {
    tool::live_table<element>& t = table();
    std::lock_guard<std::mutex> guard(t.lock());
    if (e->ref_count() > 0 || e->ext_ref_count() > 0) return false;
    t.remove(e);
    return true;
}

void remove_element_handle(element* e) {
    tool::live_table<element>& t = table();
    std::lock_guard<std::mutex> guard(t.lock());
    t.remove(e);
}

int element_handle_count() {
    tool::live_table<element>& t = table();
    std::lock_guard<std::mutex> guard(t.lock());
    return t.size();
}

} // namespace html
