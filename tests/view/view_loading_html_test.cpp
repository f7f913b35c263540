// HTML that replaces or surrounds one element: every where code, the wrappers that keep table
// rows and cells, an element without a parent, and the HTML an element requested.
#include "tests/view/view_loading_fixtures.h"

#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using view_loading_test::child_tags;
using view_loading_test::find_tag;
using view_loading_test::load_text;
using view_loading_test::loading_view;

// The body starts as "div table" and the div as "p", so the tests can tell what moved from the
// child tags alone. The row and its group have ids because they are used as targets too.
const char page[] = "<html><body><div id=d><p>old</p></div>"
                    "<table><tbody id=tb><tr id=tr><td>x</td></tr></tbody></table></body></html>";

// Loads the page into a new view and looks up the two elements the tests use most. A failed load
// is reported here, and a missing element stays null for the test to assert on.
struct loaded_page {
    loaded_page() : v(new loading_view()) {
        EXPECT_TRUE(load_text(*v, "file:///html.htm", page));
        body = find_tag(v->doc.ptr(), html::tag_body);
        div = by_id(u"d");
        // The load records calls of its own, so the record is emptied and later counts cover what
        // the test does.
        v->clear_calls();
    }
    // The body of the destructor runs before the view handle is released, so the view is shut down
    // while it still exists, also when a failed assertion leaves the test early.
    ~loaded_page() { v->shutdown(); }
    html::block* by_id(const char16_t* id) { return v->doc->find_by_id(tool::ustring(id), true); }
    bool set(html::block* e, const char* markup, int where) {
        return v->set_element_html(e, reinterpret_cast<const uint8_t*>(markup),
                                   int(std::char_traits<char>::length(markup)), where);
    }
    // Gives the number of relayout requests that name this element's uid, as text: "1" after one
    // request.
    std::string update_of(html::block* e) {
        return std::to_string(v->count_of(
            tool::string::format("request_element_update relayout %d", int(e->uid)).c_str()));
    }
    tool::handle<loading_view> v;
    html::block* body = nullptr;
    html::block* div = nullptr;
};

// With a div that holds a p, 0 and 16 replace its content, 1 appends to it and 2 puts the heading
// first. Codes 3, 4 and 5 work in the body: the heading takes the place of the div, goes before it
// or goes after it. Code 7 changes nothing and is still answered with true.
TEST(ViewLoadingHtml, EveryWhereCodeMovesTheBodyContentItsWay) {
    struct {
        int where;
        const char* div_children;
        const char* body_children;
        bool body_updated;
    } cases[] = {
        {0, "h1", "div table", false},   {1, "p h1", "div table", false},
        {2, "h1 p", "div table", false}, {3, "p", "h1 table", true},
        {4, "p", "h1 div table", true},  {5, "p", "div h1 table", true},
        {16, "h1", "div table", false},  {7, "p", "div table", false},
    };
    for (const auto& c : cases) {
        loaded_page page_in_view;
        ASSERT_TRUE(page_in_view.div && page_in_view.body);
        // Where code 3 takes the div out of the body. This handle keeps it alive, so its children
        // and its uid can still be read after the call.
        tool::handle<html::block> div(page_in_view.div);
        EXPECT_TRUE(page_in_view.set(div.ptr(), "<h1>N</h1>", c.where)) << c.where;
        EXPECT_EQ(child_tags(div.ptr()), c.div_children) << c.where;
        EXPECT_EQ(child_tags(page_in_view.body), c.body_children) << c.where;
        bool updated_div = page_in_view.update_of(div.ptr()) == "1";
        bool updated_body = page_in_view.update_of(page_in_view.body) == "1";
        EXPECT_EQ(updated_body, c.body_updated) << c.where;
        // Codes 0 to 2 ask for an update of the div and 3 to 5 for one of the body, whose child
        // list changed. Codes 16 and 7 ask for neither, which the test on c.where <= 2 expresses.
        EXPECT_EQ(updated_div, !c.body_updated && c.where <= 2) << c.where;
    }
}

// A laid-out element is laid out again in place and refreshed at once.
TEST(ViewLoadingHtml, WhereSixteenRefreshesALaidOutElement) {
    loaded_page in_view;
    ASSERT_TRUE(in_view.div);
    // A height above zero proves that the load has laid the div out, which the refresh below
    // depends on.
    ASSERT_GT(in_view.div->border_box(in_view.v.ptr()).height(), 0);
    EXPECT_TRUE(in_view.set(in_view.div, "<h1>Again</h1>", 16));
    EXPECT_EQ(child_tags(in_view.div), "h1");
    EXPECT_EQ(in_view.v->count_of(
                  tool::string::format("refresh_element %d", int(in_view.div->uid)).c_str()),
              1);
}

TEST(ViewLoadingHtml, RowsAndCellsKeepTheirTableParts) {
    loaded_page in_view;
    html::block* row = in_view.by_id(u"tr");
    html::block* group = in_view.by_id(u"tb");
    ASSERT_TRUE(row && group);
    // The markup has cells without a row around them, and both must arrive as direct children of
    // the row.
    EXPECT_TRUE(in_view.set(row, "<td>a</td><td>b</td>", 0));
    EXPECT_EQ(child_tags(row), "td td");
    // This replaces the row that the pointer above refers to, so the pointer is not used from here
    // on.
    EXPECT_TRUE(in_view.set(group, "<tr><td>r</td></tr>", 0));
    EXPECT_EQ(child_tags(group), "tr");
    EXPECT_EQ(child_tags(group->children[0].ptr()), "td");
}

TEST(ViewLoadingHtml, AnElementWithoutAParentStaysAsItIs) {
    loaded_page in_view;
    // These three codes place content among the children of the parent. With no parent there is no
    // such place, so the call answers true, adds nothing to the element and asks for no update.
    for (int where : {3, 4, 5}) {
        tool::handle<html::block> alone(html::create_element(html::tag_div));
        EXPECT_TRUE(in_view.set(alone.ptr(), "<p>lost</p>", where)) << where;
        EXPECT_EQ(child_tags(alone.ptr()), "") << where;
        EXPECT_FALSE(alone->parent) << where;
    }
    EXPECT_EQ(in_view.v->count_of("request_element_update"), 0);
}

// A mark at the front of the bytes is dropped; only blocks, cells and widgets take requested
// HTML, and only the content of its body.
TEST(ViewLoadingHtml, RequestedHtmlReplacesTheContentOfBlocksCellsAndWidgets) {
    loaded_page in_view;
    EXPECT_TRUE(in_view.set(in_view.div, "\xEF\xBB\xBF<h2>marked</h2>", 0));
    EXPECT_EQ(child_tags(in_view.div), "h2");

    const char loaded[] = "<html><body><p>loaded</p><p>twice</p></body></html>";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(loaded);
    // The array ends in a zero byte that is not part of the HTML, so one is taken off its size.
    int length = int(sizeof(loaded) - 1);
    EXPECT_TRUE(in_view.v->load_element_html(in_view.div, bytes, length, tool::string()));
    EXPECT_EQ(child_tags(in_view.div), "p p");
    html::block* cell = find_tag(in_view.body, html::tag_td);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(in_view.v->load_element_html(cell, bytes, length, tool::string("utf-8")));
    EXPECT_EQ(child_tags(cell), "p p");

    // This paragraph came from the first load into the div. It is neither a block container, a
    // cell nor a widget as the view sees it, so the same bytes that the div took are refused.
    html::block* paragraph = in_view.div->children[0].ptr();
    EXPECT_FALSE(in_view.v->load_element_html(paragraph, bytes, length, tool::string()));
    EXPECT_FALSE(in_view.v->load_element_html(nullptr, bytes, length, tool::string()));
    // Without a body there is nothing to take.
    const char bare[] = "<p>no body</p>";
    EXPECT_FALSE(in_view.v->load_element_html(cell, reinterpret_cast<const uint8_t*>(bare),
                                              int(sizeof(bare) - 1), tool::string()));
    // The refused load left the cell as the earlier one made it.
    EXPECT_EQ(child_tags(cell), "p p");
}

// New content of an inline element drops the runs of the paragraph around it, which would
// otherwise paint the text that went away with the parse (a fuzzed input: where 16 on a bold
// span of a laid-out paragraph).
TEST(ViewLoadingHtml, AnInlineElementsNewContentIsNotPaintedFromTheOldRuns) {
    for (int where : {0, 1, 2, 16}) {
        tool::handle<loading_view> v(new loading_view());
        v->client_size = gool::size(160, 120);
        const char fixture[] = "<html><body><p>para <b id=b>bold</b> after</p></body></html>";
        ASSERT_TRUE(load_text(*v, "file:///inline.htm", fixture));
        html::block* b = v->doc->find_by_id(tool::ustring(u"b"), true);
        ASSERT_TRUE(b);
        // One byte that opens a tag and ends there is enough to replace or extend the content of
        // the span. The result is ignored, because the test is about the layout and the drawing
        // that follow.
        const char markup[] = "<";
        (void)v->set_element_html(b, reinterpret_cast<const uint8_t*>(markup), 1, where);
        tool::handle<gool::dib32> image(new gool::dib32(160, 120));
        gool::dib_surface surface(image.ptr(), false);
        // The drawing needs the new layout, so the order of these two calls matters. No pixels are
        // compared: the test passes when both calls run to their end without touching text that is
        // gone.
        v->doc->layout_at(v.ptr(), 160, 120);
        v->doc->draw(v.ptr(), surface, gool::point(0, 0));
        v->shutdown();
    }
}

} // namespace
