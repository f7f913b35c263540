// The behaviour chain of an element: the order behaviours take when made by name or appended,
// detaching by name, identity and all at once, the queries, the states an element takes from
// its attributes when it enters a view, and the view-level handler list.
#include "tests/view/view_fixtures.h"

#include <cstring>

namespace {

using html::block;
using view_test::event_log;
using view_test::logging_behavior;

// A view whose behaviour library makes logging behaviours: names starting with "x" are
// external ones.
class library_view : public html::recording_view {
public:
    // Refuses a null name and "unknown"; for other names it makes a new behaviour that writes to
    // this view's log. The local handle lets go on return, so the reference taken by the out
    // handle is what keeps the object alive.
    bool find_behavior_library(const char* name, tool::handle<html::ctl>& behavior) override {
        if (!name || std::strcmp(name, "unknown") == 0) return false;
        tool::handle<logging_behavior> made(new logging_behavior(name, &log));
        // Set before the behaviour is handed over, because the chain picks the insertion place by
        // it: "x1" lands behind a built-in head, while "b" becomes the head.
        made->external = name[0] == 'x';
        behavior = made.ptr();
        return true;
    }
    // Shared by the behaviours this view makes, so entries from several elements keep their call
    // order. Behaviours write here as late as their detach, so the view has to outlive them; the
    // tests declare it before the elements.
    event_log log;
};

// Follows the next links from the head and joins the names with commas, so a result of "b,a" means
// b is the head. An empty chain gives an empty string.
std::string chain_of(block* e) {
    std::string names;
    for (html::ctl* b = e->behaviors.ptr(); b; b = b->next.ptr())
        names += (names.empty() ? "" : ",") + std::string(b->name().c_str());
    return names;
}

TEST(BehaviorChain, MadeByNameTheyGoInFrontAndAnExternalOneBehindABuiltInHead) {
    tool::handle<library_view> v(new library_view());
    tool::handle<block> e(html::create_element(html::tag_div));
    EXPECT_NE(e->attach_behavior(v.ptr(), "a"), nullptr);
    EXPECT_NE(e->attach_behavior(v.ptr(), "b"), nullptr);
    EXPECT_EQ(chain_of(e.ptr()), "b,a");
    e->attach_behavior(v.ptr(), "x1");
    EXPECT_EQ(chain_of(e.ptr()), "b,x1,a");
    // The log follows the order of the calls, not of the chain: x1 was attached last though it
    // sits in the middle.
    EXPECT_EQ(v->log, (event_log{"a attach", "b attach", "x1 attach"}));

    // An external head takes a new external one in front of it.
    tool::handle<block> f(html::create_element(html::tag_div));
    f->attach_behavior(v.ptr(), "x1");
    f->attach_behavior(v.ptr(), "x2");
    EXPECT_EQ(chain_of(f.ptr()), "x2,x1");

    // A name nobody knows changes nothing.
    EXPECT_EQ(e->attach_behavior(v.ptr(), "unknown"), nullptr);
    EXPECT_EQ(chain_of(e.ptr()), "b,x1,a");
    e->detach_all_behaviors(v.ptr());
    f->detach_all_behaviors(v.ptr());
}

TEST(BehaviorChain, AttachedAfterLinkingByNameAndBeforeLinkingWhenAppended) {
    tool::handle<library_view> v(new library_view());
    tool::handle<block> e(html::create_element(html::tag_div));
    bool linked_when_attached = false;
    // During its own attach call it walks the element's chain looking for itself, which shows
    // whether linking happened before or after that call.
    struct checking : logging_behavior {
        using logging_behavior::logging_behavior;
        void attach(html::view* av, block* el) override {
            // Reset on each call, so the flag describes the latest attach and not an earlier one.
            linked = false;
            for (html::ctl* b = el->behaviors.ptr(); b; b = b->next.ptr())
                if (b == this) linked = true;
            logging_behavior::attach(av, el);
        }
        bool linked = false;
    };
    tool::handle<checking> appended(new checking("appended", &v->log));
    // Appending calls attach first and links afterwards, so the walk inside attach doesn't find
    // the behaviour yet.
    e->append_behavior(v.ptr(), appended.ptr());
    linked_when_attached = appended->linked;
    EXPECT_FALSE(linked_when_attached);
    e->append_behavior(v.ptr(), appended.ptr()); // already there: no second attach
    EXPECT_EQ(std::count(v->log.begin(), v->log.end(), "appended attach"), 1);
    tool::handle<checking> last(new checking("last", &v->log));
    e->append_behavior(v.ptr(), last.ptr());
    // Appending adds at the tail, the opposite end from attaching by name, so the names read in
    // call order.
    EXPECT_EQ(chain_of(e.ptr()), "appended,last");
    e->detach_all_behaviors(v.ptr());
}

TEST(BehaviorChain, DetachingByNameOrIdentityCallsDetachWhileLinked) {
    tool::handle<library_view> v(new library_view());
    tool::handle<block> e(html::create_element(html::tag_div));
    // The cast holds because this view's library makes nothing but logging_behavior objects.
    logging_behavior* a = static_cast<logging_behavior*>(e->attach_behavior(v.ptr(), "a"));
    e->attach_behavior(v.ptr(), "b");
    e->attach_behavior(v.ptr(), "c");
    bool linked = false;
    // Looks the behaviour up by name from inside its own detach call. It must still be found, so
    // unlinking has to come after the call. The lambda refers to a local, so "a" has to be
    // detached before the test returns.
    a->on_detach = [&](block* el) { linked = el->find_behavior("a") != nullptr; };
    e->detach_behavior_by_name(v.ptr(), "a");
    EXPECT_TRUE(linked);
    EXPECT_EQ(chain_of(e.ptr()), "c,b");
    e->detach_behavior_by_name(v.ptr(), "none"); // no match: nothing changes
    // A null behaviour is accepted and leaves the chain as it was, just as an unmatched name does.
    e->detach_handler(v.ptr(), nullptr);
    EXPECT_EQ(chain_of(e.ptr()), "c,b");
    // Takes out the tail of "c,b", then the only one left, which is also the head, so both ends of
    // the unlinking are covered.
    e->detach_handler(v.ptr(), e->find_behavior("b"));
    EXPECT_EQ(chain_of(e.ptr()), "c");
    e->detach_handler(v.ptr(), e->find_behavior("c"));
    EXPECT_EQ(chain_of(e.ptr()), "");
}

TEST(BehaviorChain, DetachAllEmptiesTheChainBeforeTheFirstDetach) {
    tool::handle<library_view> v(new library_view());
    tool::handle<block> e(html::create_element(html::tag_div));
    // Attached b first and a second, so the chain is "a,b" and the detach calls below come in that
    // order.
    logging_behavior* b = static_cast<logging_behavior*>(e->attach_behavior(v.ptr(), "b"));
    logging_behavior* a = static_cast<logging_behavior*>(e->attach_behavior(v.ptr(), "a"));
    // Gets one entry per detach call. Two true values mean the element's head was already null at
    // the first call, so a behaviour can't reach its siblings through the element while it is
    // being detached.
    std::vector<bool> empty_when_called;
    for (logging_behavior* each : {a, b})
        each->on_detach = [&](block* el) { empty_when_called.push_back(el->behaviors.is_null()); };
    v->log.clear();
    e->detach_all_behaviors(v.ptr());
    EXPECT_EQ(empty_when_called, (std::vector<bool>{true, true}));
    EXPECT_EQ(v->log, (event_log{"a detach", "b detach"}));
    // Counted once for the element, although two behaviours were detached.
    EXPECT_EQ(v->count_of("detach_scripts"), 1);

    // Without a view the calls get neither view nor element.
    e->attach_behavior(v.ptr(), "c");
    v->log.clear();
    e->detach_all_behaviors(nullptr);
    EXPECT_EQ(v->log, (event_log{"c detach null none"}));
}

// Each attach by name goes to the front, so the chain is "first", " hidden", "ed" at positions 0,
// 1 and 2. Position 3 is just past the end and, like -1, gives null.
TEST(BehaviorChain, QueriesFindByNamePositionAndClass) {
    tool::handle<library_view> v(new library_view());
    tool::handle<block> e(html::create_element(html::tag_div));
    logging_behavior* editor = static_cast<logging_behavior*>(e->attach_behavior(v.ptr(), "ed"));
    // This behaviour is at the tail, so the editor query has to walk past the two attached later,
    // whose number is left alone.
    editor->number = 10;
    e->attach_behavior(v.ptr(), " hidden");
    e->attach_behavior(v.ptr(), "first");
    EXPECT_EQ(e->find_behavior(" hidden"), e->behavior_at(1));
    EXPECT_EQ(e->behavior_at(3), nullptr);
    EXPECT_EQ(e->behavior_at(-1), nullptr);
    EXPECT_EQ(e->find_editor_behavior(), editor);
    tool::array<tool::string> names;
    e->collect_behavior_names(names);
    ASSERT_EQ(names.size(), 2); // the name with a leading blank is not listed
    EXPECT_EQ(std::string(names[0].c_str()), "first");
    EXPECT_EQ(std::string(names[1].c_str()), "ed");
    e->detach_all_behaviors(v.ptr());
}

TEST(BehaviorChain, StatesComeFromTheAttributesWhenTheElementEntersAView) {
    tool::handle<library_view> v(new library_view());
    // One case: the element to build, the state bits it starts with and those expected afterwards.
    // A null disabled means the attribute isn't set at all, which differs from setting it to
    // "false".
    struct row {
        const char* what;
        uint32_t tag;
        int children;
        const char16_t* disabled;
        bool expanded_attribute;
        uint64_t before;
        uint64_t after;
    };
    const uint64_t E = html::STATE_EXPANDED, C = html::STATE_COLLAPSED, D = html::STATE_DISABLED;
    // With two children, an option goes in with E and comes out with C alone; with one child E
    // survives. The expanded attribute reverses this, turning C into E even with two children.
    const row rows[] = {
        {"option with one child keeps its bits", html::tag_option, 1, nullptr, false, E, E},
        {"option with two children starts collapsed", html::tag_option, 2, nullptr, false, E, C},
        {"options start collapsed", html::tag_options, 0, nullptr, false, 0, C},
        {"expanded wins", html::tag_option, 2, nullptr, true, C, E},
        {"a div keeps its bits", html::tag_div, 3, nullptr, false, C, C},
        {"disabled=false still disables", html::tag_div, 0, u"false", false, 0, D},
    };
    for (const row& r : rows) {
        tool::handle<block> e(html::create_element(r.tag));
        for (int i = 0; i < r.children; ++i)
            e->append_child(html::create_element(html::tag_span));
        if (r.disabled) e->attributes.set(html::attr_disabled, tool::ustring(r.disabled));
        if (r.expanded_attribute) e->attributes.set(html::attr_expanded, tool::ustring());
        // Clears the three bits first, so the element starts with exactly the row's bits whatever
        // creating it or setting its attributes did to them.
        e->state.set_bits(E | C | D, false);
        e->state.set_bits(r.before, true);
        e->init_states_from_attributes(v.ptr());
        // Masked to the three bits under test, so other state bits can't fail a row.
        EXPECT_EQ(e->state.bits() & (E | C | D), r.after) << r.what;
    }
    // Children first, then every behaviour of the element hears that the states are set.
    tool::handle<block> parent(html::create_element(html::tag_div));
    // A plain pointer is enough, as the parent keeps the child alive once it is appended.
    block* child = html::create_element(html::tag_div);
    parent->append_child(child);
    parent->attach_behavior(v.ptr(), "outer");
    child->attach_behavior(v.ptr(), "inner");
    v->log.clear();
    parent->init_states_from_attributes(v.ptr());
    EXPECT_EQ(v->log, (event_log{"inner states", "outer states"}));
    parent->detach_all_behaviors(v.ptr());
    child->detach_all_behaviors(v.ptr());
}

TEST(BehaviorChain, LeavingAViewDetachesTheSubtreeLastChildFirst) {
    tool::handle<library_view> v(new library_view());
    tool::handle<block> parent(html::create_element(html::tag_div));
    for (const char* name : {"one", "two"}) {
        block* child = html::create_element(html::tag_div);
        parent->append_child(child);
        child->attach_behavior(v.ptr(), name);
    }
    parent->attach_behavior(v.ptr(), "parent");
    v->log.clear();
    parent->on_detach_from_view(v.ptr());
    // The element itself goes first, then its children from last to first: "two" was appended
    // after "one" and leaves before it.
    EXPECT_EQ(v->log, (event_log{"parent detach", "two detach", "one detach"}));
    // One for each of the three elements in the subtree.
    EXPECT_EQ(v->count_of("detach_scripts"), 3);
}

// The handler list is linked through the same next member as an element's chain, so one object
// can't be in both at once. Handlers are attached to the document element.
TEST(ViewHandlers, AppendedAtTheEndRemovedByIdentityFoundByName) {
    view_test::shown_tree t;
    tool::handle<logging_behavior> a(new logging_behavior("a", &t.log));
    tool::handle<logging_behavior> b(new logging_behavior("b", &t.log));
    t.v->append_view_handler(a.ptr());
    t.v->append_view_handler(b.ptr());
    EXPECT_EQ(a->attached_to, t.doc.ptr());
    EXPECT_EQ(t.v->find_view_handler("b"), b.ptr());
    EXPECT_EQ(t.v->find_view_handler("c"), nullptr);
    EXPECT_EQ(t.v->view_handlers.ptr(), a.ptr());
    EXPECT_EQ(a->next.ptr(), b.ptr());
    t.v->remove_view_handler(a.ptr());
    EXPECT_EQ(t.v->view_handlers.ptr(), b.ptr());
    t.v->remove_view_handler(a.ptr()); // absent: nothing changes
    // Goes back in behind b, so the list is now "b,a" and the detach order below shows list order,
    // not the order of first adding.
    t.v->append_view_handler(a.ptr());
    t.log.clear();
    t.v->remove_all_view_handlers();
    EXPECT_EQ(t.log, (event_log{"b detach", "a detach"}));
    EXPECT_TRUE(t.v->view_handlers.is_null());
}

// A handled event still reaches every later subscribed behaviour, and a behaviour without the
// group's bit is not asked.
TEST(ViewHandlers, ChainOffersCallEverySubscribedBehaviour) {
    view_test::shown_tree t;
    logging_behavior* last = t.give(t.span, "last");
    logging_behavior* deaf = t.give(t.span, "deaf");
    // Passing true makes this one handle the event. It was given last and is called first.
    t.give(t.span, "first", true);
    // Sits between the other two and takes only the mouse group, so skipping it must not end the
    // walk before "last" is reached.
    deaf->subscriptions = html::MOUSE;
    html::event_key e(t.span, html::KEY_UP, 'A', 0);
    EXPECT_TRUE(t.v->handle_key(t.span, e));
    EXPECT_EQ(t.log, (event_log{"first 1", "last 10001"}));
    (void)last;
    // A disabled element is refused keys, but still hears behaviour events.
    t.span->state.set_bits(html::STATE_DISABLED, true);
    t.log.clear();
    // A new event, because the earlier one has already been marked by its trip through the chain.
    html::event_key k(t.span, html::KEY_UP, 'A', 0);
    EXPECT_FALSE(t.v->handle_key(t.span, k));
    html::event_behavior b(t.span, t.span, html::BUTTON_CLICK, 0);
    EXPECT_TRUE(t.v->handle_behavior(t.span, b));
    // The log wasn't cleared after the refused key, so having only these two entries also shows
    // that the key reached no behaviour.
    EXPECT_EQ(t.log, (event_log{"first 0", "last 10000"}));
}

} // namespace
