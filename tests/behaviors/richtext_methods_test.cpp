// The rich-text editor's script methods by name in a window view: history and insertion, the
// rows chosen by the argument count, the arguments of the wrong type, block and span formats,
// font colour and size, indentation queries in and out of preformatted blocks, and a remote
// document's script paste refused unless the host grants the clipboard.
#include "tests/behaviors/behavior_fixtures.h"

#include "vantle_window.h"

#include "behaviors/edit_ctl.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_state.h"
#include "editors/richtext_editor.h"
#include "view/clipboard/clipboard.h"

#include <cstring>
#include <string>

namespace {

using behavior_test::behavior_window;
using behavior_test::call;
using html::block;

const char page[] = R"(<html><head><style>
  body { margin: 0; }
  richtext { width: 300px; height: 120px; font-family: "Tahoma"; }
</style></head><body>
<richtext id=rt value="<p>Hello world</p><pre>code</pre>"></richtext>
</body></html>)";

tool::value text(const char16_t* t) {
    return tool::value::make_string(t);
}
tool::value integer(int n) {
    return tool::value::make_int(n);
}
const tool::value undefined;

class RichtextMethods : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(page);
        e = id("rt");
        editor = dynamic_cast<richtext_editor*>(e->find_editor_behavior());
        ASSERT_NE(editor, nullptr);
        run({"focus rt"});
        editor->navigate(10, false, true, true);
    }
    std::string value() {
        tool::value v;
        EXPECT_TRUE(editor->get_value(this->v(), e, v));
        std::string text = tool::to_utf8(v.to_string()).c_str();
        for (const char* mark : {"<!--StartSelection-->", "<!--EndSelection-->"})
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.erase(at, std::strlen(mark));
        return text;
    }
    // Selects the first word ("Hello").
    void select_first_word() {
        editor->navigate(10, false, true, true);
        editor->navigate(2, true, true, true);
    }
    std::string call(const char* method, std::initializer_list<tool::value> args = {}) {
        return behavior_test::call(v(), e, method, args);
    }

    block* e = nullptr;
    richtext_editor* editor = nullptr;
};

TEST_F(RichtextMethods, InsertHtmlIsOneUndoStepAndDoUndoTakesItBack) {
    EXPECT_EQ(call("canUndo"), "false");
    EXPECT_EQ(call("insertHtml", {text(u"<b>x</b>")}), "true");
    EXPECT_NE(value().find("<b>x</b>"), std::string::npos) << value();
    EXPECT_EQ(call("canUndo"), "true");
    EXPECT_EQ(call("canRedo"), "false");
    // Redo has no argument form; undo takes the focus flag.
    EXPECT_EQ(call("doRedo", {tool::value::make_bool(true)}), "unhandled");
    EXPECT_EQ(call("doUndo", {tool::value::make_bool(true)}), "true");
    EXPECT_TRUE(e->state.has(html::STATE_FOCUS));
    EXPECT_EQ(value().find("<b>x</b>"), std::string::npos) << value();
    EXPECT_EQ(call("canUndo"), "false");
    EXPECT_EQ(call("canRedo"), "true");
    EXPECT_EQ(call("doRedo"), "true");
    EXPECT_NE(value().find("<b>x</b>"), std::string::npos) << value();
}

// Each row exists for its argument counts only, and a wrong type answers as its row says.
TEST_F(RichtextMethods, RowsByNameCountAndType) {
    struct case_row {
        const char* method;
        std::initializer_list<tool::value> args;
        const char* expected;
    };
    const case_row cases[] = {
        {"setSelection", {integer(1)}, "unhandled"},
        {"insertHtml", {text(u"<i>a</i>"), text(u"b")}, "unhandled"},
        {"insertHtml", {undefined}, "true"},
        {"getCaretBookmark", {}, "untouched"},
        {"getCaretBookmark", {integer(1)}, "unhandled"},
        {"doSelectAll", {}, "false"},
        {"canCopy", {}, "true"},
        {"selectionText", {}, "Hello world\r\ncode"},
        {"readOnly", {}, "false"},
        {"setSpan", {text(u"p"), undefined}, "unhandled"},
        {"setSpan", {text(u"b"), integer(5)}, "unhandled"},
        {"setSpan", {text(u"b")}, "unhandled"},
        {"setBlock", {text(u"h7"), undefined}, "unhandled"},
        {"setBlock", {text(u"h2"), integer(5)}, "unhandled"},
        {"setBlock", {integer(2), undefined}, "unhandled"},
        {"moveCaretTo", {text(u"nowhere"), tool::value::make_bool(false)}, "unhandled"},
        {"moveCaretTo", {text(u"doc-start"), tool::value::make_bool(false)}, "untouched"},
        {"canCopy", {}, "false"},
        {"selectionText", {}, ""},
        {"toggleSpan", {integer(3)}, "false"},
        {"blockType", {text(u"p")}, "untouched"},
        {"blockType", {undefined}, "p"},
        {"getCurrentObjectAttributes", {integer(99)}, "untouched"},
        {"execAction", {integer(1)}, "untouched"},
        {"execAction", {text(u"richtext:nothing")}, "false"},
        {"replaceSelection", {integer(1)}, "untouched"},
        {"noSuchMethod", {}, "unhandled"},
        {"savePlainText", {}, "Hello world\r\ncode"},
    };
    for (const case_row& c : cases)
        EXPECT_EQ(call(c.method, c.args), c.expected) << c.method << " " << c.args.size();
    // readOnly with an argument sets the state and answers nothing.
    EXPECT_EQ(call("readOnly", {tool::value::make_bool(true)}), "untouched");
    EXPECT_EQ(call("readOnly"), "true");
    EXPECT_EQ(call("canUndo"), "false");
    EXPECT_EQ(call("insertHtml", {text(u"<b>x</b>")}), "false");
    EXPECT_EQ(call("readOnly", {tool::value::make_bool(false)}), "untouched");
    EXPECT_EQ(call("readOnly"), "false");
}

TEST_F(RichtextMethods, BlocksSpansAndFonts) {
    // A heading of level 2 with no attributes.
    EXPECT_EQ(call("setBlock", {text(u"h2"), undefined}), "untouched");
    EXPECT_NE(value().find("<h2>Hello world</h2>"), std::string::npos) << value();
    EXPECT_EQ(call("blockType", {undefined}), "h2");
    // A link from a map.
    select_first_word();
    tool::value attributes = tool::value::make_map();
    attributes.set_item(text(u"href"), text(u"http://example.com/"));
    EXPECT_EQ(call("setSpan", {text(u"a"), attributes}), "untouched");
    EXPECT_NE(value().find("<a href=\"http://example.com\">Hello </a>"), std::string::npos)
        << value();
    // Sizes are clamped to 1..7.
    select_first_word();
    EXPECT_EQ(call("setFontSize", {integer(0)}), "untouched");
    EXPECT_NE(value().find("size=\"1\""), std::string::npos) << value();
    EXPECT_EQ(call("setFontSize", {integer(9)}), "untouched");
    EXPECT_NE(value().find("size=\"7\""), std::string::npos) << value();
    // A colour value sets the colour; a plain integer removes it.
    EXPECT_EQ(call("setFontColor", {tool::value::make_color(0x0000FF)}), "untouched");
    EXPECT_NE(value().find("#ff0000"), std::string::npos) << value();
    EXPECT_EQ(call("setFontColor", {integer(0x0000FF)}), "untouched");
    EXPECT_EQ(value().find("#ff0000"), std::string::npos) << value();
    EXPECT_EQ(value().find("#000000"), std::string::npos) << value();
    EXPECT_EQ(call("setFontColor", {text(u"#00ff00")}), "untouched");
    EXPECT_NE(value().find("#00ff00"), std::string::npos) << value();
    // Toggling a span by name in any case.
    EXPECT_EQ(call("toggleSpan", {text(u"STRONG")}), "true");
    EXPECT_NE(value().find("<strong>"), std::string::npos) << value();
}

TEST_F(RichtextMethods, IndentationIsOfferedOutsidePreformattedBlocks) {
    EXPECT_EQ(call("canIndentPlus"), "true");
    EXPECT_EQ(call("canIndentMinus"), "false");
    EXPECT_EQ(call("doIndentPlus"), "untouched");
    EXPECT_EQ(call("canIndentMinus"), "true");
    EXPECT_EQ(call("doIndentMinus"), "untouched");
    EXPECT_EQ(call("canIndentMinus"), "false");
    // Inside the PRE block both answers stay undefined.
    EXPECT_EQ(call("moveCaretTo", {text(u"doc-end"), tool::value::make_bool(false)}), "untouched");
    EXPECT_EQ(call("blockType", {undefined}), "pre");
    EXPECT_EQ(call("canIndentMinus"), "untouched");
    EXPECT_EQ(call("canIndentPlus"), "untouched");
    // Lists.
    EXPECT_EQ(call("moveCaretTo", {text(u"doc-start"), tool::value::make_bool(false)}),
              "untouched");
    EXPECT_EQ(call("setListUnordered"), "untouched");
    EXPECT_NE(value().find("<ul>"), std::string::npos) << value();
}

// Undo takes inserted form controls out with the text that held them; their elements leave
// the editor and come back with the redo.
// Undone, the inserted controls' elements are hidden (an undo step may bring their widgets
// back with their state); redone, the controls show again.
TEST_F(RichtextMethods, UndoingInsertedControlsHidesTheirElements) {
    auto controls = [this] {
        int shown = 0;
        for (int i = 0; i < e->children.size(); ++i) {
            block* c = e->children[i].ptr();
            if (c && !(c->runtime_style && c->runtime_style->rect.display == html::display_none))
                ++shown;
        }
        return shown;
    };
    int before = controls();
    EXPECT_EQ(call("insertHtml", {text(u"<input type=text value=w><select><option>o</select>")}),
              "true");
    int shown = controls();
    EXPECT_GT(shown, before);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(call("doUndo"), "true");
        EXPECT_EQ(controls(), before);
        EXPECT_EQ(value().find("<input"), std::string::npos) << value();
        EXPECT_EQ(call("doRedo"), "true");
        EXPECT_EQ(controls(), shown);
    }
}

TEST_F(RichtextMethods, AppendHtmlGoesToTheEndAndTakesItsFirstArgument) {
    EXPECT_EQ(call("appendHtml", {text(u"<p>tail</p>"), integer(2)}), "true");
    std::string v = value();
    EXPECT_NE(v.find("tail"), std::string::npos) << v;
    EXPECT_LT(v.find("code"), v.find("tail")) << v;
    EXPECT_EQ(call("appendHtml", {integer(2)}), "true");
}

// A remote document's script pastes from the clipboard only when the host grants it; the
// user's own keys always paste.
TEST_F(RichtextMethods, ARemoteDocumentsScriptPastesOnlyWhenGranted) {
    ASSERT_TRUE(load_html(page, "http://example.com/page.htm"));
    e = id("rt");
    editor = dynamic_cast<richtext_editor*>(e->find_editor_behavior());
    ASSERT_NE(editor, nullptr);
    run({"focus rt"});
    ASSERT_TRUE(html::clipboard_write_text(u"secret", 6));
    EXPECT_EQ(call("doPaste"), "false");
    EXPECT_EQ(call("execAction", {text(u"richtext:paste")}), "false");
    EXPECT_EQ(value().find("secret"), std::string::npos) << value();
    v()->remote_script_features = VANTLE_FEATURE_CLIPBOARD;
    EXPECT_EQ(call("doPaste"), "true");
    EXPECT_NE(value().find("secret"), std::string::npos) << value();
    (void)html::clipboard_empty();
}

// The numbered replacement takes its text by pointer and length (it read the length as the
// text's address).
TEST_F(RichtextMethods, TheNumberedReplacementReplacesTheSelection) {
    select_first_word();
    html::edit_text_params text{html::EDIT_REPLACE_SELECTION, u"Bye xyz", 4};
    html::method_params p;
    p.method_id = html::EDIT_REPLACE_SELECTION;
    p.host_record = &text;
    ASSERT_TRUE(e->on_method_call(v(), p));
    EXPECT_NE(value().find("<p>Bye world</p>"), std::string::npos) << value();
}

} // namespace
