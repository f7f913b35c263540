// The navigation properties of `Element` (root, parent, index, id, tag, siblings, children,
// namespace) and its selections: the stringizer queries `$`, `$$`, `$p`, `$$p`, `$is`, the
// formatted `select`, `selectAll`, `selectParent`, `match`, and `belongsTo`.
#include "script_dom/element_members.h"

#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "script/vm/symbols.h"
#include "script/vm/type_record.h"
#include "script/vm/vm.h"
#include "view/html_view.h"

namespace qrl {
namespace element_members {

namespace {

html::wchars chars_of(const tool::ustring& text) {
    return html::wchars(text.c_str(), size_t(text.length()));
}

// At least one argument after `this` and the class slot.
void require_arguments(VM& vm, int first_slot) {
    if (vm.arguments.count < first_slot) vm.raise_bad_argument_count();
}

// The stringizer methods: `this` checked, then the query text.
html::block* stringizer_self(VM& vm, tool::ustring& selector) {
    require_arguments(vm, 3);
    html::block* element = vm.element_of(vm.argument(1));
    selector = printed_arguments(vm, 3);
    return element;
}

// Every element under the root (the root excluded) whose id attribute is the text, in document
// order; the visitor stops when the callback answers true.
class id_walk : public html::element_visitor {
public:
    id_walk(html::block* root, const tool::ustring& id) : root_(root), id_(id) {}
    bool visit(html::block* element) override {
        if (element == root_) return false;
        tool::ustring found;
        if (!element->attributes.get(html::attr_id, found) || found != id_) return false;
        matches.push(element);
        return stop_at_first;
    }
    tool::array<tool::handle<html::block>> matches;
    bool stop_at_first = false;

private:
    html::block* root_;
    tool::ustring id_;
};

constexpr int walk_depth_limit = 65535;

// The matches of a `select`/`selectAll` selector argument: a symbol compares ids (its name is
// never read as selector text), a String is formatted with the arguments that follow it.
void formatted_matches(VM& vm, html::block* root, int slot, bool first_only,
                       tool::array<tool::handle<html::block>>& out) {
    value selector = vm.argument(slot);
    if (is_symbol(selector)) {
        id_walk walk(root, value_to_ustring(selector));
        walk.stop_at_first = first_only;
        (void)root->walk_pre_order(walk, walk_depth_limit);
        out = walk.matches;
        return;
    }
    if (!is_string(selector)) vm.raise_expected_type(selector, "string or symbol");
    tool::ustring text = formatted_argument(vm, slot);
    if (first_only) {
        if (html::block* found = html::select_first(root, chars_of(text))) out.push(found);
        return;
    }
    html::select_all(out, root, chars_of(text));
}

bool is_function_value(value v) {
    return is_function(v);
}

html::block* element_of_member(value object) {
    return element_in(object);
}

} // namespace

value navigation_root(VM& vm, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    return object_or_null(vm, element->get_document());
}

value navigation_parent(VM& vm, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    return object_or_null(vm, element->parent);
}

value navigation_index(VM&, value object) {
    html::block* element = element_of_member(object);
    if (!element || !element->parent) return undefined_value;
    return make_integer(element->parent->position_of_child(element));
}

value navigation_id(VM& vm, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    return vm.new_string_from_ustring(element->get_id());
}

value navigation_tag(VM& vm, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    return vm.new_string_from_cstr(element->get_tag_name().c_str());
}

namespace {
html::block* child_or_null(html::block* parent, int index) {
    if (!parent || index < 0 || index >= parent->child_count()) return nullptr;
    return parent->child_at(index);
}
} // namespace

value navigation_next(VM& vm, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    if (!element->parent) return null_value;
    int index = element->parent->position_of_child(element);
    return object_or_null(vm, child_or_null(element->parent, index + 1));
}

value navigation_prior(VM& vm, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    if (!element->parent) return null_value;
    int index = element->parent->position_of_child(element);
    return object_or_null(vm, child_or_null(element->parent, index - 1));
}

value navigation_first(VM& vm, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    return object_or_null(vm, child_or_null(element, 0));
}

value navigation_last(VM& vm, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    return object_or_null(vm, child_or_null(element, element->child_count() - 1));
}

value navigation_length(VM&, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    return make_integer(element->child_count());
}

value navigation_ns(VM&, value object) {
    html::block* element = element_of_member(object);
    if (!element) return undefined_value;
    html::document* d = element->get_document();
    if (!d || d->script_namespace().is_empty()) return null_value;
    return d->script_namespace().get();
}

namespace {

// The queries by selector text, from the element: the first match under it, every match under
// it, the nearest match from it upwards, every match upwards, the element alone.
enum class query { first, all, parent, all_parents, self };

value run_query(VM& vm, html::block* root, query q, const tool::ustring& selector) {
    if (!root) return undefined_value;
    html::wchars text = chars_of(selector);
    html::block* found = nullptr;
    switch (q) {
    case query::first:
        found = html::select_first(root, text);
        break;
    case query::parent:
        found = html::select_parent(root, text);
        break;
    case query::self:
        return html::select_parent(root, text, 1) ? true_value : false_value;
    case query::all:
    case query::all_parents: {
        tool::array<tool::handle<html::block>> matches;
        if (q == query::all)
            html::select_all(matches, root, text);
        else
            html::select_all_parents(matches, root, text);
        return array_of_elements(vm, matches);
    }
    }
    return found ? vm.element_object(found) : undefined_value;
}

value stringizer_query(VM& vm, query q) {
    tool::ustring selector;
    html::block* element = stringizer_self(vm, selector);
    return run_query(vm, element, q, selector);
}

} // namespace

value select_first_by_text(VM& vm) {
    return stringizer_query(vm, query::first);
}

value select_all_by_text(VM& vm) {
    return stringizer_query(vm, query::all);
}

value select_parent_by_text(VM& vm) {
    return stringizer_query(vm, query::parent);
}

value select_all_parents_by_text(VM& vm) {
    return stringizer_query(vm, query::all_parents);
}

value matches_by_text(VM& vm) {
    return stringizer_query(vm, query::self);
}

value select_formatted(VM& vm) {
    require_arguments(vm, 3);
    html::block* element = vm.element_of(vm.argument(1));
    value function = vm.argument(3);
    bool with_function = is_function_value(function);
    if (with_function) require_arguments(vm, 4);
    if (!element) return undefined_value;
    tool::handle<html::block> held(element);
    tool::array<tool::handle<html::block>> found;
    formatted_matches(vm, element, with_function ? 4 : 3, !with_function, found);
    if (!with_function) return found.size() ? vm.element_object(found[0].ptr()) : undefined_value;
    temporary_root function_root(vm, function);
    for (int i = 0; i < found.size(); ++i) {
        value item = vm.element_object(found[i].ptr());
        if (vm.call_with_array(&item, undefined_value, function, 1) == true_value) break;
    }
    return make_integer(0);
}

value select_all_formatted(VM& vm) {
    require_arguments(vm, 3);
    html::block* element = vm.element_of(vm.argument(1));
    if (!element) return undefined_value;
    tool::array<tool::handle<html::block>> found;
    formatted_matches(vm, element, 3, false, found);
    return array_of_elements(vm, found);
}

value select_parent_formatted(VM& vm) {
    require_arguments(vm, 3);
    html::block* element = vm.element_of(vm.argument(1));
    value function = vm.argument(3);
    bool with_function = is_function_value(function);
    if (with_function) require_arguments(vm, 4);
    if (!element) return undefined_value;
    tool::handle<html::block> held(element);
    tool::ustring selector = formatted_argument(vm, with_function ? 4 : 3);
    if (!with_function) return run_query(vm, element, query::parent, selector);
    tool::array<tool::handle<html::block>> found;
    html::select_all_parents(found, element, chars_of(selector));
    temporary_root function_root(vm, function);
    for (int i = 0; i < found.size(); ++i) {
        if (found[i].ptr() == element) continue;
        value item = vm.element_object(found[i].ptr());
        value answer = vm.call_with_array(&item, undefined_value, function, 1);
        if (answer != nothing_value && vm.is_truthy(answer)) break;
    }
    return make_integer(0);
}

value match_formatted(VM& vm) {
    require_arguments(vm, 3);
    html::block* element = vm.element_of(vm.argument(1));
    return run_query(vm, element, query::self, formatted_argument(vm, 3));
}

value belongs_to(VM& vm) {
    value self, other;
    bool through_owners = false;
    (void)vm.parse_arguments("V=*V=|B", &self, vm.element_type, &other, vm.element_type,
                             &through_owners);
    html::block* element = element_in(self);
    html::block* ancestor = element_in(other);
    if (!element || !ancestor) return undefined_value;
    html::view* v = through_owners ? element->get_view() : nullptr;
    for (html::block* step = v ? v->logical_parent_of(element) : element->parent; step;
         step = v ? v->logical_parent_of(step) : step->parent)
        if (step == ancestor) return true_value;
    return false_value;
}

namespace {
// The element that `self` names in the calling script's namespace.
html::block* behavior_root(VM& vm, tool::ustring& selector) {
    require_arguments(vm, 3);
    selector = printed_arguments(vm, 3);
    value self = nothing_value;
    if (!vm.get_variable(symbol_value_from_cstr("self"), &self)) return nullptr;
    return vm.element_of_or_null(self);
}
} // namespace

value behavior_select_first(VM& vm) {
    tool::ustring selector;
    html::block* root = behavior_root(vm, selector);
    return run_query(vm, root, query::first, selector);
}

value behavior_select_all(VM& vm) {
    tool::ustring selector;
    html::block* root = behavior_root(vm, selector);
    return run_query(vm, root, query::all, selector);
}

} // namespace element_members
} // namespace qrl
