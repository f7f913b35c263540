// The windowless instance: a script-aware view without a window whose window services become
// notifications to the host's callback (data to load, areas to repaint, timers, the cursor).
// Declared beside the script-aware view it derives from; its bodies and exports are the public
// interface's (api/pellik_ctl.cpp, api/windowless_functions.cpp).
#pragma once

#include "api/api_handles.h"
#include "api/include/vantle_pellik.h"

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "net/html_request.h"
#include "net/request_handles.h"
#include "view/xview.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace html {

// Invariants: every export that touches the view holds lock for its whole extent, so the host
// callback runs under it (the lock is recursive: the callback may call exports back). The view
// lives on the thread that made it; a wake from any other thread (a loader worker) only raises
// woken_elsewhere, and the next export on the view's thread arms the posted-work timer.
class PELLIK_CTL : public qrl::xview, public api::instance_tag {
public:
    PELLIK_CTL();
    ~PELLIK_CTL() override;

    // The position on the host's surface and the size of the view.
    int32_t position_x = 0;
    int32_t position_y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Filled by PellikSetDataReady while a load-data notification runs.
    tool::array<uint8_t> sync_data;
    std::recursive_mutex instance_lock;
    void* tag = nullptr;
    PellikCallback callback = nullptr;

    // The handle the host holds (set once the instance is entered in the table).
    HPELLIK handle = nullptr;

    // Calls the host with the record; 0 without a callback.
    int notify(void* record);
    // A script's console line or host call: the code-5 notification (PELLIK_CALL_HOST).
    bool notify_host_values(int code, const tool::value& first, const tool::value& second,
                            tool::value& result) override;
    // On the view's thread, at the start of every export: the notice of a wake that came from
    // another thread.
    void deliver_foreign_wake();
    // The size becomes (w, h) and the view lays out again when it differs.
    void resize(int w, int h);
    // The requests answered "later", each held until the host completes it.
    bool release_held_request(pump::request* r);
    // Lets go of every request still held for the host (the instance is being destroyed).
    void release_all_held_requests();
    // Returns the instance to what PellikCreateInstance makes: the document closed, every
    // request held for the host let go, the host's settings forgotten. A host that shows a run
    // of unrelated documents in one instance (the fuzz target) resets it between them.
    void reset();
    // The animation step at the multimedia time; re-arms the animation timer with its delay.
    void on_animation_timer();

    // --- The window services, as notifications. ---
    bool load_data(pump::request& request, bool asynchronous) override;
    bool announce_data_loaded(pump::request& request) override;
    void wake() override;
    void refresh_rect(const gool::rect& area) override;
    void invalidate(const gool::rect& area) override;
    void set_timer(int32_t id, uint32_t ms) override;
    void set_cursor(int32_t cursor) override;
    bool find_behavior_library(const char* name, tool::handle<ctl>& behavior) override;
    bool find_element_behavior(block* element, const char* name,
                               tool::handle<ctl>& behavior) override;
    void update_now() override;
    void update_window_now() override;
    bool add_animation(block* element, block_animator* animator, const style* new_record,
                       const style* old_record) override;
    void stop_all_animations() override;
    // The multimedia clock, which the animations step by.
    uint32_t time_ms() override;

    // --- What every view must answer, in its windowless form. ---
    bool is_print_view() const override { return false; }
    gool::point origin_in_window() override { return gool::point(0, 0); }
    gool::point origin_on_screen() override { return gool::point(0, 0); }
    style_set* style_set_of(block* element) override;
    bool post_call(block* element, element_delegate* call) override;
    bool request_data(pump::request& request) override;
    void on_requests_complete(document* d) override;
    void on_cursor_data(pump::request& request) override;
    gool::rect client_rect() override;
    bool is_closing() const override { return closing; }
    void on_document_windows_detached(document* d) override;

    // The windowless forms of the input entries: the focus moves by tab order (0 next, 1
    // previous, 2 first, 3 last; true when it moved) without wrapping at either end, and keys
    // go to the view's key entry.
    bool advance_focus_by(unsigned int command);
    bool on_key_input(uint32_t code, uint32_t key_code, uint32_t modifiers);
    bool focus_can_wrap() override { return false; }
    // A tick of the element timer of the owner id; true when its entry took it.
    bool on_element_timer(uint32_t id);

    bool closing = false;

private:
    std::thread::id owner_thread_ = std::this_thread::get_id();
    std::atomic<bool> woken_elsewhere_{false};
    // The requests the host answered "later", one reference each.
    tool::array<tool::handle<pump::request>> held_requests_;
    bool animation_timer_armed_ = false;
};

} // namespace html
