// The C runtime's heap query over the C library's malloc_usable_size.
#include "platform/kernel32/msvcrt_heap.h"

#include <malloc.h>

size_t _msize(void* block) {
    return malloc_usable_size(block);
}
