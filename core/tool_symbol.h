// Name tables that turn names into small dense integers: the ternary-tree interner
// tool::symbol_tree (ids from 1 in order of first interning) and the hashed name-to-code table
// tool::symbol_table (codes are row positions), with the process-wide rich-document tag table.
#pragma once

#include "core/tool_array.h"
#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "platform/kernel32/kernel32.h"

#include <cstdint>

namespace tool {

// Enters a critical section when made and leaves it when destroyed.
class critical_section_guard {
public:
    explicit critical_section_guard(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
    ~critical_section_guard() { LeaveCriticalSection(&cs_); }
    critical_section_guard(const critical_section_guard&) = delete;
    critical_section_guard& operator=(const critical_section_guard&) = delete;

private:
    CRITICAL_SECTION& cs_;
};

// Whether a symbol tree compares names as they are or folded to ASCII lower case.
enum class symbol_case { exact, fold_ascii };

// Interns zero-terminated 8-bit names in a ternary search tree and hands out ids 1, 2, 3 ... in
// the order names are first seen; interning a name again gives its id.
// Invariants: node 0 is the root; characters are compared as signed bytes (after folding when
// the tree folds); a node's equal link leads to the node of the next character, except in a
// node of character 0, whose equal field holds the id of the name ending there; the name of id
// k is names_[k - 1]. While fewer names than the borrowed count are entered, a new name is kept
// as the caller's pointer (a static text that outlives the tree); every later name is kept as
// a private copy, freed with the tree. Links are 32-bit, so names of any total length fit
// (16-bit links would wrap past 65535 nodes and give names wrong ids).
// The tree has no lock of its own.
class symbol_tree {
public:
    explicit symbol_tree(int borrowed_count = 0, symbol_case mode = symbol_case::exact)
        : borrowed_count_(borrowed_count), mode_(mode) {}
    ~symbol_tree();
    symbol_tree(const symbol_tree&) = delete;
    symbol_tree& operator=(const symbol_tree&) = delete;

    // The id of the name, entering it when it is new; 0 for a null name. When memory runs out
    // it throws std::bad_alloc and the tree is unchanged.
    int intern(const char* name);
    // The name of an id as it was first interned; null when the id was never handed out.
    const char* name(int id) const;
    // Number of names, which is also the last id handed out.
    int count() const { return names_.size(); }

private:
    static constexpr uint32_t no_link = 0xFFFFFFFF;

    struct node {
        signed char character;
        uint32_t low;
        uint32_t equal; // the id in a node of character 0
        uint32_t high;
    };

    signed char key_of(char c) const;

    array<node> nodes_;
    array<const char*> names_;
    int borrowed_count_;
    symbol_case mode_;
};

// A hashed table from names to codes, with the names in code order: a name's code is the
// position at which it was entered. Names are compared exactly; the canonical-name, tag-code
// and property-code operations lower-case the asked name (ASCII) first. The table has no lock
// of its own: tables are filled at start-up and afterwards read, or extended on one thread.
class symbol_table {
public:
    explicit symbol_table(unsigned bucket_count = 128) : codes_(bucket_count) {}
    virtual ~symbol_table();
    symbol_table(const symbol_table&) = delete;
    symbol_table& operator=(const symbol_table&) = delete;

    // The name's code; with lookup::create a new name is appended and gets the next code.
    // -1 when the name is absent and not to be created.
    int code_of(const string& name, lookup mode);
    // The stored name of a code; "{undefined}" when the code is outside the table.
    string name_of(int code) const;
    // The name lower-cased, entered when absent; answers the table's stored string, so equal
    // names share one block.
    string canonical_name(const string& name);
    // The code of the lower-cased name, not entering it; 0 (the row of "UNKNOWN" in the tag
    // tables) when the name is not in the table.
    int tag_code(const char* name) const;
    // The code of the lower-cased name, not entering it; -1 when the name is not in the table.
    int property_code(const char* name) const;

    int size() const { return codes_.size(); }
    // Empties every bucket and the names.
    void clear() { codes_.clear(); }

private:
    // Keys are the names; the value at a code is the stored name of that code.
    hash_table<string, string> codes_;
};

// The process-wide tag table of the rich document model: 128 buckets, a name's code is its
// row in the model's static tag list.
symbol_table& rich_tag_table();
// Enters the static tag list in row order through the canonical-name operation, once per
// process: later calls change nothing.
void fill_rich_tag_table(const char* const* names, int count);
// The rich tag code of a tag name (any case); 0 when the name is not in the table.
int tag_code_of(const char* name);
// The lower-case name of a rich tag code; "{undefined}" outside the table.
string tag_name_of(int code);

} // namespace tool
