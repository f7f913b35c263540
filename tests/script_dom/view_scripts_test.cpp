// The script-aware view through a windowless instance: the run of a document's scripts (the
// warning of a missing file, the inline text, the CSS prototypes bound, `ready`), the names of a
// document's namespace, the binding and unbinding of prototypes as styles change, the close
// veto, the console streams and the view VM made through the QuarlAPI table.
#include "script_view_fixture.h"

#include "vantle_quarl.h"

#include "script/vm/heap_layouts.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script_dom/xvm.h"

#include <mutex>

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const prototype_page = R"(<html><head><title>Bound</title>
<style>#b { prototype: Btn } .plain { prototype: none }</style></head>
<body><div id="b" class="c">button</div>
<script type="text/quarl" src="missing.q">stdout.println("inline");</script>
<script type="text/quarl">
class Btn : Behavior {
  function attached() { stdout.println("attached"); }
  function detached() { stdout.println("detached"); }
}
self.ready = function() { stdout.println("ready"); };
</script></body></html>)";

class ViewScripts : public script_view {
protected:
    void set_id(const char* from, const char* to) {
        HELEMENT e = find(from);
        ASSERT_NE(e, nullptr);
        std::u16string id(to, to + std::strlen(to));
        ASSERT_EQ(
            VantleSetAttributeByName(e, "id", reinterpret_cast<const VANTLE_UTF16*>(id.c_str())),
            RESULT_OK);
        ASSERT_EQ(PellikUpdateView(instance), PELLIK_OK);
        run_posted_work();
    }
};

TEST_F(ViewScripts, ARunReportsTheMissingFileRunsTheTextBindsPrototypesAndCallsReady) {
    load(prototype_page);
    std::vector<std::pair<unsigned, std::string>> seen;
    for (const auto& l : console)
        seen.push_back({l.channel, l.text});
    const std::vector<std::pair<unsigned, std::string>> expected = {
        {2, "Warning: cannot load file:///script_dom/missing.q\n"},
        {1, "inline\n"},
        {1, "attached\n"},
        {1, "ready\n"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(document()->scripts_attached, 1);
    // The namespace names: self is the document's object, Behavior a class, view the View.
    EXPECT_EQ(eval(u"self === self[#b].parent || self instanceof Element"), "true");
    EXPECT_EQ(eval(u"typeof Behavior"), "class");
    EXPECT_EQ(eval(u"view instanceof View"), "true");
    EXPECT_EQ(eval(u"self[#b].prototype === Btn"), "true");
}

TEST_F(ViewScripts, DroppingTheRuleDetachesRestoringItAttachesAnUnchangedClassCallsNothing) {
    load(prototype_page);
    console.clear();
    set_id("#b", "z");
    EXPECT_EQ(lines(1), std::vector<std::string>{"detached\n"});
    EXPECT_EQ(eval(u"self[#z].prototype === Element"), "true");
    console.clear();
    set_id("#z", "b");
    EXPECT_EQ(lines(1), std::vector<std::string>{"attached\n"});
    EXPECT_EQ(eval(u"self[#b].prototype === Btn"), "true");
    console.clear();
    // A restyle that keeps the class calls nothing.
    html::block* b = document()->find_by_id(u"b", true);
    ASSERT_NE(b, nullptr);
    b->drop_style();
    (void)b->get_style(view());
    run_posted_work();
    EXPECT_TRUE(lines(1).empty());
}

TEST_F(ViewScripts, AScriptErrorGoesToTheErrorStreamAndTheRunGoesOn) {
    load(R"(<html><body>
<script type="text/quarl">stdout.println("one"); undefinedFunction();</script>
<script type="text/quarl">stdout.println("two");</script></body></html>)");
    EXPECT_EQ(lines(1), (std::vector<std::string>{"one\n", "two\n"}));
    EXPECT_NE(errors().find("undefinedFunction"), std::string::npos) << errors();
}

TEST_F(ViewScripts, PrintWithoutALineFeedSendsNothingUntilOne) {
    load("<html><body><p>x</p></body></html>");
    console.clear();
    EXPECT_EQ(eval(u"stdout.print(\"half\"); 1"), "1");
    EXPECT_TRUE(console.empty());
    EXPECT_EQ(eval(u"stdout.print(\" and rest\\n\"); 2"), "2");
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].channel, 1u);
    EXPECT_EQ(console[0].text, "half and rest\n");
}

TEST_F(ViewScripts, ClosingFalseKeepsTheDocumentAnythingElseLetsItGo) {
    load(R"(<html><body><script type="text/quarl">
var answer = false;
self.closing = function() { stdout.println("closing"); return answer; };
self.closed = function() { stdout.println("closed"); };
</script></body></html>)");
    console.clear();
    EXPECT_FALSE(view()->can_close_document(document(), false));
    EXPECT_EQ(eval(u"answer = 1"), "1");
    EXPECT_TRUE(view()->can_close_document(document(), false));
    EXPECT_EQ(lines(1), (std::vector<std::string>{"closing\n", "closing\n"}));
    console.clear();
    // The instance's end tells the document it closed.
    EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
    instance = nullptr;
    EXPECT_EQ(lines(1), std::vector<std::string>{"closed\n"});
}

TEST_F(ViewScripts, ADocumentWithoutScriptsGetsItsNamespaceAndNoRunStops) {
    load("<html><head><style>p { prototype: P }</style></head><body><p id=x>p</p></body></html>");
    EXPECT_EQ(document()->scripts_attached, 1);
    EXPECT_EQ(eval(u"self instanceof Element"), "true");
    // The class named by the style does not exist: the object stays an Element.
    EXPECT_EQ(eval(u"self[#x].prototype === undefined"), "true");
    EXPECT_EQ(errors(), "");
}

TEST(ViewVm, TheQuarlApiMakesViewVmsWithTheEngineClasses) {
    QuarlFunctionTable* api = QuarlAPI();
    ASSERT_NE(api, nullptr);
    HVM handle = api->create_vm(-1, 0x100000, 0x100000);
    ASSERT_NE(handle, nullptr);
    qrl::VM* vm = reinterpret_cast<qrl::VM*>(handle);
    ASSERT_NE(qrl::xvm::of(vm), nullptr);
    for (const char* name : {"Event", "Element", "RichtextElement", "View"}) {
        qrl::value found = vm->lookup_path(name);
        EXPECT_NE(found, qrl::undefined_value) << name;
    }
    EXPECT_EQ(api->release_vm(handle), 0);
}

} // namespace

namespace {

// A file a script includes resolves against that script's URL, not against the document's.
TEST_F(ViewScripts, IncludesResolveAgainstTheIncludingScript) {
    std::string base = std::string("file://") + VANTLE_TEST_DATA + "/script_dom/page.htm";
    load(R"(<html><body><script type="text/quarl" src="lib/first.q"></script></body></html>)",
         base.c_str());
    EXPECT_EQ(lines(1), (std::vector<std::string>{"second\n", "first\n"})) << errors();
}

} // namespace

namespace {

// A script value that only a posted event holds stays alive across a collection and follows
// its object.
TEST_F(ViewScripts, PostedEventsKeepTheirScriptValues) {
    load("<html><body><p>x</p></body></html>");
    qrl::VM& machine = vm();
    html::posted_event posted;
    {
        qrl::namespace_scope scope(machine, document()->script_namespace().get());
        qrl::value object =
            machine.eval_text(u"({kept: 7})", 11, document()->script_namespace().get(), u"test");
        posted.script_value = object.bits;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(view()->lock);
        view()->posted_events.push(posted);
    }
    machine.collect_garbage();
    machine.collect_garbage();
    qrl::value moved(view()->posted_events[0].script_value);
    qrl::value kept = qrl::nothing_value;
    ASSERT_TRUE(machine.get_property(moved, qrl::symbol_value_from_cstr("kept"), &kept));
    EXPECT_EQ(kept, qrl::make_integer(7));
    std::lock_guard<std::recursive_mutex> guard(view()->lock);
    view()->posted_events.clear();
}

} // namespace
