// An editor view double for the tests: it records what the view asks of its host (the
// rectangles to repaint, the caret timer, cursors, scroll bars, resource requests and widget
// bindings) instead of doing it.
#pragma once

#include "editors/editor_view.h"

#include <string>
#include <vector>

class recording_editor_view : public editor_view {
public:
    void invalidate(const gool::rect& area) override { invalidations.push_back(area); }
    void set_caret_timer(int id, int32_t period_ms) override { timers.push_back({id, period_ms}); }
    void set_cursor(int kind) override { cursor = kind; }
    void scroll_changed(gool::point position, gool::size extent) override {
        scrolls.push_back({position, extent});
    }
    bool request_resource(const tool::string& url, int kind, int flag) override {
        requests.push_back(std::string(url.c_str()) + " " + std::to_string(kind) + " " +
                           std::to_string(flag));
        return true;
    }
    void bind_widget(rubric::document*, rubric::node* w) override { bound.push_back(w); }
    void unbind_widget(rubric::node* w) override { unbound.push_back(w); }
    void undo_state_changed(int flag) override { undo_states.push_back(flag); }
    void typing_state_changed(int flag) override { typing_states.push_back(flag); }
    // A drag is recorded (true for a move) instead of run.
    void start_drag(bool move) override {
        editor_view::start_drag(move);
        drags.push_back(move);
    }

    struct timer_call {
        int id;
        int32_t period;
    };
    struct scroll_call {
        gool::point position;
        gool::size extent;
    };
    std::vector<gool::rect> invalidations;
    std::vector<timer_call> timers;
    std::vector<scroll_call> scrolls;
    std::vector<std::string> requests;
    std::vector<rubric::node*> bound, unbound;
    std::vector<int> undo_states, typing_states;
    std::vector<bool> drags;
    int cursor = -1;
};
