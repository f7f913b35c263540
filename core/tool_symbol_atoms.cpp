// The DOM lock, the attribute-name table and the readers of attribute lists.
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

bool attribute_list::contains(uint32_t id) const {
    int position;
    return index_of(id, position);
}

bool attribute_list::index_of(uint32_t id, int& position) const {
    for (int i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].id == id) {
            position = i;
            return true;
        }
    }
    return false;
}

tool::ustring attribute_list::value_at(int position) const {
    if (position < 0 || position >= pairs_.size()) return tool::ustring();
    return pairs_[position].value;
}

tool::ustring attribute_list::value_or_empty(uint32_t id) const {
    int position;
    return index_of(id, position) ? pairs_[position].value : tool::ustring();
}

const char* attribute_list::name_at(int position) const {
    if (position < 0 || position >= pairs_.size()) return nullptr;
    tool::critical_section_guard locked(dom_lock());
    return attribute_names::name_of(pairs_[position].id);
}

bool attribute_list::set(uint32_t id, const tool::ustring& value) {
    int position;
    if (index_of(id, position)) {
        if (pairs_[position].value == value) return false;
        pairs_[position].value = value;
    } else if (pairs_.push(pair{id, value}) < 0) {
        return false;
    }
    hash_ = 0;
    return true;
}

} // namespace html
