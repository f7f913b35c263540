// The two property-map writers of rich styles over one walk of the set fields.
#include "richdoc/style_property_maps.h"

#include "css/color_values.h"
#include "css/values/keyword_values.h"

namespace rubric {

namespace {

// One property of the walk: its typed value and its text.
struct property_sink {
    virtual ~property_sink() = default;
    // Each property arrives in both forms, so that one walk can feed both maps; a sink keeps the
    // form it needs and ignores the other.
    virtual void put(const char* name, const tool::value& v, const tool::ustring& text) = 0;
};

void put_text(property_sink& out, const char* name, const tool::ustring& text) {
    // For properties without a typed form, the value is simply the text as a string.
    out.put(name, tool::value::make_string(text), text);
}

void put_size(property_sink& out, const char* name, const html::size_value& s) {
    // The value is made from the whole size, the text from its primary part alone. An undefined
    // size leaves the property out of the map.
    if (!s.is_undefined()) out.put(name, s.to_value(), s.primary.to_text());
}

void put_color(property_sink& out, const char* name, uint32_t color) {
    if (color != no_color) out.put(name, html::color_to_value(color), html::color_to_text(color));
}

void put_keyword(property_sink& out, const char* name, int32_t code, int32_t unset,
                 tool::ustring (*text)(int32_t)) {
    // The marker for "not set" is a parameter because the fields differ: undefined_code, 0 or 255.
    // A text_align of 0 is left out, while a direction of 0 is written, since its marker is 255.
    if (code != unset) put_text(out, name, text(code));
}

// The set fields of a style, in the order both maps keep.
void walk_style(const style& s, property_sink& out) {
    const char_style& c = s.chars;
    const para_style& p = s.para;
    const box_style& b = s.box;
    if (!c.font_family.is_empty()) put_text(out, "font-family", tool::ustring(c.font_family));
    put_size(out, "font-size", c.font_size);
    // Three states in one field: 255 is not set, 0 is normal, and any other number is italic.
    if (c.font_style != 255) put_text(out, "font-style", c.font_style ? u"italic" : u"normal");
    // The weight is an integer in the value map and its decimal text in the text map, so it cannot
    // go through put_text.
    if (c.font_weight != undefined_code)
        out.put("font-weight", tool::value::make_int(c.font_weight),
                html::int_to_text(c.font_weight));
    put_size(out, "line-height", c.line_height);
    put_keyword(out, "text-decoration", c.text_decoration, undefined_code,
                html::text_decoration_text);
    put_keyword(out, "white-space", c.white_space, undefined_code, html::white_space_text);
    put_color(out, "color", c.color);
    put_keyword(out, "vertical-align", b.vertical_align, 0, html::align_text);
    put_keyword(out, "text-align", c.text_align, 0, html::align_text);
    put_keyword(out, "direction", p.direction, 255, html::direction_text);
    // Unlike the sizes sent through put_size, the indent is a string in both maps.
    if (!p.text_indent.is_undefined())
        put_text(out, "text-indent", p.text_indent.primary.to_text());
    if (p.list_style_image != -1)
        put_text(out, "list-style-image",
                 html::float_to_text(double(uint32_t(p.list_style_image))));
    put_keyword(out, "list-style-type", p.list_style_type, undefined_code,
                html::list_style_type_text);
    put_keyword(out, "list-style-position", p.list_style_position, 255,
                html::list_style_position_text);
    // Of the background colours, the first alone is written.
    put_color(out, "background-color", b.background_colors[0]);
    // The same condition as the guard in css_url_text, negated, so the empty string that function
    // can return is never written. Change the two together.
    if (b.background_image.table() || b.background_image.index() == -1)
        put_text(out, "background-image", css_url_text(b.background_image));
    put_keyword(out, "background-attachment", b.background_attachment, undefined_code,
                html::background_attachment_text);
    put_keyword(out, "background-repeat", b.background_repeat, undefined_code,
                html::background_repeat_text);
    // Both axes must be set, since the property is one text with x before y; with just one of them
    // set nothing is written.
    if (b.background_position_x.primary.unit > 0 && b.background_position_y.primary.unit > 0) {
        tool::ustring text = b.background_position_x.primary.to_text();
        text += tool::ustring(u" ");
        text += b.background_position_y.primary.to_text();
        put_text(out, "background-position", text);
    }
    // The name tables below all run left, top, right, bottom and are indexed together with the
    // style's four-element arrays, so their order must match the order of the sides there.
    static const char* const widths[4] = {"border-width-left", "border-width-top",
                                          "border-width-right", "border-width-bottom"};
    static const char* const colors[4] = {"border-color-left", "border-color-top",
                                          "border-color-right", "border-color-bottom"};
    static const char* const styles[4] = {"border-style-left", "border-style-top",
                                          "border-style-right", "border-style-bottom"};
    static const char* const paddings[4] = {"padding-left", "padding-top", "padding-right",
                                            "padding-bottom"};
    static const char* const margins[4] = {"margin-left", "margin-top", "margin-right",
                                           "margin-bottom"};
    // One loop for each property rather than one for each side: all four widths come before the
    // first colour. Merging the loops would change the order of the walk.
    for (int i = 0; i < 4; ++i)
        put_size(out, widths[i], b.border_widths[i]);
    for (int i = 0; i < 4; ++i)
        put_color(out, colors[i], b.border_colors[i]);
    for (int i = 0; i < 4; ++i)
        put_keyword(out, styles[i], b.border_styles[i], undefined_code, html::border_style_text);
    for (int i = 0; i < 4; ++i)
        put_size(out, paddings[i], b.paddings[i]);
    for (int i = 0; i < 4; ++i)
        put_size(out, margins[i], b.margins[i]);
    put_size(out, "width", b.width);
    put_size(out, "height", b.height);
    put_size(out, "border-spacing", b.border_spacing);
    put_keyword(out, "float", b.float_side, undefined_code, html::float_side_text);
}

} // namespace

tool::ustring css_url_text(const html::image_ref& ref) {
    // A reference with neither a table nor the index -1 gives an empty text. Otherwise the URL is
    // put between the brackets as it stands, without quotes: a.png becomes url(a.png).
    if (!ref.table() && ref.index() != -1) return tool::ustring();
    tool::ustring text(u"url(");
    text += tool::ustring(ref.url());
    text += tool::ustring(u")");
    return text;
}

// The map is not cleared first, so entries already in it for properties that this style leaves
// unset remain.
void style_to_css_values(const style& s, css_value_map& out) {
    struct sink : property_sink {
        css_value_map& map;
        explicit sink(css_value_map& m) : map(m) {}
        void put(const char* name, const tool::value& v, const tool::ustring&) override {
            // The names are narrow literals, so they pass through tool::string to become the wide
            // keys of the map.
            map.set(tool::ustring(tool::string(name)), v);
        }
    } values(out);
    walk_style(s, values);
}

// Uses the same walk as style_to_css_values, so both maps get the same names under the same
// conditions. A property added to walk_style appears in both. Here too, earlier entries in the map
// are kept.
void style_to_css_properties(const style& s, css_text_map& out) {
    struct sink : property_sink {
        css_text_map& map;
        explicit sink(css_text_map& m) : map(m) {}
        void put(const char* name, const tool::value&, const tool::ustring& text) override {
            map.set(tool::ustring(tool::string(name)), text);
        }
    } texts(out);
    walk_style(s, texts);
}

} // namespace rubric
