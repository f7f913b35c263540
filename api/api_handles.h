// The API frame's handles: element handles to and from the elements of the table of live
// elements, and the windowless instances' validity tag and table.
#pragma once

#include "api/include/vantle_dom.h"
#include "api/include/vantle_pellik.h"

#include "core/tool_live_table.h"
#include "core/tool_resource.h"
#include "dom/element_handles.h"

#include <cstdint>
#include <mutex>

namespace html {
class block;
}

namespace api {

// The handle of an element handed to the host (entered in the table on first use); null for
// null. Throws std::bad_alloc when memory runs out.
inline HELEMENT handle_of(html::block* element) {
    return reinterpret_cast<HELEMENT>(html::element_handle(element));
}

// The live element of a host's handle, held for the caller; null for a null, destroyed or
// made-up handle.
inline tool::handle<html::block> element_of(HELEMENT element) {
    return html::element_of_handle(reinterpret_cast<uintptr_t>(element));
}

// The tag every windowless instance carries from construction; cleared by its destructor, so an
// instance being destroyed is refused even by the code that still reaches it.
constexpr uint32_t instance_validity_tag = 0xAFED1434u;

class instance_tag {
public:
    instance_tag() = default;
    instance_tag(const instance_tag&) = delete;
    instance_tag& operator=(const instance_tag&) = delete;
    ~instance_tag() { validity_tag = 0; }

    bool has_valid_tag() const { return validity_tag == instance_validity_tag; }

    volatile uint32_t validity_tag = instance_validity_tag;
};

// The table of live windowless instances of class T (a tool::resource and an instance_tag).
// Each entry holds the host's reference: enter takes it, remove drops it.
template <class T>
class instance_table {
public:
    // The top byte of instance handles.
    static constexpr uint8_t handle_kind = 0xA1;

    static instance_table& get() {
        static instance_table* table = new instance_table(); // instances may outlive exit
        return *table;
    }

    // A new instance's handle; the table keeps one reference for the host. Null for null.
    HPELLIK enter(T* instance) {
        if (!instance) return nullptr;
        std::lock_guard<std::mutex> guard(table_.lock());
        uintptr_t handle = table_.handle_of_object(instance);
        if (handle) return reinterpret_cast<HPELLIK>(handle);
        handle = table_.enter(instance);
        static_cast<tool::resource*>(instance)->add_ref();
        return reinterpret_cast<HPELLIK>(handle);
    }

    // The live instance of a handle, held for the caller: null for a null, destroyed or
    // made-up handle and for an instance whose tag is gone.
    tool::handle<T> find(HPELLIK handle) {
        if (!handle) return nullptr;
        std::lock_guard<std::mutex> guard(table_.lock());
        T* instance = table_.find(reinterpret_cast<uintptr_t>(handle));
        if (!instance || !instance->has_valid_tag()) return nullptr;
        return tool::handle<T>(instance);
    }

    // Takes the instance out of the table and drops the host's reference (outside the lock:
    // the instance may be destroyed then). False for a handle find would refuse.
    bool remove(HPELLIK handle) {
        T* instance = nullptr;
        {
            std::lock_guard<std::mutex> guard(table_.lock());
            instance = table_.find(reinterpret_cast<uintptr_t>(handle));
            if (!instance) return false;
            table_.remove(instance);
        }
        static_cast<tool::resource*>(instance)->release();
        return true;
    }

    int size() {
        std::lock_guard<std::mutex> guard(table_.lock());
        return table_.size();
    }

private:
    instance_table() : table_(handle_kind) {}

    tool::live_table<T> table_;
};

} // namespace api
