// The rich tree's owner: style resolution of nodes and characters, the tables of inline
// elements, objects and resources, and text insertion.
#include "richdoc/rich_document.h"

#include "core/tool_base64.h"
#include "core/tool_url.h"
#include "editors/editor_view.h"
#include "graphics/image_factory.h"
#include "richdoc/default_styles.h"
#include "richdoc/rich_sheet_parser.h"
#include "richdoc/rich_visitor.h"
#include "richdoc/text_painter.h"

#include <atomic>

namespace rubric {

namespace {

// Links are never shared: each takes the next value of this counter as its hash.
std::atomic<uint32_t> link_counter{0};

// Holds what the rich tree refers to by number, resolves styles and inserts text. Characters carry
// element ids and object codes, which are 1-based places in elements_ and objects_, so the order
// of those arrays must not change while records refer to them. resolve_style builds a node's style
// on its parent's, and style_at carries on from there through the inline elements at a character.
// fragment_document passes its elements, objects and resources to a target document, so the
// numbers in a fragment's text are already those of the target.
uint32_t elf_hash(const tool::ustring& text) {
    uint32_t h = 0;
    for (int i = 0; i < text.length(); ++i) {
        h = (h << 4) + uint32_t(text[i]);
        // Bits that reach the top four are folded into bits 4 to 7 and then cleared, so the hash
        // stays below 2^28 and the next shift loses nothing.
        uint32_t g = h & 0xF0000000u;
        if (g) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

uint32_t rotate_left(uint32_t v, int n) {
    // n must lie in 1 to 31: for 0 the right shift would be by 32, which is undefined for a 32-bit
    // value.
    return (v << n) | (v >> (32 - n));
}

// The cached hash of an attribute list, computed when not yet known.
uint32_t attributes_hash(html::attribute_list& list) {
    // A cached 0 means not yet known, so a list whose hash is 0, such as the empty one, is simply
    // computed again.
    if (list.cached_hash()) return list.cached_hash();
    uint32_t h = uint32_t(list.size());
    for (int i = 0; i < list.size(); ++i)
        h = rotate_left(h, 1) | (elf_hash(list.at(i).value) + list.at(i).id);
    list.set_cached_hash(h);
    return h;
}

// Same length and the same pairs, compared from the last to the first.
bool same_attributes(const html::attribute_list& a, const html::attribute_list& b) {
    if (a.size() != b.size()) return false;
    for (int i = a.size() - 1; i >= 0; --i)
        if (a.at(i).id != b.at(i).id || a.at(i).value != b.at(i).value) return false;
    return true;
}

// Unordered lists and ordered lists among the node and its ancestors.
int list_depth(const node* n) {
    int depth = 0;
    for (; n; n = n->parent())
        if (n->tag == rich_ul || n->tag == rich_ol) ++depth;
    return depth;
}

} // namespace

document::document(editor_view* owner, const tool::string& base_url)
    : base_url_(base_url), owner_(owner) {}

document::~document() {
    objects_.clear();
    scratch_.clear();
    elements_.clear();
    resources_.clear();
    head_nodes_.clear();
    // If the body outlives the document through another handle, it must not keep a pointer to it.
    if (root_) root_->owning_document = nullptr;
}

style_sheet& document::sheet() {
    // With an owner, styles are interned in the owner's sheet; own_sheet_ serves only a document
    // without a view.
    return owner_ ? owner_->style_sheet() : own_sheet_;
}

bool document::ensure_body() {
    if (!root_) {
        root_ = new body();
        root_->owning_document = this;
    }
    // The result tells whether a paragraph had to be added, not whether a body exists.
    if (root_->child_count() > 0) return false;
    root_->append_child(new paragraph());
    return true;
}

body* document::make_root(uint32_t tag) {
    // The tag counts only when the root is created here; an existing root is returned with the tag
    // it has.
    if (!root_) {
        root_ = new body();
        root_->tag = tag;
        root_->owning_document = this;
    }
    return root_;
}

bool document::is_empty() {
    if (!root_ || root_->is_empty()) return true;
    return root_->child_count() == 1 && root_->child(0)->is_empty();
}

style* document::root_style() {
    return owner_ ? owner_->default_style() : style::empty_style();
}

tool::handle<style> document::resolve_style(node* n) {
    // Unresolved ancestors are resolved from the top down first, so that no depth of tree
    // recurses.
    tool::array<node*> pending;
    for (node* p = n->parent(); p && p->style_unresolved(); p = p->parent())
        pending.push(p);
    // pending starts with the nearest ancestor, so reading it backwards resolves each parent
    // before its child.
    for (int i = pending.size() - 1; i >= 0; --i)
        pending[i]->resolved_style(this);
    style* base = n->parent() ? n->parent()->resolved_style(this) : root_style();
    style s;
    // The layers go on in a fixed order: the parent's character and paragraph parts, the tag's
    // defaults, the sheet's rules, and the node's own attributes last. The parent's remaining
    // parts are not inherited.
    s.merge(base, part_character | part_paragraph);
    s.merge(default_style_for_tag(int32_t(n->tag), n->attributes), part_all);
    // Only list style type 1 is varied by nesting: an item one list deep keeps 1, two deep gets 2,
    // and deeper ones get 3. This happens before the rules and attributes, which can still change
    // it.
    if (n->tag == rich_li && s.para.list_style_type == 1) {
        int depth = list_depth(n);
        if (depth == 2) s.para.list_style_type = 2;
        if (depth > 2) s.para.list_style_type = 3;
    }
    if (!sheet().rules().is_empty()) {
        // The chain runs from the node out to the root. scratch_ is a shared buffer, so it is
        // filled only after the ancestors are resolved, and it must stay untouched until
        // apply_rules returns.
        scratch_.clear();
        for (const node* p = n; p; p = p->parent())
            scratch_.push(p);
        sheet().apply_rules(s, tool::slice<const node_base*>(scratch_.head(), scratch_.size()));
    }
    n->apply_attributes(this, s);
    // Font size waits until all layers are in, as any of them may have set a size relative to the
    // parent's.
    if (base) s.chars.font_size.resolve_font_size(base->chars.font_size);
    return sheet().intern_style(s);
}

tool::handle<style> document::style_at(const bookmark& b) {
    node* n = b.get_node();
    if (!n) return sheet().intern_style(*style::empty_style());
    style* node_style = n->resolved_style(this);
    style s;
    s.merge(node_style, part_character);
    tool::array<node_base*> items;
    int count = 0;
    inline_elements_at(b, items, count);
    // items lists the innermost first, so going backwards applies the outer elements before those
    // nested in them. Entries from count on are nodes, whose effect is already in node_style.
    for (int i = count - 1; i >= 0; --i) {
        node_base* item = items[i];
        s.merge(default_style_for_tag(int32_t(item->tag), item->attributes), part_all);
        // The chain for an item is the item and all that encloses it. With two inline items, a
        // paragraph and the body, item 1 gets a chain of 3 and item 0 a chain of 4.
        tool::slice<const node_base*> chain(const_cast<const node_base**>(items.head()) + i,
                                            items.size() - i);
        sheet().apply_rules(s, chain);
        item->apply_attributes(this, s);
    }
    if (node_style) s.chars.font_size.resolve_font_size(node_style->chars.font_size);
    return sheet().intern_style(s);
}

int document::add_inline_element_by_tag(uint32_t tag) {
    return add_inline_element(tag, html::attribute_list());
}

int document::add_inline_element(uint32_t tag, const html::attribute_list& attributes) {
    // Hashing stores its result in the list, so it works on a copy and leaves the caller's const
    // list alone.
    html::attribute_list copy = attributes;
    bool link = tag == rich_a;
    uint32_t hash = link ? ++link_counter : tag ^ attributes_hash(copy);
    tool::array<element_entry>& bucket = element_buckets_[hash % element_bucket_count];
    if (!link) {
        // An equal hash only nominates an entry; the tag and the attribute pairs decide. Pairs in
        // another order do not match, so such lists get separate elements.
        for (const element_entry& e : bucket) {
            inline_element* stored = elements_[e.index];
            if (e.hash != hash || stored->tag != tag) continue;
            if (stored->attributes.cached_hash() && copy.cached_hash() &&
                stored->attributes.cached_hash() != copy.cached_hash())
                continue;
            if (same_attributes(stored->attributes, copy)) return e.index + 1;
        }
    }
    tool::handle<inline_element> e(new inline_element(tag));
    e->attributes = copy;
    // Ids are the index plus one, which leaves 0 free to mean no element in a character record.
    int index = elements_.push(e);
    bucket.push(element_entry{hash, index});
    return index + 1;
}

inline_element* document::inline_element_of(int id) {
    return id >= 1 && id <= elements_.size() ? elements_[id - 1].ptr() : nullptr;
}

html::image_ref document::image_ref_of(const tool::string& url) {
    // The key is the absolute address with forward slashes, so different spellings of one address
    // share an entry. entered is set only for a new entry, which keeps the owner from being asked
    // again for the same image.
    tool::string key = forward_slashes(absolute_url(base_url_, url));
    bool entered = false;
    int index = resources_.enter(key, entered);
    // What loads is the owner's policy; the image arrives later through set_resource.
    if (entered && owner_) owner_->request_resource(key, resource_image, 0);
    return resources_.ref(index);
}

void document::bind_picture_image(const tool::string& url, picture* p) {
    p->image = url.is_empty() ? html::image_ref() : image_ref_of(url);
}

html::image_ref document::add_embedded_resource(const tool::string& content_id,
                                                const tool::string& url, const char16_t* text,
                                                int length) {
    tool::string name;
    // The name depends on what is given: only a content id gives "cid:" and the id, only a url
    // gives the absolute url, and both give the url as written, since the next line replaces the
    // first name.
    if (!content_id.is_empty() || url.is_empty()) name = "cid:" + content_id;
    if (!url.is_empty()) name = content_id.is_empty() ? absolute_url(base_url_, url) : url;
    int found = resources_.find(name);
    // A known name returns before any decoding, so data that comes later under the same name is
    // ignored.
    if (found >= 0) return resources_.ref(found);
    bool entered = false;
    int index = resources_.enter(name, entered);
    tool::array<uint8_t> bytes;
    // When decoding or loading fails, the entry stays without an image and the reference to it is
    // still returned.
    if (length > 0 && tool::base64_decode_bytes(text, length, bytes) && !bytes.is_empty()) {
        tool::handle<gool::image> picture(gool::load_image(bytes, name));
        if (picture) {
            picture->name = content_id;
            resources_.ref(index).set_image(picture);
        }
    }
    return resources_.ref(index);
}

int document::add_widget(uint32_t tag, const html::attribute_list& attributes) {
    tool::handle<widget> w(new widget());
    w->tag = tag;
    w->attributes = attributes;
    // The qualified call registers the widget in this object's own table, past any override of
    // add_object.
    return document::add_object(w);
}

void document::notify_owner(node* word) {
    if (owner_) owner_->bind_widget(this, word);
}

// out receives only the widgets that have a parent, but the result is the number of all registered
// objects, so it is not the size of out.
int document::list_widgets(tool::array<tool::handle<node>>& out) {
    out.clear();
    for (const tool::handle<node>& object : objects_)
        if (object && object->parent() && object->kind() == kind_widget) out.push(object);
    return objects_.size();
}

node* document::object_by_code(int code) {
    return code >= 1 && code <= objects_.size() ? objects_[code - 1].ptr() : nullptr;
}

int document::add_object(node* n) {
    objects_.push(n);
    // The size after the push is the object's code: the third object gets 3, and object_by_code(3)
    // reads objects_[2].
    return objects_.size();
}

int document::resource_id_of(const gool::image* image) {
    if (!image) return 0;
    const html::image_table& entries = resources_.entries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].image.ptr() == image) return i + 1;
    return 0;
}

tool::string document::resource_url(int id) {
    const html::image_table& entries = resources_.entries();
    return id >= 1 && id <= entries.size() ? entries[id - 1].url : tool::string();
}

gool::image* document::resource_by_url(const tool::string& url) {
    // The url is looked up as given, without the base address. Null can mean an unknown url or an
    // entry whose image has not been set.
    int found = resources_.find(url);
    return found < 0 ? nullptr : resources_.entries()[found].image.ptr();
}

gool::image* document::resource_by_id(int id) {
    html::image_table& entries = resources_.entries();
    return id >= 1 && id <= entries.size() ? entries[id - 1].image.ptr() : nullptr;
}

bool document::add_resource(gool::image* image) {
    if (!image) return false;
    return set_resource(image->url.is_empty() ? image->name : image->url, image);
}

bool document::set_resource(const tool::string& url, gool::image* image) {
    bool entered = false;
    // enter adds the url when it is unknown, so an image that was never requested is kept as well.
    resources_.ref(resources_.enter(url, entered)).set_image(image);
    return true;
}

gool::size document::layout(gool::surface* surface, int width, int height) {
    width_ = width;
    height_ = height;
    if (!root_) return gool::size(width, height);
    root_->resolved_style(this); // the edges come from the style
    int left = root_->left_edge(), right = root_->right_edge();
    // The body gets the width between its edges: 600 with edges of 10 and 20 leaves 570, and x
    // becomes 10. The style must be resolved before the edges are read.
    root_->layout(surface, this, width - left - right);
    root_->x = left;
    root_->y = root_->top_edge();
    return gool::size(root_->width, root_->height);
}

void document::paint(gool::surface* surface, editor_view* view) {
    if (root_) root_->paint(surface, view, gool::point(root_->x, root_->y), plain_text_painter());
}

gool::size document::extent() const {
    if (!root_) return gool::size(0, 0);
    // Both measures read 0 while undefined.
    return gool::size(root_->min_width() + root_->left_edge() + root_->right_edge(),
                      root_->laid_out_height() + root_->top_edge() + root_->bottom_edge());
}

bookmark document::position_at(int, bool& after, int x, int y) {
    after = false;
    if (!root_) return bookmark();
    // The body's origin is taken off here, whereas node_at hands on the raw point because
    // element::node_at subtracts each container's own x and y.
    return root_->position_at(gool::point(x - root_->x, y - root_->y));
}

node* document::node_at(int, int x, int y) {
    return root_ ? root_->node_at(gool::point(x, y)) : nullptr;
}

import_state document::make_import_state(int mode) {
    import_state state;
    state.mode = mode;
    return state;
}

// Builds one chain, innermost first: the object at the position, the elements of slots 3 down to
// 1, then the node and its ancestors. count marks where the nodes begin, so a caller can treat the
// inline part apart and still pass the whole chain to the rules.
void document::inline_elements_at(const bookmark& b, tool::array<node_base*>& out, int& count) {
    out.clear();
    node* n = b.get_node();
    const char_record& record = b.char_record_ref();
    if (n && record.is_object()) {
        if (node* object = object_by_code(n->char_at(b.position))) out.push(object);
    }
    for (int slot = 3; slot >= 1; --slot)
        if (inline_element* e = inline_element_of(record.element(slot))) out.push(e);
    count = out.size();
    for (; n; n = n->parent())
        out.push(n);
}

bookmark document::insert_text(const char16_t* text, int length, const bookmark& b,
                               const char_record& format) {
    char_record record = format;
    // The new characters are text; with the object flag kept from format, their codes would be
    // read as object codes.
    record.set_flags(uint8_t(record.flags() & ~char_record::object_flag));
    bookmark at = b;
    // Outside a paragraph nothing is inserted and the bookmark comes back unchanged.
    if (!at.get_node() || at.get_node()->kind() != kind_paragraph) return at;
    paragraph* p = static_cast<paragraph*>(at.get_node());
    p->after_char_edit();
    // Read once from the starting paragraph, and used for tabs even after a newline has moved on
    // to another one.
    bool keeps_space = p->preserves_white_space();
    if (at.position < 0) at.position = 0;
    for (int i = 0; i < length; ++i) {
        char16_t c = text[i];
        // Control characters other than newline and tab match no branch and are dropped, so a
        // carriage return before a newline does not cause a second split.
        if (c >= 0x20) {
            at.position = p->insert_char_at(at.position, c, record);
        } else if (c == u'\n') {
            paragraph* second = p->split_at(at.position);
            // When the split yields no paragraph, the newline is skipped and the text goes on in
            // the same one.
            if (!second) continue;
            p = second;
            at = bookmark(p, 0);
        } else if (c == u'\t') {
            // Where white space is kept, a tab fills up to the next multiple of 8 characters:
            // position 5 gets 3 spaces and position 8 gets 8. Elsewhere it becomes one space.
            int spaces = keeps_space ? 8 - at.position % 8 : 1;
            for (int s = 0; s < spaces; ++s)
                at.position = p->insert_char_at(at.position, u' ', record);
        }
    }
    // p is now the paragraph where the text ended, which need not be the one notified before the
    // loop.
    p->after_char_edit();
    if (root_) root_->reset_layout(false);
    return at;
}

void document::assign_resource_ids(bool local_files) {
    for (html::image_entry& entry : resources_.entries()) {
        if (!entry.image) continue;
        entry.image->reserved = 0;
        // Embedded and web resources keep their names. Of the others, local files get a fresh
        // unique name only when local_files is set.
        if (entry.url.like("cid:*") || entry.url.like("http:*") || entry.url.like("https:*"))
            continue;
        if (!local_files && is_file_resource(entry)) continue;
        entry.image->name = tool::string::unique_text();
    }
}

text_painter* plain_text_painter() {
    // One painter, made on first use, serves every caller, so none of them may delete it.
    static text_painter shared;
    return &shared;
}

fragment_document::fragment_document(document* target, const tool::string& base_url)
    : document(target->owner(), base_url), target_(target) {}

int fragment_document::add_inline_element(uint32_t tag, const html::attribute_list& attributes) {
    return target_->add_inline_element(tag, attributes);
}

inline_element* fragment_document::inline_element_of(int id) {
    return target_->inline_element_of(id);
}

int fragment_document::add_widget(uint32_t tag, const html::attribute_list& attributes) {
    return target_->add_widget(tag, attributes);
}

html::image_ref fragment_document::image_ref_of(const tool::string& url) {
    // Resolved against the fragment's base before forwarding, since the target would read a
    // relative address against its own.
    return target_->image_ref_of(absolute_url(base_url(), url));
}

void fragment_document::bind_picture_image(const tool::string& url, picture* p) {
    // An empty url must stay empty, because the target takes it to mean a picture without an
    // image.
    target_->bind_picture_image(url.is_empty() ? url : absolute_url(base_url(), url), p);
}

html::image_ref fragment_document::add_embedded_resource(const tool::string& content_id,
                                                         const tool::string& url,
                                                         const char16_t* text, int length) {
    // The target chooses the resource's name by whether the url is empty, so an empty one is
    // passed on unresolved.
    return target_->add_embedded_resource(
        content_id, url.is_empty() ? url : absolute_url(base_url(), url), text, length);
}

node* fragment_document::object_by_code(int code) {
    return target_->object_by_code(code);
}

int fragment_document::add_object(node* n) {
    return target_->add_object(n);
}

int fragment_document::resource_id_of(const gool::image* image) {
    return target_->resource_id_of(image);
}

tool::string fragment_document::resource_url(int id) {
    return target_->resource_url(id);
}

gool::image* fragment_document::resource_by_id(int id) {
    return target_->resource_by_id(id);
}

} // namespace rubric

namespace rubric {

bookmark document::paste_table_rows(bookmark& out, visitor& fragment, const bookmark& b) {
    out = b;
    // The fragment's first node: the top node that holds its start.
    bookmark start = fragment.to_start();
    node* first = start.get_node();
    // In the body the position is a child index, and -1, before the first child, is read as child
    // 0. The loop after it climbs from a deeper start to the node directly under the body.
    if (first && first->kind() == kind_body)
        first = first->child(start.position < 0 ? 0 : start.position);
    while (first && first->parent() && first->parent()->kind() != kind_body)
        first = first->parent();
    node* at_row = b.get_node();
    // Rows are pasted only when the fragment begins with a table and b stands on a row; otherwise
    // b is returned, out equals it and the document is untouched.
    if (!first || first->kind() != kind_table || !at_row || at_row->kind() != kind_row) return b;
    node* owner = at_row->parent();
    if (!owner || owner->kind() != kind_table) return b;
    table* target = static_cast<table*>(owner);
    // At a row's end the new rows go after that row, otherwise before it. The result is the index
    // of the last inserted row, negative on failure, and out is then set to that row's end.
    int last =
        target->insert_table_rows(at_row->index(), b.is_row_end(), static_cast<table*>(first));
    node* inserted = last >= 0 ? target->child(last) : nullptr;
    if (!inserted) return b;
    out = bookmark(inserted, inserted->last_position() + 1);
    return out;
}

} // namespace rubric
