// Fuzz target of the cursor-file reader behind LoadCursorFromFile, which reads cursor bytes a
// document names. No input may crash or read outside its bytes; a cursor that is made has its
// hot spot inside its size, and is freed again.
#include "platform/user32/user32_records.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    HCURSOR cursor = user32::cursor_from_file_bytes(data, size);
    if (!cursor) return 0;
    host_cursor_info info;
    if (!host_describe_cursor(cursor, info) || info.hot_spot.x < 0 ||
        info.hot_spot.x >= info.size.cx || info.hot_spot.y < 0 || info.hot_spot.y >= info.size.cy)
        std::abort();
    if (!DestroyCursor(cursor) || host_describe_cursor(cursor, info)) std::abort();
    return 0;
}
