// The children of containers: plain text as implied paragraphs with the tab rule, list-item
// numbers, moved children and the page-break search.
#include "core/tool_symbol_atoms.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using html::block;
using html::block_container;

// Keeps code units below 0x80 and turns the others into '?', so the result can be compared with
// plain literals. A no-break space in place of a tab's plain spaces would show up as '?' and fail
// the comparison.
std::string narrow_text(block* e) {
    std::string out;
    for (int i = 0; i < e->text.size(); ++i)
        out += e->text[i] < 0x80 ? char(e->text[i]) : '?';
    return out;
}

// The style record is set by hand, with no cascade behind it. A test that changes the tree
// afterwards may have to set it again.
tool::handle<block_container> container_with(const char* css) {
    tool::handle<block_container> c(new block_container(html::tag_div));
    c->style = layout_test::styled(css);
    return c;
}

// set_text: one implied paragraph per line; under white-space pre a tab becomes (the length
// of the new line so far) mod N spaces, or N when that is 0.
TEST(ContainerChildren, TabsUnderPre) {
    struct tab_case {
        int32_t white_space;
        const char* spaces_per_tab; // attribute, or null
        const char16_t* text;
        // One entry for each expected child, in order; an empty string stands for an empty
        // paragraph.
        std::vector<std::string> lines;
    };
    // With N = 8, "abc" has length 3, and 3 mod 8 gives three spaces; "abcdefgh" gives 0 and so
    // the full eight. With N = 4, the tab after "abcd" adds four spaces; the line then has nine
    // characters including x, and 9 mod 4 gives one space. The value "x" falls back to 8. In the
    // last case the empty line and the end after the final newline each make a paragraph, so there
    // are four.
    const tab_case cases[] = {
        {html::white_space_pre, nullptr, u"a\tb", {"a b"}},
        {html::white_space_pre, nullptr, u"\tb", {"        b"}},
        {html::white_space_pre, nullptr, u"abc\tx", {"abc   x"}},
        {html::white_space_pre, nullptr, u"abcdefgh\tx", {"abcdefgh        x"}},
        {html::white_space_pre, "4", u"abcd\tx\ty", {"abcd    x y"}},
        {html::white_space_pre, "0", u"a\tb", {"a b"}},
        {html::white_space_pre, "x", u"\tb", {"        b"}},
        {html::white_space_normal, nullptr, u"a\tb", {"a\tb"}},
        {html::white_space_pre, nullptr, u"a\n\nb\n", {"a", "", "b", ""}},
    };
    html::recording_view view;
    for (const tab_case& tc : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(tc.text)));
        // A new container for each case keeps earlier children and attributes out of the count.
        tool::handle<block_container> c = container_with("");
        c->style->chars.white_space = tc.white_space;
        // The attribute has to be in place before set_text, which expands the tabs while it builds
        // the paragraphs. Null leaves it absent, which tests the default.
        if (tc.spaces_per_tab)
            (void)c->attributes.set_text(uint32_t(html::attribute_id_by_cstr("spaces-per-tab")),
                                         tool::ustring(tool::string(tc.spaces_per_tab)).c_str());
        std::u16string t(tc.text);
        EXPECT_TRUE(c->set_text(&view, html::wchars(t.data(), int(t.size()))));
        // This stops the test on a mismatch, because the loop below indexes tc.lines by child and
        // would otherwise read past its end.
        ASSERT_EQ(c->children.size(), int(tc.lines.size()));
        for (int i = 0; i < c->children.size(); ++i) {
            EXPECT_EQ(c->children[i]->tag, html::tag_text);
            EXPECT_EQ(narrow_text(c->children[i].ptr()), tc.lines[i]) << i;
        }
    }
}

TEST(ContainerChildren, AssignTextReplacesTheContent) {
    html::recording_view view;
    tool::handle<block_container> c = container_with("");
    std::u16string t(u"one\ntwo");
    (void)c->set_text(&view, html::wchars(t.data(), int(t.size())));
    EXPECT_EQ(c->children.size(), 2);
    // The length 3 ends the text at "one", before the newline, so a single line replaces the two
    // paragraphs made above.
    EXPECT_EQ(c->assign_text(&view, html::wchars(t.data(), 3)), 1);
    EXPECT_EQ(narrow_text(c->children[0].ptr()), "one");
}

// A list of items styled display list-item with a type; "start" and "value" attributes as
// given (null for none).
struct list_item {
    const char* css;
    const char* value;
};

tool::handle<block_container> make_list(const char* start, const std::vector<list_item>& items) {
    tool::handle<block_container> list = container_with("");
    if (start) (void)list->set_attribute(html::attr_start, tool::ustring(tool::string(start)));
    for (const list_item& item : items) {
        block* e = layout_test::make_block(list.ptr(), item.css);
        // Null leaves the attribute out, which is a different input from "0" or text that is not a
        // number.
        if (item.value)
            (void)e->set_attribute(html::attr_value, tool::ustring(tool::string(item.value)));
    }
    return list;
}

// Asks for the number of each child, list item or not, so the result has one entry per child and a
// plain block between items has its own.
std::vector<int> numbers_of(block_container* list) {
    std::vector<int> out;
    for (int i = 0; i < list->children.size(); ++i)
        out.push_back(list->list_item_number(list->children[i].ptr()));
    return out;
}

TEST(ContainerChildren, ListItemNumbers) {
    const char* li = "display: list-item";
    const char* block_css = "display: block";
    struct number_case {
        const char* name;
        const char* start;
        std::vector<list_item> items;
        std::vector<int> numbers;
    };
    // A value sets the item's number and the next item counts on from it: 1, 10, 11. A value of 0
    // is passed over, so after start 5 comes 6. The plain block answers 1 whatever the start, and
    // the item after it 2. Text that is not a number counts as absent, giving 1, 2. At INT_MAX the
    // count stays put instead of wrapping to a negative number.
    const number_case cases[] = {
        {"plain", nullptr, {{li, nullptr}, {li, nullptr}, {li, nullptr}}, {1, 2, 3}},
        {"start 3", "3", {{li, nullptr}, {li, nullptr}, {li, nullptr}}, {3, 4, 5}},
        {"value 10", nullptr, {{li, nullptr}, {li, "10"}, {li, nullptr}}, {1, 10, 11}},
        {"value 0 is absent", "5", {{li, nullptr}, {li, "0"}}, {5, 6}},
        {"not a number", "x", {{li, "y"}, {li, nullptr}}, {1, 2}},
        {"a block restarts", "2", {{li, nullptr}, {block_css, nullptr}, {li, nullptr}}, {2, 1, 2}},
        {"negative value", nullptr, {{li, "-5"}, {li, nullptr}}, {-5, -4}},
        {"start saturates", "2147483647", {{li, nullptr}, {li, nullptr}}, {INT_MAX, INT_MAX}},
        {"value saturates", "99999999999", {{li, nullptr}}, {INT_MAX}},
    };
    for (const number_case& nc : cases) {
        SCOPED_TRACE(nc.name);
        tool::handle<block_container> list = make_list(nc.start, nc.items);
        EXPECT_EQ(numbers_of(list.ptr()), nc.numbers);
    }
}

// Another list-style-type starts a new count; numbers follow changes of the children and of
// their styles.
TEST(ContainerChildren, ListNumbersFollowChanges) {
    const char* li = "display: list-item";
    tool::handle<block_container> list =
        make_list("3", {{li, nullptr}, {li, nullptr}, {li, nullptr}, {li, nullptr}});
    EXPECT_EQ(numbers_of(list.ptr()), (std::vector<int>{3, 4, 5, 6}));

    // The new type goes into a copy of the record, so the change reaches the third item alone.
    tool::handle<html::style> roman(new html::style(*list->children[2]->style));
    roman->para.list_style_type = 5;
    // Dropping comes before the assignment; the other way round the new record would be lost.
    list->children[2]->drop_style();
    list->children[2]->style = roman;
    // The third item differs in type from the second and the fourth from the third, so both begin
    // a new count, and each new count begins at the list's start of 3.
    EXPECT_EQ(numbers_of(list.ptr()), (std::vector<int>{3, 4, 3, 3}));

    // The tree changes drop the styles: the records the test sets stand in for the cascade.
    auto restyle = [&] {
        // Fills in only the records that are missing. It has to run between a tree change and
        // numbers_of, since the numbering depends on the items' display and list-style-type.
        for (int i = 0; i < list->children.size(); ++i)
            if (list->children[i]->is_style_unresolved())
                list->children[i]->style = layout_test::styled(li);
    };
    // Takes the odd type away again, so the four items form one run before the insertion.
    list->children[2]->drop_style();
    restyle();
    tool::handle<block> added(layout_test::make_block(nullptr, li));
    ASSERT_TRUE(block::insert_child(list.ptr(), 0, added.ptr()));
    restyle();
    // The inserted item takes the start of 3 and the four older ones each move up by one.
    EXPECT_EQ(numbers_of(list.ptr()), (std::vector<int>{3, 4, 5, 6, 7}));

    (void)list->children[1]->set_attribute(html::attr_value, tool::ustring(u"20"));
    restyle();
    // The second item's value replaces its 4 and the later items count on from 20; the one before
    // it keeps 3.
    EXPECT_EQ(numbers_of(list.ptr()), (std::vector<int>{3, 20, 21, 22, 23}));
}

TEST(ContainerChildren, InsertRangeMovesChildren) {
    tool::handle<block_container> from = container_with("");
    tool::handle<block_container> to = container_with("");
    for (int i = 0; i < 4; ++i)
        layout_test::make_block(from.ptr(), "");
    layout_test::make_block(to.ptr(), "");
    // Taken before the move, so the checks below can tell that the same object arrived and not a
    // copy.
    block* second = from->children[1].ptr();
    // The range -3 to 99 is cut to the four children that exist, and the result is the number
    // moved. They go in before the child already there, which ends at index 4.
    EXPECT_EQ(to->insert_range(0, from.ptr(), -3, 99), 4);
    EXPECT_EQ(to->children.size(), 5);
    EXPECT_EQ(to->children[1].ptr(), second);
    EXPECT_EQ(second->parent, to.ptr());
    // Each child stores its own index, so the insertion must renumber the older child as well as
    // the moved ones.
    for (int i = 0; i < to->children.size(); ++i)
        EXPECT_EQ(to->children[i]->index, i);
    // Slots that remain in the source must be empty, or a child would be held by two parents. The
    // loop also holds when no slots remain.
    for (int i = 0; i < from->children.size(); ++i)
        EXPECT_EQ(from->children[i].ptr(), nullptr);
}

// A child of a page: its height and its page-break codes (unset when UNDEFINED_INT).
struct page_child {
    int height;
    // The field order matters to the brace lists below: {30, unset, 0} is a height of 30 with
    // "always" after. The defaults let {60} give a height alone.
    int32_t before = html::UNDEFINED_INT;
    int32_t after = html::UNDEFINED_INT;
    int32_t inside = html::UNDEFINED_INT;
};

constexpr int32_t unset = html::UNDEFINED_INT;

// A container of stacked children placed from y 0 in order.
tool::handle<block_container> stacked(const std::vector<page_child>& kids) {
    tool::handle<block_container> root = container_with("");
    int y = 0;
    for (const page_child& k : kids) {
        block* child = new block_container(html::tag_div);
        html::style* s = layout_test::styled("");
        s->rect.page_break_before = k.before;
        s->rect.page_break_after = k.after;
        s->rect.page_break_inside = k.inside;
        child->style = s;
        root->append_child(child);
        // No layout runs here; the geometry is written by hand. A child of height 30 at y 0 covers
        // rows 0 to 29 and the next one starts at 30.
        child->content_origin = gool::point(0, y);
        child->content_size = gool::size(100, k.height);
        y += k.height;
    }
    root->content_size = gool::size(100, y);
    return root;
}

// "always" is 0, "avoid" 100, a number the share of the page that must be filled first.
TEST(ContainerChildren, PageBreaks) {
    struct page_case {
        const char* name;
        std::vector<page_child> children;
        int next; // for the band [0, 99]
    };
    // A break at the band top would leave an empty page, so it is not taken. The 80-high child
    // covers rows 50 to 129 and would be cut at 99, so it moves whole and the break is at 50; a
    // 300-high child fits on no page, so moving it would not help. A share of 50 is met with 60 of
    // 100 rows filled but not with 40. The value 100 asks for a full page, which 30 or 60 rows
    // never reach.
    const page_case cases[] = {
        {"nothing asks", {{60}, {60}}, 100},
        {"always before", {{30}, {30, 0}}, 30},
        {"always before at the band top", {{30, 0}}, 100},
        {"always after the last one too", {{30}, {30, unset, 0}}, 60},
        {"always after", {{30}, {30, unset, 0}, {30}}, 60},
        {"avoid inside moves the child", {{50}, {80, unset, unset, 100}}, 50},
        {"avoid before and after never break", {{30}, {30, 100, 100}, {30}}, 100},
        {"a child taller than the page is searched inside", {{50}, {300, unset, unset, 100}}, 100},
        {"before at half", {{60}, {30, 50}}, 60},
        {"before at half, not filled yet", {{40}, {30, 50}}, 100},
    };
    html::recording_view view;
    for (const page_case& pc : cases) {
        SCOPED_TRACE(pc.name);
        tool::handle<block_container> root = stacked(pc.children);
        // The search both reads and writes this value. It starts at the first row past the band,
        // so 100 afterwards means that no earlier break was found.
        int next = 100;
        EXPECT_TRUE(root->adjust_page_break(&view, 0, 99, next, 100, 0));
        EXPECT_EQ(next, pc.next);
    }
}

} // namespace
