// The ternary-tree interner, the hashed name-to-code table and the rich-document tag table.
#include "core/tool_symbol.h"

#include <cstring>
#include <mutex>
#include <new>

namespace tool {

namespace {

char ascii_lower(char c) {
    // Only A to Z change, whatever the locale; bytes of 0x80 and above pass through as they are.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A null name becomes the empty string, so the lookups below treat both alike.
string lower_cased(const char* name) {
    string lowered(name ? name : "");
    lowered.to_lower();
    return lowered;
}

} // namespace

symbol_tree::~symbol_tree() {
    // The names before this index are the caller's own pointers and must not be freed; a negative
    // borrowed count means that all names are copies.
    for (int k = borrowed_count_ > 0 ? borrowed_count_ : 0; k < names_.size(); ++k)
        delete[] names_[k];
}

signed char symbol_tree::key_of(char c) const {
    return static_cast<signed char>(mode_ == symbol_case::fold_ascii ? ascii_lower(c) : c);
}

// Walks the tree to the name's end or to an empty link, then hangs the unmatched rest there. With
// "ab" entered as nodes 0 to 2, "ac" matches node 0, finds the high link of node 1 empty, adds
// nodes 3 and 4 and returns id 2.
int symbol_tree::intern(const char* name) {
    if (!name) return 0;
    const char* p = name;
    // The link field that the walk found empty: its node and which of the three it is.
    uint32_t pending_node = no_link;
    // An index and a member pointer stay valid when the node array grows; the address of the link
    // might not.
    uint32_t node::*pending_field = nullptr;
    if (nodes_.size() > 0) {
        uint32_t i = 0;
        for (;;) {
            signed char c = key_of(*p);
            const node& n = nodes_[int(i)];
            uint32_t node::*field;
            if (c < n.character) {
                field = &node::low;
            } else if (c > n.character) {
                field = &node::high;
            } else {
                // Must come before the equal link is followed, since here that field is an id and
                // not a node index.
                if (c == 0) return int(n.equal);
                ++p;
                field = &node::equal;
            }
            uint32_t link = n.*field;
            if (link == no_link || link >= uint32_t(nodes_.size())) {
                pending_node = i;
                pending_field = field;
                break;
            }
            i = link;
        }
    }

    // The rest of the name, its terminating zero included, becomes a chain of new nodes.
    size_t rest = std::strlen(p) + 1;
    int first = nodes_.size();
    // Refused before anything changes: the node count must fit the array, and each new index must
    // stay below no_link.
    if (rest > size_t(array<node>::max_capacity() - first) || uint32_t(first) + rest >= no_link)
        return 0;
    if (names_.size() >= 0x7FFFFFFF - 1) return 0;
    char* copy = nullptr;
    // Uses the count before the push, to agree with the destructor: with a borrowed count of 2,
    // ids 1 and 2 keep the caller's pointer and id 3 is a copy.
    bool borrowed = names_.size() < borrowed_count_;
    if (!borrowed) {
        size_t length = std::strlen(name) + 1;
        copy = new char[length];
        std::memcpy(copy, name, length);
    }
    // Both arrays grow before any link is set, so undoing a failure only takes cutting the nodes
    // back.
    try {
        nodes_.set_size(first + int(rest));
        names_.push(borrowed ? name : copy);
    } catch (...) {
        nodes_.set_size(first);
        delete[] copy;
        throw;
    }
    for (size_t j = 0; j < rest; ++j) {
        node& n = nodes_[first + int(j)];
        n.character = key_of(p[j]);
        n.low = n.equal = n.high = no_link;
        if (j > 0) nodes_[first + int(j) - 1].equal = uint32_t(first) + uint32_t(j);
    }
    // An empty tree has no link to set: its first chain starts at node 0, the root.
    if (pending_field) nodes_[int(pending_node)].*pending_field = uint32_t(first);
    int id = names_.size();
    nodes_.last().equal = uint32_t(id);
    return id;
}

const char* symbol_tree::name(int id) const {
    if (id < 1 || id > names_.size()) return nullptr;
    return names_[id - 1];
}

symbol_table::~symbol_table() {
    clear();
}

int symbol_table::code_of(const string& name, lookup mode) {
    int before = codes_.size();
    int code = codes_.index_of(name, mode);
    // With 5 rows a new name gets code 5, while a known name (0 to 4) or an absent one (-1) stays
    // below the old size and stores nothing.
    if (code >= before) // a new row: it stores the name it was made for
        codes_.value(code) = name;
    return code;
}

string symbol_table::name_of(int code) const {
    if (code < 0 || code >= codes_.size()) return string("{undefined}");
    return codes_.value(code);
}

string symbol_table::canonical_name(const string& name) {
    string lowered(name);
    lowered.to_lower();
    return codes_.value(code_of(lowered, lookup::create));
}

int symbol_table::tag_code(const char* name) const {
    // Code 0 can therefore mean row 0 or an absent name; property_code keeps the two apart.
    int code = codes_.index_of(lower_cased(name));
    return code < 0 ? 0 : code;
}

int symbol_table::property_code(const char* name) const {
    return codes_.index_of(lower_cased(name));
}

symbol_table& rich_tag_table() {
    static symbol_table table(128);
    return table;
}

void fill_rich_tag_table(const char* const* names, int count) {
    static std::once_flag filled;
    // If filling throws, the flag stays unset and the next call tries again.
    std::call_once(filled, [names, count] {
        symbol_table& table = rich_tag_table();
        // Row i gets code i only if the table starts empty and no two names are equal once
        // lower-cased; a repeat adds no row and moves later codes down.
        for (int i = 0; i < count; ++i)
            table.canonical_name(string(names[i]));
    });
}

int tag_code_of(const char* name) {
    return rich_tag_table().tag_code(name);
}

string tag_name_of(int code) {
    return rich_tag_table().name_of(code);
}

} // namespace tool
