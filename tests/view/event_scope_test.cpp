// Event scopes: deferred updates wait for the outermost scope, a forced scope flushes inside
// another one, and the scopes of mouse ticks and hover re-checks never flush.
#include "tests/view/view_fixtures.h"

namespace {

// The number of whole-view refreshes, the mark of a flush that had requests to apply.
int flushes(html::recording_view& v) {
    int n = 0;
    for (const tool::string& line : v.calls)
        if (line == tool::string("refresh")) ++n;
    return n;
}

TEST(EventScope, OnlyTheOutermostOrAForcedScopeFlushes) {
    struct row {
        const char* what;
        // Opens the scopes of the case; requests an update inside the innermost one.
        std::function<void(html::view*, std::function<void()>)> scopes;
        int flushes_inside; // seen right after the inner scope closed
        int flushes_after;
    };
    auto request = [](html::view* v) { v->updates.update_requests = 1; };
    const row rows[] = {
        {"outermost alone",
         [&](html::view* v, std::function<void()> check) {
             {
                 html::event_scope outer(v, nullptr, false, false);
                 request(v);
             }
             check();
         },
         1, 1},
        {"nested, not forced",
         [&](html::view* v, std::function<void()> check) {
             html::event_scope outer(v, nullptr, false, false);
             {
                 html::event_scope inner(v, nullptr, false, false);
                 request(v);
             }
             check();
         },
         0, 1},
        {"nested and forced, as a key message in a nested loop",
         [&](html::view* v, std::function<void()> check) {
             html::event_scope outer(v, nullptr, false, false);
             {
                 html::event_scope inner(v, nullptr, false, true);
                 request(v);
             }
             check();
         },
         1, 1},
        {"a tick or hover re-check, outermost",
         [&](html::view* v, std::function<void()> check) {
             {
                 html::event_scope tick(v, nullptr, true, false);
                 request(v);
             }
             check();
         },
         0, 0},
        {"a tick inside a mouse message",
         [&](html::view* v, std::function<void()> check) {
             html::event_scope message(v, nullptr, false, true);
             {
                 html::event_scope tick(v, nullptr, true, false);
                 request(v);
             }
             check();
         },
         0, 1},
    };
    for (const row& r : rows) {
        tool::handle<html::recording_view> v(new html::recording_view());
        int inside = -1;
        r.scopes(v.ptr(), [&] { inside = flushes(*v); });
        EXPECT_EQ(inside, r.flushes_inside) << r.what;
        EXPECT_EQ(flushes(*v), r.flushes_after) << r.what;
        EXPECT_EQ(v->event_depth, 0) << r.what;
    }
}

TEST(EventScope, AForcedScopeResetsTheDepthAndTheEnclosingOneRestoresItsOwn) {
    tool::handle<html::recording_view> v(new html::recording_view());
    html::event_scope outer(v.ptr(), nullptr, false, false);
    {
        html::event_scope middle(v.ptr(), nullptr, false, false);
        EXPECT_EQ(v->event_depth, 2);
        {
            html::event_scope forced(v.ptr(), nullptr, false, true);
            EXPECT_EQ(v->event_depth, 3);
        }
        EXPECT_EQ(v->event_depth, 0);
    }
    EXPECT_EQ(v->event_depth, 1);
}

} // namespace
