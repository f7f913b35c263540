// The list box: its key table per selection mode, type-ahead, mouse selection and dragging,
// page keys over a laid-out list, the value, and CHECKED kept to one option in single mode.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/select_ctl.h"
#include "dom/html_state.h"

#include <string>
#include <vector>

namespace {

using behavior_test::behavior_window;
using html::block;
// Serves both for the steps fed to run and for the events expected from them.
typedef std::vector<std::string> lines;

// The lists cover the cases the tests need: one per selection mode, a collapsed node whose options
// are hidden, a list without options, one of zero height, and one whose options take their values
// from an attribute or from their text.
const char* lists_page = R"(<html><head><style>
  select { height: 200px; }
  option { height: 16px; padding: 0; }
  options:collapsed > option { display: none; }
  #flat { height: 0; border: none; padding: 0; }
</style></head><body>
<select type=select id=s>
  <option id=s1>Apple</option><option id=s2>Banana</option><option id=s3>Cherry</option>
  <option id=s4>Avocado</option><option id=s5>Date</option>
</select>
<select type=select id=m multiple>
  <option id=m1>one</option><option id=m2>two</option><option id=m3>three</option>
</select>
<select type=select id=k multiple=CHECKS>
  <option id=k1>one</option><option id=k2>two</option><option id=k3>three</option>
</select>
<select type=select id=t>
  <option id=t1>first</option>
  <options id=t2><caption>node</caption><option id=t2a>inner a</option><option id=t2b>inner b</option></options>
  <option id=t3>last</option>
</select>
<select type=select id=e></select>
<select type=select id=flat><option id=f1>one</option><option id=f2>two</option></select>
<select type=select id=v>
  <option id=v1 value="">empty</option><option id=v2 value="2">two</option>
  <option id=v3>plain text</option>
</select>
</body></html>)";

class SelectList : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(lists_page);
    }
    // Per option of the list: "*" checked and current, "x" checked, "c" current, "." neither.
    std::string states(const char* list) {
        std::string out;
        // An explicit stack replaces recursion. Children are pushed last to first, so they are
        // popped in document order and the string's positions match the page. The list itself is
        // visited but adds no character, as its tag is not an option's.
        std::vector<block*> pending{id(list)};
        while (!pending.empty()) {
            block* e = pending.back();
            pending.pop_back();
            for (int i = e->children.size() - 1; i >= 0; --i)
                if (e->children[i]) pending.push_back(e->children[i].ptr());
            if (e->tag != html::tag_option && e->tag != html::tag_options) continue;
            bool checked = e->state.has(html::STATE_CHECKED);
            bool current = e->state.has(html::STATE_CURRENT);
            // Nodes count as options, and so do the hidden ones inside them: list t gives five
            // characters, for t1, t2, t2a, t2b and t3.
            out += checked && current ? "*" : checked ? "x" : current ? "c" : ".";
        }
        return out;
    }
    // Fixes the behaviour type for this file; the call inside is qualified because this member
    // hides the fixture function of the same name.
    html::select_ctl* behavior_of(block* e) {
        return behavior_test::behavior_of<html::select_ctl>(e);
    }
};

// Without the attribute the mode is single, with the bare attribute multiple, and with the value
// CHECKS it is checks.
TEST_F(SelectList, SelectionModeComesFromTheMultipleAttribute) {
    EXPECT_EQ(html::select_ctl::selection_mode(id("s")), html::select_ctl::single);
    EXPECT_EQ(html::select_ctl::selection_mode(id("m")), html::select_ctl::multiple);
    EXPECT_EQ(html::select_ctl::selection_mode(id("k")), html::select_ctl::checks);
    EXPECT_EQ(behavior_of(id("s"))->class_number(), 7);
}

// A case runs its steps, then compares the states of the named list with after and the complete
// event log with posted, so an empty posted means that nothing may be sent.
struct key_case {
    const char* what;
    const char* list;
    lines steps;
    const char* after;
    lines posted;
};

TEST_F(SelectList, KeyTablesPerMode) {
    // Type-ahead starts behind the current option: from Apple, "a" finds Avocado, and a second "a"
    // wraps round to Apple. With "c" the second search comes full circle to Cherry and posts
    // again, whereas an arrow that cannot move posts nothing.
    const key_case cases[] = {
        {"focus marks the first option", "s", {"focus s"}, "*....", {}},
        {"down steps", "s", {"focus s", "key down"}, ".*...", {"selection 1 s"}},
        {"up at the first option posts nothing", "s", {"focus s", "key up"}, "*....", {}},
        {"down at the last option posts nothing",
         "s",
         {"focus s", "key end", "key down"},
         "....*",
         {"selection 1 s"}},
        {"home on the first option reposts",
         "s",
         {"focus s", "key home"},
         "*....",
         {"selection 1 s"}},
        {"type-ahead finds the next match", "s", {"focus s", "type a"}, "...*.", {"selection 1 s"}},
        {"type-ahead wraps to the first option",
         "s",
         {"focus s", "type a", "type a"},
         "*....",
         {"selection 1 s", "selection 1 s"}},
        {"type-ahead finds the current option again and reposts",
         "s",
         {"focus s", "type c", "type c"},
         "..*..",
         {"selection 1 s", "selection 1 s"}},
        {"type-ahead without a match", "s", {"focus s", "type z"}, "*....", {}},
        {"shift extends in multiple mode",
         "m",
         {"click m1", "shift+key down", "shift+key down"},
         "xx*",
         {"selection 0 m", "selection 1 m", "selection 1 m"}},
        {"down replaces in multiple mode", "m", {"focus m", "key down"}, ".*.", {"selection 1 m"}},
        {"checks mode moves the current mark only",
         "k",
         {"focus k", "key down"},
         ".c.",
         {"selection 1 k"}},
        {"space toggles in checks mode",
         "k",
         {"focus k", "key down", "key space"},
         ".*.",
         {"selection 1 k", "state 1 k"}},
        {"space twice unchecks",
         "k",
         {"focus k", "key space", "key space"},
         "c..",
         {"state 1 k", "state 1 k"}},
        {"a collapsed node's options are skipped",
         "t",
         {"focus t", "key down", "key down"},
         "....*",
         {"selection 1 t", "selection 1 t"}},
        {"right expands a collapsed node",
         "t",
         {"focus t", "key down", "key right", "key down"},
         "..*..",
         {"selection 1 t", "state 1 t", "selection 1 t"}},
        {"left collapses an expanded node",
         "t",
         {"focus t", "key down", "key right", "key left", "key down"},
         "....*",
         {"selection 1 t", "state 1 t", "state 1 t", "selection 1 t"}},
        {"a list without options ignores keys",
         "e",
         {"focus e", "key down", "key end", "type a"},
         "",
         {}},
        {"page keys do nothing without a height",
         "flat",
         {"focus flat", "key pagedown", "key pageup"},
         "*.",
         {}},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new page. The loading also has to empty the event log, since
        // posted lists the events of this case alone.
        load(lists_page);
        run(c.steps);
        EXPECT_EQ(states(c.list), c.after);
        EXPECT_EQ(events, c.posted);
    }
}

TEST_F(SelectList, WithoutACurrentOptionDownTakesTheFirstAndUpTheLast) {
    html::select_ctl* b = behavior_of(id("s"));
    ASSERT_NE(b, nullptr);
    const struct {
        uint32_t key;
        const char* after;
    } cases[] = {{VK_DOWN, "*...."}, {VK_UP, "....*"}};
    for (const auto& c : cases) {
        load(lists_page);
        // The key goes straight to the behaviour, because focusing the list first would mark its
        // first option and there would be no case without a current one.
        html::event_key e(id("s"), html::KEY_DOWN, c.key, 0);
        // The behaviour is fetched again here, as b belongs to the page that was replaced by the
        // load above.
        EXPECT_TRUE(behavior_of(id("s"))->on_key(v(), id("s"), e));
        EXPECT_EQ(states("s"), c.after);
    }
}

TEST_F(SelectList, MousePressesSelectAndDraggingFollowsThePointer) {
    // In the drag, the press on s2 and the release on s4 each post an event, while the move
    // between them posts none.
    const key_case cases[] = {
        {"a click selects", "s", {"click s3"}, "..*..", {"selection 0 s"}},
        {"a drag ends where the button comes up",
         "s",
         {"down s2", "move s4", "up"},
         "...*.",
         {"selection 0 s", "selection 0 s"}},
        {"a press in checks mode moves the current mark",
         "k",
         {"click k2"},
         ".c.",
         {"selection 0 k"}},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        load(lists_page);
        run(c.steps);
        EXPECT_EQ(states(c.list), c.after);
        EXPECT_EQ(events, c.posted);
        // A press may capture the mouse for dragging; once the button is up nothing may hold it,
        // or later input would still go to the list.
        EXPECT_EQ(v()->get_capture(), nullptr);
    }
}

const char* long_page = R"(<html><head><style>
  select { height: 100px; border: none; padding: 0; }
  option { height: 20px; padding: 0; margin: 0; }
</style></head><body><select type=select id=l>%OPTIONS%</select></body></html>)";

TEST_F(SelectList, PageDownOnALaidOutListMovesByTheVisibleCount) {
    std::string page = long_page;
    std::string options;
    for (int i = 0; i < 50; ++i)
        options += "<option id=l" + std::to_string(i) + ">item</option>";
    // 9 is the length of the placeholder text.
    page.replace(page.find("%OPTIONS%"), 9, options);
    load(page.c_str());
    // There is one character per option, so the position of "*" is the index of the option that is
    // checked and current. Without such an option the result would be -1.
    auto current = [&]() {
        std::string s = states("l");
        return int(s.find('*'));
    };
    run({"focus l"});
    ASSERT_EQ(current(), 0);
    run({"key pagedown"});
    int first = current();
    // The first page only has to move forward; the exact count of five is asked of the second one,
    // when the list has already scrolled.
    EXPECT_GT(first, 0);
    run({"key pagedown"});
    EXPECT_EQ(current() - first, 5) << "a scrolled list pages by its five visible options";
    run({"key pageup"});
    EXPECT_GT(current(), 0);
    // The option before this key was first + 5, so Page Up has to land above it without going back
    // to the very first option.
    EXPECT_LT(current(), first + 5);
    // From the last option, number 49, a further page has nowhere to go and the selection stays.
    run({"key end", "key pagedown"});
    EXPECT_EQ(current(), 49);
}

TEST_F(SelectList, ValuesComparedAsStrings) {
    block* list = id("v");
    tool::value value;
    // The match is made on text, but the value read back below is the integer 2.
    EXPECT_TRUE(list->set_value(v(), tool::value::make_string(u"2")));
    EXPECT_EQ(states("v"), ".*.");
    ASSERT_TRUE(list->get_value(v(), value));
    EXPECT_EQ(value, tool::value::make_int(2));

    // This option has no value attribute, so its text serves as its value in both directions.
    EXPECT_TRUE(list->set_value(v(), tool::value::make_string(u"plain text")));
    ASSERT_TRUE(list->get_value(v(), value));
    EXPECT_EQ(value.to_string(), tool::ustring(u"plain text"));

    // Null is a value that can be set here: it selects the first option and is read back as null.
    EXPECT_TRUE(list->set_value(v(), tool::value::make_null()));
    ASSERT_TRUE(list->get_value(v(), value));
    EXPECT_TRUE(value.is_null());
    EXPECT_EQ(states("v"), "*..");

    html::select_ctl* b = behavior_of(list);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->set_value(v(), list, tool::value::make_string(u"no such value")));
    // A value that matches nothing returns false and also clears the earlier selection. None of
    // the sets in this test posts an event.
    EXPECT_EQ(states("v"), "...");
    EXPECT_TRUE(events.empty());
}

TEST_F(SelectList, MultipleValuesAreArraysAndAListWithoutOptionsAnswersNothing) {
    tool::value wanted = tool::value::make_array(0);
    wanted.array_push(tool::value::make_string(u"one"));
    wanted.array_push(tool::value::make_string(u"three"));
    EXPECT_TRUE(id("m")->set_value(v(), wanted));
    // Both options are checked, but only the last of them also carries the current mark.
    EXPECT_EQ(states("m"), "x.*") << "CURRENT stays on one option";
    tool::value value;
    ASSERT_TRUE(id("m")->get_value(v(), value));
    EXPECT_EQ(value, wanted);

    // The 7 is there to be recognised: the call returns true and leaves the variable as it was, so
    // true alone does not mean that a value was written.
    tool::value untouched = tool::value::make_int(7);
    html::select_ctl* b = behavior_of(id("e"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->get_value(v(), id("e"), untouched));
    EXPECT_EQ(untouched, tool::value::make_int(7));
    EXPECT_EQ(b->current_option(v(), id("e")), nullptr);
}

TEST_F(SelectList, WithoutAViewTheStatesAreWrittenSoTheValueStillAnswers) {
    html::select_ctl* b = behavior_of(id("v"));
    ASSERT_NE(b, nullptr);
    // With a null view the marks still have to be written at once, since the read below, also
    // without a view, takes the value from them.
    EXPECT_TRUE(b->set_value(nullptr, id("v"), tool::value::make_string(u"2")));
    EXPECT_EQ(states("v"), ".*.");
    tool::value value;
    EXPECT_TRUE(b->get_value(nullptr, id("v"), value));
    EXPECT_EQ(value, tool::value::make_int(2));
}

TEST_F(SelectList, CheckedStaysOnOneOptionInSingleMode) {
    (void)id("s2")->set_state(v(), html::STATE_CHECKED);
    (void)id("s4")->set_state(v(), html::STATE_CHECKED);
    // Checking s4 took the mark from s2. It shows as "x" and not "*", because setting the checked
    // state does not make the option current.
    EXPECT_EQ(states("s"), "...x.");
    (void)id("m1")->set_state(v(), html::STATE_CHECKED);
    (void)id("m3")->set_state(v(), html::STATE_CHECKED);
    // In multiple mode the same two calls leave both options checked.
    EXPECT_EQ(states("m"), "x.x");
}

} // namespace
