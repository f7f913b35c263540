// The script features of a window's documents: a local document has them all; a remote one has
// only what the host grants through VANTLE_REMOTE_FEATURES, bit by bit; option 5 stays unknown.
// A remote document framed in a local one does not see the local namespace.
#include "tests/api/dom_fixtures.h"

#include "dom/html_document.h"

#include "script/vm/heap_layouts.h"
#include "tests/support/engine_environment.h"

namespace {

// Loads pages under different URLs into a real window and checks what the URL decides: which
// features a document may use and whether a framed document is linked to its parent's namespace.
// Other tests send window messages or move the window and observe the script handlers, running the
// host loop before they check. Script variables are read and changed through eval_text inside the
// document's own namespace. The environment registered here is owned by googletest, which sets it
// up before the first test runs.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

class DocumentFeatures : public test_support::dom_window_test {
protected:
    // Answers a plain pointer to the document that the window's view holds, so it is fetched again
    // after each load.
    html::document* load_at(const char* url, const char* markup) {
        load(markup, url);
        return html::layout_view::get(window)->doc.ptr();
    }
};

TEST_F(DocumentFeatures, LocalDocumentsHaveEveryFeature) {
    for (const char* url : {"file:///features/page.htm", "res:page.htm", "vantle:page.htm"}) {
        html::document* d = load_at(url, "<p>local</p>");
        ASSERT_NE(d, nullptr);
        // -1 has all bits set, so a test for a single feature bit succeeds.
        EXPECT_EQ(d->script_features(), -1) << url;
        EXPECT_TRUE(d->may_use(VANTLE_FEATURE_CLIPBOARD)) << url;
    }
}

TEST_F(DocumentFeatures, RemoteDocumentsHaveWhatTheHostGrantsBitByBit) {
    html::document* d = load_at("http://example.test/page.htm", "<p>remote</p>");
    ASSERT_NE(d, nullptr);
    const int bits[] = {VANTLE_FEATURE_FILE_IO,      VANTLE_FEATURE_SOCKETS,
                        VANTLE_FEATURE_CODE_LOADING, VANTLE_FEATURE_SYSTEM,
                        VANTLE_FEATURE_CLIPBOARD,    VANTLE_FEATURE_SILENT_PRINT};
    // Nothing is granted until the host sets the option.
    for (int bit : bits)
        EXPECT_FALSE(d->may_use(bit)) << bit;
    for (int granted : bits) {
        EXPECT_EQ(VantleSetOption(window, VANTLE_REMOTE_FEATURES, unsigned(granted)), 1);
        // Each call replaces the earlier grant, otherwise the bits of previous rounds would still
        // answer true. The document is not reloaded, so a change of the option reaches one that is
        // already open.
        for (int bit : bits)
            EXPECT_EQ(d->may_use(bit), bit == granted) << granted << " " << bit;
    }
    EXPECT_EQ(VantleSetOption(window, VANTLE_REMOTE_FEATURES, 0), 1);
    EXPECT_EQ(d->script_features(), 0);
    // The option is per window; option 5 is unknown.
    EXPECT_EQ(VantleSetOption(nullptr, VANTLE_REMOTE_FEATURES, 1), 0);
    EXPECT_EQ(VantleSetOption(window, 5, 1), 0);
}

// The document's `closing` answering false keeps the window open after WM_CLOSE.
TEST_F(DocumentFeatures, ClosingFalseKeepsTheWindow) {
    // The handler reads allow each time it is called, so changing the variable later changes its
    // answer without a reload.
    load_at("file:///features/close.htm", R"(<html><body><script type="text/quarl">
var allow = false;
self.closing = function() { return allow; };
</script></body></html>)");
    SendMessageW(window, WM_CLOSE, 0, 0);
    host_run_for(0);
    EXPECT_TRUE(IsWindow(window));
    html::layout_view* v = html::layout_view::get(window);
    ASSERT_NE(v, nullptr);
    {
        // The guard refers to the view's VM, so its block ends before the second WM_CLOSE destroys
        // the window.
        qrl::namespace_scope scope(*v->vm, v->doc->script_namespace().get());
        (void)v->vm->eval_text(u"allow = true", 12, v->doc->script_namespace().get(), u"test");
    }
    SendMessageW(window, WM_CLOSE, 0, 0);
    host_run_for(0);
    EXPECT_FALSE(IsWindow(window));
}

// Moving the window calls the View object's onMove; a resize without a move does not.
TEST_F(DocumentFeatures, MovingTheWindowCallsOnMove) {
    load_at("file:///features/move.htm", R"(<html><body><script type="text/quarl">
var moves = 0;
view.onMove = function() { moves += 1; };
</script></body></html>)");
    html::layout_view* v = html::layout_view::get(window);
    ASSERT_NE(v, nullptr);
    // Reads the script's counter afresh on each call. The results are compared by their raw bits
    // with a script integer.
    auto moves = [&] {
        qrl::namespace_scope scope(*v->vm, v->doc->script_namespace().get());
        return v->vm->eval_text(u"moves", 5, v->doc->script_namespace().get(), u"test");
    };
    // Loading the page must not have counted as a move, or the counts below would be off.
    ASSERT_EQ(moves().bits, qrl::make_integer(0).bits);
    // SWP_NOSIZE makes the call ignore the zero width and height, so only the position changes.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 70, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    host_run_for(0);
    EXPECT_EQ(moves().bits, qrl::make_integer(1).bits);
    // SWP_NOMOVE ignores the zero position, so the window only becomes 300 by 200 and the count
    // stays at 1.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER));
    host_run_for(0);
    EXPECT_EQ(moves().bits, qrl::make_integer(1).bits);
}

TEST_F(DocumentFeatures, ARemoteFrameDoesNotSeeItsLocalParentsNames) {
    html::document* parent = load_at("file:///features/outer.htm", "<p>outer</p>");
    ASSERT_NE(parent, nullptr);
    html::layout_view* v = html::layout_view::get(window);
    ASSERT_FALSE(parent->script_namespace().is_empty());
    tool::handle<html::document> remote(new html::document("http://example.test/inner.htm"));
    tool::handle<html::document> local(new html::document("file:///features/inner.htm"));
    // Both frames are put into the parent before the view is told about them, so each has its
    // parent when on_document_created runs.
    ASSERT_TRUE(html::block::insert_child(parent, parent->child_count(), remote.ptr()));
    ASSERT_TRUE(html::block::insert_child(parent, parent->child_count(), local.ptr()));
    v->on_document_created(remote.ptr());
    v->on_document_created(local.ptr());
    auto outer_of = [&](html::document* d) {
        // A namespace object keeps its outer namespace in class_value. For the remote frame it is
        // null, so lookup has no way on to the parent's names.
        return qrl::object_of<qrl::object_layout>(d->script_namespace().get())->class_value;
    };
    EXPECT_EQ(outer_of(remote.ptr()), qrl::null_value);
    EXPECT_EQ(outer_of(local.ptr()), parent->script_namespace().get());
    remote->script_namespace().clear();
    local->script_namespace().clear();
}

} // namespace
