// The rich-text toolbar in a window view: the button state table from an editor view's
// selection (a preformatted block, bold text, a table cell), the context menu's states, two
// editors naming one toolbar, and a press on a button reaching the editor as a link event.
#include "tests/behaviors/behavior_fixtures.h"

#include "core/tool_utf.h"
#include "dom/html_state.h"
#include "editors/richtext_toolbar.h"
#include "tests/support/recording_editor_view.h"

#include <cstring>

namespace {

using behavior_test::behavior_window;
using html::block;
using html::STATE_CHECKED;
using html::STATE_DISABLED;

const char toolbar_page[] =
    "<html><body><div id=tb>"
    "<button id=undo command='richtext:undo'>u</button>"
    "<button id=copy command='richtext:copy'>c</button>"
    "<button id=cut command='richtext:cut'>x</button>"
    "<button id=h1 command='richtext:h1'>h</button>"
    "<button id=p command='richtext:p'>p</button>"
    "<button id=pre command='richtext:pre'>pre</button>"
    "<button id=strong command='richtext:strong'>b</button>"
    "<button id=em command='richtext:em'>i</button>"
    "<button id=ul command='richtext:li-ul'>ul</button>"
    "<button id=merge command='richtext:merge-cells'>m</button>"
    "<button id=split command='richtext:split-cells-by-rows'>s</button>"
    "<span id=plain>no command</span>"
    "</div><div id=e1 toolbar='#tb'>one</div><div id=e2 toolbar='#tb'>two</div>"
    "<div id=menu><li id=mcut command='richtext:cut'>Cut</li>"
    "<li id=mmerge command='richtext:merge-cells'>Merge</li>"
    "<li id=msplit command='richtext:split-cells-by-cols'>Split</li></div>"
    "<div id=lonely toolbar='#nothing'></div></body></html>";

// Records the commands of the link events that reach the editor element.
class link_log : public html::ctl {
public:
    explicit link_log(std::vector<std::string>* to) : log(to) {}
    tool::string name() const override { return tool::string(" link log"); }
    int class_number() const override { return 1; }
    bool on_link(html::view*, block*, html::event_link& e) override {
        if (e.event_code & html::SINKING) return false;
        block* from = e.target ? e.target.ptr() : nullptr;
        log->push_back(
            from ? tool::to_utf8(from->attributes.value_or_empty(html::attr_command)).c_str()
                 : "?");
        return true;
    }
    std::vector<std::string>* log;
};

class RichtextToolbar : public behavior_window {
protected:
    bool has(const char* element, uint64_t bits) { return id(element)->state.has(bits); }

    // An editable editor view over the HTML, laid out, with the caret at the start (and, with
    // select_all, the whole document selected).
    void edit(const std::string& html, bool select_all) {
        editor.load(tool::string(), reinterpret_cast<const uint8_t*>(html.data()), int(html.size()),
                    true);
        editor.set_viewport_size(400, 200);
        (void)editor.on_focus(true, false);
        editor.navigate(10, false, true, true);
        if (select_all) editor.navigate(11, true, true, true);
    }
    html::editor_button_facts facts() {
        return html::button_facts_of(editor, editor.is_editable(), false, false);
    }

    recording_editor_view editor;
};

TEST_F(RichtextToolbar, InAPreformattedBlockTheBlockButtonsAreDisabledAndPreChecked) {
    load(toolbar_page);
    edit("<html><body><pre>some code</pre></body></html>", false);
    html::apply_toolbar_states(v(), id("tb"), facts());
    for (const char* name : {"h1", "p", "ul"})
        EXPECT_TRUE(has(name, STATE_DISABLED)) << name;
    EXPECT_FALSE(has("pre", STATE_DISABLED));
    EXPECT_TRUE(has("pre", STATE_CHECKED));
    // Inline formatting stays available; nothing is selected, so nothing to copy or cut.
    EXPECT_FALSE(has("strong", STATE_DISABLED));
    EXPECT_TRUE(has("copy", STATE_DISABLED));
    EXPECT_TRUE(has("cut", STATE_DISABLED));
    EXPECT_TRUE(has("undo", STATE_DISABLED));
}

TEST_F(RichtextToolbar, BoldTextChecksStrongAndAParagraphChecksP) {
    load(toolbar_page);
    edit("<html><body><p><b>bold</b></p></body></html>", true);
    html::apply_toolbar_states(v(), id("tb"), facts());
    EXPECT_TRUE(has("strong", STATE_CHECKED)); // B counts as STRONG
    EXPECT_FALSE(has("em", STATE_CHECKED));
    EXPECT_TRUE(has("p", STATE_CHECKED));
    EXPECT_FALSE(has("p", STATE_DISABLED));
    EXPECT_FALSE(has("pre", STATE_CHECKED));
    EXPECT_FALSE(has("copy", STATE_DISABLED));
    EXPECT_FALSE(has("cut", STATE_DISABLED));
    // Leaving the bold text for a plain paragraph clears the check again.
    edit("<html><body><p>plain</p></body></html>", true);
    html::apply_toolbar_states(v(), id("tb"), facts());
    EXPECT_FALSE(has("strong", STATE_CHECKED));
    // A read-only editor disables the formatting buttons.
    editor.drop_undo_stack();
    html::apply_toolbar_states(v(), id("tb"), facts());
    EXPECT_TRUE(has("strong", STATE_DISABLED));
    EXPECT_TRUE(has("p", STATE_DISABLED));
    EXPECT_TRUE(has("cut", STATE_DISABLED));
}

TEST_F(RichtextToolbar, ACaretInACellEnablesSplittingAndMarksTheMenu) {
    load(toolbar_page);
    edit("<html><body><p>x</p><table><tr><td>a</td><td>b</td></tr></table></body></html>", false);
    // The caret steps on from the paragraph into the first cell.
    for (int i = 0; i < 4 && !editor.current_object(64); ++i)
        editor.navigate(0, false, true, true);
    html::editor_button_facts f = facts();
    EXPECT_TRUE(f.caret_in_cell);
    html::apply_toolbar_states(v(), id("tb"), f);
    EXPECT_FALSE(has("split", STATE_DISABLED));
    EXPECT_TRUE(has("merge", STATE_DISABLED));

    static const uint32_t marked = uint32_t(html::attribute_id_by_cstr("has-cell-selection"));
    html::apply_context_menu_states(v(), id("menu"), f);
    tool::ustring value;
    EXPECT_TRUE(id("menu")->attributes.get(marked, value));
    EXPECT_FALSE(has("msplit", STATE_DISABLED));
    EXPECT_TRUE(has("mmerge", STATE_DISABLED));
    EXPECT_TRUE(has("mcut", STATE_DISABLED));
    // Out of the table the attribute goes again.
    edit("<html><body><p>text</p></body></html>", true);
    html::apply_context_menu_states(v(), id("menu"), facts());
    EXPECT_FALSE(id("menu")->attributes.get(marked, value));
    EXPECT_TRUE(has("msplit", STATE_DISABLED));
    EXPECT_FALSE(has("mcut", STATE_DISABLED));
}

TEST_F(RichtextToolbar, TwoEditorsShareTheToolbarThatServesTheLastToAttach) {
    load(toolbar_page);
    html::richtext_toolbar* first = html::attach_richtext_toolbar(v(), id("e1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->element, id("tb"));
    EXPECT_EQ(first->editor, id("e1"));
    EXPECT_EQ(id("tb")->find_behavior("richtext-tools"), first);
    html::richtext_toolbar* second = html::attach_richtext_toolbar(v(), id("e2"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->editor, id("e2"));
    // No attribute, or a selector that matches nothing: no toolbar.
    EXPECT_EQ(html::attach_richtext_toolbar(v(), id("menu")), nullptr);
    EXPECT_EQ(html::attach_richtext_toolbar(v(), id("lonely")), nullptr);
}

TEST_F(RichtextToolbar, APressOnACommandButtonReachesTheEditorAsALink) {
    load(toolbar_page);
    std::vector<std::string> links;
    id("e1")->append_behavior(v(), new link_log(&links));
    ASSERT_NE(html::attach_richtext_toolbar(v(), id("e1")), nullptr);
    run({"click strong", "click plain"});
    std::string all;
    for (auto& x : events)
        all += x + "; ";
    ASSERT_EQ(links.size(), 1u) << all;
    EXPECT_EQ(links[0], "richtext:strong");
}

} // namespace

namespace {

// Counts the EDIT_VALUE_CHANGED events that bubble up to the root.
class value_changes : public html::ctl {
public:
    explicit value_changes(int* to) : count(to) {}
    tool::string name() const override { return tool::string(" value log"); }
    int class_number() const override { return 1; }
    bool on_event(html::view*, block*, html::event_behavior& e) override {
        if (!(e.code() & html::SINKING) && e.plain_code() == html::EDIT_VALUE_CHANGED) ++*count;
        return false;
    }
    int* count;
};

// The editor page's editor and toolbar: Ctrl+A, Ctrl+B makes the text bold, the value changes
// with EDIT_VALUE_CHANGED posted, and the strong button shows checked.
TEST_F(RichtextToolbar, AfterControlBTheStrongButtonOfTheEditorsToolbarIsChecked) {
    load("<html><body><div id=tb><button id=strong command='richtext:strong'>B</button>"
         "<button id=ul command='richtext:li-ul'>ul</button></div>"
         "<richtext id=ed toolbar='#tb' value='<p>Hello</p>' style='width:300px;height:100px'>"
         "</richtext></body></html>");
    int changes = 0;
    v()->root_element()->append_behavior(v(), new value_changes(&changes));
    tool::value before;
    ASSERT_TRUE(id("ed")->find_editor_behavior()->get_value(v(), id("ed"), before));
    run({"click ed"});
    EXPECT_FALSE(has("strong", STATE_CHECKED));
    (void)host_key(VK_CONTROL, true);
    press_key('A');
    press_key('B');
    (void)host_key(VK_CONTROL, false);
    run_for(posted_work_delay);
    EXPECT_TRUE(has("strong", STATE_CHECKED));
    tool::value after;
    ASSERT_TRUE(id("ed")->find_editor_behavior()->get_value(v(), id("ed"), after));
    EXPECT_NE(tool::to_utf8(after.to_string()), tool::to_utf8(before.to_string()));
    EXPECT_GT(changes, 0);
}

} // namespace
