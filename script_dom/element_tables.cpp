// The table access of `Element`: the `rows` and `columns` counts, the cells of a row or a
// column, the extents of a row or a column, and the removal of rows and columns, all through
// the element's layout-manager grid.
#include "script_dom/element_members.h"

#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "script/vm/vm.h"
#include "view/html_view.h"

namespace qrl {
namespace element_members {

namespace {

// The element of `this` with the index argument, or null when there is no element or view.
html::block* element_with_index(VM& vm, int32_t& index) {
    value self;
    (void)vm.parse_arguments("V=*i", &self, vm.element_type, &index);
    html::block* element = element_in(self);
    return view_of(element) ? element : nullptr;
}

// The cells as objects, `null` for an empty slot.
value cells_array(VM& vm, const tool::array<tool::handle<html::block>>& cells) {
    value list = vm.new_array(cells.size());
    temporary_root list_root(vm, list);
    for (int i = 0; i < cells.size(); ++i)
        vm.array_set(list, i, object_or_null(vm, cells[i].ptr()));
    return list;
}

// (size, first pixel) of an extent.
value extent_list(VM& vm, const gool::range& extent) {
    int32_t size = extent.end < extent.start ? 0 : extent.end - extent.start + 1;
    return value_list(vm, {make_integer(size), make_integer(extent.start)});
}

using removal = bool (*)(html::block_table* table, int index);

bool remove_row(html::block_table* table, int index) {
    if (index >= table->manager_item_count()) return false;
    (void)table->remove_rows(index);
    return true;
}

bool remove_column(html::block_table* table, int index) {
    if (index >= table->manager_row_count()) return false;
    return table->remove_columns(index);
}

value remove_lines(VM& vm, removal remove) {
    value self;
    int32_t index = 0, count = 1;
    (void)vm.parse_arguments("V=*i|i", &self, vm.element_type, &index, &count);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v || element->class_number() != html::class_table || count < 1 || index < 0)
        return undefined_value;
    auto* table = static_cast<html::block_table*>(element);
    tool::handle<html::block> held(element);
    int removed = 0;
    for (int i = 0; i < count && remove(table, index); ++i)
        ++removed;
    if (removed == 0) return undefined_value;
    (void)table->rebuild_grid_if_dirty(v);
    v->request_element_update(element, true);
    return undefined_value;
}

} // namespace

value table_rows(VM&, value object) {
    html::block* element = element_in(object);
    return element ? make_integer(element->manager_item_count()) : null_value;
}

value table_columns(VM&, value object) {
    html::block* element = element_in(object);
    return element ? make_integer(element->manager_row_count()) : null_value;
}

value table_row(VM& vm) {
    int32_t index = 0;
    html::block* element = element_with_index(vm, index);
    if (!element) return undefined_value;
    if (index < 0 || index >= element->manager_item_count()) return null_value;
    tool::array<tool::handle<html::block>> cells;
    element->manager_item_at(index, cells);
    return cells_array(vm, cells);
}

value table_column(VM& vm) {
    int32_t index = 0;
    html::block* element = element_with_index(vm, index);
    if (!element) return undefined_value;
    if (index < 0 || index >= element->manager_row_count()) return null_value;
    tool::array<tool::handle<html::block>> cells;
    element->manager_items(index, cells);
    return cells_array(vm, cells);
}

value table_row_y(VM& vm) {
    int32_t index = 0;
    html::block* element = element_with_index(vm, index);
    if (!element || index < 0 || index >= element->manager_item_count()) return undefined_value;
    gool::range extent;
    if (!element->manager_item_position(index, extent)) return undefined_value;
    return extent_list(vm, extent);
}

value table_column_x(VM& vm) {
    int32_t index = 0;
    html::block* element = element_with_index(vm, index);
    if (!element || index < 0 || index >= element->manager_row_count()) return undefined_value;
    gool::range extent;
    if (!element->manager_row_extent(index, extent)) return undefined_value;
    return extent_list(vm, extent);
}

value table_remove_rows(VM& vm) {
    return remove_lines(vm, remove_row);
}

value table_remove_columns(VM& vm) {
    return remove_lines(vm, remove_column);
}

} // namespace element_members
} // namespace qrl
