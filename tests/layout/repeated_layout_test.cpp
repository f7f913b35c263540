// Laying an element out again with nothing changed gives the boxes of the first layout: the
// in-place relayout and the relayout request of the view keep the margins that the container's
// flow gave its children (collapsed, shared out, spaced), a request for a table's row or cell
// leaves the row's size to its table, and an element that is not displayed gets no layout of
// its own from a relayout request; a scrolling element that stops the request's walk keeps its
// height, an element the walk lays out alone keeps its width, one whose floats go to an outer
// context's lists is laid out by that context, and a v-flow's column gives each child the
// height of its content laid out at the column's width.
#include "tests/layout/document_page.h"

#include "css/html_style.h"
#include "view/html_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout_test::document_page;

std::string page_of(const std::string& body) {
    return "<html><head><style>body { margin: 0 }</style></head><body>" + body + "</body></html>";
}

// Every element's box, one line each: tag, content origin and size, margins, borders, paddings.
void add_boxes(html::block* e, int depth, std::string& out) {
    if (!e) return;
    out += std::string(size_t(depth) * 2, ' ') + e->get_tag_name().c_str() + " @" +
           std::to_string(e->content_origin.x) + "," + std::to_string(e->content_origin.y) + " " +
           std::to_string(e->content_size.width) + "x" + std::to_string(e->content_size.height);
    for (const gool::sides<int32_t>* s : {&e->margins, &e->borders, &e->paddings})
        out += " " + std::to_string(s->left) + "," + std::to_string(s->top) + "," +
               std::to_string(s->right) + "," + std::to_string(s->bottom);
    out += "\n";
    for (int i = 0; i < e->children.size(); ++i)
        add_boxes(e->children[i].ptr(), depth + 1, out);
}

std::string boxes_of(document_page& page) {
    std::string out;
    add_boxes(page.doc.ptr(), 0, out);
    return out;
}

// The view's update flags: the in-place relayout first, or the relayout request at once.
constexpr uint32_t in_place_first = 1;
constexpr uint32_t request_at_once = 2;
// What the update drops first: the element's style and its first child's, or the subtree's.
constexpr uint32_t drop_first_child = 0x20;
constexpr uint32_t drop_deep = 0x10;

TEST(RepeatedLayout, RelayingOutAnUnchangedElementKeepsEveryBox) {
    struct relayout_case {
        const char* what;
        const char* body;
        // The expected figures of #t and of the element #n after it.
        int t_y, t_height, t_margin_top, t_margin_bottom, n_y;
        // Relaid out in place as well as by a request: the view relays a hidden element out in
        // place on purpose (a popup moved into a window of its own), so that one is requested.
        bool in_place;
    };
    const relayout_case cases[] = {
        {"sibling margins collapsed into the larger",
         "<div style='width:300px'><div id=t style='height:50px;margin-bottom:20px'></div>"
         "<div id=n style='height:40px;margin-top:30px'></div></div>",
         0, 50, 0, 30, 80, true},
        {"a child's margin collapsed through its parent's top",
         "<div id=t style='margin-top:5px'><div style='margin-top:10px;height:20px'>x</div></div>"
         "<div id=n style='height:10px'></div>",
         10, 20, 10, 0, 30, true},
        {"the flex margins of the next sibling",
         "<div style='height:200px'><div id=t style='height:50px'></div>"
         "<div id=n style='height:1*;margin-top:1*;margin-bottom:1*'></div></div>",
         0, 50, 0, 50, 100, true},
        {"the border spacing of a column flow",
         "<div style='flow:v-flow;height:100px;border-spacing:6px'>"
         "<div id=t style='height:40px'></div><div id=n style='height:40px'></div></div>",
         0, 40, 0, 6, 46, true},
        {"a table row",
         "<table style='width:300px'><tr id=t><td>aaa bbb ccc<td>x<tr id=n><td>y<td>z</table>", 0,
         16, 0, 0, 18, true},
        {"a cell of a table",
         "<table style='width:300px'><tr><td id=t>aaa bbb ccc<td>x<tr id=n><td>y<td>z</table>", 0,
         16, 0, 0, 18, true},
        {"an inline block that scrolls its taller text",
         "<p style='margin:0'>x <span id=t style='display:inline-block;overflow:auto;"
         "height:40px;max-width:168px'>aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn "
         "ooo ppp qqq rrr sss ttt uuu vvv www xxx yyy zzz</span></p><div id=n></div>",
         0, 40, 0, 0, 64, true},
        {"a paragraph beside the floats of its container's context",
         "<div style='width:300px'><div style='float:left;width:50px;height:20px'>a</div>"
         "<div style='float:right;width:60px;height:30px'>b</div>"
         "<div style='float:left;width:40px;height:10px'>c</div>"
         "<p id=t>text text text text text text text text text text text text</p>"
         "<div id=n>after</div></div>",
         10, 32, 10, 10, 52, true},
        {"a float of an outer context",
         "<div style='width:300px'><p id=t style='float:left;width:50px'>a</p>"
         "<p style='float:left;width:60px'>b</p><p id=n>text text text text</p></div>",
         10, 16, 10, 10, 10, true},
        {"a container without a flow of its own, which measures as the default size",
         "<div style='width:263px'><div id=t style='flow:null'><div>abc def</div></div></div>"
         "<div id=n>x</div>",
         0, 150, 0, 0, 150, true},
        {"a paragraph in a column of a v-flow",
         "<div id=t style='flow:v-flow'>text text</div><div id=n>x</div>", 0, 32, 0, 0, 32, true},
        {"an element not displayed",
         "<div><div id=t style='display:none'><div>hidden</div>text</div>"
         "<div id=n style='height:10px'></div></div>",
         0, 0, 0, 0, 0, false},
    };
    for (const relayout_case& c : cases) {
        for (uint32_t how : {in_place_first, request_at_once}) {
            if (how == in_place_first && !c.in_place) continue;
            SCOPED_TRACE(std::string(c.what) +
                         (how == in_place_first ? " / in place" : " / request"));
            document_page page(page_of(c.body));
            page.layout();
            const std::string first = boxes_of(page);
            html::block* t = page.by_id(u"t");
            const int t_width = t ? t->content_size.width : 0;
            html::block* n = page.by_id(u"n");
            ASSERT_NE(t, nullptr);
            ASSERT_NE(n, nullptr);
            page.view.update_element(t, how);
            EXPECT_EQ(boxes_of(page), first);
            EXPECT_EQ(t->content_origin.y, c.t_y);
            EXPECT_EQ(t->content_size.height, c.t_height);
            EXPECT_EQ(t->margins.top, c.t_margin_top);
            EXPECT_EQ(t->margins.bottom, c.t_margin_bottom);
            EXPECT_EQ(n->content_origin.y, c.n_y);
            EXPECT_EQ(t->content_size.width, t_width);
            // A second time changes nothing either.
            page.view.update_element(t, how);
            EXPECT_EQ(boxes_of(page), first);
        }
    }
}

// An element's own style changed and laid out again through the view's update gives the boxes
// that a fresh layout of the changed document gives: an in-place relayout that cannot keep the
// element's box leaves it to the request, and a request climbing to the view's root, which
// scrolls, lays the root out.
TEST(RepeatedLayout, AStyleChangeLaidOutAgainGivesTheFreshLayoutsBoxes) {
    struct change_case {
        const char* what;
        const char* before;
        const char* after; // the same document with the change written in #t's style
        void (*change)(html::style&);
    };
    const change_case cases[] = {
        {"a cell's padding",
         "<table style='width:300px'><tr><td id=t>aaa bbb<td>x<tr><td>y<td>z</table>"
         "<div>after</div>",
         "<table style='width:300px'><tr><td id=t style='padding:10px'>aaa bbb<td>x<tr><td>y"
         "<td>z</table><div>after</div>",
         [](html::style& s) {
             for (int side = 0; side < 4; ++side)
                 s.rect.padding[side].set_pixels(10);
         }},
        {"a cell's border",
         "<table style='width:300px'><tr><td id=t>aaa bbb<td>x<tr><td>y<td>z</table>"
         "<div>after</div>",
         "<table style='width:300px'><tr><td id=t style='border:3px solid'>aaa bbb<td>x<tr>"
         "<td>y<td>z</table><div>after</div>",
         [](html::style& s) {
             for (int side = 0; side < 4; ++side) {
                 s.rect.border_width[side].set_pixels(3);
                 s.rect.border_style[side] = html::border_solid;
             }
         }},
        {"a row's height",
         "<table style='width:300px'><tr id=t><td>aaa bbb<td>x<tr><td>y<td>z</table>"
         "<div>after</div>",
         "<table style='width:300px'><tr id=t style='height:40px'><td>aaa bbb<td>x<tr><td>y"
         "<td>z</table><div>after</div>",
         [](html::style& s) { s.rect.height.set_pixels(40); }},
        {"a block's padding", "<div id=t>aaa bbb</div><div>after</div>",
         "<div id=t style='padding:10px'>aaa bbb</div><div>after</div>",
         [](html::style& s) {
             for (int side = 0; side < 4; ++side)
                 s.rect.padding[side].set_pixels(10);
         }},
        {"a block's width", "<div><div id=t>aaa bbb</div></div><div>after</div>",
         "<div><div id=t style='width:300px'>aaa bbb</div></div><div>after</div>",
         [](html::style& s) { s.rect.width.set_pixels(300); }},
        {"a block's height", "<div><div id=t>aaa bbb</div></div><div>after</div>",
         "<div><div id=t style='height:40px'>aaa bbb</div></div><div>after</div>",
         [](html::style& s) { s.rect.height.set_pixels(40); }},
    };
    for (const change_case& c : cases) {
        document_page fresh(page_of(c.after));
        fresh.layout();
        const std::string expected = boxes_of(fresh);
        // A deep drop asked with the relayout request at once drops nothing.
        for (uint32_t how : {drop_first_child | in_place_first, drop_first_child | request_at_once,
                             drop_deep | in_place_first}) {
            SCOPED_TRACE(std::string(c.what) + " / flags " + std::to_string(how));
            document_page page(page_of(c.before));
            page.layout();
            html::block* t = page.by_id(u"t");
            ASSERT_NE(t, nullptr);
            if (!t->runtime_style) t->runtime_style = new html::style();
            c.change(*t->runtime_style);
            page.view.update_element(t, how);
            EXPECT_EQ(boxes_of(page), expected);
        }
    }
}

} // namespace
