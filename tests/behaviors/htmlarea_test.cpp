// The HTML area in a window view: its keyboard moves, word and block double clicks, copying to
// the platform clipboard, the script methods and the drag of the selection out of it.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/htmlarea_ctl.h"
#include "core/tool_utf.h"
#include "dom/html_blocks.h"
#include "dom/html_state.h"
#include "platform/ole32/ole32_drag.h"
#include "platform/user32/host_windows.h"
#include "view/clipboard/clipboard.h"
#include "view/clipboard/clipboard_data.h"

#include <string>

namespace {

using behavior_test::behavior_window;
using html::block;

// These tests put an area with two paragraphs into a window view, work it with mouse and key
// input, and read the selection back from its behavior object. point_of turns a text position into
// a client point, the click helpers press there, and selected() and call() report the outcome.
// Copying and dragging need a range first, which a double click on a word makes. The fixed sizes
// and zero margins keep the layout simple and leave the target as a separate place to drop on.
const char area_page[] = R"(<html><head><style>
  body { margin: 0; }
  htmlarea { display: block; width: 300px; height: 120px; }
  p { margin: 0; }
  div#target { height: 60px; }
</style></head><body>
<htmlarea id=area><p id=p1>Hello brave world</p><p id=p2>Second block here</p></htmlarea>
<div id=target></div>
</body></html>)";

// Takes every drop and keeps the last drop's data.
class drop_catcher : public html::ctl {
public:
    tool::string name() const override { return tool::string(" drop catcher"); }
    int class_number() const override { return 1; }
    bool on_exchange(html::view* v, block* e, html::event_exchange& ev) override {
        (void)v;
        (void)e;
        // The sinking pass is let through, so the catcher answers an event only after that pass.
        if (ev.event_code & html::SINKING) return false;
        // The handled flag is cleared before comparing, so a drop that is already marked as
        // handled still equals X_DROP.
        uint32_t code = ev.event_code & ~html::HANDLED;
        // The cast gives null for data of another type, and the drag test then fails at its check
        // of dropped.
        if (code == html::X_DROP) dropped = dynamic_cast<html::clipboard::data*>(ev.data.ptr());
        return code == html::X_DRAG || code == html::X_DROP || code == html::X_DRAG_ENTER;
    }
    // A handle holds the data, so that the test can read it after the drag has ended.
    tool::handle<html::clipboard::data> dropped;
};

class HtmlArea : public behavior_window {
protected:
    void SetUp() override {
        // OLE has to be running on this thread before the window is made, as drag and drop depends
        // on it.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        behavior_window::SetUp();
        load(area_page);
        area = behavior_test::behavior_of<html::htmlarea_ctl>(id("area"));
        ASSERT_NE(area, nullptr);
    }
    void TearDown() override {
        // The order is the reverse of SetUp: the window goes first, while OLE is still running.
        behavior_window::TearDown();
        OleUninitialize();
    }
    // The client point of a text position of a paragraph (a pixel into its character).
    gool::point point_of(const char* para, int position) {
        block* p = id(para);
        gool::rect r;
        EXPECT_TRUE(p->caret_rect(v(), html::bookmark(p, position), r));
        // The caret rectangle is relative to the paragraph, so the paragraph's place in the view
        // is added. The point returned lies one pixel to the right of the caret and halfway down
        // it.
        gool::point at = p->position_in_view(v());
        return gool::point(at.x + r.left + 1, at.y + (r.top + r.bottom) / 2);
    }
    void click_at(const gool::point& p) {
        click(p.x, p.y);
        run_for(posted_work_delay);
    }
    void double_click_at(const gool::point& p) {
        // Past the double-click time first, so that the first press is a press again.
        run_for(1000);
        // Nothing runs between the two clicks, so the second falls within the double-click time.
        click(p.x, p.y);
        click(p.x, p.y);
        run_for(posted_work_delay);
    }
    std::string selected() {
        tool::array<char16_t> text;
        // The marker keeps having no selection apart from a selection whose text is empty.
        if (!area->sel.get_text(text)) return "<none>";
        return tool::to_utf8(tool::ustring(text.head(), text.size())).c_str();
    }
    tool::value call(const char* method) {
        tool::value result;
        EXPECT_TRUE(area->call_method_by_name(v(), id("area"), method, nullptr, 0, result));
        return result;
    }

    html::htmlarea_ctl* area = nullptr;
};

TEST_F(HtmlArea, ShiftMovesExtendPlainArrowsDoNothing) {
    click_at(point_of("p1", 0));
    ASSERT_TRUE(id("area")->state.has(html::STATE_FOCUS));
    // The caret is remembered so that the plain arrow can be shown to leave it in place.
    html::bookmark start = area->sel.caret;
    ASSERT_EQ(start.element.ptr(), id("p1"));
    run({"key right"});
    EXPECT_EQ(area->sel.caret, start) << "a plain arrow does not move the caret";
    EXPECT_EQ(selected(), "<none>");
    run({"shift+key right"});
    EXPECT_EQ(selected(), "H");
    run({"shift+key right"});
    EXPECT_EQ(selected(), "He");
    (void)host_key(VK_CONTROL, true);
    // Control is held by hand around the scripted keys, which makes this Control+Shift+End. The
    // range then runs to the end of the area, and the text of the two paragraphs is joined by a
    // line break.
    run({"shift+key end"});
    (void)host_key(VK_CONTROL, false);
    EXPECT_EQ(selected(), "Hello brave world\r\nSecond block here");
    EXPECT_TRUE(call("canCopy").get_bool());
}

TEST_F(HtmlArea, DoubleClickSelectsTheWordThenTheBlock) {
    // In "Hello brave world" the word brave covers characters 6 to 10, so position 8 points into
    // its middle.
    gool::point brave = point_of("p1", 8);
    click_at(brave);
    double_click_at(brave);
    EXPECT_EQ(selected(), "brave");
    // The word is already selected now, so the same double click widens the range to the whole
    // block.
    double_click_at(brave);
    EXPECT_EQ(selected(), "Hello brave world");
}

TEST_F(HtmlArea, CopyPutsHtmlAndTextOnTheClipboard) {
    // The clipboard is emptied first, so that finding no formats below shows that the refused copy
    // put nothing there.
    html::clipboard_empty();
    EXPECT_FALSE(call("copy").get_bool()) << "nothing selected";
    EXPECT_FALSE(call("canCopy").get_bool());
    EXPECT_EQ(html::clipboard_available_formats(), 0u);
    double_click_at(point_of("p1", 8));
    ASSERT_EQ(selected(), "brave");
    EXPECT_TRUE(call("copy").get_bool());
    tool::ustring text;
    ASSERT_TRUE(html::clipboard_read_text(text));
    EXPECT_EQ(tool::to_utf8(text), tool::string("brave"));
    tool::array<uint8_t> markup;
    ASSERT_TRUE(html::clipboard_read_html(markup));
    // The size is passed along because the bytes need not end in a zero.
    std::string shown(reinterpret_cast<const char*>(markup.head()), size_t(markup.size()));
    // StartFragment and EndFragment are header fields of the platform's HTML clipboard format,
    // which mark where the copied part lies.
    EXPECT_NE(shown.find("StartFragment:"), std::string::npos);
    EXPECT_NE(shown.find("EndFragment:"), std::string::npos);
    EXPECT_NE(shown.find("brave"), std::string::npos);
    // selectAll answers nothing and selects the whole area.
    tool::value result = call("selectAll");
    EXPECT_TRUE(result.is_undefined());
    EXPECT_EQ(selected(), "Hello brave world\r\nSecond block here");
}

TEST_F(HtmlArea, PressingInsideTheRangeAndMovingDragsItOut) {
    // The word has to be selected beforehand: a press inside a range can start a drag, while a
    // press elsewhere sets the caret.
    double_click_at(point_of("p1", 8));
    ASSERT_EQ(selected(), "brave");
    tool::handle<drop_catcher> catcher(new drop_catcher());
    block* target = id("target");
    // The catcher is put at the head of the target's list of behaviors. Its next is set first, or
    // the behaviors already there would be lost.
    catcher->next = target->behaviors;
    target->behaviors = catcher.ptr();
    // This waits out the double-click time, so that the press in the script counts as a single
    // one.
    run_for(1000);
    gool::point from = point_of("p1", 8);
    gool::point to = centre(target);
    // The scripted mouse moves use screen coordinates, so both client points are converted.
    POINT a{from.x, from.y}, b{to.x, to.y};
    (void)ClientToScreen(window, &a);
    (void)ClientToScreen(window, &b);
    // The first number of each step is its time, in rising order. The press is followed by a 5
    // pixel move to start the drag, then by moves onto the target and the release there.
    std::vector<host_input> script = {
        {1, host_input_kind::mouse_move, int(a.x), int(a.y)},
        {11, host_input_kind::button_down, 0, 0, VK_LBUTTON},
        {21, host_input_kind::mouse_move, int(a.x) + 5, int(a.y)},
        {31, host_input_kind::mouse_move, int(b.x), int(b.y)},
        {41, host_input_kind::mouse_move, int(b.x) + 2, int(b.y)},
        {51, host_input_kind::button_up, 0, 0, VK_LBUTTON},
    };
    // The input is scheduled ahead because an OLE drag runs its own loop until the drop, and the
    // test could not send events in the meantime.
    host_schedule_input(script);
    run_for(200);
    ASSERT_TRUE(catcher->dropped) << "the drag reached the target";
    bool text = false, markup = false;
    for (const auto& item : catcher->dropped->items) {
        tool::bytes bytes = item->as_bytes();
        std::string content(reinterpret_cast<const char*>(bytes.start), size_t(bytes.length));
        // The text must be exactly the selected word, while the markup is searched, since it
        // carries a header and tags around it.
        if (item->kind == html::clipboard::kind_text) text = content == "brave";
        if (item->kind == html::clipboard::kind_html)
            markup = content.find("StartFragment") != std::string::npos &&
                     content.find("brave") != std::string::npos;
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(markup);
}

// Collects what a numbered method hands to its sink.
struct collecting_sink : html::char_sink {
    std::u16string got;
    collecting_sink() {
        // The callback gets only the base pointer, so it casts back to reach the string. The cast
        // holds because this constructor sets the callback on collecting_sinks alone.
        callback = [](html::char_sink* sink, char16_t unit) {
            static_cast<collecting_sink*>(sink)->got.push_back(unit);
        };
    }
};

TEST_F(HtmlArea, NumberedMethodsHandTheSelectionOver) {
    html::method_params call;
    collecting_sink text;
    // The id goes into both the call and the record it points to, so the two are always changed
    // together. Here 9 asks for the text, 10 for the markup and 8 for the caret.
    call.method_id = text.method_id = 9;
    call.host_record = &text;
    EXPECT_TRUE(area->on_method_call(v(), id("area"), call));
    EXPECT_TRUE(text.got.empty()) << "nothing selected, nothing sent";
    double_click_at(point_of("p1", 8));
    EXPECT_TRUE(area->on_method_call(v(), id("area"), call));
    EXPECT_EQ(text.got, u"brave");
    collecting_sink markup;
    call.method_id = markup.method_id = 10;
    call.host_record = &markup;
    EXPECT_TRUE(area->on_method_call(v(), id("area"), call));
    EXPECT_NE(markup.got.find(u"brave"), std::u16string::npos);
    html::htmlarea_caret_params caret;
    call.method_id = caret.method_id = 8;
    call.host_record = &caret;
    EXPECT_TRUE(area->on_method_call(v(), id("area"), call));
    EXPECT_GT(caret.height, 0);
    // An id the area does not know is answered with false, even with a valid record still
    // attached.
    call.method_id = 11;
    EXPECT_FALSE(area->on_method_call(v(), id("area"), call));
}

TEST_F(HtmlArea, TheCopyMenuItemFollowsTheRangeAndFocusElsewhereDropsIt) {
    // The context menu's copy item is disabled while nothing is selected.
    tool::handle<block> menu(html::create_element(html::tag_menu));
    tool::handle<block> item(html::create_element(html::tag_li));
    item->set_attribute(html::attr_command, tool::ustring(u"htmlarea:copy"));
    menu->append_child(item.ptr());
    html::event_behavior setup(menu.ptr(), id("area"), html::CONTEXT_MENU_SETUP, 0);
    EXPECT_TRUE(area->on_event(v(), id("area"), setup));
    EXPECT_TRUE(item->state.has(html::STATE_DISABLED));
    double_click_at(point_of("p1", 8));
    ASSERT_EQ(selected(), "brave");
    // The same event is sent again: each setup sets the item's state afresh, so it can be enabled
    // as well as disabled.
    EXPECT_TRUE(area->on_event(v(), id("area"), setup));
    EXPECT_FALSE(item->state.has(html::STATE_DISABLED));
    // The focus going to an element outside the area drops the range.
    block* target = id("target");
    // A plain div takes the focus only with a tabindex.
    target->set_attribute(html::attr_tabindex, tool::ustring(u"0"));
    (void)v()->set_focus_element(target, 0);
    run_for(posted_work_delay);
    EXPECT_EQ(selected(), "<none>");
}

} // namespace
