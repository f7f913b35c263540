// The script class XMLScanner: a pull tokenizer over a Stream object. The scanner's native
// data belongs to the instance (the finaliser frees it) and holds the Stream object, which
// the instance's scan keeps alive and moves with the collector.
#include "script/classes/xml_scanner.h"
#include "script/vm/builtins.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"

#include <new>

namespace qrl {

namespace {

native_instance_layout* instance_of(value v) {
    return object_of<native_instance_layout>(v);
}

xml_scanner* scanner_of(value v) {
    return static_cast<xml_scanner*>(instance_of(v)->native_pointer());
}

// The scanner of a script value, which must be a constructed XMLScanner.
xml_scanner& checked_scanner(VM& vm, value v) {
    if (!vm.xml_scanner_type || !is_heap_reference(v) || type_of_object(v) != vm.xml_scanner_type ||
        !scanner_of(v))
        vm.raise_expected_type(v, "XMLScanner");
    return *scanner_of(v);
}

// The stream behind a Stream object; null once the script closed it.
stream* stream_of(VM& vm, value stream_object) {
    if (!vm.is_stream(stream_object)) return nullptr;
    return static_cast<stream*>(instance_of(stream_object)->native_pointer());
}

void scanner_scan(VM& vm, void* object) {
    native_instance_scan(vm, object);
    xml_scanner* s =
        static_cast<xml_scanner*>(static_cast<native_instance_layout*>(object)->native_pointer());
    if (s) s->stream_object = vm.copy_value(s->stream_object);
}

void scanner_finalize(VM&, value instance) {
    delete scanner_of(instance);
    instance_of(instance)->set_native_pointer(nullptr);
}

// new XMLScanner(stream): a scanner in the text state reading the Stream.
value construct(VM& vm) {
    value self, input;
    vm.parse_arguments("V=*V=", &self, vm.xml_scanner_type, &input, vm.stream_type);
    xml_scanner* s = new (std::nothrow) xml_scanner;
    if (!s) vm.raise_out_of_memory();
    s->stream_object = input;
    delete scanner_of(self);
    instance_of(self)->set_native_pointer(s);
    return self;
}

value token(VM& vm) {
    value self;
    bool words = false;
    vm.parse_arguments("V=*|B", &self, vm.xml_scanner_type, &words);
    xml_scanner& s = checked_scanner(vm, self);
    return make_integer(s.token(stream_of(vm, s.stream_object), words));
}

value step_back(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, vm.xml_scanner_type);
    checked_scanner(vm, self).step_back();
    return undefined_value;
}

value new_string_of(VM& vm, const std::u16string& text) {
    return vm.new_string(text.data(), uint32_t(text.size()));
}

value get_value(VM& vm, value object) {
    return new_string_of(vm, checked_scanner(vm, object).value_text());
}
value get_tag(VM& vm, value object) {
    return new_string_of(vm, checked_scanner(vm, object).tag());
}
value get_attribute(VM& vm, value object) {
    return new_string_of(vm, checked_scanner(vm, object).attribute());
}
value get_line(VM& vm, value object) {
    return make_integer(checked_scanner(vm, object).line);
}

native_method methods[] = {
    {"this", construct},
    {"token", token},
    {"stepBack", step_back},
    {},
};

native_property properties[] = {
    {"value", get_value}, {"tag", get_tag}, {"attribute", get_attribute}, {"lineNo", get_line}, {},
};

native_constant constants[] = {
    {"ERROR", make_integer(xml_error)},
    {"EOF", make_integer(xml_eof)},
    {"HEAD", make_integer(xml_head)},
    {"TAIL", make_integer(xml_tail)},
    {"HEAD_END", make_integer(xml_head_end)},
    {"EMPTY_HEAD_END", make_integer(xml_empty_head_end)},
    {"ATTR", make_integer(xml_attr)},
    {"TEXT", make_integer(xml_text)},
    {"COMMENT", make_integer(xml_comment)},
    {"CDATA", make_integer(xml_cdata)},
    {"PI", make_integer(xml_pi)},
    {"WORD", make_integer(xml_word)},
    {"SPACE", make_integer(xml_space)},
    {"DOCTYPE", make_integer(xml_doctype)},
    {},
};

} // namespace

void create_xml_scanner_class(VM& vm) {
    type_record* record = vm.define_class(nullptr, "XMLScanner", methods, properties, constants);
    if (!record) vm.raise_out_of_memory();
    record->finalizer = scanner_finalize;
    record->scan = scanner_scan;
    vm.xml_scanner_type = record;
    vm.builtin_classes[int(builtin_class::XMLScanner)] = record->class_object;
}

} // namespace qrl
