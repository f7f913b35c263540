// The registry of behaviour factories and the registration of the built-in behaviours at
// process attach, family by family.
#include "behaviors/builtin_behaviors.h"

#include "core/tool_array.h"
#include "core/tool_startup.h"
#include "dom/html_tags.h"

#include <cassert>
#include <cstring>

namespace html {

namespace {

constexpr int bucket_count = 32;

struct registry_entry {
    uint32_t hash;
    tool::string name;
    int index;
};

// Made on first use, so that it exists before any registration; emptied only when the engine
// detaches from the process.
struct registry_table {
    tool::array<registry_entry> buckets[bucket_count];
    tool::array<tool::handle<ctl_factory>> factories;

    registry_entry* find(const tool::string& name) {
        uint32_t hash = name.hash();
        tool::array<registry_entry>& bucket = buckets[hash % bucket_count];
        for (int i = 0; i < bucket.size(); ++i)
            if (bucket[i].hash == hash && bucket[i].name == name) return &bucket[i];
        return nullptr;
    }
};

registry_table* the_table = nullptr;

registry_table& table() {
    if (!the_table) the_table = new registry_table();
    return *the_table;
}

struct builtin_row {
    const char* name;
    int type_number;
};

const builtin_row builtin_rows[builtin_behavior_count] = {
#define VANTLE_BUILTIN_ROW(id, name, number) {name, number},
    VANTLE_BUILTIN_BEHAVIORS(VANTLE_BUILTIN_ROW)
#undef VANTLE_BUILTIN_ROW
};

ctl_factory* builtin_factories[builtin_behavior_count] = {};

class builtin_factory_of : public ctl_factory {
public:
    builtin_factory_of(builtin_behavior behavior_kind, ctl* (*maker)(builtin_behavior))
        : ctl_factory(builtin_behavior_name(behavior_kind)), kind(behavior_kind), make(maker) {}
    ctl* create() override { return make(kind); }

    builtin_behavior kind;
    ctl* (*make)(builtin_behavior);
};

behavior_registrar editor_registrar = nullptr;

} // namespace

void ctl_registry::register_factory(ctl_factory* factory) {
    if (!factory) return;
    tool::handle<ctl_factory> held(factory);
    registry_table& t = table();
    if (registry_entry* known = t.find(factory->name)) {
        t.factories[known->index] = held;
        return;
    }
    uint32_t hash = factory->name.hash();
    t.buckets[hash % bucket_count].push(registry_entry{hash, factory->name, t.factories.size()});
    t.factories.push(held);
}

bool ctl_registry::lookup(const char* name, tool::handle<ctl_factory>& factory) {
    if (!name) return false;
    registry_table& t = table();
    registry_entry* found = t.find(tool::string(name));
    if (!found) return false;
    factory = t.factories[found->index];
    return true;
}

ctl* ctl_registry::create(const char* name) {
    tool::handle<ctl_factory> factory;
    if (!lookup(name, factory) || !factory) return nullptr;
    return factory->create();
}

int ctl_registry::factory_count() {
    return table().factories.size();
}

ctl_factory* ctl_registry::factory_at(int index) {
    registry_table& t = table();
    if (index < 0 || index >= t.factories.size()) return nullptr;
    return t.factories[index].ptr();
}

const char* builtin_behavior_name(builtin_behavior kind) {
    assert(int(kind) >= 0 && int(kind) < builtin_behavior_count && "a built-in kind");
    return builtin_rows[int(kind)].name;
}

int builtin_type_number(builtin_behavior kind) {
    assert(int(kind) >= 0 && int(kind) < builtin_behavior_count && "a built-in kind");
    return builtin_rows[int(kind)].type_number;
}

ctl_factory* builtin_factory(builtin_behavior kind) {
    if (int(kind) < 0 || int(kind) >= builtin_behavior_count) return nullptr;
    return builtin_factories[int(kind)];
}

tool::string builtin_ctl::name() const {
    if (ctl_factory* f = builtin_factory(kind)) return f->name;
    return tool::string(builtin_behavior_name(kind));
}

// The factory stays for the process: the registry holds it, and so does its kind's pointer.
void register_builtin(builtin_behavior kind, ctl* (*make)(builtin_behavior)) {
    ctl_factory*& kept = builtin_factories[int(kind)];
    if (!kept) {
        kept = new builtin_factory_of(kind, make);
        kept->add_ref();
    }
    ctl_registry::register_factory(kept);
}

void set_editor_behaviors_registrar(behavior_registrar registrar) {
    editor_registrar = registrar;
}

void register_builtin_behaviors() {
    init_element_definitions();
    register_button_behaviors();
    register_select_behaviors();
    register_edit_behaviors();
    register_htmlarea_behavior();
    register_frame_behaviors();
    register_range_behaviors();
    register_hyperlink_behavior();
    register_menu_behaviors();
    if (editor_registrar) editor_registrar();
    register_list_behaviors();
    register_date_behaviors();
    register_effect_behaviors();
    register_column_resizer_behavior();
    register_pager_behavior();
}

// At detach: the factories and the table go, so that a later attach builds them again.
void release_builtin_behaviors() {
    delete the_table;
    the_table = nullptr;
    for (ctl_factory*& kept : builtin_factories) {
        if (kept) kept->release();
        kept = nullptr;
    }
}

} // namespace html

VANTLE_STARTUP_STEP(builtin_behaviors_step, behaviors, html::register_builtin_behaviors,
                    html::release_builtin_behaviors);
