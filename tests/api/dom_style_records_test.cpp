// Style records that the DOM calls make the engine replace while it is still reading or writing
// them: call sequences the DOM fuzz target found, reduced to the calls that show each fault.
#include "tests/api/dom_fixtures.h"

#include <string>

namespace {

using test_support::dom_window_test;

const char* const table_page = "<html><body><ul id=list><li>one</li><li>two</li><li>three</li>"
                               "</ul><table id=grid><tr><td>a</td><td>b</td></tr>"
                               "<tr><td id=c>c</td></tr></table><p id=para>text</p></body></html>";

class dom_style_records : public dom_window_test {};

// The table shown as a popup over one of its own cells: resolving the table's run-time style
// resolves the popup's owner, whose chain of parents reaches the table and drops its record
// while the table's style is being computed.
TEST_F(dom_style_records, a_popup_anchored_inside_itself_takes_a_runtime_style) {
    load(table_page);
    HELEMENT table = find("#grid");
    HELEMENT cell = find("#c");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(VantleShowPopup(table, cell, 22), RESULT_OK);
    ASSERT_EQ(VantleSetStyleAttribute(table, "color", u"red"), RESULT_OK);
    const VANTLE_UTF16* value = nullptr;
    ASSERT_EQ(VantleGetStyleAttribute(table, "color", &value), RESULT_OK);
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(std::u16string(value).empty());
    EXPECT_EQ(VantleHidePopup(table), RESULT_OK);
    EXPECT_EQ(VantleUpdateElement(table, 1), RESULT_OK);
}

// The body shown as a popup over a cell, a list with a run-time style, and a cell's text swapped
// with a list item: laying out the row again gives the moved item a new record during its own
// width pass, while the flow around it still reads the fields of the record it had.
TEST_F(dom_style_records, a_child_restyled_during_its_width_pass_keeps_the_record_being_read) {
    load(table_page);
    HELEMENT body = find("body");
    HELEMENT list = find("#list");
    HELEMENT cell = find("#c");
    HELEMENT row = find("tr");
    HELEMENT item = find("li:nth-child(3)");
    HELEMENT text = nullptr;
    ASSERT_EQ(VantleGetNthChild(cell, 0, &text), RESULT_OK);
    ASSERT_EQ(VantleSetStyleAttribute(list, "color", u"red"), RESULT_OK);
    ASSERT_EQ(VantleShowPopup(body, cell, 5), RESULT_OK);
    ASSERT_EQ(VantleSwapElements(text, item), RESULT_OK);
    ASSERT_EQ(VantleUpdateElement(row, 0), RESULT_OK);

    HELEMENT parent = nullptr;
    ASSERT_EQ(VantleGetParentElement(item, &parent), RESULT_OK);
    EXPECT_EQ(parent, cell);
    EXPECT_EQ(text_of(item), u"three");
    EXPECT_EQ(children_of(list).size(), 3u);
    EXPECT_EQ(VantleHidePopup(body), RESULT_OK);
}

} // namespace
