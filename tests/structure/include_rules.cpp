// Reading the layer rules and checking the #include lines of a tree against them.
#include "include_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace structure_test {

// The rank is the position in the order, lower meaning further down: with "platform core dom",
// core is 1. A folder that is not listed gives -1, which callers must test before comparing.
int layer_rules::rank_of(const std::string& folder) const {
    auto found = std::find(order.begin(), order.end(), folder);
    return found == order.end() ? -1 : int(found - order.begin());
}

// Gives the place of a file's first subfolder in its folder's inner order. -2 means that no order
// applies: no inner rule for the folder, or a subfolder the rule leaves out. -1 is a top-level
// file where the order does not name ".", which puts it below every inner folder.
int layer_rules::inner_rank_of(const std::string& file) const {
    size_t slash = file.find('/');
    if (slash == std::string::npos) return -2;
    auto folders = inner.find(file.substr(0, slash));
    if (folders == inner.end()) return -2;
    size_t next = file.find('/', slash + 1);
    // Only the first subfolder counts: dom/css/x/a.h belongs to "css". A file directly in the
    // folder, such as dom/a.h, goes by the name ".".
    std::string name = next == std::string::npos ? "." : file.substr(slash + 1, next - slash - 1);
    const std::vector<std::string>& names = folders->second;
    auto at = std::find(names.begin(), names.end(), name);
    if (at != names.end()) return int(at - names.begin());
    return name == "." ? -1 : -2;
}

namespace {

// Carriage returns are trimmed too, so a rules file with CRLF line ends reads the same as one with
// LF.
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    // Cannot fail: a character that is not blank was found above.
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// "head: reason" split at the first ": "; the reason is required.
bool split_reason(const std::string& text, std::string& head, std::string& reason) {
    // The first ": " splits, so the reason may hold more of them. A head that ends the line with a
    // bare colon has no ": " left after trimming and is refused.
    size_t colon = text.find(": ");
    if (colon == std::string::npos) return false;
    head = trimmed(text.substr(0, colon));
    reason = trimmed(text.substr(colon + 2));
    return !head.empty() && !reason.empty();
}

} // namespace

// Adds to rules line by line and stops at the first bad line with its number in error. On false,
// rules may hold the lines read so far and should not be used.
bool read_layer_rules(const std::string& path, layer_rules& rules, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = trimmed(line);
        // The line is already trimmed, so an indented # also starts a comment. A # further along
        // belongs to the rule.
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find(' ');
        // Without a space the position is npos and substr takes the whole line as the keyword,
        // leaving rest empty. Only a space ends the keyword, not a tab.
        std::string keyword = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        std::string head, reason;
        bool ok = true;
        if (keyword == "order") {
            // Several order lines continue one another: "order platform core" and then "order dom"
            // rank dom as 2.
            for (const std::string& folder : words_of(rest))
                rules.order.push_back(folder);
        } else if (keyword == "system") {
            for (const std::string& name : words_of(rest))
                rules.system_headers.push_back(name);
        } else if (keyword == "platform-only") {
            ok = split_reason(rest, head, reason) && words_of(head).size() == 1;
            // A header listed twice keeps the last reason.
            if (ok) rules.platform_only[head] = reason;
        } else if (keyword == "bottom") {
            ok = split_reason(rest, head, reason) && words_of(head).size() == 1;
            // The key is stored with a trailing slash, so that the prefix test in bottom_of
            // matches whole folder names: "abi/" does not take in abi_old/x.h.
            if (ok) rules.bottom[head + "/"] = reason;
        } else if (keyword == "inner") {
            std::vector<std::string> words = words_of(rest);
            // Needs the folder and at least one inner name. A second inner line for the same
            // folder is refused, since two lists would leave their common order open.
            ok = words.size() >= 2 && rules.inner.count(words[0]) == 0;
            if (ok) rules.inner[words[0]].assign(words.begin() + 1, words.end());
        } else if (keyword == "upward") {
            ok = split_reason(rest, head, reason);
            std::vector<std::string> words = ok ? words_of(head) : std::vector<std::string>();
            // The first word is the header and the rest are the folders whose source files may
            // include it, so at least two are needed.
            ok = ok && words.size() >= 2;
            if (ok) {
                // operator[] finds or creates the entry, so repeated lines for one header merge
                // their folders and keep the last reason.
                layer_rules::upward_service& service = rules.upward[words[0]];
                service.folders.insert(words.begin() + 1, words.end());
                service.reason = reason;
            }
        } else {
            ok = false;
        }
        if (!ok) {
            error = path + ":" + std::to_string(number) + ": not a rule: " + line;
            return false;
        }
    }
    // The empty test comes first because front() needs an element. With platform in front its rank
    // is 0, below every other folder.
    if (rules.order.empty() || rules.order.front() != "platform") {
        error = path + ": the order must start with platform";
        return false;
    }
    return true;
}

const char* rule_name(broken_rule rule) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a rule is added. The "?" is left for a value outside the enumeration.
    switch (rule) {
    case broken_rule::platform_below_all:
        return "platform-below-all";
    case broken_rule::platform_only:
        return "platform-only";
    case broken_rule::system_header:
        return "system";
    case broken_rule::header_upward:
        return "header-upward";
    case broken_rule::source_upward:
        return "source-upward";
    case broken_rule::outside_engine:
        return "outside-engine";
    case broken_rule::not_in_tree:
        return "not-in-tree";
    case broken_rule::bottom_layer:
        return "bottom";
    case broken_rule::inner_order:
        return "inner-order";
    case broken_rule::own_header_first:
        return "own-header-first";
    }
    return "?";
}

// Gives one line such as core/a.cpp:12: #include "dom/b.h": reason [source-upward], with the
// include in the form the file wrote it.
std::string describe(const include_violation& v) {
    std::string include = v.quoted ? "\"" + v.included + "\"" : "<" + v.included + ">";
    return v.file + ":" + std::to_string(v.line) + ": #include " + include + ": " + v.why + " [" +
           rule_name(v.rule) + "]";
}

namespace {

bool is_checked_file(const fs::path& path) {
    std::string extension = path.extension().string();
    return extension == ".h" || extension == ".cpp" || extension == ".c" || extension == ".inc";
}

// An .inc file counts as a header, so the stricter header rules apply and no upward service is
// granted to it.
bool is_header(const std::string& file) {
    std::string extension = fs::path(file).extension().string();
    return extension == ".h" || extension == ".inc";
}

// A file directly in the root gives an empty name, which has no rank, so check_line reports it as
// outside the engine.
std::string first_folder(const std::string& relative) {
    size_t slash = relative.find('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// The bottom folder that holds the file, or null.
const std::string* bottom_of(const layer_rules& rules, const std::string& file) {
    for (const auto& [folder, reason] : rules.bottom) {
        // The result points into the rules' map and is valid as long as the rules are.
        if (file.compare(0, folder.size(), folder) == 0) return &folder;
    }
    return nullptr;
}

bool is_system_header(const layer_rules& rules, const std::string& name) {
    for (const std::string& entry : rules.system_headers) {
        // An entry that ends in a slash stands for all names below it: "sys/" matches sys/mman.h.
        // Any other entry must match the whole name. back() needs a non-empty entry, which
        // words_of guarantees.
        if (entry.back() == '/' ? name.compare(0, entry.size(), entry) == 0 : name == entry)
            return true;
    }
    return false;
}

// One #include line: its form and its name; false for any other line.
bool read_include(const std::string& line, bool& quoted, std::string& name) {
    size_t at = line.find_first_not_of(" \t");
    // The # must be the first character that is not blank. Blanks after it are skipped as well, so
    // "#  include" is read too.
    if (at == std::string::npos || line[at] != '#') return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return false;
    at = line.find_first_not_of(" \t", at + 7);
    // The opening mark must follow at once or after blanks. This turns away #include_next and an
    // include through a macro.
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return false;
    quoted = line[at] == '"';
    size_t end = line.find(quoted ? '"' : '>', at + 1);
    // An end right after the opening mark is an empty name, which is no include.
    if (end == std::string::npos || end == at + 1) return false;
    name = line.substr(at + 1, end - at - 1);
    return true;
}

// The tree-relative path of an included file: a quoted name is looked for beside the including
// file first, then any name from the tree's root. Empty when the tree has no such file.
std::string resolve(const fs::path& root, const std::string& including, const std::string& name,
                    bool quoted) {
    // The overloads that take an error code do not throw, so a path that cannot be examined counts
    // as not there.
    std::error_code ignored;
    if (quoted) {
        fs::path beside = (root / including).parent_path() / name;
        // Canonical paths remove the ".." parts, so "../core/a.h" gives the same key as the rules
        // file uses. A file outside the root gets a path that starts with "..", a folder without a
        // rank.
        if (fs::is_regular_file(beside, ignored))
            return fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(root))
                .generic_string();
    }
    // Applies to both forms, so a name in angle brackets that exists in the tree is judged as an
    // engine file and not as a system header.
    if (fs::is_regular_file(root / name, ignored))
        return fs::path(name).lexically_normal().generic_string();
    return std::string();
}

// Works on borrowed references, so root, rules and the list must outlive it. check_includes makes
// one checker for the whole walk and collects the list it filled.
struct file_checker {
    const fs::path& root;
    const layer_rules& rules;
    std::vector<include_violation>& found;

    bool quoted = true; // the form of the include being checked

    void report(const std::string& file, int line, const std::string& name, broken_rule rule,
                const std::string& why) {
        found.push_back({file, line, name, quoted, rule, why});
    }

    bool allowed_upward(const std::string& file, const std::string& folder,
                        const std::string& target) const {
        auto service = rules.upward.find(target);
        // The service must be listed for the including folder, and a header never qualifies: it
        // would pass the dependency on to every file that includes it.
        return !is_header(file) && service != rules.upward.end() &&
               service->second.folders.count(folder) != 0;
    }

    // Judges one include by the first case that fits and reports at most one violation for it. The
    // order matters: the bottom and platform cases return before the ranks are compared.
    void check_line(const std::string& file, const std::string& folder, int line,
                    const std::string& name) {
        std::string target = resolve(root, file, name, quoted);
        // Not a file of the tree: a quoted name is then always wrong, while one in angle brackets
        // is reported only for a listed system header outside platform/. Others, such as the
        // standard library's, pass.
        if (target.empty()) {
            if (quoted) {
                report(file, line, name, broken_rule::not_in_tree,
                       "a quoted include names a file of the tree, and none is there");
            } else if (folder != "platform" && is_system_header(rules, name)) {
                report(file, line, name, broken_rule::system_header,
                       "only platform/ includes POSIX and Linux headers; the engine calls the "
                       "platform's Windows services instead");
            }
            return;
        }
        std::string target_folder = first_folder(target);
        int target_rank = rules.rank_of(target_folder);
        // The target exists in the tree but its first folder is not in the order, so there is no
        // rank to compare.
        if (target_rank < 0) {
            report(file, line, name, broken_rule::outside_engine,
                   "engine files include only files of the engine's folders");
            return;
        }
        // A file in a bottom folder is held to this one rule, even when the folder lies inside
        // platform/ or another ranked one.
        if (bottom_of(rules, file)) {
            if (!bottom_of(rules, target))
                report(file, line, name, broken_rule::bottom_layer,
                       "a header of the ABI types' bottom folder includes only headers of bottom "
                       "folders, since every folder includes it");
            return;
        }
        // Bottom headers are open to everyone, so a low folder may include one that lies within a
        // higher folder.
        if (bottom_of(rules, target)) return;
        if (folder == "platform") {
            if (target_folder != "platform" && !allowed_upward(file, folder, target))
                report(file, line, name, broken_rule::platform_below_all,
                       "platform/ is below every subsystem and includes only its own headers "
                       "(and, in a source file, the upward services the rules file lists for it)");
            return;
        }
        // platform/ ranks lowest, so including it is upward for nobody; only the headers marked
        // platform-only are closed to the other folders.
        if (target_folder == "platform") {
            auto own = rules.platform_only.find(target);
            if (own != rules.platform_only.end())
                report(file, line, name, broken_rule::platform_only,
                       "only platform/ includes this header (" + own->second +
                           "); include the narrow service header that declares what is used");
            return;
        }
        int rank = rules.rank_of(folder);
        // Within one folder the ranks are equal and say nothing, so the folder's inner order
        // decides.
        if (target_folder == folder) {
            check_inner(file, line, name, target);
            return;
        }
        // With the order platform, core, dom, a dom file (2) that includes core (1) ends here.
        // Core including dom goes on to the upward rules.
        if (target_rank < rank) return;
        // Headers are turned down before the upward services are looked up, so a listing in the
        // rules file helps only source files.
        if (is_header(file)) {
            report(file, line, name, broken_rule::header_upward,
                   "a header includes only headers of its own folder, of lower subsystems and "
                   "of platform/; " +
                       target_folder + "/ is above " + folder + "/");
            return;
        }
        if (allowed_upward(file, folder, target)) return;
        report(file, line, name, broken_rule::source_upward,
               "a source file includes a header of a higher subsystem only when the rules file "
               "lists it for its folder (" +
                   target_folder + "/ is above " + folder + "/)");
    }

    // Within a folder with an inner order, a header includes headers of its own inner folder, of
    // lower ones and of the top level when that is lower; a source file includes any of them.
    void check_inner(const std::string& file, int line, const std::string& name,
                     const std::string& target) {
        if (!is_header(file)) return;
        int rank = rules.inner_rank_of(file);
        int target_rank = rules.inner_rank_of(target);
        // A rank of -2 on either side leaves the pair unchecked. With the inner order "css .
        // layout", a css header (0) may not include a layout one (2), while a layout header may
        // include both the others.
        if (rank == -2 || target_rank == -2 || target_rank <= rank) return;
        report(file, line, name, broken_rule::inner_order,
               "a header includes only headers of its own inner folder, of lower inner folders "
               "and of its folder's top level where the inner order puts that lower");
    }

    // The header named after a source file in the source's own folder, or empty.
    std::string own_header_of(const std::string& file) const {
        if (is_header(file)) return std::string();
        // For dom/block.cpp this is dom/block.h, if that file exists. An empty result switches the
        // own-header rule off for the file.
        fs::path header = fs::path(file).replace_extension(".h");
        std::error_code ignored;
        return fs::is_regular_file(root / header, ignored) ? header.generic_string()
                                                           : std::string();
    }

    // Reads the file once, line by line, carrying over whether a block comment is still open and
    // whether an include has been seen.
    void check_file(const std::string& file, const std::string& folder) {
        std::ifstream in(root / file);
        bool in_comment = false;
        int number = 0;
        std::string own_header = own_header_of(file);
        bool first_include = true;
        for (std::string line; std::getline(in, line);) {
            ++number;
            // Lines inside a block comment hold no include; a comment that opens on a line
            // is followed to its end.
            std::string code = line;
            if (in_comment) {
                // The text after the comment's end is kept, so an include that follows on the same
                // line is still found.
                size_t end = code.find("*/");
                if (end == std::string::npos) continue;
                code = code.substr(end + 2);
                in_comment = false;
            }
            std::string name;
            // Sets quoted as well, which check_line and report read from the member, so this must
            // come before both.
            if (read_include(code, quoted, name)) {
                check_line(file, folder, number, name);
                // The name is resolved before it is compared, so any spelling that leads to the
                // header counts. This is apart from check_line, and one include can be reported by
                // both.
                if (!first_include && !own_header.empty() &&
                    resolve(root, file, name, quoted) == own_header)
                    report(file, number, name, broken_rule::own_header_first,
                           "a source file that includes the header named after it includes it "
                           "first, so the header is seen to stand on its own");
                first_include = false;
            }
            for (size_t at = 0;;) {
                size_t open = code.find("/*", at);
                size_t line_comment = code.find("//", at);
                if (open == std::string::npos || line_comment < open) break;
                size_t close = code.find("*/", open + 2);
                if (close == std::string::npos) {
                    in_comment = true;
                    break;
                }
                at = close + 2;
            }
        }
    }
};

} // namespace

// Returns the violations of the tree and adds to problems what the rules file says that the tree
// does not bear out. Folders are walked from the lowest rank up.
std::vector<include_violation> check_includes(const std::string& root_text,
                                              const layer_rules& rules,
                                              std::vector<std::string>& problems) {
    fs::path root(root_text);
    std::vector<include_violation> found;
    // Aggregate initialization in member order: root, rules and the list. quoted keeps its
    // default.
    file_checker checker{root, rules, found};
    for (const std::string& folder : rules.order) {
        std::error_code ignored;
        // A folder of the order that the tree lacks is passed over without a problem entry.
        if (!fs::is_directory(root / folder, ignored)) continue;
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.is_regular_file() && is_checked_file(entry.path()))
                files.push_back(fs::relative(entry.path(), root).generic_string());
        }
        // Directory iteration has no set order; sorting makes the report the same on every run.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            checker.check_file(file, folder);
    }

    std::error_code ignored;
    for (const auto& [folder, names] : rules.inner) {
        for (const std::string& name : names) {
            // "." stands for the folder's own top level and has no directory to look for.
            if (name != "." && !fs::is_directory(root / folder / name, ignored))
                problems.push_back("inner " + folder + ": " + name + "/: no such folder");
        }
        if (!fs::is_directory(root / folder, ignored)) continue;
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            std::string name = entry.path().filename().string();
            // The reverse check: a subfolder the rule does not name would get -2 from
            // inner_rank_of, and its headers would go unchecked. Only direct subfolders are looked
            // at, the same depth the rank uses.
            if (entry.is_directory() && std::find(names.begin(), names.end(), name) == names.end())
                problems.push_back("inner " + folder + ": " + name + "/ is not in the order");
        }
    }
    for (const auto& [folder, reason] : rules.bottom) {
        // The key carries a trailing slash, which the message cuts off again to show the name as
        // the rules file wrote it.
        if (!fs::is_directory(root / folder, ignored))
            problems.push_back("bottom " + folder.substr(0, folder.size() - 1) +
                               ": no such folder");
    }
    for (const auto& [header, reason] : rules.platform_only) {
        if (!fs::is_regular_file(root / header, ignored))
            problems.push_back("platform-only " + header + ": no such file");
    }
    for (const auto& [header, service] : rules.upward) {
        // If the header's folder is not in the order the rank is -1, and each folder listed for it
        // is then reported below.
        int rank = rules.rank_of(first_folder(header));
        if (!fs::is_regular_file(root / header, ignored))
            problems.push_back("upward " + header + ": no such file");
        for (const std::string& folder : service.folders) {
            int below = rules.rank_of(folder);
            // A service makes sense only for a folder below the header's own. An unlisted folder,
            // the same one or a higher one is a mistake in the rules file.
            if (below < 0 || below >= rank)
                problems.push_back("upward " + header + ": " + folder +
                                   "/ is not a lower subsystem");
        }
    }
    // Sorts the whole list, including entries the caller had put there before the call.
    std::sort(problems.begin(), problems.end());
    return found;
}

} // namespace structure_test
