// The presentational attributes that the image and the widget share.
#include "layout/replaced/replaced_attributes.h"

#include "css/values/attribute_parsers.h"
#include "dom/html_tags.h"

namespace html {

// Writes into the caller's style record from the default branch of the caller's own attribute
// switch, so an id unknown to both is dropped silently. Each value replaces what the record held.
size_value attribute_pixels(const tool::ustring& text) {
    int32_t n = parse_int_attribute(tool::string(text));
    return size_value::from_pixels(n == attribute_not_a_number ? 0 : n);
}

void apply_replaced_attribute(rect_style& r, const attribute_list::pair& a) {
    switch (a.id) {
    case attr_vspace:
        r.margin[side_top] = r.margin[side_bottom] = attribute_pixels(a.value);
        break;
    case attr_hspace:
        r.margin[side_left] = r.margin[side_right] = attribute_pixels(a.value);
        break;
    case attr_border:
        for (size_value& border : r.border_width)
            border = attribute_pixels(a.value);
        break;
    case attr_align: {
        int code = parse_align_keyword(tool::string(a.value));
        // Codes 1 and 3 make a float, stored as 1 and 2; the name is cleared so that none set
        // earlier stays beside the new code.
        if (code == 1 || code == 3) {
            r.float_code = code == 1 ? 1 : 2;
            r.float_name = tool::string();
        } else {
            r.vertical_align = code;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace html
