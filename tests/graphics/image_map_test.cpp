// Image maps: cell placement, malformed definitions, variants by DPI and cell drawing.
#include "graphics/image_map.h"

#include "platform/host/host_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An image of a given size that records the source rectangles it is asked to draw.
class sized_image : public gool::image {
public:
    // The size is fixed here because grid cells are cut from it: 400 by 200 over a 4 by 2 grid
    // makes cells of 100 by 100.
    sized_image(int w, int h) : w_(w), h_(h) {}
    bool is_valid() const override { return true; }
    void draw_tiled(gool::surface*, const gool::rect&, int32_t, int32_t) override {}
    // Neither the surface nor the destination is looked at, so tests may pass a null surface and
    // still learn which pixels were asked for.
    void draw(gool::surface*, const gool::rect&, const gool::rect& src) override {
        drawn.push_back(src);
    }
    gool::size size() const override { return gool::size(w_, h_); }
    std::vector<gool::rect> drawn;

private:
    int w_, h_;
};

// Builds one definition as an array with the name first and the numbers after it, so its length
// tells the forms apart: {"a"} has one element, {"c", 7} two and {"e", 2, 2, 2, 1} five.
tool::value cell(const char16_t* name, std::initializer_list<int> numbers = {}) {
    tool::value v = tool::value::make_array(int(numbers.size()) + 1);
    v.set_element(0, tool::value::make_string(name));
    int i = 1;
    for (int n : numbers)
        v.set_element(i++, tool::value::make_int(n));
    return v;
}

struct map_fixture : ::testing::Test {
    html::image_table table;
    // Shared with table entry 0, so a test can read the recorded draws after the map has drawn
    // through the table.
    tool::handle<sized_image> picture;
    void SetUp() override {
        picture = tool::handle<sized_image>(new sized_image(400, 200));
        html::image_entry e;
        e.url = "sheet.png";
        e.state = 1;
        e.image = tool::handle<gool::image>(picture.ptr());
        table.push(e);
    }
    // Gives an empty handle when the definitions are refused, which is why callers assert the
    // handle before using it.
    tool::handle<html::image_map> make(int columns, int rows, std::vector<tool::value> cells) {
        tool::handle<html::image_map> m(new html::image_map(columns, rows));
        if (!m->define_cells(cells.data(), int(cells.size())))
            return tool::handle<html::image_map>();
        m->add_variant(html::image_ref(&table, 0), 96);
        m->sort_variants();
        return m;
    }
};

// Grid edges count from zero and are inclusive. A failed ASSERT_TRUE leaves only this helper,
// before g is read; the calling test goes on.
void expect_grid(html::image_map& m, const char16_t* name, int l, int t, int r, int b) {
    html::image_map::grid_rect g;
    ASSERT_TRUE(m.find_cell(tool::ustring(name), g));
    EXPECT_EQ(g.left, l);
    EXPECT_EQ(g.top, t);
    EXPECT_EQ(g.right, r);
    EXPECT_EQ(g.bottom, b);
}

TEST_F(map_fixture, CellPlacement) {
    // One number is a cell counted from 1 along the rows: 7 gives column (7-1)%4 = 2 and row
    // (7-1)/4 = 1. A bare name takes the cell after the previous one, so "d" follows "c" to (3,
    // 1). Four numbers are column, row, width and height: {2, 2, 2, 1} starts at (1, 1) and ends
    // at column 1+2-1 = 2.
    auto m = make(4, 2,
                  {cell(u"a"), cell(u"b"), cell(u"c", {7}), cell(u"d"), cell(u"e", {2, 2, 2, 1}),
                   cell(u"g", {3, 1})});
    ASSERT_TRUE(m);
    expect_grid(*m, u"a", 0, 0, 0, 0);
    expect_grid(*m, u"b", 1, 0, 1, 0);
    expect_grid(*m, u"c", 2, 1, 2, 1);
    expect_grid(*m, u"d", 3, 1, 3, 1);
    expect_grid(*m, u"e", 1, 1, 2, 1);
    expect_grid(*m, u"g", 2, 0, 2, 0);
    // The empty name stands for the whole grid.
    expect_grid(*m, u"", 0, 0, 3, 1);
    gool::rect r = m->cell_rect(tool::ustring(u"c"), html::image_map::mode_plain);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 299);
    EXPECT_EQ(r.bottom, 199);
    // Mirroring swaps columns from side to side: column 0 of 4 is read from column 3, pixels 300
    // to 399.
    gool::rect mirrored = m->cell_rect(tool::ustring(u"a"), html::image_map::mode_mirrored);
    EXPECT_EQ(mirrored.left, 300);
    EXPECT_EQ(mirrored.right, 399);
    EXPECT_TRUE(m->cell_rect(tool::ustring(u"zz"), 0).is_empty());
}

TEST_F(map_fixture, MalformedDefinitionsRefused) {
    // One map takes every bad list in turn, so a refusal must not depend on a fresh object.
    html::image_map m(4, 2);
    std::vector<std::vector<tool::value>> bad = {
        {cell(u"f", {4, 2, 2, 1})},       // leaves the grid
        {cell(u"f", {2, 2, 0, 1})},       // right left of left
        {cell(u"f", {1, 2, 3, 4, 5, 6})}, // wrong length
        {cell(u"f", {9})},                // past the last cell
        {cell(u"f", {5, 1})},             // column outside
        {tool::value::make_int(3)},       // not an array
        {cell(u"a"), cell(u"b"), cell(u"c"), cell(u"d"), cell(u"e"), cell(u"f"), cell(u"g"),
         cell(u"h"), cell(u"i")}, // more cells than the grid
    };
    for (auto& cells : bad)
        EXPECT_FALSE(m.define_cells(cells.data(), int(cells.size())));
    // The length and the cell number are valid here, which leaves the type of the name as the only
    // reason to refuse.
    tool::value wrong = tool::value::make_array(2);
    wrong.set_element(0, tool::value::make_int(1));
    wrong.set_element(1, tool::value::make_int(1));
    EXPECT_FALSE(m.define_cells(&wrong, 1)); // name not a string
}

TEST_F(map_fixture, VariantsChosenByDpi) {
    html::image_map m(1, 1);
    m.add_variant(html::image_ref(&table, 0), 192);
    // A resolution of 0 is stored as 0x7FFFFFFF, so an ascending sort puts it behind 96 and 192.
    m.add_variant(html::image_ref(&table, 0), 0);
    m.add_variant(html::image_ref(&table, 0), 96);
    m.sort_variants();
    ASSERT_EQ(m.variants().size(), 3);
    EXPECT_EQ(m.variants()[2].resolution, 0x7FFFFFFF); // "any" sorts last
    html::image_map two(1, 1);
    two.add_variant(html::image_ref(&table, 0), 192);
    two.add_variant(html::image_ref(&table, 0), 96);
    two.sort_variants();
    // The lowest resolution not below the request wins, so 120 takes 192; when none reaches it, as
    // with 240, the highest is used.
    EXPECT_EQ(two.pick_variant_for(120)->resolution, 192);
    EXPECT_EQ(two.pick_variant_for(96)->resolution, 96);
    EXPECT_EQ(two.pick_variant_for(240)->resolution, 192);
    // Without a DPI given, the screen's: the display's 96 until a host sets another.
    ASSERT_EQ(host_screen_dpi(), 96);
    EXPECT_EQ(two.pick_variant()->resolution, 96);
    html::image_map none(1, 1);
    EXPECT_EQ(none.pick_variant(), nullptr);
    EXPECT_FALSE(none.is_valid());
}

TEST_F(map_fixture, CellDrawsItsPartOfTheVariant) {
    auto m = make(4, 2, {cell(u"a"), cell(u"b")});
    ASSERT_TRUE(m);
    tool::handle<html::image_map_cell> b(
        new html::image_map_cell(m.ptr(), tool::ustring(u"b"), nullptr, 0));
    EXPECT_TRUE(b->cell_exists());
    EXPECT_EQ(b->size().width, 100);
    // The source is relative to the cell: "b" begins at pixel 100 of the sheet, so 0 to 99 becomes
    // 100 to 199.
    b->draw(nullptr, gool::rect(0, 0, 99, 99), gool::rect(0, 0, 99, 99));
    ASSERT_EQ(picture->drawn.size(), 1u);
    EXPECT_EQ(picture->drawn[0].left, 100);
    EXPECT_EQ(picture->drawn[0].right, 199);
    tool::handle<html::image_map_cell> whole(
        new html::image_map_cell(m.ptr(), tool::ustring(), nullptr, 0));
    EXPECT_EQ(whole->size().width, 400);
    EXPECT_EQ(whole->size().height, 200);
    // An unknown name still builds an object; it reports a missing cell and no width.
    tool::handle<html::image_map_cell> missing(
        new html::image_map_cell(m.ptr(), tool::ustring(u"nope"), nullptr, 0));
    EXPECT_FALSE(missing->cell_exists());
    EXPECT_EQ(missing->size().width, 0);
    gool::image* mirrored = b->mirrored();
    EXPECT_NE(mirrored, b.ptr());
}

TEST_F(map_fixture, VariantSmallerThanACellGivesEmptyCells) {
    html::image_entry e;
    e.image = tool::handle<gool::image>(new sized_image(3, 1));
    table.push(e);
    tool::handle<html::image_map> m(new html::image_map(4, 2));
    std::vector<tool::value> cells = {cell(u"a")};
    ASSERT_TRUE(m->define_cells(cells.data(), 1));
    // Index 1 is the entry pushed above, as the fixture's sheet holds index 0. Dividing 3 by 1
    // pixels over 4 columns and 2 rows leaves 3/4 = 0 and 1/2 = 0 whole pixels a cell.
    m->add_variant(html::image_ref(&table, 1), 0);
    EXPECT_TRUE(m->cell_rect(tool::ustring(u"a"), 0).is_empty());
}

} // namespace
