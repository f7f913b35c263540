// Native behaviours: the record each engine event becomes, what the host may change in it, the
// subscription query, and behaviour libraries loaded only from the host's folder by a bare name
// and never for a remote document.
#include "vantle_behavior.h"

#include "api/api_handles.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "graphics/canvas/ext_ctl_draw.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "net/html_request.h"
#include "tests/support/recording_view.h"
#include "view/behavior_libraries.h"
#include "view/ext_ctl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using html::block;
using html::ext_ctl;

// One call the host got: its group and the fields of its record that a test looks at.
struct host_call {
    // The code the engine passed as the callback's group, kept as it came so that tests can
    // compare it with the VANTLE_HANDLE_ constants.
    unsigned group;
    // Record fields widened to 64 bits, in the order the matching case of the callback pushes
    // them. The expected lists in the tests repeat that order, so a reordered push means changing
    // those rows too.
    std::vector<int64_t> fields;
};

// The host's side: writes every call down, answers with `handles`, and lets a test change
// the record before the engine reads it back.
struct recording_host {
    // In order of arrival, with the subscription query and the attach and detach calls among them,
    // so tests can check sequences as well as contents.
    std::vector<host_call> calls;
    // The callback's answer for whatever group comes in, the subscription query included: false
    // there means the query counts as unanswered.
    bool handles = true;
    // Runs after the record's fields have been copied into the call, so `calls` shows what the
    // engine sent and not what the test put in. Left empty, it is skipped.
    std::function<void(unsigned group, void* record)> edit;
    // The handle from the latest call, overwritten each time whatever the group was.
    HELEMENT last_element = nullptr;

    // The tag is the address of the recording_host that made the behaviour, which is how a static
    // function reaches the lists of one host. The host has to stay at that address for as long as
    // its behaviour can be called.
    static int VANTLE_API callback(void* tag, HELEMENT element, unsigned group, void* params) {
        recording_host* host = static_cast<recording_host*>(tag);
        host->last_element = element;
        host_call call{group, {}};
        auto add = [&](int64_t v) { call.fields.push_back(v); };
        switch (group) {
        case VANTLE_HANDLE_MOUSE: {
            // Nine fields: command, position, position in the view, buttons, modifiers, cursor and
            // dragging mode. The dragged element's handle is left out of the list.
            auto* p = static_cast<VantleMouseParams*>(params);
            for (int64_t v :
                 {int64_t(p->cmd), int64_t(p->pos.x), int64_t(p->pos.y), int64_t(p->pos_view.x),
                  int64_t(p->pos_view.y), int64_t(p->button_state), int64_t(p->alt_state),
                  int64_t(p->cursor_type), int64_t(p->dragging_mode)})
                add(v);
            break;
        }
        case VANTLE_HANDLE_KEY: {
            auto* p = static_cast<VantleKeyParams*>(params);
            for (int64_t v : {int64_t(p->cmd), int64_t(p->key_code), int64_t(p->alt_state)})
                add(v);
            break;
        }
        case VANTLE_HANDLE_FOCUS: {
            auto* p = static_cast<VantleFocusParams*>(params);
            add(p->cmd);
            add(p->by_mouse_click);
            break;
        }
        case VANTLE_HANDLE_SCROLL: {
            auto* p = static_cast<VantleScrollParams*>(params);
            add(p->cmd);
            add(p->pos);
            add(p->vertical);
            break;
        }
        case VANTLE_HANDLE_TIMER:
            add(int64_t(static_cast<VantleTimerParams*>(params)->timer_id));
            break;
        case VANTLE_HANDLE_BEHAVIOR_EVENT: {
            auto* p = static_cast<VantleBehaviorEventParams*>(params);
            add(p->cmd);
            add(p->reason);
            add(p->data.t);
            break;
        }
        case VANTLE_HANDLE_INITIALIZATION:
            add(static_cast<VantleInitializationParams*>(params)->cmd);
            break;
        // The record of this group is a bare 32-bit mask. It is read here before `edit` may
        // overwrite it with the host's answer.
        case VANTLE_SUBSCRIPTIONS_REQUEST:
            add(*static_cast<uint32_t*>(params));
            break;
        // Records of this group have different layouts: the value test reads them as
        // VantleValueParams or VantleIsEmptyParams. Reading just method_id through
        // VantleMethodParams relies on that field having the same place in them.
        case VANTLE_HANDLE_METHOD_CALL:
            add(static_cast<VantleMethodParams*>(params)->method_id);
            break;
        case VANTLE_HANDLE_DRAW: {
            auto* p = static_cast<VantleDrawParams*>(params);
            for (int64_t v : {int64_t(p->cmd), int64_t(p->area.left), int64_t(p->area.top),
                              int64_t(p->area.right), int64_t(p->area.bottom)})
                add(v);
            // The last field is 1 only if the engine's current drawing surface is set and its DC
            // is the one in the record. It has to be checked during the call, because the pair is
            // null again once drawing returns.
            add(html::ext_ctl_draw_surface != nullptr &&
                html::ext_ctl_draw_dc == reinterpret_cast<HDC>(p->dc));
            break;
        }
        case VANTLE_HANDLE_SIZE:
            // A size change comes without a record, so the field notes that the pointer was null:
            // 1 is the expected value.
            add(params == nullptr);
            break;
        // Groups without a case, such as gestures and calls by name, are still written down below,
        // with an empty field list.
        default:
            break;
        }
        // Stored before `edit` runs; the other way round, a test's changes could not be told from
        // the engine's own values.
        host->calls.push_back(call);
        if (host->edit) host->edit(group, params);
        return host->handles ? 1 : 0;
    }

    // The behaviour gets `this` as its tag. The default mask takes in the groups these tests use,
    // while a narrower one shows what is held back from the host.
    tool::handle<ext_ctl> behavior(uint32_t mask = 0xFFFF) {
        return ext_ctl::ext_ctl_for_callback(callback, this, mask);
    }
    // Just the sequence of group codes, for tests that care about which calls arrived and in what
    // order but not about their fields.
    std::vector<unsigned> groups() const {
        std::vector<unsigned> out;
        for (const host_call& c : calls)
            out.push_back(c.group);
        return out;
    }
};

// The handlers are called directly with a null view and the behaviour is not attached, so no
// subscription query or attach call appears in the list: eight handler calls give eight records.
TEST(NativeBehavior, EachEventBecomesOneRecord) {
    recording_host host;
    tool::handle<ext_ctl> b = host.behavior();
    tool::handle<block> e(html::create_element(html::tag_div));
    tool::handle<block> target(html::create_element(html::tag_span));

    html::event_mouse mouse(target.ptr(), 3, 4, html::BUTTON_MAIN, html::MODIFIER_SHIFT);
    // The view position is not a constructor argument and is set apart. The four coordinates 3, 4,
    // 30 and 40 all differ, so a swapped pair would show in the record.
    mouse.view_x = 30;
    mouse.view_y = 40;
    // The phase bit travels with the command: the host sees MOUSE_DOWN and SINKING combined in
    // `cmd`, not the bare command.
    mouse.event_code = html::MOUSE_DOWN | html::SINKING;
    EXPECT_TRUE(b->on_mouse(nullptr, e.ptr(), mouse));
    html::event_key key(target.ptr(), html::KEY_DOWN, 65, html::MODIFIER_CONTROL);
    EXPECT_TRUE(b->on_key(nullptr, e.ptr(), key));
    // The third argument, 1 here and 0 for the next event, is what reaches the host as
    // by_mouse_click.
    html::event_focus by_mouse(target.ptr(), html::GOT_FOCUS, 1, false);
    html::event_focus by_program(target.ptr(), html::LOST_FOCUS, 0, false);
    b->on_focus(nullptr, e.ptr(), by_mouse);
    b->on_focus(nullptr, e.ptr(), by_program);
    // The constructor takes the direction before the position, but the callback records the
    // position first, so false and 17 become the row SCROLL_POS, 17, 0.
    html::event_scroll scroll(target.ptr(), html::SCROLL_POS, false, 17);
    b->on_scroll(nullptr, e.ptr(), scroll);
    html::event_behavior click(target.ptr(), target.ptr(), html::BUTTON_CLICK, 2);
    click.data = tool::value::make_int(5); // the host gets no data
    b->on_event(nullptr, e.ptr(), click);
    b->on_size(nullptr, e.ptr());
    html::method_params focus_call;
    focus_call.method_id = 7;
    b->on_method_call(nullptr, e.ptr(), focus_call);

    // In the mouse row, after the command and the four coordinates, 1 is the main button, 2 is
    // Shift, -1 is a cursor nobody has set and 0 is no dragging. In the key row the final 1 is
    // Control.
    std::vector<host_call> expected = {
        {VANTLE_HANDLE_MOUSE, {html::MOUSE_DOWN | html::SINKING, 3, 4, 30, 40, 1, 2, -1, 0}},
        {VANTLE_HANDLE_KEY, {html::KEY_DOWN, 65, 1}},
        {VANTLE_HANDLE_FOCUS, {html::GOT_FOCUS, 1}},
        {VANTLE_HANDLE_FOCUS, {html::LOST_FOCUS, 0}},
        {VANTLE_HANDLE_SCROLL, {html::SCROLL_POS, 17, 0}},
        {VANTLE_HANDLE_BEHAVIOR_EVENT, {html::BUTTON_CLICK, 2, 0}},
        {VANTLE_HANDLE_SIZE, {1}},
        {VANTLE_HANDLE_METHOD_CALL, {7}},
    };
    // An assertion and not an expectation, because the loop below indexes both lists up to the
    // expected size.
    ASSERT_EQ(host.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.calls[i].group, expected[i].group) << i;
        EXPECT_EQ(host.calls[i].fields, expected[i].fields) << i;
    }
    // The element is handed over as a handle of the live-element table.
    EXPECT_EQ(api::element_of(host.last_element).ptr(), e.ptr());
    // A behaviour made straight from a callback has no name; one made from a library carries the
    // full name it was asked for by.
    EXPECT_EQ(b->name(), tool::string());
    EXPECT_TRUE(b->is_external());
    // Link and exchange events are not the host's.
    html::event_link link(target.ptr(), target.ptr());
    // The link event is refused without calling the host, which the unchanged number of calls
    // confirms.
    EXPECT_FALSE(b->on_link(nullptr, e.ptr(), link));
    EXPECT_EQ(host.calls.size(), expected.size());
}

TEST(NativeBehavior, WhatTheHostChangesComesBack) {
    recording_host host;
    tool::handle<ext_ctl> b = host.behavior();
    tool::handle<block> e(html::create_element(html::tag_div));
    tool::handle<block> dragged(html::create_element(html::tag_div));

    // A cursor left at -1 changes nothing; another one becomes the event's. A dragged
    // element the host names comes back; a made-up handle drops it.
    struct row {
        // What the host writes into the record; the two expected members are what the event must
        // hold after the engine has read the record back.
        int32_t cursor;
        HELEMENT dragging;
        int32_t expected_cursor;
        block* expected_dragged;
    } rows[] = {
        {-1, nullptr, 5, nullptr},
        {3, api::handle_of(dragged.ptr()), 3, dragged.ptr()},
        {-1, reinterpret_cast<HELEMENT>(dragged.ptr()), 5, nullptr},
    };
    for (const row& r : rows) {
        // Installed anew for each row, so the callback writes the current row's values while
        // on_mouse is running.
        host.edit = [&](unsigned group, void* record) {
            if (group != VANTLE_HANDLE_MOUSE) return;
            auto* p = static_cast<VantleMouseParams*>(record);
            p->cursor_type = r.cursor;
            p->dragging = r.dragging;
            p->dragging_mode = 2;
        };
        html::event_mouse m(e.ptr(), 0, 0, 0, 0);
        // A value that no row writes. Finding 5 afterwards proves that the host's -1 left the
        // event's cursor alone, and 3 proves that the host's choice replaced it.
        m.cursor = 5;
        EXPECT_TRUE(b->on_mouse(nullptr, e.ptr(), m));
        EXPECT_EQ(m.cursor, r.expected_cursor);
        EXPECT_EQ(m.dragged.ptr(), r.expected_dragged);
        // The dragging mode comes back in all three rows, also where no dragged element was
        // accepted.
        EXPECT_EQ(m.dragging, 2u);
    }
    // Not handled: nothing comes back.
    host.handles = false;
    html::event_mouse m(e.ptr(), 0, 0, 0, 0);
    EXPECT_FALSE(b->on_mouse(nullptr, e.ptr(), m));
    EXPECT_EQ(m.cursor, -1);

    // Key codes and modifiers come back handled or not.
    host.edit = [](unsigned group, void* record) {
        // `handles` is still false from above, so on_key returns false below and the new key code
        // and modifiers must arrive all the same.
        if (group != VANTLE_HANDLE_KEY) return;
        static_cast<VantleKeyParams*>(record)->key_code = 66;
        static_cast<VantleKeyParams*>(record)->alt_state = 4;
    };
    html::event_key k(e.ptr(), html::KEY_CHAR, 65, 0);
    EXPECT_FALSE(b->on_key(nullptr, e.ptr(), k));
    EXPECT_EQ(k.key_value, 66u);
    EXPECT_EQ(k.modifier_bits, 4u);

    // A call by name: its result reaches the caller whether or not the host handled it.
    host.edit = [](unsigned group, void* record) {
        if (group != VANTLE_HANDLE_SCRIPTING_METHOD_CALL) return;
        auto* p = static_cast<VantleScriptingMethodParams*>(record);
        // The result depends on both the argument count and the name, so it proves that both
        // reached the host: two arguments and "sum" give 2 * 10 + 3 = 23.
        ValueIntDataSet(&p->result, int(p->argc) * 10 + int(std::strlen(p->name)), 3, 0);
    };
    tool::value args[2] = {tool::value::make_int(1), tool::value::make_int(2)};
    tool::value result;
    EXPECT_FALSE(b->call_method_by_name(nullptr, e.ptr(), "sum", args, 2, result));
    EXPECT_EQ(result, tool::value::make_int(23));

    // A raw script call writes its result back only when handled.
    host.edit = [](unsigned group, void* record) {
        if (group == VANTLE_HANDLE_SCRIPT_CALL)
            static_cast<VantleScriptCallParams*>(record)->result = 77;
    };
    // Starts at 1 so that an untouched result differs from the 77 the host writes. The first call
    // is not handled and leaves 1; the second, with `handles` true again, yields 77.
    uint64_t raw = 1;
    const uint64_t argv[1] = {9};
    EXPECT_FALSE(b->call_script_method(nullptr, e.ptr(), nullptr, argv, 1, raw));
    EXPECT_EQ(raw, 1u);
    host.handles = true;
    EXPECT_TRUE(b->call_script_method(nullptr, e.ptr(), nullptr, argv, 1, raw));
    EXPECT_EQ(raw, 77u);
}

// The same calls run once with the full mask and once with only METHOD_CALL taken out. In the
// second pass they must return false, leave their outputs as they were and not reach the host.
TEST(NativeBehavior, ValueCallsNeedTheMethodCallGroup) {
    tool::handle<block> e(html::create_element(html::tag_div));
    for (uint32_t mask : {0xFFFFu, uint32_t(0xFFFF & ~html::METHOD_CALL)}) {
        // A new host for each pass, so the call count starts from zero.
        recording_host host;
        host.edit = [](unsigned group, void* record) {
            if (group != VANTLE_HANDLE_METHOD_CALL) return;
            auto* p = static_cast<VantleValueParams*>(record);
            if (p->method_id == VANTLE_GET_VALUE) ValueIntDataSet(&p->value, 42, 3, 0);
            // The is-empty record has its own type, so method_id must be tested before the cast.
            // VANTLE_SET_VALUE matches neither test, and its record goes back unchanged.
            if (p->method_id == VANTLE_IS_EMPTY)
                reinterpret_cast<VantleIsEmptyParams*>(record)->is_empty = 1;
        };
        tool::handle<ext_ctl> b = host.behavior(mask);
        // Nonzero if the METHOD_CALL bit is in the mask; it then serves as the expected return
        // value and the expected emptiness alike.
        bool subscribed = mask & html::METHOD_CALL;
        tool::value v;
        EXPECT_EQ(b->get_value(nullptr, e.ptr(), v), subscribed);
        EXPECT_EQ(v, subscribed ? tool::value::make_int(42) : tool::value());
        EXPECT_EQ(b->set_value(nullptr, e.ptr(), tool::value::make_int(1)), subscribed);
        bool empty = false;
        EXPECT_EQ(b->is_empty(e.ptr(), empty), subscribed);
        EXPECT_EQ(empty, subscribed);
        std::vector<host_call> expected;
        if (subscribed)
            expected = {{VANTLE_HANDLE_METHOD_CALL, {VANTLE_GET_VALUE}},
                        {VANTLE_HANDLE_METHOD_CALL, {VANTLE_SET_VALUE}},
                        {VANTLE_HANDLE_METHOD_CALL, {VANTLE_IS_EMPTY}}};
        // Three calls with the group, one each for get, set and is-empty, and none without it.
        EXPECT_EQ(host.calls.size(), expected.size());
        // The focusable answer follows the FOCUS group.
        EXPECT_TRUE(b->is_focusable(e.ptr()));
    }
    recording_host host;
    // A mask of mouse events alone has no FOCUS bit, whereas both masks in the loop above kept it.
    EXPECT_FALSE(host.behavior(html::MOUSE)->is_focusable(e.ptr()));
}

// Gestures and scrolls need their groups; timers reach the host only when the host API
// started them (kind 2).
TEST(NativeBehavior, GroupsAndTimerKindsThatReachTheHost) {
    tool::handle<block> e(html::create_element(html::tag_div));
    recording_host host;
    tool::handle<ext_ctl> b = host.behavior(html::MOUSE);
    html::event_gesture_pos g(e.ptr(), html::GESTURE_PAN, 1, 2);
    html::event_scroll s(e.ptr(), html::SCROLL_HOME, true, 0);
    EXPECT_FALSE(b->on_gesture(nullptr, e.ptr(), g));
    EXPECT_FALSE(b->on_scroll(nullptr, e.ptr(), s));
    // The mask is checked before the callback is called: the host would have answered 1, yet both
    // events were refused and nothing was recorded.
    EXPECT_TRUE(host.calls.empty());
    // A second behaviour on the same host writes to the same list. That list is still empty here,
    // so the gesture lands at index 0 and the timer at index 1.
    tool::handle<ext_ctl> all = host.behavior(0xFFFF);
    EXPECT_TRUE(all->on_gesture(nullptr, e.ptr(), g));
    for (int kind : {1, 3, 4})
        EXPECT_FALSE(all->on_timer(nullptr, e.ptr(), 1234, kind)) << kind;
    // The same timer id as in the refused calls, so the kind alone makes the difference.
    EXPECT_TRUE(all->on_timer(nullptr, e.ptr(), 1234, 2));
    EXPECT_EQ(host.groups(), (std::vector<unsigned>{VANTLE_HANDLE_GESTURE, VANTLE_HANDLE_TIMER}));
    EXPECT_EQ(host.calls[1].fields, std::vector<int64_t>{1234});
}

// Answered with 0x6, the subscription query leaves only key and focus events to the host,
// plus the initialisation calls.
TEST(NativeBehavior, TheSubscriptionAnswerRoutesOnlyItsGroups) {
    tool::handle<html::recording_view> v(new html::recording_view());
    tool::handle<block> e(html::create_element(html::tag_div));
    recording_host host;
    host.edit = [](unsigned group, void* record) {
        // The answer is written over the mask in the record, and it counts because the callback
        // also returns 1.
        if (group == VANTLE_SUBSCRIPTIONS_REQUEST) *static_cast<uint32_t*>(record) = 0x6;
    };
    tool::handle<ext_ctl> b = host.behavior();
    // Appending asks the host for its subscriptions and then makes the attach call, so the mask is
    // already replaced when the next line reads it.
    e->append_behavior(v.ptr(), b.ptr());
    EXPECT_EQ(b->subscriptions, 0x6u);

    html::event_mouse mouse(e.ptr(), 1, 1, 0, 0);
    html::event_key key(e.ptr(), html::KEY_DOWN, 13, 0);
    html::event_focus focus(e.ptr(), html::GOT_FOCUS, 0, false);
    html::event_behavior click(e.ptr(), e.ptr(), html::BUTTON_CLICK, 0);
    // These events go through the view and not straight to the behaviour, since it is the routing
    // by subscription that is being tested.
    v->handle_mouse(e.ptr(), mouse);
    v->handle_key(e.ptr(), key);
    v->handle_focus(e.ptr(), focus);
    v->handle_behavior(e.ptr(), click);
    // Kind 2 is the kind that reaches a host subscribed to everything, so its absence from the
    // list is due to the 0x6 mask.
    v->handle_timer(e.ptr(), 5, 0, 2);
    // Detaching makes the last initialisation call, which comes although 0x6 was the host's whole
    // answer.
    e->detach_all_behaviors(v.ptr());
    EXPECT_EQ(host.groups(),
              (std::vector<unsigned>{VANTLE_SUBSCRIPTIONS_REQUEST, VANTLE_HANDLE_INITIALIZATION,
                                     VANTLE_HANDLE_KEY, VANTLE_HANDLE_FOCUS,
                                     VANTLE_HANDLE_INITIALIZATION}));
    EXPECT_EQ(host.calls[1].fields, std::vector<int64_t>{VANTLE_BEHAVIOR_ATTACH});
    EXPECT_EQ(host.calls.back().fields, std::vector<int64_t>{VANTLE_BEHAVIOR_DETACH});

    // A query the callback does not answer keeps the mask the behaviour was made with.
    recording_host silent;
    // The callback still records the query but returns 0, so whatever is in the record is not
    // taken as an answer.
    silent.handles = false;
    tool::handle<ext_ctl> quiet = silent.behavior(0x21);
    quiet->attach(v.ptr(), e.ptr());
    EXPECT_EQ(quiet->subscriptions, 0x21u);
}

TEST(NativeBehavior, DrawingReachesTheHostWithTheSurfaceOfTheCall) {
    tool::handle<block> e(html::create_element(html::tag_div));
    recording_host host;
    tool::handle<ext_ctl> b = host.behavior();
    tool::handle<gool::dib32> pixels(new gool::dib32(8, 8));
    gool::dib_surface surface(pixels.ptr(), false);
    // The engine's rectangle includes its right and bottom edges, while the record's area excludes
    // them: 5 and 6 become 6 and 7 in the expected rows.
    gool::rect area(1, 2, 5, 6);
    b->draw_background(nullptr, e.ptr(), surface, area);
    b->draw_content(nullptr, e.ptr(), surface, area);
    b->draw_foreground(nullptr, e.ptr(), surface, area);
    // The surface and DC are set only around each callback. The final 1 in each row shows they
    // were there during the call, and these checks show they were cleared afterwards.
    EXPECT_EQ(html::ext_ctl_draw_surface, nullptr);
    EXPECT_EQ(html::ext_ctl_draw_dc, nullptr);
    // Layers background, content, foreground; right and bottom exclusive; the pair was set.
    std::vector<std::vector<int64_t>> expected = {{VANTLE_DRAW_BACKGROUND, 1, 2, 6, 7, 1},
                                                  {VANTLE_DRAW_CONTENT, 1, 2, 6, 7, 1},
                                                  {VANTLE_DRAW_FOREGROUND, 1, 2, 6, 7, 1}};
    ASSERT_EQ(host.calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(host.calls[i].fields, expected[i]) << i;
}

TEST(NativeBehavior, DataArrivedCarriesTheRequest) {
    tool::handle<block> e(html::create_element(html::tag_div));
    tool::handle<block> initiator(html::create_element(html::tag_img));
    tool::handle<html::pump::request> r(
        new html::pump::request(tool::string("http://example.com/a.png"), html::pump::kind_image));
    // Three bytes without the terminating zero, so the host has to go by data_size.
    r->data.append(reinterpret_cast<const uint8_t*>("PNG"), 3);
    r->status = 200;
    r->initiator = initiator.ptr();
    // Collects copies of the record's text and bytes, so that the checks after the call do not
    // depend on the engine's buffers.
    struct seen {
        std::u16string url;
        std::string data;
        uint32_t kind = 0, status = 0;
        HELEMENT initiator = nullptr;
    } s;
    // Captures nothing, which lets it convert to the plain function pointer the engine takes; its
    // state comes in through the tag instead.
    auto callback = [](void* tag, HELEMENT, unsigned group, void* params) -> int {
        if (group != VANTLE_HANDLE_DATA_ARRIVED) return 0;
        seen* out = static_cast<seen*>(tag);
        auto* p = static_cast<VantleDataArrivedParams*>(params);
        out->url = p->uri;
        // Built from pointer and length, because the data are raw bytes, unlike the URL, which is
        // read up to its terminating zero.
        out->data.assign(reinterpret_cast<const char*>(p->data), p->data_size);
        out->kind = p->data_type;
        out->status = p->status;
        out->initiator = p->initiator;
        return 1;
    };
    tool::handle<ext_ctl> b = ext_ctl::ext_ctl_for_callback(callback, &s, 0xFFFF);
    EXPECT_TRUE(b->on_data_arrived(nullptr, e.ptr(), *r));
    EXPECT_EQ(s.url, u"http://example.com/a.png");
    EXPECT_EQ(s.data, "PNG");
    EXPECT_EQ(s.kind, uint32_t(html::pump::kind_image));
    EXPECT_EQ(s.status, 200u);
    EXPECT_EQ(api::element_of(s.initiator).ptr(), initiator.ptr());
}

// --- Behaviour libraries ---

std::string library_folder() {
    // The folder comes from the build as a macro, and the tests expect testbehaviors.so in it.
    return BEHAVIOR_LIBRARY_FOLDER;
}

// Sets the folder for the test and clears it afterwards.
struct folder_scope {
    explicit folder_scope(const char* folder) {
        EXPECT_EQ(VantleSetBehaviorLibraryFolder(folder), 1);
    }
    // Clears the setting and does not bring back an earlier folder: after a nested scope ends, the
    // outer scope's folder is not in force again.
    ~folder_scope() { VantleSetBehaviorLibraryFolder(nullptr); }
};

TEST(BehaviorLibraries, ALibraryFromTheHostFolderMakesItsBehaviour) {
    folder_scope folder(library_folder().c_str());
    tool::handle<html::document> doc(new html::document(tool::string("file:///app/main.htm")));
    tool::handle<block> e(html::create_element(html::tag_div));
    // The lookup is given only the element, so the element must be in a document for that
    // document's URL to decide whether libraries are allowed.
    doc->append_child(e.ptr());
    tool::handle<html::ctl> made = html::find_library_behavior(e.ptr(), "testbehaviors:counter");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), tool::string("testbehaviors:counter"));
    EXPECT_TRUE(made->is_external());
    EXPECT_EQ(made->subscriptions, 0xFFFFu);
    // The library's callback runs with the element and its tag.
    html::event_key key(e.ptr(), html::KEY_DOWN, 1, 0);
    EXPECT_TRUE(made->on_key(nullptr, e.ptr(), key));
    // RTLD_NOLOAD yields a handle only for a library that is already in the process, so this
    // cannot load it by itself. The handle still counts as a reference, which the dlclose below
    // gives back.
    void* library =
        dlopen((library_folder() + "/testbehaviors.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr); // the engine loaded it
    auto calls = reinterpret_cast<int (*)(int*)>(dlsym(library, "native_behavior_library_calls"));
    ASSERT_NE(calls, nullptr);
    int with_element = 0;
    // At least 1 and not exactly 1, because the counter is a static of the library and keeps
    // counting for as long as the library stays loaded.
    EXPECT_GE(calls(&with_element), 1);
    // The library sets this only if its last call had a non-null element and the tag its factory
    // handed out.
    EXPECT_EQ(with_element, 1);
    dlclose(library);
    // A name the factory refuses makes nothing.
    EXPECT_FALSE(html::find_library_behavior(e.ptr(), "testbehaviors:other"));
    // The same factory again, from the table.
    EXPECT_EQ(html::load_behavior_factory("testbehaviors.dll"),
              html::load_behavior_factory("testbehaviors.dll"));
    // Needed beside the comparison above, which two null results would satisfy as well.
    EXPECT_NE(html::load_behavior_factory("testbehaviors.dll"), nullptr);
}

TEST(BehaviorLibraries, NamesThatAreNotBareLibrariesAndRemoteDocumentsLoadNothing) {
    folder_scope folder(library_folder().c_str());
    tool::handle<html::document> local(new html::document(tool::string("file:///app/main.htm")));
    tool::handle<block> e(html::create_element(html::tag_div));
    local->append_child(e.ptr());
    // The list covers a parent path, an absolute path, a backslash path, a name without a colon,
    // one with two colons, an empty library part and a null name.
    const char* refused[] = {"../testbehaviors:counter",
                             "/abs/testbehaviors:counter",
                             "sub\\testbehaviors:counter",
                             "testbehaviors",
                             "testbehaviors:counter:extra",
                             ":counter",
                             nullptr};
    std::vector<std::string> names;
    for (const char* n : refused)
        names.push_back(n ? n : "(null)");
    // The full path of a library that does exist, so the refusal comes from the form of the name
    // and not from a missing file.
    names.push_back(library_folder() + "/testbehaviors:counter");
    for (const std::string& n : names)
        EXPECT_FALSE(html::find_library_behavior(e.ptr(), n == "(null)" ? nullptr : n.c_str()))
            << n;
    // The factory loader refuses paths by itself, without an element or document to judge by.
    EXPECT_EQ(html::load_behavior_factory("../testbehaviors.dll"), nullptr);
    EXPECT_EQ(html::load_behavior_factory("/tmp/testbehaviors.dll"), nullptr);

    // The same name from a document that came over the network.
    for (const char* url : {"http://example.com/page.htm", "HTTPS://example.com/page.htm"}) {
        // The second URL has its scheme in capitals, so the test for a remote document must ignore
        // case.
        tool::handle<html::document> remote(new html::document(tool::string(url)));
        tool::handle<block> r(html::create_element(html::tag_div));
        remote->append_child(r.ptr());
        EXPECT_FALSE(html::find_library_behavior(r.ptr(), "testbehaviors:counter")) << url;
    }
    // The bare name still works for the local element, so the refusals above were not caused by a
    // missing library, nor did they leave a failure remembered under this name.
    EXPECT_TRUE(html::find_library_behavior(e.ptr(), "testbehaviors:counter"));
}

TEST(BehaviorLibraries, NoFolderNoLibraries) {
    VantleSetBehaviorLibraryFolder(nullptr);
    EXPECT_EQ(html::behavior_library_folder(), tool::string());
    // Other tests here load this same name with success. Without a folder it must give null even
    // if its factory is already in the table.
    EXPECT_EQ(html::load_behavior_factory("testbehaviors.dll"), nullptr);
    tool::handle<block> e(html::create_element(html::tag_div));
    EXPECT_FALSE(html::find_library_behavior(e.ptr(), "testbehaviors:counter"));
    EXPECT_EQ(VantleSetBehaviorLibraryFolder(""), 1);
    EXPECT_EQ(html::load_behavior_factory("testbehaviors.dll"), nullptr);
}

// A library that fails is tried once: the same name gets nothing later, even once the file
// exists; a library without a factory is remembered the same way.
TEST(BehaviorLibraries, AFailureIsRemembered) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(library_folder()) / "late";
    fs::create_directories(folder);
    // A file left by an interrupted run would make the first load succeed. Removing a file that is
    // not there is no error.
    fs::remove(folder / "late.so");
    folder_scope scope(folder.string().c_str());
    // The name asked for ends in .dll while the file looked for is late.so; this first failure is
    // the one to be remembered.
    EXPECT_EQ(html::load_behavior_factory("late.dll"), nullptr);
    // A working library now stands under the expected name, so a null from the next call can only
    // come from the remembered failure.
    fs::copy_file(fs::path(library_folder()) / "testbehaviors.so", folder / "late.so",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(html::load_behavior_factory("late.dll"), nullptr);
    fs::remove(folder / "late.so");

    // Replaces the folder set by `scope` for the rest of the test. The library there loads but has
    // no factory, and both calls must answer null.
    folder_scope quarl(QUARL_TEST_LIBRARY_FOLDER);
    EXPECT_EQ(html::load_behavior_factory("quarl_test_library.dll"), nullptr);
    EXPECT_EQ(html::load_behavior_factory("quarl_test_library.dll"), nullptr);
}

} // namespace
