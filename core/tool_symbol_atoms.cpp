// The DOM lock and the attribute-name table.
#include "core/tool_symbol_atoms.h"

namespace html {

namespace {

struct dom_lock_holder {
    CRITICAL_SECTION cs;
    dom_lock_holder() { InitializeCriticalSection(&cs); }
    ~dom_lock_holder() { DeleteCriticalSection(&cs); }
};

// Names are copied: attribute names come from documents, not from static texts.
tool::symbol_tree& attribute_tree() {
    static tool::symbol_tree tree(0, tool::symbol_case::fold_ascii);
    return tree;
}

} // namespace

CRITICAL_SECTION& dom_lock() {
    static dom_lock_holder holder;
    return holder.cs;
}

int attribute_names::intern(const char* name) {
    return attribute_tree().intern(name);
}

const char* attribute_names::name_of(uint32_t attribute_id) {
    if (attribute_id >= uint32_t(attribute_tree().count())) return nullptr;
    return attribute_tree().name(int(attribute_id) + 1);
}

int attribute_names::count() {
    return attribute_tree().count();
}

int attribute_id_by_cstr(const char* name) {
    tool::critical_section_guard locked(dom_lock());
    return attribute_names::intern(name) - 1;
}

int attribute_id_by_name(const tool::string& name) {
    return attribute_id_by_cstr(name.c_str());
}

} // namespace html
