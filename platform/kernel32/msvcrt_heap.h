// The C runtime's heap query: the usable size of a block that malloc (and so operator new)
// handed out.
#pragma once

#include <cstddef>

// The bytes of the block that may be used: at least the size it was asked for, more where the
// heap rounded the request up. The block must be a live block of the C runtime's heap.
size_t _msize(void* block);
