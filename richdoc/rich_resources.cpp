// Images embedded in the head of a rich HTML export: which resources a mode embeds and the
// SCRIPT element of type "text/base64" that carries one.
#include "richdoc/rich_html_writer.h"

#include "core/tool_base64.h"
#include "graphics/gool_image.h"

namespace rubric {

namespace {

// Hands base64 text straight to the stream's byte operation.
class byte_sink : public tool::byte_output {
public:
    explicit byte_sink(html::ostream& out) : out_(out) {}
    bool write(const char* chars, int count) override {
        out_.write_bytes(chars, count);
        return true;
    }

private:
    html::ostream& out_;
};

} // namespace

void write_embedded_resource(html_writer& w, const tool::string& url, gool::image* image) {
    (void)url; // the element names its image by id and content-disposition
    w.new_line(2);
    if (!image) return;
    tool::string mime, extension;
    tool::array<uint8_t> bytes = image->get_data(mime, extension);
    if (bytes.is_empty() || mime.is_empty()) return;
    w.open_start_tag(rich_script);
    w.write_attribute("type", "text/base64");
    w.write_attribute("content-type", mime);
    w.write_attribute("content-disposition", image->url);
    w.write_attribute("id", image->name);
    w.write_text(">");
    w.line_start = false;
    w.new_line(0);
    w.line_start = false;
    byte_sink sink(*w.stream);
    tool::base64_encode(sink, bytes.begin(), bytes.size());
    w.new_line(2);
    w.write_end_tag(rich_script);
}

void write_embedded_resources(html_writer& w) {
    html::image_table& entries = w.resources().entries();
    for (int i = entries.size() - 1; i >= 0; --i) {
        html::image_entry& entry = entries[i];
        if (!entry.image) continue;
        if (!w.embed_local_files && is_file_resource(entry)) continue;
        bool chosen = w.mode == export_embed_all ||
                      ((w.mode == export_embed_local || w.mode == export_embed_local_2) &&
                       (entry.url.like("cid:*") || entry.url.like("file:*")));
        if (chosen) write_embedded_resource(w, entry.url, entry.image);
    }
}

} // namespace rubric
