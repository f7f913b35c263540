// The parse state of style-sheet text: the scanner with the sheet's url, document, origin key,
// style set and @media condition, and the guard that a compile step installs on it.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "css/css_scanner.h"
#include "css/html_style_sheet.h"

namespace html {

class document;
class style_set;
class css_parse_scope;

// Lives for one parse on its caller's stack. The text belongs to the caller and must outlive
// the parser.
class css_parser : public css_scanner {
public:
    // A parser over the text of a document's sheet (the document may be null); its style set
    // is the document's own.
    css_parser(const tool::string& origin_key, tool::slice<char16_t> text, document* owner,
               const tool::string& url, int first_line);
    css_parser(const css_parser&) = delete;
    css_parser& operator=(const css_parser&) = delete;

    // The name of the text for messages and the base of its URLs (the sheet's URL, "all" for
    // a "style" attribute).
    tool::string url;
    // Whose element definitions, images and style set are used.
    document* doc;
    // The ordering key of the rules being read.
    tool::string origin_key;
    // The set whose constants values read: the document's own, or an @set block's own while
    // its body is read.
    style_set* styles;
    // The condition of the @media block being read, or empty.
    tool::handle<style_sheet> condition;
    // The innermost compile step running on the parser, or null.
    css_parse_scope* current_scope = nullptr;
};

// Installed by a compile step for its extent: it holds the object being compiled and a scratch
// buffer, and restores the owner's previous scope when it ends.
class css_parse_scope {
public:
    css_parse_scope(css_parser& owner, tool::resource* compiled)
        : object(compiled), owner_(owner), saved_(owner.current_scope) {
        owner.current_scope = this;
    }
    ~css_parse_scope() { owner_.current_scope = saved_; }
    css_parse_scope(const css_parse_scope&) = delete;
    css_parse_scope& operator=(const css_parse_scope&) = delete;

    tool::handle<tool::resource> object;
    tool::array<char16_t> buffer;

private:
    css_parser& owner_;
    css_parse_scope* saved_;
};

} // namespace html
