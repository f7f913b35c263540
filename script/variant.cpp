// The conversions between script values and the shared variant, and the script-object holder.
#include "script/variant.h"

#include "core/tool_utf.h"
#include "script/members.h"
#include "script/symbols.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace qrl {

namespace {

const int holder_identity = 0;

tool::value object_variant(VM& vm, value v, uint32_t units) {
    return tool::value::make_object(new script_object_holder(vm, v), units);
}

} // namespace

// The holder.

void* script_object_holder::native_pointer() {
    if (!held_.vm || !is_native_class_instance(held_.get()))
        return nullptr;
    return object_of<native_instance_layout>(held_.get())->native_pointer();
}

bool script_object_holder::equal(const tool::value_object* other) {
    if (other == this)
        return true;
    if (!other || other->type_id() != &holder_identity)
        return false;
    const script_object_holder* h = static_cast<const script_object_holder*>(other);
    return held_.vm && h->held_.vm == held_.vm && h->held_.get() == held_.get();
}

const void* script_object_holder::type_id() const { return &holder_identity; }

script_object_holder* script_object_holder::of(const tool::value& variant) {
    if (variant.type() != tool::type_object)
        return nullptr;
    tool::value_object* object = variant.get_object();
    if (!object || object->type_id() != &holder_identity)
        return nullptr;
    return static_cast<script_object_holder*>(object);
}

// Script value to variant.

tool::value variant_from_script(VM& vm, value v) {
    if (v == undefined_value)
        return tool::value();
    if (v == null_value)
        return tool::value::make_null();
    if (v == true_value || v == false_value)
        return tool::value::make_bool(v == true_value);
    if (is_symbol(v))
        return tool::value::make_string(value_to_ustring(v), tool::units_symbol);
    if (is_integer(v))
        return tool::value::make_int(integer_of(v));
    if (is_float(v))
        return tool::value::make_float(float_of(v));
    if (is_color(v))
        return tool::value::make_color(color_of(v));
    if (is_length(v))
        return tool::value::make_length(length_magnitude(v), length_unit(v));
    if (is_string(v)) {
        const string_layout* s = object_of<string_layout>(v);
        return tool::value::make_string(s->units(), int(s->length));
    }
    const type_record* t = class_of(v);
    if (!t || !is_heap_reference(v))
        return tool::value();
    if (t == &bytes_type) {
        const bytes_layout* b = object_of<bytes_layout>(v);
        return tool::value::make_bytes(b->data(), int(b->length));
    }
    if (t == &error_type)
        return object_variant(vm, v, units_error);
    if (is_array(v))
        return object_variant(vm, v, units_array);
    if (is_object_based(v))
        return object_variant(vm, v, units_object);
    if (is_class_object(vm, v))
        return object_variant(vm, v, units_class_object);
    if (is_function(v) || is_native_method(v))
        return object_variant(vm, v, units_function);
    if (is_native_class_instance(v))
        return object_variant(vm, v, units_native_instance);
    return tool::value();
}

// Variant to script value.

namespace {

// One conversion: the values it builds are roots until they are attached to their container,
// and equal texts give one String.
class variant_reader {
public:
    explicit variant_reader(VM& vm) : vm_(vm), roots_(vm) {}

    value read(const tool::value& variant, int depth) {
        switch (variant.type()) {
        case tool::type_null:
            return null_value;
        case tool::type_boolean:
            return make_boolean(variant.get_bool());
        case tool::type_integer:
            if (variant.units() == tool::units_color)
                return make_color(uint32_t(variant.get_int()));
            return make_integer(variant.get_int());
        case tool::type_float:
            return make_float(variant.get_double());
        case tool::type_string:
            return read_string(variant);
        case tool::type_length: {
            uint32_t unit = variant.units() & 0xFF;
            if (unit == 0 || unit == color_unit) // no such length
                return undefined_value;
            return make_length(int32_t(uint32_t(variant.payload_bits())), unit);
        }
        case tool::type_array:
            return depth < tool::value_max_depth ? read_array(variant, depth) : undefined_value;
        case tool::type_map:
            return depth < tool::value_max_depth ? read_map(variant, depth) : undefined_value;
        case tool::type_bytes: {
            tool::bytes data = variant.get_bytes();
            if (data.is_empty())
                return null_value;
            return vm_.new_bytes(data.begin(), uint32_t(data.size()));
        }
        case tool::type_object: {
            script_object_holder* holder = script_object_holder::of(variant);
            if (!holder || holder->vm() != &vm_)
                return null_value;
            return holder->get();
        }
        default:
            return undefined_value;
        }
    }

private:
    // Keeps a value a root and answers its index.
    int keep(value v) {
        if (roots_.values().push(v) < 0)
            vm_.raise_out_of_memory();
        return roots_.values().size() - 1;
    }
    value& kept(int index) { return roots_.values()[index]; }

    value read_string(const tool::value& variant) {
        tool::ustring text = variant.get_string();
        if (variant.units() == tool::units_symbol)
            return symbol_value(tool::to_utf8(text));
        std::u16string key(text.c_str(), size_t(text.length()));
        auto found = strings_.find(key);
        if (found != strings_.end())
            return kept(found->second);
        value s = vm_.new_string_from_ustring(text);
        strings_.emplace(std::move(key), keep(s));
        return s;
    }

    value read_array(const tool::value& variant, int depth) {
        tool::slice<tool::value> elements = variant.get_elements();
        int array = keep(vm_.new_array(elements.size()));
        for (int i = 0; i < elements.size(); ++i) {
            value element = read(elements[i], depth + 1);
            vm_.array_set(kept(array), i, element);
        }
        return kept(array);
    }

    value read_map(const tool::value& variant, int depth) {
        int object = keep(vm_.new_object(vm_.builtin_classes[int(builtin_class::Object)]));
        for (int i = 0; i < variant.length(); ++i) {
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
    variant_reader reader(vm);
    return reader.read(variant, 0);
}

} // namespace qrl
