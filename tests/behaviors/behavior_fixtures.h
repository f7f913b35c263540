// The behaviour tests' window: a document shown in a window view on the manual clock, a log of
// the behaviour events that reach its root (bubbling), and input scripts run against it.
#pragma once

#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "tests/view/window_fixtures.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace behavior_test {

using html::block;

// "<event> <reason> <target id>" for each behaviour event of interest that bubbles up to the
// root element.
class event_logger : public html::ctl {
public:
    explicit event_logger(std::vector<std::string>* to) : log(to) {}
    tool::string name() const override { return tool::string(" event log"); }
    int class_number() const override { return 1; }
    bool on_event(html::view* v, block* e, html::event_behavior& ev) override;

    std::vector<std::string>* log;
};

// One step of an input script, words separated by blanks:
//   "click ID", "down ID", "up", "move ID", "out" (the cursor to an empty corner),
//   "key NAME" (pressed and released), "keydown NAME", "keyup NAME", "ctrl+key NAME",
//   "shift+key NAME", "alt+key NAME", "type TEXT" (characters), "wait MS" (the manual clock moves
//   on), "focus ID", "at X Y" and "downat X Y" (the cursor to a client point, with the main button
//   going down), "wheel DELTA" (the wheel's WM_MOUSEWHEEL delta, 120 a notch).
// Key names: space, return, up, down, left, right, escape, tab, home, end, pageup, pagedown.
class behavior_window : public test_support::window_test {
protected:
    // Posted events run from a timer of the window's own: the clock moves past it after each
    // step (two presses of one step come within the double-click time).
    static constexpr uint32_t posted_work_delay = 30;

    // Loads the page and starts the log.
    void load(const char* page);
    // Runs the steps, letting posted events run after each.
    void run(const std::vector<std::string>& steps);
    block* id(const char* name);
    gool::point centre(block* e);
    html::layout_view* v() const { return view(); }

    std::vector<std::string> events;
};

// Calls a method by name on the element's behaviours: the result's text, "untouched" for an
// undefined result, or "unhandled".
std::string call(html::view* v, block* e, const char* method,
                 std::initializer_list<tool::value> args = {});

// The element's first behaviour of the given class, or null.
template <class Behavior>
Behavior* behavior_of(html::block* e) {
    for (tool::handle<html::ctl> b = e->behaviors; b; b = b->next)
        if (auto* found = dynamic_cast<Behavior*>(b.ptr())) return found;
    return nullptr;
}

} // namespace behavior_test
