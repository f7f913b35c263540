// Behaviour libraries: host libraries that documents name in their style as library:name,
// loaded once per file from the folder the host set (none by default), by a bare name and
// never for a remote document, and asked through their factory "VantleBehaviorFactory".
#pragma once

#include "api/include/vantle_behavior.h"

#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "platform/kernel32/kernel32_library.h"
#include "view/html_ctl.h"

namespace html {

// A loaded library and its factory; both null for a library that failed to load or has no
// factory (failures are remembered).
struct VantleExtModule {
    HMODULE module = nullptr;
    VantleBehaviorFactoryProc factory = nullptr;
};

// The process-wide table of libraries by file path, 32 buckets. Not locked itself: the
// loader below holds its lock around every use.
class ext_module_table {
public:
    ext_module_table() : modules_(32) {}

    // The record of a name; false when the name is not in the table.
    bool find(const tool::string& name, VantleExtModule& out) const;
    // The index of the name's record, adding an empty record when add is set; -1 when absent
    // and not added.
    int get_index(const tool::string& name, bool add);
    VantleExtModule& at(int index) { return modules_.value(index); }

private:
    tool::dictionary<tool::string, VantleExtModule> modules_;
};

// The folder behaviour libraries load from (UTF-8); empty: libraries are off.
void set_behavior_library_folder(const tool::string& folder);
tool::string behavior_library_folder();

// The factory of the library file with the bare name (such as "tools.dll") in the folder;
// null when no folder is set, the name is not bare, or the library or its factory is missing.
// A library is loaded at most once per path; a failure is remembered.
VantleBehaviorFactoryProc load_behavior_factory(const char* library_file_name);

// A document's behaviour of the form library ":" name for the element: the library's factory
// asked for the name; a callback it gives becomes a named native behaviour (mask 0xFFFF).
// Null for names that do not split into exactly two parts, for an element of a document that
// came over http: or https:, and when the library or the behaviour is not found.
tool::handle<ctl> find_library_behavior(block* element, const char* name);

} // namespace html
