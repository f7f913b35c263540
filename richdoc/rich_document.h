// The owner of a rich tree and of everything its nodes refer to by number: the inline elements
// of the character records, the object nodes of object characters and the resources (images)
// of pictures and backgrounds. It resolves node and character styles through the owning editor
// view's style sheet and inserts text.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "graphics/image_ref.h"
#include "richdoc/char_record.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/rich_style.h"
#include "richdoc/url_image_table.h"

class editor_view;

namespace gool {
class surface;
}

namespace rubric {

// The state an HTML import keeps while it reads: the mode it was made for, then counters,
// flags and references that start at zero and belong to the reader.
struct import_state {
    int32_t mode = 0;
    int32_t elements_read = 0;
    int32_t depth = 0;
    uint32_t flags = 0;
    tool::handle<node> pending;
};

// A receiver of bytes that appends them to an array (synchronous loads of embedded data).
class byte_sink {
public:
    explicit byte_sink(tool::array<uint8_t>& out) : out_(out) {}
    bool operator()(const uint8_t* bytes, int count) {
        for (int i = 0; i < count; ++i)
            out_.push(bytes[i]);
        return true;
    }

private:
    tool::array<uint8_t>& out_;
};

class visitor;

class document : public tool::resource {
public:
    // owner may be null (tests, detached documents): the document then styles with its own
    // sheet and the base style, and loads nothing.
    explicit document(editor_view* owner = nullptr, const tool::string& base_url = "");
    document(const document&) = delete;
    document& operator=(const document&) = delete;
    ~document() override;

    // Without a root, makes a body owned by this document; when the root then has no child,
    // appends an empty paragraph and answers true.
    bool ensure_body();
    // Without a root, makes an empty body of the tag (BODY, or PLAINTEXT for a plain-text
    // document) owned by this document. The root.
    body* make_root(uint32_t tag);
    body* root() const { return root_; }

    // No root, an empty root, or a root whose only child is empty.
    virtual bool is_empty();
    // The style of the character at a bookmark: the node's character style under the inline
    // elements' defaults, rules and attributes, outermost first.
    virtual tool::handle<style> style_at(const bookmark& b);
    // The style of a node: inherited characters and paragraph, the tag's default, list
    // nesting, the sheet's rules, the node's own attributes, the font size made absolute.
    virtual tool::handle<style> resolve_style(node* n);
    // The style a root inherits: the owner's default style.
    virtual style* root_style();
    int add_inline_element_by_tag(uint32_t tag);
    // The id of an equal interned element (never for links), a new one added otherwise.
    virtual int add_inline_element(uint32_t tag, const html::attribute_list& attributes);
    // The element of a 1-based id; null for 0 or past the end.
    virtual inline_element* inline_element_of(int id);

    // A URL made absolute and slashed; a new one is entered without image and requested from
    // the owner, once.
    virtual html::image_ref image_ref_of(const tool::string& url);
    virtual void bind_picture_image(const tool::string& url, picture* p);
    // The resource named by the content id ("cid:" id) or by the URL, decoded from base64 into
    // an image when new; a text that gives no image keeps its name without one.
    virtual html::image_ref add_embedded_resource(const tool::string& content_id,
                                                  const tool::string& url, const char16_t* text,
                                                  int length);
    // Keeps a foreign element as an unbound widget object; its code.
    virtual int add_widget(uint32_t tag, const html::attribute_list& attributes);
    // Hands the document and the word (a widget to bind) to the owner view.
    void notify_owner(node* word);
    virtual node* object_by_code(int code);
    // Appends an object; its code (1-based).
    virtual int add_object(node* n);
    // Empties out and appends every object with a parent that is a widget; the number of
    // objects examined.
    int list_widgets(tool::array<tool::handle<node>>& out);
    virtual int resource_id_of(const gool::image* image);
    virtual tool::string resource_url(int id);
    virtual gool::image* resource_by_url(const tool::string& url);
    virtual gool::image* resource_by_id(int id);
    // Enters the image under its own URL (its name when it has no URL).
    virtual bool add_resource(gool::image* image);
    // Enters or finds the URL and stores the image in it.
    virtual bool set_resource(const tool::string& url, gool::image* image);

    // Lays the root out at the width less its edges and places it inside them; the root's
    // size, or the given size without a root.
    gool::size layout(gool::surface* surface, int width, int height);
    // Paints the root at its place with the plain text painter; nothing without a root.
    void paint(gool::surface* surface, editor_view* view);
    // The root's minimum width and laid-out height grown by its edges; {0, 0} without a root.
    gool::size extent() const;
    // The position at a document point, the root's answer for the point made relative to it
    // (after tells whether it lies after the character); the empty bookmark without a root.
    bookmark position_at(int flag, bool& after, int x, int y);
    // The deepest node under a document point; null without a root.
    node* node_at(int flag, int x, int y);
    // A fresh import state for the mode.
    static import_state make_import_state(int mode);

    // The object and inline elements at b, innermost first (count of them in count), then b's
    // node and its ancestors.
    void inline_elements_at(const bookmark& b, tool::array<node_base*>& out, int& count);
    // A fragment that starts with a table, pasted at a position on a row's edge: its rows go
    // into the row's table after the row at its end, else before it. The end of the last
    // inserted row (also into out); b itself when the fragment starts with no table or b is
    // not on a row of a table.
    bookmark paste_table_rows(bookmark& out, visitor& fragment, const bookmark& b);
    // Inserts a pasted fragment's range at b. At a caret position in text the fragment goes
    // inline: its first paragraph's characters join b's paragraph, its whole nodes (only its
    // paragraphs when asked) follow after a split, and its trailing characters begin the
    // paragraph after them. Elsewhere its nodes go between b's node's siblings (taking the
    // place of an empty node), b becoming the place just before them. The position after the
    // inserted content (also into out); b when nothing could be inserted.
    bookmark insert_fragment_at(bookmark& out, visitor& fragment, bookmark& b,
                                bool paragraphs_only);
    // Inserts text at b with the record, without its object flag (a record taken from an object
    // character gives the text its format only): line feeds split, tabs become spaces (to the
    // next multiple of 8 where white space is kept), other controls are dropped. The position
    // after the last character.
    bookmark insert_text(const char16_t* text, int length, const bookmark& b,
                         const char_record& record);
    // Every held resource gets its flag cleared and, unless its URL is cid:, http: or https:, a
    // fresh content id (its name), so that it is written as an embedded resource.
    // Without local files, a resource whose URL or image comes from a file: URL gets no id.
    void assign_resource_ids(bool local_files = true);

    tool::array<tool::handle<node_base>>& head_nodes() { return head_nodes_; }
    const tool::ustring& title() const { return title_; }
    void set_title(const tool::ustring& title) { title_ = title; }
    gool::size laid_out_box() const { return gool::size(width_, height_); }
    void set_base_url(const tool::string& url) { base_url_ = url; }
    const tool::string& base_url() const { return base_url_; }
    editor_view* owner() const { return owner_; }
    style_sheet& sheet();
    url_image_table& resources() { return resources_; }

private:
    struct element_entry {
        uint32_t hash;
        int index;
    };
    static constexpr int element_bucket_count = 32;

    tool::handle<body> root_;
    tool::array<tool::handle<node_base>> head_nodes_;
    url_image_table resources_;
    tool::array<tool::handle<inline_element>> elements_;
    tool::array<element_entry> element_buckets_[element_bucket_count];
    tool::array<const node_base*> scratch_; // the node chain of the style being resolved
    tool::string base_url_;
    tool::ustring title_;
    editor_view* owner_;
    tool::array<tool::handle<node>> objects_;
    int32_t width_ = 0, height_ = 0; // the box given to the last layout
    style_sheet own_sheet_;          // the sheet of a document without owner
};

// A pasted fragment's document: its inline elements, objects and resources are numbered in
// the target document, its URLs made absolute against its own base first.
class fragment_document : public document {
public:
    fragment_document(document* target, const tool::string& base_url);

    int add_inline_element(uint32_t tag, const html::attribute_list& attributes) override;
    inline_element* inline_element_of(int id) override;
    int add_widget(uint32_t tag, const html::attribute_list& attributes) override;
    html::image_ref image_ref_of(const tool::string& url) override;
    void bind_picture_image(const tool::string& url, picture* p) override;
    html::image_ref add_embedded_resource(const tool::string& content_id, const tool::string& url,
                                          const char16_t* text, int length) override;
    node* object_by_code(int code) override;
    int add_object(node* n) override;
    int resource_id_of(const gool::image* image) override;
    tool::string resource_url(int id) override;
    gool::image* resource_by_id(int id) override;

private:
    document* target_;
};

} // namespace rubric
