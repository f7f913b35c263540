// The debug-output channel: the engine's diagnostics (style-sheet errors among them) reach the
// host's callback one character per call.
#pragma once

#include "platform/kernel32/win32_types.h"

#include <cstdarg>

namespace tool {

// The host's debug-output callback: (the host's parameter, one UTF-16 unit).
typedef void(CALLBACK* debug_output_proc)(LPVOID parameter, INT character);

// Sets the host parameter and the callback together (the exported VantleSetupDebugOutput); a
// null callback switches the channel off. The host sets the channel before it expects output;
// printing on one thread while another thread changes the channel may pair the new callback
// with the old parameter.
void setup_debug_output(LPVOID parameter, debug_output_proc callback);

// True while a callback is set.
bool debug_output_enabled();

// Formats with the engine's printf engine into a 2048-byte buffer (UTF-8, the ANSI code page)
// and hands the text to the callback as UTF-16 units, one per call: at most the 2047 bytes that
// fit, without a character that the cut would leave incomplete. Nothing happens, not even the
// formatting, while no callback is set.
void debug_print(const char* format, ...);
void debug_vprint(const char* format, va_list args);

// Hands each unit of [start, end) to the callback, stopping at the end, at a zero unit or after
// 2047 units, then always a line feed (10) and a form feed (12). Nothing happens while no
// callback is set.
void debug_print_range(const char16_t* start, const char16_t* end);

} // namespace tool
