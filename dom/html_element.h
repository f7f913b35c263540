// The element classes of the document tree: html::element (the node with its tag, attributes
// and script subscriptions, counted by the engine and by the host), html::block (every element
// that is styled, laid out and painted) and html::para (the paragraph, whose text holds one
// placeholder character per inline child). html::block carries the one table of virtual
// operations through which style, layout, painting, events and behaviours reach an element;
// the element model gives the defaults, and the subsystems that own a family of operations
// define its bodies in their own folders.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "dom/html_attributes.h"
#include "dom/html_state.h"
#include "graphics/image_ref.h"
#include "platform/kernel32/win32_types.h"

#include <atomic>
#include <cstdint>

namespace gool {
class surface;
class image;
class font;
class dib32;
} // namespace gool

namespace html {

class view;
class ctl;
class flow_layout;
class layer_list;
struct float_lists;
class style;
class document;
class ostream;
struct scroll_geometry;
struct corner_radii;
struct image_layer;
struct event;
struct event_mouse;
struct event_key;
struct event_focus;
struct event_scroll;
struct event_gesture_pos;
struct event_exchange;
struct event_behavior;
struct event_link;
struct posted_event;
struct method_params;
namespace pump {
class request;
}
class block;
// An element's children, kept in the storage of the document's element pool.
using child_list = tool::array<tool::handle<block>, element_storage>;
struct bookmark;
namespace style_def {
class callback;
}

typedef tool::slice<char16_t> wchars;

// Markers of cached numbers that are not computed yet.
constexpr int32_t UNDEFINED_SIZE = 0x7FFFFFFF;
constexpr int32_t UNDEFINED_BASELINE = int32_t(0x80000000);
constexpr int32_t UNDEFINED_TABINDEX = int32_t(0x80000000);

// One script subscription of an element: the event's name (a script symbol), its event group
// mask and the handler, a script value.
class subscription : public tool::resource {
public:
    uint32_t name = 0;
    uint32_t group = 0;
    uint64_t handler = 0;
};

// The node of the tree. Two counts keep it: the engine's (tool::resource) and the host's
// (tool::ext_resource, references held through the public C interface). It lives while either
// count is above 0, and the side that lets go last frees it.
class element : public tool::resource, public tool::ext_resource {
public:
    explicit element(uint32_t tag_id);
    element(const element&) = delete;
    element& operator=(const element&) = delete;
    ~element() override;

    // Called by either count at its 0-transition; frees the element once both are down.
    void finalize() override;
    // The one identity shared by every element class.
    const void* type_id() const override;
    static const void* element_type_id();

    // Appends a subscription after removing any earlier one of the same handler.
    void subscribe(uint64_t handler, uint32_t name, uint32_t group);
    // Removes, from the last record backwards, the first record of the handler.
    void remove_handler(uint64_t handler);
    // Removes every record of the name whose group equals the group; group 0xFFFFFFFF matches
    // any group.
    void remove_subscriptions(uint32_t name, uint32_t group);

    uint32_t tag;
    attribute_list attributes;
    tool::array<tool::handle<subscription>> subscriptions;
    // Set once the element stands in the table of host handles (dom/element_handles.h), which
    // it leaves when it is freed.
    std::atomic<bool> has_host_handle{false};

private:
    std::atomic<bool> freed_{false};
};

// A record the host may install to hear of an element's destruction: its function is called
// with the record and the element once the content and the behaviours are gone, before the
// element's own fields are released.
struct destroy_callback_record {
    void (*function)(destroy_callback_record* record, block* element);
};

// One property of a list of run-time style changes; an undefined value removes the property.
struct style_property_pair {
    tool::string name;
    tool::value value;
};

// The walkers of the tree: visit answers true to stop the walk, filter answers true to leave
// an element and its subtree out.
class element_visitor {
public:
    virtual ~element_visitor() = default;
    virtual bool visit(block* element) = 0;
    virtual bool filter(block* element) {
        (void)element;
        return false;
    }

    bool descend = true;
    int depth = 0;
};

// Bits of block::flags that the element model sets, clears or tests.
enum block_flag : uint32_t {
    flag_service_element = 0x2,
    flag_assigned_running = 0x4,     // the style's "assigned!" handler runs
    flag_popup_position = 0x80000,   // the computed position is popup
    flag_resolving_style = 0x100000, // the cascade computes the element's record
    flag_size_notification = 0x8,    // a size notification is pending
    sized_externally = 0x10,         // recursive restyles skip it; formatting root, boundary
    measuring = 0x20,                // the intrinsic sizes are being measured
    layout_deferred = 0x40,          // the width pass does nothing
    flag_style_serial_shift = 7,     // an 8-bit field: the style serial of style and link
    flag_style_serial_mask = 0xFF,   //   elements
    flag_styled = 0x8000,            // cleared whenever the style is dropped
    flag_box_check_busy = 0x200000,  // check_box_change runs its notices
    // The element paints beyond its box (a reflection effect): a repaint of anything inside
    // it covers its whole outer box.
    flag_paints_beyond_box = 0x400000,
    percent_dependents = 0x20000, // the width pass drops intrinsic sizes first
    // The disabled and read-only states were taken from the attributes, at the first style
    // computation; later ones leave both states alone.
    flag_states_from_attributes = 0x40000,
    // Marks of selector matching. A test read the element's place among its siblings or its
    // children, so that a sibling may not share its style:
    flag_position_dependent = 0x1,
    // a structural test looked at the element's siblings:
    flag_depends_on_siblings = 0x10000,
};

// Bits of block::layout_flags.
enum layout_flag : uint32_t {
    layout_width_known = 0x1,
    layout_height_known = 0x2,
    // The answer of has_no_fixed_attachments is computed, and that answer.
    layout_attachments_computed = 0x4,
    layout_no_fixed_attachments = 0x8,
};

// Places of block::intrinsic.
enum intrinsic_index : int {
    intrinsic_max_width = 0,
    intrinsic_min_width = 1,
    intrinsic_height = 2,
    intrinsic_fourth = 3,
};

// Every element that takes part in styling, layout and painting. Invariants: an element owns
// its children through the handles of children and points to its parent with a plain
// pointer; for every child c of p at position i, c.parent is p and c.index is i; null entries
// may stand in children and every walk skips them. style, previous_style and applied_style
// always hold a record: the shared placeholder until a style is resolved.
class block : public element {
public:
    // Element objects come from the pool of the document being parsed, when one is current
    // (element_pool), else from malloc.
    static void* operator new(size_t size);
    static void operator delete(void* object, size_t size);

    // A new element of the tag: detached (index -1), unresolved style, a fresh uid.
    explicit block(uint32_t tag_id);
    // Tag 0: for classes that set their tag themselves and anonymous table parts.
    block();
    ~block() override;
    block& operator=(const block&) = delete;

    // The next uid: a process-wide counter incremented before use, restarting at 1 when the
    // increment would not give a positive number.
    static int32_t next_uid();
    // Sets the counter (so that the next uid is its value plus 1, or 1).
    static void set_uid_counter(int32_t value);

    // --- The virtual interface, in its order (the first five are tool::resource's). ---

    // Identity and class tests.
    virtual bool is_block_level();
    virtual bool is_inline();
    virtual bool is_text_container() const;
    virtual bool is_container_kind() const;
    virtual bool is_replaced() const;
    virtual bool preserves_white_space(view* v);
    virtual bool is_raw_text() const;
    virtual bool is_table_kind() const;
    virtual int class_number() const = 0;
    virtual bool is_container() const = 0;
    virtual bool is_para() const = 0;
    virtual bool has_many_children() const;
    // The element's class code for accessibility: the first behaviour's own class when it is
    // not 1, 31 for a tooltip popup, 32 for a hidden input, else 1 with a script object bound.
    virtual int ui_class();
    // A new element of the same class with copies of the content and the attributes; its
    // engine count is 0 and it has no parent.
    virtual block* clone() = 0;
    virtual wchars text_slice() const;
    virtual void take_content(view* v, block* source);
    virtual void adopt_children(view* v, block* source, bool at_front);
    virtual void insert_children_from(view* v, block* source, int index, bool replace);
    virtual void copy_content_from(const block* source);
    virtual void remove_all_children(view* v);
    virtual bool on_attribute_set(uint32_t attribute_id, const tool::ustring& value);
    virtual bool on_attribute_removed(uint32_t attribute_id);
    virtual void get_lang(tool::ustring& out);
    virtual void release_content();
    virtual void detach_children();
    virtual bool is_disabled();
    virtual bool is_readonly();
    virtual bool is_focus_candidate(view* v);
    virtual bool request_resources(view* v);
    virtual bool contains_point(view* v, const gool::point& p);
    virtual HWND set_hwnd(HWND window);
    virtual HWND get_hwnd() const;
    virtual HWND window_of(bool deep);
    virtual block* root();

    // Events.
    virtual bool on_gesture(view* v, event_gesture_pos& e);
    virtual bool on_exchange(view* v, event_exchange& e);
    virtual bool on_behavior_event(view* v, event_behavior& e);
    virtual bool on_link_event(view* v, event_link& e);
    virtual bool on_scroll(view* v, event_scroll& e);
    virtual bool on_focus(view* v, event_focus& e);
    virtual bool on_key(view* v, event_key& e);
    virtual bool on_mouse(view* v, event_mouse& e);
    virtual bool on_posted_event(view* v, posted_event& e);
    // A timer tick: the timer id in two words and the timer's kind (3 the style timer).
    virtual bool on_timer(view* v, uint32_t id_low, uint32_t id_high, int kind);
    virtual bool raise_behavior_event(view* v, block* source, uint32_t code, int reason);
    // The element's own behaviours hear that an animation started or ended (ANIMATION with
    // reason 1 or 0); the event does not travel the road.
    virtual void on_animation_start(view* v);
    virtual void on_animation_end(view* v);
    virtual bool on_method_call(view* v, method_params& params);
    // A context menu built from the document at the URL, adopted by the document's service
    // container; null on any failure.
    virtual block* load_menu(view* v, const tool::string& url, event* e);
    // Offers a query to the behaviours in chain order; true at the first that answers.
    virtual bool query_behaviors(int question, tool::value& answer);
    // Drops the style (when forced, or when it is unresolved already), re-measures the
    // element in place, and refreshes its area in every case.
    virtual void reset_style(view* v, bool force);
    virtual bool call_method(view* v, const char* name, int argc, const tool::value* argv,
                             tool::value& result);
    // Runs one compiled active-CSS handler of the element for the event record (a bare record
    // of the element for none): true when the handler yielded cancel, which consumes the
    // event and drops the element's resolved style. A handler already running for the element
    // is skipped; a run-time error is reported on the debug output and answers false.
    virtual bool call_handler(view* v, event* e, tool::resource* handler, int flags);
    // The same, with the handler's value (when it is not cancel) copied to the out value.
    bool run_handler(view* v, event* e, tool::resource* handler, tool::value* out);
    // Runs a compiled calc() expression with the element as its context in a direction
    // (horizontal or vertical, for percentages): the length's pixels, or undefined when the
    // element is not in a document shown in a view or the expression is running already.
    tool::value eval_style_expression(tool::resource* expression, bool horizontal);
    virtual bool run_style_handler_for_view(view* v, tool::resource* handler, event* e);
    [[nodiscard]] virtual bool load_html_content(view* v, const tool::string& url);
    virtual bool on_data_arrived(view* v, pump::request& request);
    virtual bool on_element_data(view* v, pump::request& request);
    virtual bool forward_event_to_view(view* v, event& e);
    // Posts a delayed broadcast_ui_event (view, reason) to the view.
    virtual bool post_async_call(view* v, uint8_t reason);
    // Broadcasts a UI-state event (code 18) from the element down its subtree, then queues
    // the element for update keeping its styles.
    virtual void broadcast_ui_event(view* v, uint8_t reason);
    virtual void broadcast_behavior_event(view* v, event_behavior& e);

    virtual gool::range horizontal_extent();
    virtual gool::range vertical_extent();
    virtual void init_states_from_attributes(view* v);
    virtual void on_detach_from_view(view* v);
    virtual void update_styled_flags(view* v);
    virtual void draw_decoration(view* v, gool::surface& surface, const gool::point& at);
    virtual bool has_decoration(view* v);
    virtual bool has_horizontal_scrollbar() const;
    virtual bool has_vertical_scrollbar() const;
    virtual bool event_reaches(const event& e);

    // Layout: width and height.
    virtual int width(view* v);
    virtual int height(view* v);
    virtual int height_for_width(view* v, int width);
    virtual int content_height_query(view* v);
    virtual void layout_at_width(view* v, int width);
    virtual void layout_in_container_width(view* v);
    virtual int container_width(view* v);
    // The space between two stacked (side by side) children, either of them null at the ends
    // but not both: pixels, flex weight and the pixels of the secondary length.
    virtual void vertical_gap(view* v, block* previous, block* next, int& pixels, int& flex,
                              int& secondary);
    virtual void horizontal_gap(view* v, block* previous, block* next, int& pixels, int& flex,
                                int& secondary);
    virtual gool::size intrinsic_size();
    virtual gool::rect local_rect(view* v);
    virtual bool query_behaviors_geometry(view* v, scroll_geometry& geometry);
    virtual bool on_scroll_request(view* v, const gool::point& to, bool smooth);
    virtual int content_height() const;
    virtual int content_width() const;
    virtual void line_metrics(view* v, int& top, int& height, int& baseline);
    // The offset of the element's baseline from its parent's in a line, the distance from
    // the top of its outer box to its baseline, and its outer height in the line.
    virtual int baseline_shift(view* v);
    virtual int baseline(view* v);
    virtual int outer_line_height(view* v);
    virtual int baseline_offset(view* v);
    virtual int first_line_baseline(view* v);
    virtual int last_line_baseline(view* v);
    virtual void on_child_layout(view* v, block* child);
    virtual gool::point scroll_position() const;
    // Sets the scroll offset, clamped into the scroll ranges unless unclamped is set; the block
    // form has none to set.
    virtual void set_scroll_position(const gool::point& to, bool unclamped);
    virtual bool scroll_into_view(view* v, bool smooth);
    // Called on a scrolling container: asks the view to scroll it so that the descendant's
    // margin box becomes visible, passing the options on; the view's answer.
    virtual int scroll_into_view(view* v, block* descendant, int option1, int option2);
    virtual gool::rect visible_area(view* v);
    virtual bool style_field_equals(const html::style& other, int property_id);
    virtual bool has_outlines(view* v);

    // Positions (bookmarks) and neighbours.
    virtual bookmark bookmark_at_start();
    virtual bookmark bookmark_at_end();
    virtual bookmark bookmark_after_end();
    virtual bookmark bookmark_before_start();
    virtual block* next_sibling() const;
    virtual block* previous_sibling() const;
    virtual tool::handle<block> node_at(int position) const;
    virtual int last_position() const;
    // Caret stepping: the block form steps the index by one inside the element (true while it
    // stays within 0 and the last position + 1); paragraphs step in visual order.
    virtual bool next_caret_position(bookmark& b);
    virtual bool prev_caret_position(bookmark& b);
    virtual bool first_caret_position(bookmark& b);
    virtual bool last_caret_position(bookmark& b);

    virtual void apply_height(view* v, int height);
    virtual void flex_width_pass(view* v, int width);
    virtual void flex_height_pass(view* v, int height);
    virtual void set_content_origin(view* v, const gool::point& margin_box_origin);
    virtual void place_child_window(view* v);
    virtual void refresh_scroll_ranges(view* v, bool deep);
    virtual bool refresh_scrollbar(view* v, bool vertical);
    virtual void copy_attributes(const block* source);
    virtual int float_code(view* v);
    virtual bool is_inside_logically(view* v, const block* other, bool include_self);
    virtual bool is_inside(const block* other, bool include_self) const;
    virtual bool walk_post_order(view* v, element_visitor& visitor, int max_depth);
    virtual bool walk_pre_order(element_visitor& visitor, int max_depth);
    virtual int position_of_child(const block* child) const;
    virtual void position_path(tool::array<int>& path) const;
    virtual void element_path(tool::array<block*>& path);
    virtual block* as_container();

    // Geometry: boxes in the element's own coordinates unless the name says otherwise.
    virtual gool::rect content_box(view* v);
    virtual gool::rect margin_box(view* v);
    virtual gool::rect display_extension(view* v, const gool::rect& box);
    virtual gool::rect visual_border_box(view* v);
    virtual gool::rect update_area(view* v, bool deep);
    virtual gool::rect outer_visual_box(view* v);
    virtual gool::rect border_box(view* v);
    // The border box grown on each side by the style's hit margins: where a point lies on a
    // popup for the view's hit test.
    gool::rect hit_box(view* v);
    virtual gool::rect padding_box(view* v);
    virtual bool behaviors_handle_request(view* v, pump::request& request);
    virtual gool::rect offset_rect(view* v);
    virtual gool::rect offset_frame_rect(view* v);
    virtual gool::rect positioned_visual_box(view* v);
    virtual gool::rect view_rect(view* v);
    virtual gool::rect content_rect_in_view(view* v);
    virtual gool::rect visual_box_in_document(view* v);
    virtual gool::rect visual_box_in_view(view* v);
    virtual gool::rect visual_box_on_screen(view* v);
    virtual gool::rect content_rect_relative(view* v, block* ancestor);
    virtual gool::rect margin_box_relative(view* v, block* other);
    virtual gool::rect margin_box_in_view(view* v);
    virtual gool::rect margin_box_in_document(view* v);
    virtual gool::rect visual_box_in_parent(view* v);
    virtual gool::rect outer_visual_box_in_parent(view* v);
    virtual gool::rect visible_box_in_document(view* v);
    virtual gool::rect visible_box_in_view(view* v);
    virtual gool::rect visual_box_in_window(view* v);
    virtual gool::rect border_box_in_window(view* v);

    virtual bool is_topmost_at(view* v, const gool::point& view_point);
    // Relayout after a change: lays the element out again in place keeping its size (true
    // when its outer box stayed the same); the deferred layout of a scrolling element; the
    // restyle of a subtree (false when the layout is deferred already); a popup fitted into the
    // space offered; the cheap update of changed edges; the walk up to the element whose size
    // cannot change; the re-resolution of state-dependent styles (true when one changed); the
    // relayout of elements whose style was dropped.
    virtual bool relayout(view* v);
    virtual void run_deferred_layout();
    virtual bool schedule_relayout(view* v);
    virtual void size_popup(view* v, int width_base, int height_base, int available_width,
                            int available_height);
    virtual bool update_edges_in_place(view* v);
    virtual void request_relayout(view* v, bool self_only);
    virtual bool restyle_states(view* v);
    virtual void refresh_unresolved(view* v);
    // Makes the layout manager match the flow of a newly resolved style; plain blocks keep
    // the shared "none" manager.
    virtual void ensure_layout_manager(view* v, tool::handle<html::style> s);
    virtual void on_style_changed(view* v, const html::style* previous);
    virtual void layout_out_of_flow(view* v);
    virtual void layout_content(view* v);
    virtual void layout_content_if_needed(view* v);
    // The width pass: edges and content width inside a container width, the free width shared
    // among the flex parts of the element's own box; true when it was shared.
    virtual bool width_pass(view* v, int width_base, int height_base);
    // Shares the width again among the flex edges around the content width that the content
    // layout decided.
    virtual void horizontal_flex_pass(view* v, int width_base, int height_base);
    // The height pass against the container's height base, or a given one; nothing is stored.
    virtual int used_height_in_container(view* v);
    virtual int used_height(view* v, int height_base);
    virtual int declared_width_in_container(view* v);
    // Applies a content height: lays the content out when it never was, stores the height and
    // refreshes the scroll ranges and a hosted window.
    virtual void set_height(view* v, int height);
    // Fitting into a given box: shares a height vertically (with the margins when asked) and
    // places the element from y_origin; shares a border-box width or height among the
    // borders, paddings and content.
    virtual void place_in_height(view* v, int height, bool with_margins, int y_origin);
    virtual void fit_width(view* v, int width);
    virtual void fit_height(view* v, int height);
    virtual void place_in_flow(view* v, const gool::point& at);
    virtual void place_block(view* v, const gool::point& at);
    virtual bool contains_matching(element_visitor& test);

    // Painting: at is the surface point of the content box's top-left corner; the paddings and
    // borders lie at negative offsets from it.
    // Widens an ink rectangle of a list item by the gutter its marker is painted in.
    virtual void add_marker_extent(gool::rect& area);
    // The paint entry: the element and its subtree, unless hidden, transparent or glowing.
    virtual void draw(view* v, gool::surface& surface, const gool::point& at);
    // draw, then the positioned layers that belong to the element.
    virtual void draw_with_layers(view* v, gool::surface& surface, const gool::point& at);
    // The layers at the opacity (0-255): directly when opaque, else through one offscreen image.
    virtual void draw_with_opacity(view* v, gool::surface& surface, const gool::point& at,
                                   uint32_t opacity, bool with_scrollbars);
    // The parts in their order: background, content, scroll bars (when asked), foreground;
    // a behaviour of the chain may draw any part instead.
    virtual void draw_parts(view* v, gool::surface& surface, const gool::point& at,
                            bool with_scrollbars);
    virtual void draw_content(view* v, gool::surface& surface, const gool::point& at);
    virtual void draw_content_unclipped(view* v, gool::surface& surface, const gool::point& at);
    // The background pass: colour, image, borders and list marker; writes the border box. With
    // whole_box the content box at the point is taken as the border box itself.
    virtual void draw_background(view* v, gool::surface& surface, const gool::point& at,
                                 gool::rect& border_box, bool whole_box);
    // The foreground image into the padding box, when flag is set.
    virtual void draw_foreground(view* v, gool::surface& surface, const gool::rect& border_box,
                                 bool flag);
    // The outline around the border box, or the content box with content_box set.
    virtual void draw_outline(view* v, gool::surface& surface, const gool::point& at,
                              bool content_box);
    // The outline pass of the in-flow children.
    virtual void draw_flow_children(view* v, gool::surface& surface, const gool::point& at,
                                    bool flag);
    // The borders with rounded corners, drawn into the background pass's offscreen image.
    virtual void draw_rounded_borders(view* v, gool::surface& offscreen, gool::dib32& picture,
                                      const gool::rect& area, const gool::rect& padding_box,
                                      const gool::rect& border_box,
                                      const gool::sides<int32_t>& offsets,
                                      const corner_radii& radii, bool painted);
    // The images the foreground and background layers name; null when none.
    virtual gool::image* foreground_image_source();
    virtual gool::image* background_image_source();
    virtual void draw_caret(gool::surface& surface, int x, int y, int unused, int bottom);
    virtual void draw_scrollbars(view* v, gool::surface& surface, const gool::point& at,
                                 bool vertical, bool horizontal);
    // The marker of a list item; the border box is the one the background pass painted.
    virtual void draw_list_marker(view* v, gool::surface& surface, const gool::point& at,
                                  const gool::rect& border_box);

    // Intrinsic and style-limited sizes.
    virtual int max_intrinsic_width(view* v);
    virtual int max_intrinsic_width_in_view();
    virtual int min_intrinsic_width(view* v);
    virtual int min_intrinsic_width_in_view();
    virtual void measure_intrinsic(view* v);
    virtual int horizontal_scrollbar_height(view* v);
    virtual int vertical_scrollbar_width(view* v);
    virtual int min_intrinsic_height(view* v);
    // The content height at the max-intrinsic width (the fourth cache).
    virtual int max_intrinsic_height(view* v);
    // The width the element asks for inside a container of the width.
    virtual int get_declared_width(view* v, int container_width);
    // The margin box fits the content boxes of the ancestors up to one sized from outside.
    virtual bool fits_in_ancestors(view* v);
    // The narrowest content width and height the element accepts.
    virtual int get_min_width(view* v);
    virtual int get_min_height(view* v);
    virtual int content_height_at_width(view* v);
    virtual int preferred_width();
    virtual int preferred_width_in_view(view* v);
    virtual int preferred_height();
    virtual int preferred_height_in_view(view* v);
    virtual int get_max_width(view* v, bool use_width, int fallback);
    virtual int get_max_height(view* v, bool use_height, int fallback);
    virtual int get_style_min_width(view* v, bool use_width);
    virtual int get_style_min_height(view* v, bool use_height);
    virtual int used_min_content_width(view* v);
    virtual int used_min_content_height(view* v);
    virtual int min_outer_width(view* v);
    virtual int outer_min_height(view* v);
    virtual int outer_min_height_negative_margins(view* v);
    virtual int max_outer_width(view* v);
    virtual int max_outer_height(view* v);
    virtual bool holds_inline_content() const;
    virtual block* ancestor_of_class(int class_no);

    // Text and value.
    virtual bool set_text(view* v, wchars text);
    virtual void get_text(tool::ustring& out);
    [[nodiscard]] virtual bool text_query(view* v, int query, tool::value& result);
    virtual bool set_value(view* v, const tool::value& value);
    [[nodiscard]] virtual bool get_value(view* v, tool::value& value);

    // Style queries, each resolving the style first when it is unresolved.
    virtual size_value style_margin_top(view* v);
    virtual size_value style_margin_bottom(view* v);
    virtual size_value style_margin_left(view* v);
    virtual size_value style_margin_right(view* v);
    // A side's margin against a base: pixels, the flex amount of a flex length (else 0) and the
    // pixels of the secondary length.
    virtual void margin_top_metrics(view* v, int base, int& pixels, int& flex, int& secondary);
    virtual void margin_bottom_metrics(view* v, int base, int& pixels, int& flex, int& secondary);
    virtual void margin_left_metrics(view* v, int base, int& pixels, int& flex, int& secondary);
    virtual void margin_right_metrics(view* v, int base, int& pixels, int& flex, int& secondary);
    virtual bool collapses_margin_top(view* v);
    virtual bool collapses_margin_bottom(view* v);
    virtual bool collapses_margin_left(view* v);
    virtual bool collapses_margin_right(view* v);
    virtual size_value style_border_top(view* v);
    virtual size_value style_border_bottom(view* v);
    virtual size_value style_border_left(view* v);
    virtual size_value style_border_right(view* v);
    virtual size_value style_padding_top(view* v);
    virtual size_value style_padding_bottom(view* v);
    virtual size_value style_padding_left(view* v);
    virtual size_value style_padding_right(view* v);
    virtual size_value style_width(view* v);
    virtual size_value style_height(view* v);
    virtual size_value style_min_width(view* v);
    virtual size_value style_max_width(view* v);
    virtual size_value style_min_height(view* v);
    virtual size_value style_max_height(view* v);

    // Style resolution and restyling.
    // Binds the script class that the computed style's prototype names; the record last
    // applied before is given.
    virtual void bind_prototype(view* v, const html::style* old_record);
    virtual void apply_text_transform(view* v, int unused, const html::style& s);
    // Called at the end of every resolution; the handle it is given is released when it
    // returns.
    virtual void style_resolved(view* v, tool::handle<html::style> resolved);
    // Merges the parent's record into the record being computed: the character and paragraph
    // parts.
    virtual void inherit_style(html::style& target, const html::style& parent_record);
    // Fills the record (a default or reset one) with the element's computed style.
    virtual void compute_style(view* v, document* d, html::style& record);
    // Reports to the observer where the element's style comes from: each rule merged, the
    // "style" attribute and the run-time style.
    virtual void collect_style_sources(style_def::callback& observer);
    virtual tool::handle<html::style> default_style(view* v);
    // The resolved shared record of one of the few siblings before the element when the
    // element would compute the same one; null otherwise.
    virtual html::style* shared_sibling_style();
    // Whether the element would compute the same record as the other, already resolved one
    // (an earlier sibling, or a table cell's cell above): the same tag, element class,
    // run-time style, states, content states (empty, child count) and attributes, neither of
    // them animated, given behaviours or styled by its position, and for a cousin parents of
    // the same content states, the other's not styled by its position.
    bool may_share_style_of(block* other);
    // Swaps or rotates the box sides of the record as its mapping word asks.
    virtual void apply_mapping(view* v, html::style& target);
    virtual bool is_layout_boundary(view* v);
    virtual bool clips_both(view* v);
    // Translates the element's presentational HTML attributes (list nesting and type, align,
    // the BODY margins and colours, the FONT face, size and colour, href, dir) into the record
    // that holds the inherited values and the tag defaults, before the style sheets apply.
    virtual void apply_presentational_attributes(html::style& target);
    // Whether the background or the foreground layer of the element's style shows the image.
    virtual bool style_uses_image(view* v, const image_ref& image);
    virtual int flow_display(view* v);
    virtual bool size_affects_parent(view* v);

    // Hit testing.
    // The text position nearest to the point (in the element's box coordinates); the block
    // form answers the element itself at index 0.
    virtual bookmark position_at(view* v, const gool::point& p);
    // The run (word) around the position; false when none is found.
    [[nodiscard]] virtual bool word_range_at(view* v, const bookmark& position, bookmark& start,
                                             bookmark& end);
    // The element when the point (in its parent's content coordinates) lies on its visible hit
    // rectangle; null otherwise.
    virtual block* hit_test(view* v, int x, int y);
    // Paint predicates: no background layer below is attached fixed (cached); the part of the
    // rectangle that the element's own background covers opaquely; the element paints only an
    // opaque plain rectangle.
    virtual bool has_no_fixed_attachments();
    virtual bool opaque_part(gool::rect& area);
    virtual bool is_plain_opaque();
    // The element's content may be scrolled by copying its pixels: fully opaque, one opaque
    // background colour on all four corners, no background image and no fixed attachment.
    bool background_allows_blit();
    // Offers a scroll request to the behaviours, else has the view set the scroll position.
    virtual void scroll_to(view* v, int x, int y, bool smooth);
    // The element under the view point is this element or one of its descendants.
    virtual bool contains_view_point(view* v, int x, int y);
    [[nodiscard]] virtual bool caret_rect(view* v, const bookmark& position, gool::rect& out);
    virtual bool spans_vertical_range(view* v, const gool::range& range, int height);
    virtual bool fits_vertical_range(view* v, const gool::range& range);

    virtual bool needs_relayout(view* v);
    virtual void invalidate_layout(view* v);
    virtual void children_changed();
    virtual void invalidate_style(bool deep);
    virtual void invalidate_all();
    virtual void on_layout_invalidated();
    virtual void invalidate_content_styles(view* v);
    virtual void restyle_children_upto(int last_index, bool deep);
    virtual void restyle_keep_previous(int last_index, bool deep);
    virtual void restyle_full(bool deep);
    virtual bool style_differs_visually(view* v);
    virtual void restyle_for_state(view* v, uint64_t changed_states);
    virtual void refresh_after_style(view* v);

    // Text positions.
    virtual char16_t character_at(int position) const;
    virtual bookmark bookmark_in_parent() const;
    virtual bookmark bookmark_at_child(const block* child);
    virtual int list_item_number(const block* child);
    virtual bool is_text_char_at(int position) const;
    virtual bool is_rtl_char_at(view* v, int position);
    virtual bool is_caret_stop_at(int position);
    virtual bool is_rtl_caret_stop_at(view* v, int position);
    virtual void write_html(ostream& out, bool whole);
    virtual void write_text(ostream& out);

    // Positions in other coordinate systems.
    virtual gool::rect box_rect_in_view(view* v);
    virtual gool::point view_position(view* v);
    virtual gool::point position_in_view(view* v);
    virtual gool::point position_relative_to(view* v, block* ancestor);
    virtual void layout_positioned(view* v);
    // The element against whose padding box a positioned element is placed.
    virtual block* positioning_container(view* v);
    virtual block* positioned_ancestor(view* v);
    virtual block* positioning_parent(view* v);
    // The first element on the chain of containing blocks (from the element itself when asked)
    // that clips or scrolls on an axis or is out of flow; the document when none is.
    virtual block* scrolling_container(view* v, bool include_self);
    virtual gool::rect local_box_rect(view* v);
    virtual gool::rect content_rect(view* v);
    virtual gool::rect padding_rect(view* v);
    virtual gool::rect children_area(view* v);
    virtual gool::point scroll_translate(const gool::point& p) const;
    virtual document* get_document();
    virtual view* get_view();
    virtual bool is_formatting_root(view* v);
    virtual block* formatting_root(view* v);

    // Children and content.
    virtual bool remove_child_at(int index);
    virtual bool remove_from_parent_index();
    virtual bool remove_child_at_index(int index);
    // The child at a valid index (the caller keeps the index in range).
    virtual block* child_at(int index) const;
    virtual int child_count() const;
    virtual int append_child(block* child);
    virtual int append_char(char16_t c);
    virtual int append_string(const tool::ustring& text);
    virtual int append_text(wchars text);
    virtual int insert_child_at(block* child, int position);
    virtual int insert_char(int position, char16_t c);
    virtual bool remove_child(block* child);
    // One item of set_content: an element, or a text when there is no element.
    struct content_item {
        tool::ustring text;
        tool::handle<block> element;
    };
    virtual void set_content(const tool::array<content_item>& items);
    // Takes the child out of its slot, leaving the slot empty (containers; none elsewhere). The
    // caller receives the slot's reference and releases it once the child is placed again.
    virtual block* clear_child_at(int index);
    virtual void content_changed_upwards();
    virtual bool is_style_unresolved() const;
    virtual int collect_line_boxes(view* v, tool::array<gool::rect>& boxes,
                                   tool::array<int>& lengths, tool::array<int>& other);
    virtual int collect_line_boxes_vertical(view* v, tool::array<gool::rect>& boxes,
                                            tool::array<int>& lengths, tool::array<int>& other);
    virtual int on_text_inserted(view* v, int position, int count);
    virtual int on_text_removed(view* v, int position, int count);
    virtual void on_content_inserted(view* v, int position, int count);
    virtual void on_content_removed(view* v, int position, int count);
    virtual int insert_content_from(int position, block* source, int start, int end);
    [[nodiscard]] virtual bool insert_child_raw(int index, block* child);

    // Focus, links and layers.
    virtual int get_tabindex();
    virtual bool is_tab_stop();
    virtual int z_index(view* v);
    virtual tool::ustring link_target();
    virtual bool is_last_child() const;
    virtual bool is_first_child() const;

    // The queries of the layout manager, handed on with the element.
    virtual int manager_item_count();
    virtual int manager_row_count();
    virtual void manager_item_at(int row, tool::array<tool::handle<block>>& items);
    virtual void manager_items(int column, tool::array<tool::handle<block>>& items);
    [[nodiscard]] virtual bool manager_row_extent(int column, gool::range& extent);
    [[nodiscard]] virtual bool manager_item_position(int row, gool::range& extent);
    [[nodiscard]] virtual bool manager_item_at_y(view* v, int y, int& index);
    [[nodiscard]] virtual bool manager_has_items(view* v, int x, int& index);
    virtual block* manager_item_of_row(int row, int column);

    // Accessibility.
    virtual bool is_displayed_for_accessibility(view* v);
    [[nodiscard]] virtual bool accessible_name(view* v, tool::ustring& out);
    [[nodiscard]] virtual bool accessible_description(view* v, tool::ustring& out);

    // --- Operations that are not virtual. ---

    // The name of the element's tag.
    tool::string get_tag_name() const;
    // Sets or removes an attribute with the element's notification and, when the document's
    // rules need it, an update request; false at once when nothing changes, else the answer
    // of the notification.
    bool set_attribute(uint32_t attribute_id, const tool::ustring& value);
    bool remove_attribute(uint32_t attribute_id);
    // The two elements exchange their places in the tree; refused (false) for a null element,
    // the element itself and an element inside the other.
    bool swap_with(block* other, view* v);
    // The attribute named by the name without its leading '-', else the custom property of
    // the name in the resolved style; false when neither exists.
    [[nodiscard]] bool attr_or_style_value(const char* name, tool::ustring& out);
    // The element that "-for" (and "-at") name, else the element itself.
    block* resolve_for_target();
    // The nearest element, from this one outwards, whose id (or for) attribute is the text:
    // the element, its subtree without the skipped child, then the same from the parent.
    block* find_nearest_by_id(const tool::ustring& id, block* skip);
    block* find_label_for(const tool::ustring& text, block* skip);
    // The resolved style, resolving it (against the view) while it is the placeholder: the
    // parent first, then the previous sibling's record when alike (unless force is set), else
    // a computed one; the change from the record last applied is then applied.
    tool::handle<html::style> get_style(view* v, int unused = 0, bool force = false);
    // As get_style, without taking a reference to the record (which the element holds).
    void resolve_style(view* v, bool force = false);
    // Carries the difference between the record last applied (applied_style) and the new
    // style into behaviours, animations, layers, popups, relayout and handlers.
    void apply_style_change(view* v);
    // Run-time style changes, collected in runtime_style (made on the first change); each asks
    // the view for an update, with relayout when the changed properties can move boxes, and
    // drops the style so that the next query computes it again. Pairs apply from the last to
    // the first, so the first of two equal names wins.
    void set_style_attribute(const tool::string& name, const tool::ustring& text);
    void set_style_property(const tool::string& name, const tool::value& value);
    void set_style_properties(const tool::array<style_property_pair>& pairs);
    void remove_style_property(const tool::string& name);
    // The scroll ranges built again from the element's style, for a deferred call.
    void reinitialize_scrolling(view* v, uint8_t unused);
    // The "id" attribute; empty when absent.
    tool::ustring get_id() const;
    // The "dir" attribute in any case: "rtl" 1, "ltr" 0, anything else or absent 255.
    uint8_t get_dir_attribute() const;
    // The state word with the derived bits: animating, empty, (when deep) disabled and
    // read-only inherited from the ancestors, focusable, the document bit and the child-count
    // bits. The stored word is not changed.
    uint64_t get_state(bool deep);
    // The first behaviour that answers decides; without one, no text and no children.
    bool is_empty();
    // Replaces the attribute list, telling the element of every pair removed and set.
    void set_attributes(const attribute_list& list);
    // Drops the style back to the placeholder and clears the styled flag.
    void drop_style();
    // The same for the element and, with children set, its subtree down to the depth; the
    // keeping form remembers each element's style as its previous style first.
    void drop_style(bool with_children, int depth);
    void drop_style_keep_previous(bool with_children, int depth);

    // UI states (view/events/element_states.cpp). The public setter and clearer: FOCUS moves the
    // focus through the view, CURRENT and CHECKED are offered to the behaviours of the element
    // and its ancestors first; without a view only the word changes (false).
    bool set_state(view* v, uint64_t bits);
    bool clear_state(view* v, uint64_t bits);
    // The changes with all their consequences: restyle of the nearest non-inline element and
    // of the next sibling, invalidation, update, transitions, focus moves, the disabled notice.
    bool set_state_bits(view* v, uint64_t bits);
    bool clear_state_bits(view* v, uint64_t bits);
    // The focus entry's path: FOCUS (and TAB_FOCUS when by keyboard) set, or FOCUS, TAB_FOCUS
    // and ACTIVE cleared, with the restyles that depend on them.
    bool set_focus_state(view* v, bool by_keyboard);
    bool clear_focus_state(view* v);
    // Posts the disabled-change task once; when it runs, on_disabled_change sends event 18 to
    // the element and its subtree and asks for the element's update.
    void post_disabled_change(view* v, bool disabled);
    void on_disabled_change(view* v, bool disabled);
    // The wheel's scroll of a scrolling element: three line heights a notch, animated when
    // the scroll manner allows; false at the end of the range unless the element is out of
    // flow.
    bool scroll_by_wheel(view* v, event_mouse& e);
    // The three visibility tests: shown by the computed style, or kept shown by an animator
    // or the popup state.
    bool is_displayed_in(view* v);
    bool is_displayed();
    bool is_visible_resolving(view* v);
    bool is_visible();
    bool is_hidden_in(view* v);
    bool is_hidden();
    // The behaviour of a name: built-in "hyperlink" first, then the view's external
    // behaviours, then the built-in registry.
    static tool::handle<ctl> create_behavior(view* v, block* element, const char* name);
    // Empties the behaviour chain, detaching each behaviour, then tells the view.
    void detach_all_behaviors(view* v);
    // The behaviour chain: a behaviour made by name goes in front (an external one behind a
    // built-in head) and is attached after linking; a ready-made one is attached, then
    // appended, unless it is in the chain already. Detaching calls detach while it is linked.
    ctl* attach_behavior(view* v, const char* name);
    void append_behavior(view* v, ctl* behavior);
    void detach_behavior_by_name(view* v, const char* name);
    void detach_handler(view* v, ctl* behavior);
    // Appends, in chain order, the names that are not empty and do not begin with a blank.
    void collect_behavior_names(tool::array<tool::string>& names);
    ctl* find_behavior(const char* name);
    ctl* behavior_at(int index);
    // The first behaviour of class 30 or 10 (the editing behaviours).
    ctl* find_editor_behavior();
    // The receiver that stands in for a disabled element on the event road: the lowest element
    // of its logical chain with no disabled element above it; null when the root is disabled.
    static block* nearest_enabled(view* v, block* element);

    // Navigation. The logical parent of a popup is its owner while the view keeps a record of
    // it; the parent otherwise.
    block* logical_parent_in(view* v);
    block* logical_parent();
    // The first element from this one upwards whose flow display is not inline; none when all
    // are inline.
    block* nearest_non_inline(view* v);
    // The parent when it is a table or a table section; none otherwise.
    block* parent_table() const;
    // Climbs while the parent is a table or section: the outermost table.
    block* table_of_section();
    // The content size of the nearest ancestor that is not a text element; (0, 0) without one.
    gool::size parent_box_size() const;

    // Search: by uid, from the last child to the first; by "id", in document order.
    block* find_by_uid(int32_t uid_to_find);
    block* find_by_id(const tool::ustring& id, bool include_self);

    // The deepest element that is an ancestor of both (of an element and itself: its parent).
    static block* common_ancestor(block* a, block* b);
    // As common_ancestor, but an element and itself give the element.
    static block* common_ancestor_or_self(block* a, block* b);
    // As common_ancestor over logical parents in the view.
    static block* common_logical_ancestor(view* v, block* a, block* b);

    // Inserts an element under a parent (moving it when it has a parent), telling the view.
    // Refused: null arguments, an element under itself or one of its descendants, and
    // elements that a table, section or row does not take.
    [[nodiscard]] static bool insert_child(block* parent, int position, block* element);
    // Takes the element out of its parent, telling the view; false for a null element.
    static bool remove_from_parent(block* element, bool detach);

    // Geometry: the frame sums of the two sides, the relative-position offset and the
    // position tests.
    int near_frame_horizontal() const;
    int near_frame_vertical() const;
    int far_frame_horizontal() const;
    int far_frame_vertical() const;
    int outer_width_of_frame() const;
    int outer_height_of_frame() const;
    gool::point relative_offset(view* v);
    bool is_positioned(view* v);
    bool is_position_relative(view* v);
    bool is_position_fixed(view* v);
    bool is_position_absolute(view* v);
    // Kept in view coordinates: popups and out-of-flow elements.
    bool is_out_of_flow(view* v);
    block* containing_block(view* v);
    block* in_flow_containing_block(view* v);
    gool::point position_in_window(view* v);
    gool::point position_on_screen(view* v);

    // Walker queries. The "title" attribute into out.
    void get_title(tool::ustring& out) const;
    // The "titleid" and "tooltip" attributes; empty when absent.
    tool::ustring get_titleid() const;
    tool::ustring get_tooltip() const;
    // From the element (or its parent) upwards, the first element that hosts a window; else
    // the topmost element reached.
    block* nearest_window_element(bool include_self);
    // Draws the image's source rectangle stretched into the destination rectangle placed at
    // the point (element coordinates) straight onto the window that shows the element, outside
    // the paint cycle; false when no element from this one up hosts a window.
    bool blit_image_to_window(gool::image* picture, const gool::rect& destination,
                              const gool::point& at, const gool::rect& source);
    // The last child whose tag is body; none without one.
    block* find_body() const;
    // Accessibility navigation by NAVDIR code (5 next, 6 previous, 7 first child, 8 last
    // child): the element found, or the live view that its window shows.
    struct navigation_target {
        block* element = nullptr;
        view* shown_view = nullptr;
    };
    navigation_target navigate(int direction);

    // Lays the element out inside a container of the size: the width pass, the content
    // layout, the horizontal flex pass when the width pass shared flex space and the content
    // changed the width, then the used height.
    void layout_at(view* v, int container_width, int container_height);
    // Resolves the styles of the element and of its descendants whose styles are unresolved; a
    // resolved one ends its branch.
    static void resolve_unresolved_styles(view* v, block* element);

    // Box edges: the used margins, borders and paddings against given percentage bases, or
    // against the parent's content box keeping flex edges as a flow distributed them.
    void compute_box_edges(view* v, int width_base, int height_base);
    // compute_box_edges against the parent's used width and height (0 x 0 without a parent).
    void compute_box_edges_in_parent(view* v);
    void refresh_box_edges(view* v);
    // get_min_width with the negative margins, borders and paddings of both horizontal sides
    // that are not flex lengths.
    int outer_extent(view* v);
    // Clips the rectangle (moved into view coordinates) by the visible rectangles of the
    // scrolling containers above; whether anything is left.
    bool is_rect_visible(view* v, gool::rect& area);
    // The height percentage heights inside the element resolve against; the view's client
    // height for the root.
    static int ancestor_height_base(view* v, block* element);
    static int percent_height_base(view* v, block* element);

    // The float context of a formatting root, for an element placed in it: floats are placed at
    // or below y; the free range of a band, the first y with room, the y below cleared floats.
    void add_left_float(view* v, int y, block* element);
    void add_right_float(view* v, int y, block* element);
    gool::range float_free_range(gool::range& range, int y, int height, block* element);
    int float_fit_y(int y, int height, int width, block* element);
    int float_clear_y(int y, int clear_bits, block* element);

    // List markers (layout/paragraph/list_markers.cpp): the room (width, height) that an inside
    // marker takes on the first line; the first text line below the element (top in its content
    // box, height and baseline); that line's middle; the point a tree connector leads to; no later
    // sibling takes part in the flow.
    gool::size first_line_marker_size(view* v);
    void first_line_metrics(view* v, int& top, int& height, int& baseline);
    int first_line_middle(view* v, gool::surface& surface);
    gool::point tree_anchor(view* v, gool::surface& surface);
    bool is_last_displayed(view* v);

    // Layout support: refreshes the layer list, or hands every positioned child to the view's
    // element refresh.
    void collect_positioned_children(view* v);
    // The font of the resolved style.
    gool::font* get_font(view* v);

    // Painting support. The images drawn for the background and foreground layers: the
    // sources, replaced by their mapped copies where the style's mapping code asks (3 left to
    // right, 4 top to right).
    tool::handle<gool::image> background_image();
    tool::handle<gool::image> foreground_image();
    // No part of the content box lies outside the parent's visible area (true without one).
    bool is_wholly_visible(view* v);
    // One image layer drawn into the area; a null picture is the background image.
    void draw_image_layer(view* v, gool::surface& surface, const image_layer& layer,
                          const gool::rect& area, gool::image* picture);
    // The rectangle, in the element's coordinates, that the layer's image occupies; false
    // when the layer names no image.
    bool area_rect(view* v, const image_layer& layer, gool::rect& out);
    // The point, in the element's coordinates, lies inside its border box with its rounded
    // corners.
    bool point_in_rounded_box(const gool::point& p);
    // Records a change of the element's box and content size (with recurse, of its subtree
    // too): scrolling is refreshed and the SIZE notice sent when they changed.
    void check_box_change(view* v, bool flag, int recurse);

    // Text replacement, icon hit test and drop acceptance (view/element_text_replacement.cpp).
    // The element's content becomes the text (private-use characters shown as "?"), unless a
    // behaviour of its chain takes the text; the empty text empties the element.
    bool set_text(wchars text);
    // The point, in the element's own coordinates, lies on its foreground image, edges
    // included.
    bool is_on_icon(view* v, int x, int y);
    // The element accepts the dragged element as a drop: its accept-drop selectors match the
    // dragged element, which is neither the element nor one of its ancestors.
    bool style_selector_accepts(view* v, block* dragged);

    // --- Fields, in order. ---
    destroy_callback_record* destroy_callback = nullptr;
    block* parent = nullptr;
    int32_t uid;
    int32_t index = -1;
    tool::handle<html::style> style;
    tool::handle<html::style> previous_style;
    tool::handle<html::style> applied_style;
    tool::handle<html::style> runtime_style;
    gool::sides<int32_t> margins;
    gool::sides<int32_t> borders;
    gool::sides<int32_t> paddings;
    element_state state;
    gool::point content_origin;
    gool::point static_position;
    gool::size content_size;
    gool::size reported_box_size;
    gool::size reported_content_size;
    gool::size laid_out_box_size;
    int32_t baseline_cache[2] = {UNDEFINED_BASELINE, UNDEFINED_BASELINE};
    int32_t intrinsic[4] = {UNDEFINED_SIZE, UNDEFINED_SIZE, UNDEFINED_SIZE, UNDEFINED_SIZE};
    tool::handle<ctl> behaviors;
    HWND hwnd = nullptr;
    // The running animator of the element (a counted object of the animation code).
    tool::handle<tool::resource> animator;
    child_list children;
    tool::array<char16_t> text;
    int32_t outlined_descendants = 0;
    tool::handle<flow_layout> layout_manager;
    layer_list* layers = nullptr;
    uint32_t flags = 0;
    int32_t has_rtl_runs = 0;
    uint32_t layout_flags = 0;
    float_lists* floats = nullptr;
    // The element's one script object (a 64-bit script value; 0 while it has none). Only the
    // script bindings write it: the object holds one reference on the element while the
    // binding lasts, and the collector keeps the cache on the object's new address.
    uint64_t script_object = 0;

protected:
    // A copy of the source's tag and index with everything else as new; attributes,
    // children and state are copied by the classes' clone.
    block(const block& source);

    // Sets the intrinsic sizes back to undefined.
    void drop_intrinsics();
    // Frees the layer list.
    void free_layers();
};

// Refreshes the element's scroll ranges, deep, in the element's own view (nothing without one).
void refresh_scroll_ranges(block* element);

// A position in the document: an element and a 32-bit index. -1 is the element itself, 0 to
// its last position its content, the last position + 1 after its content.
struct bookmark {
    tool::handle<block> element;
    int32_t position = 0;

    bookmark() = default;
    bookmark(block* e, int32_t p) : element(e), position(p) {}

    bool is_null() const { return element.is_null(); }
    bool operator==(const bookmark& o) const {
        return element.ptr() == o.element.ptr() && position == o.position;
    }
    bool operator!=(const bookmark& o) const { return !(*this == o); }

    // Document-order steps: the next and previous positions across element boundaries; the
    // null bookmark when the walk leaves the root.
    bookmark next_position() const;
    bookmark prev_position() const;
    // The element's answers at the index; false without an element.
    bool is_at_text_char() const;
    bool is_caret_position() const;
    // The index lies after the element's last position.
    bool is_past_end() const;
    // The character of the element's text at the index; 0 without one.
    char16_t char_at() const;

    // The child indexes from the root down to the element, then the index; empty without an
    // element.
    void path(tool::array<int>& out) const;
    // Comparisons by path over the common length: earlier indexes decide in order; the last
    // common one strictly when the paths are equally long, inclusively when one is longer
    // (so a path and a longer one extending it are each less than the other).
    static bool less(const bookmark& a, const bookmark& b);
    static bool greater(const bookmark& a, const bookmark& b);
    static bool greater_or_equal(const bookmark& a, const bookmark& b);
    static bool less_or_equal(const bookmark& a, const bookmark& b);
    // from <= this < to.
    bool between(const bookmark& from, const bookmark& to) const;
};

// One measured run of a paragraph: text of the host paragraph or of an inline span inside it,
// or one placeholder character standing for an atomic inline element. Positions and widths are
// 32-bit so that long unwrapped lines, large fonts and print resolutions stay exact. A run's
// total advance is lead + width + trail.
struct text_run {
    block* element = nullptr;       // whose text or box the run shows (not owned)
    const char16_t* text = nullptr; // first unit, inside that element's display text
    int32_t length = 0;             // UTF-16 units, at least 1
    int32_t x = 0;                  // left edge in the paragraph's content box (line layout)
    int32_t width = 0;              // advance in its line: natural_width as line layout left it
    int32_t natural_width = 0;      // measured advance
    int32_t lead = 0;    // left margin, border and padding of the inline spans opening at the run
    int32_t trail = 0;   // the same on the right for the spans closing after it
    uint32_t index : 31; // logical position of the run in the paragraph
    uint32_t rtl : 1;    // the run is right-to-left

    text_run() : index(0), rtl(0) {}
    // Copies carry every field, both bit-fields of the last word included.
    text_run(const text_run&) = default;
    text_run& operator=(const text_run&) = default;
    int64_t total() const { return int64_t(lead) + width + trail; }
    // Exchanges two records whole through a temporary.
    static void swap(text_run& a, text_run& b) {
        text_run t(a);
        a = b;
        b = t;
    }
};

// One laid-out line of a paragraph. Lines cover consecutive runs: a line starts at the run
// after the previous line's last; after bidi ordering its runs stand in visual order.
struct para_seg {
    int32_t height = 0;
    int32_t baseline = 0;    // from the line's top
    int32_t width = 0;       // total advances after the trailing-space correction
    int32_t top = 0;         // after the paragraph's own vertical alignment
    int32_t natural_top = 0; // as laid out
    int32_t first_run = 0;
    int32_t last_run = -1;
};

// A paragraph: its text holds its characters and, for every inline child, the placeholder
// character U+E000 plus the child's index; so at most 6,400 inline children.
class para : public block {
public:
    explicit para(uint32_t tag_id);
    ~para() override;

    // The maximum number of inline children a paragraph text can name.
    static constexpr int max_inline_children = last_placeholder - first_placeholder + 1;

    bool is_block_level() override;
    bool is_inline() override;
    bool is_text_container() const override;
    int class_number() const override;
    bool is_container() const override;
    bool is_para() const override;
    block* clone() override;
    wchars text_slice() const override;
    void release_content() override;
    tool::handle<block> node_at(int position) const override;
    int last_position() const override;
    int position_of_child(const block* child) const override;
    int append_child(block* child) override;
    int append_text(wchars text) override;
    int insert_child_at(block* child, int position) override;
    int insert_char(int position, char16_t c) override;
    bool remove_child(block* child) override;
    void children_changed() override;
    bool holds_inline_content() const override;
    int flow_display(view* v) override;
    int insert_content_from(int position, block* source, int start, int end) override;
    char16_t character_at(int position) const override;
    bool is_text_char_at(int position) const override;
    bool is_rtl_char_at(view* v, int position) override;
    bool is_caret_stop_at(int position) override;
    bool is_rtl_caret_stop_at(view* v, int position) override;

    // Hit testing, caret and selection geometry (layout/paragraph/para_caret.cpp,
    // layout/paragraph/para_hit_testing.cpp, layout/paragraph/para_span_geometry.cpp). Runs are
    // walked in array order, which line layout leaves in visual order within each line.
    bool next_caret_position(bookmark& b) override;
    bool prev_caret_position(bookmark& b) override;
    bool first_caret_position(bookmark& b) override;
    bool last_caret_position(bookmark& b) override;
    gool::rect view_rect(view* v) override;
    gool::rect local_box_rect(view* v) override;
    bookmark position_at(view* v, const gool::point& p) override;
    [[nodiscard]] bool word_range_at(view* v, const bookmark& position, bookmark& start,
                                     bookmark& end) override;
    block* hit_test(view* v, int x, int y) override;
    // In the paragraph's content box.
    [[nodiscard]] bool caret_rect(view* v, const bookmark& position, gool::rect& out) override;
    gool::point view_position(view* v) override;
    // The horizontal range the unwrapped text occupies in the content box, by the alignment.
    gool::range text_x_range(view* v);
    // The view rectangle of the line that holds the position (the last line when no run holds
    // it); the paragraph's box at its view position without runs.
    gool::rect line_rect_of(view* v, const bookmark& position);
    // The box of an inline span in its host paragraph's content coordinates.
    gool::rect box_in_host(view* v);
    // The element itself when it is not an inline span, else the nearest ancestor that holds
    // text and is not displayed inline; none without one.
    para* host_paragraph(view* v);
    // The offset of an inline span's coordinates inside its host's content box: the sum of
    // content origins up to the host.
    gool::point offset_in_host(para* host);
    // The index of the run's first character in its element's display text.
    static int run_start_offset(const text_run& r);
    // Whether the position lies in the run; the last run of the paragraph also holds its end.
    bool run_contains(int run, const bookmark& position) const;
    // The run that holds the position, and its line; -1 when none does.
    int run_of(const bookmark& position, int& line) const;

    // Operations the paragraph adds after the block's.
    virtual bool is_valid_position(int position) const;
    virtual void inline_part_rects(view* v, tool::array<gool::rect>& rects);
    // Sets the tag to p (30) when the flag is true, else div (38).
    virtual void set_paragraph_tag(bool paragraph);

    // Content changes and invalidation (layout/paragraph/para_content.cpp): every one of them drops
    // the runs and lines, which the next layout rebuilds.
    void take_content(view* v, block* source) override;
    void adopt_children(view* v, block* source, bool at_end) override;
    void insert_children_from(view* v, block* source, int index, bool replace) override;
    bool set_text(view* v, wchars text) override;
    using block::set_text;
    void invalidate_style(bool deep) override;
    void invalidate_all() override;
    // Page breaks: grows the keep range (view coordinates) over every line that the page
    // bottom cuts and that is not taller than the page, then asks the children the same.
    void adjust_page_break(view* v, int page_top, int page_bottom, gool::range& keep,
                           int page_height);
    bool fits_vertical_range(view* v, const gool::range& band) override;

    // Drawing (layout/paragraph/para_drawing.cpp). An inline paragraph is drawn by its host
    // paragraph; the content pass draws the runs; the outline pass draws the outlines of the spans
    // and of the atomic children.
    void draw(view* v, gool::surface& surface, const gool::point& at) override;
    void draw_content(view* v, gool::surface& surface, const gool::point& at) override;
    void draw_outline(view* v, gool::surface& surface, const gool::point& at,
                      bool content_box) override;
    void draw_flow_children(view* v, gool::surface& surface, const gool::point& at,
                            bool flag) override;
    // Paints the runs of the lines, or only those of one inline descendant (whose content
    // origin is then at the point).
    void draw_text_runs(view* v, gool::surface& surface, block* only, const gool::point& at);

    // Text runs and measurement (layout/paragraph/para_runs.cpp).
    // The text the paragraph shows: transformed_text when it is not empty, else text.
    wchars display_text() const;
    void apply_text_transform(view* v, int unused, const html::style& s) override;
    // Appends the runs of this element to runs; measures them all when runs is this element's
    // own array. host is the paragraph whose lines show them.
    void measure_runs(view* v, tool::array<text_run>& into, para* host);
    void ensure_measured(view* v);
    void measure_intrinsic(view* v) override;
    // Whether a line may break between a run ending in last and one starting with next.
    static bool can_break_between(char16_t last, char16_t next);
    // The wrapping permission of the element's style (its parent's for an atomic inline).
    static bool element_may_wrap(view* v, block* element);
    // The length of the run that starts at start; rtl tells its direction.
    int next_run_length(const char16_t* start, const char16_t* end, bool& rtl) const;
    // An inline child laid out in this paragraph's lines.
    bool is_inline_span(view* v);
    // The child a placeholder character names; none when the index names no child.
    block* placeholder_child(char16_t c) const;
    // Selects the element's font on the surface and reads line_height and ascent from it and
    // from the style's line-height.
    void read_font_metrics(view* v, gool::surface& surface);

    // Line layout (layout/paragraph/para_lines.cpp).
    void layout_content(view* v) override;
    // Lays the lines out again at another content width when they stay the lines they are
    // (the runs as measured, each line kept as layout_content keeps them), with the vertical
    // alignment of the last height pass; root is the paragraph's formatting root. False, with
    // nothing changed, when the paragraph must be laid out.
    bool keep_lines_at_width(view* v, block* root, int32_t width);
    void apply_height(view* v, int height) override;
    int baseline(view* v) override;
    int baseline_offset(view* v) override;
    // An inline paragraph's baseline_offset given its parent paragraph's: false, with 0, for
    // one that is not an inline paragraph inside a paragraph (whose offset is 0).
    bool baseline_offset_over(view* v, int parent_offset, int& offset);
    void line_metrics(view* v, int& top, int& height, int& baseline) override;
    int first_line_baseline(view* v) override;
    // The first line's top plus height; line_height without lines.
    int first_line_bottom(view* v);
    // The margin-box height of a line of a paragraph in a flow, line_height when inline.
    int outer_line_height(view* v) override;
    // Orders one line's runs visually with the view's bidi buffers; base: 1 rtl, 0 ltr, 0xFF
    // from the text.
    void order_line_bidi(view* v, para_seg& line, int base_direction);
    // Whether every run still names an element of the subtree and lies inside its text.
    bool runs_match_content(view* v);
    // Gives a line's free width to its inline-blocks with flex edges or widths.
    void distribute_line_flex(view* v, int x1, int x2, para_seg& line);

    tool::array<text_run> runs;
    tool::array<para_seg> lines;
    // The text after content replacement and text-transform; empty when neither applies.
    tool::array<char16_t> transformed_text;
    // From the top of a line of the paragraph's own font to its baseline, and the height of
    // such a line; UNDEFINED_BASELINE until measured.
    int32_t ascent = UNDEFINED_BASELINE;
    int32_t line_height = UNDEFINED_BASELINE;

protected:
    para(const para& source);
};

} // namespace html
