// Rich style records as maps from CSS property names to typed values or to CSS texts, for the
// scripts that report the styles around the selection and the sheet's rules. Both maps hold
// the same names in the same order and leave out every field that the style does not set.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "graphics/image_ref.h"
#include "richdoc/rich_style.h"

namespace rubric {

typedef tool::hash_table<tool::ustring, tool::value> css_value_map;
typedef tool::hash_table<tool::ustring, tool::ustring> css_text_map;

void style_to_css_values(const style& s, css_value_map& out);
void style_to_css_properties(const style& s, css_text_map& out);
// "url(...)" of a reference; empty for an unset one.
tool::ustring css_url_text(const html::image_ref& ref);

} // namespace rubric
