// The resource table compiled into the engine module: written at build time by
// tools/gen/resource_table.cmake from the files of resources/ into resource_table.cpp.
#pragma once

#include "platform/kernel32/win32_types.h"

#include <cstddef>

struct builtin_resource {
    WORD type_id;              // the type's number, or 0 when the type is type_name
    const char* type_name;     // upper case
    WORD name_id;              // the name's number, or 0 when the name is name
    const char* name;          // upper case
    const unsigned char* data; // size bytes, followed by a zero byte the size does not count
    DWORD size;
};

extern const builtin_resource builtin_resources[];
extern const size_t builtin_resource_count;
