// The text and value forms of one property of a record (computed or run-time), by name or by
// property id, as hosts and scripts read styles back.
#pragma once

#include "core/tool_string.h"
#include "core/tool_value.h"
#include "css/html_style.h"

namespace html {

// The text of a property of the record: empty for an empty or unknown name; a name that begins
// with "-" is a custom property, given as its value's text (empty when unset).
tool::ustring get_style_attribute_text(const style& record, const tool::string& name);
// The value of a property: undefined for an empty name or an unset custom property.
tool::value get_style_property_value(const style& record, const tool::string& name);
// The value form of a property id: sizes and colours as their values, the other properties as
// their text (undefined when it is empty).
tool::value style_property_to_value(const style& record, int id);
// The text form of a property id; empty for unset fields and for properties without one.
tool::ustring style_property_text(const style& record, int id);
// The four margins (paddings) are equal word for word.
bool margins_all_equal(const rect_style& r);
bool paddings_all_equal(const rect_style& r);

} // namespace html
