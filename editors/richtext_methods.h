// The rich-text editor's script methods by name: one table of rows (name, argument counts,
// handler) in the order in which the names are tried, and the dispatcher over it. A call whose
// name and argument count match no row is not handled, and the script class then reports it as
// a missing method.
#pragma once

#include "core/tool_value.h"

#include <cstdint>

namespace html {
class attribute_list;
class block;
class view;
} // namespace html

class richtext_editor;

namespace richtext_methods {

// One call as the handlers see it.
struct call {
    richtext_editor& editor;
    html::view* view;
    html::block* element;
    const tool::value* argv;
    int argc;
    tool::value& result;

    // The argument at the index; undefined past the count.
    const tool::value& arg(int i) const;
};

// A handler answers the handled flag; it sets the result or leaves it untouched.
typedef bool (*handler)(call& c);

// Any number of arguments.
constexpr int16_t any_count = 0x7FFF;

struct row {
    const char* name;
    int16_t min_args, max_args;
    handler run;
};

// The rows in the order they are tried, ending with a null name.
extern const row rows[];

// The first row whose name and argument count match runs; false when none does.
bool dispatch(richtext_editor& editor, html::view* v, html::block* element, const char* method,
              const tool::value* argv, int argc, tool::value& result);

// Helpers the rows share.
// A map, or a script object that stands where a map is accepted.
bool is_map_like(const tool::value& v);
// The attribute list of a map-like value: each key interned as an attribute name, each value
// as its text.
void attribute_list_of(const tool::value& map, html::attribute_list& out);
// Command 262 with the UTF-8 of the text; the answer.
bool insert_html(richtext_editor& editor, const tool::ustring& text);

// Rows of richtext_content_methods.cpp: loading, saving and the content map; the style rules.
bool load_html_text(call& c);
bool save_html_text(call& c);
bool load_file(call& c);
bool save_file(call& c);
bool save_content(call& c);
bool load_content(call& c);
bool add_resource(call& c);
bool get_style_rules(call& c);
bool get_style_rule(call& c);

} // namespace richtext_methods
