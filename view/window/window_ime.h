// The input method's strings as the window view reads them: the composition record handed to the
// view's input-method entry, and the reading of a context's composition or result string. The
// helpers that keep the window view's input-method state are the view's own
// (html::layout_view, "Input method").
#pragma once

#include "core/tool_string.h"
#include "platform/user32/imm32.h"

#include <cstdint>

namespace html {

// One string of the input method: the composition (kind GCS_COMPSTR) with its cursor and the
// clause being converted as [target_start, target_end), or the committed result (kind
// GCS_RESULTSTR); -1 where there is none.
struct ime_composition {
    int32_t cursor = -1;
    int32_t target_start = -1;
    int32_t target_end = -1;
    uint32_t kind = 0;
    tool::ustring text;
};

// The primary languages (the low 10 bits of a language id) the input method treats apart.
enum ime_primary_language : uint16_t {
    ime_chinese = 0x04,
    ime_japanese = 0x11,
    ime_korean = 0x12,
};
constexpr uint16_t ime_primary(uint16_t language) {
    return uint16_t(language & 0x3FF);
}

// Reads the context's string of the kind (GCS_COMPSTR or GCS_RESULTSTR) into the record; false
// when the input method has none.
bool ime_read_string(HIMC context, DWORD kind, ime_composition& out);
// The result string of a WM_IME_COMPOSITION whose flags carry GCS_RESULTSTR, with no cursor and
// no target; false without one or without an input context.
bool ime_get_result(HWND window, LPARAM flags, ime_composition& out);

} // namespace html
