// The document element: the root of a loaded document, with the document's URL, its images,
// its own style sheets, the counts of its outstanding data requests and the view that shows
// it; the fragment document that HTML replacement parses into; and the resolution of URL
// attributes against a base.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "dom/html_attributes.h"
#include "dom/html_blocks.h"
#include "graphics/image_limits.h"
#include "graphics/image_map.h"
#include "graphics/image_ref.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace qrl {
struct pinned_value;
}

namespace html {

class style_set;
class style_sheet;
class element_pool;

// What the element that loaded a document into itself (a frame) answers for that document:
// the media variables its style reads before the view's.
class document_host : public virtual tool::resource {
public:
    [[nodiscard]] virtual bool find_media_var(const tool::ustring& name, tool::value& out) = 0;
};

class document : public block_container {
public:
    explicit document(const tool::string& url);
    ~document() override;

    int class_number() const override;
    view* get_view() override;
    document* get_document() override { return this; }

    // The document's own style sheets (a fragment document answers its owner's).
    virtual html::style_set* style_set();

    // The reference combined with the document's URL; a UTF-16 reference that holds
    // characters a URL may not carry is percent-escaped as UTF-8 first.
    tool::string resolve_url(const tool::string& reference) const;
    tool::string resolve_url_w(const tool::ustring& reference) const;

    int get_tabindex() override;
    // Whether a change of the attribute needs a restyle of its element; affects_layout tells
    // that the update must wait for layout (deferred) rather than refresh at once.
    bool restyle_needed_for(uint32_t attribute_id, bool& affects_layout);
    // Its own lang, else its parent's, else the user language of its view.
    void get_lang(tool::ustring& out) override;

    // Active-CSS code running for the document's elements (handlers and style expressions),
    // innermost last: a pair already running is not entered again, so code that raises itself
    // through the changes it makes does not recurse.
    struct running_handler {
        block* element;
        tool::resource* code;
    };
    tool::array<running_handler> running_handlers;
    // False when the pair is running already; otherwise enters it.
    [[nodiscard]] bool enter_handler(block* element, tool::resource* code);
    // Removes the last entry of the pair.
    void leave_handler(block* element, tool::resource* code);
    // A constant of the document's own table: the media variable of the frame that loaded the
    // document, else the view's of the name unless the document uses only its own variables.
    [[nodiscard]] bool find_style_constant(const tool::ustring& name, tool::value& out);
    bool own_variables_only = false;
    // The frame that loaded the document into itself; null for a document the view shows.
    tool::handle<document_host> loaded_by;

    // The paths the user chose in a file field of the document since it loaded: only those
    // are read from disk when a form of the document uploads the field's value.
    void note_chosen_file(block* field, const tool::ustring& path);
    [[nodiscard]] bool was_chosen(block* field, const tool::ustring& path) const;

    // The image entry of a URL: entry 0 (the placeholder) for the empty URL; in a nested
    // document shown in a view, the view document's entry when that holds the URL; else the
    // document's own entry, entered when absent.
    virtual image_ref image_slot(const tool::string& url);
    // The index of the entry that holds the image; -1 when none or for a null image.
    virtual int image_slot_index(const gool::image* picture) const;
    virtual tool::string image_url_at(int index) const;
    virtual gool::image* image_at(int index) const;

    // Hands the resolved URL to the view as an image request; its answer (data there at
    // once), false without a view or for the empty URL.
    virtual bool request_image(const tool::string& url);
    // Told with the element and the image once a requested image is stored.
    typedef std::function<void(block* element, gool::image* picture)> image_callback;
    // Makes sure the referenced entry has an image: an image map stands for the variant it
    // picks; an entry not requested yet is requested once ("theme:" parts and "stock:"
    // images by name, anything else synchronously through the view's loader, decoded and
    // stored, the callback told). True when it was filled now.
    bool get_image(const image_ref& ref, block* element, const image_callback& callback);
    // Tells the callback with the element and the image when image data for the referenced
    // entry of this document arrives later (on_image_data), once; the element is held until then.
    void wait_for_image(const image_ref& ref, block* element, const image_callback& callback);
    // Image bytes arrived for a URL: a nested document that lacks the URL hands them to the
    // view's document; otherwise they are decoded into the URL's entry and every element
    // whose style shows that entry is queued for update.
    virtual void on_image_data(const tool::string& url, const tool::array<uint8_t>& bytes);
    // Style-sheet bytes arrived: parsed into the document's sheet, then the view restyles.
    virtual void on_style_sheet_data(pump::request& request);
    // Parses UTF-8 style-sheet text named by the URL into the document's own style set, its
    // rules ordered by the origin key; a condition text (a media query), when given, applies
    // to them all. The style-sheet parser gives the body.
    void parse_style_text(const tool::string& origin_key, const char* start, const char* end,
                          const tool::string& url, const char16_t* condition = nullptr,
                          int condition_length = 0);

    // Every element of the document (below it, in tree order) that hosts a window.
    void elements_with_windows(tool::array<tool::handle<block>>& out);
    // Lays the document out for the view: at the view's client size when it is shown in a
    // window of its own, else at its own stored size; then refreshes its scroll ranges.
    void layout_for_view(view* v);
    // Builds and registers an image map from variant URLs and resolutions and cell
    // definitions; false, and no map is kept, when a cell definition is malformed.
    struct map_variant {
        tool::string url;
        int32_t resolution;
    };
    [[nodiscard]] bool define_image_map(const tool::ustring& name, const map_variant* variants,
                                        int variant_count, int columns, int rows,
                                        const tool::value* cells, int cell_count);
    // The image entry of "map(cell)", made once; an empty reference for an unknown map.
    image_ref image_map_cell(const tool::ustring& map_name, const tool::ustring& cell_name);

    // The client size of the view that shows the document, the size the view was last given;
    // false without a view.
    bool view_client_size(gool::size& out);

    // The cursor id of a cursor URL: resolved against the document's URL and checked with
    // may_load, then the view's id for it (32 and above); 0 (the arrow) without a view, for an
    // empty URL or one the document may not load.
    int get_cursor(const tool::string& url);

    // A new image element (tag img) with the attributes.
    virtual block* create_image_element(const attribute_list& list) const;

    // Asked for the height of each page in turn; false ends the pagination.
    class page_source {
    public:
        [[nodiscard]] virtual bool page_height(int page, int y, int& height) = 0;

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

    // Element operations the document answers as the root.
    bool has_many_children() const override;
    bool is_layout_boundary(view* v) override;
    block* hit_test(view* v, int x, int y) override;
    gool::point position_in_view(view* v) override;
    gool::rect content_rect(view* v) override;
    gool::rect local_box_rect(view* v) override;
    bool has_horizontal_scrollbar() const override;
    bool has_vertical_scrollbar() const override;
    void update_scroll_ranges(view* v, bool deep) override;
    bool caret_rect(view* v, const bookmark& position, gool::rect& out) override;
    void apply_mapping(view* v, html::style& target) override;
    void init_states_from_attributes(view* v) override;
    void on_detach_from_view(view* v) override;
    bool on_data_arrived(view* v, pump::request& request) override;
    // Ends a delivered request's place among the pending ones when it was counted; the last
    // of them completes the document's requests.
    void on_pending_request_done(view* v, pump::request& request);
    // The document's own reactions (view/events/view_links.cpp), after the common element handling:
    // a clicked link goes to a fragment, a named frame, the frame that holds the document or
    // the whole view, a clicked command along the link road; page and arrow keys scroll.
    bool on_behavior_event(view* v, event_behavior& e) override;
    bool on_key(view* v, event_key& e) override;
    // The tooltips (view/events/view_tooltips.cpp): a mouse event away from where the thread's
    // tooltip was shown hides it; MOUSE_IDLE shows the tooltip of the element under the mouse
    // or of its nearest ancestor that has one; anything else is a container's mouse event.
    bool on_mouse(view* v, event_mouse& e) override;
    // Builds a tooltip of a kind (0 the element whose id is the text, 1 plain text, 2 HTML
    // text, 3 a copy of the source's content) with role "tooltip"; null for another kind or
    // when kind 0 names no element. The thread's tooltip is hidden first.
    block* make_tooltip(view* v, const tool::ustring& text, int kind, block* source);
    // The hidden container of engine-made popups, the root's last _SERVICE child, made and
    // appended when missing (view/view_popups.cpp); and an element appended to it.
    block* service_element();
    void adopt_service_child(block* element);

    const tool::string& url() const { return url_; }
    image_table images;
    // The callbacks waiting for an entry's image data (wait_for_image).
    struct image_waiter {
        int index;
        tool::handle<block> element;
        image_callback callback;
    };
    tool::array<image_waiter> image_waiters;
    // The image of the bytes, decoded against the document's pixel budget: its decoded images
    // alive together hold no more pixels than the budget, and one past it is refused (null)
    // with an image error on the debug channel. A new image no handle holds yet.
    gool::image* decode_image(const tool::array<uint8_t>& bytes, const tool::string& url);
    const tool::handle<gool::pixel_budget> image_pixels{new gool::pixel_budget()};
    // The view that shows the document, or null.
    view* shown_in = nullptr;
    // A document that came neither from a local file nor from a module resource (see
    // is_local_url) may not load images from local URLs unless the host allows it here.
    bool allow_local_resources = false;
    // True when the URL may be loaded for this document.
    bool may_load(const tool::string& absolute_url) const;
    // Set when the document stands sealed inside another: it is then its own layout
    // boundary, at (0, 0) in the view, and its points belong to its parent.
    uint8_t sealed = 0;
    // Data requests of the document still outstanding, and of those the style sheets.
    int32_t pending_requests = 0;
    int32_t pending_style_sheets = 0;
    // Of the pending style sheets, those whose requests the host said it will answer later.
    int32_t host_style_sheets = 0;
    // The grid slots that spanning table cells of the document cover in all (see
    // block_table::max_span_slots).
    int64_t table_span_slots = 0;
    // The document's script namespace, pinned in the VM that runs its scripts (empty until
    // the script side binds one); released when the document leaves its view.
    qrl::pinned_value& script_namespace();
    // 0 until the document's scripts have run, then 1; 255 when they never run.
    uint8_t scripts_attached = 0;
    // The script features (the script engine's feature bits) the document's code may use: every
    // one for a local document, for a remote one only those its view's host granted.
    int script_features() const;
    // Whether the document's code may use the feature (one bit of script_features).
    bool may_use(int feature) const { return (script_features() & feature) != 0; }
    // The style-rule lists of the document's sheets by key, filled by the cascade.
    tool::hash_table<tool::string, tool::handle<tool::resource>> style_rules{32};

    // The document's media conditions (compiled by its sheets), each spelling held once: the
    // index of a condition with the same hash, byte code and constants, the condition itself
    // appended when there is none. The bodies belong to the style sheets.
    int intern_condition(style_sheet* condition);
    style_sheet* condition_at(int index) const;
    int condition_count() const { return conditions_.size(); }
    // Set on the process-wide master document alone.
    bool is_master = false;
    // The sheets the document's @import rules brought in, by absolute URL and condition. Each
    // is fetched and read once: a later import of the same URL under the same condition adds
    // nothing, its rules being in the document's style set already; past max_imported_sheets
    // no further sheet is imported.
    tool::hash_table<tool::string, int> imported_sheets{16};
    // The bytes of the fonts that a remote document's @font-face rules installed, in all.
    int64_t font_face_bytes = 0;
    // The families of a remote document's @font-face rules, each with the private name its
    // face was installed under: the name the document's fonts of that family are asked for by.
    tool::dictionary<tool::string, tool::string> font_families{8};

    // The pool that parses into the document allocate its elements from, made on first use;
    // it lets go of it when it goes (the pool lasts until its last element is gone too).
    element_pool* ensure_element_pool();

protected:
    // The entry of an absolute URL, entered (state 255) when absent and create is set; -1
    // when absent.
    int entry_index(const tool::string& absolute, bool create);
    // Queues for update every element below (and including) the root whose resolved style
    // shows the entry.
    void queue_users_of(view* v, block* root, int index);
    // The hosted window's client size (the stored size without a window).
    gool::size window_client_size() const;
    // The extent of the children's border boxes in the content coordinates.
    gool::size children_extent() const;
    // Lays the document out at a size: the width pass, then the height.
    void layout_at_size(view* v, const gool::size& size);

private:
    struct chosen_file {
        int32_t field_uid;
        tool::ustring path;
    };
    // At most max_chosen_files, the oldest dropped first.
    tool::array<chosen_file> chosen_files_;
    static constexpr int max_chosen_files = 256;
    tool::string url_;
    element_pool* element_pool_ = nullptr;
    tool::handle<html::style_set> styles_;
    std::unique_ptr<qrl::pinned_value> namespace_;
    tool::hash_table<tool::string, int> image_index_{36};
    tool::hash_table<tool::ustring, tool::handle<image_map>> image_maps_{32};
    // Conditions are style_sheet programs, kept as resources here; by hash, the indexes of
    // the conditions that have it.
    tool::array<tool::handle<tool::resource>> conditions_;
    tool::hash_table<uint32_t, tool::array<int>> condition_index_{36};
};

// The temporary document that HTML replacement parses into: it works for an owner document,
// sharing its URL (copied), view, style set and images.
class fragment_document : public document {
public:
    explicit fragment_document(document* owner_document);
    ~fragment_document() override;

    html::style_set* style_set() override;
    image_ref image_slot(const tool::string& url) override;
    int image_slot_index(const gool::image* picture) const override;
    tool::string image_url_at(int index) const override;
    gool::image* image_at(int index) const override;
    bool request_image(const tool::string& url) override;
    block* create_image_element(const attribute_list& list) const override;

    document* owner() const { return owner_.ptr(); }

private:
    tool::handle<document> owner_;
};

// A "file:", "res:" or "vantle:" URL (any case): what a local document is loaded from.
bool is_local_url(const tool::string& url);

// The attribute's value as a URL: empty for an empty value, unchanged (in 8 bits) when it
// starts with '#'; otherwise percent-escaped as UTF-8 when it holds characters a URL may not
// carry, and returned when it stands on its own (a scheme with a host, a file path), else
// combined with the base.
tool::string attribute_url(const attribute_list& list, uint32_t attribute_id,
                           const tool::string& base);

} // namespace html
