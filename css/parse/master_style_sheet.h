// The style that exists before any document sheet: the process-wide master style sheet (built
// in, replaceable and extendable by the host), the per-view sheet and the default style of each
// element kind.
#pragma once

#include "core/tool_resource.h"

namespace html {

class document;
class style;
class style_set;

// The master document: the holder of the master style set, with the URL "res:master.css",
// built from the built-in sheet on first use (once, whichever thread asks first).
tool::handle<document> master_document();

// Replaces the master sheet with the UTF-8 text (append false) or adds the text's rules after
// the master's own (append true). A replacement is parsed apart and then takes the place of
// the master as a whole, under a lock.
void set_master_css(const char* start, const char* end, bool append);

// Replaces the rules of the document's own style set (its constants stay) with the UTF-8
// text; its messages name the base URL, or the document's URL when that is null or empty.
void set_view_css(document* d, const char* start, const char* end, const char* base_url);

// Builds the default style of every element kind once and gives it to its row of the
// element-definition table.
void default_tag_styles();
// The default style of a tag, the table built first when needed; an id past the last row
// gives the last row's style, a negative id the first row's.
style* default_tag_style(int tag_id);

} // namespace html
