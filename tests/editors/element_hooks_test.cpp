// The editor view's hooks to its element in a window view: focus from the view's focus
// element, editability from the element's states, the caret's element timer at the period
// asked for, and resource requests in their safe form (a remote page's editor loads no file:
// URL; a file: URL of pasted content loads only with VANTLE_PASTED_FILE_URLS); the live-widget
// whitelist and the attributes stripped from live widgets without VANTLE_LIVE_WIDGETS.
#include "editors/element_editor_view.h"

#include "api/include/vantle_window.h"
#include "dom/html_attributes.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "tests/support/engine_environment.h"
#include "tests/view/window_fixtures.h"
#include "view/editor_options.h"
#include "view/window/layout_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char page[] = R"(<html><head><style>
  body { margin: 0; } div#ed { width: 200px; height: 80px; }
</style></head><body>
<div id=ed><button id=child>in</button></div><div id=ro readonly></div><div id=off disabled><div id=inner></div></div>
<button id=other>other</button>
</body></html>)";

class element_view_double : public element_editor_view {};

class ElementHooks : public test_support::window_test {
protected:
    void open(const char* url) {
        ASSERT_TRUE(load_html(page, url));
        editor.reset(new element_view_double());
        editor->bind_element(id("ed"));
        editor->set_viewport_size(200, 80);
    }
    html::block* id(const char* name) {
        html::block* root = view()->root_element();
        html::block* found = root ? root->find_by_id(tool::ustring(name), true) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    std::unique_ptr<element_view_double> editor;
};

TEST_F(ElementHooks, FocusAndEditability) {
    ASSERT_NO_FATAL_FAILURE(open("file:///hooks.htm"));
    EXPECT_EQ(editor->element_view(), view());
    (void)view()->set_focus_element(id("other"), 0, true);
    EXPECT_FALSE(editor->has_focus());
    (void)view()->set_focus_element(id("child"), 0, true); // inside the element
    EXPECT_TRUE(editor->has_focus());
    EXPECT_TRUE(editor->is_editable());
    editor->bind_element(id("ro"));
    EXPECT_FALSE(editor->is_editable());
    editor->bind_element(id("inner")); // disabled by its parent
    EXPECT_FALSE(editor->is_editable());
    editor->bind_element(id("ed"));
    editor->drop_undo_stack();
    EXPECT_FALSE(editor->is_editable());
}

TEST_F(ElementHooks, CaretTimerRunsAtTheRequestedPeriod) {
    ASSERT_NO_FATAL_FAILURE(open("file:///hooks.htm"));
    auto caret_timers = [&]() {
        int n = 0;
        uint32_t period = 0;
        for (const html::element_timer& t : view()->element_timers)
            if (t.element.ptr() == id("ed") && t.kind == 1) {
                ++n;
                period = t.period_ms;
            }
        return std::make_pair(n, period);
    };
    editor->set_caret_timer(0, 250);
    EXPECT_EQ(caret_timers(), std::make_pair(1, 250u));
    editor->set_caret_timer(0, 530);
    EXPECT_EQ(caret_timers(), std::make_pair(1, 530u));
    editor->set_caret_timer(0, 0);
    EXPECT_EQ(caret_timers().first, 0);
}

TEST_F(ElementHooks, RemotePageRequestsNoFileImage) {
    ASSERT_NO_FATAL_FAILURE(open("http://example.test/page.htm"));
    EXPECT_FALSE(editor->request_resource("file:///tmp/picture.png", 1, 0));
    EXPECT_FALSE(editor->request_resource("res:picture.png", 1, 0));
}

TEST_F(ElementHooks, PastedFileUrlLoadsOnlyWithOption9) {
    ASSERT_NO_FATAL_FAILURE(open("file:///hooks.htm"));
    // No load runs: the URL came with pasted content.
    EXPECT_FALSE(editor->request_resource("file:///tmp/pasted.png", 1, 0));
    ASSERT_EQ(VantleSetOption(window, VANTLE_PASTED_FILE_URLS, 1), 1);
    EXPECT_TRUE(html::editor_option_set(view(), html::editor_pasted_file_urls));
    EXPECT_TRUE(editor->request_resource("file:///tmp/pasted.png", 1, 0));
    ASSERT_EQ(VantleSetOption(window, VANTLE_PASTED_FILE_URLS, 0), 1);
    EXPECT_FALSE(editor->request_resource("file:///tmp/pasted.png", 1, 0));
    // While a load runs the document's own file: images load.
    editor->set_busy(true);
    EXPECT_TRUE(editor->request_resource("file:///tmp/loaded.png", 1, 0));
    editor->set_busy(false);
    EXPECT_EQ(VantleSetOption(nullptr, VANTLE_LIVE_WIDGETS, 1), 0);
    ASSERT_EQ(VantleSetOption(window, VANTLE_LIVE_WIDGETS, 1), 1);
    EXPECT_TRUE(html::editor_option_set(view(), html::editor_live_widgets));
    EXPECT_FALSE(html::editor_option_set(view(), html::editor_pasted_file_urls));
}

TEST(LiveWidgets, WhitelistAndStrippedAttributes) {
    struct widget_case {
        const char* tag;
        const char16_t* type;
        bool safe, live;
    } cases[] = {
        {"input", u"text", true, true},     {"input", nullptr, true, true},
        {"INPUT", u"Checkbox", true, true}, {"input", u"file", false, true},
        {"select", nullptr, true, true},    {"textarea", nullptr, true, true},
        {"button", nullptr, true, true},    {"widget", u"x", false, true},
        {"object", nullptr, false, true},   {"widget", u"mergecode", false, false},
    };
    for (const widget_case& c : cases) {
        html::attribute_list a;
        if (c.type) (void)a.set(html::attr_type, tool::ustring(c.type));
        EXPECT_EQ(widget_may_live(tool::string(c.tag), a, false), c.safe) << c.tag;
        EXPECT_EQ(widget_may_live(tool::string(c.tag), a, true), c.live) << c.tag;
    }
    html::attribute_list a;
    (void)a.set(html::attr_type, tool::ustring(u"text"));
    (void)a.set(html::attr_style, tool::ustring(u"behavior: button"));
    (void)a.set(html::attr_prototype, tool::ustring(u"Evil"));
    (void)a.set(uint32_t(html::attribute_id_by_cstr("behavior")), tool::ustring(u"x"));
    (void)a.set(html::attr_value, tool::ustring(u"kept"));
    html::attribute_list copy = a;
    strip_widget_attributes(copy, true); // the host's live widgets keep everything
    EXPECT_EQ(copy.size(), 5);
    strip_widget_attributes(a, false);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a.value_or_empty(html::attr_type), tool::ustring(u"text"));
    EXPECT_EQ(a.value_or_empty(html::attr_value), tool::ustring(u"kept"));
}

} // namespace
