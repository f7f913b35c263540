// The HTML attributes of tables, rows and cells: the fields their hooks keep and the style
// values their presentational mapping gives.
#include "dom/html_blocks.h"
#include "dom/html_tags.h"

namespace html {

bool block_table::on_attribute_set(uint32_t attribute_id, const tool::ustring& value) {
    return block_container::on_attribute_set(attribute_id, value);
}

bool block_table::on_attribute_removed(uint32_t attribute_id) {
    return block_container::on_attribute_removed(attribute_id);
}

void block_table::apply_presentational_attributes(html::style& target) {
    block_container::apply_presentational_attributes(target);
}

void block_table_row::apply_presentational_attributes(html::style& target) {
    block::apply_presentational_attributes(target);
}

bool block_table_cell::on_attribute_set(uint32_t attribute_id, const tool::ustring& value) {
    return block_container::on_attribute_set(attribute_id, value);
}

bool block_table_cell::on_attribute_removed(uint32_t attribute_id) {
    return block_container::on_attribute_removed(attribute_id);
}

void block_table_cell::apply_presentational_attributes(html::style& target) {
    block_container::apply_presentational_attributes(target);
}

} // namespace html
