// The heap that a measured stretch of code holds: the program's malloc family is metered while
// a meter is open, so that a benchmark can report the peak and the remaining bytes of a parse
// (the engine's and a peer's alike, whichever allocator entry they use).
#pragma once

#include <cstddef>

namespace bench_support {

// Opens a metered stretch on construction; the figures are bytes above the heap in use then.
// Only one meter is open at a time, and the timed loops run with none open, so they pay nothing
// for it.
class heap_meter {
public:
    heap_meter();
    ~heap_meter();
    heap_meter(const heap_meter&) = delete;
    heap_meter& operator=(const heap_meter&) = delete;

    // The most bytes held at once since the meter opened.
    size_t peak() const;
    // The bytes held now, less those held when the meter opened (0 when fewer are held).
    size_t held() const;
    // The blocks handed out since the meter opened (reallocations that move count too).
    size_t allocations() const;
};

} // namespace bench_support
