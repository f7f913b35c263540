// The accessor class `Styles` over one element: its computed style as an Object, property
// items read from the computed style and written to the run-time style, the style sources that
// apply to it, the style sheets' constants and the size of its images.
#include "script_dom/element_accessors.h"

#include "script_dom/element_members.h"

#include "core/tool_utf.h"
#include "css/cascade/runtime_styles.h"
#include "css/cascade/style_sources.h"
#include "css/html_style.h"
#include "css/parse/css_properties.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "graphics/gool_image.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "view/html_view.h"

namespace qrl {

namespace {

html::block* styles_element(VM& vm) {
    return accessor_element(vm, element_accessor::styles);
}

// The computed style, resolved first while it is the placeholder and the element is in a view.
tool::handle<html::style> computed_style(html::block* element) {
    html::style* s = element->style.ptr();
    if (!s) return tool::handle<html::style>(html::style::placeholder());
    if (s->is_placeholder())
        if (html::view* v = element->get_view()) return element->get_style(v);
    return tool::handle<html::style>(s);
}

// The record as an Object from property names to values, "prototype" under "@prototype".
value style_object(VM& vm, const html::style& record) {
    value object = vm.new_object(vm.builtin_classes[int(builtin_class::Object)]);
    temporary_root object_root(vm, object);
    for (int id = 0; id < html::css_property_count; ++id) {
        tool::value v = html::style_property_to_value(record, id);
        if (v.is_undefined() || (v.is_string() && v.get_string().is_empty())) continue;
        tool::string name = html::style_name_by_id(id);
        if (name == "prototype") name = "@prototype";
        value item = variant_to_script(vm, v);
        temporary_root item_root(vm, item);
        vm.add_property(object, symbol_value_from_cstr(name.c_str()), item, 0);
    }
    return object;
}

value styles_all(VM& vm) {
    html::block* element = styles_element(vm);
    if (!element) return undefined_value;
    tool::handle<html::style> s = computed_style(element);
    return style_object(vm, *s);
}

value styles_clear(VM& vm) {
    value self = vm.argument(1);
    html::block* element = styles_element(vm);
    if (!element || !element->runtime_style) return self;
    bool relayout = element->runtime_style->affects_layout();
    element->runtime_style = nullptr;
    element->drop_style();
    if (html::view* v = element->get_view()) v->request_element_update(element, relayout);
    return self;
}

// A key of a property pair: a String or a symbol.
tool::string property_key(VM& vm, value key) {
    if (!is_string(key) && !is_symbol(key))
        vm.raise_expected_type(key, "string or symbol as an attribute name");
    return accessor_text(vm, key);
}

value styles_set(VM& vm) {
    value self, map;
    (void)vm.parse_arguments("V*V=", &self, &map, &object_type);
    html::block* element = styles_element(vm);
    if (!element) return undefined_value;
    temporary_root self_root(vm, self);
    tool::array<html::style_property_pair> pairs;
    object_iterator members(vm, map);
    value key, v;
    while (members.next(key, v))
        pairs.push({property_key(vm, key), variant_from_script(vm, v)});
    tool::handle<html::block> held(element);
    element->set_style_properties(pairs);
    return self;
}

// Collects the style sources in the order the element reports them.
class rule_collector : public html::style_def::callback {
public:
    explicit rule_collector(VM& vm, value list) : vm_(vm), list_(&vm, list) {}

    void rule_merged(const html::css_selector& rule) override {
        value entry = new_entry("style-rule");
        temporary_root entry_root(vm_, entry);
        tool::ustring selector = rule.source_text.trim();
        put(entry, "selector", vm_.new_string_from_ustring(selector));
        put(entry, "file", vm_.new_string_from_cstr(rule.source_name.c_str()));
        put(entry, "lineNo", make_integer(rule.line));
        if (rule.declarations) put(entry, "attributes", style_object(vm_, *rule.declarations));
        append(entry);
    }
    void style_attribute(const tool::ustring& text, const html::style& declared) override {
        value entry = new_entry("inline-style");
        temporary_root entry_root(vm_, entry);
        put(entry, "text", vm_.new_string_from_ustring(text));
        put(entry, "attributes", style_object(vm_, declared));
        append(entry);
    }
    void runtime_style(const html::style& declared) override {
        value entry = new_entry("runtime-style");
        temporary_root entry_root(vm_, entry);
        put(entry, "attributes", style_object(vm_, declared));
        append(entry);
    }

    value list() const { return list_.get(); }

private:
    value new_entry(const char* type) {
        value entry = vm_.new_object(vm_.builtin_classes[int(builtin_class::Object)]);
        temporary_root entry_root(vm_, entry);
        put(entry, "type", symbol_value_from_cstr(type));
        return entry;
    }
    // The entry is read after the value is made: the value's allocation may move it.
    void put(value& entry, const char* key, value v) {
        temporary_root value_root(vm_, v);
        vm_.add_property(entry, symbol_value_from_cstr(key), v, 0);
    }
    void append(value& entry) {
        value list = list_.get();
        int32_t count = vm_.array_length(list);
        list = vm_.array_resize(list, count + 1);
        list_.set(&vm_, list);
        vm_.array_set(list, count, entry);
    }

    VM& vm_;
    pinned_value list_;
};

value styles_rules(VM& vm) {
    html::block* element = styles_element(vm);
    if (!element) return undefined_value;
    rule_collector collector(vm, vm.new_array(0));
    tool::handle<html::block> held(element);
    element->collect_style_sources(collector);
    return collector.list();
}

html::document* document_of(html::block* element) {
    return element ? element->get_document() : nullptr;
}

value styles_constant(VM& vm) {
    value self, name;
    (void)vm.parse_arguments("V*V", &self, &name);
    html::block* element = styles_element(vm);
    html::document* d = document_of(element);
    if (!d || !element->get_view() || !d->style_set()) return undefined_value;
    tool::array<tool::value> values;
    if (!d->style_set()->find_constant(accessor_text(vm, name), values) || values.is_empty())
        return undefined_value;
    if (values.size() == 1) return variant_to_script(vm, values[0]);
    value list = vm.new_array(values.size());
    temporary_root list_root(vm, list);
    for (int i = 0; i < values.size(); ++i) {
        value item = variant_to_script(vm, values[i]);
        vm.array_set(list, i, item);
    }
    return list;
}

bool is_length_value(value v) {
    return is_color_or_length(v) && !is_color(v);
}

value styles_dimension(VM& vm) {
    value self, width, height;
    bool at_once = false;
    (void)vm.parse_arguments("V*VV|B", &self, &width, &height, &at_once);
    html::block* element = styles_element(vm);
    html::view* v = element ? element->get_view() : nullptr;
    if (!document_of(element) || !v) return undefined_value;
    tool::array<html::style_property_pair> pairs;
    if (is_length_value(width)) pairs.push({"width", variant_from_script(vm, width)});
    if (is_length_value(height)) pairs.push({"height", variant_from_script(vm, height)});
    tool::handle<html::block> held(element);
    if (!pairs.is_empty()) element->set_style_properties(pairs);
    if (at_once && element->parent) v->update_now();
    return true_value;
}

value image_side(VM& vm, value object, bool foreground, bool height) {
    html::block* element = accessor_element_of(vm, object, element_accessor::styles);
    if (!element) return null_value;
    if (!foreground) (void)computed_style(element);
    tool::handle<gool::image> image =
        foreground ? element->foreground_image() : element->background_image();
    if (!image) return undefined_value;
    gool::size dimension = image->size();
    return make_integer(height ? dimension.height : dimension.width);
}

value background_image_width(VM& vm, value object) {
    return image_side(vm, object, false, false);
}
value background_image_height(VM& vm, value object) {
    return image_side(vm, object, false, true);
}
value foreground_image_width(VM& vm, value object) {
    return image_side(vm, object, true, false);
}
value foreground_image_height(VM& vm, value object) {
    return image_side(vm, object, true, true);
}

value styles_get_item(VM& vm, value object, value key) {
    tool::string name = property_key(vm, key);
    html::block* element = accessor_element_of(vm, object, element_accessor::styles);
    if (!element) return undefined_value;
    tool::handle<html::style> s = computed_style(element);
    tool::value v = html::get_style_property_value(*s, name);
    if (v.is_undefined() || (v.is_string() && v.get_string().is_empty())) return undefined_value;
    return variant_to_script(vm, v);
}

void styles_set_item(VM& vm, value object, value key, value v) {
    tool::string name = property_key(vm, key);
    html::block* element = accessor_element_of(vm, object, element_accessor::styles);
    if (!element) return;
    tool::handle<html::block> held(element);
    v = nothing_to_undefined(v);
    if (v == undefined_value) {
        if (!element->runtime_style) return;
        element->remove_style_property(name);
        return;
    }
    if (is_string(v)) {
        element->set_style_attribute(name, vm.string_form(v));
        return;
    }
    element->set_style_property(name, variant_from_script(vm, v));
}

native_method styles_methods[] = {
    {"clear", styles_clear},
    {"set", styles_set},
    {"rules", styles_rules},
    {"all", styles_all},
    {"constant", styles_constant},
    {"dimension", styles_dimension},
    {},
};

native_property styles_properties[] = {
    {"backgroundImageWidth", background_image_width},
    {"backgroundImageHeight", background_image_height},
    {"foregroundImageWidth", foreground_image_width},
    {"foregroundImageHeight", foreground_image_height},
    {},
};

} // namespace

type_record* define_styles_class(VM& vm) {
    type_record* record =
        vm.define_class(&cobject_type, "Styles", styles_methods, styles_properties, nullptr);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    install_accessor_handlers(*record);
    record->get_item = styles_get_item;
    record->set_item = styles_set_item;
    return record;
}

} // namespace qrl
