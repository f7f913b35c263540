// The behaviour registry (its names, order, factories and type numbers) and the chain that an
// element's `behavior` value builds, changed through the real cascade in a window view.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/builtin_behaviors.h"
#include "core/tool_utf.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"

#include <cstring>

namespace {

using behavior_test::behavior_window;
using html::block;

// A behaviour of a test factory: it logs what it is asked and answers the min-content width.
class test_behavior : public html::ctl {
public:
    // The name is kept as a bare pointer and not copied, so the string must outlive the behaviour.
    // The factory below passes its own name.
    test_behavior(const char* behavior_name, bool host) : label(behavior_name), external(host) {}
    tool::string name() const override { return tool::string(label); }
    int class_number() const override { return 1; }
    bool is_external() const override { return external; }
    // Counts how often layout asks, which the last test of the chain fixture reads. Returning true
    // marks the 33 as an answer.
    bool min_intrinsic_width(html::view* v, block* e, int& value) override {
        (void)v;
        (void)e;
        ++width_asks;
        value = 33;
        return true;
    }

    const char* label;
    bool external;
    int width_asks = 0;
};

class test_factory : public html::ctl_factory {
public:
    test_factory(const char* n, bool host = false) : html::ctl_factory(n), external(host) {}
    // Makes a new object without an owner; whoever asks for it puts it in a handle.
    html::ctl* create() override { return new test_behavior(name.c_str(), external); }
    bool external;
};

// The test names, registered once for the process (the registry never forgets a name).
void register_test_factories() {
    // Several tests call this and may run in any order or alone, so a second call has to do
    // nothing.
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* n : {"test-a", "test-b", "test-c"})
        html::ctl_registry::register_factory(new test_factory(n));
    // The one test name whose behaviours call themselves external, which changes their place in a
    // chain.
    html::ctl_registry::register_factory(new test_factory("test-host", true));
}

TEST(Registry, NamesFactoriesAndTypeNumbers) {
    // The built-in names come first, in their families' order.
    const char* first[] = {"button", "check", "menucheck", "radio", "menuradio", "clickable",
                           "switch", "file", "path-select", "label",
                           // The select family.
                           "select", "dropdown-select", "tree", "tree-checkmarks", "edit",
                           // The edit variants.
                           "masked-edit", "number", "password", "decimal", "currency", "url",
                           "htmlarea",
                           // The frame family.
                           "frame", "history", "frame-set", "form", "style-bag",
                           // The ranges, the hyperlink, the menus, the editors and the lists.
                           "slider", "progress", "scroll-bar", "file-icon", "hyperlink", "menu-bar",
                           "menu", "popup-menu", "popup-selector", "richtext", "plaintext",
                           "expandable-list", "collapsible-list",
                           // Dates, the effects, the column resizer and the pager.
                           "calendar", "date", "time", "reflection", "magnifier", "resizer",
                           "marquee", "column-resizer", "pager"};
    // A minimum and not an exact count, because other tests in the same process add names of their
    // own after the built-in ones.
    ASSERT_GE(html::ctl_registry::factory_count(), int(std::size(first)));
    for (int i = 0; i < int(std::size(first)); ++i)
        EXPECT_STREQ(html::ctl_registry::factory_at(i)->name.c_str(), first[i]) << i;

    struct row {
        const char* name;
        int type_number; // 0: no behaviour
    };
    // Names may share a number, such as button and clickable with 4, so the name is checked as
    // well. The rows with 0 show that lookup minds the case of letters and that an unknown or
    // empty name makes nothing.
    const row rows[] = {
        {"button", 4},
        {"check", 5},
        {"menucheck", 5},
        {"radio", 6},
        {"menuradio", 6},
        {"clickable", 4},
        {"switch", 6},
        {"label", 38},
        {"select", 7},
        {"dropdown-select", 9},
        {"tree", 7},
        {"tree-checkmarks", 8},
        {"file", 36},
        {"path-select", 37},
        {"htmlarea", 11},
        {"column-resizer", 1},
        {"hyperlink", 18},
        {"frame", 25},
        {"history", 1},
        {"frame-set", 26},
        {"form", 35},
        {"style-bag", 1},
        {"expandable-list", 29},
        {"collapsible-list", 29},
        {"slider", 14},
        {"progress", 13},
        {"scroll-bar", 17},
        {"file-icon", 1},
        {"menu-bar", 19},
        {"menu", 20},
        {"popup-menu", 21},
        {"popup-selector", 21},
        {"accesskeys", 0},
        {"Button", 0},
        {"", 0},
        {"edit", 2},
        {"masked-edit", 2},
        {"number", 3},
        {"password", 12},
        {"decimal", 15},
        {"currency", 16},
        {"url", 33},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The handle frees the new object at the end of the round, and it is null for an unknown
        // name.
        tool::handle<html::ctl> made(html::ctl_registry::create(r.name));
        if (r.type_number == 0) {
            EXPECT_TRUE(made.is_null());
            continue;
        }
        ASSERT_FALSE(made.is_null());
        EXPECT_EQ(made->class_number(), r.type_number);
        EXPECT_STREQ(made->name().c_str(), r.name);
    }
}

TEST(Registry, EachCreateIsANewObjectNamedByTheFactorysString) {
    tool::handle<html::ctl> one(html::ctl_registry::create("button"));
    tool::handle<html::ctl> two(html::ctl_registry::create("button"));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.ptr(), two.ptr());
    // Compares addresses and not characters: both behaviours give out the same stored string, the
    // one their factory holds.
    EXPECT_EQ(one->name().c_str(), two->name().c_str());
    tool::handle<html::ctl_factory> factory;
    ASSERT_TRUE(html::ctl_registry::lookup("button", factory));
    EXPECT_EQ(one->name().c_str(), factory->name.c_str());
}

// The position is found first, the factory is replaced, and the count and position are then
// checked again: registering a known name must not add a second entry.
TEST(Registry, ARegisteredNameKeepsItsPlaceAndTakesTheNewFactory) {
    register_test_factories();
    int count = html::ctl_registry::factory_count();
    int place = -1;
    for (int i = 0; i < count; ++i)
        if (html::ctl_registry::factory_at(i)->name == "test-c") place = i;
    ASSERT_GE(place, 0);
    // Differs from the factory it replaces in being external, so the behaviour created next shows
    // which of the two was used.
    html::ctl_registry::register_factory(new test_factory("test-c", true));
    EXPECT_EQ(html::ctl_registry::factory_count(), count);
    tool::handle<html::ctl> made(html::ctl_registry::create("test-c"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->is_external());
    // Puts an ordinary factory back. The registry is shared by the whole process, and the chain
    // tests expect test-c not to be external.
    html::ctl_registry::register_factory(new test_factory("test-c"));
    EXPECT_STREQ(html::ctl_registry::factory_at(place)->name.c_str(), "test-c");
}

// The class rules are more specific than the plain id rule, so changing the class swaps the whole
// behavior value. An empty class falls back to test-a test-b.
const char chain_page[] = R"(<html><head><style>
  #e { behavior: test-a test-b; }
  #e.two { behavior: test-b test-c; }
  #e.none { behavior: none; }
  #e.host { behavior: button test-host; }
  #e.unknown { behavior: no-such-name test-a; }
  #w { behavior: test-a test-b; display: inline-block; }
</style></head><body><div id=e></div><widget id=w></widget></body></html>)";

class Chain : public behavior_window {
protected:
    void SetUp() override {
        // Has to come before the page is loaded, since names that are not registered yet would be
        // left out of the chains.
        register_test_factories();
        behavior_window::SetUp();
        load(chain_page);
    }
    // Lists the chain from its head, joined by commas, so the order can be checked along with the
    // members.
    std::string names(block* e) {
        std::string out;
        for (html::ctl* b = e->behaviors.ptr(); b; b = b->next.ptr())
            out += std::string(out.empty() ? "" : ",") + b->name().c_str();
        return out;
    }
    // Setting the class alone is not enough: the styles are worked out again, and then the window
    // runs for a while so that posted work can change the chain.
    void restyle(block* e, const char16_t* cls) {
        (void)e->set_attribute(html::attr_class, tool::ustring(cls));
        v()->restyle_all();
        run_for(posted_work_delay);
    }
};

TEST_F(Chain, TheBehaviorValueBuildsTheChain) {
    block* e = id("e");
    // The reverse of the order in the style, because a later name is put in front of an earlier
    // one.
    ASSERT_EQ(names(e), "test-b,test-a");
    // Kept so that the loop can tell an object that stayed from a new one of the same name.
    html::ctl* b = e->find_behavior("test-b");

    struct step {
        const char16_t* cls;
        const char* chain;
    };
    // Each step starts from the chain the previous one left. For "two", test-a goes, test-b stays
    // and test-c is put in front. For the empty class, test-c goes and test-a comes in front of
    // the remaining test-b. The unknown name is passed over. The external test-host stands behind
    // button instead of in front of it.
    const step steps[] = {
        {u"two", "test-c,test-b"},     {u"", "test-a,test-b"}, {u"unknown", "test-a"},
        {u"host", "button,test-host"}, {u"none", " kept"},
    };
    // A behaviour put on by code with a name that begins with a blank outlives "none".
    class kept : public html::ctl {
        tool::string name() const override { return tool::string(" kept"); }
        int class_number() const override { return 1; }
    };
    for (const step& s : steps) {
        SCOPED_TRACE(tool::to_utf8(tool::ustring(s.cls)).c_str());
        // Added just before the last step, so that button and test-host are taken away while this
        // one remains.
        if (std::strcmp(s.chain, " kept") == 0) e->append_behavior(v(), new kept());
        restyle(e, s.cls);
        EXPECT_EQ(names(e), s.chain);
        if (s.cls[0] == u't') {
            // The same pointer as before: a name found in both the old and the new value keeps its
            // object, and with it any state that object holds.
            EXPECT_EQ(e->find_behavior("test-b"), b);
        }
    }
}

// Scroll requests and calls by name go along the chain until a behaviour takes them.
TEST_F(Chain, ScrollRequestsAndCallsByNameWalkTheChain) {
    class taker : public html::ctl {
    public:
        // With false the behaviour logs a request and lets it go on; with true it takes it.
        explicit taker(bool answers) : answer(answers) {}
        tool::string name() const override { return tool::string(" taker"); }
        int class_number() const override { return 1; }
        // Logs before answering, so a refused request leaves a trace too.
        bool set_scroll_pos(html::view* v, block* e, int x, int y, bool smooth) override {
            (void)v;
            (void)e;
            (void)smooth;
            asked.push_back(std::to_string(x) + "," + std::to_string(y));
            return answer;
        }
        bool call_method_by_name(html::view* v, block* e, const char* method,
                                 const tool::value* argv, int argc, tool::value& result) override {
            (void)v;
            (void)e;
            (void)argv;
            calls.push_back(std::string(method) + "/" + std::to_string(argc));
            // The result is set just when the call is taken, so a true result below comes from the
            // second behaviour.
            if (answer) result = tool::value::make_bool(true);
            return answer;
        }
        bool answer;
        std::vector<std::string> asked, calls;
    };
    block* e = id("e");
    // The handles let the test read both logs after the calls.
    tool::handle<taker> first(new taker(false)), second(new taker(true));
    // Added in this order so that the one that refuses is asked before the one that takes.
    e->append_behavior(v(), first.ptr());
    e->append_behavior(v(), second.ptr());
    e->scroll_to(v(), 5, 7, false);
    // The request reached the second behaviour because the first answered false.
    EXPECT_EQ(first->asked, (std::vector<std::string>{"5,7"}));
    EXPECT_EQ(second->asked, (std::vector<std::string>{"5,7"}));

    // Method 255 is a call by name: the base takes it to call_method_by_name.
    html::method_params call;
    call.method_id = html::METHOD_BY_NAME;
    // No arguments are set, hence the 0 after the slash in the logs.
    call.name = tool::string("grow");
    EXPECT_TRUE(e->on_method_call(v(), call));
    EXPECT_TRUE(call.result.get_bool());
    EXPECT_EQ(first->calls, (std::vector<std::string>{"grow/0"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"grow/0"}));
}

// The helpers of the base: the read-only state, and the view's measuring surface with the
// element's own font selected.
TEST_F(Chain, ReadOnlyAndTheMeasuringSurface) {
    block* e = id("e");
    EXPECT_FALSE(html::ctl::is_read_only(e));
    // The answer follows this state bit on the element.
    e->state.set(html::STATE_READONLY);
    EXPECT_TRUE(html::ctl::is_read_only(e));
    // A missing element counts as one that can be changed and is not an error.
    EXPECT_FALSE(html::ctl::is_read_only(nullptr));
    gool::surface* s = html::ctl::measure_surface(v(), e);
    ASSERT_NE(s, nullptr);
    // Text measured on this surface has the element's own widths without the caller choosing a
    // font first.
    EXPECT_EQ(s->current_font, e->get_font(v()));
    // There is no surface to borrow without a view, so callers have to check for null.
    EXPECT_EQ(html::ctl::measure_surface(nullptr, e), nullptr);
}

// The widget is an inline-block without a width, so its layout needs the min-content width and
// asks for it.
TEST_F(Chain, OnlyTheFirstBehaviourIsAskedTheMinContentWidth) {
    block* w = id("w");
    // Also guards the unchecked casts below: both members are known to come from the test factory.
    ASSERT_EQ(names(w), "test-b,test-a");
    auto* first = static_cast<test_behavior*>(w->behaviors.ptr());
    auto* second = static_cast<test_behavior*>(w->behaviors->next.ptr());
    // Greater than 0 and not an exact number, since how often layout asks is not part of the rule.
    EXPECT_GT(first->width_asks, 0);
    EXPECT_EQ(second->width_asks, 0);
}

// A behaviour that takes its element out of the tree while the disabled notice passes through
// it: the notice goes on to the siblings that follow, and the element taken out hears it once.
TEST_F(behavior_window, ANoticeGoesOnPastAnElementItsBehaviourTookOut) {
    load("<html><body><div id=box><p id=a>a</p><p id=b>b</p><p id=c>c</p></div></body></html>");
    class notice_taker : public html::ctl {
    public:
        // The log belongs to the test and is shared by all three behaviours, so it records the
        // order across elements.
        notice_taker(std::vector<std::string>* to, bool removes) : log(to), remove(removes) {}
        tool::string name() const override { return tool::string(" notice"); }
        int class_number() const override { return 1; }
        bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
            (void)v;
            // The same event also passes on its way down; skipping that phase keeps an element
            // from being logged twice.
            if (ev.event_code & html::SINKING) return false;
            log->push_back(tool::to_utf8(e->attributes.value_or_empty(html::attr_id)).c_str());
            // Runs in the middle of the walk over the siblings, so the list of children gets
            // shorter while the notice is still under way.
            if (remove) (void)block::remove_from_parent(e, true);
            return false;
        }
        std::vector<std::string>* log;
        bool remove;
    };
    std::vector<std::string> heard;
    block* box = id("box");
    // The middle one of the three removes itself, which leaves a sibling on either side to check.
    for (const char* name : {"a", "b", "c"})
        id(name)->append_behavior(v(), new notice_taker(&heard, name[0] == 'b'));
    ASSERT_TRUE(box->set_state_bits(v(), html::STATE_DISABLED));
    // Lets posted work run before the log is read.
    run_for(posted_work_delay);
    // If the walk went by index alone, c would move into b's place and be passed over.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(box->children.size(), 2);
    // The removal did take place, and c has moved up from index 2 to index 1.
    EXPECT_EQ(box->children[1].ptr(), id("c"));
}

} // namespace
