// Saving the editor view's document as rich HTML, to a file or into memory.
#include "editors/editor_view.h"

#include "core/tool_url.h"
#include "dom/html_writer.h"
#include "richdoc/rich_html_writer.h"

namespace {

// Writes the document twice with one writer: the first pass, thrown away, fills the writer's
// resource table, so that the second pass's head embeds what its body refers to.
void write_two_passes(editor_view* view, rubric::visitor& v, html::ostream& out, int mode) {
    tool::array<uint8_t> discarded;
    html::ostream_buffer first(discarded);
    rubric::html_writer writer(view, first);
    writer.embed_local_files = view->may_use_local_files();
    rubric::write_rich_html(writer, v, mode);
    writer.stream = &out;
    v.to_start();
    rubric::write_rich_html(writer, v, mode);
}

} // namespace

bool editor_view::save_file(const tool::ustring& path) {
    if (!document_) return false;
    html::ostream_file out(path);
    if (!out.is_open()) return false;
    const char16_t byte_order_mark = 0xFEFF;
    out.write_chars(&byte_order_mark, 1);
    document_->set_base_url("file://" + tool::url_escape(path.c_str(), true));
    // Mode 2, not the plain mode: images pasted into the document live only in it, and are
    // kept in the file's head so that a reload finds them.
    rubric::visitor v(document_);
    write_two_passes(this, v, out, rubric::export_embed_local);
    if (is_editable()) undo_stack_->clear();
    return true;
}

bool editor_view::save_html(tool::array<uint8_t>& out, const tool::string& base_url, int mode) {
    if (!document_) return false;
    tool::string saved_url = document_->base_url();
    if (!base_url.is_empty()) document_->set_base_url(base_url);
    rubric::marked_document_visitor v(document_, selection_start(), selection_end());
    out.clear();
    html::ostream_buffer stream(out);
    write_two_passes(this, v, stream, mode);
    out.push(0);
    if (!base_url.is_empty()) document_->set_base_url(saved_url);
    return true;
}
