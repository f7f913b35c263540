// Popup and tool windows of the window view: their classes and styles, the fit into the monitor
// that moves the element along, layered windows for see-through popups, the animation flag
// tables, the thread hook's filters (a press outside closes, a press inside reaches the view at
// the mapped point), the wheel to the owner, deactivation, menu tracking and the composed screen.
#include "tests/support/png_io.h"
#include "tests/view/window_procedure_support.h"

#include "css/html_style.h"
#include "graphics/gool_dib.h"
#include "view/html_ctl.h"
#include "view/window/window_popups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using window_procedure_test::by_id;

// A 640 x 480 page at the screen's top-left: a button, plain, translucent, bordered and rounded
// popups of 100 x 50 (the menu has two items of 100 x 20), a tool element, an element that is no
// popup and a popup of each transition ("t-" and its name).
const char* page_markup = R"(<html><style>
body { margin: 0; font-family: "Vantle Test Box"; background: #e0e0e0; }
div { display: block; }
#button { position: absolute; left: 20px; top: 20px; width: 80px; height: 20px;
          background: #b0b0b0; }
.pop { position: popup; width: 100px; height: 50px; background: white; }
.item { height: 20px; }
#translucent { background: rgb(255, 0, 0); opacity: 0.5; }
#bordered { border: 1px solid black; }
#rounded { border-radius: 8px; }
#toolbox { position: popup; width: 60px; height: 40px; background: #8080ff; }
#t-none { transition: none; }
#t-window-blend { transition: window-blend; }
#t-window-slide-ltr { transition: window-slide-ltr; }
#t-window-slide-rtl { transition: window-slide-rtl; }
#t-window-slide-ttb { transition: window-slide-ttb; }
#t-window-slide-btt { transition: window-slide-btt; }
#t-slide { transition: slide; }
#t-blend { transition: blend; }
</style><body>
<div id="button"></div>
<div id="plain-block" style="width: 10px; height: 10px"></div>
<div class="pop" id="menu" tabindex="-1"><div class="item" id="item1"></div><div class="item" id="item2"></div></div>
<div class="pop" id="plain"></div>
<div class="pop" id="translucent"></div>
<div class="pop" id="bordered"></div>
<div class="pop" id="rounded"></div>
<div id="toolbox"></div>
<div class="pop" id="t-unset"></div><div class="pop" id="t-none"></div>
<div class="pop" id="t-window-blend"></div><div class="pop" id="t-window-slide-ltr"></div>
<div class="pop" id="t-window-slide-rtl"></div><div class="pop" id="t-window-slide-ttb"></div>
<div class="pop" id="t-window-slide-btt"></div><div class="pop" id="t-slide"></div>
<div class="pop" id="t-blend"></div>
</body></html>)";

// Put at the head of an element's chain, it plays a menu: a release over an item sends
// MENU_ITEM_CLICK for it, Escape closes the menu; it records the behaviour event
// codes it hears and where mouse presses landed in view coordinates.
class menu_double : public html::ctl {
public:
    tool::string name() const override { return tool::string("test-menu"); }
    int class_number() const override { return 1; }
    // Skips the sinking pass, so a press on its way down and back up is noted once. A press is
    // recorded but left unhandled (false), so the view goes on with it as if no double were there;
    // a release over an item is consumed (true).
    bool on_mouse(html::view* v, html::block* element, html::event_mouse& e) override {
        if (e.code() & html::SINKING) return false;
        html::block* target = e.target.ptr();
        // The two lists grow together, so entry i of pressed_at and entry i of pressed describe
        // the same press.
        if (e.plain_code() == html::MOUSE_DOWN) {
            pressed_at.push_back(gool::point(e.view_x, e.view_y));
            pressed.push_back(target);
        }
        // A release on the menu's own background has target == element and chooses nothing; a
        // release on item1 or item2 has a child as its target and counts as a click.
        if (e.plain_code() == html::MOUSE_UP && target && target != element) {
            // The item is passed for both element arguments. The event goes through the view, so a
            // tracker listening there can learn which item was chosen.
            html::event_behavior click(target, target, html::MENU_ITEM_CLICK, 0);
            (void)v->send_behavior_event(click);
            return true;
        }
        return false;
    }
    // Handles only the Escape press as it comes back up. Closing goes through the view's
    // close_popup_window, the same road the tests call directly, and no item click is sent, so a
    // tracked menu ends without an answer.
    bool on_key(html::view* v, html::block* element, html::event_key& e) override {
        if (e.code() & html::SINKING) return false;
        if (e.plain_code() != html::KEY_DOWN || e.key_code() != VK_ESCAPE) return false;
        (void)v->close_popup_window(element);
        return true;
    }
    // Listens without consuming: the answer is false for every code, so recording does not change
    // what the view does with the event.
    bool on_event(html::view* v, html::block* element, html::event_behavior& e) override {
        (void)v;
        (void)element;
        if (!(e.code() & html::SINKING)) codes.push_back(e.plain_code());
        return false;
    }

    // Codes in the order heard, with the phase flags stripped by plain_code, so they compare
    // directly with plain numbers such as 19.
    std::vector<uint32_t> codes;
    std::vector<gool::point> pressed_at;
    std::vector<html::block*> pressed;
};

// Loads the page anew for each test and lets a test put one menu_double on one element. The double
// is held by a handle here, so its records can still be read after the popup it served has closed.
class window_popups : public test_support::window_test {
protected:
    // The animation list belongs to the host, not to this fixture. It is emptied after loading so
    // that back() and empty() in a test speak only of the windows that test opened.
    void SetUp() override {
        window_test::SetUp();
        ASSERT_TRUE(load_html(page_markup));
        host_clear_animations();
    }
    void TearDown() override {
        // The double is unlinked only while it still heads the chain; if something else was put in
        // front of it, the chain is left alone. This comes before the base TearDown, while the
        // fixture's view is still there.
        if (double_element && double_element->behaviors.ptr() == menu.ptr())
            double_element->behaviors = menu->next;
        window_test::TearDown();
    }

    // A missing id is recorded as a failure without ending the test, and null is returned.
    html::block* id(const char16_t* name) {
        html::block* e = by_id(view(), name);
        EXPECT_NE(e, nullptr);
        return e;
    }
    // Answers an empty string when the class name cannot be read, as for a window already
    // destroyed, so a comparison with a real class name then fails.
    static std::string class_of(HWND w) {
        char name[64] = {};
        return GetClassNameA(w, name, int(sizeof name)) > 0 ? std::string(name) : std::string();
    }
    // Premultiplying keeps an opaque colour within one unit per channel.
    static bool opaque_white(uint32_t pixel) {
        // Alpha must be exactly 255, while each colour channel may be 254 or 255. 0xFFFEFFFE
        // passes; 0xFEFFFFFF does not.
        return pixel >> 24 == 0xFF && ((pixel >> 16) & 0xFF) >= 0xFE &&
               ((pixel >> 8) & 0xFF) >= 0xFE && (pixel & 0xFF) >= 0xFE;
    }
    // Compares blue, green and red one at a time and ignores the top byte. With tolerance 1,
    // 0x3366CC matches 0x3265CD, but not 0x3166CC, whose red is off by 2.
    static bool near_colour(uint32_t a, uint32_t b, int tolerance) {
        for (int shift = 0; shift < 24; shift += 8) {
            int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d < -tolerance || d > tolerance) return false;
        }
        return true;
    }
    static LONG extended_style(HWND w) { return GetWindowLongA(w, GWL_EXSTYLE); }
    // Looks through every animation the host has recorded since the last clear, so a window counts
    // as animated even when its animation is not the latest one.
    static bool animated(HWND w) {
        for (const host_animation& a : host_animations())
            if (a.window == w) return true;
        return false;
    }
    // The menu behaviour at the head of the element's chain, removed at the end of the test.
    void give_menu_double(html::block* element) {
        // The old head of the chain becomes the double's next, so the element keeps its own
        // behaviours behind it. The element is remembered for TearDown. There is one slot only: a
        // second call in the same test would lose track of the first double.
        menu = new menu_double();
        menu->next = element->behaviors;
        element->behaviors = tool::handle<html::ctl>(menu.ptr());
        double_element = element;
    }
    // The screen point of a view point (the window's client area starts at the screen's origin).
    static POINT screen_point(int x, int y) { return POINT{x, y}; }

    tool::handle<menu_double> menu;
    // A handle rather than a raw pointer, so the element can still be reached in TearDown even if
    // the document has let go of it.
    tool::handle<html::block> double_element;
};

// Follows one popup from opening to closing. While open, the window, the element and the view must
// agree about it; after closing, each of the three must have forgotten it.
TEST_F(window_popups, a_popup_window_is_topmost_never_active_and_fitted_into_the_monitor) {
    html::layout_view* v = view();
    html::block* popup = id(u"plain");
    // Shown at x 980 the 100-pixel box would leave the 1024-pixel monitor by 56 pixels.
    ASSERT_TRUE(v->open_popup_window_at(popup, id(u"button"), gool::point(980, 100), 7, 0));
    HWND shown = popup->get_hwnd();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(class_of(shown), "VANTLE-POPUP");
    // All three bits must be set: above other windows, no taskbar button, and no activation by a
    // click. The last one keeps the owner active, which the activity checks below confirm.
    EXPECT_EQ(extended_style(shown) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE),
              WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    EXPECT_EQ(extended_style(shown) & WS_EX_LAYERED, 0);
    // Masking with both bits proves two things at once: WS_POPUP is set and WS_CHILD is clear.
    EXPECT_EQ(DWORD(GetWindowLongA(shown, GWL_STYLE)) & (WS_POPUP | WS_CHILD), DWORD(WS_POPUP));
    // Ownership by the view's window keeps the popup above it and lets Windows destroy the popup
    // together with it.
    EXPECT_EQ(GetWindow(shown, GW_OWNER), window);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_TRUE(v->is_active());
    RECT placed{};
    ASSERT_TRUE(GetWindowRect(shown, &placed));
    // 1024 - 100 = 924: the box is pushed left until its right edge meets the monitor's. The
    // vertical place already fits, so it stays at 100.
    EXPECT_EQ(placed.left, 924);
    EXPECT_EQ(placed.top, 100);
    EXPECT_EQ(placed.right, 1024);
    EXPECT_EQ(placed.bottom, 150);
    // The element moved with its window.
    EXPECT_EQ(popup->visual_box_on_screen(v).left, 924);
    // The lookup also works backwards, from the window handle to the element. The popup element
    // counts as the root of its own window, although it sits deep in the page's document.
    EXPECT_EQ(html::element_of_popup_window(shown), popup);
    EXPECT_EQ(html::root_element_of_window(shown), popup);
    // Its pixels are the element's: white over the whole window.
    run_for(0);
    host_image pixels;
    ASSERT_TRUE(host_window_image(shown, false, pixels));
    // Only the colour bits are compared, because the alpha byte of a window that is not layered
    // carries no meaning.
    EXPECT_EQ(pixels.at(50, 25) & 0xFFFFFFu, 0xFFFFFFu);

    // Closing must undo every trace: the native window, the element's handle to it, the view's
    // record and the popup state flag. One left behind would make a later opening of the same
    // element start from a stale state.
    EXPECT_TRUE(v->close_popup_window(popup));
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_EQ(popup->get_hwnd(), nullptr);
    EXPECT_FALSE(v->has_popup_records());
    EXPECT_FALSE(popup->state.has(html::STATE_POPUP));
}

// Opens the four popups one after another, each closed before the next, and checks that class
// name, extended style, animation and pixels all agree on whether the window is layered.
TEST_F(window_popups, see_through_popups_get_layered_windows_painted_with_premultiplied_alpha) {
    struct layered_case {
        const char16_t* element;
        bool layered;
    };
    // Any of opacity, a border or rounded corners is enough for a layered window. The bordered
    // popup shows that this is decided from the style and not from the pixels: its corner and its
    // middle are both opaque.
    const layered_case cases[] = {
        {u"plain", false},
        {u"translucent", true},
        {u"bordered", true},
        {u"rounded", true},
    };
    html::layout_view* v = view();
    for (const layered_case& c : cases) {
        SCOPED_TRACE(tool::string(tool::ustring(c.element)).c_str());
        html::block* popup = id(c.element);
        ASSERT_TRUE(v->open_popup_window_at(popup, id(u"button"), gool::point(200, 200), 7, 1));
        HWND shown = popup->get_hwnd();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(class_of(shown), c.layered ? "-VANTLE-POPUP" : "VANTLE-POPUP");
        EXPECT_EQ((extended_style(shown) & WS_EX_LAYERED) != 0, c.layered);
        // Layered windows appear at once; the others blend in over 200 ms.
        EXPECT_EQ(animated(shown), !c.layered);
        // The newest entry is the one for this popup, since the animated check above has just
        // found its window and the earlier popups were opened before it.
        if (!c.layered) {
            ASSERT_FALSE(host_animations().empty());
            EXPECT_EQ(host_animations().back().time, 200u);
            EXPECT_EQ(host_animations().back().flags, DWORD(AW_BLEND));
        }
        EXPECT_TRUE(IsWindowVisible(shown));
        // No messages are pumped between opening and this read, so the pixels must have been
        // painted by the opening call itself.
        host_image pixels;
        ASSERT_TRUE(host_window_image(shown, false, pixels));
        uint32_t middle = pixels.at(50, 25);
        if (c.element == std::u16string(u"translucent")) {
            // Red at half opacity, premultiplied.
            EXPECT_NEAR(int(middle >> 24), 128, 2);
            // Full red at half opacity is stored as about 255 x 0.5 = 127, not as 255, because the
            // channel is already multiplied by alpha. Unmultiplied storage would fail here.
            EXPECT_NEAR(int((middle >> 16) & 0xFF), 127, 3);
            EXPECT_EQ(middle & 0xFFFFu, 0u);
        } else if (c.element == std::u16string(u"bordered")) {
            // The corner pixel belongs to the 1-pixel border: opaque black.
            EXPECT_EQ(pixels.at(0, 0), 0xFF000000u);
            EXPECT_TRUE(opaque_white(middle)) << std::hex << middle;
        } else if (c.element == std::u16string(u"rounded")) {
            // The corner outside the radius is left fully transparent.
            EXPECT_EQ(pixels.at(0, 0), 0u);
            EXPECT_TRUE(opaque_white(middle)) << std::hex << middle;
        }
        EXPECT_TRUE(v->close_popup_window(popup));
        EXPECT_FALSE(IsWindow(shown));
    }
}

// Asks the two flag functions directly, without opening a window, so each placement is tested as
// given and no fit into the monitor can change it.
TEST_F(window_popups, transitions_give_the_animation_flags_of_their_placement) {
    struct flags_case {
        const char* transition;
        int placement;
        bool popup_animates;
        DWORD popup_flags;
        bool tool_animates;
        DWORD tool_flags;
    };
    const DWORD slide = AW_SLIDE;
    // For popups the placement has a say: left-to-right is positive at 2 but negative at 4 and 20,
    // and both vertical slides are positive at 2 and negative at 8, whatever their name. Tool
    // windows take no placement, so their direction follows the transition's name alone.
    const flags_case cases[] = {
        {nullptr, 2, true, AW_BLEND, true, AW_BLEND},
        {"none", 2, false, 0, false, 0},
        {"window-blend", 8, true, AW_BLEND, true, AW_BLEND},
        {"window-slide-ltr", 2, true, slide | AW_HOR_POSITIVE, true, slide | AW_HOR_POSITIVE},
        {"window-slide-ltr", 4, true, slide | AW_HOR_NEGATIVE, true, slide | AW_HOR_POSITIVE},
        {"window-slide-ltr", 20, true, slide | AW_HOR_NEGATIVE, true, slide | AW_HOR_POSITIVE},
        {"window-slide-rtl", 2, true, slide | AW_HOR_NEGATIVE, true, slide | AW_HOR_NEGATIVE},
        {"window-slide-rtl", 6, true, slide | AW_HOR_POSITIVE, true, slide | AW_HOR_NEGATIVE},
        {"window-slide-rtl", 22, true, slide | AW_HOR_POSITIVE, true, slide | AW_HOR_NEGATIVE},
        {"window-slide-ttb", 2, true, slide | AW_VER_POSITIVE, true, slide | AW_VER_POSITIVE},
        {"window-slide-ttb", 8, true, slide | AW_VER_NEGATIVE, true, slide | AW_VER_POSITIVE},
        {"window-slide-btt", 2, true, slide | AW_VER_POSITIVE, true, slide | AW_VER_NEGATIVE},
        {"window-slide-btt", 8, true, slide | AW_VER_NEGATIVE, true, slide | AW_VER_NEGATIVE},
        {"slide", 2, true, 0, true, 0},
        {"blend", 8, true, 0, true, 0},
    };
    for (const flags_case& c : cases) {
        // The row without a transition uses the element "t-unset", which has no transition rule,
        // and so covers the default: a blend.
        std::string name = std::string("t-") + (c.transition ? c.transition : "unset");
        SCOPED_TRACE(name + " at " + std::to_string(c.placement));
        html::block* popup = by_id(view(), tool::ustring(tool::string(name.c_str())).c_str());
        ASSERT_NE(popup, nullptr);
        // The start value equals none of the expected flags, so a function that leaves its output
        // untouched is caught. This matters most for "none", where the answer is false and the
        // flags must still be set to 0.
        DWORD flags = 0xFFFF;
        EXPECT_EQ(html::popup_animation_flags(popup, c.placement, flags), c.popup_animates);
        EXPECT_EQ(flags, c.popup_flags);
        // Set again before the second call, or a result left over from the popup function could
        // pass for the tool function's own.
        flags = 0xFFFF;
        EXPECT_EQ(html::tool_animation_flags(popup, flags), c.tool_animates);
        EXPECT_EQ(flags, c.tool_flags);
    }
}

// Shows that the flags come from the placement the popup ends up with, not the one asked for, and
// that "none" opens a window without animation.
TEST_F(window_popups, a_popup_placed_above_with_a_top_to_bottom_slide_slides_upward) {
    html::layout_view* v = view();
    html::block* popup = id(u"t-window-slide-ttb");
    // Above the button the 50-pixel popup would start at 20 - 50 = -30, off the screen. It lands
    // below, and the flags are those the table above gives for placement 2.
    ASSERT_TRUE(v->open_popup_window(popup, id(u"button"), 8, 1));
    ASSERT_FALSE(host_animations().empty());
    // The button's top is at 20: the popup has no room above and flips below it.
    EXPECT_EQ(host_animations().back().flags, DWORD(AW_SLIDE | AW_VER_POSITIVE));
    EXPECT_TRUE(v->close_popup_window(popup));

    // Without this the slide of the first popup would still be in the list and the empty() check
    // below could not hold.
    host_clear_animations();
    popup = id(u"t-none");
    ASSERT_TRUE(v->open_popup_window(popup, id(u"button"), 2, 1));
    EXPECT_TRUE(host_animations().empty());
    // With no animation to reveal the window, it must have been shown directly.
    EXPECT_TRUE(IsWindowVisible(popup->get_hwnd()));
    EXPECT_TRUE(v->close_popup_window(popup));
}

// The same mouse click is tried on both sides of the popup's edge: inside, the menu hears it and
// stays open; outside, the popup goes.
TEST_F(window_popups, a_press_inside_reaches_the_view_at_the_mapped_point_one_outside_closes) {
    html::layout_view* v = view();
    html::block* popup = id(u"menu");
    give_menu_double(popup);
    ASSERT_TRUE(v->open_popup_window_at(popup, id(u"button"), gool::point(300, 200), 7, 0));
    HWND shown = popup->get_hwnd();
    ASSERT_NE(shown, nullptr);
    run_for(0);

    // The second item's middle: the window's client point (50, 30).
    click(350, 230);
    run_for(0);
    // A press inside must not count as one outside. The window is checked first, because the later
    // checks mean little once the popup has closed.
    ASSERT_TRUE(IsWindow(shown));
    ASSERT_EQ(menu->pressed.size(), 1u);
    EXPECT_EQ(menu->pressed[0], id(u"item2"));
    // The recorded point is in view coordinates, (350, 230), and not the popup's client point (50,
    // 30). Without the mapping the press would land elsewhere in the page and miss the item.
    EXPECT_EQ(menu->pressed_at[0], gool::point(350, 230));
    EXPECT_TRUE(v->has_popup_records());

    // A press on the view outside every popup closes them.
    click(100, 400);
    run_for(0);
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_FALSE(v->has_popup_records());
    // Still the one press from before: the click that closed the popup was not delivered to the
    // menu.
    EXPECT_EQ(menu->pressed.size(), 1u);
}

// The message is sent straight to the popup's window and then, with the same parameters, to the
// owner's, and the two effects on the item are compared.
TEST_F(window_popups, the_wheel_over_a_popup_goes_to_the_owner) {
    html::layout_view* v = view();
    html::block* popup = id(u"menu");
    ASSERT_TRUE(v->open_popup_window_at(popup, id(u"button"), gool::point(300, 200), 7, 0));
    // Recorded on item1, which covers screen rows 200 to 220 of the opened menu, so the point
    // (350, 210) falls on it.
    window_procedure_test::event_recorder heard(v, u"item1");
    // A wheel message carries screen coordinates whichever window receives it, so the same point
    // serves both sends.
    POINT p = screen_point(350, 210);
    (void)SendMessageA(popup->get_hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)),
                       MAKELPARAM(p.x, p.y));
    // The count is kept as a measure instead of a fixed number. The check on the owner then asks
    // for exactly twice as many, so both roads must give the same number of events.
    size_t through_popup = heard.count(html::MOUSE_WHEEL);
    EXPECT_GT(through_popup, 0u);
    // Just as when the owner gets the turn itself.
    (void)SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)),
                       MAKELPARAM(p.x, p.y));
    EXPECT_EQ(heard.count(html::MOUSE_WHEEL), 2 * through_popup);
    (void)v->close_popup_window(popup);
}

// Opens one window of each kind, takes activation away and checks that only the popup goes. The
// tool window must then be closed by its own call.
TEST_F(window_popups, deactivation_closes_popups_and_keeps_tool_windows) {
    html::layout_view* v = view();
    html::block* popup = id(u"menu");
    html::block* tool = id(u"toolbox");
    ASSERT_TRUE(v->open_popup_window_at(popup, id(u"button"), gool::point(300, 200), 7, 0));
    ASSERT_TRUE(v->open_tool_window(tool, 7, 500, 300, 0));
    HWND popup_window = popup->get_hwnd();
    HWND tool_window = tool->get_hwnd();
    ASSERT_NE(tool_window, nullptr);
    EXPECT_EQ(class_of(tool_window), "VANTLE-TOOL");
    // The mask includes WS_EX_TOPMOST but the expected value does not, so this also proves that a
    // tool window, unlike a popup, is not topmost.
    EXPECT_EQ(extended_style(tool_window) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE),
              WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    EXPECT_EQ(GetWindow(tool_window, GW_OWNER), window);
    RECT placed{};
    ASSERT_TRUE(GetWindowRect(tool_window, &placed));
    EXPECT_EQ(placed.left, 500);
    EXPECT_EQ(placed.top, 300);

    host_activate_other_application();
    run_for(0);
    EXPECT_FALSE(v->is_active());
    EXPECT_FALSE(IsWindow(popup_window));
    EXPECT_FALSE(v->has_popup_records());
    EXPECT_TRUE(IsWindow(tool_window));
    // has_open_popups counts tool windows too, while has_popup_records, false just above, does
    // not. The two answers differ as long as only a tool window is open.
    EXPECT_TRUE(v->has_open_popups());

    EXPECT_TRUE(v->close_tool_window(tool));
    EXPECT_FALSE(IsWindow(tool_window));
    EXPECT_FALSE(v->has_open_popups());
    EXPECT_FALSE(tool->state.has(html::STATE_POPUP));
    // Closing twice is harmless: with no window left the second call does nothing more than answer
    // false.
    EXPECT_FALSE(v->close_tool_window(tool));
}

// The press at (510, 310) is 10 pixels inside the tool window placed at (500, 300). It must arrive
// in view coordinates, as for a popup, and must leave the window open.
TEST_F(window_popups, a_press_over_a_tool_window_reaches_the_view) {
    html::layout_view* v = view();
    html::block* tool = id(u"toolbox");
    give_menu_double(tool);
    ASSERT_TRUE(v->open_tool_window(tool, 7, 500, 300, 0));
    run_for(0);
    click(510, 310);
    run_for(0);
    ASSERT_EQ(menu->pressed.size(), 1u);
    EXPECT_EQ(menu->pressed_at[0], gool::point(510, 310));
    EXPECT_TRUE(IsWindow(tool->get_hwnd()));
    EXPECT_TRUE(v->close_tool_window(tool));
}

// Tracking runs inside the thread's pump, as a host's menu call would, while the scripted input
// plays.
class menu_tracking : public window_popups {
protected:
    // Plays the input against a tracked menu and returns the chosen item, or an empty handle. It
    // returns only after the host has run for 1000 ms, and it fails the test if tracking has not
    // ended by then or the menu's window is still there.
    tool::handle<html::block> track_with(const std::vector<host_input>& input) {
        html::block* popup = id(u"menu");
        give_menu_double(popup);
        // Cleared first, so an answer or a finished flag can only come from this run.
        tracked = nullptr;
        finished = false;
        // A timer procedure takes no user pointer, so the fixture is handed over through this
        // static. It has to be set before the timer is started.
        running = this;
        (void)SetFocus(window);
        host_schedule_input(input);
        // The timer (at least 10 ms) starts the tracking before the scripted input plays.
        (void)SetTimer(nullptr, 0, 1, &menu_tracking::start);
        (void)host_run_for(1000);
        // Cleared here as well, in case the timer never fired, so that no pointer to this fixture
        // outlives the call.
        running = nullptr;
        // Tells a menu that ended without a choice from one that never started or never ended: the
        // tracked handle is empty in both cases.
        EXPECT_TRUE(finished);
        EXPECT_FALSE(IsWindow(popup->get_hwnd()));
        return tracked;
    }
    // SetTimer repeats until it is killed, and tracking pumps messages itself. The timer is
    // therefore killed before tracking starts, or it would fire again inside the nested pump.
    static void CALLBACK start(HWND target, UINT message, UINT_PTR timer, DWORD time) {
        (void)message;
        (void)time;
        (void)KillTimer(target, timer);
        menu_tracking* self = running;
        if (!self) return;
        // Taken once: should the procedure run again, it finds null and returns without a second
        // menu.
        running = nullptr;

        // Blocks until the menu is over. The scripted input plays during this call, so finished is
        // set only after an item, Escape or a press outside has ended the tracking.
        self->tracked = self->view()->track_popup_window_at(self->id(u"menu"), self->id(u"button"),
                                                            gool::point(300, 200), 7, false);

        self->finished = true;
    }

    static menu_tracking* running;
    tool::handle<html::block> tracked;
    bool finished = false;
};

menu_tracking* menu_tracking::running = nullptr;

// The menu opens at (300, 200), so the cursor at (350, 230) is at its client point (50, 30), in
// item2. The release there makes the double send the item click that becomes the answer.
TEST_F(menu_tracking, answers_the_item_clicked) {
    tool::handle<html::block> chosen = track_with({
        {50, host_input_kind::mouse_move, 350, 230},
        {60, host_input_kind::button_down, 0, 0, VK_LBUTTON},
        {70, host_input_kind::button_up, 0, 0, VK_LBUTTON},
    });
    EXPECT_EQ(chosen.ptr(), id(u"item2"));
    EXPECT_FALSE(view()->has_popup_records());
    // The tracker has left the view.
    EXPECT_FALSE(view()->view_handlers);
}

// The chain is longer than it looks: the key reaches the double, the double asks the view to close
// the menu, and the closing ends the tracking with no item recorded.
TEST_F(menu_tracking, answers_nothing_after_escape) {
    tool::handle<html::block> chosen = track_with({
        {50, host_input_kind::key_down, 0, 0, VK_ESCAPE},
        {60, host_input_kind::key_up, 0, 0, VK_ESCAPE},
    });
    EXPECT_FALSE(chosen);
}

// The point (100, 400) is on the page, outside the menu's box. The press must end the tracking
// without being passed to the menu, which the empty press list confirms.
TEST_F(menu_tracking, answers_nothing_after_a_press_outside) {
    tool::handle<html::block> chosen = track_with({
        {50, host_input_kind::mouse_move, 100, 400},
        {60, host_input_kind::button_down, 0, 0, VK_LBUTTON},
        {70, host_input_kind::button_up, 0, 0, VK_LBUTTON},
    });
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(menu->pressed.empty());
}

// The call answers false because there was no window to close, yet the element still hears the
// event. The whole list is compared, so a second event or another code would fail too.
TEST_F(window_popups, closing_an_element_without_a_window_only_sends_code_19) {
    html::layout_view* v = view();
    html::block* element = id(u"plain-block");
    give_menu_double(element);
    EXPECT_FALSE(v->close_popup_window(element));
    EXPECT_EQ(menu->codes, std::vector<uint32_t>{19});
    // The view's own window is never taken for a popup's.
    EXPECT_FALSE(v->close_popup_window(v->doc.ptr()));
    EXPECT_TRUE(IsWindow(window));
}

// Only the view's window is destroyed here; the two others must follow without any call of their
// own.
TEST_F(window_popups, the_view_window_going_takes_its_popup_and_tool_windows_along) {
    html::layout_view* v = view();
    html::block* popup = id(u"menu");
    html::block* tool = id(u"toolbox");
    // The handles keep both elements alive after the view has gone, so that get_hwnd can still be
    // asked at the end.
    tool::handle<html::block> keep_popup(popup), keep_tool(tool);
    ASSERT_TRUE(v->open_popup_window_at(popup, id(u"button"), gool::point(300, 200), 7, 0));
    ASSERT_TRUE(v->open_tool_window(tool, 7, 500, 300, 0));
    HWND popup_window = popup->get_hwnd();
    HWND tool_window = tool->get_hwnd();
    ASSERT_TRUE(DestroyWindow(window));
    // The fixture's handle no longer names a window, so it is cleared before anything else can use
    // it.
    window = nullptr;
    run_for(0);
    EXPECT_FALSE(IsWindow(popup_window));
    EXPECT_FALSE(IsWindow(tool_window));
    EXPECT_EQ(popup->get_hwnd(), nullptr);
    EXPECT_EQ(tool->get_hwnd(), nullptr);
}

// Each way of asking for a repaint is tried against an emptied window, so the pixels found
// afterwards can only come from that one repaint.
TEST_F(window_popups, a_layered_view_window_is_painted_with_per_pixel_alpha) {
    // This window is separate from the fixture's own, so the test has to destroy it itself at the
    // end. At x 700 it stands clear of the 640-pixel page.
    HWND layered = CreateWindowExA(WS_EX_LAYERED, "VANTLE", "", WS_POPUP | WS_VISIBLE, 700, 0, 200,
                                   100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(layered, nullptr);
    html::layout_view* v = html::layout_view::get(layered);
    ASSERT_NE(v, nullptr);
    const char* markup = "<html><style>body { margin: 0; } div { display: block; }"
                         "#box { width: 50px; height: 50px; background: rgb(0, 0, 255); }"
                         "</style><body><div id=\"box\"></div></body></html>";
    ASSERT_TRUE(v->load_bytes(tool::string("file:///layered.htm"),
                              reinterpret_cast<const uint8_t*>(markup), int(std::strlen(markup))));
    run_for(0);
    // WM_PAINT, "VantleRefresh" and the repaint-now message all paint through the layered road.
    const std::vector<std::function<void()>> paints = {
        [&] {
            // Invalidating alone would leave the paint to a later pump; UpdateWindow sends
            // WM_PAINT at once.
            InvalidateRect(layered, nullptr, FALSE);
            UpdateWindow(layered);
        },
        [&] { (void)PostMessageA(layered, html::window_messages().refresh, 0, 0); },
        [&] { (void)SendMessageA(layered, html::repaint_now_message, 0, 0); },
    };
    // Empties the window's store (all four bytes 0) before each road paints it again.
    auto blank_store = [&] {
        tool::handle<gool::dib32> empty(new gool::dib32(200, 100));
        // The fill value is not itself zero. The zero bytes come out of the premultiply step, and
        // the check at the end of this lambda reads them back from the window.
        empty->clear(0xFFFFFFFFu);
        gool::premultiply(*empty);
        HDC memory = CreateCompatibleDC(nullptr);
        // The previous bitmap is remembered and put back before the DC is deleted, so that the DIB
        // is no longer selected anywhere when its handle releases it.
        HGDIOBJ old = SelectObject(memory, empty->bitmap);
        POINT origin{0, 0};
        // A constant alpha of 255 together with AC_SRC_ALPHA means that the pixels' own alpha
        // alone decides what is seen.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        EXPECT_TRUE(UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, memory, &origin, 0,
                                        &blend, ULW_ALPHA));
        SelectObject(memory, old);
        DeleteDC(memory);
        host_image cleared;
        // An ASSERT inside a lambda leaves the lambda only: the loop below would go on to paint
        // and check even after a failure here.
        ASSERT_TRUE(host_window_image(layered, false, cleared));
        EXPECT_EQ(cleared.at(10, 10), 0u);
    };
    for (size_t i = 0; i < paints.size(); ++i) {
        SCOPED_TRACE(i);
        // Without emptying the window first, a road that painted nothing would pass on the pixels
        // of the one before it.
        blank_store();
        paints[i]();
        run_for(0);
        host_image pixels;
        ASSERT_TRUE(host_window_image(layered, false, pixels));
        // The point (10, 10) lies inside the 50 x 50 blue box. Opaque alpha and blue of at least
        // 254 with no red or green prove that the box was painted again.
        uint32_t box = pixels.at(10, 10);
        EXPECT_EQ(box >> 24, 0xFFu) << std::hex << box;
        EXPECT_GE(box & 0xFF, 0xFEu) << std::hex << box;
        EXPECT_EQ((box >> 8) & 0xFFFF, 0u) << std::hex << box;
        // The store is the layered image's, not attributes painted through WM_PAINT.
        DWORD flags = 0;
        EXPECT_FALSE(GetLayeredWindowAttributes(layered, nullptr, nullptr, &flags));
    }
    DestroyWindow(layered);
}

// Only the holder is opened, so only the holder gets a window. The inner element must show up in
// that window's pixels without ever having one of its own.
TEST_F(window_popups, a_plain_popup_window_draws_the_popup_positioned_element_inside_it) {
    // The inner element is positioned as a popup but has no window of its own: the root's layer
    // list keeps it, and the window that paints its holder paints it too, at its view place
    // (here put inside the holder).
    const char* markup = R"(<html><style>
body { margin: 0; background: #e0e0e0; }
div { display: block; }
#button { position: absolute; left: 20px; top: 20px; width: 80px; height: 20px; }
#holder { position: popup; width: 100px; height: 60px; background: white; transition: none; }
#inner { position: popup; width: 30px; height: 20px;
         background: rgb(0, 0, 255); }
</style><body><div id="button"></div><div id="holder"><div id="inner"></div></div></body></html>)";
    ASSERT_TRUE(load_html(markup));
    html::layout_view* v = view();
    html::block* holder = id(u"holder");
    html::block* inner = id(u"inner");
    ASSERT_TRUE(v->open_popup_window_at(holder, id(u"button"), gool::point(200, 100), 7, 0));
    run_for(0);
    HWND shown = holder->get_hwnd();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(class_of(shown), "VANTLE-POPUP");
    EXPECT_EQ(inner->get_hwnd(), nullptr);
    // A popup-positioned element's origin is its place in the view.
    const gool::point holder_place = holder->position_in_view(v);
    // The origin is given in view coordinates, so the holder's place is added; a plain (10, 10)
    // would put the element near the page's corner, outside the holder.
    inner->content_origin = gool::point(holder_place.x + 10, holder_place.y + 10);
    // Moving the element by hand tells the window nothing, so a repaint has to be asked for before
    // the pixels are read.
    ASSERT_TRUE(InvalidateRect(shown, nullptr, FALSE));
    run_for(0);
    host_image pixels;
    ASSERT_TRUE(host_window_image(shown, false, pixels));
    ASSERT_TRUE(test_support::write_png(
        test_support::output_path("window_popups_inner_layer.png"), pixels.width, pixels.height,
        reinterpret_cast<const uint8_t*>(pixels.pixels.data()), ptrdiff_t(pixels.width) * 4,
        test_support::png_alpha::ignore));
    // The inner element's box, at its place inside the holder, over the holder's white.
    const gool::point inner_at = inner->position_in_view(v),
                      holder_at = holder->position_in_view(v);
    // The middle of the 30 x 20 inner box: with the element 10 pixels in from the holder's corner
    // this gives x = 10 + 15 = 25 and y = 10 + 10 = 20.
    const int x = inner_at.x - holder_at.x + 15, y = inner_at.y - holder_at.y + 10;
    // Checked before the pixel is read, so that a misplaced element ends the test with its
    // coordinates instead of a read outside the image.
    ASSERT_TRUE(x >= 0 && y >= 0 && x < pixels.width && y < pixels.height) << x << "," << y;
    EXPECT_EQ(pixels.at(x, y) & 0xFFFFFFu, 0x0000FFu);
    // The point (90, 50) is in the holder but beyond the inner box, which ends at (40, 30): the
    // element must not cover more than its own size.
    EXPECT_EQ(pixels.at(90, 50) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_TRUE(v->close_popup_window(holder));
}

// Checks what a user would see: the host composes the desktop from all windows, and sampled points
// tell which window shows there and how it blends.
TEST_F(window_popups, the_screen_shows_a_menu_under_its_button_and_a_translucent_tooltip) {
    // The menu and the tooltip are hidden in the page and become visible through :popup alone, so
    // their colours on the screen prove that the opened elements carry that state.
    const char* markup = R"(<html><style>
body { margin: 0; background: #f4f4f4; font-family: "Tahoma"; font-size: 11px; }
div { display: block; }
#bar { position: absolute; left: 0; top: 0; width: 640px; height: 28px; background: #d8dce4; }
#file { position: absolute; left: 8px; top: 4px; width: 60px; height: 20px;
        background: #98a8c8; }
#text { position: absolute; left: 40px; top: 80px; width: 560px; height: 300px;
        background: #ffffff; border: 1px solid #a0a0a0; }
#menu { position: popup; width: 140px; background: #ffffff; border: 1px solid #707070;
        transition: none; }
.item { height: 22px; margin: 2px; background: #e8ecf4; line-height: 22px; padding-left: 6px; }
#hot { background: #3366cc; color: white; }
#tip { position: popup; width: 180px; height: 40px; background: #ffffc0;
       border: 2px solid #806000; border-radius: 10px; opacity: 0.8; }
#menu, #tip { visibility: hidden; }
#menu:popup, #tip:popup { visibility: visible; }
</style><body>
<div id="bar"><div id="file">File</div></div>
<div id="text" style="text-align: right">A text area</div>
<div id="menu"><div class="item">Open</div><div class="item" id="hot">Save</div><div class="item">Close</div></div>
<div id="tip">Saves the document</div>
</body></html>)";
    ASSERT_TRUE(load_html(markup));
    html::layout_view* v = view();
    html::block* menu_element = id(u"menu");
    html::block* tip = id(u"tip");
    // Placement 2 puts the menu's top-left at the button's bottom-left: x = 8 and y = 4 + 20 = 24,
    // as checked below.
    ASSERT_TRUE(v->open_popup_window(menu_element, id(u"file"), 2, 0));
    // The tooltip belongs to the menu's item, so that the menu stays open under it; it reaches
    // past the text area and the window onto the desktop.
    ASSERT_TRUE(v->open_popup_window_at(tip, id(u"hot"), gool::point(470, 350), 7, 0));
    run_for(0);
    HWND menu_window = menu_element->get_hwnd();
    HWND tip_window = tip->get_hwnd();
    ASSERT_TRUE(IsWindow(menu_window));
    ASSERT_TRUE(IsWindow(tip_window));
    EXPECT_EQ(class_of(tip_window), "-VANTLE-POPUP");
    RECT menu_rect{}, tip_rect{};
    ASSERT_TRUE(GetWindowRect(menu_window, &menu_rect));
    ASSERT_TRUE(GetWindowRect(tip_window, &tip_rect));
    // The menu opens under the button.
    EXPECT_EQ(menu_rect.left, 8);
    EXPECT_EQ(menu_rect.top, 24);

    host_image screen;
    host_screen_image(screen);
    ASSERT_GE(screen.width, 640);
    ASSERT_TRUE(test_support::write_png(
        test_support::output_path("window_popups_screen.png"), screen.width, screen.height,
        reinterpret_cast<const uint8_t*>(screen.pixels.data()), ptrdiff_t(screen.width) * 4,
        test_support::png_alpha::ignore));
    // The menu is sampled 38 rows below its top: 1 for the border, 24 for the first item with its
    // top margin, 2 for the next margin and 11 to reach the middle of the 22-pixel hot item.
    // Column 70 is clear of the short text at the left.
    auto rgb = [&](int x, int y) { return screen.at(x, y) & 0xFFFFFFu; };
    // The hot item of the menu, over the page's text area.
    EXPECT_TRUE(
        near_colour(rgb(menu_rect.left + 70, menu_rect.top + 1 + 24 + 2 + 11), 0x3366CCu, 1));
    // The tooltip's middle: its colour blended with the white text area beneath.
    uint32_t blended = rgb(tip_rect.left + 90, tip_rect.top + 20);
    EXPECT_NE(blended, 0xFFFFC0u);
    // At opacity 0.8 a fifth of the white beneath comes through: 192 + (255 - 192) / 5 = 204. Red
    // and green are full in both layers, so they stay full in the blend.
    EXPECT_NEAR(int(blended & 0xFF), 0xC0 + (0xFF - 0xC0) / 5, 3);
    EXPECT_GE((blended >> 8) & 0xFF, 0xFDu);
    EXPECT_GE(blended >> 16, 0xFDu);
    // Outside the rounded corner the page shows unchanged.
    EXPECT_EQ(rgb(tip_rect.left, tip_rect.top), rgb(tip_rect.left - 4, tip_rect.top - 4));
    // The tooltip is anchored to an item of the menu, so it is closed first and its own close call
    // still finds a window.
    EXPECT_TRUE(v->close_popup_window(tip));
    EXPECT_TRUE(v->close_popup_window(menu_element));
}

} // namespace
