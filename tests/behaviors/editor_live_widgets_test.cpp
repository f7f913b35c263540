// Live elements of a rich-text editor's widgets on a page, through the window's clipboard and
// keys: a pasted form control gets a plain live element (its style and behaviour-bearing
// attributes dropped unless the host sets VANTLE_LIVE_WIDGETS), a foreign widget stays a
// placeholder, and a control loaded in the editor's value shows as a live edit box; a select's
// options and a block widget's content become the live element's children while the nodes
// keep them for saving; a deleted widget's element is hidden, with its state, until undone.
#include "tests/behaviors/behavior_fixtures.h"

#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_attributes.h"
#include "dom/html_select.h"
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
        editor = behavior_test::behavior_of<richtext_editor>(id("rt"));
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
    // The window's picture written for a person under the name; false when it could not be.
    bool write_window_png(const std::string& name) {
        v()->update_now();
        host_image picture;
        if (!host_window_image(window, false, picture)) return false;
        std::string path =
            test_support::output_path(name + "_" + std::to_string(::getpid()) + ".png");
        return test_support::write_png(path, picture.width, picture.height,
                                       reinterpret_cast<const uint8_t*>(picture.pixels.data()),
                                       ptrdiff_t(picture.width) * 4,
                                       test_support::png_alpha::ignore);
    }
    // The element's border box in view coordinates.
    gool::rect in_view(block* e) {
        gool::rect b = e->border_box(v());
        return gool::rect(e->position_in_view(v()), gool::size(b.width(), b.height()));
    }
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

// Deleting the widgets hides their elements, which stay children of the editor's element with
// their state (the chosen option, the edited text); undoing shows them again where the widgets
// stand, redoing hides them again.
TEST_F(EditorLiveWidgets, DeletedWidgetsKeepTheirHiddenElementsAndStateThroughUndoAndRedo) {
    ASSERT_TRUE(editor->set_editor_text(
        v(), id("rt"),
        tool::ustring(u"<p>a <input type=text value=in> <select><option>one</option><option "
                      u"selected>two</option></select> b</p>")));
    v()->update_now();
    std::vector<block*> inputs = live_children("input"), selects = live_children("select");
    ASSERT_EQ(inputs.size(), 1u);
    ASSERT_EQ(selects.size(), 1u);
    tool::handle<block> input(inputs[0]), select(selects[0]);
    ASSERT_TRUE(input->behaviors && select->behaviors);
    ASSERT_TRUE(input->behaviors->set_value(v(), input, tool::value::make_string(u"edited")));
    ASSERT_TRUE(select->behaviors->set_value(v(), select, tool::value::make_string(u"one")));
    gool::point input_at = input->content_origin, select_at = select->content_origin;
    auto shown = [&](block* e) {
        return e->parent == id("rt") && e->get_style(v())->rect.display != html::display_none;
    };
    auto hidden = [&](block* e) {
        return e->parent == id("rt") && e->get_style(v())->rect.display == html::display_none;
    };
    auto value_of = [&](block* e) {
        tool::value value;
        if (!e->behaviors) return std::string("(no behaviour)");
        EXPECT_TRUE(e->behaviors->get_value(v(), e, value));
        return std::string(tool::to_utf8(value.to_string()).c_str());
    };
    ASSERT_TRUE(shown(input) && shown(select));
    run({"click rt"});
    ctrl('A');
    press_key(VK_DELETE);
    run_for(posted_work_delay);
    v()->update_now();
    EXPECT_TRUE(hidden(input));
    EXPECT_TRUE(hidden(select));
    ctrl('Z');
    v()->update_now();
    EXPECT_TRUE(shown(input));
    EXPECT_TRUE(shown(select));
    EXPECT_EQ(input->content_origin, input_at);
    EXPECT_EQ(select->content_origin, select_at);
    EXPECT_EQ(value_of(input), "edited");
    EXPECT_EQ(value_of(select), "one");
    ctrl('Y');
    v()->update_now();
    EXPECT_TRUE(hidden(input));
    EXPECT_TRUE(hidden(select));
    ctrl('Z');
    v()->update_now();
    EXPECT_TRUE(shown(input));
    EXPECT_EQ(value_of(input), "edited");
    EXPECT_EQ(value_of(select), "one");
}

// The elements under a live element, depth first: "tag:text" of each, the text only for paras.
std::string element_tree(block* e) {
    std::string out;
    for (int i = 0; i < e->children.size(); ++i) {
        block* c = e->children[i];
        if (!c) continue;
        if (!out.empty()) out += " ";
        out += html::tag_name_by_id(c->tag).c_str();
        if (c->is_para())
            out += ":" + std::string(
                             tool::to_utf8(tool::ustring(c->text.head(), c->text.size())).c_str());
        std::string below = element_tree(c);
        if (!below.empty()) out += " [" + below + "]";
    }
    return out;
}

// The options of a loaded select become the live select's options, stripped of style and
// behaviour-bearing attributes as the select is; the widget node keeps them, so the saved
// value still holds every option with its attributes.
TEST_F(EditorLiveWidgets, ALoadedSelectGetsItsOptionsAndTheSavedValueKeepsThem) {
    ASSERT_TRUE(editor->set_editor_text(
        v(), id("rt"),
        tool::ustring(u"<p>pick <select><option value=1 style=\"color:red\" "
                      u"behavior=button>one</option><option value=2 selected>two</option>"
                      u"</select> end</p>")));
    v()->update_now();
    std::vector<block*> live = live_children("select");
    ASSERT_EQ(live.size(), 1u);
    block* select = live[0];
    // The dropdown's behaviour took the options into its popup and chose the selected one.
    std::string tree = element_tree(select);
    EXPECT_NE(tree.find("option:one"), std::string::npos) << tree;
    EXPECT_NE(tree.find("option:two"), std::string::npos) << tree;
    tool::value value;
    ASSERT_TRUE(select->behaviors && select->behaviors->get_value(v(), select, value));
    EXPECT_EQ(std::string(tool::to_utf8(value.to_string()).c_str()), "2");
    block* first = html::select_first(select, html::wchars(u"option", 6));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(has_attribute(first, "style"));
    EXPECT_FALSE(has_attribute(first, "behavior"));
    EXPECT_TRUE(has_attribute(first, "value"));
    tool::value saved;
    ASSERT_TRUE(id("rt")->behaviors->get_value(v(), id("rt"), saved));
    std::string text = tool::to_utf8(saved.to_string()).c_str();
    EXPECT_NE(text.find("<option value=\"1\" style=\"color:red\" behavior=\"button\">one</option>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<option value=\"2\" selected>two</option>"), std::string::npos) << text;
}

// With VANTLE_LIVE_WIDGETS a block widget's content becomes its live element's children:
// paragraphs as paras with their text, element nodes as containers with theirs, in order.
TEST_F(EditorLiveWidgets, ABlockWidgetsContentBecomesItsLiveElementsChildren) {
    html::set_editor_option(v(), html::editor_live_widgets, true);
    ASSERT_TRUE(editor->set_editor_text(
        v(), id("rt"),
        tool::ustring(u"<widget type=x><p class=c>para</p><div><p>in div</p><p>two</p></div>"
                      u"</widget><p>after</p>")));
    std::vector<block*> live = live_children("widget");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(element_tree(live[0]), "p:para div [p:in div p:two]");
    ASSERT_GT(live[0]->children.size(), 0);
    EXPECT_TRUE(has_attribute(live[0]->children[0], "class"));
    std::vector<rubric::widget*> nodes = widget_nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->child_count(), 2);
}

// A text input in the loaded value shows as a live edit box where the widget stands.
TEST_F(EditorLiveWidgets, ALoadedTextInputShowsAsALiveEditBox) {
    load("<html><head><style>body { margin: 0; } richtext { width: 320px; height: 140px; "
         "font-family: \"Tahoma\"; }</style></head><body><richtext id=rt value=\"<p>Name: "
         "<input type=text value='typed here'> end</p>\"></richtext></body></html>");
    attach_editor();
    std::vector<block*> live = live_children("input");
    ASSERT_EQ(live.size(), 1u);
    ASSERT_TRUE(write_window_png("editor_live_input"));
    // The live box sits inside the editor, right of the text before it.
    gool::rect editor_box = in_view(id("rt"));
    gool::rect box = in_view(live[0]);
    EXPECT_GT(box.width(), 20);
    EXPECT_GT(box.height(), 8);
    EXPECT_GT(box.left, editor_box.left + 20);
    EXPECT_GE(box.top, editor_box.top);
    EXPECT_LE(box.bottom, editor_box.bottom + 1);
}

// A picture for a person: text, a live dropdown with its two options and, with the host's
// VANTLE_LIVE_WIDGETS, a textarea widget with its text.
TEST_F(EditorLiveWidgets, PictureOfTextASelectAndATextarea) {
    html::set_editor_option(v(), html::editor_live_widgets, true);
    load("<html><head><style>body { margin: 0; } richtext { width: 360px; height: 160px; "
         "font-family: \"Tahoma\"; }</style></head><body><richtext id=rt></richtext>"
         "</body></html>");
    attach_editor();
    ASSERT_TRUE(editor->set_editor_text(
        v(), id("rt"),
        tool::ustring(u"<p>Colour: <select><option>red</option><option selected>green</option>"
                      u"</select> chosen.</p><widget type=textarea value=\"Notes typed in a "
                      u"box\"></widget><p>after the box</p>")));
    ASSERT_TRUE(write_window_png("editor_live_widgets"));
    // The select's node has its live element's size, and the live elements lie inside the
    // editor one below the other.
    std::vector<rubric::widget*> nodes = widget_nodes();
    ASSERT_EQ(nodes.size(), 2u);
    ASSERT_TRUE(nodes[0]->live && nodes[1]->live);
    // Laid out in the document, each widget keeps its live element's size, the block one too
    // (its container's measuring and a layout reset no longer set its size), so the paragraph
    // after it follows the box.
    for (rubric::widget* w : nodes) {
        gool::rect live_box = w->live->margin_box(v());
        EXPECT_EQ(w->width, live_box.width());
        EXPECT_EQ(w->height, live_box.height());
    }
    gool::rect editor_box = in_view(id("rt")), top = in_view(nodes[0]->live),
               bottom = in_view(nodes[1]->live);
    EXPECT_GT(top.width(), 40);
    EXPECT_GT(bottom.height(), 40);
    EXPECT_GT(bottom.top, top.bottom);
    EXPECT_LE(bottom.bottom, editor_box.bottom);
}

} // namespace
