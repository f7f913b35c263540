// The view object: its defaults, shutdown, the user-language tag, tasks, posted events and
// finished requests handed over from other threads, and the processing of pending work.
#include "tests/view/view_fixtures.h"

#include "css/html_style.h"
#include "net/html_request.h"
#include "platform/user32/user32.h"

#include <atomic>
#include <thread>

namespace {

using html::block;
using view_test::event_log;
using view_test::logging_behavior;
using view_test::shown_tree;

// A task that logs its name and may post another task when it runs.
class named_task : public html::task {
public:
    // The task stores the log as a bare pointer, so the log must outlive the task and whatever
    // queue still holds it.
    named_task(const char* n, event_log* to) : name(n), log(to) {}
    void run() override {
        log->push_back(name);
        // The name is logged before the follow-up runs, so a log shows this task ahead of whatever
        // the follow-up causes. An empty `then` is skipped, because calling an empty std::function
        // throws.
        if (then) then();
    }
    std::string name;
    event_log* log;
    std::function<void()> then;
};

// A view that logs the URLs of the finished requests handed to it.
class request_view : public html::recording_view {
public:
    // Counts the delivery through the caller's reference and keeps only the URL, so a test can
    // compare the order in which requests were handed over.
    bool on_data_arrived(const tool::handle<html::pump::request>& r, int& delivered) override {
        ++delivered;
        arrived.push_back(r->url.c_str());
        return true;
    }
    std::vector<std::string> arrived;
};

TEST(ViewObject, ConstructionDefaults) {
    // Both directions are built, because the default style depends on the constructor flag as well
    // as the view itself.
    for (bool rtl : {false, true}) {
        tool::handle<html::recording_view> v(new html::recording_view(nullptr, rtl));
        EXPECT_EQ(v->smooth_scrolling, 1);
        EXPECT_EQ(v->view_kind(), 2); // a script-aware view
        EXPECT_EQ(v->right_to_left, rtl ? 1 : 0);
        EXPECT_TRUE(v->doc.is_null());
        EXPECT_EQ(v->client_width, 0);
        EXPECT_EQ(v->wheel.count, 0);
        for (const char16_t* name : {u"screen", u"desktop"}) {
            tool::value on;
            ASSERT_TRUE(v->media_variables.find(tool::ustring(name), on));
            EXPECT_TRUE(on.get_bool());
        }
        html::style* s = v->default_style();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(std::string(s->chars.font_family.c_str()), "Verdana");
        EXPECT_EQ(s->chars.font_size.primary.unit, html::unit_pt);
        EXPECT_EQ(s->chars.font_size.primary.value, 10000); // thousandths of a point
        // Only a right-to-left view writes a direction into its default style. A left-to-right one
        // leaves the value undefined instead of storing an explicit direction.
        EXPECT_EQ(s->chars.direction,
                  rtl ? int32_t(html::direction_rtl) : html::UNDEFINED_CODE_255);
    }
    // The fixed answers of the base.
    tool::handle<html::recording_view> v(new html::recording_view());
    EXPECT_STREQ(v->blank_document_html(), "<HTML><BODY>&nbsp;</BODY></HTML>");
    EXPECT_EQ(v->get_hwnd(), nullptr);
    EXPECT_EQ(v->default_background(), uint32_t(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(v->do_drag_drop(nullptr, nullptr, 1), -1);
    EXPECT_TRUE(v->focus_can_wrap());
    EXPECT_TRUE(v->is_active());
    EXPECT_FALSE(v->has_popup_records());
    EXPECT_TRUE(v->can_close_document(nullptr, true));

    // A child view shares its parent's VM, which is the thread's.
    tool::handle<html::recording_view> parent(new html::recording_view());
    // The child takes the parent as a bare pointer; here the parent's handle is declared first and
    // so is released after the child's.
    tool::handle<html::recording_view> child(new html::recording_view(parent.ptr()));
    EXPECT_EQ(child->parent, parent.ptr());
    EXPECT_EQ(child->vm, parent->vm);
}

TEST(ViewObject, ASecondShutdownDispatchesNothing) {
    shown_tree t;
    t.give(t.span, "span");
    // Two events and a task are left queued, so that shutdown finds both kinds of pending work and
    // the log can tell how each is treated.
    t.v->post_behavior_event(t.span, html::BUTTON_CLICK, false);
    t.v->post_behavior_event(t.span, html::BUTTON_PRESS, false);
    tool::handle<named_task> task(new named_task("task", &t.log));
    EXPECT_TRUE(t.v->post_task(task.ptr(), false));
    t.log.clear();
    t.v->shutdown();
    // The entries starting with 8 come from the sinking pass. One of them for each code shows that
    // shutdown delivered both queued events, and delivered them once.
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "span 8000"), 1);
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "span 8001"), 1);
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "task"), 0); // tasks are dropped
    EXPECT_EQ(t.v->shutdown_flushed, 1);
    EXPECT_TRUE(t.v->doc.is_null());
    // The link is cut from both sides: the view drops its document, and the document no longer
    // points back at the view.
    EXPECT_EQ(t.doc->shown_in, nullptr);
    t.log.clear();
    t.v->shutdown();
    EXPECT_TRUE(t.log.empty());
    // True means that nothing was waiting, so the dropped task did not stay in the queue either.
    EXPECT_TRUE(t.v->process_posted());
}

TEST(ViewObject, TheUserLanguageIsReadOnceAsLanguageDashCountry) {
    tool::handle<html::recording_view> v(new html::recording_view());
    tool::ustring first = v->user_language();
    EXPECT_EQ(std::string(tool::string(first).c_str()), "en-us"); // the C locale's
    tool::handle<html::recording_view> other(new html::recording_view());
    EXPECT_EQ(std::string(tool::string(other->user_language()).c_str()), "en-us");
}

TEST(ViewObject, PendingWorkIsProcessedAsPostedAndTasksPostedByTasksWait) {
    shown_tree t;
    // Nothing waiting: true, and pending updates are flushed only when there are some.
    t.v->updates.update_requests = 1;
    // The request counter is 1 but the pending list is empty. The list decides, so no refresh is
    // logged.
    EXPECT_TRUE(t.v->process_posted());
    EXPECT_EQ(t.v->count_of("refresh"), 0);
    t.v->updates.pending.push(tool::handle<block>(t.div));
    EXPECT_TRUE(t.v->process_posted());
    EXPECT_TRUE(t.v->updates.pending.is_empty());

    // An event posted while the queue drains runs in the same drain, after those queued.
    logging_behavior* span = t.give(t.span, "span");
    // The span hears an event both sinking and bubbling; the flag limits the reaction to one extra
    // post, whichever pass triggers it.
    bool posted_again = false;
    span->react = [&](block* e, html::event& ev) {
        if (ev.code() == html::BUTTON_CLICK && !posted_again) {
            posted_again = true;
            t.v->post_behavior_event(e, html::BUTTON_PRESS, false);
        }
    };
    t.v->post_behavior_event(t.span, html::BUTTON_CLICK, false);
    t.v->post_behavior_event(t.span, html::EDIT_VALUE_CHANGED, false);
    // A task that posts a task: the second waits for the next call.
    tool::handle<named_task> first(new named_task("first", &t.log));
    tool::handle<named_task> second(new named_task("second", &t.log));
    first->then = [&] { t.v->post_task(second.ptr(), false); };
    t.v->post_task(first.ptr(), false);
    // Cleared after the posting, so that the comparison below covers only what the drain itself
    // produces.
    t.log.clear();
    EXPECT_FALSE(t.v->process_posted());
    // Each event sinks from view to span, then bubbles back from span to view. Click (0) and value
    // change (4) were queued first, so the press (1) posted during the click comes third. The task
    // runs after all the events, even the late one.
    EXPECT_EQ(t.log, (event_log{"view 8000", "span 8000", "span 0", "view 0", "view 8004",
                                "span 8004", "span 4", "view 4", "view 8001", "span 8001", "span 1",
                                "view 1", "first"}));
    t.log.clear();
    // False again, although this call empties the queue: the result tells whether the call found
    // work, not whether work remains. Only the next call, which finds nothing, returns true.
    EXPECT_FALSE(t.v->process_posted());
    EXPECT_EQ(t.log, (event_log{"second"}));
    EXPECT_TRUE(t.v->process_posted());
}

TEST(ViewObject, UniqueTasksAndOnlyOnceEventsAreQueuedOnce) {
    shown_tree t;
    tool::handle<named_task> task(new named_task("task", &t.log));
    // Wakes are compared with a starting count, since building the fixture may already have caused
    // some.
    int wakes = t.v->wakes();
    EXPECT_TRUE(t.v->post_task(task.ptr(), true));
    EXPECT_FALSE(t.v->post_task(task.ptr(), true));
    EXPECT_EQ(t.v->wakes(), wakes + 2); // the refused post still wakes the owner
    EXPECT_EQ(t.v->tasks.size(), 1);
    // Without the unique flag the queue is not searched for the same task, so one object can wait
    // in it twice.
    EXPECT_TRUE(t.v->post_task(task.ptr(), false));
    EXPECT_EQ(t.v->tasks.size(), 2);

    struct row {
        bool only_once;
        int queued;
        int woken;
    };
    // With only_once the second identical post neither queues nor wakes, giving 1 and 1; without
    // it both posts do, giving 2 and 2. This differs from a refused unique task, which still
    // wakes.
    for (const row& r : {row{true, 1, 1}, row{false, 2, 2}}) {
        // The previous row's events must go first, or they would count towards this row's size and
        // could match its only-once posts.
        t.v->posted_events.clear();
        wakes = t.v->wakes();
        t.v->post_behavior_event(t.span, html::FORM_SUBMIT, r.only_once);
        t.v->post_behavior_event(t.span, html::FORM_SUBMIT, r.only_once);
        EXPECT_EQ(t.v->posted_events.size(), r.queued) << r.only_once;
        EXPECT_EQ(t.v->wakes(), wakes + r.woken) << r.only_once;
    }
    // A different reason is a different event.
    t.v->posted_events.clear();
    t.v->post_event(html::event_behavior(t.span, t.span, html::FORM_SUBMIT, 1), true);
    t.v->post_event(html::event_behavior(t.span, t.span, html::FORM_SUBMIT, 2), true);
    EXPECT_EQ(t.v->posted_events.size(), 2);
}

TEST(ViewObject, RequestsFinishedOnWorkersArriveNewestFirst) {
    tool::handle<request_view> v(new request_view());
    for (const char* url : {"http://h/a", "http://h/b", "http://h/c"}) {
        tool::handle<html::pump::request> r(new html::pump::request(tool::string(url), 0));
        // The lambda captures the loop's handle by reference, which is valid because the join ends
        // the thread within the same iteration. Joining also fixes the finishing order as a, b, c,
        // so the reversed order expected below is certain.
        std::thread worker([&] { v->request_done(r); });
        worker.join();
    }
    EXPECT_EQ(v->wakes(), 3);
    // One call hands over all three requests; it returns false because it found work.
    EXPECT_FALSE(v->process_posted());
    EXPECT_EQ(v->arrived, (std::vector<std::string>{"http://h/c", "http://h/b", "http://h/a"}));
}

TEST(ViewObject, FourThreadsPostingWhileTheViewDrainsLoseNothing) {
    shown_tree t;
    std::atomic<int> heard{0};
    logging_behavior* span = t.give(t.span, "span");
    span->log = nullptr;
    span->react = [&](block*, html::event&) { ++heard; };
    t.v->own_log = nullptr;
    const int per_thread = 500;
    std::atomic<int> running{4};
    std::vector<std::thread> posters;
    // The thread number is captured by value, as the loop changes it while earlier threads are
    // running.
    for (int n = 0; n < 4; ++n)
        posters.emplace_back([&, n] {
            // The code 1000 + n and the reason i make each pair unique, for example 1002 with
            // reason 7. The only-once check therefore has no duplicate to refuse, and a missing
            // event means a lost one.
            for (int i = 0; i < per_thread; ++i)
                t.v->post_event(html::event_behavior(t.span, t.span, 1000 + n, uint32_t(i)), true);
            // Lowered only after the thread's last post, so a count of zero means that all posts
            // have been made.
            --running;
        });
    while (running > 0)
        t.v->process_posted();
    for (std::thread& p : posters)
        p.join();
    // Still needed after the loop: a thread can post its last event after a drain has ended and
    // then lower the counter, which stops the loop with that event queued.
    t.v->process_posted();
    // 4 threads with 500 events each make 2000 events, and two passes make 4000 calls.
    EXPECT_EQ(heard.load(), 4 * per_thread * 2); // each event is heard sinking and bubbling
}

} // namespace
