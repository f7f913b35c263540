// Replacing an element's content by text, the foreground-image hit test and the acceptance
// of a dragged element by accept-drop and drop.
#include "tests/view/view_loading_fixtures.h"

#include "graphics/gool_dib.h"
#include "view/html_ctl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using view_loading_test::child_tags;
using view_loading_test::find_tag;
using view_loading_test::load_text;
using view_loading_test::loading_view;
using view_loading_test::narrow;

struct page_in_view {
    explicit page_in_view(const char* markup) : v(new loading_view()) {
        EXPECT_TRUE(load_text(*v, "file:///text.htm", markup));
        v->clear_calls();
    }
    ~page_in_view() { v->shutdown(); }
    html::block* by_id(const char16_t* id) { return v->doc->find_by_id(tool::ustring(id), true); }
    tool::handle<loading_view> v;
};

std::string text_of(html::block* e) {
    tool::ustring text;
    e->get_text(text);
    return narrow(text);
}

html::wchars chars(const char16_t* text) {
    return html::wchars(text, int(std::char_traits<char16_t>::length(text)));
}

// A behaviour that takes every text offered to it.
class text_taker : public html::ctl {
public:
    tool::string name() const override { return tool::string("taker"); }
    int class_number() const override { return 1; }
    bool set_text(html::block* element, const char16_t* text, int length) override {
        (void)element;
        taken.assign(text, size_t(length));
        return true;
    }
    std::u16string taken;
};

TEST(ElementText, TextReplacesTheContentAndPrivateUseShowsAsQuestionMarks) {
    page_in_view page("<div id=d><p>old</p><p>older</p></div><p id=p>para</p>");
    html::block* div = page.by_id(u"d");
    html::block* p = page.by_id(u"p");
    ASSERT_TRUE(div && p);
    struct {
        html::block* element;
        const char16_t* text;
        const char* shown;
    } cases[] = {
        {div, u"plain", "plain"},
        {div, u"a\uE000b\uF8FFc\uF900", "a?b?c\xef\xa4\x80"},
        {p, u"\uE123", "?"},
        {p, u"new text", "new text"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.element->set_text(chars(c.text))) << c.shown;
        EXPECT_EQ(text_of(c.element), c.shown);
    }
}

TEST(ElementText, TheEmptyTextEmptiesAnElementOnce) {
    page_in_view page("<div id=d><p>old</p></div>");
    html::block* div = page.by_id(u"d");
    ASSERT_TRUE(div);
    std::string update = "request_element_update relayout " + std::to_string(div->uid);
    EXPECT_TRUE(div->set_text(html::wchars(u"", 0)));
    EXPECT_EQ(child_tags(div), "");
    EXPECT_EQ(page.v->count_of(update.c_str()), 1);
    EXPECT_TRUE(div->set_text(html::wchars(u"", 0)));
    EXPECT_EQ(page.v->count_of(update.c_str()), 1);
}

TEST(ElementText, ABehaviourThatTakesTheTextKeepsTheChildren) {
    page_in_view page("<div id=d><p>old</p></div>");
    html::block* div = page.by_id(u"d");
    ASSERT_TRUE(div);
    tool::handle<text_taker> taker(new text_taker());
    div->append_behavior(page.v.ptr(), taker.ptr());
    EXPECT_TRUE(div->set_text(chars(u"x\uE000")));
    EXPECT_EQ(taker->taken, u"x?");
    EXPECT_EQ(child_tags(div), "p");
    EXPECT_EQ(text_of(div), "old");
}

TEST(ElementText, DropsAreAcceptedBySelectorAndMode) {
    page_in_view page("<ul id=append style='accept-drop: li; drop: append'><li id=a>A</li></ul>"
                      "<ul id=insert style='accept-drop: li; drop: insert'><li id=b>B</li></ul>"
                      "<div id=none style='accept-drop: none'><div id=inner "
                      "style='accept-drop: div, li'>I</div></div>"
                      "<div id=plain>P</div>");
    html::view* v = page.v.ptr();
    html::block* append = page.by_id(u"append");
    html::block* insert = page.by_id(u"insert");
    html::block* none = page.by_id(u"none");
    html::block* inner = page.by_id(u"inner");
    html::block* plain = page.by_id(u"plain");
    html::block* a = page.by_id(u"a");
    html::block* b = page.by_id(u"b");
    ASSERT_TRUE(append && insert && none && inner && plain && a && b);
    struct {
        html::block* candidate;
        html::block* dragged;
        bool accepted;
        const char* why;
    } cases[] = {
        {append, a, false, "append mode does not take its own item"},
        {append, b, true, "append mode takes another list's item"},
        {insert, b, true, "insert mode reorders its own items"},
        {insert, a, true, "insert mode takes another item"},
        {insert, plain, false, "the selector does not match"},
        {none, a, false, "none refuses everything"},
        {plain, a, false, "no accept-drop"},
        {inner, none, false, "not onto a descendant of the dragged element"},
        {inner, inner, false, "not onto itself"},
        {inner, plain, true, "a matching element elsewhere"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.candidate->style_selector_accepts(v, c.dragged), c.accepted) << c.why;

    // Nor onto the view's own dragged element or inside it.
    page.v->drag_element = none;
    EXPECT_FALSE(inner->style_selector_accepts(v, plain));
    page.v->drag_element = nullptr;
    tool::handle<html::block> detached(html::create_element(html::tag_li));
    EXPECT_FALSE(insert->style_selector_accepts(v, detached.ptr()));
}

TEST(ElementText, TheIconIsTheForegroundImageWithItsEdges) {
    page_in_view page("<div id=icon style='width: 100px; height: 50px; foreground-image: "
                      "url(icon.png); foreground-repeat: no-repeat; foreground-position: 10px "
                      "5px'>x</div><div id=bare style='width: 100px; height: 50px'>y</div>");
    html::block* icon = page.by_id(u"icon");
    html::block* bare = page.by_id(u"bare");
    ASSERT_TRUE(icon && bare);
    tool::handle<gool::dib32> picture(new gool::dib32(16, 8));
    page.v->doc->image_slot(tool::string("file:///icon.png")).set_image(picture.ptr());
    icon->invalidate_style(false);
    gool::rect area;
    ASSERT_TRUE(
        icon->area_rect(page.v.ptr(), icon->get_style(page.v.ptr())->rect.foreground, area));
    struct {
        int x, y;
        bool on;
    } cases[] = {
        {area.left, area.top, true},         {area.right, area.bottom, true},
        {area.left - 1, area.top, false},    {area.right + 1, area.bottom, false},
        {area.left, area.bottom + 1, false}, {(area.left + area.right) / 2, area.top + 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(icon->is_on_icon(page.v.ptr(), c.x, c.y), c.on) << c.x << "," << c.y;
    EXPECT_EQ(area.width(), 16);
    EXPECT_EQ(area.height(), 8);
    EXPECT_FALSE(bare->is_on_icon(page.v.ptr(), 1, 1));
}

} // namespace
