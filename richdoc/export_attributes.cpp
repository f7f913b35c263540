// The attributes nodes, tables and cells write for their start tags in an HTML export: what
// they were read with, the sizes the rulers set, the spans, and background images entered in
// the writer's resources (an embedded one written as its "cid:" URL).
#include "richdoc/rich_nodes.h"

#include "dom/html_tags.h"
#include "richdoc/rich_html_writer.h"

namespace rubric {

namespace {

// The style's background image registered with the writer; an image with a content id is
// registered under its "cid:" URL, which then becomes the background attribute when asked.
void register_background(const node_base& n, html::attribute_list& out, html_writer& writer,
                         bool write_cid) {
    style* s = n.style_record();
    if (!s) return;
    gool::image* image = s->box.background_image.image();
    if (!image) return;
    if (image->name.is_empty()) {
        writer.register_resource(s->box.background_image.url(), image);
        return;
    }
    tool::string cid = "cid:" + image->name;
    writer.register_resource(cid, image);
    if (write_cid) (void)out.set(html::attr_background, tool::ustring(cid));
}

// A size setting as an attribute value: whole pixels, or a percentage; empty when unset.
tool::ustring size_text(const html::size_value& v) {
    if (v.is_undefined()) return tool::ustring();
    if (v.primary.unit == html::unit_percent)
        return tool::ustring(tool::string(tool::int_text(v.primary.percent()).chars()) + "%");
    if (!v.primary.is_fixed() || v.primary.is_auto()) return tool::ustring();
    return tool::ustring(tool::string(tool::int_text(v.absolute_pixels(0)).chars()));
}

void set_size(html::attribute_list& out, uint32_t id, const html::size_value& v) {
    tool::ustring text = size_text(v);
    if (!text.is_empty()) (void)out.set(id, text);
}

void set_span(html::attribute_list& out, uint32_t id, int32_t span) {
    if (span > 1)
        (void)out.set(id, tool::ustring(tool::string(tool::int_text(span).chars())));
    else
        (void)out.remove(id);
}

} // namespace

void node_base::write_attributes(html::attribute_list& out, html_writer& writer) const {
    export_attributes(out);
    register_background(*this, out, writer, false);
}

void table::write_attributes(html::attribute_list& out, html_writer& writer) const {
    export_attributes(out);
    set_size(out, html::attr_width, width_setting);
    set_size(out, html::attr_height, height_setting);
    register_background(*this, out, writer, true);
}

void cell::write_attributes(html::attribute_list& out, html_writer& writer) const {
    export_attributes(out);
    set_span(out, html::attr_rowspan, row_span);
    set_span(out, html::attr_colspan, col_span);
    register_background(*this, out, writer, true);
}

} // namespace rubric
