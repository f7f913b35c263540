// The event records: their groups, codes and flags, the answers of their queries, their
// constructors' defaults, and the equality of posted events.
#include "tests/view/view_fixtures.h"

#include <cstring>
#include <map>

namespace {

using html::block;

TEST(EventRecords, GroupsAndFlagsHaveTheirValues) {
    EXPECT_EQ(html::SINKING, 0x8000u);
    EXPECT_EQ(html::HANDLED, 0x10000u);
    EXPECT_EQ(html::DRAGGING, 0x100u);
    EXPECT_EQ(uint32_t(html::LINK_RESOLUTION), html::SINKING); // the same number
    struct row {
        const html::event& e;
        uint32_t group;
    };
    html::event plain;
    html::event_mouse m;
    html::event_key k;
    html::event_focus f;
    html::event_scroll s;
    html::event_behavior b;
    html::posted_event p;
    html::event_exchange x;
    html::event_link l;
    html::event_gesture_pos g;
    const row rows[] = {{plain, 0}, {m, 1},   {k, 2},    {f, 4},      {s, 8},
                        {b, 256},   {p, 256}, {x, 4096}, {l, 0x8000}, {g, 0}};
    for (const row& r : rows)
        EXPECT_EQ(r.e.group(), r.group);
}

TEST(EventRecords, CodeTablesNameEachValueOnce) {
    // A few values from each table, by name through the one table of constants.
    std::map<std::string, uint32_t> by_name;
    for (int i = 0; i < html::event_constant_count; ++i) {
        const html::event_constant& c = html::event_constants[i];
        EXPECT_TRUE(by_name.emplace(c.name, c.value).second) << c.name;
    }
    const std::pair<const char*, uint32_t> expected[] = {
        {"MOUSE_ENTER", 0},         {"MOUSE_CLICK", 255},
        {"DRAG_REQUEST", 12},       {"KEY_CHAR", 2},
        {"GOT_FOCUS", 1},           {"SCROLL_CORNER_RELEASED", 9},
        {"X_DRAG_REQUEST", 5},      {"GESTURE_TAP2", 5},
        {"GESTURE_STATE_END", 4},   {"GESTURE_FLAGS_ALL", 0xFFFF},
        {"DRAGGING_COPY", 2},       {"HYPERLINK_CLICK", 128},
        {"CONTEXT_MENU_SETUP", 15}, {"VISUAL_STATUS_CHANGED", 17},
        {"ANIMATION", 160}};
    for (const auto& e : expected)
        EXPECT_EQ(by_name[e.first], e.second) << e.first;
    EXPECT_EQ(html::MOUSE_CHECK, 0xFFFu);
}

TEST(EventRecords, QueriesAnswerFromTheirFieldsOrAsTheBaseDoes) {
    html::event_mouse wheel(nullptr, 3, 4, uint32_t(-3), html::MODIFIER_SHIFT);
    EXPECT_EQ(wheel.wheel_direction(), -1);
    EXPECT_FLOAT_EQ(wheel.wheel_delta(), -1.0f);
    EXPECT_EQ(wheel.position(), gool::point(3, 4));
    EXPECT_EQ(wheel.view_position(), gool::point(3, 4));
    EXPECT_EQ(wheel.modifiers(), html::MODIFIER_SHIFT);
    html::event_mouse none;
    EXPECT_EQ(none.wheel_direction(), 1);
    EXPECT_FALSE(none.is_on_icon());
    EXPECT_EQ(none.cursor, -1);
    EXPECT_EQ(none.wheel_speed, 16);
    EXPECT_EQ(none.code(), 0u);
    EXPECT_TRUE(none.target.is_null());

    html::event_scroll across(nullptr, html::SCROLL_POS, false, 40);
    EXPECT_FALSE(across.is_vertical());
    EXPECT_EQ(across.scroll_pos(), 40);
    html::event_key key(nullptr, html::KEY_DOWN, 0x41, html::MODIFIER_CONTROL);
    EXPECT_TRUE(key.is_vertical()); // every record but the scroll event answers true
    EXPECT_EQ(key.key_code(), 0x41u);
    EXPECT_EQ(key.composition_start, 0);
    EXPECT_EQ(key.composition_end, -1);
    EXPECT_EQ(key.composition_cursor, int32_t(0x80000000));
    EXPECT_TRUE(key.composition_text.is_empty());
    html::event plain;
    EXPECT_EQ(plain.buttons(), 0u);
    EXPECT_EQ(plain.key_code(), 0u);
    EXPECT_FLOAT_EQ(plain.wheel_delta(), 0.0f);
}

TEST(EventRecords, FocusEventsNameTheOtherElement) {
    tool::handle<block> losing(html::create_element(html::tag_div));
    tool::handle<block> getting(html::create_element(html::tag_div));
    html::event_focus lost(getting.ptr(), html::LOST_FOCUS, 2, true);
    EXPECT_EQ(lost.target.ptr(), getting.ptr());
    EXPECT_FALSE(lost.cancel);
    EXPECT_FALSE(lost.wants_ime);
    EXPECT_TRUE(lost.force);
    html::event_focus got(losing.ptr(), html::GOT_FOCUS, 1, false);
    EXPECT_EQ(got.target.ptr(), losing.ptr());
    EXPECT_EQ(got.reason, 1u);
}

TEST(EventRecords, PostedEventsAreEqualOnlyWhenEveryWordIs) {
    tool::handle<block> a(html::create_element(html::tag_div));
    tool::handle<block> b(html::create_element(html::tag_div));
    html::posted_event base(a.ptr(), b.ptr(), html::BUTTON_CLICK, 1);
    struct row {
        const char* what;
        std::function<void(html::posted_event&)> change;
        bool equal;
    };
    const row rows[] = {
        {"nothing", [](html::posted_event&) {}, true},
        {"code", [](html::posted_event& e) { e.event_code = 1; }, false},
        {"target", [&](html::posted_event& e) { e.target = a; }, false},
        {"source", [&](html::posted_event& e) { e.source = b; }, false},
        {"reason", [](html::posted_event& e) { e.reason = 2; }, false},
        {"flag", [](html::posted_event& e) { e.deliver_to_element = true; }, false},
        {"script value", [](html::posted_event& e) { e.script_value = 7; }, false},
        {"data", [](html::posted_event& e) { e.data = tool::value::make_int(1); }, false},
    };
    for (const row& r : rows) {
        html::posted_event other(base);
        r.change(other);
        EXPECT_EQ(other == base, r.equal) << r.what;
    }
    // Equal texts in different blocks differ; the same block is equal.
    html::posted_event first(base), second(base);
    first.data = tool::value::make_string(u"text");
    second.data = tool::value::make_string(u"text");
    EXPECT_FALSE(first == second);
    html::posted_event copy(first);
    EXPECT_TRUE(copy == first);
}

TEST(EventRecords, BehaviourEventsCopyEveryFieldWithTheirOwnReferences) {
    tool::handle<block> a(html::create_element(html::tag_div));
    int before = a->ref_count();
    html::event_behavior e(a.ptr(), a.ptr(), html::MENU_ITEM_CLICK, 3);
    e.data = tool::value::make_int(9);
    EXPECT_EQ(a->ref_count(), before + 2);
    {
        html::event_behavior copy(e);
        EXPECT_EQ(copy.source.ptr(), a.ptr());
        EXPECT_EQ(copy.reason, 3u);
        EXPECT_EQ(copy.data.get_int(), 9);
        EXPECT_EQ(a->ref_count(), before + 4);
    }
    EXPECT_EQ(a->ref_count(), before + 2);
    html::event_behavior zero;
    EXPECT_TRUE(zero.data.is_undefined());
    EXPECT_FALSE(zero.deliver_to_element);
}

} // namespace
