// Loading style sheets from outside the sheet being read: imported sheets, the sheets of
// style and link elements, and the sheets that frames and the print pager add to their
// documents.
#pragma once

#include "core/tool_resource.h"
#include "core/tool_string.h"

class css_parser;

namespace html {

class block;
class document;

// The most bytes of fonts that the @font-face rules of one remote document install.
constexpr int64_t max_document_font_bytes = int64_t(16) << 20;

// Reads the sheet at the URL (resolved against the sheet being read) into the document's own
// style set with the origin key and the condition. An import of a sheet that is already being
// read on the way here, or one deeper than max_css_import_depth, is reported and skipped; a
// URL the document may not load is reported and skipped; a fetch that brings nothing is
// silent. A sheet over HTTP is asked for asynchronously and read when it arrives (the document
// restyled). True when a sheet was read now.
bool import_style_sheet(css_parser& parser, const tool::string& origin_key, const tool::string& url,
                        const char16_t* condition, int condition_length);

// The sheet of a style or link element: its text (from line on), or, when the element names
// a URL ("href" of a link, "src" of a style element), the sheet fetched from there; its
// "media" attribute is the condition. Needs the element's document and its view; the view
// then updates the document. True when a sheet was read.
bool load_element_style_sheet(block* element, int line, const tool::ustring& text);
// The origin key of a style or link element's rules: one character, the element's style
// serial, which orders its sheet among the document's others.
tool::string element_origin_key(const block* element);

// What adds sheets to a document from outside (a frame, the print pager): the document and
// the origin key of the next sheet, one character that each sheet advances.
struct style_sheet_loader {
    tool::handle<document> target;
    int counter = 'A';
};
// Asks the document's view for the sheet at the URL and reads it into the document's own
// style set, now or, over HTTP, when it arrives (the document restyled); true when it was read
// or is on its way.
bool load_style_sheet_url(style_sheet_loader& loader, const tool::string& url);

// UTF-8 sheet bytes as UTF-16, a leading byte-order mark dropped.
void decode_style_sheet(const uint8_t* bytes, int count, tool::array<char16_t>& out);

} // namespace html
