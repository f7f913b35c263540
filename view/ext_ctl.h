// The native behaviour: a behaviour that turns each engine event into one call of a host
// callback with a small record (api/include/vantle_behavior.h), made for callbacks the host
// attaches, behaviours a windowless host supplies and behaviours of behaviour libraries.
#pragma once

#include "api/include/vantle_behavior.h"

#include "core/tool_string.h"
#include "view/html_ctl.h"

#include <cstdint>

namespace html {

class ext_ctl : public ctl {
public:
    // A handler without a name (element handlers take mask 0xFFFF, view handlers their own).
    static tool::handle<ext_ctl> ext_ctl_for_callback(VantleElementProc callback, void* tag,
                                                      uint32_t mask);
    // A named handler: library behaviours with mask 0xFFFF, windowless host behaviours with
    // 0xFFFFFFFF.
    static tool::handle<ext_ctl> ext_ctl_named(const tool::string& name, VantleElementProc callback,
                                               void* tag, uint32_t mask);

    ext_ctl(const tool::string& name, VantleElementProc callback, void* tag, uint32_t mask);

    VantleElementProc callback() const { return callback_; }
    void* tag() const { return tag_; }
    // True for the handler of this callback and tag (how the API finds one to remove).
    bool is_handler_of(VantleElementProc callback, void* tag) const {
        return callback_ == callback && tag_ == tag;
    }
    // The first native handler of the chain made for (callback, tag); null without one.
    static ext_ctl* find_handler(ctl* chain, VantleElementProc callback, void* tag);

    // Gestures and scrolls reach the host only when subscribed; value calls need METHOD_CALL.
    bool on_gesture(view* v, block* element, event_gesture_pos& e) override;
    bool on_exchange(view* v, block* element, event_exchange& e) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_scroll(view* v, block* element, event_scroll& e) override;
    bool on_link(view* v, block* element, event_link& e) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    // The key code and modifiers come back into the event.
    bool on_key(view* v, block* element, event_key& e) override;
    // Handled: a cursor other than -1, the dragged element and the drag mode come back.
    bool on_mouse(view* v, block* element, event_mouse& e) override;

    tool::string name() const override { return name_; }
    int class_number() const override { return 1; }
    bool is_external() const override { return true; }
    // The subscription query (its answer becomes the mask), then the attach notice.
    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    // Only timers of the host API (kind 2).
    bool on_timer(view* v, block* element, uint32_t timer_id, int kind) override;
    bool on_method_call(view* v, block* element, method_params& params) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;
    bool call_script_method(view* v, block* element, qrl::VM* vm, const uint64_t* argv, int argc,
                            uint64_t& result) override;
    bool on_data_arrived(view* v, block* element, pump::request& request) override;
    void on_size(view* v, block* element) override;
    bool draw_background(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool draw_foreground(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool is_focusable(block* element) override {
        (void)element;
        return (subscriptions & FOCUS) != 0;
    }
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool is_empty(block* element, bool& empty) override;

private:
    // One call of the host; false without a callback.
    bool call(block* element, uint32_t group, void* record);
    bool draw(view* v, block* element, gool::surface& s, const gool::rect& r, uint32_t layer);

    tool::string name_;
    VantleElementProc callback_;
    void* tag_;
};

} // namespace html
