// The DOM event and call exports: native handlers on elements and windows, behaviour events
// sent and posted (from another thread too), input fed to elements, method calls, values and
// requests, with their refusals.
#include "tests/api/dom_fixtures.h"

#include "vantle_dom_events.h"

#include <functional>
#include <thread>
#include <vector>

namespace {

using test_support::dom_window_test;

// The two elements differ on purpose: #go is a button that can be clicked, while #para has no
// behaviour, so a method call on it goes unhandled unless a native handler is attached.
const char* const page = "<html><body><button id=go>Go</button><p id=para>text</p>"
                         "</body></html>";

// The behaviour event code of a button's click.
constexpr unsigned int button_click = 0;

// Its address is the tag given along with record, and that pair of function and tag is what
// detaching names again, so a recorder must stay where it is while it is attached.
struct recorder {
    struct call {
        unsigned int group;
        unsigned int cmd;
        HELEMENT element;
        std::thread::id thread;
    };
    std::vector<call> calls;
    uint32_t subscription = 0; // 0: the query is not answered
    // Returned for every group except the subscription query; 1 claims the event, which the sender
    // then sees as handled.
    int answer = 0;

    int count(unsigned int group) const {
        int n = 0;
        for (const call& c : calls)
            if (c.group == group) ++n;
        return n;
    }
};

// The group decides what params points to, so it is tested before each cast. Groups without a
// branch here are still recorded, with cmd 0.
int VANTLE_API record(void* tag, HELEMENT element, unsigned int group, void* params) {
    recorder* r = static_cast<recorder*>(tag);
    if (group == VANTLE_SUBSCRIPTIONS_REQUEST) {
        // The query is answered before anything is stored, so calls never holds it. Without a
        // mask, params stays untouched and 0 goes back.
        if (!r->subscription) return 0;
        *static_cast<uint32_t*>(params) = r->subscription;
        return 1;
    }
    unsigned int cmd = 0;
    if (group == VANTLE_HANDLE_BEHAVIOR_EVENT)
        cmd = static_cast<VantleBehaviorEventParams*>(params)->cmd;
    else if (group == VANTLE_HANDLE_KEY)
        cmd = static_cast<VantleKeyParams*>(params)->cmd;
    else if (group == VANTLE_HANDLE_MOUSE)
        cmd = static_cast<VantleMouseParams*>(params)->cmd;
    // The thread is kept so that a test can tell where a posted event was delivered.
    r->calls.push_back({group, cmd, element, std::this_thread::get_id()});
    return r->answer;
}

// The recorders outlive the documents, whose elements tell their handlers when they go.
class dom_event_functions : public dom_window_test {
public:
    // Each test gets a new fixture and so an empty recorder, but the rows of edge_cases share one
    // and reset it themselves.
    recorder rec;
};

TEST_F(dom_event_functions, a_handler_receives_a_button_click_sent_to_its_element) {
    load(page);
    HELEMENT go = find("#go");
    recorder& r = rec;
    r.answer = 1;
    ASSERT_EQ(VantleAttachEventHandler(go, record, &r), RESULT_OK);
    ASSERT_EQ(VantleAttachEventHandler(go, record, &r), RESULT_OK); // kept once
    // Whatever attaching itself made the handler record is dropped, so the counts below cover the
    // send alone.
    r.calls.clear();
    int handled = 0;
    ASSERT_EQ(VantleSendEvent(go, button_click, go, 0, &handled), RESULT_OK);
    EXPECT_EQ(handled, 1);
    ASSERT_GE(r.count(VANTLE_HANDLE_BEHAVIOR_EVENT), 1);
    // Only the low 16 bits are compared: a cmd of 0x10000 would still pass as a click with code 0,
    // since flags above them do not count.
    EXPECT_EQ(r.calls.back().cmd & 0xFFFF, button_click);
    EXPECT_EQ(r.calls.back().element, go);
    int sinking_and_bubbling = r.count(VANTLE_HANDLE_BEHAVIOR_EVENT);
    // One event may pass the handler twice, once sinking and once bubbling. A second registration
    // of the same pair could push the count past 2.
    EXPECT_LE(sinking_and_bubbling, 2);

    // One detach undoes both attaches above, which also shows that the pair was kept once.
    ASSERT_EQ(VantleDetachEventHandler(go, record, &r), RESULT_OK);
    r.calls.clear();
    ASSERT_EQ(VantleSendEvent(go, button_click, go, 0, nullptr), RESULT_OK);
    EXPECT_EQ(r.count(VANTLE_HANDLE_BEHAVIOR_EVENT), 0);
}

TEST_F(dom_event_functions, a_subscription_answer_of_6_lets_only_keys_and_focus_through) {
    load(page);
    HELEMENT go = find("#go");
    recorder& r = rec;
    // Set before attaching, so the query finds the mask whenever it is asked.
    r.subscription = VANTLE_HANDLE_KEY | VANTLE_HANDLE_FOCUS;
    ASSERT_EQ(VantleAttachEventHandler(go, record, &r), RESULT_OK);
    r.calls.clear();
    ASSERT_EQ(VantleSendEvent(go, button_click, go, 0, nullptr), RESULT_OK);
    VantleMouseInput mouse{};
    mouse.cmd = VANTLE_MOUSE_MOVE;
    // The target is named directly, so the test does not depend on where the button was laid out.
    mouse.target = go;
    int handled = 0;
    ASSERT_EQ(VantleTraverseUIEvent(VANTLE_UI_MOUSE, &mouse, &handled), RESULT_OK);
    EXPECT_EQ(r.count(VANTLE_HANDLE_BEHAVIOR_EVENT), 0);
    EXPECT_EQ(r.count(VANTLE_HANDLE_MOUSE), 0);
    VantleKeyInput key{};
    key.cmd = VANTLE_KEY_DOWN;
    key.target = go;
    key.key_code = 'A';
    ASSERT_EQ(VantleTraverseUIEvent(VANTLE_UI_KEY, &key, &handled), RESULT_OK);
    // The key gets through the same handler, so the zeros above come from the mask and not from a
    // handler that is never called.
    EXPECT_GE(r.count(VANTLE_HANDLE_KEY), 1);
}

TEST_F(dom_event_functions, a_post_from_another_thread_is_delivered_on_the_windows_thread) {
    load(page);
    HELEMENT go = find("#go");
    recorder& r = rec;
    ASSERT_EQ(VantleAttachEventHandler(go, record, &r), RESULT_OK);
    r.calls.clear();
    // Starts at a value other than RESULT_OK, so the check below passes only if the worker stored
    // its answer.
    int posted = -1;
    std::thread worker([&] { posted = VantlePostEvent(go, button_click, go, 7); });
    // Joining first lets this thread read posted and the recorder without a race.
    worker.join();
    EXPECT_EQ(posted, RESULT_OK);
    EXPECT_EQ(r.count(VANTLE_HANDLE_BEHAVIOR_EVENT), 0); // not during the post
    // Runs the host for 20 at a time and stops as soon as the event arrives; after 10 rounds, 200
    // in all, the assertion below fails instead of the test hanging.
    for (int round = 0; round < 10 && r.count(VANTLE_HANDLE_BEHAVIOR_EVENT) == 0; ++round)
        host_run_for(20);
    ASSERT_GE(r.count(VANTLE_HANDLE_BEHAVIOR_EVENT), 1);
    for (const recorder::call& c : r.calls)
        EXPECT_EQ(c.thread, std::this_thread::get_id());
}

TEST_F(dom_event_functions, window_handlers_see_the_elements_events) {
    load(page);
    HELEMENT go = find("#go");
    recorder& r = rec;
    // Here the mask is an argument of the attach; the recorder's own subscription stays 0.
    // Detaching needs only the function and the tag.
    ASSERT_EQ(VantleWindowAttachEventHandler(window, record, &r, VANTLE_HANDLE_BEHAVIOR_EVENT),
              RESULT_OK);
    ASSERT_EQ(VantleSendEvent(go, button_click, go, 0, nullptr), RESULT_OK);
    EXPECT_GE(r.count(VANTLE_HANDLE_BEHAVIOR_EVENT), 1);
    ASSERT_EQ(VantleWindowDetachEventHandler(window, record, &r), RESULT_OK);
    r.calls.clear();
    ASSERT_EQ(VantleSendEvent(go, button_click, go, 0, nullptr), RESULT_OK);
    EXPECT_EQ(r.count(VANTLE_HANDLE_BEHAVIOR_EVENT), 0);
}

// The tag is the address of the test's pointer. The params address is stored, not a copy, so the
// test can compare it with its own struct.
int VANTLE_API take_method(void* tag, HELEMENT, unsigned int group, void* params) {
    if (group != VANTLE_HANDLE_METHOD_CALL) return 0;
    *static_cast<VantleMethodParams**>(tag) = static_cast<VantleMethodParams*>(params);
    return 1;
}

TEST_F(dom_event_functions, behaviour_methods_reach_native_handlers) {
    load(page);
    HELEMENT para = find("#para");
    VantleMethodParams* seen = nullptr;
    ASSERT_EQ(VantleAttachEventHandler(para, take_method, &seen), RESULT_OK);
    VantleMethodParams call{77};
    EXPECT_EQ(VantleCallBehaviorMethod(para, &call), RESULT_OK);
    // The same address means the handler works on the caller's struct, so anything it wrote there
    // would reach the caller.
    EXPECT_EQ(seen, &call);
}

// The edge cases of the event and call functions, each on a fresh document.
TEST_F(dom_event_functions, edge_cases) {
    // Each row gets the fixture as an argument, so its lambda captures nothing. A failed ASSERT in
    // a row leaves only that lambda, and the later rows still run.
    struct edge_case {
        const char* name;
        std::function<void(dom_event_functions&)> run;
    };
    const edge_case cases[] = {
        {"a window handler with mask 0 answers 4 and adds nothing",
         [](dom_event_functions& t) {
             recorder& r = t.rec;
             r = recorder();
             EXPECT_EQ(VantleWindowAttachEventHandler(t.window, record, &r, 0),
                       RESULT_BAD_PARAMETER);
             EXPECT_EQ(VantleWindowAttachEventHandler(t.window, nullptr, &r, 1),
                       RESULT_BAD_PARAMETER);
             // A click is sent after both refusals to show that neither left a handler behind.
             EXPECT_EQ(VantleSendEvent(t.find("#go"), button_click, nullptr, 0, nullptr),
                       RESULT_OK);
             EXPECT_TRUE(r.calls.empty());
         }},
        {"detaching a handler never attached answers 0",
         [](dom_event_functions& t) {
             recorder& r = t.rec;
             r = recorder();
             EXPECT_EQ(VantleDetachEventHandler(t.find("#go"), record, &r), RESULT_OK);
             EXPECT_EQ(VantleWindowDetachEventHandler(t.window, record, &r), RESULT_OK);
         }},
        {"a behaviour method on an element without behaviours answers -1",
         [](dom_event_functions& t) {
             VantleMethodParams call{1};
             EXPECT_EQ(VantleCallBehaviorMethod(t.find("#para"), &call), RESULT_NOT_HANDLED);
             EXPECT_EQ(VantleCallBehaviorMethod(t.find("#para"), nullptr), RESULT_BAD_PARAMETER);
         }},
        {"a script method nothing defines answers 0 with the empty value",
         [](dom_event_functions& t) {
             VantleValue result{};
             EXPECT_EQ(ValueInit(&result), 0);
             // The result is preloaded with the integer 42, so finding it undefined afterwards
             // proves that the call overwrote it.
             EXPECT_EQ(ValueIntDataSet(&result, 42, VALUE_TYPE_INT, 0), 0);
             EXPECT_EQ(VantleCallScriptingMethod(t.find("#para"), "nothing", nullptr, 0, &result),
                       RESULT_OK);
             unsigned int type = 1, units = 0;
             EXPECT_EQ(ValueType(&result, &type, &units), 0);
             EXPECT_EQ(type, unsigned(VALUE_TYPE_UNDEFINED));
             EXPECT_EQ(VantleCallScriptingMethod(t.find("#para"), nullptr, nullptr, 0, &result),
                       RESULT_BAD_PARAMETER);
             (void)ValueClear(&result);
         }},
        {"an HTTP request of type 4 answers 4, of type 2 answers 5",
         [](dom_event_functions& t) {
             HELEMENT p = t.find("#para");
             // Type 4 is refused as a parameter, while types 2 and 3 get as far as RESULT_FAILED,
             // with or without pairs.
             EXPECT_EQ(VantleHttpRequest(p, u"http://127.0.0.1:1/x", 0, 4, nullptr, 0),
                       RESULT_BAD_PARAMETER);
             VantleRequestParam pairs[] = {{u"a", u"1"}, {u"b", nullptr}};
             EXPECT_EQ(VantleHttpRequest(p, u"http://127.0.0.1:1/x", 0, 2, pairs, 2),
                       RESULT_FAILED);
             EXPECT_EQ(VantleHttpRequest(p, u"http://127.0.0.1:1/x", 0, 3, nullptr, 0),
                       RESULT_FAILED);
             EXPECT_EQ(VantleHttpRequest(p, nullptr, 0, 0, nullptr, 0), RESULT_BAD_PARAMETER);
         }},
        {"input of kind 3 answers 4",
         [](dom_event_functions& t) {
             VantleKeyInput key{};
             // The target is valid, so each refusal below comes from the one argument that is
             // wrong: the kind, the input or the handled pointer.
             key.target = t.find("#go");
             int handled = 0;
             EXPECT_EQ(VantleTraverseUIEvent(3, &key, &handled), RESULT_BAD_PARAMETER);
             EXPECT_EQ(VantleTraverseUIEvent(VANTLE_UI_KEY, nullptr, &handled),
                       RESULT_BAD_PARAMETER);
             EXPECT_EQ(VantleTraverseUIEvent(VANTLE_UI_KEY, &key, nullptr), RESULT_BAD_PARAMETER);
         }},
        {"the value of an element in no view answers 2",
         [](dom_event_functions& t) {
             (void)t;
             HELEMENT loose = nullptr;
             // The element is never inserted into a document. The host holds a reference to it,
             // which the Vantle_UnuseElement at the end of this row gives back.
             ASSERT_EQ(VantleCreateElement("input", nullptr, &loose), RESULT_OK);
             VantleValue v{};
             EXPECT_EQ(VantleGetValue(loose, &v), RESULT_BAD_ELEMENT);
             EXPECT_EQ(VantleSetValue(loose, &v), RESULT_BAD_ELEMENT);
             // The null pointer wins over the missing view: the same element answered
             // RESULT_BAD_ELEMENT just above.
             EXPECT_EQ(VantleGetValue(loose, nullptr), RESULT_BAD_PARAMETER);
             uint32_t words[2] = {1, 1};
             // These three calls report the missing view with a code of its own, unlike the value
             // functions.
             EXPECT_EQ(VantleGetElementNamespace(loose, words), RESULT_NOT_IN_VIEW);
             EXPECT_EQ(VantleAttachEventHandler(loose, record, nullptr), RESULT_NOT_IN_VIEW);
             EXPECT_EQ(VantleSendEvent(loose, 0, nullptr, 0, nullptr), RESULT_NOT_IN_VIEW);
             EXPECT_EQ(Vantle_UnuseElement(loose), RESULT_OK);
         }},
    };
    for (const edge_case& c : cases) {
        // Puts the row's name into every failure message, including those raised while the page
        // loads.
        SCOPED_TRACE(c.name);
        load(page);
        c.run(*this);
    }
}

} // namespace
