// The behaviour tests' window, event log and input scripts.
#include "tests/behaviors/behavior_fixtures.h"

#include "core/tool_utf.h"
#include "platform/user32/host_windows.h"

#include <sstream>

namespace behavior_test {

namespace {

// Plays scripts of input steps against a page and turns the behaviour events they cause into lines
// of text that a test can compare. load() empties the log and hangs an event_logger on the root of
// the new document, so it has to come before run() and again for another page. run() splits a step
// into words, finds elements by id, feeds the input to the window and then moves the clock on, so
// that posted events reach the logger before the next step. Event codes that have no name in the
// table are left out of the log. call() goes round the input and invokes a behaviour's method
// directly.
const char* event_name(uint32_t code) {
    switch (code) {
    case html::BUTTON_CLICK:
        return "click";
    case html::BUTTON_PRESS:
        return "press";
    case html::BUTTON_STATE_CHANGED:
        return "changed";
    case html::HYPERLINK_CLICK:
        return "link";
    case html::ELEMENT_COLLAPSED:
        return "collapsed";
    case html::ELEMENT_EXPANDED:
        return "expanded";
    case html::MENU_ITEM_ACTIVE:
        return "active";
    case html::MENU_ITEM_CLICK:
        return "menu-click";
    case html::SELECT_SELECTION_CHANGED:
        return "selection";
    case html::SELECT_STATE_CHANGED:
        return "state";
    default:
        return nullptr;
    }
}

// An unknown name marks the test as failed without stopping it: the script goes on with key code
// 0.
UINT key_of(const std::string& name) {
    if (name == "space") return VK_SPACE;
    if (name == "return") return VK_RETURN;
    if (name == "up") return VK_UP;
    if (name == "down") return VK_DOWN;
    if (name == "left") return VK_LEFT;
    if (name == "right") return VK_RIGHT;
    if (name == "escape") return VK_ESCAPE;
    if (name == "tab") return VK_TAB;
    if (name == "home") return VK_HOME;
    if (name == "end") return VK_END;
    if (name == "pageup") return VK_PRIOR;
    if (name == "pagedown") return VK_NEXT;
    ADD_FAILURE() << "unknown key " << name;
    return 0;
}

} // namespace

// Returns false on every path, so logging does not claim an event. A mouse click on the element
// "btn" gives "click 1 btn"; an event without a target ends in "-", and a target without an id
// leaves the last word empty.
bool event_logger::on_event(html::view* v, block* e, html::event_behavior& ev) {
    (void)v;
    (void)e;
    // The root meets an event on its way down as well as on its way up; skipping the sinking pass
    // keeps it from being logged twice.
    if (ev.code() & html::SINKING) return false;
    const char* name = event_name(ev.plain_code());
    if (!name) return false;
    std::string target = "-";
    if (ev.target)
        target = tool::to_utf8(ev.target->attributes.value_or_empty(html::attr_id)).c_str();
    log->push_back(std::string(name) + " " + std::to_string(ev.reason) + " " + target);
    return false;
}

// The ASSERT macros leave this function, not the test that called it, so after a failed load the
// test still runs on. The closing run_for lets work posted during the load finish before the first
// step, with the logger already in place.
void behavior_window::load(const char* page) {
    events.clear();
    ASSERT_TRUE(load_html(page));
    block* root = v()->root_element();
    ASSERT_NE(root, nullptr);
    root->append_behavior(v(), new event_logger(&events));
    run_for(posted_work_delay);
}

// A missing id is recorded as a failure and comes back as null, so a caller that dereferences the
// result needs an id that is on the page.
block* behavior_window::id(const char* name) {
    block* root = v()->root_element();
    block* found = root ? root->find_by_id(tool::ustring(name), true) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The division drops the fraction: edges 10 and 49 give 29.
gool::point behavior_window::centre(block* e) {
    gool::rect r = e->box_rect_in_view(v());
    return gool::point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The button goes down and up wherever the last move left the cursor, so "down btn", "out", "up"
// releases away from the button.
void behavior_window::run(const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
        std::istringstream words(step);
        std::string verb, what;
        words >> verb >> what;
        if (verb == "click" || verb == "down" || verb == "move") {
            gool::point p = centre(id(what.c_str()));
            move_to(p.x, p.y);
            if (verb == "click") {
                (void)host_mouse_button(VK_LBUTTON, true);
                (void)host_mouse_button(VK_LBUTTON, false);
            } else if (verb == "down") {
                (void)host_mouse_button(VK_LBUTTON, true);
            }
        } else if (verb == "up") {
            (void)host_mouse_button(VK_LBUTTON, false);
        } else if (verb == "at" || verb == "downat") {
            // A missing Y leaves 0 here, while a missing or non-numeric X makes std::stoi throw.
            int y = 0;
            words >> y;
            move_to(std::stoi(what), y);
            if (verb == "downat") (void)host_mouse_button(VK_LBUTTON, true);
        } else if (verb == "wheel") {
            // std::stoi accepts a sign, so "wheel -120" is one notch the other way.
            host_mouse_wheel(std::stoi(what));
        } else if (verb == "out") {
            // Two pixels in from the far edges is still inside the client area, so a page must
            // leave that corner empty for this to count as outside.
            move_to(client_width - 2, client_height - 2);
        } else if (verb == "key") {
            press_key(key_of(what));
        } else if (verb == "keydown") {
            (void)host_key(key_of(what), true);
        } else if (verb == "keyup") {
            (void)host_key(key_of(what), false);
        } else if (verb == "ctrl+key") {
            (void)host_key(VK_CONTROL, true);
            // The modifier is held around the whole key press and let go within the same step, so
            // it cannot leak into the next one.
            press_key(key_of(what));
            (void)host_key(VK_CONTROL, false);
        } else if (verb == "alt+key") {
            (void)host_key(VK_MENU, true);
            press_key(key_of(what));
            (void)host_key(VK_MENU, false);
        } else if (verb == "shift+key") {
            (void)host_key(VK_SHIFT, true);
            press_key(key_of(what));
            (void)host_key(VK_SHIFT, false);
        } else if (verb == "type") {
            // Reading by words ends the text at the first blank, and it is sent byte by byte, so
            // it should be one ASCII word.
            for (char c : what)
                (void)host_char(char32_t(c));
        } else if (verb == "wait") {
            // The delay at the end of the loop comes on top: "wait 1000" moves the clock by 1030
            // ms.
            run_for(uint32_t(std::stoul(what)));
        } else if (verb == "focus") {
            (void)v()->set_focus_element(id(what.c_str()), 0);
        } else {
            ADD_FAILURE() << "unknown step " << step;
        }
        run_for(posted_work_delay);
    }
}

// Keeps two outcomes apart: "unhandled" when the call is not taken, "untouched" when it is taken
// but the result is undefined.
std::string call(html::view* v, block* e, const char* method,
                 std::initializer_list<tool::value> args) {
    std::vector<tool::value> argv(args);
    tool::value result;
    if (!v->call_behavior_method(e, method, argv.data(), int(argv.size()), result))
        return "unhandled";
    if (result.is_undefined()) return "untouched";
    return tool::to_utf8(result.to_string()).c_str();
}

} // namespace behavior_test
