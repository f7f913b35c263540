// Walking in reading order: bookmark steps, the visitor's positions over ranges, its text and
// caret moves, the element iterator and the navigation queries.
#include "dom/html_blocks.h"
#include "dom/html_walker.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using html::bookmark;
using html::visitor;

std::string name_of(const bookmark& b) {
    if (b.is_null()) return "none";
    return std::string(b.element->get_tag_name().c_str()) + ":" + std::to_string(b.position);
}

std::string forward(visitor& v) {
    std::string out;
    for (bookmark b = v.position(); b.element; b = v.next())
        out += (out.empty() ? "" : " ") + name_of(b);
    return out;
}

std::string backward(visitor& v) {
    std::string out;
    for (bookmark b = v.to_end(); b.element; b = v.prev())
        out += (out.empty() ? "" : " ") + name_of(b);
    return out;
}

// <div><p>a{span: xy}b</p><p></p></div>, with the styles of the default sheet.
struct paragraph_tree {
    tool::handle<html::document> doc =
        dom_test::parse_document("<div><p>a<span>xy</span>b</p><p id=empty></p></div>");
    block* div;
    block* p;
    block* span;

    paragraph_tree() {
        dom_test::give_default_styles(doc.ptr());
        div = doc->children[0].ptr();
        p = div->children[0].ptr();
        span = p->children[0].ptr();
    }
};

TEST(Visitor, PositionsAcrossParagraphChildren) {
    paragraph_tree t;
    ASSERT_EQ(t.p->last_position(), 2);
    visitor content(t.p, false);
    EXPECT_EQ(forward(content), "p:0 p:1 span:-1 span:0 span:1 span:2 p:2");
    // Backwards an inline child is entered at its last character.
    EXPECT_EQ(backward(content), "p:3 p:2 span:1 span:0 span:-1 p:1 p:0");
}

TEST(Visitor, EmptyAndWholeRanges) {
    paragraph_tree t;
    block* empty = t.div->children[1].ptr();
    ASSERT_EQ(empty->last_position(), -1);
    visitor nothing(empty, false);
    EXPECT_TRUE(nothing.position().is_null());
    EXPECT_EQ(forward(nothing), "");

    visitor whole_empty(empty, true);
    EXPECT_EQ(forward(whole_empty), "p:-1"); // the end {p, 0} is never produced

    visitor whole(t.div, true);
    EXPECT_EQ(forward(whole),
              "div:-1 div:0 p:-1 p:0 p:1 span:-1 span:0 span:1 span:2 p:2 p:3 div:1 p:-1 p:0");
    EXPECT_EQ(name_of(whole.end_position()), "div:2");
    EXPECT_EQ(name_of(whole.start_position()), "div:-1");
    EXPECT_EQ(name_of(whole.to_start()), "div:-1");

    // A range between two bookmarks stops before its end.
    visitor range(bookmark(t.p, 1), bookmark(t.span, 1));
    EXPECT_EQ(forward(range), "p:1 span:-1 span:0");
}

TEST(BookmarkSteps, EdgesOfElements) {
    tool::handle<block> parent(html::create_element(html::tag_div));
    tool::handle<block> p(html::create_element(html::tag_p));
    p->append_string(tool::ustring(u"ab"));
    parent->append_child(p);
    // After the content of an only child: the position after it in the parent.
    EXPECT_EQ(name_of(bookmark(p.ptr(), 2).next_position()), "div:1");
    EXPECT_EQ(name_of(bookmark(p.ptr(), 0).prev_position()), "p:-1");
    EXPECT_EQ(name_of(bookmark(p.ptr(), -1).prev_position()), "div:0");
    EXPECT_EQ(name_of(bookmark(parent.ptr(), 0).next_position()), "p:-1");
    // Leaving the root ends the walk.
    EXPECT_TRUE(bookmark(parent.ptr(), 1).next_position().is_null());
    EXPECT_TRUE(bookmark(parent.ptr(), -1).prev_position().is_null());

    EXPECT_TRUE(bookmark(p.ptr(), 1).is_at_text_char());
    EXPECT_FALSE(bookmark(p.ptr(), 2).is_at_text_char());
    EXPECT_TRUE(bookmark(p.ptr(), 2).is_caret_position());
    EXPECT_TRUE(bookmark(p.ptr(), 2).is_past_end());
    EXPECT_FALSE(bookmark().is_at_text_char());
}

bool is_letter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

TEST(Visitor, TextAndCaretMoves) {
    paragraph_tree t;
    visitor v(t.div, false);
    EXPECT_EQ(name_of(v.next_text_char()), "p:0");
    EXPECT_EQ(v.char_at(), u'a');
    EXPECT_EQ(name_of(v.next_text_char()), "span:0");
    EXPECT_EQ(name_of(v.next_text_char()), "span:1");
    EXPECT_EQ(name_of(v.next_text_char()), "p:2");
    EXPECT_EQ(v.char_at(), u'b');
    EXPECT_EQ(name_of(v.prev_text_char()), "span:1");

    // Forward the caret skips the end of an inline element but stops at a paragraph's end.
    v.set_position(t.span, 1);
    EXPECT_EQ(name_of(v.forward_to_caret_position()), "p:2");
    EXPECT_EQ(name_of(v.forward_to_caret_position()), "p:3");
    EXPECT_EQ(name_of(v.back_to_caret_position()), "p:2");
    v.set_position(t.div, 0);
    EXPECT_EQ(v.char_at(), 0); // a container holds no characters
}

TEST(Visitor, PreviousRunStart) {
    tool::handle<block> p(html::create_element(html::tag_p));
    p->append_string(tool::ustring(u"hello big_world"));
    struct run_case {
        int from;
        bool (*test)(char16_t);
        int expected;
    } cases[] = {
        {12, is_letter, 10}, // "wor|ld" back to the start of the letters "wor"
        {9, is_letter, 6},   // at "_": "big" before it
        {5, is_letter, 0},   // at the space: "hello"
        {15, is_letter, 6},  // past the end: the word test takes over, "big_world"
        {0, is_letter, 0},   // nothing before the start
    };
    for (const run_case& k : cases) {
        visitor v(p.ptr(), false);
        v.set_position(p.ptr(), k.from);
        bookmark b = v.prev_run_start(k.test);
        EXPECT_EQ(name_of(b), "p:" + std::to_string(k.expected)) << k.from;
        EXPECT_EQ(v.position(), b);
    }
}

TEST(ElementIterator, EnterAndAcceptCallbacks) {
    tool::handle<html::document> doc = dom_test::parse_document(
        "<body><div><p>a</p><ul><li>b</ul></div><p>c<b>d</b></p><ol><li>e</ol></body>");
    html::element_iterator all;
    all.root = doc.ptr();
    std::string tags;
    for (block* e = all.first(); e; e = all.next())
        tags += std::string(e->get_tag_name().c_str()) + " ";
    EXPECT_EQ(tags, "body div p ul li p b ol li ");

    html::element_iterator outside_div;
    outside_div.root = doc.ptr();
    outside_div.enter = [](block* e) { return e->tag != html::tag_div; };
    outside_div.accept = [](block* e) { return e->tag == html::tag_li || e->tag == html::tag_p; };
    tags.clear();
    for (block* e = outside_div.first(); e; e = outside_div.next())
        tags += std::string(e->get_tag_name().c_str()) + " ";
    EXPECT_EQ(tags, "p li "); // nothing from inside the div

    html::element_iterator none;
    EXPECT_EQ(none.first(), nullptr);
    tool::handle<block> leaf(html::create_element(html::tag_div));
    none.root = leaf.ptr();
    EXPECT_EQ(none.first(), nullptr);
}

TEST(ElementQueries, TitleWindowBodyAndNavigation) {
    tool::handle<html::document> doc =
        dom_test::parse_document("<head><title>t</title></head><body title=\"hi\"><p>a</p>"
                                 "<div>b</div><p>c</p></body>");
    block* body = doc->find_body();
    ASSERT_NE(body, nullptr);
    tool::ustring title;
    body->get_title(title);
    EXPECT_TRUE(title == u"hi");
    block* p = body->children[0].ptr();
    EXPECT_EQ(body->find_body(), nullptr);

    // Without any window the topmost element answers; with one, the nearest host.
    EXPECT_EQ(p->nearest_window_element(true), doc.ptr());
    body->set_hwnd(reinterpret_cast<HWND>(0x10));
    EXPECT_EQ(p->nearest_window_element(true), body);
    EXPECT_EQ(body->nearest_window_element(false), doc.ptr());
    body->set_hwnd(nullptr);

    block* div = body->children[1].ptr();
    struct nav_case {
        block* from;
        int code;
        block* expected;
    } cases[] = {
        {div, 5, body->children[2].ptr()},  {div, 6, p},        {body, 7, p},
        {body, 8, body->children[2].ptr()}, {body, 9, nullptr}, {p, 6, nullptr},
    };
    for (const nav_case& k : cases) {
        block::navigation_target found = k.from->navigate(k.code);
        EXPECT_EQ(found.element, k.expected) << k.code;
        EXPECT_EQ(found.shown_view, nullptr);
    }
}

TEST(StreamEnumerator, DocumentAndCommonAncestor) {
    paragraph_tree t;
    visitor::stream_enumerator e(t.span, 0, t.p, 2);
    EXPECT_EQ(e.doc.ptr(), t.doc.ptr());
    EXPECT_FALSE(e.is_whole_document());
    EXPECT_EQ(e.common_ancestor(), t.p);
}

} // namespace
