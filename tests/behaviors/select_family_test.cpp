// The tree, the check-mark tree and the drop-down select in a window view; the list box's
// scrolling by whole options and its auto-scroll while the button is held outside it.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/dropdown_ctl.h"
#include "behaviors/tree_ctl.h"
#include "core/tool_utf.h"
#include "dom/dom_dump.h"
#include "dom/html_blocks.h"
#include "dom/html_select.h"
#include "dom/html_state.h"

#include <string>
#include <vector>

namespace {

using behavior_test::behavior_of;
using behavior_test::behavior_window;
using html::block;
// The event log is compared whole against a list of this type, so an expectation pins the order
// and the number of events, and a missing or extra one fails the test.
typedef std::vector<std::string> lines;

// The text is copied into the returned std::string before the temporary UTF-8 buffer behind
// c_str() goes away.
std::string text_of(block* e) {
    tool::ustring text;
    e->get_text(text);
    return tool::to_utf8(text).c_str();
}

// --- Trees ---

const char trees_page[] = R"(<html><head><style>
  option { height: auto; }
</style></head><body>
<select type=tree id=plain>
  <option id=fruit expanded><caption>Fruit</caption>
    <option id=apple value=1>Apple</option><option id=pear value=2>Pear</option>
  </option>
  <option id=nut>Nut</option>
</select>
<select type=tree checkmarks id=marks>
  <option id=all expanded><caption>All</caption>
    <option id=mid expanded><caption>Middle</caption>
      <option id=leaf1 selected value=a>One</option><option id=leaf2 selected value=b>Two</option>
    </option>
    <option id=leaf3 selected value=c>Three</option>
  </option>
  <option id=lone value=d>Lone</option>
  <option id=bare><caption>Bare</caption></option>
</select>
</body></html>)";

// The page is loaded afresh for each test, so marks that one test toggles do not reach the next.
class Trees : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(trees_page);
    }
    // Per option item of the tree: "x" checked, "~" mixed, "." neither.
    std::string marks(const char* tree) {
        // One character per option in document order, so for the marks tree the positions read
        // all, mid, leaf1, leaf2, leaf3, lone, bare. Incomplete is tested before checked, so an
        // option carrying both states shows as "~".
        std::string out;
        tool::array<tool::handle<block>> items;
        html::select_all(items, id(tree), html::wchars(u"option"));
        for (tool::handle<block>& o : items)
            out += o->state.has(html::STATE_INCOMPLETE) ? "~"
                   : o->state.has(html::STATE_CHECKED)  ? "x"
                                                        : ".";
        return out;
    }
    html::tree_checkmarks_ctl* marks_behavior() {
        return behavior_of<html::tree_checkmarks_ctl>(id("marks"));
    }
};

// A bare option such as <option id=apple value=1>Apple</option> becomes an option holding a text
// block. The id and the value stay on the option and the new text block gets no attributes.
TEST_F(Trees, TextOptionsBecomeOptionsWithATextCaptionThatKeepTheirAttributes) {
    EXPECT_EQ(behavior_of<html::tree_ctl>(id("plain"))->class_number(), 7);
    EXPECT_EQ(marks_behavior()->class_number(), 8);
    std::string d = html::dump(id("fruit"));
    EXPECT_NE(d.find("<option id=\"apple\" value=\"1\">\n    <text>\n      \"Apple\""),
              std::string::npos)
        << d;
    block* apple = id("apple");
    ASSERT_EQ(apple->children.size(), 1);
    EXPECT_EQ(apple->children[0]->tag, html::tag_text);
    EXPECT_TRUE(apple->children[0]->attributes.size() == 0);
    tool::value value;
    // The string "2" finds pear by its value attribute, but the value read back is the integer 2:
    // matching goes by the text, while reading turns numeric text into a number.
    ASSERT_TRUE(id("plain")->set_value(v(), tool::value::make_string(u"2")));
    ASSERT_TRUE(id("plain")->get_value(v(), value));
    EXPECT_EQ(value, tool::value::make_int(2));
    // Attaching again finds nothing left to wrap.
    std::string before = html::dump(id("plain"));
    // The options already hold a text block here. A second wrapping would nest one text in another
    // and show up as a changed dump.
    html::tree_ctl::wrap_text_options(v(), id("plain"));
    EXPECT_EQ(html::dump(id("plain")), before);
}

TEST_F(Trees, MarksRunUpAndDownTheTree) {
    // all, mid, leaf1, leaf2, leaf3, lone, bare: the nodes take their leaves' marks; a node
    // without option children counts as unchecked.
    EXPECT_EQ(marks("marks"), "xxxxx..");
    // Unchecking leaf2 leaves mid with one checked leaf of two, so mid is mixed. A mixed child
    // makes all mixed in turn, although leaf3 is still checked.
    html::tree_checkmarks_ctl::toggle_check(v(), id("marks"), id("leaf2"), true);
    EXPECT_EQ(marks("marks"), "~~x.x..") << "every node above an unchecked leaf is mixed";
    // The toggle of a mixed node goes to checked, not to unchecked. lone is a sibling of all and
    // not below it, so it stays unmarked throughout.
    html::tree_checkmarks_ctl::toggle_check(v(), id("marks"), id("all"), true);
    EXPECT_EQ(marks("marks"), "xxxxx..") << "a mixed node checks its whole subtree";
    // The same call on the now fully checked node clears it and everything under it, so a mixed
    // node needs two toggles to become empty.
    html::tree_checkmarks_ctl::toggle_check(v(), id("marks"), id("all"), true);
    EXPECT_EQ(marks("marks"), ".......");
}

TEST_F(Trees, ArrowsMoveTheCurrentMarkAndSpaceTogglesTheBox) {
    run({"focus marks", "key down"});
    EXPECT_EQ(marks("marks"), "xxxxx..") << "keys leave the check marks alone";
    // One step down arrives at leaf2, so the walk began at leaf1, the first option marked
    // selected, and not at the top node.
    EXPECT_TRUE(id("leaf2")->state.has(html::STATE_CURRENT));
    EXPECT_FALSE(id("leaf1")->state.has(html::STATE_CURRENT));
    run({"key space"});
    EXPECT_EQ(marks("marks"), "~~x.x..");
    // The arrow's event carries 1 and the toggle's carries 0, the same number a mouse click posts.
    // Space on a tree posts a selection event, unlike space in a list box in checks mode, which
    // posts a state event.
    EXPECT_EQ(events, (lines{"selection 1 marks", "selection 0 marks"}));
}

TEST_F(Trees, AClickOnAMixedNodesBoxChecksItsSubtree) {
    // Called directly, the toggle leaves no entry in the event log: the list expected at the end
    // holds just the two events of the click.
    html::tree_checkmarks_ctl::toggle_check(v(), id("marks"), id("leaf1"), true);
    ASSERT_EQ(marks("marks"), "~~.xx..");
    // The first child of an option node is its caption. The option's own box would also cover its
    // nested options, so the middle of its height would miss the row of the check box.
    block* caption = id("all")->children[0].ptr();
    gool::rect box = caption->box_rect_in_view(v());
    // The check box is the caption's foreground image at its left edge.
    run({"at " + std::to_string(box.left + 6) + " " + std::to_string((box.top + box.bottom) / 2),
         "downat " + std::to_string(box.left + 6) + " " +
             std::to_string((box.top + box.bottom) / 2),
         "up"});
    EXPECT_EQ(marks("marks"), "xxxxx..");
    // The press makes the node current, the release on the box toggles it.
    EXPECT_EQ(events, (lines{"selection 0 marks", "selection 0 marks"}));
}

TEST_F(Trees, SetValueChecksTheMatchingOptions) {
    // Goes to the behaviour itself and not through the element, so that its own return value is
    // what the test sees.
    html::tree_checkmarks_ctl* b = marks_behavior();
    ASSERT_NE(b, nullptr);
    tool::value wanted = tool::value::make_array(0);
    // The values a and d name leaf1 and lone. leaf2 and leaf3 were checked by the page and lose
    // their marks, so the array replaces the selection and does not add to it; the nodes above
    // leaf1 turn mixed.
    wanted.array_push(tool::value::make_string(u"a"));
    wanted.array_push(tool::value::make_string(u"d"));
    EXPECT_TRUE(b->set_value(v(), id("marks"), wanted));
    EXPECT_EQ(marks("marks"), "~~x..x.");
    // No option has this value, and the failed match is reported through the return value.
    EXPECT_FALSE(b->set_value(v(), id("marks"), tool::value::make_string(u"none")));
}

// Attaching, toggling, key handling and reading the value each have to cross all 1500 levels here.
// Code that called itself once per level would use stack in proportion to that depth.
TEST(DeepTree, AnOptionTreeDeeperThanTheBuilderLimitIsWalkedWithoutRecursion) {
    // Built by hand past the tree builder's nesting limit, and handled without a view.
    const int depth = 1500;
    tool::handle<block> tree(html::create_element(html::tag_select));
    block* level = tree.ptr();
    // These are plain pointers. They stay usable after the handles in the loop are gone because
    // each node is held by its parent's child list, and the topmost one by tree.
    tool::array<block*> nodes;
    // Each pass puts the caption at index 0 and hangs the next node behind it, so the nested
    // option of every level is found at index 1.
    for (int i = 0; i < depth; ++i) {
        tool::handle<block> node(html::create_element(html::tag_option));
        tool::handle<block> caption(html::create_element(html::tag_caption));
        (void)caption->set_text(html::wchars(u"n", 1));
        (void)node->insert_child_raw(0, caption.ptr());
        (void)level->insert_child_raw(level->children.size(), node.ptr());
        nodes.push(node.ptr());
        level = node.ptr();
    }
    // The leaf is a text paragraph tagged as an option, the bare form that attaching has to wrap,
    // and carries the selected attribute that gives the tree its first mark.
    tool::handle<block> leaf(new html::para(html::tag_option));
    (void)leaf->set_text(html::wchars(u"leaf", 4));
    (void)leaf->attributes.set(html::attr_selected, tool::ustring(u""));
    (void)level->insert_child_raw(level->children.size(), leaf.ptr());

    html::tree_checkmarks_ctl b(html::builtin_behavior::tree_checkmarks);
    // Attaching does two things the next checks rely on: it wraps the text option and it carries
    // the leaf's mark up through the nodes.
    b.attach(nullptr, tree.ptr());
    // Fetched again from the parent, because wrapping puts an option with a text child in this
    // place; leaf must not be taken for the option any more.
    block* wrapped = level->children[1].ptr();
    EXPECT_EQ(wrapped->tag, html::tag_option);
    EXPECT_EQ(wrapped->children[0]->tag, html::tag_text);
    EXPECT_TRUE(nodes[0]->state.has(html::STATE_CHECKED)) << "the leaf's mark reaches the top";
    // The leaf was checked, so this clears it. Each node has just one option child, so the nodes
    // above end up unchecked and not mixed.
    html::tree_checkmarks_ctl::toggle_check(nullptr, tree.ptr(), wrapped, true);
    EXPECT_FALSE(nodes[0]->state.has(html::STATE_CHECKED));
    // End goes to the last option of the tree, which here is also the deepest one.
    html::event_key end(tree.ptr(), html::KEY_DOWN, VK_END, 0);
    EXPECT_TRUE(b.on_key(nullptr, tree.ptr(), end));
    EXPECT_TRUE(wrapped->state.has(html::STATE_CURRENT));
    tool::value value;
    EXPECT_TRUE(b.get_value(nullptr, tree.ptr(), value));
    // Drops the children while tree itself is still held. The plain pointers taken above must not
    // be used after this call.
    tree->release_content();
}

} // namespace

// --- Drop-down ---

namespace {

// The four controls differ in what can fill the caption: a selected option, a text from the style,
// nothing at all, and typed text. The fixed option height gives the items of an open list a
// definite place to click.
const char dropdown_page[] = R"(<html><head><style>
  body { margin: 0; }
  popup > option { height: 16px; }
  #novalue { -novalue: "pick one"; }
</style></head><body>
<select type=select-dropdown id=d>
  <option value=1>one</option><option value=2 selected>two</option><option value=3>three</option>
</select>
<select type=select-dropdown id=novalue>
  <option>red</option><option>green</option>
</select>
<select type=select-dropdown id=empty></select>
<select type=select-dropdown id=ed editable>
  <option>alpha</option><option>beta</option>
</select>
<div style="height: 300px"></div>
</body></html>)";

// The behaviour events that reach the root unhandled: the list's own change events are
// handled by the drop-down on their way, which stands in for them with its own.
class unhandled_logger : public behavior_test::event_logger {
public:
    using event_logger::event_logger;
    // An event already marked as handled is passed over without an entry. So one step of the
    // closed list leaves a single line, the drop-down's own event, and not a second one for the
    // inner list.
    bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
        return ev.is_handled() ? false : event_logger::on_event(v, e, ev);
    }
};

class Dropdown : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(dropdown_page);
    }
    // Hides the base class's load so that every page loaded by these tests gets the second logger.
    // It is attached after loading because it hangs on the root element of the page just loaded.
    void load(const char* page) {
        behavior_window::load(page);
        v()->root_element()->append_behavior(v(), new unhandled_logger(&unhandled));
    }
    // Filled through the pointer given to the logger. load does not empty it, so the entries of a
    // test that loaded twice would run together.
    lines unhandled;
    // After the control has been rebuilt, index 0 is the caption, 1 the button and 2 the popup
    // list. Other indexes are out of range.
    block* part(const char* name, int index) { return id(name)->children[index].ptr(); }
    std::string caption(const char* name) { return text_of(part(name, 0)); }
    // Tells a refused read, "(none)", from a value that was answered. Numbers come back as text,
    // so the integer 2 compares as "2".
    std::string value(const char* name) {
        tool::value out;
        if (!id(name)->get_value(v(), out)) return "(none)";
        return tool::to_utf8(out.to_string()).c_str();
    }
    // The open state is read from the popup part; the control itself carries a different state,
    // for owning a popup.
    bool open(const char* name) { return part(name, 2)->state.has(html::STATE_POPUP); }
    html::dropdown_select_ctl* behavior(const char* name) {
        return behavior_of<html::dropdown_select_ctl>(id(name));
    }
};

} // namespace

TEST_F(Dropdown, TheBareFormIsRebuiltAsCaptionButtonAndPopup) {
    block* d = id("d");
    ASSERT_EQ(d->children.size(), 3);
    EXPECT_EQ(part("d", 0)->tag, html::tag_caption);
    EXPECT_EQ(part("d", 1)->tag, html::tag_button);
    EXPECT_EQ(part("d", 2)->tag, html::tag_popup);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(part("d", i)->state.has(html::STATE_SYNTHETIC)) << i;
    // A tabindex of -1 keeps the button out of the Tab order, so the control is one stop for the
    // keyboard and not two.
    EXPECT_EQ(part("d", 1)->attributes.value_or_empty(html::attr_tabindex), tool::ustring(u"-1"));
    EXPECT_EQ(part("d", 1)->attributes.value_or_empty(html::attr_role), tool::ustring(u"dropdown"));
    // The type turns the popup into a list box, so the options inside it are handled as those of a
    // list and the drop-down works on top of it.
    EXPECT_EQ(part("d", 2)->attributes.value_or_empty(html::attr_type), tool::ustring(u"select"));
    EXPECT_EQ(part("d", 2)->children.size(), 3) << "the former children are the options";
    EXPECT_EQ(behavior("d")->class_number(), 9);
    EXPECT_EQ(caption("d"), "two");
    EXPECT_EQ(value("d"), "2");
    // The caption carries the shown option's attributes, so it can be styled like it.
    EXPECT_EQ(part("d", 0)->attributes.value_or_empty(html::attr_value), tool::ustring(u"2"));
}

// With no option selected, a no-value text wins over the first option: novalue shows "pick one"
// and not "red". A control without options and without such a text shows a single space.
TEST_F(Dropdown, TheCaptionShowsTheFirstOptionTheNoValueTextOrASpace) {
    EXPECT_EQ(caption("novalue"), "pick one");
    bool empty = false;
    // The return value says whether the question was answered, the reference carries the answer;
    // both have to be looked at.
    ASSERT_TRUE(behavior("novalue")->is_empty(id("novalue"), empty));
    EXPECT_TRUE(empty) << "no option is shown";
    EXPECT_EQ(caption("empty"), " ");
    ASSERT_TRUE(behavior("d")->is_empty(id("d"), empty));
    EXPECT_FALSE(empty);
}

TEST_F(Dropdown, AltDownOpensAndEscapeClosesRestoringTheSavedValue) {
    // Alt+Down opens the list, while Down alone steps through the options with the list closed.
    run({"focus d", "alt+key down"});
    EXPECT_TRUE(open("d"));
    EXPECT_TRUE(id("d")->state.has(html::STATE_OWNS_POPUP));
    // Hovering marks another option current; Escape undoes it.
    block* three = part("d", 2)->children[2].ptr();
    run({"at " + std::to_string(centre(three).x) + " " + std::to_string(centre(three).y)});
    EXPECT_TRUE(three->state.has(html::STATE_CURRENT));
    run({"key escape"});
    EXPECT_FALSE(open("d"));
    EXPECT_FALSE(three->state.has(html::STATE_CURRENT));
    // The hover had moved the current mark to the third option. Value and caption are back at the
    // second one, and the mark is gone from the third.
    EXPECT_EQ(value("d"), "2");
    EXPECT_EQ(caption("d"), "two");
    // Opening, hovering and cancelling post nothing. The message after << is evaluated only when
    // the check fails, so front() is not called on an empty log.
    EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(Dropdown, DownOnTheClosedListStepsWithoutOpening) {
    run({"focus d", "key down"});
    EXPECT_FALSE(open("d"));
    EXPECT_EQ(caption("d"), "three");
    EXPECT_EQ(value("d"), "3");
    // Exactly one event reaches the root unhandled for the step, sent in the name of the control
    // and not of its inner list.
    EXPECT_EQ(unhandled, lines{"selection 1 d"});
    run({"key down"});
    EXPECT_EQ(caption("d"), "three") << "the last option stays";
    // From the third option the two steps pass over the second to the first, so the earlier Down
    // at the end left no extra step behind.
    run({"key up", "key up"});
    EXPECT_EQ(caption("d"), "one");
}

TEST_F(Dropdown, TheWheelOnTheClosedListStepsThroughTheOptions) {
    gool::point p = centre(part("d", 0));
    // The pointer has to be over the control before the wheel turns. One turn of -120 moves one
    // option on, from two to three; the two turns of 120 below go back over two to one.
    run({"focus d", "at " + std::to_string(p.x) + " " + std::to_string(p.y), "wheel -120"});
    EXPECT_FALSE(open("d"));
    EXPECT_EQ(caption("d"), "three");
    run({"wheel 120", "wheel 120"});
    EXPECT_EQ(caption("d"), "one");
}

TEST_F(Dropdown, AClickOnAnItemOfTheOpenListChoosesIt) {
    block* button = part("d", 1);
    run({"at " + std::to_string(centre(button).x) + " " + std::to_string(centre(button).y)});
    run({"downat " + std::to_string(centre(button).x) + " " + std::to_string(centre(button).y),
         "up"});
    ASSERT_TRUE(open("d"));
    // The list lies under its anchor.
    EXPECT_GE(part("d", 2)->box_rect_in_view(v()).top, id("d")->box_rect_in_view(v()).bottom);
    // Looked up once the list is open, because the centre used below has to be where the open list
    // has placed the item.
    block* one = part("d", 2)->children[0].ptr();
    run({"at " + std::to_string(centre(one).x) + " " + std::to_string(centre(one).y),
         "downat " + std::to_string(centre(one).x) + " " + std::to_string(centre(one).y), "up"});
    EXPECT_FALSE(open("d"));
    EXPECT_EQ(caption("d"), "one");
    EXPECT_EQ(value("d"), "1");
    // Stops the test on an empty log, since back() needs at least one entry. Only the last event
    // is compared, so others may come before it.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "selection 0 d");
}

TEST_F(Dropdown, APressOnTheCaptionWhileOpenCloses) {
    run({"focus d", "alt+key down"});
    ASSERT_TRUE(open("d"));
    block* caption_part = part("d", 0);
    gool::point p = centre(caption_part);
    run({"at " + std::to_string(p.x) + " " + std::to_string(p.y),
         "downat " + std::to_string(p.x) + " " + std::to_string(p.y), "up"});
    // The whole click must leave the list closed: if its press closed the list and its release
    // opened it again, this check would fail.
    EXPECT_FALSE(open("d"));
    EXPECT_EQ(value("d"), "2");
}

// The caption shows the focus as its current state. A focus notice restyles the element and
// its caption only where that state changes: a notice the caption already shows (the focus
// moving inside the element, a notice sent again) keeps the resolved records.
TEST_F(Dropdown, AFocusNoticeRestylesOnlyWhereTheCaptionsStateChanges) {
    // One row per combination of the caption's earlier state and the notice. A restyle is expected
    // exactly where current_before and current_after differ.
    struct notice_case {
        bool current_before;
        uint32_t code;
        bool current_after;
        bool restyled;
    };
    const notice_case cases[] = {
        {true, html::GOT_FOCUS, true, false},
        {false, html::LOST_FOCUS, false, false},
        {false, html::GOT_FOCUS, true, true},
        {true, html::LOST_FOCUS, false, true},
    };
    html::dropdown_select_ctl* b = behavior("d");
    ASSERT_NE(b, nullptr);
    block* d = id("d");
    block* caption_part = part("d", 0);
    for (const notice_case& c : cases) {
        caption_part->state.set_bits(html::STATE_CURRENT, c.current_before);
        // The order matters: the state is set by hand, pending updates are flushed, then the
        // counter is zeroed. Requests left from the setup or from the row before would otherwise
        // be counted as the notice's own.
        v()->updates.flush(*v());
        v()->updates.update_requests = 0;
        html::event_focus notice(d, c.code, 0, false);
        EXPECT_TRUE(b->on_focus(v(), d, notice));
        EXPECT_EQ(caption_part->state.has(html::STATE_CURRENT), c.current_after) << c.code;
        // A restyle asks for the caption's update.
        EXPECT_EQ(v()->updates.update_requests != 0, c.restyled) << c.code;
    }
    // The notices of a real focus move still mark and clear the caption.
    caption_part->state.set_bits(html::STATE_CURRENT, false);
    run({"focus d"});
    EXPECT_TRUE(caption_part->state.has(html::STATE_CURRENT));
    // Moving the focus to another control is what sends the first one its loss notice.
    run({"focus novalue"});
    EXPECT_FALSE(caption_part->state.has(html::STATE_CURRENT));
}

TEST_F(Dropdown, AnEditableCaptionAnswersItsTypedValue) {
    html::dropdown_select_ctl* b = behavior("ed");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->is_editable(id("ed")));
    EXPECT_FALSE(b->is_focusable(id("ed")));
    EXPECT_EQ(value("ed"), "alpha");
    run({"focus ed"});
    (void)part("ed", 0)->set_value(v(), tool::value::make_string(u"typed"));
    // The typed text matches neither alpha nor beta, so the value comes from the caption and not
    // from the list's selected option.
    EXPECT_EQ(value("ed"), "typed");
    // With no selection the caption's text is empty.
    for (tool::handle<block>& o : part("ed", 2)->children)
        o->state.clear(html::STATE_CHECKED);
    html::block* list = part("ed", 2);
    list->attributes.set(html::attr_novalue, tool::ustring(u"x"));
    // Both the list and the control now have a no-value text, and the caption must still come out
    // as an empty string. It is not the single space of a control without options either.
    id("ed")->attributes.set(html::attr_novalue, tool::ustring(u"nothing"));
    (void)b->update_caption(v(), id("ed"));
    EXPECT_EQ(caption("ed"), "");
    bool empty = false;
    ASSERT_TRUE(b->is_empty(id("ed"), empty));
    EXPECT_TRUE(empty);
}

// --- Scrolling the list box ---

namespace {

// Without borders, padding and margins, five options of 20px fill the 100px box exactly, so scroll
// positions of whole options are multiples of 20. Fifty options make a content height of 1000.
const char scrolling_page[] = R"(<html><head><style>
  body { margin: 0; }
  select { height: 100px; width: 120px; border: none; padding: 0; }
  option { height: 20px; padding: 0; margin: 0; }
  options:collapsed > option { display: none; }
</style></head><body><select type=select id=l>%OPTIONS%</select>
<select type=select id=t>
  <options id=node><caption>node</caption><option id=inner>inner</option></options>
</select></body></html>)";

class ListScrolling : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        std::string page = scrolling_page;
        std::string options;
        for (int i = 0; i < 50; ++i)
            options += "<option>item " + std::to_string(i) + "</option>";
        // 9 is the length of the placeholder, so the whole of it is replaced.
        page.replace(page.find("%OPTIONS%"), 9, options);
        load(page.c_str());
    }
    int scrolled() { return id("l")->scroll_position().y; }
    // Sends the scroll code straight to the element, then lets time pass, so that the position is
    // read after the scroll has settled.
    void scroll(uint32_t code) {
        html::event_scroll e(id("l"), code, true, 0);
        (void)id("l")->on_scroll(v(), e);
        run({"wait 1000"});
    }
};

} // namespace

TEST_F(ListScrolling, StepsAndPagesGoByWholeOptions) {
    const struct {
        uint32_t code;
        int after;
    } steps[] = {
        {html::SCROLL_STEP_PLUS, 20},  // to the first visible option's bottom
        {html::SCROLL_STEP_PLUS, 40},  //
        {html::SCROLL_STEP_MINUS, 20}, // to the top of the option before the first visible
        {html::SCROLL_PAGE_PLUS, 140}, // past the run of visible options and the cut one
        {html::SCROLL_PAGE_MINUS, 40}, // to the first option not above a page back
        {html::SCROLL_PAGE_MINUS, 0},  //
        {html::SCROLL_STEP_MINUS, 0},  // clamped at the top
    };
    // Each row starts from the position the one before it left, so the order of the table is part
    // of the expectation. From 20 a page forward passes the five options up to 120 and the next
    // one, to 140; a page back takes off 100 and gives 40.
    for (const auto& s : steps) {
        scroll(s.code);
        EXPECT_EQ(scrolled(), s.after) << s.code;
    }
    // Thirty pages would go far beyond the content, so the final position shows the clamp at the
    // lower end.
    for (int i = 0; i < 30; ++i)
        scroll(html::SCROLL_PAGE_PLUS);
    EXPECT_EQ(scrolled(), 1000 - 100) << "clamped at the content height less the client height";
}

TEST_F(ListScrolling, TheHeldButtonBelowTheListScrollsItOnTicks) {
    gool::rect box = id("l")->box_rect_in_view(v());
    // The press lands 10px below the top, inside the first option, and the pointer then rests 30px
    // below the box. No further move follows, so whatever scrolls during the wait comes from the
    // timer.
    int x = (box.left + box.right) / 2;
    run({"at " + std::to_string(x) + " " + std::to_string(box.top + 10),
         "downat " + std::to_string(x) + " " + std::to_string(box.top + 10),
         "at " + std::to_string(x) + " " + std::to_string(box.bottom + 30), "wait 600"});
    // The distance depends on how many ticks fall into the wait, so only the fact of scrolling is
    // checked.
    EXPECT_GT(scrolled(), 0);
    // Ends the hold, so the test does not finish with the button still down.
    run({"up"});
}

TEST_F(ListScrolling, ADropOnAnOptionExpandsItsNode) {
    block* node = id("node");
    ASSERT_TRUE(node->state.has(html::STATE_COLLAPSED));
    html::select_ctl* b = behavior_of<html::select_ctl>(id("t"));
    ASSERT_NE(b, nullptr);
    // Built as a mouse event aimed at the inner option, then given the drop code. The option is
    // hidden while its node is collapsed, so the event goes directly to the behaviour and not
    // through the pointer.
    html::event_mouse drop(id("inner"), 0, 0, 0, 0);
    drop.event_code = html::DROP;
    EXPECT_TRUE(b->on_mouse(v(), id("t"), drop));
    // The node's state and the event are checked only after this short wait, as they need not be
    // there when on_mouse returns.
    run({"wait 30"});
    EXPECT_TRUE(node->state.has(html::STATE_EXPANDED));
    // The drop posts one selection event and no state event for the expansion.
    EXPECT_EQ(events, lines{"selection 0 t"});
}
