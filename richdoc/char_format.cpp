// The inline-element edits of character records (FONT attributes, removing elements) and the
// inline elements' own attributes applied to a style.
#include "richdoc/char_record.h"

#include "dom/html_tags.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_sheet_parser.h"
#include "richdoc/style_pool.h"

namespace rubric {

namespace {

// Edits the inline elements covering a character and applies such an element's attributes to a
// style. The three FONT setters share one path: take the attributes of the present FONT, change
// one in a local list, and let replace_element register the result with the document and push it
// as the innermost element. The character record holds only ids, so every look at a tag goes
// through the document's table. apply_attributes is the other direction, from an element's
// attributes to the style's values.
bool set_font_attribute(char_record& r, document& d, uint32_t id, const tool::ustring& text) {
    html::attribute_list list;
    if (inline_element* font = d.inline_element_of(r.element_with_tag(d, rich_font)))
        list = font->attributes;
    // The empty text removes the attribute, and a FONT left without attributes goes.
    if (!text.is_empty())
        list.set(id, text);
    else
        (void)list.remove(id);
    if (list.size() == 0) return r.remove_tag(d, rich_font);
    return r.replace_element(d, rich_font, list);
}

// The decimal integer at the start of a text after its sign; 0 without digits.
int32_t leading_integer(const tool::ustring& text) {
    int i = 0;
    bool negative = false;
    if (i < text.length() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int32_t n = 0;
    for (; i < text.length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        if (n < 100000) n = n * 10 + (text[i] - u'0');
    return negative ? -n : n;
}

} // namespace

uint16_t char_record::element_with_tag(document& d, uint32_t tag) const {
    for (int slot = 1; slot <= 3; ++slot) {
        uint16_t id = element(slot);
        // Filled slots come first, so an empty one ends the search.
        if (!id) return 0;
        inline_element* e = d.inline_element_of(id);
        if (e && e->tag == tag) return id;
    }
    return 0;
}

bool char_record::remove_tag(document& d, uint32_t tag) {
    uint16_t id = element_with_tag(d, tag);
    // The test for 0 is needed, since remove_element would match 0 with an empty slot and report a
    // removal.
    return id && remove_element(id);
}

bool char_record::clear_elements(document& d) {
    bool removed = false;
    // Goes inwards to outwards because remove_element moves the inner ids down one slot. With 5, 7
    // and a link 9, the link stays, removing 7 moves it to slot 2 and removing 5 to slot 1; no
    // slot is missed.
    for (int slot = 3; slot >= 1; --slot) {
        uint16_t id = element(slot);
        if (!id) continue;
        inline_element* e = d.inline_element_of(id);
        if (e && e->tag == rich_a) continue;
        // The call stands before the ||, so it still runs once removed is true.
        removed = remove_element(id) || removed;
    }
    return removed;
}

// The result does not tell success, here and in the next two: with attributes left it is true only
// if the outermost element was pushed out, otherwise it tells whether a FONT was removed.
bool char_record::set_font_color(document& d, const tool::ustring& text) {
    return set_font_attribute(*this, d, html::attr_color, text);
}

bool char_record::set_font_face(document& d, const tool::ustring& text) {
    return set_font_attribute(*this, d, html::attr_face, text);
}

bool char_record::set_font_size(document& d, const tool::ustring& text) {
    return set_font_attribute(*this, d, html::attr_size, text);
}

bool char_record::replace_element(document& d, uint32_t tag,
                                  const html::attribute_list& attributes) {
    // Removing first frees a slot, so in a full record the new element takes the place of the old
    // one and the outermost id is kept.
    remove_tag(d, tag);
    int id = d.add_inline_element(tag, attributes);
    return push_element(uint16_t(id));
}

bool inline_element::apply_attributes(document* doc, style& s) {
    // Elements other than FONT contribute only their style attribute, parsed as CSS declarations
    // into s, and answer false; a FONT answers true even if it has no attributes.
    if (tag != rich_font) {
        tool::ustring text = attributes.value_or_empty(html::attr_style);
        if (text.is_empty()) return false;
        tool::array<char16_t> chars;
        chars.append(text.c_str(), text.length());
        style_sheet* sheet = doc ? &doc->sheet() : nullptr;
        style_sheet scratch;
        // The parser reads from chars, which therefore has to outlive it. Without a document an
        // empty local sheet stands in.
        rich_css_parser parser(tool::slice<char16_t>(chars.head(), chars.size()),
                               doc ? doc->base_url() : tool::string(), sheet ? *sheet : scratch,
                               doc ? doc->owner() : nullptr);
        (void)parser.parse_declarations(s);
        return false;
    }
    tool::ustring face, size, color;
    if (attributes.get(html::attr_face, face))
        s.chars.font_family = system_font_name_pool().intern(tool::string(face));
    if (attributes.get(html::attr_size, size)) {
        int32_t n = leading_integer(size);
        // The sign decides the unit, not the number: \"+2\" is stored as the number 2 and \"2\" as
        // the keyword 2.
        if (!size.is_empty() && (size[0] == u'+' || size[0] == u'-'))
            s.chars.font_size.set(n, html::unit_number);
        else
            s.chars.font_size.set(n, html::unit_keyword);
    }
    if (attributes.get(html::attr_color, color))
        parse_color_text(s.chars.color, tool::string(color));
    return true;
}

} // namespace rubric
