// The float lists of a formatting context, case by case: placement beside and below earlier
// floats, overhanging, clearance, the bottom extent, unrendered and removed floats, the free
// range of nested blocks, many floats in one context; then floats in a laid-out document, with
// text flowing round them and hits that reach them.
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "layout/flows/float_lists.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using html::block;
using html::float_lists;
using layout_test::make_block;
using layout_test::sized_block;

// A float that belongs to a document while attached is set, and counts its paintings.
class drawn_float : public sized_block {
public:
    html::document* get_document() override { return attached ? attached.ptr() : nullptr; }
    void draw(html::view* v, gool::surface& surface, const gool::point& at) override {
        (void)v;
        (void)surface;
        drawn_at.push_back(at);
    }
    tool::handle<html::document> attached;
    std::vector<gool::point> drawn_at;
};

// An owner of the content width, its floats made of content boxes without edges.
struct owner_context {
    explicit owner_context(int width) {
        owner->content_size = gool::size(width, 400);
        lists.reset(new float_lists(owner.ptr()));
    }
    sized_block* box(int w, int h, const char* css = "", block* parent = nullptr) {
        sized_block* f = make_block(parent ? parent : owner.ptr(), css);
        f->content_size = gool::size(w, h);
        return f;
    }
    tool::handle<block> owner{make_block(nullptr, "")};
    std::unique_ptr<float_lists> lists;
};

TEST(FloatLists, EdgeCases) {
    struct row {
        const char* what;
        void (*run)();
    };
    const row rows[] = {
        {"the third float fits at (100, 30) after trials at 1, 1, 30",
         [] {
             owner_context c(250);
             sized_block* a = c.box(100, 50);
             sized_block* b = c.box(100, 30);
             sized_block* third = c.box(100, 10);
             c.lists->add_left(0, a);
             c.lists->add_left(0, b);
             EXPECT_EQ(b->content_origin, gool::point(100, 0));
             // Candidates 0, 0, 29, 49: rows 1 and 1 leave 50 columns, row 30 leaves 150.
             EXPECT_EQ(c.lists->find_fit_y(100, third, 0, 9), 30);
             c.lists->add_left(0, third);
             EXPECT_EQ(third->content_origin, gool::point(100, 30));
         }},
        {"a right float beside one starting at column 300 ends at column 299",
         [] {
             owner_context c(400);
             sized_block* a = c.box(100, 20);
             sized_block* b = c.box(50, 20);
             c.lists->add_right(0, a);
             c.lists->add_right(0, b);
             EXPECT_EQ(a->content_origin, gool::point(300, 0));
             EXPECT_EQ(b->content_origin.x + b->content_size.width - 1, 299);
         }},
        {"an over-wide float goes below the floats and overhangs",
         [] {
             owner_context c(250);
             sized_block* a = c.box(100, 50);
             sized_block* wide = c.box(300, 10);
             sized_block* wide_right = c.box(300, 10);
             c.lists->add_left(0, a);
             c.lists->add_left(0, wide);
             EXPECT_EQ(wide->content_origin, gool::point(0, 50));
             c.lists->add_right(0, wide_right);
             // Rows 50 to 59 hold the wide left float, so the whole range is free at row 60.
             EXPECT_EQ(wide_right->content_origin, gool::point(250 - 300, 60));
         }},
        {"clear_y with bits 3 passes a left float and a right one below it",
         [] {
             owner_context c(300);
             sized_block* left = c.box(100, 50);
             sized_block* right = c.box(100, 30);
             c.lists->add_left(0, left);
             c.lists->add_right(50, right);
             EXPECT_EQ(c.lists->clear_y(10, 3), 80);
             EXPECT_EQ(c.lists->clear_y(10, 1), 50);
             EXPECT_EQ(c.lists->clear_y(10, 2), 10);
             EXPECT_EQ(c.lists->clear_y(49, 1), 50); // the last row of the float
             EXPECT_EQ(c.lists->clear_y(50, 1), 50);
         }},
        {"bottom_extent of bottoms 9 and 10, in either order, is 11",
         [] {
             for (bool lower_first : {false, true}) {
                 owner_context c(300);
                 sized_block* a = c.box(10, lower_first ? 11 : 10);
                 sized_block* b = c.box(10, lower_first ? 10 : 11);
                 c.lists->add_left(0, a);
                 c.lists->add_right(0, b);
                 EXPECT_EQ(c.lists->bottom_extent(), 11);
             }
             owner_context c(300);
             EXPECT_EQ(c.lists->bottom_extent(), 0);
             sized_block* edged = c.box(10, 10);
             edged->margins.bottom = 5;
             c.lists->add_left(0, edged);
             EXPECT_EQ(c.lists->bottom_extent(), 15);
         }},
        {"a display-none float is dropped and not placed",
         [] {
             owner_context c(300);
             sized_block* a = c.box(10, 10);
             c.lists->add_left(0, a);
             ASSERT_EQ(c.lists->left.size(), 1);
             a->style = layout_test::styled("display: none");
             a->content_origin = gool::point(7, 7);
             c.lists->add_left(100, a);
             EXPECT_TRUE(c.lists->is_empty());
             EXPECT_EQ(a->content_origin, gool::point(7, 7));
             EXPECT_EQ(c.lists->bottom_extent(), 0);
             EXPECT_EQ(c.lists->free_range(a, 0, 10), gool::range(0, 299));
         }},
        {"free_range is narrowed by a block ancestor, not by an inline one",
         [] {
             owner_context c(300);
             sized_block* holder = c.box(200, 100);
             holder->content_origin = gool::point(20, 0);
             sized_block* inside = c.box(10, 10, "", holder);
             EXPECT_EQ(c.lists->free_range(inside, 0, 9), gool::range(20, 219));
             holder->style = layout_test::styled("display: inline");
             EXPECT_EQ(c.lists->free_range(inside, 0, 9), gool::range(0, 299));
         }},
        {"a band of height 0 meets no float",
         [] {
             owner_context c(300);
             c.lists->add_left(0, c.box(100, 50));
             EXPECT_EQ(c.lists->free_range(nullptr, 10, 9), gool::range(0, 299));
             EXPECT_EQ(c.lists->free_range(nullptr, 10, 10), gool::range(100, 299));
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        r.run();
    }
}

TEST(FloatLists, DrawDropsFloatsThatLeftTheirDocument) {
    owner_context c(300);
    tool::handle<html::document> d(new html::document(tool::string("file:///floats.htm")));
    drawn_float* kept[3];
    for (drawn_float*& f : kept) {
        f = new drawn_float();
        c.owner->append_child(f);
        f->style = layout_test::styled("");
        f->content_size = gool::size(20, 20);
        f->attached = d;
        c.lists->add_left(0, f);
    }
    tool::handle<block> removed(kept[1]);
    kept[1]->attached = nullptr;
    html::recording_view view;
    tool::handle<gool::dib32> picture(new gool::dib32(100, 50));
    gool::dib_surface surface(picture.ptr(), false);
    c.lists->draw(surface, &view, 5, 6);
    EXPECT_EQ(c.lists->left.size(), 2);
    ASSERT_EQ(kept[0]->drawn_at.size(), 1u);
    EXPECT_EQ(kept[0]->drawn_at[0], gool::point(5, 6));
    EXPECT_TRUE(kept[1]->drawn_at.empty());
    ASSERT_EQ(kept[2]->drawn_at.size(), 1u);
    EXPECT_EQ(kept[2]->drawn_at[0], gool::point(45, 6));
    EXPECT_EQ(c.lists->bottom_extent(), 20);
}

// Ten thousand floats in one context stand where the lists' plain rules put them: rows of
// ten, each row below the last; the band queries skip the rows above their band.
TEST(FloatLists, ManyFloatsInOneContext) {
    owner_context c(100);
    std::vector<sized_block*> floats;
    // Each float is asked for at the row of the one before it (a float stands no higher).
    int y = 0;
    for (int i = 0; i < 10000; ++i) {
        floats.push_back(c.box(10, 5));
        c.lists->add_left(y, floats.back());
        y = floats.back()->content_origin.y;
    }
    for (int i = 0; i < 10000; i += 997)
        EXPECT_EQ(floats[size_t(i)]->content_origin, gool::point(i % 10 * 10, i / 10 * 5)) << i;
    EXPECT_EQ(c.lists->bottom_extent(), 5000);
    EXPECT_EQ(c.lists->free_range(nullptr, 4995, 4999), gool::range(100, 99));
    EXPECT_EQ(c.lists->free_range(nullptr, 5000, 5010), gool::range(0, 99));
    EXPECT_EQ(c.lists->find_fit_y(10, nullptr, 0, 4), 5000);
}

// The band queries over floats of mixed heights, one of them far taller than the rest, answer
// what a plain walk of both lists answers: the index's skips above and below a band leave out
// only floats that cannot reach into it.
TEST(FloatLists, BandQueriesMatchThePlainWalk) {
    owner_context c(300);
    std::mt19937 random(5210);
    int y = 0;
    for (int i = 0; i < 400; ++i) {
        int h = i == 37 ? 240 : 1 + int(random() % 40);
        sized_block* f = c.box(10 + int(random() % 70), h);
        if (random() % 2)
            c.lists->add_left(y, f);
        else
            c.lists->add_right(y, f);
        if (random() % 4 == 0) y += int(random() % 30);
    }
    auto plain = [&](int y1, int y2) {
        int start = c.lists->x_min, end = c.lists->x_max;
        auto outer = [](block* f) {
            return gool::rect(f->content_origin.x, f->content_origin.y,
                              f->content_origin.x + f->content_size.width - 1,
                              f->content_origin.y + f->content_size.height - 1);
        };
        for (const auto& f : c.lists->left) {
            gool::rect r = outer(f.ptr());
            if (std::max(r.top, y1) <= std::min(r.bottom, y2) && start <= r.right)
                start = r.right + 1;
        }
        for (const auto& f : c.lists->right) {
            gool::rect r = outer(f.ptr());
            if (std::max(r.top, y1) <= std::min(r.bottom, y2) && end >= r.left) end = r.left - 1;
        }
        return gool::range(start, end);
    };
    int bottom = c.lists->bottom_extent();
    for (int i = 0; i < 2000; ++i) {
        int y1 = int(random() % uint32_t(bottom + 20)) - 10;
        int y2 = y1 + int(random() % 50);
        ASSERT_EQ(c.lists->free_range(nullptr, y1, y2), plain(y1, y2)) << y1 << ".." << y2;
    }
}

// A paragraph beside a left float of 100 x 40 and a right one of 50 x 60 in a box of 300: its
// lines start right of the left float and end left of the right one while they reach them,
// then take the whole width; points over a float reach it before the flow.
TEST(FloatLists, TextFlowsRoundLeftAndRightFloats) {
    auto page = test_support::render_document(
        "<html><body style='margin: 0'><div id=box style='width: 300px'>"
        "<div id=l style='float: left; width: 100px; height: 40px'></div>"
        "<div id=r style='float: right; width: 50px; height: 60px'></div>"
        "<p id=t style='margin: 0'>aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll "
        "mmmm nnnn oooo pppp qqqq rrrr ssss tttt</p></div></body></html>",
        gool::size(400, 400));
    block* box = page->by_id(u"box");
    block* l = page->by_id(u"l");
    block* r = page->by_id(u"r");
    auto* t = static_cast<html::para*>(page->by_id(u"t"));
    ASSERT_TRUE(box && l && r && t);
    // The floats belong to the formatting context that holds the box.
    block* owner = l->parent;
    while (owner && !owner->floats)
        owner = owner->parent;
    ASSERT_TRUE(owner);
    gool::point box_at;
    for (block* b = box; b && b != owner; b = b->parent)
        box_at = gool::point(box_at.x + b->content_origin.x, box_at.y + b->content_origin.y);
    EXPECT_EQ(l->content_origin, box_at);
    EXPECT_EQ(r->content_origin, gool::point(box_at.x + 250, box_at.y));
    ASSERT_GT(t->lines.size(), 3);
    for (int i = 0; i < t->lines.size(); ++i) {
        const html::para_seg& line = t->lines[i];
        if (line.first_run > line.last_run) continue;
        int top = t->content_origin.y - box_at.y + line.top;
        int bottom = top + line.height - 1;
        int start = t->runs[line.first_run].x, end = start;
        for (int k = line.first_run; k <= line.last_run; ++k)
            end = std::max<int>(end, int(t->runs[k].x + t->runs[k].total()) - 1);
        SCOPED_TRACE("line " + std::to_string(i) + " rows " + std::to_string(top) + "-" +
                     std::to_string(bottom));
        EXPECT_EQ(start, top <= 39 ? 100 : 0);
        EXPECT_LE(end, bottom <= 59 || top <= 59 ? 249 : 299);
    }
    // Points over the floats reach them.
    auto at = [&](int x, int y) {
        return owner->floats->hit_test(&page->view, box_at.x + x, box_at.y + y);
    };
    EXPECT_EQ(at(10, 10), l);
    EXPECT_EQ(at(260, 50), r);
    EXPECT_EQ(at(150, 10), nullptr);
    EXPECT_EQ(owner->floats->bottom_extent(), box_at.y + 60);
}

} // namespace
