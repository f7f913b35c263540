// The construction and tree editing of `Element`: the constructor, `create` with object
// templates, `clone`, `insert`/`append`/`prepend`, the stringizer insertions, `content`,
// `remove`, `detach`, `swap`, `clear` and `sort`.
#include "script_dom/element_members.h"

#include "core/tool_symbol_atoms.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/type_record.h"
#include "script/vm/vm.h"
#include "view/html_view.h"

namespace qrl {
namespace element_members {

namespace {

// The view's set-HTML places by what they do.
enum html_place : int {
    place_content = 0,
    place_after_last = 1,
    place_at_start = 2,
    place_element = 3,
    place_before = 4,
    place_after = 5,
};

// Templates nest no deeper than this (a template that holds itself would never end).
constexpr int template_depth_limit = 256;

bool is_template(value v) {
    return is_object_based(v);
}

void set_native_element(value object, html::block* element) {
    object_of<native_instance_layout>(object)->set_native_pointer(element);
}

// A paragraph keeps the text itself; any other element gets a TEXT child holding it.
void place_text(html::block* element, const tool::ustring& text) {
    if (text.is_empty()) return;
    html::wchars chars(text.c_str(), size_t(text.length()));
    if (element->is_para()) {
        (void)element->append_text(chars);
        return;
    }
    tool::handle<html::block> paragraph(html::create_element(html::tag_text));
    (void)paragraph->append_text(chars);
    (void)element->append_child(paragraph.ptr());
}

uint32_t tag_id_of(VM& vm, value tag, const char* error_text) {
    if (!is_string(tag) && !is_symbol(tag)) vm.raise_expected_type(tag, error_text);
    return html::tag_id_by_name(tool::to_utf8(value_to_ustring(tag)));
}

// One attribute of a template or of the constructor's object.
void add_attribute(VM& vm, html::attribute_list& list, value key, value v) {
    if (!is_string(key) && !is_symbol(key))
        vm.raise_expected_type(key, "attribute name must be either string or symbol");
    tool::ustring text;
    if (v != null_value && v != undefined_value) {
        value converted = vm.to_string_value(v);
        if (!is_string(converted))
            vm.raise_expected_type(v, "cannot convert attribute value to string");
        text = value_to_ustring(converted);
    }
    int id = html::attribute_id_by_cstr(tool::to_utf8(value_to_ustring(key)).c_str());
    if (id >= 0) (void)list.set(uint32_t(id), text);
}

tool::handle<html::block> build_template(VM& vm, value object, int depth);

void add_template_child(VM& vm, html::block* element, value object, int depth) {
    tool::handle<html::block> child = build_template(vm, object, depth + 1);
    (void)element->append_child(child.ptr());
}

tool::handle<html::block> build_template(VM& vm, value object, int depth) {
    if (depth > template_depth_limit) vm.raise_stack_overflow();
    pinned_value held(&vm, object);
    tool::string tag;
    bool has_tag = false;
    html::attribute_list attributes;
    pinned_value content;
    tool::ustring text;
    // The members in the order they were written: a short table keeps the newest first.
    qrl::value_list members(vm);
    {
        object_iterator walk(vm, object);
        value key, v;
        while (walk.next(key, v)) {
            members.values().push(key);
            members.values().push(v);
        }
    }
    bool newest_first =
        is_heap_reference(object_fields(held.get())->properties) &&
        type_of_object(object_fields(held.get())->properties) == &property_tuple_type;
    int count = members.values().size() / 2;
    for (int n = 0; n < count; ++n) {
        int at = newest_first ? count - 1 - n : n;
        {
            value key = members.values()[2 * at];
            value v = members.values()[2 * at + 1];
            if (is_symbol(key) && v == undefined_value && !has_tag) {
                tag = tool::to_utf8(value_to_ustring(key));
                has_tag = true;
            } else if (is_array(key) || is_object_based(key)) {
                content.set(&vm, key);
            } else if (is_string(key) && v == undefined_value) {
                text = value_to_ustring(key);
            } else {
                temporary_root key_root(vm, key);
                add_attribute(vm, attributes, key, v);
            }
        }
    }
    if (!has_tag) raise_message(vm, "tag name is not defined");
    tool::handle<html::block> element(html::create_element(html::tag_id_by_name(tag)));
    if (!element) raise_message(vm, "failed to create DOM object");
    element->set_attributes(attributes);
    if (content.is_empty()) {
        place_text(element.ptr(), text);
        return element;
    }
    value items = content.get();
    if (!is_array(items)) {
        add_template_child(vm, element.ptr(), items, depth);
        return element;
    }
    for (int32_t i = 0; i < vm.array_length(content.get()); ++i) {
        value item = vm.array_get(content.get(), i);
        if (is_string(item)) {
            tool::ustring piece = value_to_ustring(item);
            (void)element->append_text(html::wchars(piece.c_str(), size_t(piece.length())));
        } else if (is_template(item)) {
            add_template_child(vm, element.ptr(), item, depth);
        } else {
            vm.raise_expected_type(item, "either string or object");
        }
    }
    return element;
}

// The new element of a template, bound to a new `Element` object.
value template_object(VM& vm, value object) {
    tool::handle<html::block> element = build_template(vm, object, 0);
    return vm.element_object(element.ptr());
}

bool set_html(html::view* v, html::block* element, const tool::ustring& text, int place) {
    tool::string bytes = tool::to_utf8(text);
    return v->set_element_html(element, reinterpret_cast<const uint8_t*>(bytes.c_str()),
                               int(bytes.length()), place);
}

// Inserts an element at the index; a refused insertion raises, an element in a view gets its
// style.
void insert_element(VM& vm, html::block* parent, int index, html::block* child, value shown) {
    if (!html::block::insert_child(parent, index, child))
        vm.raise_expected_type(shown, "incompatible type of the Element");
    if (html::view* v = parent->get_view())
        if (child->is_style_unresolved()) (void)child->get_style(v);
}

value insert_at(VM& vm, value self, value item, int index) {
    html::block* element = element_in(self);
    if (!element) return undefined_value;
    tool::handle<html::block> held(element);
    if (is_string(item)) {
        html::view* v = element->get_view();
        if (!v) return false_value;
        tool::ustring text = value_to_ustring(item);
        if (text.is_empty()) return false_value;
        int count = element->child_count();
        if (index >= 0 && index < count) {
            html::block* child = element->child_at(index);
            if (!child) return false_value;
            return set_html(v, child, text, place_before) ? true_value : false_value;
        }
        int place = index >= count ? place_after_last : place_at_start;
        return set_html(v, element, text, place) ? true_value : false_value;
    }
    if (type_derives_from(class_of(item), vm.element_type)) {
        html::block* child = element_in(item);
        if (!child) return false_value;
        insert_element(vm, element, index, child, item);
        return item;
    }
    if (is_template(item)) {
        temporary_root self_root(vm, self);
        value made = template_object(vm, item);
        temporary_root made_root(vm, made);
        insert_element(vm, element, index, element_in(made), made);
        return made;
    }
    vm.raise_expected_type(item, "either Element, object(template) or string(html)");
}

// The HTML text of a stringizer insertion: the literal pieces as they are, the values of the
// embedded expressions as HTML.
tool::ustring html_of_arguments(VM& vm) {
    string_stream out;
    for (int slot = 3; slot <= vm.arguments.count; ++slot) {
        value piece = vm.argument(slot);
        if ((slot - 3) % 2 == 0)
            (void)vm.print_value(out, piece);
        else
            vm.to_html_string(out, piece);
    }
    return out.to_ustring();
}

html::view* attached_view(VM& vm, html::block* element) {
    html::view* v = view_of(element);
    if (!v || !element->get_document()) raise_message(vm, "The element is not attached to the DOM");
    return v;
}

enum class inserted { self, first_child, first_added, at_index, after_index };

value stringizer_insert(VM& vm, int place, inserted answer) {
    html::block* element = vm.element_of(vm.argument(1));
    html::view* v = attached_view(vm, element);
    tool::handle<html::block> held(element);
    tool::ustring text = html_of_arguments(vm);
    tool::handle<html::block> parent(element->parent);
    int index = element->index;
    int count = element->child_count();
    if (!set_html(v, element, text, place)) return null_value;
    auto child = [&](html::block* of, int at) -> value {
        if (!of || at < 0 || at >= of->child_count()) return null_value;
        return object_or_null(vm, of->child_at(at));
    };
    switch (answer) {
    case inserted::self:
        return vm.element_object(element);
    case inserted::first_child:
        return child(element, 0);
    case inserted::first_added:
        return child(element, count);
    case inserted::at_index:
        return child(parent.ptr(), index);
    case inserted::after_index:
        return child(parent.ptr(), index + 1);
    }
    return null_value;
}

// The comparator's order: the first before the second exactly when it answers a negative
// integer.
// The comparator is read from its rooted slot after each allocation.
bool comes_before(VM& vm, const value& comparator, html::block* a, html::block* b) {
    value pair[2];
    pair[0] = vm.element_object(a);
    temporary_root first_root(vm, pair[0]);
    pair[1] = vm.element_object(b);
    value answer = vm.call_with_array(pair, undefined_value, comparator, 2);
    return is_integer(answer) && integer_of(answer) < 0;
}

// Puts the children in their new order: indexes, styles and the repaint follow, however the
// sort ended.
void renumber(html::block* element) {
    for (int i = 0; i < element->child_count(); ++i) {
        html::block* child = element->child_at(i);
        if (!child) continue;
        child->index = i;
        child->drop_style();
    }
    element->invalidate_style(true);
    if (html::view* v = element->get_view()) v->refresh_element(element);
}

} // namespace

value element_construct(VM& vm) {
    value self, tag, second = nothing_value, third = nothing_value;
    (void)vm.parse_arguments("V=*V|V|V", &self, vm.element_type, &tag, &second, &third);
    uint32_t id = tag_id_of(vm, tag, "tagname must be either string or symbol or object");
    html::attribute_list attributes;
    tool::ustring text;
    if (second != nothing_value) {
        if (is_string(second)) {
            text = value_to_ustring(second);
        } else if (is_object_based(second)) {
            temporary_root self_root(vm, self);
            object_iterator members(vm, second);
            value key, v;
            while (members.next(key, v)) {
                temporary_root key_root(vm, key);
                add_attribute(vm, attributes, key, v);
            }
        } else {
            vm.raise_expected_type(second, "either text or attributes expected");
        }
    }
    if (third != nothing_value) {
        if (!is_string(third)) vm.raise_expected_type(third, "text must be of type string");
        text = value_to_ustring(third);
    }
    tool::handle<html::block> element(html::create_element(id));
    if (!element) raise_message(vm, "failed to create DOM object");
    place_text(element.ptr(), text);
    element->attributes = attributes;
    if (html::block* old = element_in(self)) {
        if (old->script_object == self.bits) old->script_object = 0;
        old->tool::resource::release();
    }
    element->tool::resource::add_ref();
    element->script_object = self.bits;
    set_native_element(self, element.ptr());
    return self;
}

value element_create(VM& vm) {
    value object;
    (void)vm.parse_arguments("**V=", &object, &object_type);
    return template_object(vm, object);
}

value element_clone(VM& vm) {
    html::block* element = self_element(vm);
    if (!element) return undefined_value;
    tool::handle<html::block> copy(element->clone());
    if (!copy) return null_value;
    copy->parent = nullptr;
    copy->index = -1;
    return vm.element_object(copy.ptr());
}

value element_insert(VM& vm) {
    value self, item;
    int32_t index = 0;
    int left = vm.parse_arguments("V=*V|i", &self, vm.element_type, &item, &index);
    html::block* element = element_in(self);
    if (left < 0 && element) index = element->child_count();
    return insert_at(vm, self, item, index);
}

value element_prepend(VM& vm) {
    value self, item;
    int32_t index = 0;
    (void)vm.parse_arguments("V=*V|i", &self, vm.element_type, &item, &index);
    return insert_at(vm, self, item, index);
}

value element_remove(VM& vm) {
    value self;
    bool unused = false;
    (void)vm.parse_arguments("V=*|B", &self, vm.element_type, &unused);
    if (html::block* element = element_in(self))
        (void)html::block::remove_from_parent(element, true);
    return self;
}

value element_detach(VM& vm) {
    value self;
    (void)vm.parse_arguments("V=*", &self, vm.element_type);
    if (html::block* element = element_in(self))
        (void)html::block::remove_from_parent(element, false);
    return self;
}

value element_swap(VM& vm) {
    value self, other;
    (void)vm.parse_arguments("V=*V=", &self, vm.element_type, &other, vm.element_type);
    html::block* element = element_in(self);
    html::block* with = element_in(other);
    if (!element || !with) return undefined_value;
    html::view* v = element->get_view();
    if (!v) v = with->get_view();
    (void)element->swap_with(with, v);
    return self;
}

value element_clear(VM& vm) {
    html::block* element = self_element(vm);
    if (!element) return undefined_value;
    element->remove_all_children(element->get_view());
    return undefined_value;
}

value element_sort(VM& vm) {
    value self, comparator;
    int32_t start = 0, count = -1;
    (void)vm.parse_arguments("V=*V=|i|i", &self, vm.element_type, &comparator, &function_type,
                             &start, &count);
    html::block* element = element_in(self);
    if (!element) return undefined_value;
    int children = element->child_count();
    if (start < 0) start = 0;
    if (start >= children) return undefined_value;
    if (count < 0 || count > children - start) count = children - start;
    tool::handle<html::block> held(element);
    temporary_root comparator_root(vm, comparator);
    // A binary insertion sort: each step finds the place of the next child among those
    // already sorted, then moves it there, so the range stays a whole set of the children
    // whenever the comparator raises, and children that compare equal keep their order.
    tool::array<tool::handle<html::block>> range;
    for (int i = 0; i < count; ++i)
        range.push(element->child_at(start + i));
    auto write_back = [&] {
        for (int i = 0; i < count; ++i)
            element->children[start + i] = range[i];
        renumber(element);
    };
    try {
        for (int i = 1; i < count; ++i) {
            int low = 0, high = i;
            while (low < high) {
                int middle = (low + high) / 2;
                if (comes_before(vm, comparator, range[i].ptr(), range[middle].ptr()))
                    high = middle;
                else
                    low = middle + 1;
            }
            if (low == i) continue;
            tool::handle<html::block> moving = range[i];
            for (int j = i; j > low; --j)
                range[j] = range[j - 1];
            range[low] = moving;
        }
    } catch (...) {
        write_back();
        throw;
    }
    write_back();
    return undefined_value;
}

value element_html_content(VM& vm) {
    return stringizer_insert(vm, place_content, inserted::self);
}
value element_html_prepend(VM& vm) {
    return stringizer_insert(vm, place_at_start, inserted::first_child);
}
value element_html_append(VM& vm) {
    return stringizer_insert(vm, place_after_last, inserted::first_added);
}
value element_html_replace(VM& vm) {
    return stringizer_insert(vm, place_element, inserted::at_index);
}
value element_html_before(VM& vm) {
    return stringizer_insert(vm, place_before, inserted::at_index);
}
value element_html_after(VM& vm) {
    return stringizer_insert(vm, place_after, inserted::after_index);
}

value element_content(VM& vm) {
    (void)vm.check_this_type(*vm.element_type);
    html::block* element = element_in(vm.argument(1));
    if (!element) return undefined_value;
    (void)attached_view(vm, element);
    tool::handle<html::block> held(element);
    tool::array<html::block::content_item> items;
    for (int slot = 3; slot <= vm.arguments.count; ++slot) {
        value item = vm.argument(slot);
        html::block::content_item entry;
        if (is_string(item)) {
            entry.text = value_to_ustring(item);
        } else if (is_template(item)) {
            tool::handle<html::block> made = build_template(vm, item, 0);
            entry.element = made;
        } else {
            entry.element = vm.element_of(item);
            if (!entry.element) continue;
        }
        items.push(entry);
    }
    element->set_content(items);
    return vm.argument(1);
}

} // namespace element_members
} // namespace qrl
