// The process-wide objects the foundation builds when the process attaches: the optional system
// functions, the named paper sizes, a few shared texts and the engine's thread-local slot.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "platform/kernel32/kernel32_library.h"
#include "platform/kernel32/win32_types.h"

namespace win32 {

// A system function that may be missing, bound by library and name. The library stays loaded
// while the function is bound; a null function means the caller takes its fallback.
class func_proxy {
public:
    func_proxy() = default;
    func_proxy(const func_proxy&) = delete;
    func_proxy& operator=(const func_proxy&) = delete;
    virtual ~func_proxy() = default;

    // LoadLibraryA of the library and GetProcAddress of the function; a library without the
    // function is given back with FreeLibrary. A bound proxy is reset first.
    void bind(const char* library, const char* function);
    // Forgets the function without unloading its library (the process is ending).
    void reset() {
        function = nullptr;
        module = nullptr;
    }

    explicit operator bool() const { return function != nullptr; }
    template <class F>
    F as() const {
        return reinterpret_cast<F>(function);
    }

    FARPROC function = nullptr;
    HMODULE module = nullptr;
};

// The optional functions bound at attach, in the order they are bound.
struct optional_functions {
    func_proxy GetLayeredWindowAttributes;
    func_proxy GetGestureInfo;
    func_proxy CloseGestureInfoHandle;
    func_proxy SetGestureConfig;
    func_proxy MonitorFromPoint;
    func_proxy MonitorFromWindow;
    func_proxy GetMonitorInfoA;
    func_proxy IsCompositionActive;
    func_proxy AnimateWindow;
    func_proxy UpdateLayeredWindow;
    func_proxy UpdateLayeredWindowIndirect;
};

// All null before attach and after detach.
const optional_functions& optional();

} // namespace win32

namespace tool {

// A named paper size; width and height are lengths in inches or millimetres (thousandths).
struct paper_size {
    const char* name;
    value width;
    value height;
};

// The 39 named sizes, in their fixed order ("letter" first).
const paper_size* paper_sizes(int& count);
// The size of a lower-case name, or null.
const paper_size* paper_size_by_name(const char* name);

// Texts shared across the engine, made once at attach.
struct process_texts {
    string graphics_suffix; // " graphics", the name suffix of the script graphics class
    string system;          // "system"
    string type;            // "type"
    string quotes;          // the two quote characters: quotation mark and apostrophe
    ustring menu_item;      // "menu-item"
    ustring option;         // "option"
    ustring options;        // "options"
};

// Valid between attach and detach.
const process_texts& shared_texts();

// The font names of the script graphics class, interned for the life of the process.
pool<ustring>& graphics_font_names();

// The thread-local slot the engine allocates at attach (TLS_OUT_OF_INDEXES before it).
DWORD engine_tls_index();

} // namespace tool
