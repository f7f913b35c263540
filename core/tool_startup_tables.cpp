// The foundation's start-up step: optional system functions, paper sizes, shared texts and the
// engine's thread-local slot.
#include "core/tool_startup_tables.h"

#include "core/tool_startup.h"

#include <atomic>
#include <cstring>

namespace win32 {

// Leaves the proxy either fully bound or fully null: both fields are stored only after the library
// and the function have been found.
void func_proxy::bind(const char* library, const char* function_name) {
    // Clearing first means a failed bind can't leave an earlier function behind for callers to
    // use.
    reset();
    HMODULE loaded = LoadLibraryA(library);
    if (!loaded) return;
    FARPROC found = GetProcAddress(loaded, function_name);
    if (!found) {
        // The library reference taken above has no holder when the function is absent, so it is
        // given back here; on success it is kept on purpose, since the function's address is good
        // only while the library stays loaded.
        FreeLibrary(loaded);
        return;
    }
    function = found;
    module = loaded;
}

namespace {

// Built on first use, so the proxies exist whenever a start-up step or a caller reaches them,
// whatever the order of static initialisers.
optional_functions& the_optional_functions() {
    static optional_functions functions;
    return functions;
}

// Names the proxy by pointer to member, so that one loop can bind or reset the fields of the
// single instance without a line of code for each function.
struct binding {
    func_proxy optional_functions::*proxy;
    const char* library;
    const char* function;
};

// Both attach and detach walk this table. A function added to optional_functions needs a row here
// too, or its proxy stays null.
const binding bindings[] = {
    {&optional_functions::GetLayeredWindowAttributes, "user32.dll", "GetLayeredWindowAttributes"},
    {&optional_functions::GetGestureInfo, "user32.dll", "GetGestureInfo"},
    {&optional_functions::CloseGestureInfoHandle, "user32.dll", "CloseGestureInfoHandle"},
    {&optional_functions::SetGestureConfig, "user32.dll", "SetGestureConfig"},
    {&optional_functions::MonitorFromPoint, "user32.dll", "MonitorFromPoint"},
    {&optional_functions::MonitorFromWindow, "user32.dll", "MonitorFromWindow"},
    {&optional_functions::GetMonitorInfoA, "user32.dll", "GetMonitorInfoA"},
    {&optional_functions::IsCompositionActive, "uxtheme.dll", "IsCompositionActive"},
    {&optional_functions::AnimateWindow, "user32.dll", "AnimateWindow"},
    {&optional_functions::UpdateLayeredWindow, "user32.dll", "UpdateLayeredWindow"},
    {&optional_functions::UpdateLayeredWindowIndirect, "user32.dll", "UpdateLayeredWindowIndirect"},
};

} // namespace

const optional_functions& optional() {
    return the_optional_functions();
}

} // namespace win32

namespace tool {
namespace {

// Plain constants from which the real table is built; the lengths are in thousandths of the unit
// beside them.
struct paper_row {
    const char* name;
    int32_t width;
    uint32_t width_unit;
    int32_t height;
    uint32_t height_unit;
};

// For example, 8500 with unit_in is 8.5 inches and 210000 with unit_mm is 210 millimetres. Names
// must be lower case and distinct, as the lookup compares exactly and returns the first match.
const paper_row paper_rows[] = {
    {"letter", 8500, unit_in, 11000, unit_in},
    {"legal", 8500, unit_in, 14000, unit_in},
    {"c-sheet", 17000, unit_in, 22000, unit_in},
    {"d-sheet", 22000, unit_in, 34000, unit_in},
    {"e-sheet", 34000, unit_in, 44000, unit_in},
    {"tabloid", 11000, unit_in, 17000, unit_in},
    {"ledger", 17000, unit_in, 11000, unit_in},
    {"statement", 5500, unit_in, 8500, unit_in},
    {"executive", 7250, unit_in, 10500, unit_in},
    {"a3", 297000, unit_mm, 420000, unit_mm},
    {"a4", 210000, unit_mm, 297000, unit_mm},
    {"a5", 148000, unit_mm, 210000, unit_mm},
    {"b4", 250000, unit_mm, 354000, unit_mm},
    {"b5", 182000, unit_mm, 257000, unit_mm},
    {"folio", 8500, unit_in, 13000, unit_in},
    {"quarto", 215000, unit_mm, 275000, unit_mm},
    {"10x14", 10000, unit_in, 14000, unit_in},
    {"10x17", 10000, unit_in, 17000, unit_in},
    {"note", 8500, unit_in, 11000, unit_in},
    {"envelope-9", 3875, unit_in, 8875, unit_in},
    {"envelope-10", 4125, unit_in, 9500, unit_in},
    {"envelope-11", 4500, unit_in, 10375, unit_in},
    {"envelope-12", 4750, unit_in, 11000, unit_in},
    {"envelope-14", 5000, unit_in, 11500, unit_in},
    {"envelope-dl", 110000, unit_mm, 220000, unit_mm},
    {"envelope-c5", 162000, unit_mm, 229000, unit_mm},
    {"envelope-c3", 324000, unit_mm, 458000, unit_mm},
    {"envelope-c4", 229000, unit_mm, 324000, unit_mm},
    {"envelope-c6", 114000, unit_mm, 162000, unit_mm},
    {"envelope-c65", 114000, unit_mm, 229000, unit_mm},
    {"envelope-b4", 250000, unit_mm, 353000, unit_mm},
    {"envelope-b5", 176000, unit_mm, 250000, unit_mm},
    {"envelope-b6", 176000, unit_mm, 125000, unit_mm},
    {"envelope-italy", 110000, unit_mm, 230000, unit_mm},
    {"envelope-monarch", 3875, unit_in, 7500, unit_in},
    {"envelope-personal", 3625, unit_in, 6500, unit_in},
    {"fanfold-us", 14875, unit_in, 11000, unit_in},
    {"fanfold-std-german", 8500, unit_in, 12000, unit_in},
    {"fanfold-lgl-german", 8500, unit_in, 13000, unit_in},
};

constexpr int paper_count = int(sizeof paper_rows / sizeof paper_rows[0]);

// Turns the constant rows into paper_size values once. The name pointers are copied as they are,
// which holds because they point to string literals.
struct paper_table_storage {
    paper_size rows[paper_count];
    paper_table_storage() {
        for (int i = 0; i < paper_count; ++i) {
            const paper_row& r = paper_rows[i];
            rows[i] = {r.name, value::make_length(r.width, r.width_unit),
                       value::make_length(r.height, r.height_unit)};
        }
    }
};

// The local static is built by the first caller, even one that comes before attach, and the
// returned pointer stays good until static destruction.
const paper_size* paper_table() {
    static const paper_table_storage table;
    return table.rows;
}

// Null outside the span from attach to detach; shared_texts() relies on that to choose its
// fallback.
process_texts* texts = nullptr;
std::atomic<DWORD> tls_index{TLS_OUT_OF_INDEXES};

void attach_foundation() {
    // A function that is missing on this system leaves its proxy null and does not stop the
    // attach.
    for (const win32::binding& b : win32::bindings)
        (win32::the_optional_functions().*b.proxy).bind(b.library, b.function);
    texts = new process_texts{" graphics",  "system",  "type",    "\"'",
                              u"menu-item", u"option", u"options"};
    // Called for the side effect: this and the next call build their local statics now rather than
    // at first use.
    paper_table();
    graphics_font_names();
    // TlsAlloc reports failure with TLS_OUT_OF_INDEXES, the same value that marks an unallocated
    // slot, so a failure needs no separate state.
    tls_index = TlsAlloc();
}

void detach_foundation() {
    // Taking the index and marking it gone in one atomic step ensures that a slot is freed at most
    // once.
    DWORD index = tls_index.exchange(TLS_OUT_OF_INDEXES);
    if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
    delete texts;
    // Back to null, so that later readers get the empty texts instead of a deleted object.
    texts = nullptr;
    for (const win32::binding& b : win32::bindings)
        (win32::the_optional_functions().*b.proxy).reset();
}

// The foundation stage has the lowest number, so at attach this step runs ahead of the steps of
// later stages, and at detach after them.
VANTLE_STARTUP_STEP(foundation_tables, foundation, attach_foundation, detach_foundation);

} // namespace

const paper_size* paper_sizes(int& count) {
    count = paper_count;
    return paper_table();
}

// A linear, case-sensitive search: "a4" is found, "A4" is not. The result points into the static
// table and must not be freed.
const paper_size* paper_size_by_name(const char* name) {
    if (!name) return nullptr;
    const paper_size* table = paper_table();
    for (int i = 0; i < paper_count; ++i)
        if (std::strcmp(table[i].name, name) == 0) return &table[i];
    return nullptr;
}

// Before attach and after detach the reader gets texts that are all empty, not a null reference. A
// reference obtained while attached must not be kept past detach.
const process_texts& shared_texts() {
    static const process_texts empty;
    return texts ? *texts : empty;
}

pool<ustring>& graphics_font_names() {
    static pool<ustring> names;
    return names;
}

DWORD engine_tls_index() {
    return tls_index;
}

} // namespace tool
