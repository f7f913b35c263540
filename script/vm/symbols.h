// The process-wide symbol table: interned 8-bit (UTF-8) names numbered from 1, shared by every VM
// and thread, and the makers of symbol values.
//
// The table is made on first use with the 23 fixed names (value.h) before anything else is
// interned; a name's index never changes or disappears while the process lives. One critical
// section guards every access (intern, name lookup, name comparison); it is held for a single
// operation, never across a callback.
#pragma once

#include "core/tool_string.h"
#include "script/vm/value.h"

#include <cstddef>
#include <cstdint>

namespace qrl {

// The index of the name, adding it when absent. This is the entry point for tables that intern
// names at start-up (the predefined symbols).
uint32_t symbol_intern(const char* name);
// The same for count bytes; a count of 0 means up to the terminating zero.
uint32_t symbol_intern(const char* chars, size_t count);

// The name of an index, or null for index 0 or an index beyond the table. The text stays valid
// for the life of the process.
const char* symbol_name(uint32_t index);
// The name as a tool::string; an index outside the table gives the empty string.
tool::string symbol_to_string(value symbol);
// The number of names interned so far.
uint32_t symbol_count();
// Compares the names of two symbols as strcmp does (a missing name counts as empty).
int symbol_compare_names(uint32_t a, uint32_t b);

// Makers of symbol values.
value symbol_value(const tool::string& name);
value symbol_value(const char* name);
value symbol_value_from_cstr(const char* name);
value symbol_value_from_chars(const char* chars, size_t count);
value symbol_value_from_wchars(const char16_t* units, size_t count);

} // namespace qrl
