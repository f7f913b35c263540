// The attribute-name atoms of the document model: the process-wide DOM lock and the
// attribute-name table (attribute ids from 0 in order of first use, names compared without
// regard to ASCII case). The attribute lists of elements live with the document model.
#pragma once

#include "core/tool_string.h"
#include "core/tool_symbol.h"

#include <cstdint>

namespace html {

// The process-wide DOM lock: one critical section guarding the attribute-name table and the
// element-definition table. Made on first use, which the start-up code makes.
CRITICAL_SECTION& dom_lock();

// The attribute-name table: a symbol tree that folds names to ASCII lower case, whose names
// array holds each name as first spelled, by attribute id. An attribute id is the tree's id
// minus 1. Read and extended only under the DOM lock, which the callers of these hold.
class attribute_names {
public:
    // The name's tree id (attribute id plus 1, so at least 1), entering the name when new;
    // throws std::bad_alloc when memory runs out.
    static int intern(const char* name);
    // The name of an attribute id; null when the id is past the names.
    static const char* name_of(uint32_t attribute_id);
    static int count();
};

// The attribute id of a name (any ASCII case), entering the name when it is new: under the DOM
// lock. -1 for a null name; throws std::bad_alloc when memory runs out.
int attribute_id_by_name(const tool::string& name);
int attribute_id_by_cstr(const char* name);

// The attribute id of "class".
constexpr uint32_t attribute_class = 2;

} // namespace html
