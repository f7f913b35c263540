// The document element: the root of a loaded document, with the document's URL and the view
// that shows it, and the resolution of URL attributes against a base.
#pragma once

#include "core/tool_string.h"
#include "dom/html_attributes.h"
#include "core/tool_hash.h"
#include "dom/html_blocks.h"
#include "graphics/image_map.h"
#include "graphics/image_ref.h"

#include <cstdint>

namespace html {

class document : public block_container {
public:
    explicit document(const tool::string& url);
    ~document() override;

    int class_number() const override;
    view* get_view() override;

    // The reference combined with the document's URL.
    tool::string resolve_url(const tool::string& reference) const;
    tool::string resolve_url_w(const tool::ustring& reference) const;

    int get_tabindex() override;
    // Whether a change of the attribute needs a restyle of its element; affects_layout tells
    // that the update must wait for layout (deferred) rather than refresh at once.
    bool restyle_needed_for(uint32_t attribute_id, bool& affects_layout);
    // Its own lang, else its parent's, else the user language of its view.
    void get_lang(tool::ustring& out) override;

    // The image entry of a URL: entry 0 (the placeholder) for the empty URL; in a nested
    // document shown in a view, the view document's entry when that holds the URL; else the
    // document's own entry, entered when absent.
    image_ref image_slot(const tool::string& url);
    // The index of the entry that holds the image; -1 when none or for a null image.
    int image_slot_index(const gool::image* picture) const;
    tool::string image_url_at(int index) const;
    gool::image* image_at(int index) const;
    // Builds and registers an image map from variant URLs and resolutions and cell
    // definitions; false, and no map is kept, when a cell definition is malformed.
    struct map_variant {
        tool::string url;
        int32_t resolution;
    };
    bool define_image_map(const tool::ustring& name, const map_variant* variants,
                          int variant_count, int columns, int rows, const tool::value* cells,
                          int cell_count);
    // The image entry of "map(cell)", made once; an empty reference for an unknown map.
    image_ref image_map_cell(const tool::ustring& map_name, const tool::ustring& cell_name);

    // A new image element (tag img) with the attributes.
    block* create_image_element(const attribute_list& list) const;

    // Asked for the height of each page in turn; false ends the pagination.
    class page_source {
    public:
        virtual bool page_height(int page, int y, int& height) = 0;

    protected:
        virtual ~page_source() = default;
    };
    struct page_range {
        int start;
        int end;
    };
    // Cuts the body into pages of at most 1000 ranges; 0 without a body, one range {0, y} when
    // no page was made.
    int paginate(page_source& source, tool::array<page_range>& ranges, int page_height,
                 int first_page_height);
    static constexpr int max_pages = 1000;

    const tool::string& url() const { return url_; }
    image_table images;
    // The view that shows the document, or null.
    view* shown_in = nullptr;

private:
    tool::string url_;
    tool::hash_table<tool::string, int> image_index_{36};
    tool::hash_table<tool::ustring, tool::handle<image_map>> image_maps_{32};
};

// The attribute's value as a URL: empty for an empty value, unchanged (in 8 bits) when it
// starts with '#', else combined with the base.
tool::string attribute_url(const attribute_list& list, uint32_t attribute_id,
                           const tool::string& base);

} // namespace html
