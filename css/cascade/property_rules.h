// The rules of the property dispatcher for the properties that set more than one field, read
// the whole value list or need the owner document: shorthands, the box-side rule, pooled
// texts, handlers and the like.
#pragma once

#include "core/tool_string.h"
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

} // namespace html
