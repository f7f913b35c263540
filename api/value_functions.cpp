// The exported value functions: the host's C interface over tool::value records, with their own
// result codes (0 done, 1 null pointer, 2 type refused, -1 true or replaced).
#include "api/include/vantle_value.h"

#include "core/tool_value.h"
#include "core/tool_value_text.h"

#include <climits>
#include <cstddef>
#include <new>

static_assert(sizeof(VantleValue) == sizeof(tool::value), "the value record is the variant");
static_assert(offsetof(VantleValue, d) == 8, "the payload follows the type and units words");

namespace {

constexpr int done = VALUE_OK;
constexpr int true_or_replaced = VALUE_OK_TRUE;
constexpr int null_pointer = VALUE_BAD_PARAMETER;
constexpr int refused = VALUE_INCOMPATIBLE;

tool::value& value_of(VantleValue* record) {
    return *reinterpret_cast<tool::value*>(record);
}

const tool::value& value_of(const VantleValue* record) {
    return *reinterpret_cast<const tool::value*>(record);
}

bool is_map_type(uint32_t type) {
    return type == tool::type_map || type == tool::type_function;
}

// The index the reading functions use: its absolute value, with the one magnitude an int
// cannot hold read as past every end.
int absolute_index(int n) {
    if (n == INT_MIN) return INT_MAX;
    return n < 0 ? -n : n;
}

// Runs a value function at the export boundary: memory that runs out (or a size no block can
// hold) and anything an object's operations throw answer "refused"; the value functions change
// their record only after what they build is complete.
template <class F>
int guarded(F&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return refused;
    } catch (...) {
        return refused;
    }
}

// Hands each pair to the host's callback while it answers non-zero.
class host_enumerator : public tool::value_enumerator {
public:
    host_enumerator(VantleKeyValueCallback callback, void* param)
        : callback_(callback), param_(param) {}

    bool on_item(const tool::value& key, const tool::value& item) override {
        return callback_(param_, reinterpret_cast<const VantleValue*>(&key),
                         reinterpret_cast<const VantleValue*>(&item)) != 0;
    }

private:
    VantleKeyValueCallback callback_;
    void* param_;
};

} // namespace

extern "C" {

VANTLE_EXPORT int VANTLE_API ValueInit(VantleValue* value) {
    if (!value) return null_pointer;
    value->t = 0;
    value->u = 0;
    value->d = 0;
    return done;
}

VANTLE_EXPORT int VANTLE_API ValueClear(VantleValue* value) {
    if (!value) return null_pointer;
    value_of(value).clear();
    return done;
}

VANTLE_EXPORT int VANTLE_API ValueCopy(VantleValue* destination, const VantleValue* source) {
    if (!destination || !source) return null_pointer;
    return guarded([&] {
        value_of(destination) = value_of(source);
        return done;
    });
}

VANTLE_EXPORT int VANTLE_API ValueCompare(const VantleValue* a, const VantleValue* b) {
    if (!a || !b) return null_pointer;
    return guarded([&] { return value_of(a) == value_of(b) ? true_or_replaced : done; });
}

VANTLE_EXPORT int VANTLE_API ValueType(const VantleValue* value, unsigned int* type,
                                       unsigned int* units) {
    if (!value || !type) return null_pointer;
    *type = value->t;
    if (units) *units = value->u;
    return done;
}

VANTLE_EXPORT int VANTLE_API ValueIsolate(VantleValue* value) {
    if (!value) return null_pointer;
    return guarded([&] { return value_of(value).isolate() ? true_or_replaced : done; });
}

VANTLE_EXPORT int VANTLE_API ValueStringData(const VantleValue* value, const VANTLE_UTF16** chars,
                                             unsigned int* length) {
    if (!value || !chars) return null_pointer;
    const tool::value& v = value_of(value);
    if (v.type() == tool::type_string) {
        // The empty string may have no block: the host still gets a zero-terminated text.
        tool::wchars text = v.get_chars();
        *chars = text.start && text.length > 0 ? text.start : u"";
        if (length) *length = unsigned(text.length);
        return done;
    }
    if (v.type() == tool::type_function) {
        const tool::ustring& name = v.get_map()->name;
        *chars = name.is_empty() ? u"" : name.c_str();
        if (length) *length = unsigned(name.length());
        return done;
    }
    return refused;
}

VANTLE_EXPORT int VANTLE_API ValueStringDataSet(VantleValue* value, const VANTLE_UTF16* chars,
                                                unsigned int length, unsigned int units) {
    if (!value || !chars) return null_pointer;
    return guarded([&] {
        if (length > unsigned(INT_MAX)) throw std::bad_alloc();
        value_of(value) = tool::value::make_string(chars, int(length), units);
        return done;
    });
}

VANTLE_EXPORT int VANTLE_API ValueIntData(const VantleValue* value, int* data) {
    if (!value || !data) return null_pointer;
    if (value->t != tool::type_boolean && value->t != tool::type_integer) return refused;
    *data = int(uint32_t(value->d));
    return done;
}

VANTLE_EXPORT int VANTLE_API ValueIntDataSet(VantleValue* value, int data, unsigned int type,
                                             unsigned int units) {
    if (!value) return null_pointer;
    switch (type) {
    case tool::type_boolean:
        value_of(value) = tool::value::make_bool(data != 0, units);
        return done;
    case tool::type_integer:
        value_of(value) = tool::value::make_int(data, units);
        return done;
    case tool::type_length:
        value_of(value) = tool::value::make_length(data, units);
        return done;
    default:
        return refused;
    }
}

VANTLE_EXPORT int VANTLE_API ValueInt64Data(const VantleValue* value, long long* data) {
    if (!value || !data) return null_pointer;
    if (value->t != tool::type_date && value->t != tool::type_currency) return refused;
    *data = static_cast<long long>(value->d);
    return done;
}

VANTLE_EXPORT int VANTLE_API ValueInt64DataSet(VantleValue* value, long long data,
                                               unsigned int type, unsigned int units) {
    (void)units; // dates take kind 0, and the fixed-point number has no units
    if (!value) return null_pointer;
    switch (type) {
    case tool::type_date:
        value_of(value) = tool::value::make_date(data, 0);
        return done;
    case tool::type_currency:
        value_of(value) = tool::value::make_currency(data);
        return done;
    default:
        return refused;
    }
}

VANTLE_EXPORT int VANTLE_API ValueFloatData(const VantleValue* value, double* data) {
    if (!value || !data) return null_pointer;
    const tool::value& v = value_of(value);
    switch (v.type()) {
    case tool::type_integer:
    case tool::type_float:
    case tool::type_length:
        *data = v.get_double();
        return done;
    default:
        return refused;
    }
}

VANTLE_EXPORT int VANTLE_API ValueFloatDataSet(VantleValue* value, double data, unsigned int type,
                                               unsigned int units) {
    if (!value) return null_pointer;
    switch (type) {
    case tool::type_float:
        value_of(value) = tool::value::make_float(data, units);
        return done;
    case tool::type_length:
        value_of(value) = tool::value::make_length_from_number(data, units);
        return done;
    default:
        return refused;
    }
}

VANTLE_EXPORT int VANTLE_API ValueBinaryData(const VantleValue* value, const uint8_t** bytes,
                                             unsigned int* length) {
    if (!value || !bytes || !length) return null_pointer;
    const tool::value& v = value_of(value);
    return guarded([&] {
        switch (v.type()) {
        case tool::type_bytes: {
            tool::bytes data = v.get_bytes();
            *bytes = data.start;
            *length = unsigned(data.length);
            return done;
        }
        case tool::type_object:
        case tool::type_native_object: {
            // The object's native pointer: the object's own answer, or for the second kind
            // the counted object itself. Its length is that of a pointer.
            void* native = v.type() == tool::type_object ? v.get_object()->native_pointer()
                                                         : static_cast<void*>(v.get_resource());
            if (!native) return refused;
            *bytes = static_cast<const uint8_t*>(native);
            *length = unsigned(sizeof(void*));
            return done;
        }
        default:
            return refused;
        }
    });
}

VANTLE_EXPORT int VANTLE_API ValueBinaryDataSet(VantleValue* value, const uint8_t* bytes,
                                                unsigned int count, unsigned int type,
                                                unsigned int units) {
    if (!value || (!bytes && count > 0)) return null_pointer;
    return guarded([&] {
        if (count > unsigned(INT_MAX)) throw std::bad_alloc();
        tool::value& v = value_of(value);
        if (type == tool::type_bytes) {
            v = tool::value::make_bytes(bytes, int(count), units);
            return done;
        }
        if (type == tool::type_object && v.type() == tool::type_object)
            return v.get_object()->set_native_data(bytes, int(count)) ? done : refused;
        return refused;
    });
}

VANTLE_EXPORT int VANTLE_API ValueElementsCount(const VantleValue* value, int* count) {
    if (!value || !count) return null_pointer;
    const tool::value& v = value_of(value);
    if (v.type() != tool::type_array && !is_map_type(v.type()) && v.type() != tool::type_object)
        return refused;
    return guarded([&] {
        *count = v.length();
        return done;
    });
}

VANTLE_EXPORT int VANTLE_API ValueNthElementValue(const VantleValue* value, int n,
                                                  VantleValue* out) {
    if (!value || !out) return null_pointer;
    const tool::value& v = value_of(value);
    const int index = absolute_index(n);
    return guarded([&] {
        switch (v.type()) {
        case tool::type_array:
        case tool::type_map:
        case tool::type_function:
            value_of(out) = v.get_element(index);
            return done;
        case tool::type_object: {
            tool::value item;
            if (!v.get_object()->get_element(index, item)) return refused;
            value_of(out) = std::move(item);
            return done;
        }
        default:
            return refused;
        }
    });
}

VANTLE_EXPORT int VANTLE_API ValueNthElementValueSet(VantleValue* value, int n,
                                                     const VantleValue* item) {
    if (!value || !item) return null_pointer;
    if (n < 0) return refused; // no element lies before the first
    tool::value& v = value_of(value);
    return guarded([&] {
        // A copy first: the item may be the value itself or one of its elements.
        tool::value copy = value_of(item);
        switch (v.type()) {
        case tool::type_array: {
            tool::array<tool::value>& elements = v.get_array()->elements;
            if (n < elements.size())
                elements[n] = std::move(copy);
            else
                elements.push(std::move(copy));
            return done;
        }
        case tool::type_map:
        case tool::type_function: {
            tool::value_dictionary& pairs = v.get_map()->pairs;
            if (n < pairs.size())
                pairs.value(n) = std::move(copy);
            else
                pairs.append_unkeyed(copy);
            return done;
        }
        case tool::type_object:
            return v.get_object()->set_element(n, copy) ? done : refused;
        default: {
            if (int64_t(n) + 1 > tool::array<tool::value>::max_capacity()) throw std::bad_alloc();
            tool::value made = tool::value::make_array(n + 1);
            made.get_array()->elements[n] = std::move(copy);
            v = std::move(made);
            return done;
        }
        }
    });
}

VANTLE_EXPORT int VANTLE_API ValueNthElementKey(const VantleValue* value, int n, VantleValue* key) {
    if (!value || !key) return null_pointer;
    const tool::value& v = value_of(value);
    if (!is_map_type(v.type())) return refused;
    return guarded([&] {
        value_of(key) = v.get_key(absolute_index(n));
        return done;
    });
}

VANTLE_EXPORT int VANTLE_API ValueEnumElements(const VantleValue* value,
                                               VantleKeyValueCallback callback, void* param) {
    if (!value || !callback) return null_pointer;
    return guarded([&] {
        // The host's callback may change or clear the record: the walk runs over a copy,
        // which keeps the payload alive.
        tool::value walked = value_of(value);
        host_enumerator enumerator(callback, param);
        return walked.enumerate(enumerator) ? done : refused;
    });
}

VANTLE_EXPORT int VANTLE_API ValueSetValueToKey(VantleValue* value, const VantleValue* key,
                                                const VantleValue* item) {
    if (!value || !key) return null_pointer;
    tool::value& v = value_of(value);
    return guarded([&] {
        tool::value key_copy = value_of(key);
        tool::value item_copy = item ? value_of(item) : tool::value();
        if (v.type() == tool::type_object)
            return v.get_object()->set_item(key_copy, item_copy) ? done : refused;
        if (!is_map_type(v.type())) v = tool::value::make_map();
        if (key_copy.type() != tool::type_string) return refused;
        if (item_copy.is_undefined())
            v.remove_item(key_copy);
        else
            v.store_item(key_copy, item_copy);
        return done;
    });
}

VANTLE_EXPORT int VANTLE_API ValueGetValueOfKey(const VantleValue* value, const VantleValue* key,
                                                VantleValue* out) {
    if (!value || !key || !out) return null_pointer;
    const tool::value& v = value_of(value);
    return guarded([&] {
        if (v.type() == tool::type_object) {
            tool::value item;
            if (!v.get_object()->get_item(value_of(key), item)) return refused;
            value_of(out) = std::move(item);
            return done;
        }
        if (!is_map_type(v.type()) || value_of(key).type() != tool::type_string) return refused;
        value_of(out) = v.get_item(value_of(key));
        return done;
    });
}

VANTLE_EXPORT int VANTLE_API ValueToString(VantleValue* value, unsigned int mode) {
    if (!value) return null_pointer;
    return guarded([&] {
        tool::value converted = value_of(value);
        tool::value_to_string_mode(converted, mode);
        value_of(value) = std::move(converted);
        return done;
    });
}

VANTLE_EXPORT unsigned int VANTLE_API ValueFromString(VantleValue* value, const VANTLE_UTF16* chars,
                                                      unsigned int length, unsigned int mode) {
    if (!value || (!chars && length > 0)) return unsigned(null_pointer);
    if (length > unsigned(INT_MAX)) return length; // no text is that long: nothing is read
    try {
        tool::value parsed;
        int answer = tool::value_from_string_mode(parsed, chars, int(length), mode);
        if (mode <= 3) value_of(value) = std::move(parsed);
        return unsigned(answer);
    } catch (...) {
        return length; // memory ran out: nothing read, the value unchanged
    }
}

VANTLE_EXPORT int VANTLE_API ValueInvoke(VantleValue* value, VantleValue* self, unsigned int argc,
                                         const VantleValue* argv, VantleValue* result,
                                         const VANTLE_UTF16* url) {
    (void)url;
    if (!value || !self || !result || (argc > 0 && !argv)) return null_pointer;
    const tool::value& v = value_of(value);
    if (v.type() != tool::type_object) return refused;
    if (argc > unsigned(INT_MAX)) return refused;
    return guarded([&] {
        tool::handle<tool::value_object> object(v.get_object());
        tool::value answer;
        if (!object->invoke(value_of(self), int(argc), reinterpret_cast<const tool::value*>(argv),
                            answer))
            return refused;
        value_of(result) = std::move(answer);
        return done;
    });
}

} // extern "C"
