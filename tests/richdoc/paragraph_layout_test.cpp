// Paragraph line layout in the platform's test face (each character 10 x 20 at 20 px): runs,
// breaking, whole and cut words, justification, pre text, CR, floats beside lines, objects on
// a line, positions at points and character boxes.
#include "richdoc/rich_document.h"

#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "graphics/image_surfaces.h"
#include "rich_tree_builders.h"
#include "richdoc/float_list.h"
#include "richdoc/rich_sheet_parser.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rubric::bookmark;
using rubric::char_record;
using rubric::paragraph;
using tool::handle;

using sized_object = rich_test::sized_node;

class ParagraphLayout : public ::testing::Test {
protected:
    void SetUp() override {
        pixels = fixtures::solid_dib32(8, 8, 0);
        surface.reset(new gool::dib_surface(pixels, false));
        doc = new rubric::document(&view, "");
        view.set_document(doc);
        doc->ensure_body();
        doc->root()->clear_children();
        sheet(u"");
    }
    void sheet(const char16_t* extra) {
        std::u16string t(
            u"body { margin: 0; padding: 0; font-family: \"Vantle Test Box\"; "
            u"font-size: 20px } p, pre { margin: 0; padding: 0; font-family: \"Vantle Test Box\"; "
            u"font-size: 20px } ");
        t += extra;
        view.set_style_sheet_text(tool::slice<char16_t>(t.data(), int(t.size())), "");
    }
    paragraph* add(const char16_t* text, uint32_t tag = rubric::rich_p) {
        paragraph* p = new paragraph();
        p->tag = tag;
        for (int i = 0; text[i]; ++i)
            p->insert_char_at(i, text[i], char_record());
        doc->root()->append_child(p);
        return p;
    }
    // An object character standing for the node at the end of the paragraph.
    void add_object(paragraph* p, rubric::node* object) {
        char_record r;
        r.set_flags(char_record::object_flag);
        p->insert_char_at(p->char_count(), char16_t(doc->add_object(object)), r);
    }
    void layout(int w) {
        doc->root()->reset_layout(true);
        (void)doc->layout(surface.get(), w, 1000);
    }
    // The lines as texts, from the runs' tops.
    std::vector<std::u16string> lines(const paragraph* p) {
        std::vector<std::u16string> out;
        int top = INT32_MIN;
        for (const paragraph::text_run& r : p->runs()) {
            if (r.top != top) out.emplace_back();
            top = r.top;
            out.back().append(p->chars().head() + r.start, size_t(r.length));
        }
        return out;
    }

    recording_editor_view view;
    tool::handle<gool::dib32> pixels;
    std::unique_ptr<gool::dib_surface> surface;
    tool::handle<rubric::document> doc;
};

TEST_F(ParagraphLayout, LinesBreakAfterSpacesAndWordsStayWhole) {
    paragraph* empty = add(u"");
    paragraph* p = add(u"aaaa bbbb cc");
    layout(100);
    EXPECT_EQ(empty->height, 20); // one line of the font's height
    EXPECT_EQ(lines(p), (std::vector<std::u16string>{u"aaaa bbbb ", u"cc"}));
    EXPECT_EQ(p->height, 40);
    EXPECT_EQ(p->min_width(), 50); // a word counts with the space after it
    EXPECT_EQ(p->max_width(), 120);
    doc->root()->clear_children();
    paragraph* word = add(u"aaaaaaaaaaaa");
    layout(50);
    EXPECT_EQ(lines(word), std::vector<std::u16string>{u"aaaaaaaaaaaa"});

    // With the view's wrap mode on, a long word is cut into pieces that fit.
    view.set_wrap_mode(1);
    layout(50);
    EXPECT_EQ(lines(word), (std::vector<std::u16string>{u"aaaaa", u"aaaaa", u"aa"}));
    EXPECT_EQ(word->min_width(), 50);
}

TEST_F(ParagraphLayout, PreNeverWrapsAndACarriageReturnEndsALine) {
    paragraph* pre = add(u"aaa bbb ccc", rubric::rich_pre);
    paragraph* cr = add(u"ab\rcd");
    layout(50);
    EXPECT_EQ(lines(pre).size(), 1u);
    EXPECT_EQ(lines(cr), (std::vector<std::u16string>{u"ab\r", u"cd"}));
    view.set_wrap_mode(1);
    layout(50);
    EXPECT_EQ(lines(pre).size(), 3u);
}

TEST_F(ParagraphLayout, JustifyWidensSpaceRunsButNotTheLastRunOrLine) {
    sheet(u"p { text-align: justify }");
    paragraph* p = add(u"aa bb cc dd");
    layout(100);
    ASSERT_EQ(lines(p), (std::vector<std::u16string>{u"aa bb cc ", u"dd"}));
    const auto& runs = p->runs();
    EXPECT_EQ(runs[1].width, 15); // the first line's free 10 pixels, shared by two spaces
    EXPECT_EQ(runs[3].width, 15);
    EXPECT_EQ(runs[5].width, 10); // the line's last run gets none
    EXPECT_EQ(runs[6].x, 0);      // the last line stays left
    EXPECT_EQ(runs[6].width, 20);
}

TEST_F(ParagraphLayout, CentreAndRightAlignment) {
    sheet(u"p { text-align: center } p.r { text-align: right }");
    paragraph* c = add(u"ab");
    paragraph* r = add(u"ab");
    html::attribute_list right;
    right.set(html::attr_class, tool::ustring(u"r"));
    r->set_attributes(right);
    layout(100);
    EXPECT_EQ(c->runs()[0].x, 39); // half of the free 79 pixels, rounded down
    EXPECT_EQ(r->runs()[0].x, 80);
}

TEST_F(ParagraphLayout, LinesBesideAFloatAndAWordMovedBelowIt) {
    sheet(u"img { float: left }");
    rubric::node* f = new sized_object(30, 40);
    f->tag = rubric::rich_img;
    doc->root()->append_child(f);
    paragraph* p = add(u"aaaa bbbb cccc dddd");
    paragraph* wide = add(u"aaaaaaaa");
    layout(100);
    EXPECT_EQ(f->x, 0);
    EXPECT_EQ(lines(p), (std::vector<std::u16string>{u"aaaa ", u"bbbb ", u"cccc dddd"}));
    EXPECT_EQ(p->runs()[0].x, 30);
    EXPECT_EQ(p->runs()[2].x, 30);
    EXPECT_EQ(p->runs()[4].x, 0);

    // The word that does not fit beside the float starts below it.
    doc->root()->clear_children();
    f = new sized_object(30, 40);
    f->tag = rubric::rich_img;
    doc->root()->append_child(f);
    doc->root()->append_child(wide = new paragraph());
    for (char16_t c : std::u16string(u"aaaaaaaa"))
        wide->insert_char_at(wide->char_count(), c, char_record());
    layout(100);
    ASSERT_EQ(wide->runs().size(), 1u);
    EXPECT_EQ(wide->runs()[0].top, 40);
    EXPECT_EQ(wide->runs()[0].x, 0);
    EXPECT_EQ(doc->root()->height, 60);
}

TEST_F(ParagraphLayout, AWideWordStepsDownPastFloatsEndingInAnyOrder) {
    // A hundred one-pixel floats side by side, each shorter than the one before: at row r the
    // floats still covering it reach x = 100 - r, so the 150-pixel word first fits at row 50.
    sheet(u"img { float: left }");
    for (int k = 0; k < 100; ++k) {
        rubric::node* f = new sized_object(1, 100 - k);
        f->tag = rubric::rich_img;
        doc->root()->append_child(f);
    }
    paragraph* wide = add(u"aaaaaaaaaaaaaaa");
    layout(200);
    EXPECT_EQ(doc->root()->floats()->free_span(49), gool::range(51, 199));
    EXPECT_EQ(doc->root()->floats()->free_span(99), gool::range(1, 199));
    EXPECT_EQ(doc->root()->floats()->free_span(100), gool::range(0, 199));
    ASSERT_EQ(wide->runs().size(), 1u);
    EXPECT_EQ(wide->runs()[0].top, 50);
    EXPECT_EQ(wide->runs()[0].x, 50);
}

TEST_F(ParagraphLayout, AMiddleAlignedObjectMakesTheLineItsHeight) {
    sheet(u"span { vertical-align: middle }");
    paragraph* p = add(u"ab");
    rubric::node* o = new sized_object(30, 60);
    o->tag = rubric::rich_span;
    add_object(p, o);
    layout(200);
    const auto& runs = p->runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].line_height, 60);
    EXPECT_EQ(runs[0].baseline, 15 + 20); // moved down by half the extra height
    EXPECT_EQ(o->x, 20);
    EXPECT_EQ(o->y, 0);
    EXPECT_EQ(p->height, 60);
}

TEST_F(ParagraphLayout, ClicksLeftRightAndOnTheLastCharacter) {
    paragraph* p = add(u"aaaa bbbb cc");
    layout(100);
    struct {
        gool::point at;
        int position;
        bool after;
    } cases[] = {
        {{-5, 5}, 0, false},   // left of the first line
        {{12, -50}, 1, false}, // above the first line: it reaches up
        {{200, 5}, 10, false}, // right of the first line: the end of its last run
        {{2, 25}, 10, false},  // the second line's first character
        {{18, 25}, 11, false}, // the last character's right half: start + length - 1
        {{5, 500}, 12, false}, // below every line: the text's length
        {{43, 5}, 4, false},   // the space's left half
        {{39, 5}, 4, true},    // past a run that is not the last: its end, after it
    };
    for (const auto& c : cases) {
        bool after = true;
        bookmark b = p->position_at(c.at, after);
        EXPECT_EQ(b.position, c.position) << c.at.x << "," << c.at.y;
        EXPECT_EQ(after, c.after) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ParagraphLayout, EveryCaretPositionIsFoundAtItsCharacterBox) {
    html::attribute_list href;
    href.set(html::attr_href, tool::ustring(u"a.html"));
    int link = doc->add_inline_element(rubric::rich_a, href);
    int bold = doc->add_inline_element_by_tag(rubric::rich_b);
    paragraph* p = add(u"plain ");
    char_record b;
    b.push_element(uint16_t(bold));
    char_record l;
    l.push_element(uint16_t(link));
    for (char16_t c : std::u16string(u"bold "))
        p->insert_char_at(p->char_count(), c, b);
    for (char16_t c : std::u16string(u"link text "))
        p->insert_char_at(p->char_count(), c, l);
    add_object(p, new sized_object(40, 30));
    for (char16_t c : std::u16string(u" tail words"))
        p->insert_char_at(p->char_count(), c, char_record());
    layout(150);
    ASSERT_GT(p->runs().size(), 4u);
    ASSERT_GT(lines(p).size(), 1u);
    for (int position = 0; position < p->char_count(); ++position) {
        gool::rect box = p->char_box(position);
        bool after = false;
        bookmark found =
            p->position_at(gool::point(box.left + 1, (box.top + box.bottom) / 2), after);
        EXPECT_EQ(found.position, position) << "box " << box.left << "," << box.top;
    }
}

} // namespace
