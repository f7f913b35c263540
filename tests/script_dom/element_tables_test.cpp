// The table access of Element through a windowless instance: counts, the cells of a row and a
// column, the extents of a row plain and destructured, and the removal of rows and columns.
#include "script_view_fixture.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><head><style>
body { margin: 0 } table { border-spacing: 0 } td { padding: 0; height: 20px }
</style></head><body>
<table id="t"><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td>b2</td></tr>
<tr><td>a3</td><td>b3</td></tr></table>
<div id="plain">x</div>
<script type="text/quarl">var free = new Element(#table);</script></body></html>)";

class ElementTables : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

TEST_F(ElementTables, CountsCellsAndExtents) {
    check_values({
        {u"self[#t].rows + \"x\" + self[#t].columns", "3x2"},
        {u"self[#t].row(1).map(function(c) { return c.text; }).join()", "a2,b2"},
        {u"self[#t].column(1).map(function(c) { return c.text; }).join()", "b1,b2,b3"},
        {u"self[#t].row(3) === null", "true"},
        {u"self[#t].column(2) === null", "true"},
        {u"self[#t].rowY(3) === undefined", "true"},
        // A plain expression sees the top; destructuring gives the height first.
        {u"self[#t].rowY(1) > self[#t].rowY(0)", "true"},
        {u"var (h, y) = self[#t].rowY(1); h > 0 && y == self[#t].rowY(1)", "true"},
        {u"var (w, x) = self[#t].columnX(0); w > 0 && x == 0", "true"},
        {u"free.row(0) === undefined", "true"},
        {u"self[#t].row(\"x\")", "error 6"},
    });
}

TEST_F(ElementTables, RemovalStopsAtTheLastRow) {
    check_values({
        {u"self[#t].removeRows(1, 5); self[#t].rows", "1"},
        {u"self[#t].row(0)[0].text", "a1"},
        {u"self[#t].removeColumns(0); self[#t].columns", "1"},
        {u"self[#t].row(0)[0].text", "b1"},
        {u"self[#plain].removeRows(0) === undefined", "true"},
        {u"self[#plain].text", "x"},
    });
}

} // namespace
