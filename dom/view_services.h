// What the element tree, the style and the layout ask of the view that shows them: refreshes
// and update requests, the view's geometry, popups, child windows, focus and capture, data
// requests, animations and the work state that layout keeps per view. Every view is one
// (view/html_view.h), so these folders need not see the whole view.
#pragma once

#include "core/tool_array.h"
#include "core/tool_bidi.h"
#include "core/tool_geometry.h"
#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "dom/deferred_updates.h"
#include "dom/html_element.h"
#include "platform/kernel32/win32_types.h"

#include <atomic>
#include <cstdint>

namespace gool {
class font;
class surface;
} // namespace gool

namespace html {

class block_animator;
class ctl;
class document;
class element_delegate;
class selection;
class style;
class style_set;
class style_sheet;
class view;
class view_services;
struct event_behavior;
struct method_params;

namespace pump {
class request;
}

// A link of a view's ring: a link that stands on no ring points to itself. The view holds the
// layer lists of its elements on one (layout/box/layer_list.h).
struct layer_ring {
    layer_ring* next = this;
    layer_ring* prev = this;

    layer_ring() = default;
    layer_ring(const layer_ring&) = delete;
    layer_ring& operator=(const layer_ring&) = delete;
    ~layer_ring() { unlink(); }

    bool is_linked() const { return next != this; }
    // Puts this link right after the head (taking it off its ring first).
    void link_after(layer_ring* head);
    void unlink();
    // Takes every link off the ring of this head.
    void unlink_all();
};

// The services of a view; null for null. The view is its own services object.
view_services* services_of(view* v);

// The view of a window, while the window and its view are alive; null otherwise.
view* view_of_window_if_alive(HWND window);

class view_services {
public:
    view_services() = default;
    view_services(const view_services&) = delete;
    view_services& operator=(const view_services&) = delete;
    virtual ~view_services();

    // --- Refreshes and updates. ---
    virtual void refresh_element(block* element) = 0;
    virtual void request_element_update(block* element, bool relayout) = 0;
    virtual void update_scroll_ranges() = 0;
    virtual void refresh() = 0;
    virtual void refresh_rect(const gool::rect& area) = 0;
    virtual void invalidate_element(block* element, const gool::rect& area) = 0;
    virtual void request_full_update() = 0;
    virtual void restyle_all() = 0;
    virtual void place_out_of_flow(block* element, block* anchor, const gool::rect& anchor_box) = 0;
    virtual bool scroll_into_view_now(block* container, const gool::rect& area, bool to_top,
                                      int mode) = 0;
    virtual bool scroll_to_view_now(block* element, bool to_top, int mode) = 0;
    virtual bool set_scroll_pos(block* element, int mode, bool close_popups,
                                const gool::point& to) = 0;
    virtual void queue_call(element_delegate* call) = 0;
    virtual bool post_call(block* element, element_delegate* call) = 0;
    virtual void post_event(const event_behavior& e, bool only_once) = 0;

    // --- The view's document and geometry. ---
    virtual block* root_element() = 0;
    virtual bool is_print_view() const = 0;
    virtual bool is_closing() const = 0;
    virtual gool::point origin_in_window() = 0;
    virtual gool::point origin_on_screen() = 0;
    virtual gool::rect client_rect() = 0;
    gool::size client_size() {
        gool::rect r = client_rect();
        return gool::size(r.width(), r.height());
    }
    virtual block* find_element_at(const gool::point& p) = 0;
    virtual int scrollbar_width() = 0;
    virtual int scrollbar_height() = 0;
    // Whether popups are shown in windows of their own (a window view) rather than painted in
    // place with the document (a windowless view, which keeps only popup records).
    virtual bool popups_have_windows() { return true; }
    tool::ustring user_language();
    // The view's clock in milliseconds.
    virtual uint32_t time_ms() = 0;
    // The media variables that media conditions read.
    tool::hash_table<tool::ustring, tool::value> media_variables;

    // --- Style, fonts and behaviours. ---
    virtual style_set* style_set_of(block* element) = 0;
    virtual const style* base_style() = 0;
    // The font of a record (cached in it), with the view's base record for what it leaves unset.
    virtual gool::font* get_font(const style& s);
    virtual bool eval_css_script(document* d, style_sheet* program, uint8_t& result) = 0;
    virtual bool include_script(document* d, const tool::string& url, const tool::string& type) = 0;
    virtual bool find_element_behavior(block* element, const char* name,
                                       tool::handle<ctl>& behavior) = 0;
    virtual void behaviors_changed(block* element, const tool::string& old_list,
                                   const tool::string& new_list) = 0;
    // A method-call block offered to the view-level handlers that subscribe to method calls.
    virtual bool call_method(method_params& params) = 0;

    // --- Popups. ---
    bool has_popup(const block* element) const;
    block* popup_owner(const block* popup) const;
    block* popup_of_owner(const block* owner) const;
    virtual bool close_popup(block* element) = 0;
    virtual bool remove_popup(block* element) = 0;
    virtual void close_popups_within(block* element) = 0;
    virtual gool::rect popup_area(block* element) = 0;

    // --- Focus, capture and child windows. ---
    virtual bool set_focus_element(block* element, int reason, bool force = false) = 0;
    virtual void set_capture(block* element) = 0;
    virtual void set_capture_grab(block* element) = 0;
    virtual void focus_child_window(HWND window, int reason) = 0;
    virtual HWND create_element_window(block* element) = 0;
    virtual void release_element_window(block* element, HWND window) = 0;
    virtual int element_window_baseline(HWND window, int height) = 0;
    void update_child_window(block* element);

    // --- Data requests. ---
    virtual bool request_data(pump::request& request) = 0;
    virtual bool load_data_now(pump::request& request) = 0;
    virtual void on_cursor_data(pump::request& request) = 0;
    virtual void on_requests_complete(document* d) = 0;
    virtual int cursor_id(const tool::string& url) = 0;
    virtual void on_document_windows_detached(document* d) = 0;

    // --- Animations. ---
    virtual bool add_animation(block* element, block_animator* animator, const style* new_record,
                               const style* old_record) = 0;
    virtual void stop_animation(block* element) = 0;
    virtual void remove_animation(block* element) = 0;
    virtual bool start_image_animation(block* element, int kind, const style* record) = 0;

    // --- Relayout requests. ---
    // The relayout counter: 0 while no relayout request runs. A request takes it for its
    // extent (false when another one holds it) and gives it back at its end.
    bool take_relayout() {
        int32_t idle = 0;
        return relayout_counter.compare_exchange_strong(idle, 1);
    }
    void give_back_relayout() { relayout_counter.store(0); }
    bool relayout_running() const { return relayout_counter.load() != 0; }
    std::atomic<int32_t> relayout_counter{0};
    // Document loads and full restyles under way (layout_suspension): while it is above 0 a
    // size change is only recorded and the window paints nothing.
    std::atomic<int32_t> layout_suspensions{0};
    // The elements waiting for restyle and relayout; its nesting depth counts the open event
    // scopes.
    deferred_updates updates;
    // The ring of the layer nodes of the view's elements: a node stands on it while its list
    // is not empty. The nodes are owned by their elements.
    layer_ring layer_ring_head;

    // --- Paragraph layout's work state, shared by every paragraph of the view. ---
    // The measuring surface (the measuring_surface field): a surface over the screen without a
    // target, made on first use and owned by the view; also used for drawing outside a paint
    // cycle.
    gool::surface* ensure_drawing_surface();
    gool::surface* measuring_surface = nullptr; // owned; see ensure_drawing_surface
    // The bidi work buffers of line layout: a line's characters, the run each character came
    // from, the reordered runs with a mark per run of the line that is copied, and the
    // analyzer (made on first use).
    struct bidi_work_buffers {
        tool::array<char16_t> chars;
        tool::array<int32_t> run_of_char;
        tool::array<text_run> runs;
        tool::array<uint8_t> copied;
        tool::handle<tool::bidi_analyzer> analyzer;
    };
    bidi_work_buffers bidi_buffers;
    // The current text selection, which paragraphs paint in the selection colours; null when
    // there is none. Not owned: whoever sets it keeps it alive and clears it.
    selection* current_selection = nullptr;
};

} // namespace html
