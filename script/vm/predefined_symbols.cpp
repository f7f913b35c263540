// Interns the predefined script symbols at process attach, in their fixed order, and makes the
// class constants that need the symbol table.
#include "script/vm/predefined_symbols.h"

#include "core/tool_os.h"
#include "core/tool_startup.h"
#include "script/vm/symbols.h"

#include <atomic>
#include <limits>

namespace qrl {
namespace {

// Interns a fixed list of script names when the process attaches and keeps the id of the first
// one, so that a name's place in the list is its offset from that id. Attach interns the names in
// list order, then stores the base and the symbol of the operating system's version name; detach
// sets both back to 0. The accessors at the end read these two atomics and the table of Float
// constants. Since the offsets come from the order alone, a name inserted, moved or repeated here
// shifts the ids after it: "sinking" is base + 1 and "buttons" base + 2.
const char* const predefined_names[predefined_symbol_count] = {
    "altKey",
    "sinking",
    "buttons",
    "xRoot",
    "yRoot",
    "xView",
    "yView",
    "xScreen",
    "yScreen",
    "ctrlKey",
    "target",
    "owner",
    "source",
    "reason",
    "cancel",
    "keyCode",
    "shiftKey",
    "type",
    "group",
    "wheelDelta",
    "x",
    "y",
    "mainButton",
    "propButton",
    "scrollPos",
    "dragging",
    "draggingMode",
    "draggingDataType",
    "isOnIcon",
    "data",
    "deltaX",
    "deltaY",
    "deltaV",
    "BUTTON_CLICK",
    "BUTTON_PRESS",
    "BUTTON_STATE_CHANGED",
    "EDIT_VALUE_CHANGING",
    "EDIT_VALUE_CHANGED",
    "SELECT_SELECTION_CHANGED",
    "SELECT_STATE_CHANGED",
    "HYPERLINK_CLICK",
    "BUTTON_CLICK_SINKING",
    "BUTTON_PRESS_SINKING",
    "BUTTON_STATE_CHANGED_SINKING",
    "EDIT_VALUE_CHANGING_SINKING",
    "EDIT_VALUE_CHANGED_SINKING",
    "SELECT_SELECTION_CHANGED_SINKING",
    "SELECT_STATE_CHANGED_SINKING",
    "HYPERLINK_CLICK_SINKING",
    "onMouse",
    "onKey",
    "onFocus",
    "onScroll",
    "onTimer",
    "onSize",
    "onMove",
    "onStateChanged",
    "onControlEvent",
    "ready",
    "closing",
    "closed",
    "attached",
    "detached",
    "drawBackground",
    "drawContent",
    "drawForeground",
    "onExchange",
    "onGesture",
    "onClick",
    "onValueChanged",
    "onPopupCreated",
    "onPopupShown",
    "onPopupClosed",
    "left",
    "top",
    "bottom",
    "right",
    "width",
    "height",
    "rect",
    "rectw",
    "margin",
    "border",
    "padding",
    "client",
    "inner",
    "content",
    "icon",
    "position",
    "dimension",
    "screen",
    "root",
    "parent",
    "container",
    "self",
    "view",
    "STATE_LINK",
    "STATE_HOVER",
    "STATE_ACTIVE",
    "STATE_FOCUS",
    "STATE_VISITED",
    "STATE_CURRENT",
    "STATE_CHECKED",
    "STATE_DISABLED",
    "STATE_READONLY",
    "STATE_EXPANDED",
    "STATE_COLLAPSED",
    "STATE_INCOMPLETE",
    "STATE_ANIMATING",
    "STATE_FOCUSABLE",
    "STATE_ANCHOR",
    "STATE_MOVING",
    "STATE_COPYING",
    "STATE_DRAG_OVER",
    "STATE_DROP_TARGET",
    "open",
    "save",
    "destroy",
    "all",
    "nowait",
    "wait",
};

// tagged_double takes no VM, so one table serves every machine.
const class_constant float_constants[] = {
    {"MAX", tagged_double(std::numeric_limits<double>::infinity())},
    {"MIN", tagged_double(-std::numeric_limits<double>::infinity())},
};

std::atomic<uint32_t> base{0};
std::atomic<uint64_t> os_symbol{0};

// Symbols live as long as the process: a second attach finds the same ids.
void attach_predefined_symbols() {
    // The first id is kept in a local and published only after the loop, so a reader that sees a
    // nonzero base finds the later names interned too.
    uint32_t first = symbol_intern(predefined_names[0]);
    for (int i = 1; i < predefined_symbol_count; ++i)
        symbol_intern(predefined_names[i]);
    base = first;
    os_symbol = symbol_value(tool::os_version_name()).bits;
}

// Only the two published values are cleared, which brings back the answers given before attach;
// the symbols themselves stay interned.
void detach_predefined_symbols() {
    base = 0;
    os_symbol = 0;
}

VANTLE_STARTUP_STEP(predefined_script_symbols, foundation, attach_predefined_symbols,
                    detach_predefined_symbols);

} // namespace

uint32_t predefined_symbol_base() {
    return base;
}

const class_constant* float_class_constants(int& count) {
    // The count follows the table, now 2, so a new row needs no change here.
    count = int(sizeof float_constants / sizeof float_constants[0]);
    return float_constants;
}

value system_os_constant() {
    return value(os_symbol.load());
}

} // namespace qrl
