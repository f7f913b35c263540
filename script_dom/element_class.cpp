// The class record `Element`: member and item access, enumeration of the children (the text
// runs of a paragraph too), calls that only a behaviour answers, printing, the collector's copy,
// scan and finaliser, and the registration of the class with its member tables and constants.
#include "script_dom/element_class.h"

#include "script_dom/element_accessors.h"
#include "script_dom/element_members.h"
#include "script_dom/element_requests.h"
#include "script_dom/gfx_ctl.h"

#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "script/vm/handlers.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "view/html_view.h"

#include <cstring>

namespace qrl {

namespace {

// Ties script objects to DOM blocks: an object holds a native pointer to its block, and the block
// caches that object's bits in `script_object`, so the copy, scan and finalise handlers must keep
// both sides in step. Member reads and writes follow the same path: the object's own properties,
// the chain of classes, the native tables, and then the first catch-all met on the chain. Calls to
// behaviours pass through `call_behaviors_by_name`, which needs a view, into
// `call_handlers_by_name`, which works on the VM's stack frame. `register_element_class` installs
// the handlers on a record based on `cobject_type` and publishes it as `vm.element_type`.
const value prototype_key = make_symbol(sym_prototype);

// Private-use characters that stand for inline children in a paragraph's own text.
constexpr char16_t child_mark_first = 0xE000;
// The distance from the first mark is the child's index, so 0xE000 means child 0 and 0xE003 means
// child 3. The range can name 6400 children.
constexpr char16_t child_mark_last = 0xF8FF;

native_instance_layout* instance_fields(value v) {
    return object_of<native_instance_layout>(v);
}

// Null is an ordinary result, since the finaliser clears the pointer. Callers test for it before
// they use the block.
html::block* element_in(value instance) {
    return static_cast<html::block*>(instance_fields(instance)->native_pointer());
}

// A value that is not a class gives undefined, which the lookup loops read as "no catch-all yet",
// so they keep looking further up the chain.
value catch_all_of_class(value v) {
    return is_class_like(v) ? class_fields(v)->catch_all : undefined_value;
}

// A CSS prototype reaches the object before its first member access: the element's style is
// resolved first while it is in a view.
void resolve_style_first(value instance) {
    html::block* element = element_in(instance);
    if (!element || !element->is_style_unresolved()) return;
    // The style is fetched only for its effect on the object, and the result is dropped. Without a
    // view nothing is resolved here, and a later access tries again while the element still
    // reports its style as unresolved.
    if (html::view* v = element->get_view()) (void)element->get_style(v);
}

// The native tables of the type record and its native bases, in that order.
value find_native_member(VM& vm, value instance, value key) {
    // Gives the property tuple and not the member's value, so the caller can choose between
    // reading it and writing through its accessor. The object's own record comes first, so a
    // derived table hides a row of the same name in a base.
    for (const type_record* t = type_of_object(instance); t; t = t->base_native) {
        if (!is_heap_reference(t->class_object)) continue;
        value found = vm.find_property(t->class_object, key);
        if (!is_null_reference(found)) return found;
        // A record that names itself as its base ends the walk; otherwise a missed key would visit
        // it forever.
        if (t->base_native == t) break;
    }
    return null_reference;
}

// True means that `*out` holds the answer; false means that nothing knew the key and `*out` was
// not written.
bool element_get_property(VM& vm, value* object, value key, value* out) {
    // Answered before any lookup, so no property or class member of that name can hide the
    // element's class.
    if (key == prototype_key) {
        *out = object_fields(*object)->class_value;
        return true;
    }
    // The collector copies live objects to new addresses, so the object and the key are rooted
    // before style resolution and the lookups, either of which may lead to a collection.
    temporary_root object_root(vm, *object);
    temporary_root key_root(vm, key);
    resolve_style_first(*object);
    value tuple = vm.find_property(*object, key);
    if (!is_null_reference(tuple)) {
        *out = read_member(vm, tuple_fields(tuple)->member, *object, key);
        return true;
    }
    value catch_all = undefined_value;
    value current = object_fields(*object)->class_value;
    // The limit bounds the walk even if the chain of classes loops back on itself.
    for (int depth = 0; depth < class_chain_limit && is_object_like(current); ++depth) {
        value found = vm.find_property(current, key);
        if (!is_null_reference(found)) {
            *out = read_member(vm, tuple_fields(found)->member, *object, key);
            return true;
        }
        // The nearest catch-all wins, but it is only remembered here. If class A has a catch-all
        // and its base B has a member `foo`, reading `foo` gives B's member and A's catch-all is
        // not called.
        if (catch_all == undefined_value) catch_all = catch_all_of_class(current);
        current = object_fields(current)->class_value;
    }
    // Native rows come after the script classes, so a class in the chain can override a built-in
    // member by defining one of the same name.
    value native = find_native_member(vm, *object, key);
    if (!is_null_reference(native)) {
        *out = read_member(vm, tuple_fields(native)->member, *object, key);
        return true;
    }
    if (catch_all != undefined_value) {
        temporary_root catch_all_root(vm, catch_all);
        // `nothing_value` in the second place tells the catch-all that this is a read; a write
        // passes the new value there.
        const value arguments[2] = {key, nothing_value};
        value result = vm.call_with_array(arguments, *object, catch_all, 2);
        // A catch-all declines by returning `nothing_value`. An undefined result still counts as
        // an answer and ends the read.
        if (result != nothing_value) {
            *out = result;
            return true;
        }
    }
    return false;
}

bool is_read_only_tuple(value tuple) {
    return integer_of(tuple_fields(tuple)->flags) & property_read_only;
}

// Returns true whenever it returns at all: a write that nothing intercepts ends as an own
// property, and refusals are raised as errors.
bool element_set_property(VM& vm, value object, value key, value v) {
    // `nothing_value` marks a read when a catch-all is called, so it must not get through as a
    // written value.
    v = nothing_to_undefined(v);
    // Tested before everything else, so a frozen element also refuses a new prototype and writes
    // that a setter would have taken.
    if (object_fields(object)->flags & object_frozen) vm.raise_error(qrl_error::frozen, object);
    if (key == prototype_key) {
        set_class_field(vm, object, v);
        return true;
    }
    temporary_root object_root(vm, object);
    temporary_root key_root(vm, key);
    temporary_root value_root(vm, v);
    resolve_style_first(object);
    value tuple = vm.find_property(object, key);
    if (!is_null_reference(tuple)) {
        // An accessor gets the write before the read-only flag is looked at. The flag therefore
        // guards plain values, which are otherwise overwritten in place.
        if (write_through_accessor(vm, tuple_fields(tuple)->member, object, key, v)) return true;
        if (is_read_only_tuple(tuple)) vm.raise_error(qrl_error::read_only_property, key);
        tuple_fields(tuple)->member = v;
        return true;
    }
    value catch_all = undefined_value;
    value current = object_fields(object)->class_value;
    for (int depth = 0; depth < class_chain_limit && is_object_like(current); ++depth) {
        // Taken before the lookup, unlike in the read: a plain member ends this loop, and the
        // catch-all of the class holding that member must still be known below.
        if (catch_all == undefined_value) catch_all = catch_all_of_class(current);
        value found = vm.find_property(current, key);
        if (!is_null_reference(found)) {
            if (write_through_accessor(vm, tuple_fields(found)->member, object, key, v))
                return true;
            // A read-only member of a class refuses the write outright, so the element cannot hide
            // it behind a property of its own.
            if (is_read_only_tuple(found)) vm.raise_error(qrl_error::read_only_property, key);
            break; // a plain member of a class is not overwritten: the write goes on below
        }
        current = object_fields(current)->class_value;
    }
    // Only an accessor can take the write at this stage. A native row that does not take it is
    // left unchanged, and the write moves on.
    value native = find_native_member(vm, object, key);
    if (!is_null_reference(native) &&
        write_through_accessor(vm, tuple_fields(native)->member, object, key, v))
        return true;
    // The catch-all sees the write before an own property is made, even when a class in the chain
    // holds a plain member with this key.
    if (catch_all != undefined_value) {
        temporary_root catch_all_root(vm, catch_all);
        const value arguments[2] = {key, v};
        if (vm.call_with_array(arguments, object, catch_all, 2) != nothing_value) return true;
    }
    // From now on reads find this property first, ahead of the classes, the native tables and the
    // catch-all.
    vm.add_property(object, key, v, 0);
    return true;
}

// An integer selects a child, and any other key is looked up as an ordinary item first. With three
// children, index 2 gives the last one, while 3 and -1 give undefined without an error.
value element_get_item(VM& vm, value object, value key) {
    html::block* element = element_in(object);
    if (is_integer(key)) {
        int32_t index = integer_of(key);
        if (!element || index < 0 || index >= element->child_count()) return undefined_value;
        html::block* child = element->child_at(index);
        return child ? vm.element_object(child) : null_value;
    }
    value own = native_get_item(vm, object, key);
    // Only a symbol can go on to the search by id, with its name as the id. An own item hides an
    // element with that id, unless the item's value is undefined, which looks the same as a
    // missing one.
    if (own != undefined_value || !is_symbol(key) || !element) return own;
    tool::ustring id = tool::from_utf8(symbol_to_string(key));
    html::block* found = element->find_by_id(id, true);
    return found ? vm.element_object(found) : undefined_value;
}

// The callers rely on this not returning: the code after each call assumes that its check has
// passed.
[[noreturn]] void raise_message(VM& vm, const tool::string& text) {
    vm.raise_error(qrl_error::message, text.c_str());
}

// The child at the index is replaced by the given element. The new element goes in first, so a
// refused insertion leaves the old child where it was.
void element_set_item(VM& vm, value object, value key, value v) {
    if (!is_integer(key)) {
        native_set_item(vm, object, key, v);
        return;
    }
    // Checked before the native pointer is taken from `v`, because `element_in` reads the value as
    // a native instance without looking at its type.
    if (!has_type_record(v, vm.element_type))
        raise_message(vm, "Integer as index is only supported for Element rvalue, not for " +
                              tool::to_utf8(vm.string_form(v)));
    html::block* element = element_in(object);
    int32_t index = integer_of(key);
    // An index equal to the child count is refused too, so an assignment replaces a child and
    // cannot append one.
    if (!element || index < 0 || index >= element->child_count())
        vm.raise_error(qrl_error::index_out_of_bounds, key);
    // The handles hold both blocks while the tree changes, so taking the old child out of its
    // parent cannot free it in the middle of the work.
    tool::handle<html::block> replacement(element_in(v));
    tool::handle<html::block> old_child(element->child_at(index));
    // Assigning a child to its own place must stop here, or the removal below would take out the
    // very element that was assigned.
    if (!replacement || replacement == old_child) return;
    if (!html::block::insert_child(element, index, replacement.ptr()))
        raise_message(vm, "Cannot insert this html block type here");
    // With children a, b, c, putting x at index 1 gives a, x, b, c and then a, x, c. The old child
    // is removed by its handle and not by index, because the insertion has shifted it, and only
    // while it still belongs to this element.
    if (old_child && old_child->parent == element)
        (void)html::block::remove_from_parent(old_child.ptr(), true);
}

bool is_child_mark(char16_t c) {
    return c >= child_mark_first && c <= child_mark_last;
}

// One step of the loop over an element: its children, or for a paragraph its text, where a
// private-use character that stands for a child gives the child and the runs between give
// Strings (a private-use character that stands for no child counts as text).
value element_next_element(VM& vm, value* position, value collection, int) {
    // `nothing_value` ends the loop. For a paragraph the position counts characters, and for other
    // elements it counts children.
    html::block* element = element_in(collection);
    if (!element) return nothing_value;
    int32_t index;
    if (!next_enumeration_index(*position, index) || index < 0) return nothing_value;
    value item;
    // The last position this step uses up. A text run moves it forward, so the next step starts
    // after the whole run.
    int32_t last = index;
    if (element->is_para()) {
        const tool::array<char16_t>& text = element->text;
        int32_t length = int32_t(text.size());
        if (index >= length) return nothing_value;
        auto child_of_mark = [&](int32_t i) -> html::block* {
            char16_t c = text[i];
            if (!is_child_mark(c)) return nullptr;
            // A mark beyond the child count gives null, which sends the caller to the text branch.
            int child = int(c - child_mark_first);
            return child < element->child_count() ? element->child_at(child) : nullptr;
        };
        if (html::block* child = child_of_mark(index)) {
            item = vm.element_object(child);
        } else {
            // For the text "ab", U+E000, "cd" with one child, the steps give "ab", child 0 and
            // "cd", with `last` at 1, 2 and 4. The run stops before any private-use character,
            // even one without a child. That character then opens the next run: "a", U+E005, "b"
            // gives "a" and then U+E005 with "b".
            while (last + 1 < length && !is_child_mark(text[last + 1]))
                ++last;
            item = vm.new_string(text.head() + index, uint32_t(last - index + 1));
        }
    } else {
        if (index >= element->child_count()) return nothing_value;
        html::block* child = element->child_at(index);
        // An empty child slot gives null and not `nothing_value`, so the loop goes on to the
        // children after it.
        item = child ? vm.element_object(child) : null_value;
    }
    set_enumeration_position(vm, position, last);
    return item;
}

// A named call that nothing else answers goes to the element's behaviours: first the raw
// script call, then by name with the arguments as variants.
bool element_call_by_name(VM& vm, value object, value name, int argument_count,
                          value* accumulator) {
    return call_behaviors_by_name(vm, element_in(object), name, argument_count, accumulator);
}

// "<" tag "#" id "." class "/" prototype-class-name ">", "<unknown>" without an element.
bool element_print(VM& vm, value v, stream& out, int) {
    html::block* element = element_in(v);
    if (!element) return out.print_string("<unknown>");
    // A `div` with id `main`, class attribute `a b` and prototype class `Panel` prints as
    // <div#main.a b/Panel>. The class attribute is printed whole, with its spaces.
    tool::string text = "<" + element->get_tag_name();
    tool::ustring id, classes;
    if (element->attributes.get(html::attr_id, id)) text += "#" + tool::to_utf8(id);
    if (element->attributes.get(html::attr_class, classes) && !classes.is_empty())
        text += "." + tool::to_utf8(classes);
    tool::string bound = class_name_text(object_fields(v)->class_value);
    if (!bound.is_empty()) text += "/" + bound;
    text += ">";
    (void)vm;
    return out.print_string(text.c_str());
}

// The address of the object is its hash: it does not move between collections while it is a
// key (the table is rehashed by the collector for address-hashed keys).
uint32_t element_hash(value v) {
    // Folds the upper half of the bits into the lower half, so both count: 0x0000000100000002
    // gives 3.
    return uint32_t(v.bits ^ (v.bits >> 32));
}

// The block is read from the old object before the copy is made, since the old storage need not
// keep its fields afterwards.
value element_copy(VM& vm, value v) {
    html::block* element = element_in(v);
    value moved = cobject_type.copy(vm, v);
    // The cache is a plain number inside the block, which the collector does not see. Without this
    // line it would go on naming the old address.
    if (element) element->script_object = moved.bits;
    return moved;
}

// The objects of the children live while their parent's object does.
void element_scan(VM& vm, void* copied) {
    // The base scan handles the object's own fields. The children's objects are reached through
    // the blocks' caches, which that scan knows nothing of.
    cobject_type.scan(vm, copied);
    html::block* element =
        static_cast<html::block*>(static_cast<native_instance_layout*>(copied)->native_pointer());
    if (!element) return;
    for (int i = element->child_count() - 1; i >= 0; --i) {
        html::block* child = element->child_at(i);
        // A child without an object is passed over; none is created during a collection.
        if (!child || !child->script_object) continue;
        value cached(child->script_object);
        // An object outside old space needs no copy. One already moved in this collection is such
        // a case, because `element_copy` has put its new address in the cache.
        if (!vm.in_old_space(reference_address(cached))) continue;
        child->script_object = vm.copy_value(cached).bits;
    }
}

// A dead object lets go of its element: the element's cache is empty again.
void element_finalize(VM&, value instance) {
    // The block is read before the pointer is cleared, because both later steps still need it.
    html::block* element = element_in(instance);
    instance_fields(instance)->set_native_pointer(nullptr);
    if (!element) return;
    // The cache is emptied only if it still names this object; a block that has since been given
    // another object keeps that one.
    if (element->script_object == instance.bits) element->script_object = 0;
    // This must come last, because giving up the reference may destroy the block.
    element->tool::resource::release();
}

// Members. `prototype` is served by the handlers; its row keeps the table's order.
value prototype_getter(VM&, value object) {
    return object_fields(object)->class_value;
}

void prototype_setter(VM& vm, value object, value v) {
    set_class_field(vm, object, v);
}

// Object's `eval` and `propertyAt` serve elements as they are.
native_function object_method(const char* name) {
    // Walks Object's method table up to the row without a name. A name that is not there gives
    // null, which would end up as the function of the element's row, so the names asked for must
    // exist in that table.
    for (native_method* row = object_class_methods(); row->name; ++row)
        if (std::strcmp(row->name, name) == 0) return row->function;
    return nullptr;
}

// The rows in the order of the class's member index; `insert` and `append` share one native.
native_method* element_methods() {
    using namespace element_members;
    // Filled on the first call, because two rows take their functions from Object's table at run
    // time. Being static, the rows outlive the registration that receives the pointer. The empty
    // row at the end marks where the table stops.
    static native_method rows[] = {
        {"this", element_construct},
        {"$", select_first_by_text},
        {"$$", select_all_by_text},
        {"$p", select_parent_by_text},
        {"$$p", select_all_parents_by_text},
        {"$is", matches_by_text},
        {"select", select_formatted},
        {"selectAll", select_all_formatted},
        {"selectParent", select_parent_formatted},
        {"match", match_formatted},
        {"update", element_update},
        {"refresh", element_refresh},
        {"find", element_find},
        {"toString", element_to_string},
        {"valueOf", element_value_of},
        {"clone", element_clone},
        {"create", element_create},
        {"box", element_box},
        {"scroll", element_scroll},
        {"scrollTo", element_scroll_to},
        {"scrollToView", element_scroll_to_view},
        {"post", element_post},
        {"postEvent", element_post_event},
        {"sendEvent", element_send_event},
        {"sendMouseEvent", element_send_mouse_event},
        {"sendKeyEvent", element_send_key_event},
        {"getState", element_get_state},
        {"setState", element_set_state},
        {"clearState", element_clear_state},
        {"insert", element_insert},
        {"append", element_insert},
        {"prepend", element_prepend},
        {"remove", element_remove},
        {"detach", element_detach},
        {"swap", element_swap},
        {"move", element_move},
        {"load", element_load},
        {"loadImage", element_load_image},
        {"graphics", element_graphics},
        {"xcall", element_xcall},
        {"popup", element_popup},
        {"closePopup", element_close_popup},
        {"clear", element_clear},
        {"url", element_url},
        {"timer", element_timer},
        {"capture", element_capture},
        {"sort", element_sort},
        {"eval", object_method("eval")},
        {"animate", element_animate},
        {"textWidth", element_text_width},
        {"textHeight", element_text_height},
        {"intrinsicWidthMin", element_intrinsic_width_min},
        {"intrinsicWidthMax", element_intrinsic_width_max},
        {"intrinsicHeight", element_intrinsic_height},
        {"propertyAt", object_method("propertyAt")},
        {"toPixels", element_to_pixels},
        {"row", table_row},
        {"column", table_column},
        {"rowY", table_row_y},
        {"columnX", table_column_x},
        {"removeColumns", table_remove_columns},
        {"removeRows", table_remove_rows},
        {"subscribe", element_subscribe},
        {"unsubscribe", element_unsubscribe},
        {"rawValue", element_raw_value},
        {"$append", element_html_append},
        {"$prepend", element_html_prepend},
        {"$content", element_html_content},
        {"$before", element_html_before},
        {"$after", element_html_after},
        {"$replace", element_html_replace},
        {"content", element_content},
        {"belongsTo", belongs_to},
        {"request", element_request},
        {},
    };
    return rows;
}

// The interior references of the object: its accessor classes.
value attributes_of(VM&, value object) {
    // Serves both the `attributes` row and the `@` row. Like the three getters below, it asks for
    // the reference anew on each read and stores nothing in the object.
    return element_accessor_value(object, element_accessor::attributes);
}
value styles_of(VM&, value object) {
    return element_accessor_value(object, element_accessor::styles);
}
value states_of(VM&, value object) {
    return element_accessor_value(object, element_accessor::states);
}
value extenders_of(VM&, value object) {
    return element_accessor_value(object, element_accessor::extenders);
}

// The rows in the order of the class's member index.
native_property element_properties[] = {
    {"root", element_members::navigation_root},
    {"parent", element_members::navigation_parent},
    {"index", element_members::navigation_index},
    {"id", element_members::navigation_id},
    {"tag", element_members::navigation_tag},
    {"next", element_members::navigation_next},
    {"prior", element_members::navigation_prior},
    {"first", element_members::navigation_first},
    {"last", element_members::navigation_last},
    {"length", element_members::navigation_length},
    {"text", element_members::content_text, element_members::content_set_text},
    {"html", element_members::content_html, element_members::content_set_html},
    {"value", element_members::content_value, element_members::content_set_value},
    {"isVisible", element_members::content_is_visible},
    {"isEnabled", element_members::content_is_enabled},
    {"outerHtml", element_members::content_outer_html, element_members::content_set_outer_html},
    {"prototype", prototype_getter, prototype_setter},
    {"enabled", element_members::content_enabled, element_members::content_set_enabled},
    {"checked", element_members::content_checked, element_members::content_set_checked},
    {"focus", element_members::content_focus, element_members::content_set_focus},
    {"current", element_members::content_current, element_members::content_set_current},
    {"expanded", element_members::content_expanded, element_members::content_set_expanded},
    {"rows", element_members::table_rows},
    {"columns", element_members::table_columns},
    {"ns", element_members::navigation_ns},
    {"attributes", attributes_of},
    {"@", attributes_of},
    {"style", styles_of},
    {"state", states_of},
    {"x", extenders_of},
    {},
};

// Each state has a bit of its own, so script can combine them: STATE_HOVER with STATE_FOCUS is 0x2
// | 0x8 = 0xA. The rows do not follow numeric order throughout, so compare a new value with the
// whole table before adding it.
native_constant element_constants[] = {
    {"STATE_LINK", make_integer(0x1)},           {"STATE_HOVER", make_integer(0x2)},
    {"STATE_ACTIVE", make_integer(0x4)},         {"STATE_FOCUS", make_integer(0x8)},
    {"STATE_VISITED", make_integer(0x10)},       {"STATE_CURRENT", make_integer(0x20)},
    {"STATE_CHECKED", make_integer(0x40)},       {"STATE_DISABLED", make_integer(0x80)},
    {"STATE_READONLY", make_integer(0x100)},     {"STATE_EXPANDED", make_integer(0x200)},
    {"STATE_COLLAPSED", make_integer(0x400)},    {"STATE_INCOMPLETE", make_integer(0x800)},
    {"STATE_ANIMATING", make_integer(0x1000)},   {"STATE_FOCUSABLE", make_integer(0x2000)},
    {"STATE_ANCHOR", make_integer(0x4000)},      {"STATE_POPUP", make_integer(0x8000000)},
    {"STATE_OWNS_POPUP", make_integer(0x10000)}, {"STATE_EMPTY", make_integer(0x40000)},
    {"STATE_BUSY", make_integer(0x80000)},       {"STATE_MOVING", make_integer(0x400000)},
    {"STATE_COPYING", make_integer(0x800000)},   {"STATE_DROP_TARGET", make_integer(0x200000)},
    {"STATE_DRAG_OVER", make_integer(0x100000)}, {"STATE_IS_RTL", make_integer(0x20000000)},
    {"STATE_IS_LTR", make_integer(0x10000000)},  {},
};

} // namespace

bool call_behaviors_by_name(VM& vm, html::block* element, value name, int argument_count,
                            value* accumulator) {
    // False tells the caller that the name is still unanswered; the accumulator has not been
    // touched.
    if (!element || !element->behaviors) return false;
    html::view* v = element->get_view();
    // Both kinds of behaviour call are made through the view, so an element outside a view answers
    // none.
    return v && call_handlers_by_name(vm, v, element, name, argument_count, accumulator);
}

bool call_handlers_by_name(VM& vm, html::view* v, html::block* element, value name,
                           int argument_count, value* accumulator) {
    // The frame: name (callee slot), `this`, class slot, then the arguments toward the top. It
    // stays on the value stack, whose values the collector keeps current, so it is read again
    // after each call that may collect.
    auto argument_at = [&](int i) { return vm.sp[argument_count - 3 - i]; };
    // The count passed in includes `this` and the class slot, so it must be at least 2. With 4
    // there are two arguments: the first is at sp[1] and the second at sp[0].
    int count = argument_count - 2;
    tool::array<uint64_t> raw;
    for (int i = 0; i < count; ++i)
        raw.push(argument_at(i).bits);
    uint64_t raw_result = 0;
    // A behaviour may take the element out of the tree, so the handle keeps the block alive across
    // both calls.
    tool::handle<html::block> held(element);
    // A behaviour that answers here ends the call, and the arguments are never converted to
    // variants.
    if (v->call_behavior_script_method(element, &vm, raw.head(), count, raw_result)) {
        *accumulator = value(raw_result);
        return true;
    }
    // The bits in `raw` are copies that the collector does not update, and the call above may have
    // caused a collection. The arguments are therefore read from the stack again and not from
    // `raw`.
    tool::array<tool::value> variants;
    for (int i = 0; i < count; ++i)
        variants.push(variant_from_script(vm, argument_at(i)));
    tool::string method = symbol_to_string(name);
    tool::value result;
    if (!v->call_behavior_method(element, method.c_str(), variants.head(), count, result))
        return false;
    *accumulator = variant_to_script(vm, result);
    return true;
}

// Handlers not set here stay as the record already has them. `copy`, `scan` and `finalizer` belong
// together, since all three maintain the block's cached object; changing one means checking the
// other two.
void install_element_handlers(type_record& record) {
    record.get_property = element_get_property;
    record.set_property = element_set_property;
    record.print = element_print;
    record.copy = element_copy;
    record.scan = element_scan;
    record.hash = element_hash;
    record.get_item = element_get_item;
    record.set_item = element_set_item;
    record.next_element = element_next_element;
    record.call_by_name = element_call_by_name;
    // Deleting a member works as on a plain object.
    record.delete_member = object_type.delete_member;
    record.finalizer = element_finalize;
}

void register_element_class(VM& vm) {
    type_record* record =
        vm.define_class(&cobject_type, "Element", element_methods(), element_properties, nullptr);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    install_element_handlers(*record);
    // Must be set before the next call, which receives only the VM and attaches its classes to the
    // `Element` record.
    vm.element_type = record;
    register_element_accessor_classes(vm);
    // The constants go on the class object, so script can read them as `Element.STATE_HOVER`, and
    // the native member search also finds them from an instance.
    vm.add_constants(record->class_object, element_constants);
}

} // namespace qrl
