// Run-time styles: the element's run-time record that hosts and scripts change property by
// property, each change asking the view for an update; setting a property from its text and
// removing one from a record.
#include "css/cascade/runtime_styles.h"

#include "css/html_style.h"
#include "css/parse/css_parser.h"
#include "css/parse/css_properties.h"
#include "css/parse/css_value_lists.h"
#include "css/values/property_fields.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/view_services.h"

namespace html {

namespace {

// Switches on the field's kind to write its unset value. The pointer is cast without a check, so
// the kind in a row must match the real type of the field it gives.
void reset_field(style& s, const property_field& f) {
    void* p = f.field(s);
    switch (f.kind) {
    case field_kind::size:
        static_cast<size_value*>(p)->clear();
        break;
    case field_kind::color:
        *static_cast<uint32_t*>(p) = NO_COLOR;
        break;
    // The unset code comes from the row because it differs between fields: the record uses both
    // UNDEFINED_INT and UNDEFINED_CODE_255.
    case field_kind::code:
        *static_cast<int32_t*>(p) = f.unset;
        break;
    case field_kind::string8:
        *static_cast<tool::string*>(p) = tool::string();
        break;
    case field_kind::string16:
        *static_cast<tool::ustring*>(p) = tool::ustring();
        break;
    case field_kind::image:
        *static_cast<image_ref*>(p) = image_ref();
        break;
    }
}

void clear_sizes(size_value* values, int count) {
    for (int i = 0; i < count; ++i)
        values[i].clear();
}

void reset_colors(uint32_t* colors, int count) {
    for (int i = 0; i < count; ++i)
        colors[i] = NO_COLOR;
}

// Leaves the layer's offset and transformation alone; remove_property clears those under their own
// property ids.
void reset_layer(image_layer& layer) {
    layer.image = image_ref();
    layer.attachment = UNDEFINED_INT;
    layer.repeat = UNDEFINED_INT;
    clear_sizes(layer.position, 4);
}

void reset_border_side(rect_style& r, int side) {
    r.border_color[side] = NO_COLOR;
    r.border_width[side].clear();
    r.border_style[side] = UNDEFINED_INT;
}

} // namespace

// A property with a row in the field table is reset through reset_field; only the others, such as
// shorthands, reach the switch. An unknown name returns early with the record and its hash
// untouched. A case must reset each field its property sets, or part of the value would survive
// the removal.
void style::remove_property(const tool::string& property_name) {
    const int id = css_property_code_of(property_name);
    if (id < 0) return;
    if (const property_field* f = find_property_field(id)) {
        // A row flagged field_keep keeps its value on removal, yet the hash is still set to 0.
        if (!(f->flags & field_keep)) reset_field(*this, *f);
        hash = 0;
        return;
    }
    char_style& c = chars;
    rect_style& r = rect;
    switch (id) {
    case prop_font:
        c.font_family = tool::string();
        c.font_size.clear();
        c.font_style = UNDEFINED_CODE_255;
        c.font_weight = UNDEFINED_INT;
        c.line_height.clear();
        break;
    case prop_background:
        reset_colors(r.background_corner_colors, 4);
        reset_layer(r.background);
        break;
    case prop_background_position:
        clear_sizes(r.background.position, 4);
        break;
    case prop_background_offset:
        clear_sizes(r.background.offset, 4);
        break;
    case prop_foreground:
        reset_layer(r.foreground);
        break;
    case prop_foreground_position:
        clear_sizes(r.foreground.position, 4);
        break;
    case prop_foreground_offset:
        clear_sizes(r.foreground.offset, 4);
        break;
    case prop_background_color:
        reset_colors(r.background_corner_colors, 4);
        break;
    case prop_border:
        for (int side = 0; side < 4; ++side)
            reset_border_side(r, side);
        break;
    case prop_border_left:
        reset_border_side(r, side_left);
        break;
    case prop_border_top:
        reset_border_side(r, side_top);
        break;
    case prop_border_right:
        reset_border_side(r, side_right);
        break;
    case prop_border_bottom:
        reset_border_side(r, side_bottom);
        break;
    case prop_border_color:
        reset_colors(r.border_color, 4);
        break;
    case prop_border_style:
        for (int side = 0; side < 4; ++side)
            r.border_style[side] = UNDEFINED_INT;
        break;
    case prop_border_width:
        clear_sizes(r.border_width, 4);
        break;
    case prop_margin:
        clear_sizes(r.margin, 4);
        break;
    case prop_padding:
        clear_sizes(r.padding, 4);
        break;
    case prop_hit_margin:
        clear_sizes(r.hit_margin, 4);
        break;
    case prop_list_style:
        para.list_style_image = image_ref();
        para.list_style_position = UNDEFINED_CODE_255;
        para.list_style_type = UNDEFINED_INT;
        break;
    case prop_size:
        r.width.clear();
        r.height.clear();
        break;
    case prop_overflow:
        r.overflow_x = r.overflow_y = UNDEFINED_INT;
        break;
    case prop_outline:
        r.outline_color = NO_COLOR;
        r.outline_width.clear();
        r.outline_style = UNDEFINED_INT;
        r.outline_offset.clear();
        break;
    case prop_outline_shift:
        r.outline_shift_x.clear();
        r.outline_shift_y.clear();
        break;
    case prop_border_spacing:
        r.border_spacing_x.clear();
        r.border_spacing_y.clear();
        break;
    case prop_text_selection:
        c.selection_color = c.selection_background_color = NO_COLOR;
        break;
    case prop_context_menu:
        r.context_menu_selector = tool::string();
        r.context_menu_url = tool::string();
        break;
    case prop_flow:
        r.flow = flow_value();
        break;
    case prop_float:
        // The value is spread over a code and a name, so clearing only one would leave the other
        // in the record.
        r.float_code = UNDEFINED_INT;
        r.float_name = tool::string();
        break;
    case prop_opacity:
        r.opacity = UNDEFINED_OPACITY;
        break;
    case prop_mapping:
        c.mapping = 0;
        break;
    case prop_background_image_transformation:
        r.background.transformation.release();
        r.background.transformation_continues = 0;
        break;
    case prop_foreground_image_transformation:
        r.foreground.transformation.release();
        r.foreground.transformation_continues = 0;
        break;
    default:
        // The distance from prop_on_hover_on is the index: that id gives handlers[0], the next one
        // handlers[1]. The ids and the array must therefore keep the same order. An id outside
        // this range changes no field.
        if (id >= prop_on_hover_on && id <= prop_on_animation_start)
            actions.handlers[id - prop_on_hover_on].release();
        break;
    }
    hash = 0;
}

// The text holds only the value; the property name goes separately to parse_and_apply_declaration.
// The parser gets pointers into the text's own buffer. The document may be null, and the
// declaration is then applied without a style set.
void style::set_property_text(document* d, const tool::string& property_name,
                              const tool::ustring& text) {
    const char16_t* start = text.c_str();
    css_parser parser =
        parse_style_sheet(tool::string(), start, start + text.length(), d, tool::string(text), 1);
    parse_and_apply_declaration(*this, parser, property_name, d ? d->style_set() : nullptr);
    hash = 0;
}

// --- The element's run-time style ---

namespace {

// Asks the element's view for an update and drops the element's style, so that the next query
// computes it again; without a document nothing happens.
void request_update(block* e, bool relayout) {
    document* d = e->get_document();
    if (!d) return;
    // A document without a view gets no update request, but the element's style is still dropped.
    if (view* v = d->get_view()) services_of(v)->request_element_update(e, relayout);
    e->drop_style();
}

// Creates the record on the first change and returns the same one afterwards.
style& ensure_runtime_style(block* e) {
    if (!e->runtime_style) e->runtime_style = new style();
    return *e->runtime_style;
}

} // namespace

void block::set_style_attribute(const tool::string& name, const tool::ustring& text) {
    html::style& r = ensure_runtime_style(this);
    r.set_property_text(get_document(), name, text);
    // affects_layout is asked of the whole record after the change, so properties set earlier at
    // run time count too, not just this one.
    request_update(this, r.affects_layout());
}

void block::set_style_property(const tool::string& name, const tool::value& value) {
    html::style& r = ensure_runtime_style(this);
    document* d = get_document();
    apply_css_declaration(d, d ? d->url() : tool::string(), &r, name, &value, 1);
    // Needed here because the declaration is applied directly; set_style_attribute leaves this
    // step to set_property_text.
    r.hash = 0;
    request_update(this, r.affects_layout());
}

// Applies the pairs to one record and asks for a single update at the end. An undefined value
// removes its property. An empty array still creates the record and asks for the update.
void block::set_style_properties(const tool::array<style_property_pair>& pairs) {
    // Read before the loop because a removal can take out the property that affected layout, and
    // the record would no longer show it afterwards. A missing record counts as false.
    const bool before = runtime_style && runtime_style->affects_layout();
    html::style& r = ensure_runtime_style(this);
    document* d = get_document();
    // Runs from the last pair to the first, so of two pairs with the same name the earlier one
    // wins: with width 10 at index 0 and width 20 at index 1, 20 is applied first and 10 then
    // replaces it.
    for (int i = pairs.size() - 1; i >= 0; --i) {
        const style_property_pair& p = pairs[i];
        if (p.value.is_undefined())
            r.remove_property(p.name);
        else
            apply_css_declaration(d, d ? d->url() : tool::string(), &r, p.name, &p.value, 1);
    }
    r.hash = 0;
    request_update(this, before || r.affects_layout());
}

void block::remove_style_property(const tool::string& name) {
    if (!runtime_style) return;
    // Must be read while the property is still in the record, for the same reason as in
    // set_style_properties.
    const bool before = runtime_style->affects_layout();
    runtime_style->remove_property(name);
    request_update(this, before);
}

} // namespace html
