// The fuzz targets' reader of their input: single bytes (0 past the end) and lines of UTF-8
// text up to a line feed.
#pragma once

#include "core/tool_string.h"

#include <cstdint>

namespace fuzz_input {

struct byte_reader {
    const uint8_t* at;
    const uint8_t* end;
    bool done() const { return at >= end; }
    uint8_t byte() { return at < end ? *at++ : 0; }
    tool::ustring line() {
        const uint8_t* start = at;
        while (at < end && *at != '\n')
            ++at;
        tool::ustring text(tool::utf8_bytes, reinterpret_cast<const char*>(start), int(at - start));
        if (at < end) ++at;
        return text;
    }
};

} // namespace fuzz_input
