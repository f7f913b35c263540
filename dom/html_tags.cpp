// The element-definition table, the tag-name table and the shared pseudo-class names.
#include "dom/html_tags.h"

#include "core/tool_startup.h"
#include "core/tool_symbol.h"
#include "css/html_style.h"
#include "dom/html_name_index.h"

#include <atomic>
#include <cstring>

namespace html {

namespace {

struct builtin_row {
    const char* name;
    int32_t display_model;
    int32_t element_class;
};

const builtin_row builtin_rows[] = {
#define VANTLE_TAG_ROW(id, name, constant, model, element_class) {name, model, element_class},
    VANTLE_BUILTIN_TAGS(VANTLE_TAG_ROW)
#undef VANTLE_TAG_ROW
};
static_assert(sizeof(builtin_rows) / sizeof(builtin_rows[0]) == builtin_tag_count,
              "the built-in tag table has 99 rows");

const char* const fixed_attribute_names[] = {
#define VANTLE_ATTRIBUTE_NAME(id, name, constant) name,
    VANTLE_FIXED_ATTRIBUTES(VANTLE_ATTRIBUTE_NAME)
#undef VANTLE_ATTRIBUTE_NAME
};
static_assert(sizeof(fixed_attribute_names) / sizeof(fixed_attribute_names[0]) ==
                  fixed_attribute_count,
              "73 fixed attribute names");

// Invariant: row k describes the tag whose code in the name table is k, so the two grow
// together: every name that enters the table gets its row at once.
struct definition_table {
    tool::symbol_table names{128};
    tool::array<element_definition> rows;
    bool filled = false;
};

definition_table& tags() {
    static definition_table table;
    return table;
}

// Set while rows 0..builtin_tag_count-1 are the built-in rows in their order, so that the
// display model and element class of a built-in tag are read from builtin_rows without the DOM
// lock (the parse asks them for every tag). Changed only under the lock.
std::atomic<bool>& builtin_rows_in_place() {
    static std::atomic<bool> in_place{false};
    return in_place;
}

// The built-in tag names and the fixed attribute names with their ids, for the scanner's
// lookups without the lock; published once the table holds them.
name_index& builtin_tag_index() {
    static name_index index;
    return index;
}
name_index& fixed_attribute_index() {
    static name_index index;
    return index;
}

// Enters a lower-cased name with its row; the caller holds the DOM lock and has checked that
// the name is new. The tag id, or -1 when the two tables disagree. The row is made first, so
// that running out of memory (std::bad_alloc) leaves both tables as they were.
int enter_tag(definition_table& t, const tool::string& lowered, int32_t display_model,
              int32_t element_class, style* default_style) {
    if (t.names.size() != t.rows.size()) return -1;
    int at = t.rows.push(element_definition{tool::string(), display_model, element_class,
                                            tool::handle<style>(default_style)});
    int code;
    try {
        code = t.names.code_of(lowered, tool::lookup::create);
    } catch (...) {
        t.rows.set_size(at);
        throw;
    }
    t.rows[at].name = t.names.name_of(code);
    return code;
}

tool::string lowered(const tool::string& name) {
    tool::string s(name);
    s.to_lower();
    return s;
}

void detach_tags() {
    release_element_definitions();
}

// Enters the built-in rows and the fixed attribute names once; the caller holds the DOM lock.
// Every operation that adds a name fills the table first, so that no added name can take the
// id of a built-in row.
void fill_builtin_rows(definition_table& t) {
    if (t.filled) return;
    for (const builtin_row& row : builtin_rows) {
        tool::string name = lowered(tool::string(row.name));
        if (t.names.code_of(name, tool::lookup::find) < 0)
            enter_tag(t, name, row.display_model, row.element_class, nullptr);
    }
    // The indexes are made once: a table released and filled again gives the built-in names
    // the same codes, and attribute ids are never released.
    name_index& tag_index = builtin_tag_index();
    if (!tag_index.published()) {
        for (const builtin_row& row : builtin_rows) {
            int code = t.names.code_of(lowered(tool::string(row.name)), tool::lookup::find);
            if (code >= 0) tag_index.add(row.name, int(std::strlen(row.name)), code);
        }
        tag_index.publish();
    }
    name_index& attribute_index = fixed_attribute_index();
    if (!attribute_index.published()) {
        for (const char* name : fixed_attribute_names)
            attribute_index.add(name, int(std::strlen(name)), attribute_id_by_cstr(name));
        attribute_index.publish();
    } else {
        for (const char* name : fixed_attribute_names)
            attribute_id_by_cstr(name);
    }
    t.filled = true;
    bool in_place = t.rows.size() >= int(builtin_tag_count);
    for (int k = 0; in_place && k < int(builtin_tag_count); ++k)
        in_place = t.rows[k].display_model == builtin_rows[k].display_model &&
                   t.rows[k].element_class == builtin_rows[k].element_class;
    builtin_rows_in_place().store(in_place, std::memory_order_release);
}

} // namespace

void init_element_definitions() {
    tool::critical_section_guard locked(dom_lock());
    fill_builtin_rows(tags());
}

bool add_element_definition(const tool::string& name, int32_t display_model, int32_t element_class,
                            style* default_style) {
    tool::string lower = lowered(name);
    tool::critical_section_guard locked(dom_lock());
    definition_table& t = tags();
    fill_builtin_rows(t);
    if (t.names.code_of(lower, tool::lookup::find) >= 0) return false;
    return enter_tag(t, lower, display_model, element_class, default_style) >= 0;
}

uint32_t tag_id_by_name(const tool::string& name) {
    tool::string lower = lowered(name);
    tool::critical_section_guard locked(dom_lock());
    definition_table& t = tags();
    int code = t.names.code_of(lower, tool::lookup::find);
    if (code >= 0) return uint32_t(code);
    if (lower.index_of(':') < 0) return 0;
    fill_builtin_rows(t);
    code = t.names.code_of(lower, tool::lookup::find);
    if (code >= 0) return uint32_t(code);
    code = enter_tag(t, lower, model_inline, class_paragraph, nullptr);
    return code < 0 ? 0 : uint32_t(code);
}

uint32_t tag_id_by_name(const char* name) {
    return tag_id_by_name(tool::string(name));
}

int32_t builtin_tag_id(const char* name, int length) {
    return builtin_tag_index().find(name, length);
}

int fixed_attribute_id(const char* name, int length) {
    return fixed_attribute_index().find(name, length);
}

tool::string tag_name_by_id(uint32_t id) {
    tool::critical_section_guard locked(dom_lock());
    definition_table& t = tags();
    if (id >= uint32_t(t.names.size())) return tool::string("{undefined}");
    return t.names.name_of(int(id));
}

int32_t tag_display_model(uint32_t id) {
    if (id < uint32_t(builtin_tag_count) && builtin_rows_in_place().load(std::memory_order_acquire))
        return builtin_rows[id].display_model;
    tool::critical_section_guard locked(dom_lock());
    definition_table& t = tags();
    return id < uint32_t(t.rows.size()) ? t.rows[int(id)].display_model : model_inline;
}

int32_t tag_element_class(uint32_t id) {
    if (id < uint32_t(builtin_tag_count) && builtin_rows_in_place().load(std::memory_order_acquire))
        return builtin_rows[id].element_class;
    tool::critical_section_guard locked(dom_lock());
    definition_table& t = tags();
    return id < uint32_t(t.rows.size()) ? t.rows[int(id)].element_class : class_paragraph;
}

tool::handle<style> tag_default_style(uint32_t id) {
    tool::critical_section_guard locked(dom_lock());
    definition_table& t = tags();
    if (id >= uint32_t(t.rows.size())) return nullptr;
    return t.rows[int(id)].default_style;
}

bool set_tag_default_style(uint32_t id, style* default_style) {
    tool::critical_section_guard locked(dom_lock());
    definition_table& t = tags();
    if (id >= uint32_t(t.rows.size())) return false;
    t.rows[int(id)].default_style = default_style;
    return true;
}

int element_definition_count() {
    tool::critical_section_guard locked(dom_lock());
    return tags().rows.size();
}

void release_element_definitions() {
    tool::array<element_definition> rows;
    {
        tool::critical_section_guard locked(dom_lock());
        definition_table& t = tags();
        rows.swap(t.rows);
        builtin_rows_in_place().store(false, std::memory_order_release);
        t.names.clear();
        t.filled = false;
    }
    // The default styles go outside the lock: releasing a style never reaches the tag table,
    // but it need not hold up other threads either.
    rows.clear();
}

const tool::string& pseudo_class_text(pseudo_class_name which) {
    static const tool::string texts[] = {
#define VANTLE_PSEUDO_TEXT(constant, text) tool::string(text),
        VANTLE_PSEUDO_CLASSES(VANTLE_PSEUDO_TEXT)
#undef VANTLE_PSEUDO_TEXT
    };
    static const tool::string empty;
    if (which < 0 || which >= pseudo_class_name_count) return empty;
    return texts[which];
}

// The rows appear at attach (the behaviour registration fills them first in the full engine;
// filling them here keeps the table ready whatever registers later).
VANTLE_STARTUP_STEP(element_definitions_step, dom, init_element_definitions, detach_tags);

} // namespace html
