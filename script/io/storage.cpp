// The script class Storage: opening a database file, its root, commit and rollback, closing;
// giving ids, saving and loading objects; the collector's part; the hooks through which the
// rest of the engine loads and stores persistent objects.
#include "script/io/storage.h"

#include "core/tool_debug.h"
#include "core/tool_utf.h"
#include "script/io/storage_saver.h"
#include "script/vm/builtins.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <memory>
#include <new>
#include <vector>

namespace qrl {

namespace {

struct reader_deleter {
    void operator()(dybase_reader* r) const { db_free_reader(r); }
};
using reader_ptr = std::unique_ptr<dybase_reader, reader_deleter>;

// The Storage whose save walk runs: the collector's flush leaves it alone meanwhile.
struct saving_scope {
    explicit saving_scope(storage& s) : s_(s), previous_(s.saving_depth) { ++s_.saving_depth; }
    ~saving_scope() { s_.saving_depth = previous_; }
    storage& s_;
    int previous_;
};

[[noreturn]] void raise_corrupted(VM& vm) {
    vm.raise_error(qrl_error::native_message, "Object is corrupted.");
}

void print_kit_error(int code, const char* text) {
    tool::debug_print("DyBase error: %d - '%s'\n", code, text ? text : "");
}

storage* open_storage_of(VM& vm, value storage_object) {
    storage* s = storage_of(vm, storage_object);
    return s && s->db ? s : nullptr;
}

// The class of a record's class name: the one met before, else the VM's class of that name,
// else (reported on the error stream) the class Object, as for the empty name.
value class_for_name(VM& vm, storage& s, const std::string& name) {
    const value plain = vm.builtin_classes[int(builtin_class::Object)];
    if (name.empty()) return plain;
    auto found = s.classes.find(name);
    if (found != s.classes.end()) return found->second;
    value class_value = vm.lookup_path(name.c_str());
    if (is_class(class_value)) {
        s.classes[name] = class_value;
        return class_value;
    }
    // A warning only: the object loads as a plain one whether or not it could be written.
    if (vm.std_error)
        static_cast<void>(
            vm.std_error->print_string("class ") && vm.std_error->print_string(name.c_str()) &&
            vm.std_error->print_string(" not found while loading object from Storage\n"));
    return plain;
}

// Stores every modified object of the storage.
void store_modified(VM& vm, value storage_object, storage_saver::mode_t mode) {
    storage* s = open_storage_of(vm, storage_object);
    if (!s) return;
    saving_scope saving(*s);
    std::vector<uint32_t> ids;
    ids.reserve(s->objects.size());
    for (const auto& entry : s->objects)
        ids.push_back(entry.first);
    storage_saver saver(vm, storage_object, mode);
    for (size_t i = ids.size(); i-- > 0;) {
        s = open_storage_of(vm, saver.storage_object());
        if (!s) return;
        auto found = s->objects.find(ids[i]);
        if (found != s->objects.end() && !is_index(vm, found->second)) saver.save(found->second);
    }
}

// Clears the link of every loaded value and empties the table; Index objects lose their
// iterators.
void detach_all(VM& vm, storage& s) {
    for (auto& entry : s.objects) {
        value v = entry.second;
        if (is_index(vm, v)) {
            index_cursor* c = cursor_of(vm, v);
            if (c && c->iterator) {
                db_iterator_free(c->iterator);
                c->iterator = nullptr;
            }
        }
        if (link_of(v).object_id == entry.first) detach(v);
    }
    s.objects.clear();
}

void leave_open_list(VM& vm, value storage_object) {
    for (int i = vm.open_storages.size() - 1; i >= 0; --i)
        if (vm.open_storages[i] == storage_object) vm.open_storages.remove(i);
}

// Arrays that grew since they were linked carry their elements in a new Array: it takes the
// link, so the link survives when the collector replaces the moved array by it.
void settle_moved_arrays(storage& s) {
    for (auto& entry : s.objects) {
        value v = entry.second;
        if (!is_heap_reference(v) || type_of_object(v) != &moved_vector_type) continue;
        array_layout* carrier = array_carrier(v);
        storage_link& link = link_of(v);
        carrier->link =
            storage_link{link.storage, link.object_id, link.state | carrier->link.state};
    }
}

// The object a collector slot refers to now: the copy when it has moved.
value current_of(value v) {
    if (is_heap_reference(v) && type_of_object(v) == &broken_heart_type)
        return object_of<broken_heart_layout>(v)->forward;
    return v;
}

// The collector's scan of a Storage: the instance's own fields, then the classes and the
// modified objects of its table, which it keeps alive until they are stored.
void storage_scan(VM& vm, void* object) {
    native_instance_scan(vm, object);
    storage* s =
        static_cast<storage*>(static_cast<native_instance_layout*>(object)->native_pointer());
    if (!s) return;
    for (auto& entry : s->classes)
        entry.second = vm.copy_value(entry.second);
    for (auto& entry : s->objects) {
        value v = current_of(entry.second);
        if (is_index(vm, v) || !is_heap_reference(v)) continue;
        if (is_modified(v)) entry.second = vm.copy_value(entry.second);
    }
}

void storage_finalize(VM& vm, value instance) {
    native_instance_layout* n = object_of<native_instance_layout>(instance);
    storage* s = static_cast<storage*>(n->native_pointer());
    if (!s) return;
    if (s->db) {
        // A collection finalises dead storages after their objects died; the flush before it
        // has stored them already. At teardown the objects are still readable and are stored.
        if (!vm.collecting && s->autocommit) {
            bool collecting = vm.collecting;
            vm.collecting = true; // nothing may move while the VM is torn down
            try {
                store_modified(vm, instance, storage_saver::quiet);
            } catch (...) {
            }
            vm.collecting = collecting;
        }
        leave_open_list(vm, instance);
        if (!vm.collecting) detach_all(vm, *s);
        s->objects.clear();
        db_close(s->db);
        s->db = nullptr;
    }
    delete s;
    n->set_native_pointer(nullptr);
}

// The native methods and properties.

value storage_open(VM& vm) {
    const char16_t* units = nullptr;
    int32_t length = 0;
    bool autocommit = true;
    vm.parse_arguments("**S#|B", &units, &length, &autocommit);
    // Storage files are files: without the file feature a script opens none.
    if (!vm.check_feature(feature_file_io)) return null_value;
    tool::ustring path(units, length);
    static const char16_t scheme[] = u"file://";
    const int scheme_length = 7;
    if (path.length() >= scheme_length &&
        tool::ustring(path.c_str(), scheme_length) == tool::ustring(scheme))
        path = tool::ustring(path.c_str() + scheme_length, path.length() - scheme_length);
    for (int i = 0; i < path.length(); ++i)
        if (path.c_str()[i] == 0) return null_value;
    tool::string utf8_path = tool::to_utf8(path);
    dybase_handle db = db_open(utf8_path.c_str());
    if (!db) return null_value;
    db_after_open(db);
    std::unique_ptr<storage> s(new (std::nothrow) storage);
    if (!s) {
        db_close(db);
        vm.raise_out_of_memory();
    }
    s->db = db;
    s->autocommit = autocommit ? 1 : 0;
    value instance;
    try {
        instance = vm.new_native_object(*vm.storage_type, s.get());
    } catch (...) {
        db_close(db);
        throw;
    }
    s.release();
    try {
        vm.open_storages.push(instance);
    } catch (const std::bad_alloc&) {
        storage_finalize(vm, instance);
        throw;
    }
    return instance;
}

value storage_self(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, vm.storage_type);
    return self;
}

// The open storage of `this` once its modified objects are written (errors raised), or null
// when it is closed, before or by the writing; self is a rooted slot that receives `this`.
storage* stored_storage_of_this(VM& vm, value& self) {
    self = storage_self(vm);
    if (!open_storage_of(vm, self)) return nullptr;
    store_modified(vm, self, storage_saver::raise_errors);
    return open_storage_of(vm, self);
}

value storage_close(VM& vm) {
    value self = nothing_value;
    temporary_root self_root(vm, self);
    storage* s = stored_storage_of_this(vm, self);
    if (!s) return false_value;
    detach_all(vm, *s);
    leave_open_list(vm, self);
    db_close(s->db);
    s->db = nullptr;
    s->classes.clear();
    return true_value;
}

value storage_commit(VM& vm) {
    value self = nothing_value;
    temporary_root self_root(vm, self);
    storage* s = stored_storage_of_this(vm, self);
    if (!s) return false_value;
    return make_boolean(db_commit(s->db));
}

// The kit forgets the uncommitted changes; the objects in memory keep their contents as plain
// objects, and later reads load fresh copies from the file.
value storage_rollback(VM& vm) {
    value self = storage_self(vm);
    storage* s = open_storage_of(vm, self);
    if (!s) return false_value;
    bool rolled_back = db_rollback(s->db);
    detach_all(vm, *s);
    return make_boolean(rolled_back);
}

value storage_deallocate_object(VM& vm) {
    value self, object;
    vm.parse_arguments("V=*V", &self, vm.storage_type, &object);
    storage* s = open_storage_of(vm, self);
    if (!s || !(is_storable_object(object) || is_array(object) || is_index(vm, object)))
        return false_value;
    storage_link& link = link_of(object);
    if (link.storage != self || !link.object_id) return false_value;
    uint32_t oid = link.object_id;
    if (!db_deallocate(s->db, oid)) return false_value;
    s->objects.erase(oid);
    // It stays usable in memory, but is no longer the file's: storing it cannot bring the
    // record back.
    if (is_index(vm, object)) {
        index_cursor* c = cursor_of(vm, object);
        if (c && c->iterator) {
            db_iterator_free(c->iterator);
            c->iterator = nullptr;
        }
    }
    detach(object);
    return true_value;
}

struct key_type_row {
    uint32_t symbol;
    int32_t key_type;
};
const key_type_row key_types[] = {
    {sym_integer, dybase_int_type}, {sym_float, dybase_real_type},  {sym_string, dybase_bytes_type},
    {sym_date, dybase_date_type},   {sym_color, dybase_color_type},
};

value storage_create_index(VM& vm) {
    value self;
    uint32_t type_symbol = 0;
    bool unique = true;
    vm.parse_arguments("V=*L|B", &self, vm.storage_type, &type_symbol, &unique);
    int32_t key_type = -1;
    for (const key_type_row& row : key_types)
        if (row.symbol == type_symbol) key_type = row.key_type;
    if (key_type < 0)
        vm.raise_error(qrl_error::expected_type, make_symbol(type_symbol),
                       "supported types: int, float, string");
    storage* s = open_storage_of(vm, self);
    if (!s) return null_value;
    uint32_t oid = db_create_index(s->db, key_type, unique);
    if (!oid) return null_value;
    return storage_index_of_id(vm, self, oid);
}

value storage_root_get(VM& vm, value self) {
    storage* s = open_storage_of(vm, self);
    if (!s) raise_corrupted(vm);
    uint32_t oid = db_get_root(s->db);
    if (!oid) return null_value;
    return storage_object_of_id(vm, self, oid, -1);
}

void storage_root_set(VM& vm, value self, value v) {
    if (!open_storage_of(vm, self)) raise_corrupted(vm);
    if (!is_storable_object(v) && !is_array(v))
        vm.raise_error(qrl_error::expected_type, v, "root can be either object or array");
    temporary_root self_root(vm, self);
    temporary_root value_root(vm, v);
    uint32_t oid;
    {
        storage_saver saver(vm, self, storage_saver::raise_errors);
        oid = saver.give_id(v);
    }
    storage* s = open_storage_of(vm, self);
    if (!oid || !s || !db_set_root(s->db, oid))
        vm.raise_error(qrl_error::native_message, "Can not save root object");
    set_state(v, link_of(v).state | storage_state_modified);
}

value storage_autocommit_get(VM& vm, value self) {
    storage* s = open_storage_of(vm, self);
    if (!s) raise_corrupted(vm);
    return make_boolean(s->autocommit != 0);
}

native_method storage_methods[] = {
    {"open", storage_open},
    {"close", storage_close},
    {"commit", storage_commit},
    {"rollback", storage_rollback},
    {"deallocateObject", storage_deallocate_object},
    {"createIndex", storage_create_index},
    {},
};

native_property storage_properties[] = {
    {"root", storage_root_get, storage_root_set},
    {"autocommit", storage_autocommit_get},
    {},
};

} // namespace

storage* storage_of(VM& vm, value storage_object) {
    if (!vm.storage_type || !is_heap_reference(storage_object) ||
        type_of_object(storage_object) != vm.storage_type)
        return nullptr;
    return static_cast<storage*>(
        object_of<native_instance_layout>(storage_object)->native_pointer());
}

// The saver.

storage_saver::storage_saver(VM& vm, value storage_object, mode_t mode)
    : vm_(vm), storage_(&vm, storage_object), work_(vm), mode_(mode) {}

storage_saver::~storage_saver() = default;

void storage_saver::raise_cannot_save() {
    vm_.raise_error(qrl_error::native_message, "Can't save object.");
}

uint32_t storage_saver::id_in_storage(value v) const {
    const storage_link& link = link_of(v);
    return link.storage == storage_.get() ? link.object_id : 0;
}

uint32_t storage_saver::give_id(value v) {
    if (!is_storable_object(v) && !is_array(v)) return 0;
    if (uint32_t oid = id_in_storage(v)) return oid;
    temporary_root v_root(vm_, v);
    value other = link_of(v).storage;
    if (!is_null_reference(other)) {
        // An object of another storage comes over whole, so that no lazy part is lost.
        if (!(link_of(v).state & storage_state_loaded)) {
            if (mode_ == quiet) return 0;
            if (is_array(v))
                storage::load_array(vm_, v);
            else
                storage::load_object(vm_, v);
        }
        other = link_of(v).storage;
        if (storage* from = storage_of(vm_, other)) {
            auto found = from->objects.find(link_of(v).object_id);
            if (found != from->objects.end() && found->second == v) from->objects.erase(found);
        }
    }
    storage* s = open_storage_of(vm_, storage_.get());
    if (!s) return 0;
    uint32_t oid = db_allocate(s->db);
    if (!oid) return 0;
    set_link(v, storage_.get(), oid, storage_state_loaded | storage_state_modified);
    s->objects[oid] = v;
    return oid;
}

void storage_saver::save(value v) {
    work_.values().push(v);
    while (work_.values().size() > 0) {
        value next = work_.values().last();
        work_.values().pop();
        save_one(next);
    }
}

void storage_saver::save_one(value v) {
    if (!is_storable_object(v) && !is_array(v)) return;
    temporary_root v_root(vm_, v);
    uint32_t oid = id_in_storage(v);
    if (!oid) {
        oid = give_id(v);
        if (!oid) {
            if (mode_ == raise_errors) raise_cannot_save();
            return;
        }
    }
    if (!visited_.insert(oid).second) return;
    if (!(link_of(v).state & storage_state_loaded)) return; // a stub: nothing of it is in memory
    bool modified = is_modified(v);
    if (!prepare_children(v, modified) || !modified) return;
    bool written = is_array(v) ? write_array(v, oid) : write_object(v, oid);
    if (!written && mode_ == raise_errors) raise_cannot_save();
}

// Gives the Objects and Arrays that a modified value holds their ids (which may load objects
// of other storages, and so collect) and queues what the value reaches in this storage. False
// when a record cannot be written now.
bool storage_saver::prepare_children(value& v, bool modified) {
    bool complete = true;
    auto visit = [&](value child) {
        if (!is_storable_object(child) && !is_array(child)) return;
        temporary_root child_root(vm_, child);
        if (modified && !id_in_storage(child) && !give_id(child)) {
            if (mode_ == raise_errors) raise_cannot_save();
            complete = false;
            return;
        }
        if (id_in_storage(child)) work_.values().push(child);
    };
    if (is_array(v)) {
        for (int32_t i = 0; i < vm_.array_length(v); ++i)
            visit(vm_.array_get(v, i));
        return complete;
    }
    object_iterator members(vm_, v);
    value key, member;
    while (members.next(key, member)) {
        temporary_root member_root(vm_, member);
        visit(key);
        visit(member);
    }
    return complete;
}

bool storage_saver::write_object(value v, uint32_t oid) {
    storage* s = open_storage_of(vm_, storage_.get());
    if (!s) return false;
    object_layout* o = object_fields(v);
    // Plain objects (of the class Object or of none) have the empty class name.
    tool::string class_name;
    if (o->class_value != vm_.builtin_classes[int(builtin_class::Object)])
        class_name = class_name_text(o->class_value);
    std::string name(class_name.c_str(), size_t(class_name.length()));
    if (!name.empty()) s->classes[name] = o->class_value;
    // Every key and value is converted before the record is begun, so that running out of
    // memory (std::bad_alloc) leaves no writer open and the object modified.
    tool::array<db_value> converted;
    {
        object_iterator members(vm_, v);
        value key, member;
        while (members.next(key, member)) {
            converted.push(to_db_value(vm_, storage_.get(), key, this));
            converted.push(to_db_value(vm_, storage_.get(), member, this));
        }
    }
    dybase_writer* writer = db_begin_store(s->db, oid, name.c_str());
    if (!writer) return false;
    set_state(v, storage_state_loaded);
    bool ok = db_store_header(writer, dybase_map_type, uint32_t(converted.size() / 2));
    for (int i = 0; ok && i < converted.size(); ++i)
        ok = db_store_value(writer, converted[i].kit());
    ok = db_end_store(writer) && ok;
    if (!ok) set_state(v, storage_state_loaded | storage_state_modified);
    return ok;
}

bool storage_saver::write_array(value v, uint32_t oid) {
    storage* s = open_storage_of(vm_, storage_.get());
    if (!s) return false;
    // Converted first, as for objects.
    tool::array<db_value> converted;
    for (int32_t i = 0; i < vm_.array_length(v); ++i)
        converted.push(to_db_value(vm_, storage_.get(), vm_.array_get(v, i), this));
    dybase_writer* writer = db_begin_store(s->db, oid, "Array");
    if (!writer) return false;
    set_state(v, storage_state_loaded);
    bool ok = db_store_header(writer, dybase_array_type, uint32_t(converted.size()));
    for (int i = 0; ok && i < converted.size(); ++i)
        ok = db_store_value(writer, converted[i].kit());
    ok = db_end_store(writer) && ok;
    if (!ok) set_state(v, storage_state_loaded | storage_state_modified);
    return ok;
}

// Stubs and loading.

value storage_object_of_id(VM& vm, value storage_object, uint32_t oid, int32_t kind) {
    storage* s = open_storage_of(vm, storage_object);
    if (!s || !oid) return null_value;
    auto found = s->objects.find(oid);
    if (found != s->objects.end() && !is_index(vm, found->second)) return found->second;
    // The record tells what the stub is: an Array record makes an Array, any other (or none) an
    // Object of the record's class.
    std::string class_name;
    {
        reader_ptr reader(db_load(s->db, oid));
        if (reader) {
            int32_t record_kind;
            uint32_t count;
            db_reader_header(reader.get(), &record_kind, &count);
            kind = record_kind;
            class_name = db_reader_class_name(reader.get());
        } else if (kind != dybase_array_type) {
            kind = dybase_map_type;
        }
    }
    temporary_root storage_root(vm, storage_object);
    value stub;
    if (kind == dybase_array_type) {
        stub = vm.new_array(0);
    } else {
        value class_value = class_for_name(vm, *s, class_name);
        stub = vm.new_object(class_value);
    }
    set_link(stub, storage_object, oid, 0);
    s = open_storage_of(vm, storage_object);
    if (!s) return stub;
    s->objects[oid] = stub;
    return stub;
}

void storage::load_object(VM& vm, value object) {
    if (!is_object_like(object) && !is_native_class_instance(object)) return;
    storage_link& link = link_of(object);
    if (link.state & storage_state_loaded) return;
    value storage_object = link.storage;
    storage* s = open_storage_of(vm, storage_object);
    if (!s) return;
    link.state |= storage_state_loaded;
    reader_ptr reader(db_load(s->db, link.object_id));
    if (!reader) return; // no record (deallocated): an empty object
    temporary_root object_root(vm, object);
    temporary_root storage_root(vm, storage_object);
    int32_t kind;
    uint32_t count;
    db_reader_header(reader.get(), &kind, &count);
    dybase_value k, m;
    for (uint32_t i = 0; i < count; ++i) {
        value key;
        if (kind == dybase_map_type) {
            if (!db_reader_next(reader.get(), &k)) break;
            key = from_db_value(vm, storage_object, k);
        } else {
            key = make_integer(int32_t(i));
        }
        temporary_root key_root(vm, key);
        if (!db_reader_next(reader.get(), &m)) break;
        value member = from_db_value(vm, storage_object, m);
        object_restore_member(vm, object, key, member);
    }
    link_of(object).state = storage_state_loaded;
}

void storage::load_array(VM& vm, value array) {
    if (!is_array(array)) return;
    storage_link& link = link_of(array);
    if (link.state & storage_state_loaded) return;
    value storage_object = link.storage;
    storage* s = open_storage_of(vm, storage_object);
    if (!s) return;
    set_state(array, link.state | storage_state_loaded);
    reader_ptr reader(db_load(s->db, link.object_id));
    if (!reader) return;
    temporary_root array_root(vm, array);
    temporary_root storage_root(vm, storage_object);
    int32_t kind;
    uint32_t count;
    db_reader_header(reader.get(), &kind, &count);
    if (kind != dybase_array_type || count > uint32_t(INT32_MAX / 8)) return;
    uint32_t oid = link_of(array).object_id;
    vm.array_resize(array, int32_t(count));
    dybase_value e;
    for (uint32_t i = 0; i < count && db_reader_next(reader.get(), &e); ++i) {
        value element = from_db_value(vm, storage_object, e);
        vm.array_set(array, int32_t(i), element);
    }
    // Growing may have moved the elements to a new Array, which takes the link too.
    set_link(array, storage_object, oid, storage_state_loaded);
}

bool storage::store_object(VM& vm, value object) {
    if (!is_storable_object(object) && !is_array(object)) return false;
    value storage_object = link_of(object).storage;
    if (!open_storage_of(vm, storage_object)) return false;
    temporary_root object_root(vm, object);
    storage* s = open_storage_of(vm, storage_object);
    saving_scope saving(*s);
    storage_saver saver(vm, storage_object, storage_saver::raise_errors);
    saver.save(object);
    return true;
}

void storage::before_collect(VM& vm, value storage_object) {
    storage* s = open_storage_of(vm, storage_object);
    if (!s) return;
    settle_moved_arrays(*s);
    if (!s->autocommit || s->saving_depth) return;
    try {
        store_modified(vm, storage_object, storage_saver::quiet);
        if ((s = open_storage_of(vm, storage_object))) db_commit(s->db);
    } catch (const std::bad_alloc&) {
        // What could not be stored stays modified, and is stored by a later flush.
    }
}

void storage::after_collect(VM& vm, value storage_object) {
    storage* s = storage_of(vm, storage_object);
    if (!s) return;
    for (auto entry = s->objects.begin(); entry != s->objects.end();) {
        value v = entry->second;
        bool live = true;
        if (is_heap_reference(v) && vm.in_old_space(reference_address(v))) {
            live = type_of_object(v) == &broken_heart_type;
            if (live) v = object_of<broken_heart_layout>(v)->forward;
        }
        if (live && link_of(v).storage == storage_object && link_of(v).object_id == entry->first) {
            entry->second = v;
            ++entry;
        } else {
            entry = s->objects.erase(entry);
        }
    }
}

void create_storage_class(VM& vm) {
    type_record* record =
        vm.define_class(nullptr, "Storage", storage_methods, storage_properties, nullptr);
    if (!record) return;
    record->finalizer = storage_finalize;
    record->scan = storage_scan;
    vm.storage_type = record;
    vm.builtin_classes[int(builtin_class::Storage)] = record->class_object;
    db_set_error_handler(print_kit_error);
    vm.persistent_hooks.load = storage::load_object;
    vm.persistent_hooks.load_array = storage::load_array;
    vm.persistent_hooks.store = storage::store_object;
    vm.storage_hooks.flush = storage::before_collect;
    vm.storage_hooks.reattach = storage::after_collect;
}

} // namespace qrl
