// The document element: construction, URLs, the image table and image maps, pagination and
// URL attributes.
#include "dom/html_document.h"

#include "core/tool_url.h"
#include "css/cascade/html_style_set.h"
#include "dom/element_pool.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "net/url_combine.h"
#include "script/vm/vm.h"

#include <new>

namespace html {

namespace {

// The image that stands for the empty URL.
class placeholder_image : public gool::image {
public:
    void draw_tiled(gool::surface*, const gool::rect&, int32_t, int32_t) override {}
    void draw(gool::surface*, const gool::rect&, const gool::rect&) override {}
    gool::size size() const override { return gool::size(); }
};

} // namespace

document::document(const tool::string& url)
    : block_container(tag_html), url_(url), styles_(new html::style_set()),
      namespace_(new qrl::pinned_value()) {
    image_entry placeholder;
    placeholder.state = 1;
    placeholder.image = tool::handle<gool::image>(new placeholder_image());
    images.push(placeholder);
    image_index_.set(tool::string(), 0);
}

document::~document() {
    // The elements still held go back to the pool when they go; the pool follows the last.
    if (element_pool_) element_pool_->drop_owner();
}

element_pool* document::ensure_element_pool() {
    if (!element_pool_) element_pool_ = new (std::nothrow) element_pool();
    return element_pool_;
}

qrl::pinned_value& document::script_namespace() {
    return *namespace_;
}

int document::class_number() const {
    return class_document;
}

view* document::get_view() {
    if (shown_in) return shown_in;
    return parent ? parent->get_view() : nullptr;
}

bool document::enter_handler(block* element, tool::resource* code) {
    for (int i = running_handlers.size() - 1; i >= 0; --i)
        if (running_handlers[i].element == element && running_handlers[i].code == code)
            return false;
    running_handlers.push({element, code});
    return true;
}

void document::leave_handler(block* element, tool::resource* code) {
    for (int i = running_handlers.size() - 1; i >= 0; --i)
        if (running_handlers[i].element == element && running_handlers[i].code == code) {
            running_handlers.remove(i);
            return;
        }
}

bool document::find_style_constant(const tool::ustring& name, tool::value& out) {
    if (loaded_by && loaded_by->find_media_var(name, out)) return true;
    if (own_variables_only) return false;
    view* v = get_view();
    return v && services_of(v)->media_variables.find(name, out);
}

void document::note_chosen_file(block* field, const tool::ustring& path) {
    if (!field || was_chosen(field, path)) return;
    if (chosen_files_.size() >= max_chosen_files) chosen_files_.remove(0);
    chosen_files_.push(chosen_file{field->uid, path});
}

bool document::was_chosen(block* field, const tool::ustring& path) const {
    if (!field) return false;
    for (const chosen_file& f : chosen_files_)
        if (f.field_uid == field->uid && f.path == path) return true;
    return false;
}

html::style_set* document::style_set() {
    return styles_.ptr();
}

namespace {

// The 8-bit form of a URL text: percent-escaped UTF-8 when it holds characters that a URL may
// not carry, else the text converted to 8 bits.
tool::string url_text(const tool::ustring& text) {
    if (tool::url_needs_escaping(text)) return tool::url_escape(text.c_str(), true);
    return tool::string(text);
}

} // namespace

tool::string document::resolve_url(const tool::string& reference) const {
    return html::combine_url(url_, reference);
}

tool::string document::resolve_url_w(const tool::ustring& reference) const {
    return resolve_url(url_text(reference));
}

int document::get_tabindex() {
    int n = block_container::get_tabindex();
    return n == UNDEFINED_TABINDEX ? 0 : n;
}

void document::get_lang(tool::ustring& out) {
    if (attributes.get(attr_lang, out) && !out.is_empty()) return;
    if (parent) {
        parent->get_lang(out);
        if (!out.is_empty()) return;
    }
    view* v = get_view();
    out = v ? services_of(v)->user_language() : tool::ustring();
}

image_ref document::image_slot(const tool::string& url) {
    if (url.length() == 0) return image_ref(&images, 0);
    tool::string absolute = resolve_url(url);
    if (parent) {
        if (view* v = get_view()) {
            block* top = services_of(v)->root_element();
            if (top && top != this && top->class_number() == class_document) {
                document* shown = static_cast<document*>(top);
                int at = shown->image_index_.index_of(absolute);
                if (at >= 0) return image_ref(&shown->images, shown->image_index_.value(at));
            }
        }
    }
    int index = entry_index(absolute, true);
    return image_ref(&images, index < 0 ? 0 : index);
}

int document::entry_index(const tool::string& absolute, bool create) {
    int at = image_index_.index_of(absolute);
    if (at >= 0) return image_index_.value(at);
    if (!create) return -1;
    image_entry entry;
    entry.url = absolute;
    entry.state = 255;
    int index = images.push(entry);
    try {
        image_index_.set(absolute, index);
    } catch (...) {
        images.set_size(index);
        throw;
    }
    return index;
}

int document::image_slot_index(const gool::image* picture) const {
    if (!picture) return -1;
    for (int i = 0; i < images.size(); ++i)
        if (images[i].image.ptr() == picture) return i;
    return -1;
}

tool::string document::image_url_at(int index) const {
    return index >= 0 && index < images.size() ? images[index].url : tool::string();
}

gool::image* document::image_at(int index) const {
    return index >= 0 && index < images.size() ? images[index].image.ptr() : nullptr;
}

bool document::define_image_map(const tool::ustring& name, const map_variant* variants,
                                int variant_count, int columns, int rows, const tool::value* cells,
                                int cell_count) {
    tool::handle<image_map> map(new image_map(columns, rows));
    if (!map->define_cells(cells, cell_count)) return false;
    for (int i = 0; i < variant_count; ++i)
        map->add_variant(image_slot(variants[i].url), variants[i].resolution);
    map->sort_variants();
    image_maps_.set(name, map);
    return true;
}

image_ref document::image_map_cell(const tool::ustring& map_name, const tool::ustring& cell_name) {
    tool::ustring key_text = map_name;
    key_text += u"(";
    key_text += cell_name;
    key_text += u")";
    tool::string key(key_text);
    int at = image_index_.index_of(key);
    if (at >= 0) return image_ref(&images, image_index_.value(at));
    tool::handle<image_map> map;
    if (!image_maps_.find(map_name, map) || !map) return image_ref();
    image_entry entry;
    entry.url = key;
    entry.state = 1;
    entry.image =
        tool::handle<gool::image>(new html::image_map_cell(map.ptr(), cell_name, nullptr, 0));
    int index = images.push(entry);
    try {
        image_index_.set(key, index);
    } catch (...) {
        images.set_size(index);
        throw;
    }
    return image_ref(&images, index);
}

block* document::create_image_element(const attribute_list& list) const {
    block* e = create_element(tag_img);
    e->set_attributes(list);
    return e;
}

int document::paginate(page_source& source, tool::array<page_range>& ranges, int page_height,
                       int first_page_height) {
    block* body = nullptr;
    for (int i = 0; i < children.size() && !body; ++i)
        if (children[i] && children[i]->tag == tag_body) body = children[i].ptr();
    if (!body) return 0;
    ranges.clear();
    int y = 0;
    int total = content_size.height;
    for (int page = 0; y < total && ranges.size() < max_pages; ++page) {
        int height = page == 0 && first_page_height > 0 ? first_page_height : page_height;
        if (!source.page_height(page, y, height) || height <= 0) break;
        int next = y + height;
        if (next > total) next = total;
        ranges.push(page_range{y, next - 1});
        y = next;
    }
    if (ranges.is_empty()) ranges.push(page_range{0, y});
    return ranges.size();
}

bool is_local_url(const tool::string& url) {
    tool::string lower(url);
    lower.to_lower();
    return lower.starts_with("file:") || lower.starts_with("res:") || lower.starts_with("vantle:");
}

bool document::may_load(const tool::string& absolute_url) const {
    return allow_local_resources || !is_local_url(absolute_url) || is_local_url(url_);
}

tool::string attribute_url(const attribute_list& list, uint32_t attribute_id,
                           const tool::string& base) {
    tool::ustring value = list.value_or_empty(attribute_id);
    if (value.length() == 0) return tool::string();
    if (value.c_str()[0] == u'#') return tool::string(value);
    tool::string text = url_text(value);
    if (tool::url(text.c_str()).is_usable()) return text;
    return html::combine_url(base, text);
}

} // namespace html
