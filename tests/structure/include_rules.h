// The layer rules of the engine's #include lines, read from a rules file, and the walk that
// checks every engine file of a source tree against them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace structure_test {

// What the rules file says (tests/structure/layers.txt describes its lines).
struct layer_rules {
    // The subsystem folders from the lowest; platform/ comes first.
    std::vector<std::string> order;
    // Platform headers that only platform/ itself includes, each with why.
    std::map<std::string, std::string> platform_only;
    // POSIX and Linux headers that only platform/ includes: names, and prefixes ending in "/".
    std::vector<std::string> system_headers;
    // Headers of higher subsystems that source files of the named lower folders may include.
    struct upward_service {
        std::set<std::string> folders;
        std::string reason;
    };
    std::map<std::string, upward_service> upward;
    // Folders of ABI types below every subsystem ("api/include/"), each with why: any folder
    // includes their headers, and they include only headers of bottom folders.
    std::map<std::string, std::string> bottom;
    // The inner folders of a subsystem folder, lowest first; "." stands for the folder's own
    // top level, which is lowest when the line does not name it.
    std::map<std::string, std::vector<std::string>> inner;

    int rank_of(const std::string& folder) const; // -1 for a folder not in the order
    // The rank of a file's inner folder within its subsystem folder: -2 for a folder without
    // an inner order or an inner folder the order does not name.
    int inner_rank_of(const std::string& file) const;
};

// Reads the rules file; false with a message naming the line for a line it does not know.
bool read_layer_rules(const std::string& path, layer_rules& rules, std::string& error);

// The kinds of broken rule, each with its name in the rules file's words.
enum class broken_rule {
    platform_below_all, // platform/ includes an engine folder's header
    platform_only,      // an engine folder includes a platform header of platform's own
    system_header,      // an engine folder outside platform/ includes a POSIX or Linux header
    header_upward,      // a header includes a higher subsystem's header
    source_upward,      // a source file includes a higher subsystem's header not allowed for it
    outside_engine,     // an engine file includes a file outside the engine's folders
    not_in_tree,        // a quoted include names no file of the tree
    bottom_layer,       // a header of a bottom folder includes an engine header above it
    inner_order,        // a header includes a header of a higher inner folder of its folder
    own_header_first,   // a source file includes the header named after it, not first
};
const char* rule_name(broken_rule rule);

struct include_violation {
    std::string file; // relative to the tree's root
    int line = 0;
    std::string included; // as written between the quotes or brackets
    bool quoted = true;
    broken_rule rule = broken_rule::not_in_tree;
    std::string why; // the rule, in words
};

// Every #include of every .h, .cpp, .c and .inc file under the tree's subsystem folders, checked
// against the rules, in file order. Rules whose headers or folders do not exist in the tree, and
// inner folders that the inner order does not name, are reported in problems (a stale rules
// file).
std::vector<include_violation> check_includes(const std::string& root, const layer_rules& rules,
                                              std::vector<std::string>& problems);

// "file:line: #include "x": why [rule]", with the include's own quotes or brackets.
std::string describe(const include_violation& violation);

} // namespace structure_test
