// The View class through a windowless instance: the client box, the pickers answered by the
// host's dialog hook, the clipboard's text, nested loop steps, media variables, host calls, the
// calls that View does not define, a closed view, and a remote document's confinement.
#include "script_view_fixture.h"

#include "platform/host.h"
#include "script/vm/symbols.h"

namespace {

using script_dom_test::script_view;

// googletest takes ownership of the environment, so the bare new has no matching delete. The
// namespace-scope initializer registers it before the tests start running.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><body><p id="text">x</p></body></html>)";

class ViewClass : public script_view {
protected:
    // The base SetUp comes first, since load works on what the base fixture holds. Each test then
    // starts from its own fresh copy of the page.
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
    void TearDown() override {
        // The dialog hook outlives a single test, and one of the hooks set here captures a local
        // vector by reference. Clearing it in TearDown also covers a test that an ASSERT ended
        // early.
        host_set_dialog_hook(nullptr);
        script_view::TearDown();
    }
};

TEST_F(ViewClass, Box) {
    // The right edge is the last pixel inside the box, hence the + 1: with left 0 and width 400,
    // right is 399.
    check_values({
        {u"view.box(#width)", "400"},
        {u"view.box(#height)", "300"},
        {u"view.box(#width) == view.box(#right) - view.box(#left) + 1", "true"},
        {u"view.box(#left, #client, #screen)", "0"},
        {u"view.box()", "0"},
        {u"view.box(#rect) === undefined", "true"},
        // A view without a window answers null to the window properties.
        {u"view.caption === null && view.state === null", "true"},
        {u"view.frame", "true"},
        {u"view.state = \"big\"", "error 6"},
        {u"view.root === self", "true"},
        {u"view.owner", "null"},
    });
}

TEST_F(ViewClass, PickersAnswerWithForwardSlashes) {
    // Records each request that reaches the hook, so the count below also shows which calls never
    // asked the host.
    std::vector<host_dialog_kind> asked;
    host_set_dialog_hook([&](const host_dialog_request& r, std::u16string& chosen) {
        asked.push_back(r.kind);
        chosen = r.kind == host_dialog_kind::folder ? u"/srv\\data" : u"/srv/out\\page.htm";
        return true;
    });
    check_values({
        {u"view.selectFile(#save, \"Pages|*.htm\", \"htm\", \"file:///srv/in.htm\")",
         "file:///srv/out/page.htm"},
        {u"view.selectFolder(\"Where\")", "/srv/data"},
        {u"view.selectFile(#open, \"\") === undefined", "true"},
    });
    // Three calls but two requests: selectFile with an empty filter string answers undefined
    // without asking. The ASSERT guards the two indexed reads that follow.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], host_dialog_kind::save_file);
    EXPECT_EQ(asked[1], host_dialog_kind::folder);
    // A hook that returns false stands for a dialog the user cancelled. This time no filter is
    // passed at all, so undefined comes from the cancel and not from an empty filter.
    host_set_dialog_hook([](const host_dialog_request&, std::u16string&) { return false; });
    check_values({{u"view.selectFile(#open) === undefined", "true"}});
}

TEST_F(ViewClass, ClipboardText) {
    // The rows share one clipboard and depend on their order: the second #get must still find
    // "copied" to show that the three-argument #put changed nothing.
    check_values({
        {u"view.clipboard(#put, \"copied\")", "true"},
        {u"view.clipboard(#get, #text)", "copied"},
        // A further argument puts nothing.
        {u"view.clipboard(#put, \"other\", 1) === undefined", "true"},
        {u"view.clipboard(#get, #text)", "copied"},
        {u"var kinds = []; view.clipboard(#get, function(k) { kinds.push(k); }); kinds[0]", "text"},
        {u"typeof view.clipboard(function(k) { return false; })", "integer"},
        {u"view.clipboard(#get, #json)", "null"},
        {u"view.clipboard(#put, 5)", "error 6"},
        {u"view.clipboard(#get, 5)", "error 6"},
        {u"view.clipboard(5)", "error 6"},
    });
}

TEST_F(ViewClass, LoopStepsMediaVariablesAndHostCalls) {
    check_values({
        // Any other symbol is the waiting step; a windowless view answers at once.
        {u"view.doEvent(#sometime) === undefined", "true"},
        {u"view.doEvent(#all) === undefined", "true"},
        {u"view.mediaVars({ theme: \"dark\" }); view.mediaVars().theme", "dark"},
        {u"view.mediaVars().screen", "true"},
        {u"view.hostCallback(7, \"first\", 2) === undefined", "true"},
        {u"var (y, x) = view.cursorLocation(); typeof x", "integer"},
        // Nobody takes a call that View does not define.
        {u"view.noSuchCall(1)", "error 9"},
        {u"view.update() === undefined", "true"},
    });
    // hostCallback's first argument arrives as the console line's channel and its second as the
    // text. The loop searches all lines because others may have been written before it.
    bool host_called = false;
    for (const auto& line : console)
        if (line.channel == 7 && line.text == "first") host_called = true;
    EXPECT_TRUE(host_called);
}

TEST_F(ViewClass, LoadFromAStringAndAStream) {
    check_values({
        {u"var keep = view; keep.load(\"data:text/html,<p id=loaded>l</p>\")", "true"},
    });
    // load answers true in the rows above, and the new document is looked for only after the
    // posted work has run.
    run_posted_work();
    check_values({
        {u"self[#loaded] !== undefined", "true"},
        {u"view.load(5)", "error 6"},
    });
}

TEST_F(ViewClass, AClosedView) {
    qrl::VM& machine = vm();
    qrl::value ns = document()->script_namespace().get();
    // The pin keeps the old View object reachable from C++ while the load below replaces its
    // document; a bare value would not be known to the collector.
    qrl::pinned_value old;
    {
        // The scope ends before the load, so the old document's namespace is not left current. The
        // 4 is the length of the text "view".
        qrl::namespace_scope scope(machine, ns);
        old.set(&machine, machine.eval_text(u"view", 4, ns, u"test"));
    }
    load("<html><body><p id=second>s</p></body></html>", "file:///script_dom/second.htm");
    // The View object of the closed document lost its view; the new document has its own.
    (void)machine.set_property(document()->script_namespace().get(),
                               qrl::symbol_value_from_cstr("old"), old.get());
    // On a closed view, root, box and frame still answer, while calls raise error 31. Even
    // noSuchCall gives 31 here and not the 9 it gives on a live view, so the closed state is found
    // before the unknown name is.
    check_values({
        {u"old !== view", "true"},
        {u"old.root", "null"},
        {u"old.update()", "error 31"},
        {u"old.doEvent()", "error 31"},
        {u"old.mediaVars()", "error 31"},
        {u"old.noSuchCall()", "error 31"},
        {u"old.box(#width) === undefined", "true"},
        {u"old.frame", "true"},
        {u"view.root === self", "true"},
    });
    EXPECT_NE(errors().find("view was already closed"), std::string::npos) << errors();
}

TEST_F(ViewClass, ARemoteDocumentsPickersAndClipboard) {
    // This hook would always supply a path, so an undefined answer below means that the picker was
    // refused, not cancelled.
    host_set_dialog_hook([](const host_dialog_request&, std::u16string& chosen) {
        chosen = u"/srv/x";
        return true;
    });
    // Text is put on the clipboard while the page is still local, so the remote page's undefined
    // cannot be put down to an empty clipboard.
    check_values({{u"view.clipboard(#put, \"local\")", "true"}});
    load("<html><body><p>r</p></body></html>", "http://example.org/page.htm");
    check_values({
        {u"view.selectFile(#open) === undefined", "true"},
        {u"view.selectFolder() === undefined", "true"},
        {u"view.clipboard(#get, #text) === undefined", "true"},
        {u"view.clipboard(#put, \"remote\") === undefined", "true"},
    });
}

} // namespace
