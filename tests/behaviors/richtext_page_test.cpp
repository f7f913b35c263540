// The rich-text editor on a page in a window view, reached by the page's own roads: data
// dropped at a point of the page lands at that point of the editor's text and gives it the
// focus, the wheel and scroll events scroll the editor's document and its element together, and
// a change brings an editor that fits in its ancestors into view whole, one taller than the box
// that scrolls it around its caret, and a toolbar button's press runs its command.
#include "tests/behaviors/behavior_fixtures.h"

#include "core/tool_utf.h"
#include "editors/richtext_editor.h"
#include "richdoc/rich_html_format.h"
#include "view/clipboard/clipboard_data.h"

#include <string>

namespace {

using behavior_test::behavior_window;
using html::block;

std::string paragraphs(const char* word, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += std::string("<p>") + word + " " + std::to_string(i) + "</p>";
    return s;
}

class RichtextPage : public behavior_window {
protected:
    void open() {
        page = "<html><head><style>body { margin: 0 } richtext { display: block; width: 300px; "
               "font: 13px Tahoma; padding: 0; border: 0 } #rt { height: 100px } #tall { "
               "height: 60px } #spacer { height: 1500px } #low { height: 80px } #box { "
               "height: 200px; overflow: auto } #huge { height: 1200px }</style></head><body>"
               "<richtext id=rt value='<p>Hello</p>'></richtext>"
               "<richtext id=tall value='" +
               paragraphs("line", 30) +
               "'></richtext><div id=spacer></div>"
               "<richtext id=low value='<p>low</p>'></richtext>"
               "<div id=box><richtext id=huge value='" +
               paragraphs("deep", 40) + "'></richtext></div></body></html>";
        load(page.c_str());
    }
    richtext_editor* editor_of(const char* name) {
        return dynamic_cast<richtext_editor*>(id(name)->find_editor_behavior());
    }
    std::string value_of(const char* name) {
        tool::value value;
        block* e = id(name);
        EXPECT_TRUE(e->find_editor_behavior()->get_value(v(), e, value));
        return tool::to_utf8(value.to_string()).c_str();
    }
    // A point of the page inside the element, from its top-left corner.
    gool::point inside(const char* name, int dx, int dy) {
        gool::point at = id(name)->position_in_view(v());
        return gool::point(at.x + dx, at.y + dy);
    }
    bool drop(const char* name, int dx, int dy, html::clipboard::item* item) {
        tool::handle<html::clipboard::data> data(new html::clipboard::data());
        data->add_item(tool::handle<html::clipboard::item>(item));
        uint32_t effect = 1;
        gool::point at = inside(name, dx, dy);
        // A drag comes over the element before it drops there.
        if (dx < 300) {
            (void)v()->dispatch_exchange(html::X_DRAG_ENTER, effect, data.ptr(), id(name), at);
            (void)v()->dispatch_exchange(html::X_DRAG, effect, data.ptr(), id(name), at);
        }
        bool taken = v()->on_drop(effect, data.ptr(), at);
        run_for(posted_work_delay);
        return taken;
    }
    // Whether the element's box lies whole within the window's client area.
    bool shown_whole(const char* name) {
        gool::rect box = id(name)->border_box(v()) + id(name)->position_in_view(v());
        return box.top >= 0 && box.bottom < client_height && box.left >= 0;
    }
    // The page's scrolling may be animated: the clock runs on until it ends.
    void settle() { run({"wait 1000", "wait 1000"}); }
    void scroll_page_to_top() {
        v()->root_element()->set_scroll_position(gool::point(0, 0), false);
        run_for(posted_work_delay);
    }

    std::string page;
};

TEST_F(RichtextPage, DataDroppedOnThePageLandsInTheEditorAtThatPoint) {
    open();
    // Text dropped below the last line lands at the end of the text, and the editor that took
    // it has the focus.
    ASSERT_TRUE(drop("rt", 280, 90, new html::clipboard::text_item(u"XY", 2)));
    EXPECT_NE(value_of("rt").find("HelloXY"), std::string::npos) << value_of("rt");
    EXPECT_EQ(v()->focus_element.ptr(), id("rt"));
    // HTML in the clipboard's form comes in as rich content, here at the end again.
    tool::string html = rubric::make_html_format_from_text("<b>bold</b>");
    ASSERT_TRUE(drop("rt", 280, 90, new html::clipboard::html_item(html.c_str(), html.length())));
    std::string value = value_of("rt");
    size_t bold = value.find(">bold<");
    ASSERT_NE(bold, std::string::npos) << value;
    EXPECT_GT(bold, value.find("HelloXY")) << value;
    EXPECT_NE(value.find("HelloXY"), std::string::npos) << value;
    // Text dropped above the first line lands before it.
    ASSERT_TRUE(drop("rt", 2, 1, new html::clipboard::text_item(u"AB", 2)));
    EXPECT_LT(value_of("rt").find("<p>AB"), value_of("rt").find("HelloXY")) << value_of("rt");
    // Dropped on the page beside the editors, nothing of it reaches them.
    EXPECT_FALSE(drop("rt", 400, 10, new html::clipboard::text_item(u"ZZ", 2)));
    EXPECT_EQ(value_of("rt").find("ZZ"), std::string::npos);
}

TEST_F(RichtextPage, TheWheelAndScrollEventsScrollTheEditorAndItsElement) {
    open();
    richtext_editor* tall = editor_of("tall");
    ASSERT_NE(tall, nullptr);
    gool::point over = inside("tall", 100, 30);
    run({"at " + std::to_string(over.x) + " " + std::to_string(over.y), "wheel -120"});
    int32_t wheeled = tall->scroll_position().y;
    EXPECT_GT(wheeled, 0);
    EXPECT_EQ(id("tall")->scroll_position().y, wheeled);
    // The page itself stays: the editor took the wheel.
    EXPECT_EQ(v()->root_element()->scroll_position().y, 0);
    run({"wheel 120"});
    EXPECT_EQ(tall->scroll_position().y, 0);
    // Scroll events by the view's road: to the end, then back a step.
    html::event_scroll end(id("tall"), html::SCROLL_END, true, 0);
    ASSERT_TRUE(v()->send_scroll_event(id("tall"), end));
    int32_t last = tall->content_extent().height - tall->viewport_size().height;
    ASSERT_GT(last, 0);
    EXPECT_EQ(tall->scroll_position().y, last);
    EXPECT_EQ(id("tall")->scroll_position().y, last);
    html::event_scroll back(id("tall"), html::SCROLL_STEP_MINUS, true, 0);
    ASSERT_TRUE(v()->send_scroll_event(id("tall"), back));
    EXPECT_EQ(tall->scroll_position().y, last - 6);
}

TEST_F(RichtextPage, AChangeShowsAFittingEditorWholeAndATallerOneAroundItsCaret) {
    open();
    run({"focus low"});
    ASSERT_EQ(v()->focus_element.ptr(), id("low"));
    scroll_page_to_top();
    ASSERT_FALSE(shown_whole("low"));
    run({"type x"});
    settle();
    EXPECT_NE(value_of("low").find("<p>x"), std::string::npos) << value_of("low");
    EXPECT_TRUE(shown_whole("low")) << id("low")->position_in_view(v()).y;

    // The huge editor is taller than the box that scrolls it: a change shows its caret, at
    // the end of the text, within the box.
    run({"focus huge", "ctrl+key end"});
    settle();
    id("box")->set_scroll_position(gool::point(0, 0), false);
    run({"type y"});
    settle();
    EXPECT_NE(value_of("huge").find("39y"), std::string::npos);
    EXPECT_GT(id("box")->scroll_position().y, 500);
    richtext_editor* huge = editor_of("huge");
    ASSERT_EQ(huge->scroll_position().y, 0); // the text is shorter than the editor
    gool::rect caret = huge->selection().caret_box + id("huge")->position_in_view(v());
    gool::rect box = id("box")->border_box(v()) + id("box")->position_in_view(v());
    EXPECT_GE(caret.top, box.top);
    EXPECT_LE(caret.bottom, box.bottom);
}

// A press on a toolbar button reaches the editor as a link event from the button: its
// command runs once, and a button of the page outside the toolbar runs nothing.
TEST_F(RichtextPage, AToolbarButtonsPressRunsItsCommandInTheEditor) {
    load("<html><body><div id=tb><button id=ul command='richtext:li-ul'>ul</button></div>"
         "<richtext id=ed toolbar='#tb' value='<p>Hello</p>' style='width:300px;height:80px'>"
         "</richtext><button id=stray command='richtext:li-ol'>ol</button></body></html>");
    run({"click ed", "click stray"});
    EXPECT_EQ(value_of("ed").find("<ol>"), std::string::npos) << value_of("ed");
    run({"click ed", "click ul"});
    std::string value = value_of("ed");
    EXPECT_NE(value.find("<ul>"), std::string::npos) << value;
    EXPECT_EQ(value.find("<ul>"), value.rfind("<ul>")) << value;
    EXPECT_EQ(v()->focus_element.ptr(), id("ed"));
}

} // namespace
