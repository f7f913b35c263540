// The conversions between script values and the shared variant, and the script-object holder.
#include "script/vm/variant.h"

#include "core/tool_datetime.h"
#include "core/tool_utf.h"
#include "script/vm/members.h"
#include "script/vm/symbols.h"

#include "script/vm/native.h"
#include "script/vm/stream.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace qrl {

namespace {

// Converts script values to tool::value variants and back, and lets native code work on script
// objects through them. Numbers, texts, colors, byte blocks and dates travel by content; arrays,
// objects, functions and errors travel as a script_object_holder that pins them in their VM. On
// the way back a variant_reader builds arrays and objects recursively and unwraps a holder for its
// own VM alone. Holder operations such as get_item and enumerate check that the VM is live,
// convert what comes in, act on the held value and convert what goes out. Released holder blocks
// go to a process-wide free list under one lock.
const int holder_identity = 0;

// The variant's type is the same for each kind of held object, so the units word carries the kind.
tool::value object_variant(VM& vm, value v, uint32_t units) {
    tool::value variant;
    make_object_variant(variant, new script_object_holder(vm, v), units);
    return variant;
}

// The pool of holder blocks: released blocks are kept for reuse.
struct free_block {
    // Written over the first bytes of a dead holder, so it has meaning only while the block is on
    // the free list.
    free_block* next;
};

// A function-local static is built on first use, so a holder made during another unit's static
// initialization still finds a constructed mutex.
std::mutex& pool_lock() {
    static std::mutex lock;
    return lock;
}
free_block* pool_free_list = nullptr;

} // namespace

// The holder.

void* script_object_holder::operator new(size_t size) {
    {
        std::lock_guard<std::mutex> locked(pool_lock());
        // Only a request of exactly the holder's size may take a pooled block. The inner scope
        // ends the lock before the general allocator is called.
        if (size == sizeof(script_object_holder) && pool_free_list) {
            free_block* block = pool_free_list;
            pool_free_list = block->next;
            return block;
        }
    }
    return ::operator new(size);
}

// Runs after the destructor has unpinned the held value, so the link may overwrite the block.
// Nothing goes back to the heap. Reuse is last in, first out: release A, then B, and the next new
// holder gets B.
void script_object_holder::operator delete(void* block) {
    if (!block) return;
    static_assert(sizeof(script_object_holder) >= sizeof(free_block), "a block holds the link");
    std::lock_guard<std::mutex> locked(pool_lock());
    free_block* b = static_cast<free_block*>(block);
    b->next = pool_free_list;
    pool_free_list = b;
}

void make_object_variant(tool::value& variant, script_object_holder* holder, uint32_t units) {
    variant = tool::value::make_object(holder, units);
}

// Stores the holder as a counted resource instead of an object; script_object_holder::of accepts
// both forms.
void VM::set_function_value(tool::value& variant, script_object_holder* holder, uint32_t units) {
    variant = tool::value::make_resource(tool::type_counted_object, holder, units);
}

void* script_object_holder::native_pointer() {
    // The VM pointer is null once the VM's teardown has emptied the pins, so it is tested before
    // the held value is looked at.
    if (!held_.vm || !is_native_class_instance(held_.get())) return nullptr;
    return object_of<native_instance_layout>(held_.get())->native_pointer();
}

// Compares identity, not content: two holders are equal when they pin the same value in the same
// VM. A holder that has lost its VM equals only itself.
bool script_object_holder::equal(const tool::value_object* other) {
    if (other == this) return true;
    // The identity check is what makes the static_cast below valid, since another subclass of
    // value_object may be passed in.
    if (!other || other->type_id() != &holder_identity) return false;
    const script_object_holder* h = static_cast<const script_object_holder*>(other);
    return held_.vm && h->held_.vm == held_.vm && h->held_.get() == held_.get();
}

// The address is the identity, unique in the process; the number stored there is not read.
const void* script_object_holder::type_id() const {
    return &holder_identity;
}

// An object variant gives its value_object directly. A counted resource may be of an unrelated
// class, for which dynamic_cast gives null. In both cases the type_id must match before the cast
// to a holder.
script_object_holder* script_object_holder::of(const tool::value& variant) {
    tool::value_object* object = nullptr;
    if (variant.type() == tool::type_object)
        object = variant.get_object();
    else if (variant.type() == tool::type_counted_object)
        object = dynamic_cast<tool::value_object*>(variant.get_resource());
    if (!object || object->type_id() != &holder_identity) return nullptr;
    return static_cast<script_object_holder*>(object);
}

// Script value to variant.

tool::value variant_from_script(VM& vm, value v) {
    // The tests run from plain values to heap objects, and the first that holds decides the form.
    // Undefined becomes the empty variant, which the reader turns back into undefined.
    if (v == undefined_value) return tool::value();
    if (v == null_value) return tool::value::make_null();
    if (v == true_value || v == false_value) return tool::value::make_bool(v == true_value);
    // The symbol units mark the text, so that read_string makes a symbol of it again and not a
    // String.
    if (is_symbol(v)) return tool::value::make_string(value_to_ustring(v), tool::units_symbol);
    if (is_integer(v)) return tool::value::make_int(integer_of(v));
    if (is_float(v)) return tool::value::make_float(float_of(v));
    if (is_color(v)) return tool::value::make_color(color_of(v));
    if (is_length(v)) return tool::value::make_length(length_magnitude(v), length_unit(v));
    if (is_string(v)) {
        const string_layout* s = object_of<string_layout>(v);
        return tool::value::make_string(s->units(), int(s->length));
    }
    const type_record* t = class_of(v);
    // What has no type record or is no heap reference by now has no variant form and goes out
    // empty.
    if (!t || !is_heap_reference(v)) return tool::value();
    if (t == &bytes_type) {
        const bytes_layout* b = object_of<bytes_layout>(v);
        return tool::value::make_bytes(b->data(), int(b->length));
    }
    if (t == &error_type) return object_variant(vm, v, units_error);
    if (is_array(v)) return object_variant(vm, v, units_array);
    // A stream goes out as its shared stream when it has one. Otherwise the value goes on through
    // the tests below.
    if (vm.is_stream(v))
        if (shared_stream* shared = shared_stream::of(
                static_cast<stream*>(object_of<native_instance_layout>(v)->native_pointer())))
            return tool::value::make_resource(tool::type_counted_object, shared, 0);
    if (is_object_based(v)) return object_variant(vm, v, units_object);
    if (is_class_object(vm, v)) return object_variant(vm, v, units_class_object);
    if (is_function(v) || is_native_method(v)) return object_variant(vm, v, units_function);
    // A date goes out by value, as ticks flagged as UTC, so reading it back makes a new Date and
    // not the same object. The test stands before the native instance test, which would pin the
    // object instead.
    if (is_date(vm, v))
        return tool::value::make_date(date_ticks(v), tool::date_kind_date | tool::date_kind_time |
                                                         tool::date_kind_seconds |
                                                         tool::date_kind_utc);
    if (is_native_class_instance(v)) return object_variant(vm, v, units_native_instance);
    return tool::value();
}

// Variant to script value.

namespace {

// One conversion: the values it builds are roots until they are attached to their container,
// and equal texts give one String.
class variant_reader {
public:
    explicit variant_reader(VM& vm) : vm_(vm), roots_(vm) {}

    // depth counts the containers around this variant. The outermost is read at 0 and its elements
    // at 1; an array or map at value_max_depth becomes undefined, which bounds the recursion.
    // Unwrapping a holder does not recurse.
    value read(const tool::value& variant, int depth) {
        switch (variant.type()) {
        case tool::type_null:
            return null_value;
        case tool::type_boolean:
            return make_boolean(variant.get_bool());
        case tool::type_integer:
            // A color arrives as an integer whose units word tells it apart from a number.
            if (variant.units() == tool::units_color)
                return make_color(uint32_t(variant.get_int()));
            return make_integer(variant.get_int());
        case tool::type_float:
            return make_float(variant.get_double());
        case tool::type_string:
            return read_string(variant);
        case tool::type_date:
            return vm_.new_date(variant.get_date());
        case tool::type_length: {
            // Only the low byte of the units word is the unit: 0x105 reads as unit 5.
            uint32_t unit = variant.units() & 0xFF;
            if (unit == 0 || unit == color_unit) // no such length
                return undefined_value;
            // The low 32 bits of the payload are taken as a signed number, so 0xFFFFFFFF gives a
            // magnitude of -1.
            return make_length(int32_t(uint32_t(variant.payload_bits())), unit);
        }
        case tool::type_array:
            return depth < tool::value_max_depth ? read_array(variant, depth) : undefined_value;
        case tool::type_map:
            return depth < tool::value_max_depth ? read_map(variant, depth) : undefined_value;
        case tool::type_bytes: {
            tool::bytes data = variant.get_bytes();
            // An empty block reads as null, not as a Bytes of length zero.
            if (data.is_empty()) return null_value;
            return vm_.new_bytes(data.begin(), uint32_t(data.size()));
        }
        case tool::type_object:
        case tool::type_counted_object: {
            // Streams are tried first, because a shared stream is no holder and would end as null
            // below.
            if (shared_stream* shared = shared_stream::of_resource(variant.get_resource())) {
                shared->add_ref(); // the new Stream object's reference
                return new_stream_object(vm_, shared);
            }
            script_object_holder* holder = script_object_holder::of(variant);
            // A value of another VM has no meaning in this one's heap. A holder whose VM has ended
            // answers a null VM and is turned away by the same test.
            if (!holder || holder->vm() != &vm_) return null_value;
            return holder->get();
        }
        default:
            return undefined_value;
        }
    }

private:
    // Keeps a value a root and answers its index.
    int keep(value v) {
        // Callers keep an index, not a pointer or a copy: nested reads may grow the list, and each
        // use reads the root slot anew. Entries stay until the reader ends.
        roots_.values().push(v);
        return roots_.values().size() - 1;
    }
    value& kept(int index) { return roots_.values()[index]; }

    value read_string(const tool::value& variant) {
        tool::ustring text = variant.get_string();
        if (variant.units() == tool::units_symbol) return symbol_value(tool::to_utf8(text));
        std::u16string key(text.c_str(), size_t(text.length()));
        // Three equal texts in one array give one String, used three times. The map stores root
        // indexes, so a String found later is still held by its root. Symbols never enter the map.
        auto found = strings_.find(key);
        if (found != strings_.end()) return kept(found->second);
        value s = vm_.new_string_from_ustring(text);
        strings_.emplace(std::move(key), keep(s));
        return s;
    }

    value read_array(const tool::value& variant, int depth) {
        tool::slice<tool::value> elements = variant.get_elements();
        // The array is a root before its first element is read, since reading elements allocates.
        int array = keep(vm_.new_array(elements.size()));
        for (int i = 0; i < elements.size(); ++i) {
            // Read in a statement of its own, so that kept(array) is looked up only after the
            // nested read has finished.
            value element = read(elements[i], depth + 1);
            vm_.array_set(kept(array), i, element);
        }
        return kept(array);
    }

    value read_map(const tool::value& variant, int depth) {
        int object = keep(vm_.new_object(vm_.builtin_classes[int(builtin_class::Object)]));
        for (int i = 0; i < variant.length(); ++i) {
            // The key must be a root, because reading the item may allocate. The item needs none:
            // it is attached right after it is read.
            int key = keep(read(variant.get_key(i), depth + 1));
            value item = read(variant.get_element(i), depth + 1);
            const type_record* t = class_of(kept(object));
            t->set_property(vm_, kept(object), kept(key), item);
        }
        return kept(object);
    }

    VM& vm_;
    value_list roots_;
    std::unordered_map<std::u16string, int> strings_;
};

} // namespace

value variant_to_script(VM& vm, const tool::value& variant) {
    // Roots and shared texts last for this one conversion. The result is unrooted on return, so a
    // caller that allocates afterwards roots it first, as set_item does with its key.
    variant_reader reader(vm);
    return reader.read(variant, 0);
}

} // namespace qrl

// Operations on held values.

namespace qrl {

namespace {

// Both tests are needed. Teardown takes the VM out of the live table before it runs finalizers and
// empties the pins, so for that stretch held.vm is still set while the VM is no longer usable.
bool held_is_live(const pinned_value& held) {
    return held.vm && VM::is_live(held.vm);
}

// Declared ahead because plain_member and plain_copy call each other.
tool::value plain_copy(VM& vm, value v, int depth);

// A converted value with nested object variants replaced by their plain copies.
tool::value plain_member(VM& vm, value v, int depth) {
    // Also ends cycles: an array that contains itself is copied level by level until the limit,
    // where the innermost element becomes the empty variant.
    if (depth >= tool::value_max_depth) return tool::value();
    tool::value converted = variant_from_script(vm, v);
    // Only object variants are copied further. Plain values and shared streams stay as converted.
    if (converted.type() == tool::type_object) return plain_copy(vm, v, depth + 1);
    return converted;
}

tool::value plain_copy(VM& vm, value v, int depth) {
    // Converting members may allocate while v is still in use.
    temporary_root root(vm, v);
    if (is_array(v)) {
        int n = vm.array_length(v);
        tool::value out = tool::value::make_array(n);
        // The length is asked again on each pass: if the array shrinks meanwhile the loop ends
        // early, and if it grows only the first n elements are copied.
        for (int i = 0; i < n && i < vm.array_length(v); ++i)
            out.set_element(i, plain_member(vm, vm.array_get(v, i), depth));
        return out;
    }
    if (is_object_based(v) || is_class_object(vm, v)) {
        tool::value out = tool::value::make_map();
        object_iterator members(vm, v);
        value key, member;
        while (members.next(key, member)) {
            temporary_root member_root(vm, member);
            // Each key goes out as its text form, so a symbol key loses its symbol units here,
            // unlike in enumerate.
            tool::value key_text = tool::value::make_string(vm.string_form(key));
            out.set_item(key_text, plain_member(vm, member, depth));
        }
        return out;
    }
    if (is_heap_reference(v) && type_of_object(v) == &error_type) {
        string_stream text;
        static_cast<void>(vm.print_value(text, v)); // the text as far as it could be printed
        return tool::value::make_string(text.to_ustring());
    }
    return tool::value::make_null();
}

} // namespace

const char* script_object_holder::class_name() const {
    // A VM that is gone and a value without a type record both give the empty text, not null.
    if (!held_is_live(held_)) return "";
    const type_record* t = class_of(held_.get());
    return t ? t->name : "";
}

int script_object_holder::element_count() {
    // The answer 0 does not tell an empty container from a kind without a count or a VM that has
    // ended.
    if (!held_is_live(held_)) return 0;
    value v = held_.get();
    if (is_array(v)) return held_.vm->array_length(v);
    if (is_object_based(v)) return object_of<object_layout>(v)->property_count;
    if (is_heap_reference(v) && type_of_object(v) == &bytes_type)
        return int(object_of<bytes_layout>(v)->length);
    return 0;
}

bool script_object_holder::get_element(int n, tool::value& out) {
    // Emptied first, so that each false return leaves the empty variant and no old content.
    out = tool::value();
    if (!held_is_live(held_) || !is_array(held_.get())) return false;
    VM& vm = *held_.vm;
    if (n < 0 || n >= vm.array_length(held_.get())) return false;
    try {
        out = variant_from_script(vm, vm.array_get(held_.get(), n));
    } catch (const error_event&) {
        out = tool::value();
        return false;
    }
    return true;
}

bool script_object_holder::set_element(int n, const tool::value& item) {
    if (!held_is_live(held_) || !is_array(held_.get()) || n < 0) return false;
    VM& vm = *held_.vm;
    try {
        value v = variant_to_script(vm, item);
        // Growing the array may allocate before v is stored, so v is a root until then.
        temporary_root root(vm, v);
        // With length 2 and n = 5 the array is resized to 6 and the item stored last.
        if (n >= vm.array_length(held_.get())) vm.array_resize(held_.get(), n + 1);
        // nothing_value marks absence, as in get_item, and so is never stored as an element.
        vm.array_set(held_.get(), n, nothing_to_undefined(v));
    } catch (const error_event&) {
        return false;
    }
    return true;
}

bool script_object_holder::get_item(const tool::value& key, tool::value& out) {
    out = tool::value();
    if (!held_is_live(held_)) return false;
    VM& vm = *held_.vm;
    try {
        value k = variant_to_script(vm, key);
        temporary_root key_root(vm, k);
        // nothing_value stands for "not found" and gives false. An item that exists but is
        // undefined gives true with an empty out, so callers must look at the return value.
        value found = nothing_value;
        if (is_symbol(k)) {
            if (!vm.get_property(held_.get(), k, &found)) return false;
        } else {
            found = vm.get_item(held_.get(), k);
        }
        if (found == nothing_value) return false;
        out = variant_from_script(vm, found);
    } catch (const error_event&) {
        out = tool::value();
        return false;
    }
    return true;
}

bool script_object_holder::set_item(const tool::value& key, const tool::value& item) {
    if (!held_is_live(held_)) return false;
    VM& vm = *held_.vm;
    try {
        value k = variant_to_script(vm, key);
        // Converting the item allocates, so the key must be a root before that.
        temporary_root key_root(vm, k);
        value v = variant_to_script(vm, item);
        temporary_root value_root(vm, v);
        const type_record* t = class_of(held_.get());
        if (!t) return false;
        // The symbol path passes on what set_property answers; the item path reports true unless a
        // script error is raised.
        if (is_symbol(k)) return t->set_property(vm, held_.get(), k, v);
        t->set_item(vm, held_.get(), k, v);
    } catch (const error_event&) {
        return false;
    }
    return true;
}

bool script_object_holder::invoke(const tool::value& self, int argc, const tool::value* argv,
                                  tool::value& result) {
    result = tool::value();
    if (!held_is_live(held_)) return false;
    VM& vm = *held_.vm;
    value function = held_.get();
    // No try block surrounds this, so the error for a value that cannot be called goes to the
    // caller, as do errors from the call itself.
    if (!is_script_callable(function) && !is_native_method(function))
        vm.raise_error(qrl_error::expected_type, function, "(?)");
    // Only an undefined self is replaced by the namespace; a null self is passed on as null.
    value this_value = self.type() == tool::type_undefined
                           ? vm.current_namespace_scope().namespace_value
                           : variant_to_script(vm, self);
    // The held value is read again instead of using the local copy, which is no root while self is
    // converted.
    result = invoke_function_value(vm, this_value, held_.get(), argv, argc, false);
    return true;
}

bool script_object_holder::set_native_pointer(void* pointer) {
    if (!held_is_live(held_) || !is_native_class_instance(held_.get())) return false;
    object_of<native_instance_layout>(held_.get())->set_native_pointer(pointer);
    return true;
}

bool script_object_holder::enumerate(tool::value_enumerator& callback) {
    if (!held_is_live(held_)) return false;
    VM& vm = *held_.vm;
    try {
        value v = held_.get();
        if (is_array(v)) {
            // The callback may change the array, so length and held value are read anew on each
            // pass.
            for (int i = 0; i < vm.array_length(held_.get()); ++i)
                if (!callback.on_item(tool::value(),
                                      variant_from_script(vm, vm.array_get(held_.get(), i))))
                    break;
            // True even when the callback stopped the walk: it tells that the value can be
            // enumerated, not that each element was seen.
            return true;
        }
        if (!is_object_based(v) && !is_native_class_instance(v)) return false;
        object_iterator members(vm, v);
        value key, member;
        while (members.next(key, member)) {
            // Converting the key and running the callback may allocate while the member is in use.
            temporary_root member_root(vm, member);
            tool::value key_variant = variant_from_script(vm, key);
            if (!callback.on_item(key_variant, variant_from_script(vm, member))) break;
        }
    } catch (const error_event&) {
        // Items handed out before the error stay delivered; false does not mean that the callback
        // saw nothing.
        return false;
    }
    return true;
}

tool::value script_object_holder::to_plain_value() {
    if (!held_is_live(held_)) return tool::value::make_null();
    try {
        return plain_copy(*held_.vm, held_.get(), 0);
    } catch (const error_event&) {
        // An error part way drops the whole copy, so no half-filled result is returned.
        return tool::value::make_null();
    }
}

// Calls from native code with variant arguments.

tool::value invoke_function_value(VM& vm, value self, value function, const tool::value* args,
                                  int count, bool optional) {
    temporary_root self_root(vm, self);
    temporary_root function_root(vm, function);
    if (!is_script_callable(function) && !is_native_method(function)) {
        // Optional forgives only undefined. Null, a number or another value that cannot be called
        // still raises the error.
        if (optional && function == undefined_value) return tool::value();
        vm.raise_error(qrl_error::expected_type, function, "instance of function");
    }
    if (count < 0) count = 0;
    vm.ensure_stack(count + 3);
    // Holds the arguments as roots, since converting the second may allocate while the first
    // waits. begin() is taken after the last push, because growth may move the storage.
    value_list values(vm);
    for (int i = 0; i < count; ++i)
        values.values().push(variant_to_script(vm, args[i]));
    value result = vm.call_with_array(values.values().begin(), self, function, count);
    return variant_from_script(vm, result);
}

tool::value call_with_tool_values(VM& vm, value object, const char* name, const tool::value* args,
                                  int count, bool optional) {
    // An undefined object gives the empty variant even when the call is not optional.
    if (object == undefined_value) return tool::value();
    temporary_root object_root(vm, object);
    value function = undefined_value;
    if (!vm.get_property(object, symbol_value_from_cstr(name ? name : ""), &function)) {
        if (optional) return tool::value();
        // The call goes on with undefined on purpose: invoke_function_value then raises the usual
        // type error.
        function = undefined_value;
    }
    return invoke_function_value(vm, object, function, args, count, optional);
}

// The UTF-8 writer.

bool write_utf8(byte_sink& sink, uint32_t c) {
    // Each range puts the high bits in the lead byte and six bits in each further one: 0x20AC
    // gives E2 82 AC. The && chain stops at the first refused byte, so a false answer may leave
    // part of a sequence in the sink.
    if (c < 0x80) return sink.put_byte(uint8_t(c));
    if (c < 0x800)
        return sink.put_byte(uint8_t(0xC0 | (c >> 6))) && sink.put_byte(uint8_t(0x80 | (c & 0x3F)));
    if (c < 0x10000)
        return sink.put_byte(uint8_t(0xE0 | (c >> 12))) &&
               sink.put_byte(uint8_t(0x80 | ((c >> 6) & 0x3F))) &&
               sink.put_byte(uint8_t(0x80 | (c & 0x3F)));
    // Four bytes reach past the last Unicode code point: 0x1F600 gives F0 9F 98 80, and 0x1FFFFF
    // is still written.
    if (c < 0x200000)
        return sink.put_byte(uint8_t(0xF0 | (c >> 18))) &&
               sink.put_byte(uint8_t(0x80 | ((c >> 12) & 0x3F))) &&
               sink.put_byte(uint8_t(0x80 | ((c >> 6) & 0x3F))) &&
               sink.put_byte(uint8_t(0x80 | (c & 0x3F)));
    return false;
}

// Units below 0x8000 are unchanged. From 0x8000 on the sign fills the upper half: 0x8000 becomes
// 0xFFFF8000, which write_utf8 refuses without writing a byte.
bool write_utf8_sign_extended(byte_sink& sink, char16_t unit) {
    return write_utf8(sink, uint32_t(int32_t(int16_t(unit))));
}

// Each unit is encoded alone, so surrogates are not joined: 0xD83D gives the three bytes ED A0 BD.
bool write_utf8_zero_extended(byte_sink& sink, char16_t unit) {
    return write_utf8(sink, unit);
}

} // namespace qrl
