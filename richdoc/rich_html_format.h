// The rich editor's "HTML Format" texts: built from a rich export or from given HTML, and the
// header read before a fragment is pasted. The writer and the header reader are the
// clipboard's own (view/clipboard), run with the rich editor's options.
#pragma once

#include "core/tool_string.h"
#include "richdoc/rich_visitor.h"

class editor_view;

namespace rubric {

// The export of the visitor in mode 1 (head, absolute URLs) after the 97-byte header, then
// CR LF; the fragment is the export's marked one, or a plain-text document's text. Empty when
// the text cannot be made.
tool::string make_html_format(editor_view* owner, visitor& v);
// The HTML inside "<rubric><body>" after the header, with each fragment marker it lacks added.
tool::string make_html_format_from_text(const char* html);
// The header's four offsets and SourceUrl (%XX escapes decoded, kept UTF-8). False, with the
// offsets not to be used, when the header lacks one before the text ends or its offsets do not
// stand in order within the text: 0 <= StartHTML <= StartFragment <= EndFragment <= EndHTML <=
// the text's length.
bool parse_html_format(const tool::string& text, int& start_html, int& end_html,
                       int& start_fragment, int& end_fragment, tool::string& source_url);

// A letter or digit by the system's character types (C1_ALPHA or C1_DIGIT), an underscore or
// an apostrophe: what word-wise caret motion keeps together.
bool is_word_char_by_os_type(char16_t c);

} // namespace rubric
