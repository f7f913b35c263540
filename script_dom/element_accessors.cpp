// The accessor classes `Attributes`, `States` and `Extenders` over one element: attribute
// items, class lists and enumeration; state masks, named states and the element's value; the
// behaviour chain by name and position, with calls that only a behaviour answers.
#include "script_dom/element_accessors.h"

#include "script_dom/element_class.h"
#include "script_dom/element_members.h"
#include "script_dom/xvm.h"

#include "core/tool_symbol_atoms.h"
#include "core/tool_utf.h"
#include "css/parse/html_selector.h"
#include "dom/html_element.h"
#include "script/vm/handlers.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/members.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "view/html_ctl.h"
#include "view/html_view.h"

namespace qrl {

namespace {

using element_members::element_in;

// The kind's number is the index into this table, so the enumerators must keep the slot order used
// in register_element_accessor_classes. Until the element type exists and has its table, the
// result is null and no accessor value resolves to an element.
const type_record* accessor_record(VM& vm, element_accessor kind) {
    const type_record* element = vm.element_type;
    return element && element->alternate_types ? element->alternate_types[int(kind)] : nullptr;
}

// The element's view, null when it is in none.
html::view* view_of(html::block* element) {
    return element ? element->get_view() : nullptr;
}

int attribute_id_of_text(const tool::string& name) {
    return html::attribute_id_by_name(name);
}

// The attribute id a String or symbol key names; -1 for other keys.
int attribute_id_of_key(VM& vm, value key) {
    // The type is tested first because accessor_text gives a text for other values too, which
    // would turn a stray value into an attribute name.
    if (!is_string(key) && !is_symbol(key)) return -1;
    return attribute_id_of_text(accessor_text(vm, key));
}

// Attributes.

value attributes_name(VM& vm) {
    // Slot 1 holds the accessor itself, which is why the format starts with a value that is read
    // and then left alone. A position outside 0..size-1 gives undefined and does not raise.
    html::block* element = accessor_element(vm, element_accessor::attributes);
    int32_t index = 0;
    value self;
    (void)vm.parse_arguments("V*i", &self, &index);
    if (!element || index < 0 || index >= element->attributes.size()) return undefined_value;
    const char* name = element->attributes.name_at(index);
    return name ? vm.new_string_from_cstr(name) : undefined_value;
}

// An Integer key removes by position, a String or symbol by name. A key of another type yields the
// id -1 and the call does nothing, unlike the item handlers, which raise for it.
value attributes_remove(VM& vm) {
    html::block* element = accessor_element(vm, element_accessor::attributes);
    value self, key;
    (void)vm.parse_arguments("V*V", &self, &key);
    if (!element) return undefined_value;
    // The handle keeps the block alive until the function returns, whatever the removal sets off.
    tool::handle<html::block> held(element);
    if (is_integer(key)) {
        int32_t index = integer_of(key);
        // remove_attribute takes an id, so the position is checked and translated first. With
        // three attributes, positions 0 to 2 are accepted, while 3 or -1 falls through to the
        // return.
        if (index >= 0 && index < element->attributes.size())
            (void)element->remove_attribute(element->attributes.at(index).id);
        return undefined_value;
    }
    int id = attribute_id_of_key(vm, key);
    if (id >= 0) (void)element->remove_attribute(uint32_t(id));
    return undefined_value;
}

// The list is emptied directly and not through remove_attribute, so the update request and the
// dropping of the style have to be made here. Both happen only while the element is in a view.
value attributes_clear(VM& vm) {
    html::block* element = accessor_element(vm, element_accessor::attributes);
    if (!element) return undefined_value;
    element->attributes.clear();
    if (html::view* v = view_of(element)) {
        v->request_element_update(element, true);
        element->drop_style();
    }
    return undefined_value;
}

// A String asks whether the named attribute is present, an Integer whether the position is in
// range. Keys of other types give undefined instead of a boolean.
value attributes_exists(VM& vm) {
    html::block* element = accessor_element(vm, element_accessor::attributes);
    value self, key;
    (void)vm.parse_arguments("V*V", &self, &key);
    if (!element) return undefined_value;
    if (is_string(key))
        return make_boolean(element->attributes.contains(uint32_t(attribute_id_of_key(vm, key))));
    if (is_integer(key))
        return make_boolean(integer_of(key) >= 0 && integer_of(key) < element->attributes.size());
    return undefined_value;
}

// The names of the arguments from slot 3 on.
tool::array<tool::string> class_arguments(VM& vm) {
    tool::array<tool::string> names;
    // Slots count from 1, so the last argument sits at slot `count` and the bound is inclusive.
    // With a count of 4 the names come from slots 3 and 4; with 2 or fewer the array stays empty.
    for (int slot = 3; slot <= vm.arguments.count; ++slot)
        names.push(accessor_text(vm, vm.argument(slot)));
    return names;
}

// Compares whole words, so "btn" is not found in "btn-large". Only the space character separates
// words here; a tab or line break counts as part of a word.
bool holds_class(const tool::string& list, const tool::string& name) {
    const char* p = list.c_str();
    int length = list.length();
    for (int i = 0; i < length;) {
        while (i < length && p[i] == ' ')
            ++i;
        int start = i;
        while (i < length && p[i] != ' ')
            ++i;
        // Trailing spaces bring the scan to the end with i equal to start. The test skips that
        // empty word, so an empty name never matches.
        if (i > start && tool::string(p + start, i - start) == name) return true;
    }
    return false;
}

// Strips spaces, tabs and line breaks from both ends and leaves the inside alone. For a text of
// blanks only, first runs up to last, the second loop does not start and the result is empty.
tool::string trimmed(const tool::string& text) {
    const char* p = text.c_str();
    int first = 0, last = text.length();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (first < last && blank(p[first]))
        ++first;
    while (last > first && blank(p[last - 1]))
        --last;
    return tool::string(p + first, last - first);
}

// Names are appended to the growing list, so a name given twice in one call is found the second
// time and added once. With class "a" and the arguments "b", "a", "b" the list becomes "a b". The
// element is returned so that calls can be chained.
value attributes_add_class(VM& vm) {
    html::block* element = accessor_element(vm, element_accessor::attributes);
    if (!element) return undefined_value;
    tool::array<tool::string> names = class_arguments(vm);
    tool::string list = trimmed(element->attributes.class_value());
    for (const tool::string& name : names) {
        if (name.is_empty() || holds_class(list, name)) continue;
        if (!list.is_empty()) list += " ";
        list += name;
    }
    tool::handle<html::block> held(element);
    // Stored even when nothing changed, so that the change notice always follows.
    (void)element->remove_attribute(html::attribute_class);
    (void)element->set_attribute(html::attribute_class, tool::from_utf8(list));
    return vm.element_object(element);
}

// Splits the list at each single space, takes out the named pieces and joins the rest with single
// spaces. Empty pieces between double spaces are kept, so the remaining spacing survives: "a  b c"
// splits into "a", "", "b", "c", and without "b" it is joined as "a  c".
value attributes_remove_class(VM& vm) {
    html::block* element = accessor_element(vm, element_accessor::attributes);
    if (!element) return undefined_value;
    tool::array<tool::string> names = class_arguments(vm);
    tool::string list = element->attributes.class_value();
    tool::array<tool::string> pieces;
    const char* p = list.c_str();
    int start = 0;
    // The loop runs one step past the last character so that the final word, which has no space
    // after it, is pushed too. The length test comes first and keeps that extra step from reading
    // the character.
    for (int i = 0; i <= list.length(); ++i) {
        if (i < list.length() && p[i] != ' ') continue;
        pieces.push(tool::string(p + start, i - start));
        start = i + 1;
    }
    bool dropped = false;
    for (const tool::string& name : names) {
        for (int i = 0; i < pieces.size(); ++i) {
            if (pieces[i] != name) continue;
            pieces.remove(i);
            dropped = true;
            // Leaving the inner loop here means each argument takes out one piece, the first that
            // matches: removing "a" from "a b a" leaves "b a". It also means the index is not used
            // again after the pieces have shifted down.
            break;
        }
    }
    tool::handle<html::block> held(element);
    // Unlike attributes_add_class, nothing is written when no name matched, so the attribute keeps
    // its exact text.
    if (dropped) {
        tool::string joined;
        for (int i = 0; i < pieces.size(); ++i) {
            if (i) joined += " ";
            joined += pieces[i];
        }
        // The trimmed copy serves only for this test. If just blanks remain, the attribute is
        // removed altogether instead of being stored blank; otherwise the joined text is stored
        // with its spacing.
        if (trimmed(joined).is_empty())
            (void)element->remove_attribute(html::attribute_class);
        else
            (void)element->set_attribute(html::attribute_class, tool::from_utf8(joined));
    }
    return vm.element_object(element);
}

value attributes_length(VM& vm, value object) {
    html::block* element = accessor_element_of(vm, object, element_accessor::attributes);
    return element ? make_integer(element->attributes.size()) : undefined_value;
}

// An Integer key gives the value at that position (attributes_name gives the name there), a String
// or symbol the value of the named attribute. A missing attribute or position gives undefined;
// only a key of the wrong type raises, and only when the accessor has an element.
value attributes_get_item(VM& vm, value object, value key) {
    html::block* element = accessor_element_of(vm, object, element_accessor::attributes);
    if (!element) return undefined_value;
    if (is_integer(key)) {
        int32_t index = integer_of(key);
        if (index < 0 || index >= element->attributes.size()) return undefined_value;
        return vm.new_string_from_ustring(element->attributes.at(index).value);
    }
    if (!is_string(key) && !is_symbol(key))
        vm.raise_expected_type(key, "string or integer as index");
    tool::ustring text;
    if (!element->attributes.get(uint32_t(attribute_id_of_key(vm, key)), text))
        return undefined_value;
    return vm.new_string_from_ustring(text);
}

// Both values stay rooted for the whole call, since turning the key into text comes before v is
// read again and a collection in between must not lose it.
void attributes_set_item(VM& vm, value object, value key, value v) {
    temporary_root key_root(vm, key);
    temporary_root value_root(vm, v);
    html::block* element = accessor_element_of(vm, object, element_accessor::attributes);
    if (!element) return;
    int id;
    // A position can only address an attribute that already exists; a new one has to be made by
    // name. Out of range raises here, whereas reading the same position gives undefined.
    if (is_integer(key)) {
        int32_t index = integer_of(key);
        if (index < 0 || index >= element->attributes.size())
            vm.raise_error(qrl_error::index_out_of_bounds, key);
        id = int(element->attributes.at(index).id);
    } else if (is_string(key) || is_symbol(key)) {
        id = attribute_id_of_key(vm, key);
    } else {
        // This raise must not return, because id has no value on this path and is used below.
        vm.raise_expected_type(key, "symbol, string or integer as index");
    }
    tool::handle<html::block> held(element);
    // Folding "nothing" into undefined lets one test cover both, and assigning either of them
    // removes the attribute. Other values are stored as their text.
    v = nothing_to_undefined(v);
    if (v == undefined_value) {
        (void)element->remove_attribute(uint32_t(id));
        return;
    }
    (void)element->set_attribute(uint32_t(id), tool::from_utf8(accessor_text(vm, v)));
}

// One enumeration step: the index is worked out from the caller's position, the attribute name
// there is the item, and nothing_value ends the loop. The size is checked anew at each step, so a
// list that shrinks during the loop ends it early instead of being read past its end.
value attributes_next(VM& vm, value* position, value collection, int) {
    html::block* element = accessor_element_of(vm, collection, element_accessor::attributes);
    int32_t index;
    if (!element || !next_enumeration_index(*position, index)) return nothing_value;
    if (index < 0 || index >= element->attributes.size()) return nothing_value;
    const char* name = element->attributes.name_at(index);
    value item = name ? vm.new_string_from_cstr(name) : undefined_value;
    // The new string is held only by this local, so it is rooted before the position is stored,
    // which may allocate.
    temporary_root item_root(vm, item);
    set_enumeration_position(vm, position, index);
    return item;
}

native_method attributes_methods[] = {
    {"name", attributes_name},
    {"remove", attributes_remove},
    {"clear", attributes_clear},
    {"exists", attributes_exists},
    {"addClass", attributes_add_class},
    {"removeClass", attributes_remove_class},
    {},
};

native_property attributes_properties[] = {
    {"length", attributes_length},
    {},
};

// States.

// Sets the bits when none of them is stored yet; clears them when all of them are.
void change_stored_state(html::block* element, uint64_t mask, bool set) {
    // The test looks at the stored bits, not at the derived ones that get_state(true) adds. For
    // mask 3 with stored bits 1, setting stops because one bit is already there, and clearing
    // stops because one is missing; with 0 stored, setting goes ahead, and with 3 stored, clearing
    // does.
    uint64_t current = element->state.bits() & mask;
    if (set ? current != 0 : current != mask) return;
    tool::handle<html::block> held(element);
    html::view* v = view_of(element);
    if (set)
        (void)element->set_state(v, mask);
    else
        (void)element->clear_state(v, mask);
}

value states_get(VM& vm) {
    html::block* element = accessor_element(vm, element_accessor::states);
    value self;
    // The mask is optional and starts as -1, all 32 bits set, so get() without an argument returns
    // the whole low half of the state. The result is a signed Integer, so a set bit 31 makes it
    // negative.
    int32_t mask = -1;
    (void)vm.parse_arguments("V*|i", &self, &mask);
    if (!element) return undefined_value;
    return make_integer(int32_t(uint32_t(element->get_state(true)) & uint32_t(mask)));
}

value states_change(VM& vm, bool set) {
    html::block* element = accessor_element(vm, element_accessor::states);
    value self;
    int32_t bits = 0;
    bool unused = false;
    (void)vm.parse_arguments("V*i|B", &self, &bits, &unused);
    // The cast to uint32_t widens without the sign, so -1 names the low 32 bits here. The same
    // Integer used as an item key is sign-extended by state_key_bits and names all 64.
    if (element) change_stored_state(element, uint32_t(bits), set);
    return undefined_value;
}

value states_set(VM& vm) {
    return states_change(vm, true);
}

value states_clear(VM& vm) {
    return states_change(vm, false);
}

// view_of gives null for a null element as well as for one outside a view, so the single test
// covers both. The value belongs to the view's answer, and when the view has none the result is
// undefined.
value states_value(VM& vm, value object) {
    html::block* element = accessor_element_of(vm, object, element_accessor::states);
    html::view* v = view_of(element);
    if (!v) return undefined_value;
    tool::value answer;
    if (!v->get_element_value(element, answer)) return undefined_value;
    return variant_to_script(vm, answer);
}

void states_set_value(VM& vm, value object, value v) {
    html::block* element = accessor_element_of(vm, object, element_accessor::states);
    html::view* view = view_of(element);
    if (!view) return;
    tool::handle<html::block> held(element);
    (void)view->set_element_value(element, variant_from_script(vm, v));
}

// One boolean state property: its mask travels in the row's extra word.
value states_flag(VM& vm, value object, void* extra) {
    html::block* element = accessor_element_of(vm, object, element_accessor::states);
    if (!element) return undefined_value;
    uint64_t mask = uint64_t(reinterpret_cast<uintptr_t>(extra));
    // All bits of the mask must be present for true, while states_get_item is content with any one
    // of them.
    return make_boolean((uint32_t(element->get_state(true)) & mask) == mask);
}

// Writing goes through change_stored_state and so compares against stored bits, although the
// getter reads the derived state.
void states_set_flag(VM& vm, value object, value v, void* extra) {
    html::block* element = accessor_element_of(vm, object, element_accessor::states);
    if (!element) return;
    change_stored_state(element, uint64_t(reinterpret_cast<uintptr_t>(extra)), vm.is_truthy(v));
}

// `focusable` reads the derived bit; writing chooses the forced tab stop or its opposite, any
// other value goes to the clearing path with both.
value states_focusable(VM& vm, value object) {
    html::block* element = accessor_element_of(vm, object, element_accessor::states);
    if (!element) return undefined_value;
    return make_boolean(element->get_state(true) & html::STATE_FOCUSABLE);
}

// The value is compared with the two boolean constants and not tested for truth, so 1 or undefined
// takes the last branch, unlike the other flags, where 1 counts as true.
void states_set_focusable(VM& vm, value object, value v) {
    html::block* element = accessor_element_of(vm, object, element_accessor::states);
    if (!element) return;
    if (v == true_value)
        change_stored_state(element, html::STATE_TAB_STOP, true);
    else if (v == false_value)
        change_stored_state(element, html::STATE_NO_TAB_STOP, true);
    else
        change_stored_state(element, html::STATE_TAB_STOP | html::STATE_NO_TAB_STOP, false);
}

// The pointer only carries the number to states_flag and states_set_flag, which cast it back; it
// must never be dereferenced. The mask has to fit in a uintptr_t.
void* mask_word(uint64_t mask) {
    return reinterpret_cast<void*>(uintptr_t(mask));
}

// Read-only flags have no setter: writing them raises "Attempt to set a read-only property".
#define VANTLE_STATE_FLAGS(X)                                                                      \
    X("link", html::STATE_LINK, true)                                                              \
    X("hover", html::STATE_HOVER, true)                                                            \
    X("active", html::STATE_ACTIVE, true)                                                          \
    X("focus", html::STATE_FOCUS, true)                                                            \
    X("visited", html::STATE_VISITED, true)                                                        \
    X("current", html::STATE_CURRENT, true)                                                        \
    X("checked", html::STATE_CHECKED, true)                                                        \
    X("disabled", html::STATE_DISABLED, true)                                                      \
    X("readonly", html::STATE_READONLY, true)                                                      \
    X("expanded", html::STATE_EXPANDED, true)                                                      \
    X("collapsed", html::STATE_COLLAPSED, true)                                                    \
    X("incomplete", html::STATE_INCOMPLETE, true)                                                  \
    X("animating", html::STATE_ANIMATING, false)                                                   \
    X("anchor", html::STATE_ANCHOR, true)                                                          \
    X("synthetic", html::STATE_SYNTHETIC, true)                                                    \
    X("ownspopup", html::STATE_OWNS_POPUP, false)                                                  \
    X("tabfocus", html::STATE_TAB_FOCUS, true)                                                     \
    X("empty", html::STATE_EMPTY, false)                                                           \
    X("busy", html::STATE_BUSY, true)                                                              \
    X("dragover", html::STATE_DRAG_OVER, true)                                                     \
    X("droptarget", html::STATE_DROP_TARGET, true)                                                 \
    X("moving", html::STATE_MOVING, true)                                                          \
    X("copying", html::STATE_COPYING, true)                                                        \
    X("dragsource", html::STATE_DRAG_SOURCE, true)                                                 \
    X("pressed", html::STATE_PRESSED, true)                                                        \
    X("popup", html::STATE_POPUP, true)                                                            \
    X("isltr", html::STATE_IS_LTR, false)                                                          \
    X("isrtl", html::STATE_IS_RTL, false)

native_property* states_properties() {
#define VANTLE_STATE_ROW(name, mask, writable)                                                     \
    native_property(name, states_flag, writable ? states_set_flag : nullptr, mask_word(mask)),
    // The rows are static because the caller receives a bare pointer to them; they are built on
    // the first call and shared by later ones. The empty row marks the end, since no count is
    // passed along.
    static native_property rows[] = {
        VANTLE_STATE_FLAGS(VANTLE_STATE_ROW){"focusable", states_focusable, states_set_focusable},
        {"value", states_value, states_set_value},
        {},
    };
#undef VANTLE_STATE_ROW
    return rows;
}

native_method states_methods[] = {
    {"get", states_get},
    {"set", states_set},
    {"clear", states_clear},
    {},
};

// The bits a state key names: a state name as a String or symbol, or an Integer mask
// (sign-extended); false for anything else.
bool state_key_bits(VM& vm, value key, uint64_t& mask) {
    // An Integer is accepted as it stands, even 0, which reads as false. Sign extension makes -1
    // cover all 64 bits.
    if (is_integer(key)) {
        mask = uint64_t(int64_t(integer_of(key)));
        return true;
    }
    if (!is_string(key) && !is_symbol(key)) return false;
    tool::string name = accessor_text(vm, key);
    mask = 0;
    // This name is answered before the general lookup and does not depend on what that lookup
    // knows.
    if (name == "link") {
        mask = html::STATE_LINK;
        return true;
    }
    // A name that is found but maps to no bits is refused as well, so a named key always yields a
    // non-zero mask.
    return html::state_bits_by_name(name, mask) && mask;
}

// The key is checked before the element, so a bad key raises even when the accessor has no
// element. With an Integer mask of 3 and a state of 1 the answer is true.
value states_get_item(VM& vm, value object, value key) {
    html::block* element = accessor_element_of(vm, object, element_accessor::states);
    uint64_t mask;
    if (!state_key_bits(vm, key, mask)) vm.raise_expected_type(key, "valid state identifier");
    if (!element) return undefined_value;
    return make_boolean(element->get_state(true) & mask);
}

// Calls set_state or clear_state directly, without the check in change_stored_state. A mask of 3
// with bit 1 already stored is therefore still passed on here, where the method set() would stop.
void states_set_item(VM& vm, value object, value key, value v) {
    html::block* element = accessor_element_of(vm, object, element_accessor::states);
    uint64_t mask;
    if (!state_key_bits(vm, key, mask)) vm.raise_expected_type(key, "bad state identifier");
    if (!element) return;
    tool::handle<html::block> held(element);
    html::view* view = view_of(element);
    if (vm.is_truthy(v))
        (void)element->set_state(view, mask);
    else
        (void)element->clear_state(view, mask);
}

// States' own properties are written through their setters; a read-only one raises.
bool states_set_property(VM& vm, value object, value key, value v) {
    const type_record* record = class_of(object);
    value tuple = vm.find_property(record->class_object, key);
    // False tells the caller that the write was not handled: the name is unknown to the class, or
    // it names something other than a native property, such as a method, which therefore cannot be
    // replaced.
    if (is_null_reference(tuple)) return false;
    value member = tuple_fields(tuple)->member;
    if (!is_native_property(member)) return false;
    // call_setter reports false for a row without a setter, which is how the read-only flags of
    // the table end up raising.
    if (!native_property_of(member)->call_setter(vm, object, v))
        vm.raise_error(qrl_error::read_only_property, key);
    return true;
}

// Extenders.

// The behaviour at the position of the element's chain, or of that name; null when none.
html::ctl* behavior_at(html::block* element, int position) {
    // The walk stops at the end of the chain, so a position past it gives null: with two
    // behaviours, position 2 steps twice and arrives at null. A negative position skips the loop
    // with c on the first behaviour, which is why the return tests for it.
    html::ctl* c = element->behaviors.ptr();
    for (int i = 0; c && i < position; ++i)
        c = c->next.ptr();
    return position < 0 ? nullptr : c;
}

// When two behaviours share a name, the one nearer the head of the chain is found.
html::ctl* behavior_named(html::block* element, const tool::string& name) {
    for (html::ctl* c = element->behaviors.ptr(); c; c = c->next.ptr())
        if (c->name() == name) return c;
    return nullptr;
}

value extenders_length(VM& vm, value object) {
    html::block* element = accessor_element_of(vm, object, element_accessor::extenders);
    if (!element) return undefined_value;
    int count = 0;
    for (html::ctl* c = element->behaviors.ptr(); c; c = c->next.ptr())
        ++count;
    return make_integer(count);
}

// Scripts get no behaviour object, only true when one is there and undefined when not. The key
// type is checked even without an element, so a wrong key raises in that case too.
value extenders_get_item(VM& vm, value object, value key) {
    html::block* element = accessor_element_of(vm, object, element_accessor::extenders);
    if (is_integer(key))
        return element && behavior_at(element, integer_of(key)) ? true_value : undefined_value;
    if (!is_string(key) && !is_symbol(key))
        vm.raise_expected_type(key, "string or integer as index");
    return element && behavior_named(element, accessor_text(vm, key)) ? true_value
                                                                      : undefined_value;
}

void extenders_set_item(VM& vm, value, value key, value) {
    vm.raise_error(qrl_error::read_only_property, key);
}

// Items are the behaviours' names as symbols, in chain order. Each step walks again from the head,
// so no pointer into the chain is kept between steps and a chain that changes in the meantime is
// read as it then is.
value extenders_next(VM& vm, value* position, value collection, int) {
    html::block* element = accessor_element_of(vm, collection, element_accessor::extenders);
    int32_t index;
    if (!element || !next_enumeration_index(*position, index)) return nothing_value;
    html::ctl* c = behavior_at(element, index);
    if (!c) return nothing_value;
    value item = symbol_value_from_cstr(c->name().c_str());
    set_enumeration_position(vm, position, index);
    return item;
}

// The class is defined without methods of its own, so a call on it is offered to the element's
// behaviours. False, also given when there is no element, means that nobody took the call.
bool extenders_call_by_name(VM& vm, value object, value name, int argument_count,
                            value* accumulator) {
    html::block* element = accessor_element_of(vm, object, element_accessor::extenders);
    return element && call_behaviors_by_name(vm, element, name, argument_count, accumulator);
}

native_property extenders_properties[] = {
    {"length", extenders_length},
    {},
};

// Answers false to report every property write as unhandled. It is the default that
// install_accessor_handlers sets; States replaces it with its own handler.
bool no_set_property(VM&, value, value, value) {
    return false;
}

type_record* define_accessor_class(VM& vm, const char* name, native_method* methods,
                                   native_property* properties) {
    type_record* record = vm.define_class(&cobject_type, name, methods, properties, nullptr);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    // The handlers go in after define_class, so they replace whatever the new record was given
    // there.
    install_accessor_handlers(*record);
    return record;
}

// The class's own members: a native property through its getter, anything else as stored.
bool accessor_get_property(VM& vm, value* object, value key, value* out) {
    const type_record* record = class_of(*object);
    if (!record || !is_heap_reference(record->class_object)) return false;
    value tuple = vm.find_property(record->class_object, key);
    if (is_null_reference(tuple)) return false;
    *out = read_member(vm, tuple_fields(tuple)->member, *object, key);
    return true;
}

// Folds the two halves of the value's 64 bits together. Equal values hash alike: the halves 2 and
// 5 give 7.
uint32_t accessor_hash(value v) {
    return uint32_t(v.bits ^ (v.bits >> 32));
}

// An accessor value is an interior reference into its element object and owns nothing, so there is
// nothing to release.
void accessor_finalize(VM&, value) {}

} // namespace

// A symbol yields its name directly; other values go through their string form, so a number can be
// stored as an attribute value too.
tool::string accessor_text(VM& vm, value v) {
    if (is_symbol(v)) return symbol_to_string(v);
    return tool::to_utf8(vm.string_form(v));
}

// Overwrites these four handlers without looking at them, so a class that wants its own must set
// it after this call, as States does.
void install_accessor_handlers(type_record& record) {
    record.get_property = accessor_get_property;
    record.set_property = no_set_property;
    record.hash = accessor_hash;
    record.finalizer = accessor_finalize;
}

// Builds the accessor from the object's address and the kind alone, without allocating. Asking
// twice for the same kind of an unmoved object gives the same bits.
value element_accessor_value(value element_object, element_accessor kind) {
    return make_interior(reference_address(element_object), uint32_t(kind));
}

// Every handler reaches its element through this check. It refuses values that are not interior
// references and accessors of another kind, so an Attributes method called on a States value gets
// null, and callers must test for that.
html::block* accessor_element_of(VM& vm, value v, element_accessor kind) {
    if (!is_interior(v)) return nullptr;
    const type_record* record = accessor_record(vm, kind);
    if (!record || class_of(v) != record) return nullptr;
    return element_in(interior_object(v));
}

html::block* accessor_element(VM& vm, element_accessor kind) {
    return accessor_element_of(vm, vm.argument(1), kind);
}

void register_element_accessor_classes(VM& vm) {
    type_record* attributes =
        define_accessor_class(vm, "Attributes", attributes_methods, attributes_properties);
    attributes->get_item = attributes_get_item;
    attributes->set_item = attributes_set_item;
    attributes->next_element = attributes_next;
    type_record* styles = define_styles_class(vm);
    type_record* states = define_accessor_class(vm, "States", states_methods, states_properties());
    states->get_item = states_get_item;
    states->set_item = states_set_item;
    states->set_property = states_set_property;
    type_record* extenders = define_accessor_class(vm, "Extenders", nullptr, extenders_properties);
    extenders->get_item = extenders_get_item;
    extenders->set_item = extenders_set_item;
    extenders->next_element = extenders_next;
    extenders->call_by_name = extenders_call_by_name;
    // The type table lives in the xvm, so a VM that is not part of one cannot register the classes
    // and raises.
    xvm* machine = xvm::of(&vm);
    if (!machine) vm.raise_error(qrl_error::internal_error);
    machine->element_accessor_types[0] = attributes;
    machine->element_accessor_types[1] = styles;
    machine->element_accessor_types[2] = states;
    machine->element_accessor_types[3] = extenders;
    // Linked last, once all four slots are filled, so a lookup through the element type never
    // meets a half-filled table. Without an element type the link is not made here.
    if (vm.element_type) vm.element_type->alternate_types = machine->element_accessor_types;
}

} // namespace qrl
