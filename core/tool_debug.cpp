// The debug-output channel: the host's callback and parameter, and the two printers.
#include "core/tool_debug.h"

#include "core/tool_format.h"
#include "core/tool_utf.h"

#include <atomic>
#include <cstdint>

namespace tool {

namespace {

// Both words are set together by setup_debug_output; the callback is published last.
std::atomic<LPVOID> debug_parameter{nullptr};
std::atomic<debug_output_proc> debug_callback{nullptr};

constexpr size_t debug_buffer_size = 2048;
// One byte of the buffer goes to the terminating zero, so 2047 bytes of text are the most that one
// print can hand on.
constexpr size_t debug_max_units = debug_buffer_size - 1;

} // namespace

void setup_debug_output(LPVOID parameter, debug_output_proc callback) {
    debug_parameter.store(parameter, std::memory_order_relaxed);
    // Release order pairs with the acquire load in the printers: a thread that sees this callback
    // also sees the parameter stored just before it.
    debug_callback.store(callback, std::memory_order_release);
}

bool debug_output_enabled() {
    return debug_callback.load(std::memory_order_acquire) != nullptr;
}

void debug_vprint(const char* format, va_list args) {
    debug_output_proc callback = debug_callback.load(std::memory_order_acquire);
    if (!callback || !format) return;
    LPVOID parameter = debug_parameter.load(std::memory_order_relaxed);
    char buffer[debug_buffer_size];
    size_t total = vformat_to_chars(buffer, sizeof buffer, format, args);
    // The formatter counts the whole text, stored or not: a 3000-byte text gives total 3000, is
    // marked as cut and is read only up to byte 2047.
    bool cut = total > debug_max_units;
    size_t length = cut ? debug_max_units : total;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(buffer);
    for (size_t at = 0; at < length;) {
        if (bytes[at] < 0x80) {
            callback(parameter, INT(bytes[at++]));
            continue;
        }
        utf8_sequence s = utf8_read_sequence(bytes + at, length - at);
        // The cut can fall inside a multi-byte character, whose leading bytes are then dropped. In
        // a text that was not cut the same bytes go on to the callback.
        if (cut && s.form == utf8_form::invalid && at + s.length == length)
            break; // the buffer's end cut this character
        at += s.length;
        if (s.form == utf8_form::scalar && s.code_point > 0xFFFF) {
            callback(parameter, high_surrogate_of(s.code_point));
            callback(parameter, low_surrogate_of(s.code_point));
        } else {
            callback(parameter, INT(s.form == utf8_form::stray ? 0xFFFD : s.code_point));
        }
    }
}

void debug_print(const char* format, ...) {
    // debug_vprint loads the callback again, so one cleared after this test still ends in a quiet
    // return.
    if (!debug_output_enabled()) return;
    va_list args;
    va_start(args, format);
    debug_vprint(format, args);
    va_end(args);
}

void debug_print_range(const char16_t* start, const char16_t* end) {
    debug_output_proc callback = debug_callback.load(std::memory_order_acquire);
    if (!callback) return;
    LPVOID parameter = debug_parameter.load(std::memory_order_relaxed);
    size_t handed = 0;
    // A null start or an empty range skips the loop, and the host still gets the two closing
    // characters.
    for (const char16_t* p = start; p && p < end && *p && handed < debug_max_units; ++p, ++handed)
        callback(parameter, *p);
    callback(parameter, 10);
    callback(parameter, 12);
}

} // namespace tool
