// Style expressions in laid-out documents: measures of the element, its relatives and
// percentages, and the geometry methods that handlers read after layout.
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

namespace {

using html::block;

// These tests render a small document and read back what its style expressions produced. The first
// checks widths and heights set by calc() during layout. The second runs a click handler by hand
// after layout and reads the attributes it stored on the element, so both depend on
// render_document having finished the layout first.
TEST(StyleExpressions, LengthsFromMeasuresRelativesAndPercentages) {
    auto page = test_support::render_document(
        "<style>"
        "div.s { float: left; clear: left; }"
        "#wide { width: calc(max-intrinsic-width() + 10px); }"
        "#none { width: calc(child(0) ? 50px # 20px); }"
        "#box { height: 200px; } #half { height: calc(50%); }"
        "</style>"
        "<div class=s id=plain>some words</div><div class=s id=wide>some words</div>"
        "<div class=s id=none><b>x</b></div><div id=box><div id=half>h</div></div>",
        gool::size(600, 600));
    block* plain = page->by_id(u"plain");
    block* wide = page->by_id(u"wide");
    ASSERT_GT(plain->content_width(), 0);
    EXPECT_EQ(wide->content_width(), plain->content_width() + 10);
    // The div does have a <b> child, yet the width comes from the second branch: child(0) tests
    // false here.
    EXPECT_EQ(page->by_id(u"none")->content_width(), 20);
    // 50% is taken of the 200px parent, giving 100.
    EXPECT_EQ(page->by_id(u"half")->border_box(&page->view).height(), 100);
}

TEST(StyleExpressions, HandlersReadTheBoxAfterLayout) {
    auto page = test_support::render_document(
        "<style>#p { width: 100px; padding: 0 5px; click!: self.w = self.box-padding-width(), "
        "self.l = self.box-foo-left(), self.m = self.box-border-middle(); }</style>"
        "<div id=p>p</div>",
        gool::size(400, 200));
    block* p = page->by_id(u"p");
    tool::handle<html::style> s = p->get_style(&page->view);
    (void)p->call_handler(&page->view, nullptr, s->actions.handlers[html::handler_click].ptr(), 0);
    auto text = [&](const char* name) {
        tool::ustring value;
        if (!p->attributes.get(uint32_t(html::attribute_id_by_cstr(name)), value))
            return std::string("<none>");
        return std::string(tool::to_utf8(value).c_str());
    };
    // The padding box is 100 plus 5 on either side, 110.
    EXPECT_EQ(text("w"), "110px");
    // An unknown box name still yields a length, zero.
    EXPECT_EQ(text("l"), "0px");
    EXPECT_NE(text("m"), "<none>"); // null, stored as its text
}

} // namespace
