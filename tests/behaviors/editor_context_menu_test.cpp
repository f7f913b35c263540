// The editors' context menus opened by the view on a right click: the rich-text menu's items
// (its "Paste special" submenu and "Cells:" group) and the text menu, loaded from the master
// sheet's resources, and their states set by the editor as the menu opens.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/menu_ctl.h"
#include "core/tool_utf.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "editors/richtext_editor.h"
#include "view/clipboard/clipboard.h"

#include <string>

namespace {

using behavior_test::behavior_window;
using html::block;

const char page[] = R"(<html><head><style>
  body { margin: 0; }
  richtext, textarea { width: 300px; height: 100px; font-family: "Tahoma"; }
</style></head><body>
<richtext id=rt value="<p>Hello</p><table><tr><td>a</td><td>b</td></tr></table>"></richtext>
<textarea id=ta>plain</textarea>
</body></html>)";

// Keeps the menu of each CONTEXT_MENU_SETUP on its way down to the target.
class menu_catcher : public html::ctl {
public:
    tool::string name() const override { return tool::string(" menu catcher"); }
    int class_number() const override { return 1; }
    bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
        (void)v;
        (void)e;
        if (ev.code() == (html::CONTEXT_MENU_SETUP | html::SINKING)) menu = ev.source;
        return false;
    }
    tool::handle<block> menu;
};

class EditorContextMenu : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        ASSERT_TRUE(html::clipboard_empty());
        load(page);
        catcher = new menu_catcher();
        v()->root_element()->append_behavior(v(), catcher.ptr());
        editor = behavior_test::behavior_of<richtext_editor>(id("rt"));
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        (void)html::clipboard_empty();
        behavior_window::TearDown();
    }
    // Right-clicks the element and answers the menu the view opened for it.
    block* open_menu_on(const char* name) {
        catcher->menu = nullptr;
        gool::point c = centre(id(name));
        move_to(c.x, c.y);
        run_for(posted_work_delay);
        EXPECT_TRUE(v()->on_context_menu(c.x, c.y));
        run_for(posted_work_delay);
        return catcher->menu.ptr();
    }
    block* close_and_reopen(const char* name) {
        press_key(VK_ESCAPE);
        run_for(posted_work_delay);
        return open_menu_on(name);
    }
    static block* item(block* menu, const char* command) {
        std::string selector = std::string("[command='") + command + "']";
        tool::ustring wide(selector.c_str());
        return html::select_first(menu, html::wchars(wide.c_str(), wide.length()));
    }
    static bool disabled(block* menu, const char* command) {
        block* i = item(menu, command);
        EXPECT_NE(i, nullptr) << command;
        return i && i->state.has(html::STATE_DISABLED);
    }
    static bool marked(block* menu) {
        static const uint32_t id = uint32_t(html::attribute_id_by_cstr("has-cell-selection"));
        tool::ustring value;
        return menu->attributes.get(id, value);
    }
    static std::string text_of(block* e) {
        tool::ustring t;
        e->get_text(t);
        return tool::to_utf8(t).c_str();
    }

    tool::handle<menu_catcher> catcher;
    richtext_editor* editor = nullptr;
};

TEST_F(EditorContextMenu, TheRichTextMenuHoldsItsItemsThePasteSpecialSubmenuAndTheCellsGroup) {
    block* menu = open_menu_on("rt");
    ASSERT_NE(menu, nullptr);
    for (const char* c :
         {"richtext:undo", "richtext:cut", "richtext:copy", "richtext:paste", "richtext:selectall",
          "richtext:paste-plain-text", "richtext:paste-text-as-html",
          "richtext:paste-html-no-tables", "richtext:merge-cells", "richtext:split-cells-by-rows",
          "richtext:split-cells-by-cols"})
        EXPECT_NE(item(menu, c), nullptr) << c;
    // The three paste variants sit in the submenu of the "Paste special" item.
    block* special = html::select_first(menu, html::wchars(u".paste-special", 14));
    ASSERT_NE(special, nullptr);
    EXPECT_NE(text_of(special).find("Paste special"), std::string::npos);
    for (const char* c : {"richtext:paste-plain-text", "richtext:paste-text-as-html",
                          "richtext:paste-html-no-tables"})
        EXPECT_TRUE(item(menu, c)->is_inside(special, false)) << c;
    // The cell commands are grouped under "Cells:".
    block* cells = html::select_first(menu, html::wchars(u".cell-selection", 15));
    ASSERT_NE(cells, nullptr);
    EXPECT_NE(text_of(cells).find("Cells:"), std::string::npos);
    EXPECT_TRUE(item(menu, "richtext:merge-cells")->is_inside(cells, false));
}

TEST_F(EditorContextMenu, TheItemsFollowTheSelectionTheHistoryAndTheClipboard) {
    // Caret at the start, nothing typed, an empty clipboard.
    editor->navigate(10, false, true, true);
    block* menu = open_menu_on("rt");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(disabled(menu, "richtext:cut"));
    EXPECT_TRUE(disabled(menu, "richtext:copy"));
    EXPECT_TRUE(disabled(menu, "richtext:paste"));
    EXPECT_TRUE(disabled(menu, "richtext:undo"));
    EXPECT_TRUE(disabled(menu, "richtext:paste-plain-text"));
    EXPECT_TRUE(disabled(menu, "richtext:paste-text-as-html"));
    EXPECT_FALSE(marked(menu));
    EXPECT_TRUE(disabled(menu, "richtext:split-cells-by-rows"));

    // A word selected and copied: cut, copy, paste and the paste variants come alive.
    editor->navigate(11, true, true, true);
    ASSERT_TRUE(editor->execute_command(v(), id("rt"), tool::ustring(u"richtext:copy")));
    menu = close_and_reopen("rt");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(disabled(menu, "richtext:cut"));
    EXPECT_FALSE(disabled(menu, "richtext:copy"));
    EXPECT_FALSE(disabled(menu, "richtext:paste"));
    EXPECT_FALSE(disabled(menu, "richtext:paste-plain-text"));
    EXPECT_FALSE(disabled(menu, "richtext:paste-html-no-tables"));
    EXPECT_FALSE(disabled(menu, "richtext:paste-text-as-html"));

    // Plain text only on the clipboard: text as HTML, but no HTML variants.
    ASSERT_TRUE(html::clipboard_empty());
    ASSERT_TRUE(html::clipboard_write_text(u"words", 5));
    menu = close_and_reopen("rt");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(disabled(menu, "richtext:paste"));
    EXPECT_TRUE(disabled(menu, "richtext:paste-plain-text"));
    EXPECT_TRUE(disabled(menu, "richtext:paste-html-no-tables"));
    EXPECT_FALSE(disabled(menu, "richtext:paste-text-as-html"));
}

TEST_F(EditorContextMenu, ACaretInACellShowsTheCellsGroupWithSplittingEnabled) {
    editor->navigate(10, false, true, true);
    for (int i = 0; i < 8 && !editor->current_object(64); ++i)
        editor->navigate(0, false, true, true);
    ASSERT_NE(editor->current_object(64), nullptr);
    block* menu = open_menu_on("rt");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(marked(menu));
    EXPECT_FALSE(disabled(menu, "richtext:split-cells-by-rows"));
    EXPECT_FALSE(disabled(menu, "richtext:split-cells-by-cols"));
    EXPECT_TRUE(disabled(menu, "richtext:merge-cells"));
    // Back in the paragraph the group goes again.
    editor->navigate(10, false, true, true);
    menu = close_and_reopen("rt");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(marked(menu));
}

TEST_F(EditorContextMenu, TheTextAreaOpensTheTextMenu) {
    block* menu = open_menu_on("ta");
    ASSERT_NE(menu, nullptr);
    for (const char* c :
         {"richtext:undo", "richtext:cut", "richtext:copy", "richtext:paste", "richtext:selectall"})
        EXPECT_NE(item(menu, c), nullptr) << c;
    EXPECT_EQ(item(menu, "richtext:merge-cells"), nullptr);
    EXPECT_EQ(html::select_first(menu, html::wchars(u".paste-special", 14)), nullptr);
    // Nothing selected and nothing on the clipboard.
    EXPECT_TRUE(disabled(menu, "richtext:copy"));
    EXPECT_TRUE(disabled(menu, "richtext:paste"));
}

// A chosen item sends its command to the editor, which takes it from its own menu (and from its
// toolbar), not from any other element.
TEST_F(EditorContextMenu, AChosenItemRunsItsCommand) {
    editor->navigate(10, false, true, true);
    editor->navigate(11, true, true, true);
    block* menu = open_menu_on("rt");
    ASSERT_NE(menu, nullptr);
    html::menu_ctl* m = html::menu_ctl::of(menu);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->activate_item(v(), menu, item(menu, "richtext:cut"), true));
    run_for(posted_work_delay);
    tool::value value;
    ASSERT_TRUE(id("rt")->behaviors->get_value(v(), id("rt"), value));
    EXPECT_EQ(std::string(tool::to_utf8(value.to_string()).c_str()).find("Hello"),
              std::string::npos);
    tool::ustring cut;
    EXPECT_TRUE(html::clipboard_read_text(cut));
    EXPECT_NE(std::string(tool::to_utf8(cut).c_str()).find("Hello"), std::string::npos);
}

} // namespace
