// A table laid out again after one cell's text changed, through the view's deferred updates:
// its geometry (column widths, row heights, cell boxes, the table's height, the lines of the
// cells' paragraphs) is that of a first layout of the edited markup, whether the text grew,
// shrank or wrapped.
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "layout/paragraph/para_dump.h"
#include "tests/layout/table_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using table_test::render_tables;
using table_test::table_in;

// The boxes of an element's descendants (a cell's paragraphs, a nested table's rows and
// cells), depth first.
std::string descendants_of(html::block* b) {
    std::string out;
    for (int i = 0; i < b->children.size(); ++i) {
        html::block* child = b->children[i].ptr();
        if (!child || child->parent != b) continue;
        out += " [" + std::to_string(child->content_origin.x) + "," +
               std::to_string(child->content_origin.y) + " " +
               std::to_string(child->content_size.width) + "x" +
               std::to_string(child->content_size.height) + descendants_of(child) + "]";
    }
    return out;
}

// The outermost table's columns (each one's x, width and measures) and its own measures.
std::string columns_of(html::block_table* t) {
    std::string out = "columns";
    for (const html::block_table::column_record& c : t->columns)
        out += " " + std::to_string(c.x) + ":" + std::to_string(c.width) + "(" +
               std::to_string(c.min_width) + "-" + std::to_string(c.max_width) + ")";
    return out + " measures " + std::to_string(t->intrinsic[html::intrinsic_min_width]) + "-" +
           std::to_string(t->intrinsic[html::intrinsic_max_width]);
}

// The geometry the edit must agree on: the outermost table's columns, its size, and each row's
// and cell's box with the boxes inside the cell, in document order.
std::string geometry_of(html::block_table* t) {
    std::string out = "table " + std::to_string(t->content_size.width) + "x" +
                      std::to_string(t->content_size.height) + " " + columns_of(t);
    tool::array<html::block*> pending;
    pending.push(t);
    while (!pending.is_empty()) {
        html::block* b = pending.last();
        pending.pop();
        for (int i = b->children.size() - 1; i >= 0; --i) {
            html::block* child = b->children[i].ptr();
            if (child && (child->is_table_kind() || child->class_number() == html::class_table_row))
                pending.push(child);
        }
        if (b->class_number() != html::class_table_row) continue;
        out += "\nrow " + std::to_string(b->content_origin.y) + "+" +
               std::to_string(b->content_size.height) + ":";
        for (int c = 0; c < b->children.size(); ++c) {
            html::block* cell = b->children[c].ptr();
            if (!cell) continue;
            out += " " + std::to_string(cell->content_origin.x) + "," +
                   std::to_string(cell->content_origin.y) + " " +
                   std::to_string(cell->content_size.width) + "x" +
                   std::to_string(cell->content_size.height) + descendants_of(cell);
        }
    }
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct edit_case {
    const char* what;
    const char* markup; // holds the cell "<td id=e>...</td>"
    const char* before; // the cell's text in the markup
    const char* after;  // the text the edit gives it
};

// The two roads of a text change: the cell's content replaced by the text, and the text of
// the paragraph the cell holds replaced in place.
enum class road { cell, paragraph };

void change_text(html::view* v, html::block* cell, const char* text, road by) {
    std::u16string t(text, text + std::char_traits<char>::length(text));
    html::wchars chars(t.data(), int(t.size()));
    if (by == road::cell) {
        ASSERT_TRUE(cell->set_text(chars));
        return;
    }
    ASSERT_EQ(cell->children.size(), 1);
    html::block* p = cell->children[0].ptr();
    ASSERT_TRUE(p && p->is_para());
    ASSERT_TRUE(p->set_text(v, chars));
}

// Each case's edit, by both roads, gives the geometry of a first layout of the edited markup,
// and the edit undone gives that of the first markup again.
template <size_t N>
void expect_edits_match_first_layouts(const edit_case (&cases)[N]) {
    const gool::size client(400, 300);
    for (road by : {road::cell, road::paragraph}) {
        for (const edit_case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (by == road::cell ? " (cell)" : " (paragraph)"));
            std::string before_markup = c.markup;
            std::string after_markup = replaced(before_markup, std::string("<td id=e>") + c.before,
                                                std::string("<td id=e>") + c.after);
            auto fresh = render_tables(after_markup, client);
            html::block_table* fresh_table = table_in(*fresh);
            ASSERT_NE(fresh_table, nullptr);

            auto page = render_tables(before_markup, client);
            html::block_table* t = table_in(*page);
            ASSERT_NE(t, nullptr);
            page->view.applies_updates = true;
            html::block* cell = page->by_id(u"e");
            ASSERT_NE(cell, nullptr);
            change_text(&page->view, cell, c.after, by);
            page->view.updates.flush(page->view);
            page->repaint(); // a fixed table lays a row's cells out when it draws the row
            EXPECT_EQ(geometry_of(t), geometry_of(fresh_table));

            // And back: the first text gives the first layout again.
            auto original = render_tables(before_markup, client);
            change_text(&page->view, cell, c.before, by);
            page->view.updates.flush(page->view);
            page->repaint();
            EXPECT_EQ(geometry_of(t), geometry_of(table_in(*original)));
        }
    }
}

TEST(TableEdit, RelayoutAfterACellsTextChangesMatchesAFirstLayout) {
    const edit_case cases[] = {
        {"a longer text widens its column",
         "<table id=t cellspacing=2><tr><td>1<td>2<tr><td id=e>short</td><td>4</table>", "short",
         "a text grown much longer than it was"},
        {"a shorter text narrows its column",
         "<table id=t cellspacing=2><tr><td>1<td>2<tr><td id=e>a text that was long once</td>"
         "<td>4</table>",
         "a text that was long once", "x"},
        {"a text too long for the page wraps where a first layout wraps it",
         "<table id=t><tr><td>first column<td id=e>b</td></table>", "b",
         "words and words and words and words and words and words and words and words"},
        {"a cell under a column span",
         "<table id=t><tr><td colspan=2>over both<tr><td id=e>x</td><td>y</table>", "x",
         "a wider text than the spanning cell"},
        {"a cell in a row group beside a row span",
         "<table id=t><tbody><tr><td rowspan=2>span<td id=e>1</td><tr><td>2</tbody></table>", "1",
         "one two three four"},
        {"a fixed-width table keeps its width and wraps the text",
         "<table id=t style=\"width:200px\"><tr><td>a<td id=e>b</td></table>", "b",
         "several words that do not fit in two hundred pixels"},
        {"a fixed table's sample row gives the columns",
         "<table id=t fixedlayout width=300><tr><td id=e>a</td><td>b<tr><td>c<td>d</table>", "a",
         "a longer first cell"},
        {"a text within its column's widest cell keeps the widths",
         "<table id=t cellspacing=2><tr><td>a wide first cell<td>2<tr><td id=e>x</td><td>4"
         "<tr><td>5<td>6</table>",
         "x", "a wide"},
        {"a row that grows moves the rows below it",
         "<table id=t style=\"width:160px\" cellspacing=3><tr><td>a<td>b<tr><td id=e>c</td>"
         "<td>d<tr><td>e<td>f<tr><td>g<td>h</table>",
         "c", "many words that wrap in the narrow cell"},
        {"a cell beside a cell with percentage padding",
         "<table id=t><tr><td style=\"padding:5%\">1<td id=e>2</td></table>", "2",
         "two three four"},
        {"a cell of a table with a caption",
         "<table id=t><caption>title</caption><tr><td id=e>1</td><td>2</table>", "1",
         "one and more"},
        {"a cell beside a percentage column",
         "<table id=t width=100%><tr><td width=30%>a<td id=e>b</td><tr><td>c<td>d</table>", "b",
         "a text longer than the rest"},
        {"a cell in a row span's last row",
         "<table id=t><tr><td rowspan=2>span<td>1<tr><td id=e>2</td><tr><td>3<td>4</table>", "2",
         "words in the spanned row"},
        {"a widened middle column of a bordered table moves the columns after it",
         "<table id=t border=1 cellspacing=4><tr><td>a<td>b<td>c<tr><td>d<td id=e>e</td><td>f"
         "<tr><td>g<td>h<td>i</table>",
         "e", "a much longer middle cell"},
        {"rows of a row group whose column widens",
         "<table id=t cellspacing=2><tbody><tr><td>1<td>2<td>3<tr><td>4<td id=e>5</td><td>6"
         "<tr><td>7<td>8<td>9</tbody></table>",
         "5", "five and more words"},
        {"a column that widens narrows a wrapping column, whose row grows",
         "<table id=t style=\"width:300px\"><tr><td>words words words words words words words"
         "<td>x<tr><td>a<td id=e>b</td></table>",
         "b", "a longer text in the second column"},
        {"a widened column's cells of two lines and centred text",
         "<table id=t cellpadding=3><tr><td>a<td style=\"text-align:center\">b<br>c<td>d"
         "<tr><td>e<td id=e>f</td><td style=\"text-align:right\">g</table>",
         "f", "a wider text than the others"},
        {"a right-to-left table whose column widens",
         "<table id=t style=\"direction:rtl\" cellspacing=2><tr><td>1<td>2<td>3"
         "<tr><td>4<td id=e>5</td><td>6</table>",
         "5", "a longer right-to-left cell"},
        {"a nested table in a column that moves",
         "<table id=t cellspacing=2><tr><td id=e>x</td><td><table cellspacing=1><tr><td>in"
         "<td>ner</table><td>z<tr><td>a<td>b<td>c</table>",
         "x", "a wider first column"},
        {"a column that widens beside a row taller than its cells",
         "<table id=t cellspacing=2><tr><td>a<td>b<br>b<br>b<tr><td id=e>c</td><td>d"
         "<tr><td>e<td>f</table>",
         "c", "a wider first column than before"},
        {"a widened column's cells of several paragraphs with margins",
         "<table id=t cellspacing=2><tr><td><p style=\"margin:3px 0\">a</p><p>b</p><td>c"
         "<tr><td id=e>d</td><td>e</table>",
         "d", "a text wider than the paragraphs above"},
        {"a widened column's cells aligned to the middle and the bottom of taller rows",
         "<table id=t cellspacing=2><tr><td style=\"vertical-align:middle\">a<td>b<br>b<br>b"
         "<tr><td style=\"vertical-align:bottom\">c<td>d<br>d<tr><td id=e>e</td><td>f</table>",
         "e", "a wider text in the first column"},
        {"a narrowed column whose other cells wrap again",
         "<table id=t style=\"width:200px\"><tr><td>words that wrap in a narrow column<td>x"
         "<tr><td>y<td id=e>a rather long text in the second column</td></table>",
         "a rather long text in the second column", "z"},
        {"a column widened and narrowed again beside a paragraph with a percentage margin",
         "<table id=t cellspacing=2><tr><td><p style=\"margin-left:10%\">a</p><td>b"
         "<tr><td id=e>c</td><td>d</table>",
         "c", "a much wider text in the first column than the paragraph above"},
        {"a widened cell of a column whose other cell gives it a width",
         "<table id=t cellspacing=2><tr><td width=60>a<td>b<tr><td id=e>c</td><td>d</table>", "c",
         "a text wider than sixty pixels"},
        {"a widened cell that sets its own width",
         "<style>#e { width: 90px }</style><table id=t cellspacing=2><tr><td>a<td>b<tr>"
         "<td id=e>c</td><td>d</table>",
         "c", "a text of some words"},
        {"a cell whose longer text passes its column's widest but not its longest word",
         "<table id=t cellspacing=2><tr><td>incomprehensibilities<td>b<tr><td id=e>c</td><td>d"
         "</table>",
         "c", "a b c d e f g h i j k l m n o p"},
        {"a widened cell beside a cell that is not displayed",
         "<table id=t cellspacing=2><tr><td style=\"display:none\">a wide hidden cell<td>b"
         "<tr><td id=e>c</td><td>d</table>",
         "c", "a wider shown cell"},
        {"a cell of a row that is not displayed",
         "<table id=t cellspacing=2><tr><td>a<td>b<tr style=\"display:none\"><td id=e>c</td>"
         "<td>d<tr><td>e<td>f</table>",
         "c", "a longer text in a hidden row"},
        {"a cell of a collapsed row in a row group",
         "<table id=t cellspacing=2><tbody><tr><td>a<td>b<tr style=\"visibility:collapse\">"
         "<td>c<td id=e>d</td></tbody></table>",
         "d", "a longer text in a collapsed row"},
        {"a widened column's cells beside a float in the page",
         "<div style=\"float:left;width:30px\">f</div><table id=t cellspacing=2><tr><td>a"
         "<td>b<tr><td id=e>c</td><td>d</table>",
         "c", "a wider text in the first column"},
        {"a fixed table's later row keeps the sample height",
         "<table id=t fixedlayout width=300><tr><td>a<td>b<tr><td id=e>c</td><td>d</table>", "c",
         "many words in a later row of the fixed table"},
        {"a widened column's cell that holds a float",
         "<table id=t cellspacing=2><tr><td><span style=\"float:right\">x</span> some text"
         "<td>b<tr><td id=e>c</td><td>d</table>",
         "c", "a longer text than the cell with the float"},
    };
    expect_edits_match_first_layouts(cases);
}

// A cell's floats stay inside the cell: when its column moves or narrows, the float moves or
// is placed again with its cell, and the lines beside it are those of a first layout.
TEST(TableEdit, CellsWithFloatsBesideAnEditMatchAFirstLayout) {
    const edit_case cases[] = {
        {"a cell with a float in a column that moves",
         "<table id=t cellspacing=2><tr><td id=e>a</td><td><span style=\"float:left\">x</span>"
         " text<tr><td>c<td>d</table>",
         "a", "a wider first column"},
        {"a cell with a float whose lines wrap in a narrower column",
         "<table id=t style=\"width:200px\"><tr><td>words words words words words words"
         "<td><span style=\"float:right\">x</span> some words that wrap<tr><td>a<td id=e>b"
         "</td></table>",
         "b", "a longer text in the second column"},
    };
    expect_edits_match_first_layouts(cases);
}

// Two cells change before one flush, and the table then changes back one cell at a time: each
// state is laid out as a first layout of its markup. The cells are of two columns, or of one
// column that they widen and then narrow again.
TEST(TableEdit, TwoCellsChangedBeforeOneFlushMatchAFirstLayout) {
    struct two_edits {
        const char* what;
        const char* markup; // holds "<td id=a>" and "<td id=b>" with their texts
        const char* a_before;
        const char* a_after;
        const char* b_before;
        const char* b_after;
        bool a_back_first;
    };
    const two_edits cases[] = {
        {"cells of two columns",
         "<table id=t cellspacing=2><tr><td id=a>1</td><td>2<td id=b>3</td>"
         "<tr><td>4<td>5<td>6<tr><td>7<td>8<td>9</table>",
         "1", "a longer first cell", "3", "and a longer third", true},
        {"two cells of one column",
         "<table id=t cellspacing=2><tr><td id=a>1</td><td>2<tr><td>3<td>4"
         "<tr><td id=b>5</td><td>6</table>",
         "1", "a longer first cell", "5", "the longest cell of the column", false},
    };
    const gool::size client(400, 300);
    for (const two_edits& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string markup = c.markup;
        const std::string a_at = "<td id=a>", b_at = "<td id=b>";
        auto page = render_tables(markup, client);
        html::block_table* t = table_in(*page);
        ASSERT_NE(t, nullptr);
        page->view.applies_updates = true;
        html::block* a = page->by_id(u"a");
        html::block* b = page->by_id(u"b");
        ASSERT_TRUE(a && b);
        change_text(&page->view, a, c.a_after, road::cell);
        change_text(&page->view, b, c.b_after, road::cell);
        page->view.updates.flush(page->view);
        std::string both = replaced(replaced(markup, a_at + c.a_before, a_at + c.a_after),
                                    b_at + c.b_before, b_at + c.b_after);
        EXPECT_EQ(geometry_of(t), geometry_of(table_in(*render_tables(both, client))));

        std::string one = c.a_back_first ? replaced(markup, b_at + c.b_before, b_at + c.b_after)
                                         : replaced(markup, a_at + c.a_before, a_at + c.a_after);
        if (c.a_back_first)
            change_text(&page->view, a, c.a_before, road::cell);
        else
            change_text(&page->view, b, c.b_before, road::cell);
        page->view.updates.flush(page->view);
        EXPECT_EQ(geometry_of(t), geometry_of(table_in(*render_tables(one, client))));

        if (c.a_back_first)
            change_text(&page->view, b, c.b_before, road::cell);
        else
            change_text(&page->view, a, c.a_before, road::cell);
        page->view.updates.flush(page->view);
        EXPECT_EQ(geometry_of(t), geometry_of(table_in(*render_tables(markup, client))));
    }
}

// The lines and runs of every paragraph of the table, in document order.
std::string lines_of(html::block* b) {
    std::string out;
    for (int i = 0; i < b->children.size(); ++i) {
        html::block* child = b->children[i].ptr();
        if (!child || child->parent != b) continue;
        if (child->is_para()) {
            tool::string lines;
            html::append_paragraph_lines(lines, static_cast<html::para*>(child), 0);
            out += lines.c_str();
        }
        out += lines_of(child);
    }
    return out;
}

// A column widened or narrowed by an edit lays its cells out at the new width, and the cells
// of the other columns move: each cell's boxes and its paragraphs' lines and runs are those
// of a first layout, whether the lines stay and only their alignment moves (left, right,
// centred, two lines, indents of pixels and of a percentage, right to left, a paragraph taller
// than its lines with them at its middle or bottom) or break anew.
TEST(TableEdit, AWidenedColumnsCellsHaveTheLinesOfAFirstLayout) {
    const std::string markup =
        "<table id=t cellspacing=2 cellpadding=1><tr><td>1<td>2<td>3<td>4"
        "<tr><td>5<td id=e>6</td><td style=\"text-align:right\">7<td>8"
        "<tr><td>9<td style=\"text-align:center\">10<td style=\"text-align:center\">11<td>12"
        "<tr><td>13<td style=\"text-align:right\">14<br>15<td>16<br>17 18<td>19"
        "<tr><td>20<td style=\"text-indent:10%\">21<td style=\"text-indent:5%;text-align:right\">"
        "22<td>23"
        "<tr><td>24<td style=\"text-align:justify\">25 26<td>27<td>a few words that wrap "
        "in the last column when the table is wide"
        "<tr><td>28<td style=\"text-align:left;text-indent:3px\">29<br>30<td>31<td>32"
        "<tr><td>33<td style=\"text-indent:-2px\">34 35<td>36<td>37"
        "<tr><td>38<td style=\"direction:rtl\">39<td>40<td>41"
        "<tr><td>42<td><p style=\"margin:0;height:40px;vertical-align:middle\">43</p><td>44"
        "<td><p style=\"margin:0;height:30px;vertical-align:bottom\">45</p>"
        "<tr><td>46<td><p style=\"margin:0;height:36px;vertical-align:bottom\">47</p><td>48"
        "<td>49</table>";
    const char* texts[] = {"a much longer text that widens the second column",
                           "some words that the page cannot hold on one line beside the other "
                           "columns, so that they wrap",
                           "x"};
    const gool::size client(400, 300);
    auto page = render_tables(markup, client);
    html::block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    page->view.applies_updates = true;
    html::block* cell = page->by_id(u"e");
    ASSERT_NE(cell, nullptr);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        change_text(&page->view, cell, text, road::cell);
        page->view.updates.flush(page->view);
        auto fresh =
            render_tables(replaced(markup, "<td id=e>6", std::string("<td id=e>") + text), client);
        html::block_table* fresh_table = table_in(*fresh);
        ASSERT_NE(fresh_table, nullptr);
        EXPECT_EQ(geometry_of(t), geometry_of(fresh_table));
        EXPECT_EQ(lines_of(t), lines_of(fresh_table));
    }
}

} // namespace

// Changes other than a cell's text, made through the view's deferred updates before one flush:
// a style given to a cell or a row group, cells of two row groups changed in the
// reverse of their order, and more cells than a table lists for its next measure (which then
// measures the table in full). Each gives the geometry of a first layout of the changed markup.
TEST(TableEdit, RestyledPartsAndManyChangedCellsMatchAFirstLayout) {
    struct change {
        const char* id;
        const char* text;  // the new text, or null
        const char* style; // the style attribute set, or null
    };
    struct restyle_case {
        const char* what;
        std::string before;
        std::string after;
        std::vector<change> changes;
    };
    // A table of many rows whose first column's cells all get a longer text, the last first.
    std::string many_before = "<table id=t cellspacing=2>", many_after = many_before;
    std::vector<std::string> ids, texts;
    for (int r = 0; r < 1100; ++r) {
        ids.push_back("c" + std::to_string(r));
        texts.push_back("longer " + std::to_string(r));
        many_before += "<tr><td id=" + ids.back() + ">" + std::to_string(r) + "</td><td>x";
        many_after += "<tr><td id=" + ids.back() + ">" + texts.back() + "</td><td>x";
    }
    many_before += "</table>";
    many_after += "</table>";
    std::vector<change> many_changes;
    for (int r = 1099; r >= 0; --r)
        many_changes.push_back({ids[size_t(r)].c_str(), texts[size_t(r)].c_str(), nullptr});
    const std::vector<restyle_case> cases = {
        {"a cell's padding grows",
         "<table id=t cellspacing=2><tr><td>1<td id=e>2<td>3<tr><td>4<td>5<td>6</table>",
         "<table id=t cellspacing=2><tr><td>1<td id=e style=\"padding:0 20px\">2<td>3<tr><td>4"
         "<td>5<td>6</table>",
         {{"e", nullptr, "padding:0 20px"}}},
        {"a row group's padding grows",
         "<table id=t cellspacing=2><tbody id=e><tr><td>1<td>2</tbody><tbody><tr><td>3<td>4"
         "</tbody></table>",
         "<table id=t cellspacing=2><tbody id=e style=\"padding:0 10px\"><tr><td>1<td>2</tbody>"
         "<tbody><tr><td>3<td>4</tbody></table>",
         {{"e", nullptr, "padding:0 10px"}}},
        {"cells of two row groups, the later one first",
         "<table id=t cellspacing=2><tbody><tr><td id=a>1<td>2</tbody><tbody><tr><td>3"
         "<td id=b>4</tbody></table>",
         "<table id=t cellspacing=2><tbody><tr><td id=a>one longer<td>2</tbody><tbody><tr><td>3"
         "<td id=b>four longer still</tbody></table>",
         {{"b", "four longer still", nullptr}, {"a", "one longer", nullptr}}},
        {"a row's font grows",
         "<table id=t cellspacing=2><tr id=e><td>1<td>2<tr><td>3<td>4</table>",
         "<table id=t cellspacing=2><tr id=e style=\"font-size:30px\"><td>1<td>2<tr><td>3<td>4"
         "</table>",
         {{"e", nullptr, "font-size:30px"}}},
        {"more cells than the table lists", many_before, many_after, many_changes},
    };
    const gool::size client(400, 300);
    for (const restyle_case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = render_tables(c.before, client);
        html::block_table* t = table_in(*page);
        ASSERT_NE(t, nullptr);
        page->view.applies_updates = true;
        for (const change& x : c.changes) {
            std::u16string id(x.id, x.id + std::char_traits<char>::length(x.id));
            html::block* e = page->by_id(id.c_str());
            ASSERT_NE(e, nullptr) << x.id;
            if (x.text) change_text(&page->view, e, x.text, road::cell);
            if (x.style) {
                std::u16string s(x.style, x.style + std::char_traits<char>::length(x.style));
                // The answer says whether the element's class took the attribute itself.
                (void)e->set_attribute(html::attr_style, tool::ustring(s.c_str()));
            }
        }
        page->view.updates.flush(page->view);
        EXPECT_EQ(geometry_of(t), geometry_of(table_in(*render_tables(c.after, client))));
    }
}

// A row the view moved out of the table's flow keeps the height its own layout gave it, not the
// one the table placed its cells at: when a later edit widens a column, the table lays that row
// out again whole instead of relaying its cells at the height they were placed at, and each of
// its cells spans the row again.
TEST(TableEdit, ARowMovedByTheViewIsLaidOutWholeAfterAnEdit) {
    // The page is as tall as the view, so that the moved row needs no window of its own.
    const std::string markup = "<style>html { height: 300px }</style><table id=t cellspacing=0>"
                               "<tr id=m><td>a<td>b<tr><td id=e>c</td><td>d</table>";
    auto page = render_tables(markup, gool::size(400, 300));
    html::block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    page->view.applies_updates = true;
    html::block* row = page->by_id(u"m");
    ASSERT_NE(row, nullptr);
    page->view.move_element(row, 10, 20, nullptr, false);
    page->repaint();
    html::block* cell = page->by_id(u"e");
    ASSERT_NE(cell, nullptr);
    change_text(&page->view, cell, "a much wider text in the first column", road::cell);
    page->view.updates.flush(page->view);
    page->view.client_size = gool::size(300, 300);
    page->view.on_size(300, 300);
    page->repaint();
    EXPECT_EQ(t->columns[0].width, static_cast<html::block_table_cell*>(cell)->outer_width());
    auto* moved = static_cast<html::block_table_row*>(row);
    for (int c = 0; c < moved->children.size(); ++c) {
        if (html::block_table_cell* in_row = moved->cell_at(c)) {
            EXPECT_EQ(in_row->outer_height(), moved->content_size.height) << c;
        }
    }
}

// A row or cell that the view moves into a window of its own leaves the table's flow (the test
// view opens no windows, so the part stays hidden), and one moved within the page joins it
// again; the view resolves the part's new style at once, before the table measures. After each
// series of moves the columns are those of a first layout of the same content. The first row is
// moved within the page first, so that the later moves restyle no other row.
TEST(TableEdit, PartsMovedIntoWindowsOfTheirOwnGiveTheColumnsOfAFirstLayout) {
    struct move {
        const char* id;
        bool own_window;
    };
    struct moved_case {
        const char* what;
        std::vector<move> moves;
        const char* hidden; // the start tag of the part a first layout hides, or null
    };
    // The page is as tall as the view, so that a part moved within it needs no window.
    const std::string markup =
        "<style>html { height: 300px }</style><table id=t cellspacing=2><tr id=f><td>c<td>d"
        "<tr id=r><td id=w>a much wider first cell<td>b</table>";
    const moved_case cases[] = {
        {"a row moved away", {{"f", false}, {"r", true}}, "<tr id=r>"},
        {"a row moved away and back", {{"f", false}, {"r", true}, {"r", false}}, nullptr},
        {"a cell moved away", {{"f", false}, {"w", true}}, "<td id=w>"},
        {"a cell moved away and back", {{"f", false}, {"w", true}, {"w", false}}, nullptr},
    };
    const gool::size client(400, 300);
    for (const moved_case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = render_tables(markup, client);
        html::block_table* t = table_in(*page);
        ASSERT_NE(t, nullptr);
        page->view.applies_updates = true;
        for (const move& m : c.moves) {
            std::u16string id(m.id, m.id + std::char_traits<char>::length(m.id));
            html::block* part = page->by_id(id.c_str());
            ASSERT_NE(part, nullptr) << m.id;
            page->view.move_element(part, 0, 0, nullptr, m.own_window);
            page->view.updates.flush(page->view);
        }
        std::string fresh = markup;
        if (c.hidden) {
            std::string tag = c.hidden;
            fresh =
                replaced(fresh, tag, tag.substr(0, tag.size() - 1) + " style=\"display:none\">");
        }
        EXPECT_EQ(columns_of(t), columns_of(table_in(*render_tables(fresh, client))));
    }
}
