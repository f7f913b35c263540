// The rules of the property dispatcher for the properties that set more than one field, read
// the whole value list or need the owner document: shorthands, the box-side rule, pooled
// texts, handlers and the like.
#pragma once

#include "core/tool_string.h"
#include "css/parse/css_properties.h"
#include "css/values/keyword_values.h"

namespace html {

class document;
class style;

// What a rule works on: the owner that resolves images and cursors (may be null), the base
// URL, the record and the declaration's values (at least one).
struct property_rule_context {
    document* owner;
    const tool::string& base_url;
    style& record;
    value_list items;
};

// Applies the rule of the id; ids of single-field properties and those without effect do
// nothing.
void apply_property_rule(property_rule_context& c, int id);
// For a rule that sets only fixed fields of the record whatever the values: those fields of the
// record and their number (at most css_max_property_fields); -1 for any other rule.
int property_rule_fields(int id, style& record, void* (&fields)[css_max_property_fields]);

} // namespace html
