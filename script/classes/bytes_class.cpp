// The built-in class `Bytes`: construction by size, base64 and charset texts, saving to and
// loading from files (behind the file-access feature), and the length, type and name members.
#include "script/vm/builtins.h"

#include "core/tool_base64.h"
#include "core/tool_utf.h"
#include "dom/html_charsets.h"
#include "script/compiler/loading.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/loader.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/vm.h"

#include <cstdio>

namespace qrl {

namespace {

bytes_layout* bytes_fields(value v) {
    return object_of<bytes_layout>(v);
}

bool is_bytes(value v) {
    return is_heap_reference(v) && type_of_object(v) == &bytes_type;
}

// Saving and loading need the file-access feature; the check comes before any argument is read.
void require_file_access(VM& vm) {
    if (!vm.check_feature(feature_file_io)) vm.raise_error(qrl_error::not_available, "FILE IO");
}

// A path without a leading "file://".
tool::ustring file_path(const char16_t* units, int32_t length) {
    static const char16_t scheme[] = u"file://";
    const int32_t scheme_length = int32_t(sizeof scheme / sizeof scheme[0]) - 1;
    bool has_scheme = length >= scheme_length;
    for (int32_t i = 0; has_scheme && i < scheme_length; ++i)
        has_scheme = units[i] == scheme[i];
    return has_scheme ? tool::ustring(units + scheme_length, length - scheme_length)
                      : tool::ustring(units, length);
}

// Collects the encoder's text.
class text_collector : public tool::byte_output {
public:
    bool write(const char* chars, int count) override {
        text.append(chars, count);
        return true;
    }
    tool::array<char> text;
};

// `new Bytes(size)`: a zero-filled buffer of that size.
value construct(VM& vm) {
    value self;
    int32_t size = 0;
    vm.parse_arguments("V=*|i", &self, &bytes_type, &size);
    if (size < 0) vm.raise_error(qrl_error::bad_value, make_integer(size));
    value made = vm.new_bytes_zeroed(uint32_t(size));
    vm.set_constructed_value(made);
    return made;
}

value to_locale_string(VM& vm) {
    value self;
    vm.parse_arguments("V*", &self);
    return print_into_string(vm, self, 0);
}

// With an encoding name, the bytes decoded in that charset; without one, their base64 text.
value to_string(VM& vm) {
    value self;
    const char16_t* encoding = nullptr;
    int32_t encoding_length = 0;
    vm.parse_arguments("V=*|S#", &self, &bytes_type, &encoding, &encoding_length);
    const bytes_layout* b = bytes_fields(self);
    if (!encoding) {
        text_collector base64;
        tool::base64_encode(base64, b->data(), int(b->length));
        return vm.new_string_from_chars(base64.text.begin(), size_t(base64.text.size()));
    }
    tool::string charset = tool::to_utf8(encoding, encoding_length);
    tool::ustring decoded;
    if (!html::from_charset_bytes(decoded, charset.c_str(), b->data(), int(b->length)))
        vm.raise_error(qrl_error::message, "Unsupported encoding");
    return vm.new_string_from_ustring(decoded);
}

value to_integer(VM&) {
    return undefined_value;
}

// Writes every byte to the file at the path: true when all were written.
value save(VM& vm) {
    require_file_access(vm);
    value self;
    const char16_t* units = nullptr;
    int32_t length = 0;
    vm.parse_arguments("V=*S#", &self, &bytes_type, &units, &length);
    tool::ustring path = file_path(units, length);
    for (int i = 0; i < path.length(); ++i)
        if (path.c_str()[i] == 0) // would cut the path short
            return false_value;
    tool::string native_path = tool::to_utf8(path);
    FILE* file = std::fopen(native_path.c_str(), "w+b");
    if (!file) return false_value;
    // Nothing below allocates in the heap, so the buffer stays where it is.
    const bytes_layout* b = bytes_fields(self);
    size_t written = b->length ? std::fwrite(b->data(), 1, b->length, file) : 0;
    bool complete = written == b->length;
    complete &= std::fclose(file) == 0;
    return make_boolean(complete);
}

// Reads the whole resource at the URL through the VM's loader; the buffer is named by the URL.
value load(VM& vm) {
    require_file_access(vm);
    const char16_t* units = nullptr;
    int32_t length = 0;
    vm.parse_arguments("**S#", &units, &length);
    if (length == 0) return null_value;
    tool::ustring url(units, length);
    stream* input = vm.active_loader().open(vm, url, false);
    if (!input) vm.raise_error(qrl_error::file_not_found, url.c_str());
    tool::array<unsigned char> data;
    {
        stream_closer closer(input);
        for (int c = input->read(); c >= 0; c = input->read())
            data.push((unsigned char)c);
    }
    value made = vm.new_bytes(data.begin(), uint32_t(data.size()));
    temporary_root made_root(vm, made);
    value name = vm.new_string(url.c_str(), uint32_t(url.length()));
    bytes_fields(made)->name = name;
    return made;
}

value from_base64(VM& vm) {
    const char16_t* units = nullptr;
    int32_t length = 0;
    vm.parse_arguments("**S#", &units, &length);
    tool::array<uint8_t> decoded;
    tool::base64_decode_bytes(units, length, decoded);
    return vm.new_bytes(decoded.begin(), uint32_t(decoded.size()));
}

// Members read on anything but a buffer (the class object itself) answer `undefined`.
value length_getter(VM&, value self) {
    return is_bytes(self) ? make_integer(int32_t(bytes_fields(self)->length)) : undefined_value;
}
value type_getter(VM&, value self) {
    return is_bytes(self) ? bytes_fields(self)->content_type : undefined_value;
}
void type_setter(VM&, value self, value v) {
    if (is_bytes(self)) bytes_fields(self)->content_type = nothing_to_undefined(v);
}
value name_getter(VM&, value self) {
    return is_bytes(self) ? bytes_fields(self)->name : undefined_value;
}
void name_setter(VM&, value self, value v) {
    if (is_bytes(self)) bytes_fields(self)->name = nothing_to_undefined(v);
}

native_method methods[] = {
    {"this", construct},
    {"toLocaleString", to_locale_string},
    {"toString", to_string},
    {"toInteger", to_integer},
    {"save", save},
    {"load", load},
    {"fromBase64", from_base64},
    {},
};

native_property properties[] = {
    {"length", length_getter},
    {"type", type_getter, type_setter},
    {"name", name_getter, name_setter},
    {},
};

} // namespace

void create_bytes_class(VM& vm) {
    value class_object = vm.define_builtin_class(vm.global_namespace(), "Bytes", bytes_type);
    vm.builtin_classes[int(builtin_class::Bytes)] = class_object;
    vm.add_methods(vm.builtin_classes[int(builtin_class::Bytes)], methods);
    vm.add_properties(vm.builtin_classes[int(builtin_class::Bytes)], properties);
}

} // namespace qrl
