// The rich document written as HTML of a fixed shape: the writer context (escaping, line breaks
// and indentation, inline element switching, the head with its embedded resources, fragment and
// selection markers) and a walk that reports the same structure to a callback object.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "dom/html_writer.h"
#include "richdoc/char_record.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/rich_visitor.h"
#include "richdoc/url_image_table.h"

#include <cstdint>

class editor_view;

namespace gool {
class image;
}

namespace rubric {

class document;
struct bookmark;

// Export modes of write_rich_html.
enum export_mode : int32_t {
    export_plain = 0,         // head only for a whole document, relative URLs
    export_absolute = 1,      // head always, absolute URLs
    export_embed_local = 2,   // as plain, with cid: and file: images embedded in the head
    export_embed_local_2 = 3, // the same
    export_embed_all = 4,     // as plain, with every image embedded
    export_fragment_only = 5, // no head and no fragment markers (but round a cell range)
};

// White-space modes of the text being written.
enum white_space_mode : int32_t {
    white_space_normal = 0,
    white_space_pre = 1,
    white_space_plain = 2
};

// One export: lives on the caller's stack. The resource table is not cleared between calls: an
// export that embeds images writes twice with one writer, the second head seeing what the
// first body registered.
class html_writer {
public:
    html_writer(editor_view* owner, html::ostream& stream);
    html_writer(const html_writer&) = delete;
    html_writer& operator=(const html_writer&) = delete;
    ~html_writer() = default;

    // Markup bytes (ASCII, or UTF-8 already) straight to the stream.
    html::ostream& write_text(const char* text);
    html::ostream& write_text(const char* text, int count);
    // Hands the pending text to the stream's text operation.
    void flush();
    // A line break and level times two spaces, unless one was just written.
    void new_line(int level);
    void write_start_tag(uint32_t tag, bool empty);
    void open_start_tag(uint32_t tag);
    void write_end_tag(uint32_t tag);
    // The tag with the node's attributes (write_attributes): href and src as URLs, the
    // physical sizes left out; "/>" when empty.
    void write_node_start_tag(node_base* n, bool empty);
    void write_node_end_tag(node_base* n);
    void write_inline_start_tag(inline_element* e);
    void write_inline_end_tag(inline_element* e);
    // A space, the name and the quoted value (escaped); the bare name for an empty value.
    void write_attribute(const char* name, const tool::string& utf8_value);
    void write_attribute_w(const char* name, const tool::ustring& value);
    // The URL made absolute (mode 1) or relative to the document URL (a last "/" removed);
    // nothing for an empty URL. URLs stay UTF-8 throughout.
    void write_url_attribute(const char* name, const tool::string& url);
    static tool::ustring title(document* d);
    void write_head();

    // Enters the image under the URL (a second entry of the URL replaces the image).
    void register_resource(const tool::string& url, gool::image* image);
    url_image_table& resources() { return resources_; }

    // The walk's parts (write_rich_html runs them).
    void write_range(visitor& v, node* stop);
    void write_paragraph(visitor& v, paragraph* p);
    void write_paragraph_content(visitor& v, paragraph* p);
    void write_preformatted(visitor& v, node* stop);
    void write_table(visitor& v, table* given, bool cell_range);
    void write_cell_content(visitor& v, node* c);
    void write_position(visitor& v);
    void write_object(node* n);
    void switch_inline_elements(const char_record& next);

    html::ostream* stream = nullptr;
    document* doc = nullptr;
    editor_view* owner = nullptr;
    char_record current_record;
    tool::array<char16_t> pending_text;
    int32_t space_run = 0;
    int32_t white_space = white_space_normal;
    int32_t mode = export_plain;
    int32_t table_indent = 0;
    bool line_start = false;
    bool whole_document = false; // the walk's enumerator covers the whole document
    // Off for a confined document's export: no image from a local file is embedded.
    bool embed_local_files = true;
    tool::string generator = "torvin:richtext";

private:
    struct open_block;
    // The node at the visitor's position: true when it stays open for the range to fill.
    bool write_node(visitor& v);
    bool write_element_start(visitor& v, node* e);
    void write_table_start(table* given);
    void write_cell_start(open_block& t, node* c);
    bool write_single_paragraph_cell(visitor& v, node* c);
    void write_table_position(visitor& v, tool::array<open_block>& open);
    void write_escaped_value(const char16_t* chars, int count);
    void write_attribute_list(const html::attribute_list& list, bool node_attributes);
    void write_head_node(node_base* n);

    url_image_table resources_;
};

// A visitor over the whole document that carries two bookmarks (a selection's ends) as its
// limits without narrowing the walk to them: the writer marks them where the walk meets them.
class marked_document_visitor : public visitor {
public:
    marked_document_visitor(document* doc, const bookmark& start_limit, const bookmark& end_limit);
};

// Writes what the visitor walks in the export mode (export_mode).
void write_rich_html(html_writer& writer, visitor& v, int mode);

// One embedded image in the head: a SCRIPT of type "text/base64" with its MIME type, URL and
// content id, the encoded bytes in base64. Nothing for an image without encoded bytes.
void write_embedded_resource(html_writer& writer, const tool::string& url, gool::image* image);
// The resources a head embeds in the mode, from the last entered to the first.
void write_embedded_resources(html_writer& writer);

// What walk_rich_content reports; a false answer ends the walk at once.
class rich_content_sink {
public:
    virtual bool on_element_start(node_base* n) = 0;
    virtual bool on_element_end(node_base* n) = 0;
    virtual bool on_char(char16_t c, const bookmark& position) = 0;
    virtual bool on_selection_start(const bookmark& position) = 0;
    virtual bool on_selection_end(const bookmark& position) = 0;

protected:
    ~rich_content_sink() = default;
};

// The structure the writer would write, reported node by node, inline element by inline
// element and character by character.
void walk_rich_content(visitor& v, rich_content_sink& sink);

} // namespace rubric
