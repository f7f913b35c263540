// Live elements of a rich-text editor's widgets on a page, through the window's clipboard and
// keys: a pasted form control gets a plain live element (its style and behaviour-bearing
// attributes dropped unless the host sets VANTLE_LIVE_WIDGETS), a foreign widget stays a
// placeholder, and a control loaded in the editor's value shows as a live edit box.
#include "tests/behaviors/behavior_fixtures.h"

#include "core/tool_utf.h"
#include "dom/html_attributes.h"
#include "dom/html_tags.h"
#include "editors/richtext_editor.h"
#include "platform/user32/host_windows.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_nodes.h"
#include "tests/support/png_io.h"
#include "view/clipboard/clipboard.h"
#include "view/editor_options.h"

#include <cstring>
#include <string>

#include <unistd.h>

namespace {

using behavior_test::behavior_window;
using html::block;

const char page[] = R"(<html><head><style>
  body { margin: 0; }
  richtext { width: 320px; height: 140px; font-family: "Tahoma"; }
</style></head><body>
<richtext id=rt value="<p>Hello</p>"></richtext>
</body></html>)";

class EditorLiveWidgets : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        ASSERT_TRUE(html::clipboard_empty());
        load(page);
        attach_editor();
    }
    void TearDown() override {
        (void)html::clipboard_empty();
        html::set_editor_option(v(), html::editor_live_widgets, false);
        behavior_window::TearDown();
    }
    void attach_editor() {
        editor = nullptr;
        for (tool::handle<html::ctl> b = id("rt")->behaviors; b; b = b->next)
            if (auto* r = dynamic_cast<richtext_editor*>(b.ptr())) editor = r;
        ASSERT_NE(editor, nullptr);
    }
    void ctrl(UINT key) {
        (void)host_key(VK_CONTROL, true);
        press_key(key);
        (void)host_key(VK_CONTROL, false);
        run_for(posted_work_delay);
    }
    void paste_html(const std::string& html) {
        tool::array<uint8_t> bytes = html::clipboard_html_format_text(
            reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), false);
        ASSERT_GT(bytes.size(), 0);
        ASSERT_TRUE(html::clipboard_write_html_bytes(bytes.head(), bytes.size() - 1));
        run({"click rt"});
        ctrl('V');
    }
    // The editor element's children of the tag (its live widget elements).
    std::vector<block*> live_children(const char* tag) {
        std::vector<block*> out;
        block* e = id("rt");
        for (int i = 0; i < e->children.size(); ++i) {
            block* c = e->children[i];
            if (c && html::tag_name_by_id(c->tag) == tool::string(tag)) out.push_back(c);
        }
        return out;
    }
    // The document's widget nodes.
    std::vector<rubric::widget*> widget_nodes() {
        std::vector<rubric::widget*> out;
        tool::array<tool::handle<rubric::node>> list;
        (void)editor->document()->list_widgets(list);
        for (rubric::node* n : list)
            out.push_back(static_cast<rubric::widget*>(n));
        return out;
    }
    static bool has_attribute(block* e, const char* name) {
        tool::ustring value;
        return e->attributes.get(uint32_t(html::attribute_id_by_cstr(name)), value);
    }
    static bool has_behavior(block* e, const char* name) {
        for (tool::handle<html::ctl> b = e->behaviors; b; b = b->next)
            if (b->name() == tool::string(name)) return true;
        return false;
    }

    richtext_editor* editor = nullptr;
};

const char styled_input[] =
    "<p>a <input id=pasted type=text value=\"in\" style=\"behavior:button; color:red\" "
    "behavior=\"button\" prototype=\"Thing\"> b</p>";

// A pasted input whose style names a behaviour gets a live element with neither the style nor
// the behaviour- and prototype-bearing attributes, and so no button behaviour.
TEST_F(EditorLiveWidgets, APastedStyledInputGetsAPlainLiveElement) {
    paste_html(styled_input);
    std::vector<block*> live = live_children("input");
    ASSERT_EQ(live.size(), 1u);
    block* input = live[0];
    EXPECT_FALSE(has_attribute(input, "style"));
    EXPECT_FALSE(has_attribute(input, "behavior"));
    EXPECT_FALSE(has_attribute(input, "prototype"));
    EXPECT_TRUE(has_attribute(input, "value"));
    EXPECT_FALSE(has_behavior(input, "button"));
    std::vector<rubric::widget*> nodes = widget_nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->live.ptr(), input);
}

// With the host's VANTLE_LIVE_WIDGETS the live element is a copy of every attribute.
TEST_F(EditorLiveWidgets, WithTheOptionThePastedInputKeepsItsAttributes) {
    html::set_editor_option(v(), html::editor_live_widgets, true);
    paste_html(styled_input);
    std::vector<block*> live = live_children("input");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_TRUE(has_attribute(live[0], "style"));
    EXPECT_TRUE(has_attribute(live[0], "behavior"));
    EXPECT_TRUE(has_attribute(live[0], "prototype"));
}

// A foreign widget gets no live element: it stays a placeholder node.
TEST_F(EditorLiveWidgets, APastedForeignWidgetStaysAPlaceholder) {
    paste_html("<p>a <widget type=\"x\" value=\"W\"></widget> b</p>");
    EXPECT_TRUE(live_children("widget").empty());
    std::vector<rubric::widget*> nodes = widget_nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->live.ptr(), nullptr);
}

// Loading new content removes the live elements of the old document; detaching the editor
// removes the rest, and the nodes let go of them.
TEST_F(EditorLiveWidgets, ReloadingAndDetachingRemoveTheLiveElements) {
    paste_html(styled_input);
    ASSERT_EQ(live_children("input").size(), 1u);
    ASSERT_TRUE(editor->set_editor_text(v(), id("rt"), tool::ustring(u"<p>plain</p>")));
    EXPECT_TRUE(live_children("input").empty());
    ASSERT_TRUE(editor->set_editor_text(v(), id("rt"),
                                        tool::ustring(u"<p>x <input type=text value=y></p>")));
    ASSERT_EQ(live_children("input").size(), 1u);
    std::vector<rubric::widget*> nodes = widget_nodes();
    ASSERT_EQ(nodes.size(), 1u);
    tool::handle<rubric::widget> node(nodes[0]);
    id("rt")->detach_all_behaviors(v());
    EXPECT_TRUE(live_children("input").empty());
    EXPECT_EQ(node->live.ptr(), nullptr);
}

// Deleting the widget takes its element out of the editor's element; undoing brings it back.
TEST_F(EditorLiveWidgets, DeletingTheWidgetRemovesItsElementAndUndoRestoresIt) {
    paste_html(styled_input);
    ASSERT_EQ(live_children("input").size(), 1u);
    ctrl('A');
    press_key(VK_DELETE);
    run_for(posted_work_delay);
    v()->update_now();
    tool::value text;
    ASSERT_TRUE(id("rt")->behaviors->get_value(v(), id("rt"), text));
    ASSERT_EQ(std::string(tool::to_utf8(text.to_string()).c_str()).find("input"), std::string::npos)
        << tool::to_utf8(text.to_string()).c_str();
    EXPECT_TRUE(live_children("input").empty());
    ctrl('Z');
    v()->update_now();
    EXPECT_EQ(live_children("input").size(), 1u);
}

// A text input in the loaded value shows as a live edit box where the widget stands.
TEST_F(EditorLiveWidgets, ALoadedTextInputShowsAsALiveEditBox) {
    load("<html><head><style>body { margin: 0; } richtext { width: 320px; height: 140px; "
         "font-family: \"Tahoma\"; }</style></head><body><richtext id=rt value=\"<p>Name: "
         "<input type=text value='typed here'> end</p>\"></richtext></body></html>");
    attach_editor();
    std::vector<block*> live = live_children("input");
    ASSERT_EQ(live.size(), 1u);
    v()->update_now();
    host_image picture;
    ASSERT_TRUE(host_window_image(window, false, picture));
    std::string path =
        test_support::output_path("editor_live_input_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(test_support::write_png(path, picture.width, picture.height,
                                        reinterpret_cast<const uint8_t*>(picture.pixels.data()),
                                        ptrdiff_t(picture.width) * 4,
                                        test_support::png_alpha::ignore));
    // The live box sits inside the editor, right of the text before it.
    auto in_view = [&](block* e) {
        gool::rect b = e->border_box(v());
        return gool::rect(e->position_in_view(v()), gool::size(b.width(), b.height()));
    };
    gool::rect editor_box = in_view(id("rt"));
    gool::rect box = in_view(live[0]);
    EXPECT_GT(box.width(), 20);
    EXPECT_GT(box.height(), 8);
    EXPECT_GT(box.left, editor_box.left + 20);
    EXPECT_GE(box.top, editor_box.top);
    EXPECT_LE(box.bottom, editor_box.bottom + 1);
}

} // namespace
