// The built-in class `Array`: its constructor, the methods that read, grow, shrink, search,
// slice, sort and transform arrays, the properties `length`, `first` and `last`, and `new` on
// the class.
//
// Methods that call script (sort with a comparator, map, filter, reduce) may collect at every
// call: the array, the function and every value they keep are roots, and elements are read
// again after each call, since the script may also change the array under them.
#include "script/vm/arrays.h"

#include "script/vm/builtins.h"
#include "script/vm/handlers.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"

#include "core/tool_string.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace qrl {

namespace {

// The arguments after `this` and the class slot of the running native call.
int value_argument_count(VM& vm) {
    return vm.arguments.count > 2 ? vm.arguments.count - 2 : 0;
}
value value_argument(VM& vm, int i) {
    return vm.argument(3 + i);
}

// `this` of the methods that read their arguments themselves: an Array-based value.
value array_this(VM& vm) {
    value self = vm.argument(1);
    if (!is_array(self)) vm.raise_wrong_type(self);
    return self;
}

// A length that growth can reach: past it, the array could not be allocated anyway.
int32_t checked_length(VM& vm, int64_t n) {
    if (n > INT32_MAX / 8) vm.raise_out_of_memory();
    return int32_t(n);
}

// Appends one value at the end (the caller keeps `array` a root).
void append(VM& vm, value& array, value v) {
    temporary_root root(vm, v);
    int32_t length = vm.array_length(array);
    vm.array_resize(array, checked_length(vm, int64_t(length) + 1));
    vm.array_set(array, length, v);
}

// The values of the arguments from the first one given, Array arguments spread.
void gather_spread(VM& vm, int first, value_list& out) {
    for (int i = first; i < value_argument_count(vm); ++i) {
        value v = value_argument(vm, i);
        if (!is_array(v)) {
            out.values().push(nothing_to_undefined(v));
            continue;
        }
        for (int32_t k = 0; k < vm.array_length(value_argument(vm, i)); ++k)
            out.values().push(vm.array_get(value_argument(vm, i), k));
    }
}

value construct(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &array_type);
    temporary_root root(vm, self);
    int n = value_argument_count(vm);
    vm.array_resize(self, n);
    value* elements = vm.array_elements(self);
    for (int i = 0; i < n; ++i)
        elements[i] = nothing_to_undefined(value_argument(vm, i));
    array_mark_modified(self);
    return self;
}

// toString, valueOf and join: the elements' texts between separators.
value join(VM& vm) {
    value self;
    const char16_t* units = nullptr;
    int32_t count = 0;
    vm.parse_arguments("V=*|S#", &self, &array_type, &units, &count);
    tool::ustring separator = units ? tool::ustring(units, count) : tool::ustring(u",");
    temporary_root root(vm, self);
    string_stream out;
    // The text as far as it could be printed: a value nested too deep is cut.
    for (int32_t i = 0; i < vm.array_length(self); ++i) {
        if (i > 0)
            static_cast<void>(
                out.print_range(separator.c_str(), separator.c_str() + separator.length()));
        static_cast<void>(vm.print_value(out, vm.array_get(self, i)));
    }
    return out.to_value(vm);
}

value clone(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &array_type);
    return vm.array_clone(self);
}

// Adds the arguments (at least one) at the end or, with at_start, before the elements;
// answers the last argument.
value add_arguments(VM& vm, bool at_start) {
    int n = value_argument_count(vm);
    if (n < 1) vm.raise_bad_argument_count();
    value self = array_this(vm);
    temporary_root root(vm, self);
    int32_t length = vm.array_length(self);
    vm.array_resize(self, checked_length(vm, int64_t(length) + n));
    value* elements = vm.array_elements(self);
    int32_t at = length;
    if (at_start) {
        std::memmove(elements + n, elements, size_t(length) * sizeof(value));
        at = 0;
    }
    for (int i = 0; i < n; ++i)
        elements[at + i] = nothing_to_undefined(value_argument(vm, i));
    return value_argument(vm, n - 1);
}

// Removes the last element or, with first, the first one and answers it; nothing when empty.
value remove_end(VM& vm, bool first) {
    value self = array_this(vm);
    temporary_root root(vm, self);
    int32_t length = vm.array_length(self);
    if (length == 0) return nothing_value;
    value* elements = vm.array_elements(self);
    value removed = elements[first ? 0 : length - 1];
    if (first) std::memmove(elements, elements + 1, size_t(length - 1) * sizeof(value));
    vm.array_resize(self, length - 1);
    return removed;
}

// At least one value; answers the last one.
value push(VM& vm) {
    return add_arguments(vm, false);
}

value unshift(VM& vm) {
    return add_arguments(vm, true);
}

value pop(VM& vm) {
    return remove_end(vm, false);
}

value shift(VM& vm) {
    return remove_end(vm, true);
}

// Without arguments the array itself; otherwise a new array of its elements and the
// arguments, Array arguments spread.
value concat(VM& vm) {
    value self = array_this(vm);
    if (value_argument_count(vm) == 0) return self;
    temporary_root root(vm, self);
    value_list values(vm);
    gather_spread(vm, 0, values);
    int32_t length = vm.array_length(self);
    value result = vm.new_array(checked_length(vm, int64_t(length) + values.values().size()));
    value* to = vm.array_elements(result);
    const value* from = vm.array_elements(self);
    std::copy(from, from + length, to);
    std::copy(values.values().begin(), values.values().end(), to + length);
    return result;
}

value reverse(VM& vm) {
    value self = array_this(vm);
    array_layout* a = array_storage(vm, self);
    std::reverse(a->elements(), a->elements() + a->length);
    array_mark_modified(self);
    return self;
}

value slice(VM& vm) {
    value self;
    int32_t start = 0, end = -1;
    vm.parse_arguments("V=*i|i", &self, &array_type, &start, &end);
    return vm.array_slice_range(self, start, end);
}

// Removes count elements from start (answered as a new array) and puts the items, Array items
// spread, in their place.
value splice(VM& vm) {
    value self;
    int32_t start = 0, count = -1;
    int rest = vm.parse_arguments("V=*i|i", &self, &array_type, &start, &count);
    temporary_root root(vm, self);
    int32_t length = vm.array_length(self);
    int32_t from, to;
    if (!array_slice_bounds(length, start, -1, from, to)) return undefined_value;
    if (count < 0 || int64_t(from) + count > length) count = length - from;
    value removed = vm.array_slice_range(self, from, from + count);
    temporary_root removed_root(vm, removed);
    value_list items(vm);
    if (rest > 0) gather_spread(vm, value_argument_count(vm) - rest, items);
    int32_t m = items.values().size();
    length = vm.array_length(self);
    if (from + count > length) return removed;
    int32_t new_length = checked_length(vm, int64_t(length) - count + m);
    if (new_length > length) vm.array_resize(self, new_length);
    value* elements = vm.array_elements(self);
    std::memmove(elements + from + m, elements + from + count,
                 size_t(length - from - count) * sizeof(value));
    std::copy(items.values().begin(), items.values().end(), elements + from);
    if (new_length < length) vm.array_resize(self, new_length);
    array_mark_modified(self);
    return removed;
}

// The non-recursive quicksort over a list of values that the collector updates: an explicit
// stack of half-open ranges, median-of-three partitions of ranges above 9 elements, insertion
// sort below. Every index stays within the list whatever the order answers, so a comparator
// that contradicts itself leaves the elements in some order but never reads outside.
class sorter {
public:
    sorter(VM& vm, tool::array<value>& list, value* comparator)
        : vm_(vm), list_(list), comparator_(comparator) {}

    void sort() {
        const int n = list_.size();
        std::vector<std::pair<int, int>> pending;
        int lo = 0, hi = n;
        for (;;) {
            while (hi - lo > insertion_limit)
                partition(lo, hi, pending);
            insertion_sort(lo, hi);
            if (pending.empty()) return;
            lo = pending.back().first;
            hi = pending.back().second;
            pending.pop_back();
        }
    }

private:
    static constexpr int insertion_limit = 9;

    // Splits [lo, hi): the larger part goes on the stack, the smaller becomes [lo, hi).
    void partition(int& lo, int& hi, std::vector<std::pair<int, int>>& pending) {
        const int n = list_.size();
        swap(lo + (hi - lo) / 2, lo);
        int i = lo + 1, j = hi - 1;
        if (before(j, i)) swap(i, j);
        if (before(lo, i)) swap(lo, i);
        if (before(j, lo)) swap(j, lo);
        for (;;) {
            while (i + 1 < n && before(++i, lo)) {
            }
            while (j - 1 >= 0 && before(lo, --j)) {
            }
            if (i > j) break;
            swap(i, j);
        }
        if (j < 0) j = 0;
        swap(lo, j);
        std::pair<int, int> left{lo, j}, right{i, hi};
        if (left.second - left.first > right.second - right.first) std::swap(left, right);
        pending.push_back(right);
        lo = left.first;
        hi = left.second;
    }

    void insertion_sort(int lo, int hi) {
        for (int k = lo + 1; k < hi; ++k)
            for (int m = k; m > lo && before(m, m - 1); --m)
                swap(m, m - 1);
    }

    // Element a sorts before element b: the comparator answers an Integer below 0, or without
    // one the value ordering in its sorting mode.
    bool before(int a, int b) {
        if (!comparator_)
            return vm_.compare_values(compare_mode::order_by_hash, list_[a], list_[b]) < 0;
        value pair[2] = {list_[a], list_[b]};
        value answer = vm_.call_with_array(pair, null_value, *comparator_, 2);
        return is_integer(answer) && integer_of(answer) < 0;
    }

    void swap(int a, int b) { std::swap(list_[a], list_[b]); }

    VM& vm_;
    tool::array<value>& list_;
    value* comparator_;
};

value sort(VM& vm) {
    value self;
    value comparator = nothing_value;
    vm.parse_arguments("V=*|V", &self, &array_type, &comparator);
    bool with_comparator = comparator != nothing_value;
    if (with_comparator && !is_function(comparator)) vm.raise_wrong_type(comparator);
    temporary_root self_root(vm, self);
    temporary_root comparator_root(vm, comparator);
    value_list list(vm);
    int32_t length = vm.array_length(self);
    const value* elements = vm.array_elements(self);
    list.values().append(elements, length);
    sorter(vm, list.values(), with_comparator ? &comparator : nullptr).sort();
    // The comparator may have changed the array's length meanwhile.
    int32_t count = std::min(vm.array_length(self), list.values().size());
    std::copy(list.values().begin(), list.values().begin() + count, vm.array_elements(self));
    array_mark_modified(self);
    return self;
}

value index_of(VM& vm) {
    value self, target, not_found = make_integer(-1);
    vm.parse_arguments("V=*V|V", &self, &array_type, &target, &not_found);
    temporary_root self_root(vm, self);
    temporary_root target_root(vm, target);
    temporary_root not_found_root(vm, not_found);
    for (int32_t i = 0; i < vm.array_length(self); ++i)
        if (vm.values_equal(vm.array_get(self, i), target)) return make_integer(i);
    return not_found;
}

value last_index_of(VM& vm) {
    value self, target, not_found = make_integer(-1);
    vm.parse_arguments("V=*V|V", &self, &array_type, &target, &not_found);
    temporary_root self_root(vm, self);
    temporary_root target_root(vm, target);
    temporary_root not_found_root(vm, not_found);
    for (int32_t i = vm.array_length(self) - 1; i >= 0; --i)
        if (i < vm.array_length(self) && vm.values_equal(vm.array_get(self, i), target))
            return make_integer(i);
    return not_found;
}

value remove(VM& vm) {
    value self;
    int32_t index = 0;
    vm.parse_arguments("V=*i", &self, &array_type, &index);
    temporary_root root(vm, self);
    if (index < 0 || index >= vm.array_length(self)) return nothing_value;
    value element = vm.array_get(self, index);
    temporary_root element_root(vm, element);
    array_delete(vm, self, make_integer(index));
    return element;
}

value remove_by_value(VM& vm) {
    value self, target;
    vm.parse_arguments("V=*V", &self, &array_type, &target);
    temporary_root self_root(vm, self);
    temporary_root target_root(vm, target);
    for (int32_t i = 0; i < vm.array_length(self); ++i) {
        value element = vm.array_get(self, i);
        temporary_root element_root(vm, element);
        if (vm.values_equal(element, target) && i < vm.array_length(self)) {
            array_delete(vm, self, make_integer(i));
            return element;
        }
    }
    return nothing_value;
}

// map and filter: the function called with (element, index, array) for each element, with the
// given `this` or the current namespace.
enum class transform { map, filter };

value transform_elements(VM& vm, transform kind) {
    value self, function, this_value = null_value;
    int rest =
        vm.parse_arguments("V=*V=|V", &self, &array_type, &function, &function_type, &this_value);
    if (rest < 0 || this_value == nothing_value) this_value = null_value;
    temporary_root self_root(vm, self);
    temporary_root function_root(vm, function);
    temporary_root this_root(vm, this_value);
    value result = vm.new_array(0);
    temporary_root result_root(vm, result);
    for (int32_t i = 0; i < vm.array_length(self); ++i) {
        value element = vm.array_get(self, i);
        temporary_root element_root(vm, element);
        value call[3] = {element, make_integer(i), self};
        value answer = vm.call_with_array(call, this_value, function, 3);
        if (kind == transform::map) {
            if (answer != nothing_value) append(vm, result, answer);
        } else if (vm.is_truthy(answer)) {
            append(vm, result, element);
        }
    }
    return result;
}

value map(VM& vm) {
    return transform_elements(vm, transform::map);
}
value filter(VM& vm) {
    return transform_elements(vm, transform::filter);
}

// reduce and reduceRight: the accumulator through calls (accumulator, element, index, array).
value fold(VM& vm, bool from_right) {
    value self, function, initial = nothing_value;
    int rest =
        vm.parse_arguments("V=*V=|V", &self, &array_type, &function, &function_type, &initial);
    temporary_root self_root(vm, self);
    temporary_root function_root(vm, function);
    int32_t length = vm.array_length(self);
    value accumulator = initial;
    temporary_root accumulator_root(vm, accumulator);
    int32_t i = from_right ? length - 1 : 0;
    const int32_t step = from_right ? -1 : 1;
    if (rest < 0) {
        if (length == 0) return undefined_value;
        accumulator = vm.array_get(self, i);
        i += step;
    }
    for (; i >= 0 && i < vm.array_length(self); i += step) {
        value call[4] = {accumulator, vm.array_get(self, i), make_integer(i), self};
        accumulator = vm.call_with_array(call, null_value, function, 4);
    }
    return accumulator;
}

value reduce(VM& vm) {
    return fold(vm, false);
}
value reduce_right(VM& vm) {
    return fold(vm, true);
}

// Properties. Read on a value that is not an array (the class object itself) they answer
// `undefined`.

value length_getter(VM& vm, value self) {
    return is_array(self) ? make_integer(vm.array_length(self)) : undefined_value;
}

void length_setter(VM& vm, value self, value v) {
    if (!is_array(self)) vm.raise_wrong_type(self);
    if (!is_integer(v)) vm.raise_wrong_type(v);
    vm.array_resize(self, integer_of(v));
}

value first_getter(VM& vm, value self) {
    if (!is_array(self)) return undefined_value;
    const array_layout* a = array_storage(vm, self);
    return a->length ? a->elements()[0] : nothing_value;
}

value last_getter(VM& vm, value self) {
    if (!is_array(self)) return undefined_value;
    const array_layout* a = array_storage(vm, self);
    return a->length ? a->elements()[a->length - 1] : nothing_value;
}

// Writing the first or last element of an empty array makes it one element long first.
void store_at_end(VM& vm, value self, value v, bool last) {
    if (!is_array(self)) vm.raise_wrong_type(self);
    temporary_root self_root(vm, self);
    temporary_root value_root(vm, v);
    if (vm.array_length(self) == 0) vm.array_resize(self, 1);
    vm.array_set(self, last ? vm.array_length(self) - 1 : 0, v);
}

void first_setter(VM& vm, value self, value v) {
    store_at_end(vm, self, v, false);
}
void last_setter(VM& vm, value self, value v) {
    store_at_end(vm, self, v, true);
}

native_method methods[] = {
    {"this", construct},
    {"toLocaleString", print_this_for_display},
    {"toString", join},
    {"valueOf", join},
    {"join", join},
    {"clone", clone},
    {"push", push},
    {"unshift", unshift},
    {"pop", pop},
    {"shift", shift},
    {"concat", concat},
    {"reverse", reverse},
    {"slice", slice},
    {"splice", splice},
    {"sort", sort},
    {"indexOf", index_of},
    {"lastIndexOf", last_index_of},
    {"remove", remove},
    {"removeByValue", remove_by_value},
    {"map", map},
    {"filter", filter},
    {"reduce", reduce},
    {"reduceRight", reduce_right},
    {},
};

native_property properties[] = {
    {"length", length_getter, length_setter},
    {"first", first_getter, first_setter},
    {"last", last_getter, last_setter},
    {},
};

} // namespace

value array_new_instance(VM& vm, value) {
    return vm.new_array(0);
}

void create_array_class(VM& vm) {
    vm.builtin_classes[int(builtin_class::Array)] =
        vm.define_builtin_class(vm.global_namespace(), "Array", array_type);
    vm.add_methods(vm.builtin_classes[int(builtin_class::Array)], methods);
    vm.add_properties(vm.builtin_classes[int(builtin_class::Array)], properties);
}

} // namespace qrl
