// The attribute-name atoms of the document model: the process-wide DOM lock, the
// attribute-name table (attribute ids from 0 in order of first use, names compared without
// regard to ASCII case) and the basic readers of an element's attribute list.
#pragma once

#include "core/tool_array.h"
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
    // The name's tree id (attribute id plus 1, so at least 1), entering the name when new; 0
    // only when memory runs out.
    static int intern(const char* name);
    // The name of an attribute id; null when the id is past the names.
    static const char* name_of(uint32_t attribute_id);
    static int count();
};

// The attribute id of a name (any ASCII case), entering the name when it is new: under the DOM
// lock. -1 only when memory runs out (or for a null name).
int attribute_id_by_name(const tool::string& name);
int attribute_id_by_cstr(const char* name);

// The attribute id of "class".
constexpr uint32_t attribute_class = 2;

// An element's attributes: pairs {attribute id, value} in insertion order, at most one pair
// per id, and a cached hash of the whole list (0 = not computed) that every change resets.
// All look-ups are linear searches from the first pair.
class attribute_list {
public:
    struct pair {
        uint32_t id;
        tool::ustring value;
    };

    bool contains(uint32_t id) const;
    // The position of the id's pair; false when the id is absent.
    bool index_of(uint32_t id, int& position) const;
    // A copy of the value at a position; empty outside the list.
    tool::ustring value_at(int position) const;
    // The value of the id, or the empty string.
    tool::ustring value_or_empty(uint32_t id) const;
    // The name of the pair at a position, read under the DOM lock; null outside the list or
    // when the pair's id is past the attribute names.
    const char* name_at(int position) const;
    // Replaces the id's value, or appends a pair when the id is absent; false, and nothing
    // changes, when the value is already the same. A change resets the cached hash.
    bool set(uint32_t id, const tool::ustring& value);

    int size() const { return pairs_.size(); }
    const pair& at(int position) const { return pairs_[position]; }
    uint32_t cached_hash() const { return hash_; }
    void set_cached_hash(uint32_t hash) { hash_ = hash; }

private:
    tool::array<pair> pairs_;
    uint32_t hash_ = 0;
};

} // namespace html
