// The parse state of style-sheet text.
#include "css/css_parser.h"

#include "dom/html_document.h"

namespace html {

css_parser::css_parser(const tool::string& origin_key_, tool::slice<char16_t> text, document* owner,
                       const tool::string& url_, int first_line)
    : css_scanner(text, url_, first_line), url(url_), doc(owner), origin_key(origin_key_),
      styles(owner ? owner->style_set() : nullptr) {}

} // namespace html
