// The property-name table, filled in id order by a start-up step of the style subsystem, and the
// process-wide pools of font-family, role and content texts.
#include "css/parse/css_properties.h"

#include "core/tool_hash.h"
#include "core/tool_startup.h"
#include "core/tool_symbol.h"

#include <new>

namespace html {

namespace {

const char* const property_names[css_property_count] = {
#define VANTLE_CSS_PROPERTY_NAME(id, name, constant) name,
    VANTLE_CSS_PROPERTIES(VANTLE_CSS_PROPERTY_NAME)
#undef VANTLE_CSS_PROPERTY_NAME
};

tool::symbol_table& property_table() {
    static tool::symbol_table table(256);
    return table;
}

void fill_property_table() {
    tool::symbol_table& table = property_table();
    if (table.size() == css_property_count) return;
    table.clear();
    for (const char* name : property_names)
        if (table.code_of(tool::string(name), tool::lookup::create) < 0) throw std::bad_alloc();
}

void clear_property_table() {
    property_table().clear();
}

template <class S>
S intern_in(tool::pool<S>& pool, const S& text) {
    int index = pool.intern(text);
    if (index < 0) throw std::bad_alloc();
    return pool.get(index);
}

} // namespace

int css_property_code_of(const tool::string& name) {
    // A name already in lower-case ASCII (nearly every declaration's) is looked up as it
    // stands, without the lower-cased copy.
    const char* chars = name.c_str();
    bool as_stored = true;
    for (int i = 0; i < name.length() && as_stored; ++i) {
        unsigned char c = static_cast<unsigned char>(chars[i]);
        as_stored = c != 0 && c < 0x80 && !(c >= 'A' && c <= 'Z');
    }
    if (as_stored) return property_table().code_of(name, tool::lookup::find);
    return property_table().property_code(chars);
}

tool::string style_name_by_id(int id) {
    return property_table().name_of(id);
}

tool::string intern_font_family(const tool::string& family) {
    static tool::pool<tool::string> families;
    return intern_in(families, family);
}

tool::ustring intern_role(const tool::ustring& role) {
    static tool::pool<tool::ustring> roles;
    return intern_in(roles, role);
}

tool::ustring intern_content(const tool::ustring& content) {
    static tool::pool<tool::ustring> contents;
    return intern_in(contents, content);
}

VANTLE_STARTUP_STEP(css_property_table_step, css, fill_property_table, clear_property_table);

} // namespace html
