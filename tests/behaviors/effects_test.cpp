// The effects in a window view on the manual clock: the magnifier's limits, factor texts and
// growth under the mouse; the reflection's fade ramp on the painted window; the resizer's drag
// of the bottom-right handle and the corner that only shows its cursor; the marquee's passes,
// its alternate bounce and its hover zones.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/effects_ctl.h"
#include "core/tool_symbol_atoms.h"
#include "core/tool_utf.h"
#include "platform/user32/host_windows.h"

#include <cmath>
#include <string>

namespace {

using behavior_test::behavior_window;
using html::block;

// The std::string is built from the c_str() pointer before the temporary UTF-8 string dies, so the
// caller owns a copy. Text after an embedded zero would be cut off.
std::string text(const tool::ustring& s) {
    return tool::to_utf8(s).c_str();
}

// The id is looked up by name on each call and cast to the unsigned type the attribute calls below
// are given.
uint32_t magnified() {
    return uint32_t(html::attribute_id_by_cstr("magnified"));
}

// Yields null for a null element, for a behavior that is not found and for one of another class,
// since dynamic_cast passes null through. Tests therefore assert the result before they read its
// fields.
template <class Behavior>
Behavior* behavior_of(block* e, const char* name) {
    return e ? dynamic_cast<Behavior*>(e->find_behavior(name)) : nullptr;
}

// --- Magnifier ---

TEST(MagnifierText, FactorsAreShownInQuartersWithTwoDecimals) {
    // The expected texts are neither plain rounding nor plain truncation to a quarter: 1.2 shows
    // as 1.00 although 1.25 is nearer, while 1.74 goes up to 1.75 and 9.99 up to 10.00. A change
    // to the rounding has to keep both kinds of case.
    const struct {
        double factor;
        const char* text;
    } cases[] = {{1.3, "1.25"},  {1.2, "1.00"}, {1.0, "1.00"},
                 {1.74, "1.75"}, {2.0, "2.00"}, {9.99, "10.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(text(html::magnifier_ctl::factor_text(c.factor)), c.text) << c.factor;
}

// A row of three 40 x 40 items at x 0, 50 and 100 under the magnifier element.
std::string magnifier_page(const std::string& attributes) {
    // The attributes are pasted into the tag as they are, so they must be space-separated
    // name=value pairs. An empty string leaves the element without its magnify selector.
    return "<html><head><style>body { margin: 0 } #m { behavior: magnifier; flow: horizontal } "
           "#m > div { width: 40px; height: 40px; margin-right: 10px }</style></head><body>"
           "<div id=m " +
           attributes + "><div id=a></div><div id=b></div><div id=c></div></div></body></html>";
}

class Magnifier : public behavior_window {
protected:
    html::magnifier_ctl* magnifier() {
        return behavior_of<html::magnifier_ctl>(id("m"), "magnifier");
    }
};

TEST_F(Magnifier, AttributesAreLimited) {
    // Each row pins a default or a limit: the radii fall back to 200 and stop at 1000, the
    // magnification stays within 1 to 10, and the step within 0.1 to 2 with a default of 0.15. A
    // plain radius sets both axes, and one that is not a number leaves the default.
    const struct {
        const char* attributes;
        double radius_x, radius_y, magnification, step;
    } cases[] = {
        {"magnify=div", 200, 200, 2.0, 0.15},
        {"magnify=div magnification=20 magnification-step=0", 200, 200, 10.0, 0.1},
        {"magnify=div radius-x=300 radius-y=100", 300, 100, 2.0, 0.15},
        {"magnify=div radius=5000 magnification=0.5 magnification-step=9", 1000, 1000, 1.0, 2.0},
        {"magnify=div radius=abc", 200, 200, 2.0, 0.15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        load(magnifier_page(c.attributes).c_str());
        // The behavior belongs to the page just loaded, so the pointer is fetched again in every
        // round.
        html::magnifier_ctl* m = magnifier();
        ASSERT_TRUE(m);
        EXPECT_DOUBLE_EQ(m->radius_x, c.radius_x);
        EXPECT_DOUBLE_EQ(m->radius_y, c.radius_y);
        // The reach is the diagonal of the two radii: 300 and 100 give the square root of 100000,
        // about 316.2.
        EXPECT_DOUBLE_EQ(m->reach, std::sqrt(c.radius_x * c.radius_x + c.radius_y * c.radius_y));
        EXPECT_DOUBLE_EQ(m->magnification, c.magnification);
        EXPECT_DOUBLE_EQ(m->step, c.step);
        EXPECT_EQ(m->items.size(), 3);
    }
}

TEST_F(Magnifier, WithoutASelectorItDoesNothing) {
    load(magnifier_page("").c_str());
    html::magnifier_ctl* m = magnifier();
    ASSERT_TRUE(m);
    // With no selector there is neither a tracker nor an item list, so the mouse move below must
    // leave the item at its styled 40 pixels.
    EXPECT_FALSE(m->tracker);
    EXPECT_EQ(m->items.size(), 0);
    run({"move a", "wait 200"});
    EXPECT_EQ(id("a")->content_size.width, 40);
}

TEST_F(Magnifier, ItemsGrowUnderTheMouseAndShrinkBackWhenItLeaves) {
    load(magnifier_page("magnify=div magnification=2 radius=100").c_str());
    html::magnifier_ctl* m = magnifier();
    ASSERT_TRUE(m);
    run({"move a", "wait 100"});
    // At the item itself the target is the full magnification.
    EXPECT_DOUBLE_EQ(m->items[0].target, 2.0);
    // The factor has to land exactly on its target within the wait; stopping a step short of it or
    // past it would fail here.
    EXPECT_DOUBLE_EQ(m->items[0].factor, 2.0);
    EXPECT_EQ(text(id("a")->attributes.value_or_empty(magnified())), "2.00");
    // The styled width of 40 times the factor 2.0.
    EXPECT_EQ(id("a")->content_size.width, 80);
    // Farther items grow less, by the linear fall of the factor over the reach.
    EXPECT_GT(m->items[1].factor, 1.0);
    EXPECT_LT(m->items[1].factor, m->items[0].factor);
    run({"out", "wait 200"});
    for (const html::magnifier_ctl::item& it : m->items) {
        EXPECT_DOUBLE_EQ(it.factor, 1.0);
        // Back at factor 1 the attribute has to be gone altogether; a leftover "1.00" would fail.
        EXPECT_FALSE(it.element->attributes.contains(magnified()));
        EXPECT_EQ(it.element->content_size.width, 40);
    }
}

// --- Reflection ---

TEST(ReflectionRamp, FactorsFollowTheRowFormula) {
    // The opacity is scaled by 256 and limited to 0..255, so 0.5 becomes 128, while 1.0 would be
    // 256 and is cut to 255.
    EXPECT_EQ(html::reflection_ctl::opacity_factor(1.0), 255) << "256 is limited to 255";
    EXPECT_EQ(html::reflection_ctl::opacity_factor(0.5), 128);
    EXPECT_EQ(html::reflection_ctl::opacity_factor(-0.3), 0);
    EXPECT_EQ(html::reflection_ctl::opacity_factor(7.0), 255);
    // f = a0 + y (a1 - a0) / h with integer division.
    EXPECT_EQ(html::reflection_ctl::row_factor(255, 0, 0, 10), 255);
    // The division truncates toward zero: 3 * -255 / 10 is -76, and 255 - 76 = 179. Rounding down
    // instead would give -77 and 178. Row 9 is alike: -2295 / 10 is -229, which leaves 26.
    EXPECT_EQ(html::reflection_ctl::row_factor(255, 0, 3, 10), 179);
    EXPECT_EQ(html::reflection_ctl::row_factor(255, 0, 9, 10), 26);
    EXPECT_EQ(html::reflection_ctl::row_factor(128, 64, 5, 8), 88);
}

class Reflection : public behavior_window {
protected:
    // The red byte of a client pixel.
    int red_at(int x, int y) {
        // A fresh image is taken on every call, so the value is what the window shows now, and a
        // test must paint before it reads. Red sits in bits 16 to 23 of a pixel and green in bits
        // 8 to 15.
        host_image picture;
        EXPECT_TRUE(host_window_image(window, false, picture));
        return int(picture.at(x, y) >> 16 & 0xFF);
    }
    int green_at(int x, int y) {
        host_image picture;
        EXPECT_TRUE(host_window_image(window, false, picture));
        return int(picture.at(x, y) >> 8 & 0xFF);
    }
};

TEST_F(Reflection, TheBottomPaddingShowsTheContentMirroredAndFading) {
    // A 40 x 20 box: its upper half blue, its lower half black, over a white page; the 10-pixel
    // bottom padding mirrors the lowest 10 rows (black) fading from 1.0 to 0.0.
    load("<html><head><style>body { margin: 0; background: white } "
         "#r { behavior: reflection; width: 40px; height: 20px; padding-bottom: 10px; "
         "-reflection-opacity-start: 1.0; -reflection-opacity-end: 0.0 } "
         "#r > div { height: 10px } #t { background: blue } #u { background: black }"
         "</style></head><body><div id=r><div id=t></div><div id=u></div></div></body></html>");
    UpdateWindow(window);
    run_for(50);
    // Blue has no green in it while the white page has 255, so a zero here shows that the box
    // covers the page.
    EXPECT_EQ(green_at(20, 5), 0) << "the content itself is drawn";
    // Row y of the band is black at factor f over white: 255 - 255 f / 256.
    for (int y : {0, 3, 9}) {
        // The band starts at y 20, right below the content. Row 0 has factor 255 and expects 1,
        // nearly black; row 3 has 179 and expects 255 - 178 = 77; row 9 has 26 and expects 255 -
        // 25 = 230. The tolerance of 2 leaves room for rounding in the blend.
        const int f = html::reflection_ctl::row_factor(255, 0, y, 10);
        const int expected = 255 - ((255 * f) >> 8);
        EXPECT_NEAR(red_at(20, 20 + y), expected, 2) << y;
    }
    // The band covers rows 20 to 29, so row 31 is the plain white page.
    EXPECT_EQ(red_at(20, 31), 255) << "below the padding nothing is drawn";
}

TEST_F(Reflection, WithoutABottomPaddingNothingIsDrawn) {
    load("<html><head><style>body { margin: 0; background: white } "
         "#r { behavior: reflection; width: 40px; height: 20px; background: black }"
         "</style></head><body><div id=r></div></body></html>");
    UpdateWindow(window);
    run_for(50);
    EXPECT_EQ(red_at(20, 10), 0);
    // Row 21 is just below the 20-pixel box, where a reflection would have shown black.
    EXPECT_EQ(red_at(20, 21), 255);
}

// --- Resizer ---

class Resizer : public behavior_window {
protected:
    // The 20-pixel margin puts the box at (20, 20) in the window, which is why the tests add 20 to
    // handle coordinates. The page is painted here because the handles do not exist before a
    // paint.
    void SetUp() override {
        behavior_window::SetUp();
        load("<html><head><style>body { margin: 0 } #z { behavior: resizer; margin: 20px; "
             "width: 100px; height: 60px }</style></head><body><div id=z></div></body></html>");
        UpdateWindow(window);
        run_for(50);
    }
    html::resizer_ctl* resizer() { return behavior_of<html::resizer_ctl>(id("z"), "resizer"); }
};

TEST_F(Resizer, DraggingTheBottomRightHandleChangesWidthAndHeight) {
    html::resizer_ctl* r = resizer();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->built) << "the handles are built at the paint";
    // Handle 4 sits on the bottom-right corner of the border box: (20 + 99, 20 + 59).
    const gool::rect h = r->handles[4];
    EXPECT_EQ(h.right, 99);
    EXPECT_EQ(h.bottom, 59);
    // The press lands 2 pixels inside the handle's left and top edges, which is the grab offset
    // checked below.
    const int x = 20 + h.left + 2, y = 20 + h.top + 2;
    run({"downat " + std::to_string(x) + " " + std::to_string(y)});
    EXPECT_EQ(r->active, 4);
    EXPECT_EQ(r->grab_x, 2);
    EXPECT_EQ(r->grab_y, 2);
    // The size is the mouse in the element's coordinates plus the grab offset.
    run({"at " + std::to_string(x + 30) + " " + std::to_string(y + 15)});
    // The first 2 and the 30 are the mouse's distance from the handle's left edge; the last 2 is
    // the grab offset.
    EXPECT_EQ(id("z")->content_size.width, h.left + 2 + 30 + 2);
    EXPECT_EQ(id("z")->content_size.height, h.top + 2 + 15 + 2);
    // Outside the element the captured drag goes on, and the release there ends it.
    run({"at 300 200", "up"});
    // The smallest int32 marks that no handle is being dragged. Zero could not do so, as it is the
    // index of a real handle.
    EXPECT_EQ(r->active, int32_t(0x80000000));
    EXPECT_EQ(id("z")->content_size.width, 300 - 20 + 2);
    EXPECT_EQ(id("z")->content_size.height, 200 - 20 + 2);
    run({"at 400 300"});
    EXPECT_EQ(id("z")->content_size.width, 282) << "no drag after the release";
    // The right edge is inclusive, so a width of 282 ends at 281.
    EXPECT_EQ(r->handles[4].right, 281) << "the handles follow the element";
}

TEST_F(Resizer, AnotherCornerOnlyShowsItsCursor) {
    html::resizer_ctl* r = resizer();
    ASSERT_TRUE(r);
    const gool::rect h = r->handles[0];
    const int x = 20 + h.left + 3, y = 20 + h.top + 3;
    run({"at " + std::to_string(x) + " " + std::to_string(y)});
    EXPECT_EQ(v()->cursor, 5) << "nw-resize";
    // A full press, move and release on this handle must leave the size as styled, although the
    // cursor suggests a resize.
    run({"downat " + std::to_string(x) + " " + std::to_string(y),
         "at " + std::to_string(x + 30) + " " + std::to_string(y + 30), "up"});
    EXPECT_EQ(id("z")->content_size.width, 100);
    EXPECT_EQ(id("z")->content_size.height, 60);
}

// --- Marquee ---

// A horizontal marquee 100 pixels wide over content 300 pixels wide.
std::string marquee_page(const std::string& settings) {
    // The settings are CSS declarations without a closing semicolon, which is added here; an empty
    // string just leaves an empty declaration. Content of 300 in a box of 100 gives a scroll range
    // of 200.
    return "<html><head><style>body { margin: 0 } #q { behavior: marquee; width: 100px; "
           "height: 20px; flow: horizontal; " +
           settings +
           "; } #q > div { width: 300px; height: 20px }</style></head><body><div id=q><div>"
           "</div></div></body></html>";
}

class Marquee : public behavior_window {
protected:
    html::marquee_ctl* marquee() { return behavior_of<html::marquee_ctl>(id("q"), "marquee"); }
    int position() { return id("q")->scroll_position().x; }
    // The marquee runs while it is installed as its element's animator. The cast to the base class
    // makes both sides the same pointer type.
    bool running() {
        return id("q")->animator.ptr() == static_cast<html::block_animator*>(marquee());
    }
};

TEST_F(Marquee, SettingsAreRead) {
    // An absent play count and "infinite" both read as undefined, but an unreadable one such as
    // "many" reads as 0, which means no passes at all. An unknown style such as "bounce" reads as
    // undefined.
    const struct {
        const char* settings;
        bool horizontal, forward;
        int32_t speed, play_count, style;
    } cases[] = {
        {"", true, true, 2, html::marquee_ctl::undefined, html::marquee_ctl::undefined},
        {"-marquee-speed: fast; -marquee-direction: reverse", true, false, 3,
         html::marquee_ctl::undefined, html::marquee_ctl::undefined},
        {"-marquee-play-count: infinite; -marquee-style: alternate", true, true, 2,
         html::marquee_ctl::undefined, 2},
        {"-marquee-play-count: 3; -marquee-style: slide; -marquee-speed: slow", true, true, 1, 3,
         1},
        {"-marquee-play-count: many; -marquee-style: bounce", true, true, 2, 0,
         html::marquee_ctl::undefined},
        {"-marquee: vertical", false, true, 2, html::marquee_ctl::undefined,
         html::marquee_ctl::undefined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        load(marquee_page(c.settings).c_str());
        html::marquee_ctl* m = marquee();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->horizontal, c.horizontal);
        EXPECT_EQ(m->forward, c.forward);
        EXPECT_EQ(m->speed, c.speed);
        EXPECT_EQ(m->play_count, c.play_count);
        EXPECT_EQ(m->pass_limit(),
                  c.play_count == html::marquee_ctl::undefined ? 100 : c.play_count)
            << "\"infinite\" is 100 passes";
        EXPECT_EQ(m->style_code, c.style);
    }
}

TEST_F(Marquee, AnAutoOverflowWithTheDefaultFlowScrollsVertically) {
    load("<html><head><style>#q { behavior: marquee; overflow-y: auto; height: 20px }"
         "</style></head><body><div id=q>text</div></body></html>");
    ASSERT_TRUE(marquee());
    EXPECT_FALSE(marquee()->horizontal);
}

TEST_F(Marquee, FastStepsOnePixelEvery15Ms) {
    load(marquee_page("-marquee-speed: fast").c_str());
    UpdateWindow(window);
    run_for(50);
    ASSERT_TRUE(running());
    const int before = position();
    run_for(150);
    // At one pixel every 15 ms, 150 ms make 10 steps; the tolerance of one covers where in a step
    // the measurement begins.
    EXPECT_NEAR(position() - before, 10, 1);
}

TEST_F(Marquee, APlayCountOfZeroNeverStarts) {
    load(marquee_page("-marquee-play-count: 0").c_str());
    UpdateWindow(window);
    run_for(200);
    // Zero is a real count, distinct from undefined, so the paint must not install the animator.
    EXPECT_FALSE(running());
    EXPECT_EQ(position(), 0);
}

TEST_F(Marquee, AlternateBouncesBetweenZeroAndTheScrollRange) {
    load(marquee_page("-marquee-speed: fast; -marquee-style: alternate; -marquee-play-count: 3")
             .c_str());
    UpdateWindow(window);
    run_for(20);
    ASSERT_TRUE(running());
    // Both start outside the possible range, so the first sample replaces them.
    int lowest = 1000, highest = -1000;
    // Three passes over a range of 200 take about 600 steps, so the marquee should end well before
    // the limit of 1000, which only keeps a marquee that never stops from hanging the test.
    // Advancing 15 ms a round matches the fast step, so the turning points are sampled.
    for (int i = 0; i < 1000 && running(); ++i) {
        run_for(15);
        lowest = std::min(lowest, position());
        highest = std::max(highest, position());
    }
    EXPECT_FALSE(running()) << "three passes end it";
    EXPECT_EQ(marquee()->passes, 3);
    // Later paints do not start it again.
    const int ended_at = position();
    // A paint is what starts a marquee, so one is forced here to show that the finished one stays
    // at rest.
    InvalidateRect(window, nullptr, FALSE);
    run_for(200);
    EXPECT_FALSE(running());
    EXPECT_EQ(position(), ended_at);
    // The step that passes an end is taken, then the direction turns.
    EXPECT_EQ(lowest, -1);
    EXPECT_EQ(highest, 201);
}

TEST_F(Marquee, HoverZonesSetSpeedAndDirection) {
    // Zones 0 to 7 run from left to right: the left half goes backwards (0), the right half
    // forwards (1), and the speed falls from 3 at the edges to 0 in the middle two. A zone outside
    // that range, -1 or 8, gives forwards at speed 0.
    const struct {
        int zone;
        uint8_t direction;
        int32_t speed;
    } zones[] = {{-1, 1, 0}, {0, 0, 3}, {1, 0, 2}, {2, 0, 1}, {3, 0, 0},
                 {4, 0, 0},  {5, 1, 1}, {6, 1, 2}, {7, 1, 3}, {8, 1, 0}};
    for (const auto& z : zones) {
        // Nine is not an expected result, so a value that zone_overrides failed to write would be
        // noticed.
        uint8_t direction = 9;
        int32_t speed = 9;
        html::marquee_ctl::zone_overrides(z.zone, direction, speed);
        EXPECT_EQ(direction, z.direction) << z.zone;
        EXPECT_EQ(speed, z.speed) << z.zone;
    }
    load(marquee_page("-marquee-speed: slow").c_str());
    UpdateWindow(window);
    run_for(20);
    html::marquee_ctl* m = marquee();
    ASSERT_TRUE(m);
    // The left eighth: backwards, fast.
    run({"at 5 10"});
    // An eighth of the 100-pixel box is 12.5 pixels, so x 5 falls in zone 0.
    EXPECT_EQ(m->direction_override, 0);
    EXPECT_EQ(m->speed_override, 3);
    // The middle quarter pauses.
    run({"at 45 10"});
    // 45 / 12.5 is 3.6, which is zone 3, where the speed is 0.
    EXPECT_EQ(m->speed_override, 0);
    const int paused_at = position();
    run_for(200);
    EXPECT_EQ(position(), paused_at);
    run({"out"});
    // Leaving restores the "no override" marks. They differ from 0 because 0 is a real direction
    // and a real speed, namely backwards and paused.
    EXPECT_EQ(m->direction_override, 255);
    EXPECT_EQ(m->speed_override, html::marquee_ctl::undefined);
}

} // namespace
