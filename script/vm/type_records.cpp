// The built-in type records, the default handlers, class_of, and the print and hash handlers of
// the immediate kinds.
#include "script/vm/type_record.h"

#include "core/tool_hash.h"
#include "script/vm/arrays.h"
#include "script/vm/handlers.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include "core/tool_utf.h"

namespace qrl {

// Default handlers.

bool default_get_property(VM&, value*, value, value*) {
    return false;
}
bool default_set_property(VM&, value, value, value) {
    return false;
}
value default_new_instance(VM& vm, value) {
    // There is no value to return after this call, so raise_error has to leave by other means than
    // returning.
    vm.raise_error(qrl_error::cannot_create_instance);
}

bool default_print(VM&, value v, stream& out, int) {
    // A value without a record prints as "[object ]". The chain of && stops at the first write
    // that fails and reports that failure.
    const type_record* type = class_of(v);
    return out.print_string("[object ") && out.print_string(type ? type->name : "") &&
           out.print_string("]");
}

size_t immediate_size(const void*, uint32_t) {
    return 8;
}
value immediate_copy(VM&, value v) {
    return v;
}
void no_scan(VM&, void*) {}
uint32_t low_word_hash(value v) {
    return v.low();
}
value default_get_item(VM&, value, value) {
    return undefined_value;
}
void default_set_item(VM&, value, value, value) {}

// Immediate kinds.

bool symbol_print(VM&, value v, stream& out, int) {
    const char* name = symbol_name(symbol_id(v));
    // An index outside the table prints nothing but still answers true, so the caller does not
    // take it for a failed write.
    if (!name) return true;
    // Names are stored as UTF-8, while the stream is given a range of wide characters, so the text
    // is converted first.
    tool::ustring text = tool::from_utf8(name, int(std::strlen(name)));
    return out.print_range(text.c_str(), text.c_str() + text.length());
}

bool integer_print(VM&, value v, stream& out, int) {
    return out.printf(u"%d", integer_of(v));
}
bool float_print(VM&, value v, stream& out, int) {
    return out.printf(u"%f", float_of(v));
}

uint32_t integer_hash(value v) {
    // Mixes the low word, unlike low_word_hash, which hands it out as it is. Colors use this
    // handler too.
    return tool::hash_uint(v.low());
}

uint32_t float_hash(value v) {
    // Bob Jenkins' lookup2 over the two halves of the value, initial value 0.
    uint32_t a = 0x9e3779b9u + v.low();
    uint32_t b = 0x9e3779b9u + v.high();
    // In lookup2 this word starts as the initial value plus the key length, here 0 + 2 words.
    uint32_t c = 2;
    // One round of the lookup2 mix. Each step uses the results of the steps before it and relies
    // on unsigned wrap-around, so neither the order nor the shift counts can change without
    // changing the hash of every float.
    a -= b;
    a -= c;
    a ^= (c >> 13);
    b -= c;
    b -= a;
    b ^= (a << 8);
    c -= a;
    c -= b;
    c ^= (b >> 13);
    a -= b;
    a -= c;
    a ^= (c >> 12);
    b -= c;
    b -= a;
    b ^= (a << 16);
    c -= a;
    c -= b;
    c ^= (b >> 5);
    a -= b;
    a -= c;
    a ^= (c >> 3);
    b -= c;
    b -= a;
    b ^= (a << 10);
    c -= a;
    c -= b;
    c ^= (b >> 15);
    return c;
}

bool broken_heart_get_property(VM& vm, value* object, value key, value*) {
    // Raises instead of answering false as the default handler does, so a read through a stale
    // reference stops at once and names the object and the key.
    vm.raise_error(qrl_error::no_property, *object, key);
}

bool broken_heart_set_property(VM& vm, value object, value, value) {
    vm.raise_error(qrl_error::expected_type, object, "attempt to set property on GCed object");
}

bool type_derives_from(const type_record* t, const type_record* expected) {
    if (!t || !expected) return false;
    // base is followed for one step only. A root record names itself as its base, so a loop along
    // base would never reach null.
    if (t == expected || t->base == expected) return true;
    // Native inheritance runs along base_native, which ends in null. For a class C over B over A,
    // asking whether C derives from A visits B, then A, and answers true.
    for (const type_record* b = t->base_native; b; b = b->base_native)
        if (b == expected) return true;
    return false;
}

const type_record* class_of(value v) {
    uint32_t high = v.high();
    // A high word below 0x10000 marks a heap reference, and its record is read from the object's
    // first field. The all-zero value is the null reference and must be caught before that read.
    if (high < 0x10000) return v.bits ? type_of_object(v) : nullptr;
    // The top four bits select the remaining kinds: a high word of 0x20000000 gives 2, a symbol.
    uint32_t nibble = high >> 28;
    if (nibble == 0x2) return &symbol_type;
    // Compared as a whole word ahead of the float test, which looks at the top bit alone and
    // accepts whatever else has it set.
    if (high == integer_high_word) return &integer_type;
    if (high & 0x80000000u) return &float_type;
    // Colors and lengths share one tag; the low byte of the high word holds the unit, and
    // color_unit sets colors apart.
    if (nibble == 0x4) return (high & 0xFF) == color_unit ? &color_type : &length_type;
    if (nibble == 0x1) {
        // An interior reference points into an object, so the record comes from the table of the
        // enclosing object's type, at the index carried in the value.
        const type_record* const* table = type_of_object(interior_object(v))->alternate_types;
        return table ? table[interior_index(v)] : nullptr;
    }
    return nullptr;
}

bool is_object_like(value v) {
    const type_record* t = class_of(v);
    // Looks one base up. Object, Class, Namespace, Math and the native templates have object_type
    // as base, and Function is its own base. Property is its own base too, which is not in the
    // test, so a property is not object-like.
    return t && (t->base == &object_type || t->base == &function_type || t == &cobject_type);
}

// The records.

namespace {

// The record keeps the default size of 8, the unchanged copy and the empty scan, which suits a
// value that owns no heap object. Being constexpr, this and the helpers below let the records be
// built at compile time, before any start-up code could read them.
constexpr type_record immediate(const char* name, const type_record* self, print_handler print,
                                hash_handler hash) {
    type_record r = default_type_record(name, self);
    r.print = print;
    r.hash = hash;
    return r;
}

// Size, scan and copy are set together because the collector uses all three on the same object, so
// they must agree on its layout. Everything else stays at its default until a helper replaces it:
// such a type prints as "[object <name>]" and finds no properties.
constexpr type_record heap(const char* name, const type_record* base, size_handler size,
                           scan_handler scan, copy_handler copy = heap_copy) {
    type_record r = default_type_record(name, base);
    r.size = size;
    r.scan = scan;
    r.copy = copy;
    return r;
}

// Like the other with_ helpers, takes the record by value and returns the changed copy. Nested
// calls therefore apply from the inside out, and the outermost one wins when two set the same
// field.
constexpr type_record with_print(type_record r, print_handler print) {
    r.print = print;
    return r;
}

constexpr type_record with_hash(type_record r, hash_handler hash) {
    r.hash = hash;
    return r;
}

constexpr type_record with_payload(type_record r, size_t payload) {
    r.payload_size = payload;
    return r;
}

// Objects, Classes and Namespaces share the Object rules; Class and Namespace take a
// catch-all property first; only Objects delete members; Namespaces make no instances.
constexpr type_record object_record(const char* name, bool class_fields) {
    // class_fields selects size and scan together with the matching set, item and constant
    // handlers. Mixing the two families would let the collector treat an object by the wrong
    // layout.
    type_record r = heap(name, &object_type, class_fields ? class_object_size : object_object_size,
                         class_fields ? class_scan : object_scan, heap_copy_with_storage_link);
    r.get_property = object_get_property;
    r.set_property = class_fields ? class_set_property : object_set_property;
    // Set for all three kinds; the Namespace record takes it back through without_instances.
    r.new_instance = object_new_instance;
    r.get_item = object_get_item;
    r.set_item = class_fields ? class_set_item : object_set_item;
    r.next_element = object_next_element;
    r.define_constant = class_fields ? class_define_constant : object_define_constant;
    // Null means the type has no delete, so code that calls through this field has to test it
    // first.
    r.delete_member = class_fields ? nullptr : object_delete;
    return r;
}

// The templates of native class instances.
constexpr type_record native_template(const char* name, size_t payload) {
    // Size and scan come from the native instance handlers, and the payload bytes are recorded per
    // type. Enumeration, constants and deletion are those of plain objects, while properties and
    // items go through native handlers.
    type_record r = with_payload(heap(name, &object_type, native_instance_size,
                                      native_instance_scan, heap_copy_with_storage_link),
                                 payload);
    r.get_property = native_get_property;
    r.set_property = native_set_property;
    r.new_instance = native_new_instance;
    r.get_item = native_get_item;
    r.set_item = native_set_item;
    r.next_element = object_next_element;
    r.define_constant = object_define_constant;
    r.delete_member = object_delete;
    return r;
}

// Member access through the built-in class of the type.
constexpr type_record with_class_members(type_record r) {
    // Replaces only the two property handlers. Items, enumeration and construction keep what the
    // record already had.
    r.get_property = builtin_class_get_property;
    r.set_property = builtin_class_set_property;
    return r;
}

constexpr type_record without_instances(type_record r) {
    // Puts back the handler that raises an error, undoing the one object_record set.
    r.new_instance = default_new_instance;
    return r;
}

constexpr type_record with_new_instance(type_record r, new_instance_handler make) {
    r.new_instance = make;
    return r;
}

// Functions and Properties: the `Function` class answers first, then the Object rules.
constexpr type_record function_record(const char* name, const type_record* self,
                                      print_handler print, next_element_handler next) {
    // The record is its own base, which is what is_function relies on for Function. new_instance
    // stays at the default, so making an instance of either type raises an error.
    type_record r =
        heap(name, self, function_object_size, function_scan, heap_copy_with_storage_link);
    r.get_property = function_get_property;
    r.set_property = function_set_property;
    r.print = print;
    r.get_item = object_get_item;
    r.set_item = object_set_item;
    // May be null, as for Property, which then cannot be enumerated.
    r.next_element = next;
    r.define_constant = object_define_constant;
    r.delete_member = object_delete;
    return r;
}

constexpr type_record with_items(type_record r, get_item_handler get_item,
                                 set_item_handler set_item) {
    r.get_item = get_item;
    r.set_item = set_item;
    return r;
}

constexpr type_record with_enumeration(type_record r, next_element_handler next_element) {
    r.next_element = next_element;
    return r;
}

constexpr type_record with_properties(type_record r, get_property_handler get_property,
                                      set_property_handler set_property) {
    r.get_property = get_property;
    r.set_property = set_property;
    return r;
}

// Arrays and grown arrays: items by index, enumeration, deletion.
constexpr type_record with_array_items(type_record r, set_item_handler set_item,
                                       delete_handler delete_member) {
    // Reading and enumeration are the same for both array records; storing differs, so the caller
    // passes that handler.
    r.get_item = array_get_item;
    r.set_item = set_item;
    r.next_element = array_next_element;
    r.delete_member = delete_member;
    return r;
}

constexpr type_record broken_heart_record() {
    // no_scan because the collector has no values to copy inside a broken heart. The property
    // handlers below raise errors, so script access does not quietly yield nothing.
    type_record r =
        heap("BrokenHeart", &broken_heart_type, broken_heart_size, no_scan, broken_heart_copy);
    r.get_property = broken_heart_get_property;
    r.set_property = broken_heart_set_property;
    return r;
}

} // namespace

// Taking the record's own address in its initialiser is fine, since only the address is used and
// not the contents.
const type_record symbol_type =
    with_class_members(immediate("Symbol", &symbol_type, symbol_print, low_word_hash));
// Integers test their bits as items and count when enumerated.
const type_record integer_type = with_enumeration(
    with_items(with_class_members(immediate("Integer", &integer_type, integer_print, integer_hash)),
               integer_get_item, default_set_item),
    integer_next_element);
// Needs its own hash because the default reads only the low word, and a float's value also
// occupies the high one.
const type_record float_type =
    with_class_members(immediate("Float", &float_type, float_print, float_hash));
const type_record color_type =
    with_class_members(immediate("Color", &color_type, color_print, integer_hash));
// The unit sits in the high word, which low_word_hash ignores, so lengths that differ only in unit
// hash alike and must be told apart by comparison.
const type_record length_type =
    with_class_members(immediate("Length", &length_type, length_print, low_word_hash));

// Its base is structure_type, so has_base finds it among the structures. It does not inherit
// structure_print, though: base copies no handlers, and this record prints as "[object
// PropertyTuple]".
const type_record property_tuple_type =
    with_payload(heap("PropertyTuple", &structure_type, structure_object_size, structure_scan), 4);
const type_record namespace_type = without_instances(object_record("Namespace", true));
const type_record class_type = object_record("Class", true);
// The root of the object family: object_record passes &object_type as base, which here is the
// record itself.
const type_record object_type = object_record("Object", false);
const type_record property_type =
    function_record("Property", &property_type, property_print, nullptr);
const type_record function_type =
    function_record("Function", &function_type, function_print, function_next_element);
// Laid out and scanned as a vector, so the values it holds are followed by the collector. Scripts
// reach no properties or items, as those handlers stay at their defaults.
const type_record compiled_code_type =
    with_print(heap("CompiledCode", &compiled_code_type, vector_object_size, vector_scan),
               compiled_code_print);
// Built without heap(), so the collector handlers treat the value as immediate: 8 bytes, copied
// unchanged, nothing scanned. It is its own base, so is_function answers false for it.
const type_record native_function_type = with_class_members(with_print(
    default_type_record("NativeFunction", &native_function_type), native_function_print));
const type_record cobject_type = native_template("CObject", 0);
const type_record native_object_type = native_template("NativeObject", 8);
const type_record native_property_type = with_print(
    default_type_record("native-property", &native_property_type), native_property_print);
const type_record broken_heart_type = broken_heart_record();
// Read from the inside out: heap layout, print, hash, class members, construction, items.
// next_element stays null, so strings cannot be enumerated. is_string compares with this record's
// address and not with its base.
const type_record string_type = with_items(
    with_new_instance(
        with_class_members(with_hash(
            with_print(heap("String", &string_type, string_object_size, string_scan), string_print),
            string_hash)),
        string_new_instance),
    string_get_item, string_set_item);
// Shares size and scan with Structure, so an error must keep the structure layout. It adds its own
// printing, construction and class members.
const type_record error_type = with_new_instance(
    with_class_members(with_payload(
        with_print(heap("Error", &structure_type, structure_object_size, structure_scan),
                   error_print),
        4)),
    error_new_instance);
const type_record bytes_type = with_items(
    with_new_instance(
        with_class_members(with_hash(
            with_print(heap("Bytes", &bytes_type, bytes_object_size, bytes_scan), bytes_print),
            bytes_hash)),
        bytes_new_instance),
    bytes_get_item, bytes_set_item);
// Array is its own base, and MovedVector names it as base too, so is_array accepts both. Code that
// needs an ungrown array has to compare the record itself.
const type_record array_type = with_array_items(
    with_new_instance(with_class_members(with_print(heap("Array", &array_type, array_object_size,
                                                         array_scan, heap_copy_with_storage_link),
                                                    array_print)),
                      array_new_instance),
    array_set_item, array_delete);
// A grown array until the next collection folds it into its target: the Array members, items
// and deletion act on the target, and it prints the target's elements.
const type_record moved_vector_type = with_array_items(
    with_class_members(with_print(heap("MovedVector", &array_type, moved_vector_object_size,
                                       no_scan, moved_vector_copy_with_link),
                                  array_print)),
    moved_vector_set_item, array_delete);
const type_record structure_type = with_payload(
    with_print(heap("Structure", &structure_type, structure_object_size, structure_scan),
               structure_print),
    4);
// Keeps the default property and item handlers: property lookups answer false and items read as
// undefined. HashTable is set up the same way.
const type_record tuple_type = heap("Tuple", &tuple_type, vector_object_size, vector_scan);
const type_record hash_table_type =
    heap("HashTable", &hash_table_type, vector_object_size, vector_scan);
// Math answers its constants before its members.
const type_record math_type = with_properties(
    heap("Math", &object_type, object_object_size, object_scan, heap_copy_with_storage_link),
    math_get_property, math_set_property);
// The only one of the three environment records that heap_copy moves. The other two name it as
// base, so one has_base test covers them all, but their immediate_copy leaves the reference as it
// is.
const type_record environment_type =
    heap("Environment", &environment_type, vector_object_size, vector_scan);
// A moved environment is still the stack environment it was (its first slot now holds the
// heap copy): it lives inside a frame too and is never copied.
const type_record moved_environment_type =
    heap("MovedEnvironment", &environment_type, vector_object_size, vector_scan, immediate_copy);
// A stack environment lives inside a frame, whose scan copies its slots; it is never copied.
const type_record stack_environment_type =
    heap("StackEnvironment", &environment_type, vector_object_size, vector_scan, immediate_copy);

} // namespace qrl
