// The view: the object that shows one document and owns what is not part of the element tree
// (focus, popups, timers, posted events, pending updates). Here is what the document model
// asks of it; the forms of view (window, windowless, script-aware) implement it.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "dom/deferred_updates.h"
#include "dom/html_element.h"
#include "platform/win32_types.h"
#include "view/html_pump.h"
#include "view/locked_resource_stack.h"

#include <cstdint>

namespace html {

class style_set;
class style;
class element_delegate;

// An open popup: the element it is anchored to and the popup element.
struct popup_record {
    block* owner = nullptr;
    tool::handle<block> popup;
};

// A view is its own finished-request queue and its own loader: the loader's workers hand
// finished requests to request_done, which queues them; the view's thread takes them out.
class view : public queue, public pump::loader, public virtual tool::resource {
public:
    view() = default;
    view(const view&) = delete;
    view& operator=(const view&) = delete;
    // Stops the loader. A form whose wake uses its own fields stops it in its own destructor,
    // before those fields go.
    ~view() override;

    // A request of the view's loader has finished; any thread. Queues it and wakes the view.
    void request_done(const tool::handle<pump::request>& r) override;
    // Asks the owner to have the view's thread take out what is queued for it soon; any
    // thread. Each form reaches its owner its own way.
    virtual void wake() = 0;

    // The root element of the view's document; none while no document is loaded.
    virtual block* root_element() = 0;
    // True only for the views of the print pager.
    virtual bool is_print_view() const = 0;
    // The view's origin in its window and on the screen.
    virtual gool::point origin_in_window() = 0;
    virtual gool::point origin_on_screen() = 0;
    // Moves a hosted child window to a rectangle and shows or hides it.
    virtual void place_window(HWND window, const gool::rect& where, bool visible) = 0;
    // A behaviour of the name from the host or an external library; false when none knows it.
    virtual bool find_behavior_library(const char* name, tool::handle<ctl>& behavior) = 0;
    // The style set the view keeps for an element (none when it keeps none).
    virtual style_set* style_set_of(block* element) = 0;

    // The per-group dispatch of an event to an element's behaviours; true when handled.
    virtual bool handle_gesture_event(block* element, event_gesture& e) = 0;
    virtual bool handle_exchange_event(block* element, event_exchange& e) = 0;
    virtual bool handle_link_event(block* element, event_link& e) = 0;
    virtual bool handle_scroll(block* element, event_scroll& e) = 0;
    // Builds a behaviour event: popup ready (8) and popup dismissed (9) are posted, the
    // others sent at once; then the target hears of it through on_behavior_event.
    virtual bool dispatch_behavior_event(block* source, block* target, uint32_t code, int reason);
    // Sends an event along the event road at once; true when handled.
    virtual bool send_behavior_event(event_behavior& e) = 0;
    // Queues a behaviour event (once, when unique, replacing an equal one).
    virtual bool post_event(const posted_event& e, bool unique) = 0;
    // Queues a delayed element call that runs after the current event.
    virtual bool post_call(block* element, element_delegate* call) = 0;
    // The view's own handling of a posted event that is not marked for its element.
    virtual bool handle_posted_event(posted_event& e) = 0;
    // Hands a posted event to its element when it is marked for it, else to the view.
    bool dispatch_posted_event(posted_event& e);

    // Requests data; true when the data arrived at once.
    virtual bool request_data(pump::request& request) = 0;
    // A document's requests are all complete.
    virtual void on_requests_complete(document* d) = 0;
    // Cursor data arrived for a request.
    virtual void on_cursor_data(pump::request& request) = 0;
    // The cursor id of a cursor loaded from an absolute URL: 32 plus its place in the view's
    // cursor table. The base view keeps no table and answers 0 (the arrow).
    virtual int cursor_id(const tool::string& url) {
        (void)url;
        return 0;
    }
    // The element's value, offered to its behaviours; false when none answers.
    virtual bool get_value(block* element, tool::value& value) = 0;
    virtual bool set_value(block* element, const tool::value& value) = 0;

    // Walks up from the element while its size change affects its parent, marks it for
    // update and queues a repaint of its area.
    virtual void refresh_element(block* element) = 0;
    // Hands the element to the deferred updates, deferred when relayout is set, else at once;
    // schedules an update first when nothing was pending.
    virtual void request_element_update(block* element, bool relayout);
    // Makes sure that an update runs soon even when no event is running.
    virtual void schedule_update() {}
    // Recomputes the scroll ranges of the document (after a flush of updates).
    virtual void update_scroll_ranges();
    // Repaints the whole view.
    virtual void refresh();
    // Places an element that keeps its own layout (a popup) against its anchor, whose border
    // box in view coordinates is given.
    virtual void place_out_of_flow(block* element, block* anchor, const gool::rect& anchor_box);
    // Marks a rectangle in view coordinates for repainting.
    virtual void refresh_rect(const gool::rect& area) = 0;
    // Repaints an area (a scroll bar's).
    virtual void invalidate(const gool::rect& area) = 0;
    // (0, 0, width - 1, height - 1).
    virtual gool::rect client_rect() = 0;
    // The size of the client area: the percentage base of a root element.
    gool::size client_size() {
        gool::rect r = client_rect();
        return gool::size(r.width(), r.height());
    }
    // Scrolls the container's scrollable ancestors so that the rectangle shows; true when
    // anything scrolled.
    virtual bool scroll_into_view_now(block* container, const gool::rect& area, bool animate,
                                      bool deep) = 0;
    // Asks the element's scrolling container to bring it into view unless it is hidden or a
    // popup.
    virtual void scroll_to_view_now(block* element, bool flag, int mode) = 0;
    // Moves the element's content to the scroll position: mode 1 at once, 2 animated, 3 a
    // fling. The base view does nothing.
    virtual void set_scroll_pos(block* element, int mode, bool flag, const gool::point& to) {
        (void)element;
        (void)mode;
        (void)flag;
        (void)to;
    }
    // The element under a view point, open popups first; the base view finds none.
    virtual block* find_element_at(const gool::point& p) {
        (void)p;
        return nullptr;
    }
    // Re-resolves the styles of the whole document and refreshes.
    virtual void restyle_all() = 0;
    virtual void update_now() = 0;

    // Closes every popup anchored inside the element, and the element's own.
    virtual void close_popups_within(block* element) = 0;
    // Gives the element the focus; true when it took it.
    virtual bool set_focus_element(block* element, int reason) = 0;
    // The element's behaviours were all detached: the script side forgets its handlers.
    virtual void detach_scripts(block* element) = 0;
    // Gives the element the script class that its style's prototype names.
    virtual void bind_prototype(block* element, bool flag) = 0;

    // Element timers: start one (kind and 64-bit id), and dispatch a tick of one to the
    // element's behaviours.
    virtual void start_element_timer(block* element, uint64_t timer_id, int kind) = 0;
    virtual bool dispatch_element_timer(block* element, uint64_t timer_id, int kind) = 0;

    // The font of a resolved style (the style's own until the font cache resolves it).
    virtual gool::font* get_font(const style& s);

    // The user's language tag (ll-CC).
    virtual tool::ustring user_language() = 0;
    // Set while the view shuts down.
    virtual bool is_closing() const = 0;
    // A document's hosted windows leave the view.
    virtual void on_document_windows_detached(document* d) = 0;

    // Places the window that the element hosts: nothing unless it hosts one and is not the
    // document's root; a popup's window goes over its visual border box on the screen, any
    // other over its content box in view coordinates, shown while the element is visible.
    void update_child_window(block* element);

    // True when the element is a popup that stands in the list of open popups.
    bool has_popup(const block* element) const;
    // The owner recorded for a popup (searched from the last record); none without a record.
    block* popup_owner(const block* popup) const;
    // The popup opened for an owner (searched from the last record); none without one.
    block* popup_of_owner(const block* owner) const;

    // Whether a change of the masked states of the element can change any style: asks the
    // element's style set within the scope of its style-set name, then the master sheet.
    bool states_affect_style(block* element, bool around, uint64_t changed_mask);

    // The index of a popup in the popup records, and of an element in the open elements,
    // both searched from the last; -1 when absent.
    int popup_index(const block* element) const;
    int open_popup_index(const block* element) const;

    // The popup records, the latest last.
    tool::array<popup_record> popups;
    // Elements shown in windows of their own (tool windows), the latest last.
    tool::array<tool::handle<block>> open_elements;
    // The elements waiting for restyle and relayout.
    deferred_updates updates;
};

// The engine view that shows a window on this thread; none unless the window answers the
// engine's who-is message.
view* view_of_window_if_alive(HWND window);

} // namespace html
