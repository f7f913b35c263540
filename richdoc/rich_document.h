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

namespace rubric {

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
    virtual node* object_by_code(int code);
    // Appends an object; its code (1-based).
    virtual int add_object(node* n);
    virtual int resource_id_of(const gool::image* image);
    virtual tool::string resource_url(int id);
    virtual gool::image* resource_by_url(const tool::string& url);
    virtual gool::image* resource_by_id(int id);
    // Enters or finds the URL and stores the image in it.
    virtual bool set_resource(const tool::string& url, gool::image* image);

    // The object and inline elements at b, innermost first (count of them in count), then b's
    // node and its ancestors.
    void inline_elements_at(const bookmark& b, tool::array<node_base*>& out, int& count);
    // Inserts text at b with the record: line feeds split, tabs become spaces (to the next
    // multiple of 8 where white space is kept), other controls are dropped. The position after
    // the last character.
    bookmark insert_text(const char16_t* text, int length, const bookmark& b,
                         const char_record& record);
    // Every held resource gets its flag cleared and, unless its URL is cid:, http: or https:, a
    // fresh content id (its name), so that it is written as an embedded resource.
    void assign_resource_ids();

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
    tool::array<tool::handle<node>> head_nodes_;
    url_image_table resources_;
    tool::array<tool::handle<inline_element>> elements_;
    tool::array<element_entry> element_buckets_[element_bucket_count];
    tool::array<const node_base*> scratch_; // the node chain of the style being resolved
    tool::string base_url_;
    tool::ustring title_;
    editor_view* owner_;
    tool::array<tool::handle<node>> objects_;
    style_sheet own_sheet_; // the sheet of a document without owner
};

// A pasted fragment's document: its inline elements, objects and resources are numbered in
// the target document, its URLs made absolute against its own base first.
class fragment_document : public document {
public:
    fragment_document(document* target, const tool::string& base_url);

    int add_inline_element(uint32_t tag, const html::attribute_list& attributes) override;
    inline_element* inline_element_of(int id) override;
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
