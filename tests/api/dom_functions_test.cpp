// The DOM exports over a window's document: selection, attributes, text and HTML, locations,
// sorting, swapping, creation, URL combining, and every export refusing bad handles.
#include "tests/api/dom_fixtures.h"

#include "vantle_dom_events.h"

#include "dom/html_state.h"
#include "view/html_view.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using test_support::dom_window_test;

// The host's names of the state bits are the engine's bits, and the keypad form of a popup
// placement is the one the view reads.
static_assert(VANTLE_STATE_LINK == html::STATE_LINK, "state LINK");
// These checks run when the test is compiled, so a bit moved on one side alone stops the build
// instead of showing up as a wrong state at run time.
static_assert(VANTLE_STATE_HOVER == html::STATE_HOVER, "state HOVER");
static_assert(VANTLE_STATE_ACTIVE == html::STATE_ACTIVE, "state ACTIVE");
static_assert(VANTLE_STATE_FOCUS == html::STATE_FOCUS, "state FOCUS");
static_assert(VANTLE_STATE_VISITED == html::STATE_VISITED, "state VISITED");
static_assert(VANTLE_STATE_CURRENT == html::STATE_CURRENT, "state CURRENT");
static_assert(VANTLE_STATE_CHECKED == html::STATE_CHECKED, "state CHECKED");
static_assert(VANTLE_STATE_DISABLED == html::STATE_DISABLED, "state DISABLED");
static_assert(VANTLE_STATE_READONLY == html::STATE_READONLY, "state READONLY");
static_assert(VANTLE_STATE_EXPANDED == html::STATE_EXPANDED, "state EXPANDED");
static_assert(VANTLE_STATE_COLLAPSED == html::STATE_COLLAPSED, "state COLLAPSED");
static_assert(VANTLE_STATE_INCOMPLETE == html::STATE_INCOMPLETE, "state INCOMPLETE");
static_assert(VANTLE_STATE_ANIMATING == html::STATE_ANIMATING, "state ANIMATING");
static_assert(VANTLE_STATE_FOCUSABLE == html::STATE_FOCUSABLE, "state FOCUSABLE");
static_assert(VANTLE_STATE_ANCHOR == html::STATE_ANCHOR, "state ANCHOR");
static_assert(VANTLE_STATE_SYNTHETIC == html::STATE_SYNTHETIC, "state SYNTHETIC");
static_assert(VANTLE_STATE_OWNS_POPUP == html::STATE_OWNS_POPUP, "state OWNS_POPUP");
static_assert(VANTLE_STATE_TAB_FOCUS == html::STATE_TAB_FOCUS, "state TAB_FOCUS");
static_assert(VANTLE_STATE_EMPTY == html::STATE_EMPTY, "state EMPTY");
static_assert(VANTLE_STATE_BUSY == html::STATE_BUSY, "state BUSY");
static_assert(VANTLE_STATE_DRAG_OVER == html::STATE_DRAG_OVER, "state DRAG_OVER");
static_assert(VANTLE_STATE_DROP_TARGET == html::STATE_DROP_TARGET, "state DROP_TARGET");
static_assert(VANTLE_STATE_MOVING == html::STATE_MOVING, "state MOVING");
static_assert(VANTLE_STATE_COPYING == html::STATE_COPYING, "state COPYING");
static_assert(VANTLE_STATE_DRAG_SOURCE == html::STATE_DRAG_SOURCE, "state DRAG_SOURCE");
static_assert(VANTLE_STATE_DROP_MARKER == html::STATE_DROP_MARKER, "state DROP_MARKER");
static_assert(VANTLE_STATE_PRESSED == html::STATE_PRESSED, "state PRESSED");
static_assert(VANTLE_STATE_POPUP == html::STATE_POPUP, "state POPUP");
static_assert(VANTLE_STATE_IS_LTR == html::STATE_IS_LTR, "state IS_LTR");
static_assert(VANTLE_STATE_IS_RTL == html::STATE_IS_RTL, "state IS_RTL");
static_assert(VANTLE_STATE_TAB_STOP == html::STATE_TAB_STOP, "state TAB_STOP");
static_assert(VANTLE_STATE_NO_TAB_STOP == html::STATE_NO_TAB_STOP, "state NO_TAB_STOP");
// The first argument lands above the view's shift and the second stays in the low bits. The pair
// 7, 3 differs in both places, so exchanged arguments or a changed shift would break the equality.
static_assert(VANTLE_POPUP_POINT_ON_POINT(7, 3) == (7u << html::view::placement_keypad_shift | 3u),
              "keypad placement");

// Tests count on this exact shape: three items in the list, and the id as the list's only
// attribute, so that an added title becomes attribute 1 of 2. The paragraph serves as a second
// element outside the list.
const char* const list_page = "<html><body><ul id=list><li>one</li><li>two</li><li>three</li>"
                              "</ul><p id=para>text</p></body></html>";

// Travels through the exports as the void pointer of the callback. A stop_after of 0 lets the
// selection run to its end, because the size it is compared with is at least 1 by then.
struct collected {
    std::vector<HELEMENT> elements;
    size_t stop_after = 0;
};

// The element is stored before the count is compared, so the match that ends the selection is kept
// as well. An answer of 1 stops the walk and 0 asks for the next match. The param must point to a
// collected; a null one is passed only where the call has to be refused before any callback.
int VANTLE_API collect(HELEMENT e, void* param) {
    collected* c = static_cast<collected*>(param);
    c->elements.push_back(e);
    return c->elements.size() == c->stop_after ? 1 : 0;
}

// Gives these tests a suite name of their own. The edge cases receive it by reference and reach
// the helpers and the window through it, which works because the base class keeps them public.
class dom_functions : public dom_window_test {};

// Orders by the handle values, highest first, and never by content. It is passed only with ranges
// that leave nothing to sort, so a changed order would mean that the range was not respected.
int VANTLE_API by_handle_reversed(HELEMENT a, HELEMENT b, void*) {
    return a < b ? 1 : -1;
}

TEST_F(dom_functions, select_elements_gives_matches_in_order_and_stops_on_the_answer) {
    load(list_page);
    collected all;
    ASSERT_EQ(VantleSelectElements(root(), "li", collect, &all), RESULT_OK);
    ASSERT_EQ(all.elements.size(), 3u);
    const char16_t* texts[] = {u"one", u"two", u"three"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text_of(all.elements[i]), texts[i]);

    collected two;
    // The page has three items, so a result of exactly 2 shows that the callback's answer ended
    // the walk before the last one.
    two.stop_after = 2;
    ASSERT_EQ(VantleSelectElementsW(root(), u"ul > li", collect, &two), RESULT_OK);
    EXPECT_EQ(two.elements.size(), 2u);

    collected none;
    // A selector with nothing after its combinator is not reported as an error: the call succeeds
    // and the callback is never reached. A missing callback, in contrast, is a bad parameter.
    EXPECT_EQ(VantleSelectElements(root(), "li >", collect, &none), RESULT_OK);
    EXPECT_TRUE(none.elements.empty());
    EXPECT_EQ(VantleSelectElements(root(), "li", nullptr, nullptr), RESULT_BAD_PARAMETER);

    HELEMENT list = nullptr;
    // A depth of 0 sets no limit that gets in the way here: the search starts at the second item
    // and climbs to the list.
    EXPECT_EQ(VantleSelectParent(all.elements[1], "ul", 0, &list), RESULT_OK);
    EXPECT_EQ(list, find("#list"));
    // The output still holds the list from the call before, so the null found below proves that a
    // search without a match succeeds and clears the output.
    EXPECT_EQ(VantleSelectParentW(all.elements[1], u"ul", 1, &list), RESULT_OK);
    EXPECT_EQ(list, nullptr); // depth 1 tests the element only
}

TEST_F(dom_functions, navigation_attributes_and_text) {
    load(list_page);
    HELEMENT list = find("#list");
    ASSERT_NE(list, nullptr);
    std::vector<HELEMENT> items = children_of(list);
    ASSERT_EQ(items.size(), 3u);
    HELEMENT parent = nullptr;
    EXPECT_EQ(VantleGetParentElement(items[2], &parent), RESULT_OK);
    EXPECT_EQ(parent, list);
    // Starts at a value that no item of this list can have, so an output left unwritten would fail
    // the comparison.
    unsigned int index = 9;
    EXPECT_EQ(VantleGetElementIndex(items[2], &index), RESULT_OK);
    EXPECT_EQ(index, 2u);
    const char* type = nullptr;
    EXPECT_EQ(VantleGetElementType(list, &type), RESULT_OK);
    EXPECT_STREQ(type, "ul");

    EXPECT_EQ(VantleSetAttributeByName(list, "title", u"a list"), RESULT_OK);
    const VANTLE_UTF16* value = nullptr;
    EXPECT_EQ(VantleGetAttributeByName(list, "title", &value), RESULT_OK);
    EXPECT_EQ(std::u16string(value), u"a list");
    unsigned int count = 0;
    EXPECT_EQ(VantleGetAttributeCount(list, &count), RESULT_OK);
    // The two are the id from the markup and the title just set. The new one comes last, which is
    // why it is asked for as number 1 below.
    EXPECT_EQ(count, 2u);
    const char* name = nullptr;
    // The value pointer may be null when only the name is wanted.
    EXPECT_EQ(VantleGetNthAttribute(list, 1, &name, nullptr), RESULT_OK);
    EXPECT_STREQ(name, "title");
    // Setting null removes the attribute rather than storing an empty value. The value variable
    // still points at the old text, so the null read back was really written by the next call.
    EXPECT_EQ(VantleSetAttributeByName(list, "title", nullptr), RESULT_OK);
    EXPECT_EQ(VantleGetAttributeByName(list, "title", &value), RESULT_OK);
    EXPECT_EQ(value, nullptr);

    // The length is given in UTF-16 units and apart from the text: 5 for "first".
    EXPECT_EQ(VantleSetElementText(items[0], u"first", 5), RESULT_OK);
    const VANTLE_UTF16* text = nullptr;
    EXPECT_EQ(VantleGetElementText(items[0], &text), RESULT_OK);
    EXPECT_EQ(std::u16string(text), u"first");

    const char* html = nullptr;
    // The last argument chooses the form: 1 includes the element's own tags, 0 gives just its
    // content. The outer form is searched and not compared whole, so the test leaves open what
    // else may stand around the item.
    EXPECT_EQ(VantleGetElementHtml(items[1], &html, 1), RESULT_OK);
    EXPECT_NE(std::strstr(html, "<li>two</li>"), nullptr);
    EXPECT_EQ(VantleGetElementHtml(items[1], &html, 0), RESULT_OK);
    EXPECT_STREQ(html, "two");

    // The three leading bytes are the UTF-8 byte order mark. They are counted in the length, 3 +
    // 13 = 16, but must not become text: the new item has to read exactly "four".
    const char* more = "\xEF\xBB\xBF<li>four</li>";
    EXPECT_EQ(VantleSetElementHtml(list, reinterpret_cast<const uint8_t*>(more),
                                   unsigned(std::strlen(more)), VANTLE_SIH_APPEND_AFTER_LAST),
              RESULT_OK);
    EXPECT_EQ(children_of(list).size(), 4u);
    EXPECT_EQ(text_of(children_of(list)[3]), u"four");
    const char* zero = "<li>zero</li>";
    // The new item takes index 0 and moves the others up by one, so the element held in items[0]
    // now has index 1. The handles collected earlier still name the same elements.
    EXPECT_EQ(VantleSetElementHtml(list, reinterpret_cast<const uint8_t*>(zero),
                                   unsigned(std::strlen(zero)), VANTLE_SIH_INSERT_AT_START),
              RESULT_OK);
    EXPECT_EQ(text_of(children_of(list)[0]), u"zero");
    // This placement is relative to the element itself and adds a sibling, not a child. The list
    // now reads zero, first, zero, two, three, four, so the added item is at index 2.
    EXPECT_EQ(VantleSetElementHtml(items[0], reinterpret_cast<const uint8_t*>(zero),
                                   unsigned(std::strlen(zero)), VANTLE_SOH_INSERT_AFTER),
              RESULT_OK);
    EXPECT_EQ(text_of(children_of(list)[2]), u"zero");
}

// The edge cases of the DOM functions, each on a fresh document.
TEST_F(dom_functions, edge_cases) {
    // One row of the table. The name labels failures, and the function gets the fixture as an
    // argument because the lambdas capture nothing.
    struct edge_case {
        const char* name;
        std::function<void(dom_functions&)> run;
    };
    const edge_case cases[] = {
        {"nth child at the count answers 4",
         [](dom_functions& t) {
             HELEMENT c = nullptr;
             // Valid indexes are 0 to 2 for the three items, so 3 is the first one out of range.
             // The output keeps its null.
             EXPECT_EQ(VantleGetNthChild(t.find("#list"), 3, &c), RESULT_BAD_PARAMETER);
             EXPECT_EQ(c, nullptr);
         }},
        {"a missing attribute answers 0 and null",
         [](dom_functions& t) {
             // Starts as a real string, so that the null below can only come from the call. A
             // missing attribute counts as a success with no value.
             const VANTLE_UTF16* v = u"unchanged";
             EXPECT_EQ(VantleGetAttributeByName(t.find("#list"), "missing", &v), RESULT_OK);
             EXPECT_EQ(v, nullptr);
         }},
        {"placement 6 answers 5, an empty text 4",
         [](dom_functions& t) {
             const uint8_t html[] = "<b>x</b>";
             // The length 8 covers the markup without its ending zero. An unknown placement fails
             // with a different code from an empty or null text, which the next two calls pass
             // together with the valid placement 0.
             EXPECT_EQ(VantleSetElementHtml(t.find("#para"), html, 8, 6), RESULT_FAILED);
             EXPECT_EQ(VantleSetElementHtml(t.find("#para"), html, 0, 0), RESULT_BAD_PARAMETER);
             EXPECT_EQ(VantleSetElementHtml(t.find("#para"), nullptr, 8, 0), RESULT_BAD_PARAMETER);
         }},
        {"raw text copies private-use characters as 0",
         [](dom_functions& t) {
             // The paragraph's text holds a private-use placeholder where its B child stands.
             HELEMENT p = t.find("#para");
             const char* mixed = "a<b>x</b>c";
             // Placement 0 replaces the paragraph's old content. Its raw text is then three units
             // long: a, the placeholder for the B child, and c. The x belongs to the child and is
             // not counted.
             ASSERT_EQ(VantleSetElementHtml(p, reinterpret_cast<const uint8_t*>(mixed),
                                            unsigned(std::strlen(mixed)), 0),
                       RESULT_OK);
             unsigned int n = 0;
             // With a null buffer the call only reports the length, so a caller can size its
             // buffer first.
             ASSERT_EQ(VantleGetElementRawText(p, nullptr, &n), RESULT_OK);
             ASSERT_EQ(n, 3u);
             // The filler value shows which units the call touched.
             VANTLE_UTF16 buffer[4] = {9, 9, 9, 9};
             // The count is the buffer's capacity on the way in and the number of units copied on
             // the way out. With room for 2, the a and the placeholder are copied, the latter as
             // 0. The third unit keeps its 9, so no ending zero is added past the capacity.
             n = 2;
             ASSERT_EQ(VantleGetElementRawText(p, buffer, &n), RESULT_OK);
             EXPECT_EQ(n, 2u);
             EXPECT_EQ(buffer[0], u'a');
             EXPECT_EQ(buffer[1], 0);
             EXPECT_EQ(buffer[2], 9);
         }},
        {"sorting with first >= end changes nothing",
         [](dom_functions& t) {
             HELEMENT list = t.find("#list");
             std::vector<HELEMENT> before = t.children_of(list);
             VantleElementComparator reverse = by_handle_reversed;
             EXPECT_EQ(VantleSortElements(list, 2, 1, reverse, nullptr), RESULT_OK);
             // The range starts behind the last of the three children, so it holds nothing to sort
             // although its first is below its end. Both calls succeed without a change, while a
             // null comparator is refused even with a full range.
             EXPECT_EQ(VantleSortElements(list, 5, 9, reverse, nullptr), RESULT_OK);
             EXPECT_EQ(t.children_of(list), before);
             EXPECT_EQ(VantleSortElements(list, 0, 3, nullptr, nullptr), RESULT_BAD_PARAMETER);
         }},
        {"swapping an element with itself answers 4",
         [](dom_functions& t) {
             HELEMENT p = t.find("#para");
             EXPECT_EQ(VantleSwapElements(p, p), RESULT_BAD_PARAMETER);
         }},
        {"a created element with an empty text is empty and lives until released",
         [](dom_functions& t) {
             (void)t;
             HELEMENT e = nullptr;
             ASSERT_EQ(VantleCreateElement("div", u"", &e), RESULT_OK);
             unsigned int n = 9;
             EXPECT_EQ(VantleGetChildrenCount(e, &n), RESULT_OK);
             EXPECT_EQ(n, 0u);
             // The creation gave the caller a reference, and this releases it. As nothing else
             // holds the element, its handle is refused from here on.
             EXPECT_EQ(Vantle_UnuseElement(e), RESULT_OK);
             EXPECT_EQ(VantleGetChildrenCount(e, &n), RESULT_BAD_ELEMENT);
         }},
        {"combining into 8 units gives at most 7 and a zero",
         [](dom_functions& t) {
             // The buffer is both input and output: it holds the relative URL and receives the
             // combined one. "img.png" with its ending zero fills the 8 units exactly.
             VANTLE_UTF16 url[8] = u"img.png";
             EXPECT_EQ(VantleCombineURL(t.find("#para"), url, 8), RESULT_OK);
             EXPECT_EQ(std::u16string(url), u"file://");
             VANTLE_UTF16 full[64] = u"img.png";
             EXPECT_EQ(VantleCombineURL(t.find("#para"), full, 64), RESULT_OK);
             EXPECT_EQ(std::u16string(full), u"file:///dom/img.png");
             EXPECT_EQ(VantleCombineURL(t.find("#para"), full, 0), RESULT_BAD_PARAMETER);
         }},
        {"an element by UID, and a missing UID answers 5 with the output unchanged",
         [](dom_functions& t) {
             int uid = 0;
             HELEMENT p = t.find("#para");
             ASSERT_EQ(VantleGetElementUID(p, &uid), RESULT_OK);
             HELEMENT found = nullptr;
             EXPECT_EQ(VantleGetElementByUID(t.window, uid, &found), RESULT_OK);
             EXPECT_EQ(found, p);
             // The output still holds the paragraph from the successful search, which shows that a
             // failed lookup by UID leaves it alone. The parent search and the attribute read
             // behave otherwise and write null when they find nothing.
             EXPECT_EQ(VantleGetElementByUID(t.window, -5, &found), RESULT_FAILED);
             EXPECT_EQ(found, p);
         }},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a newly loaded page, since some of them change the paragraph. For the
        // same reason the cases look up their elements themselves and keep no handle from an
        // earlier one.
        load(list_page);
        c.run(*this);
    }
}

TEST_F(dom_functions, location_area_codes) {
    // The padding, border and margin have different widths, 5, 2 and 10, so that mixing up two
    // boxes gives a wrong number. The body's margin is zero, which puts the margin box of the
    // element in the view's corner.
    load("<html><body style='margin:0'><div id=box style='width:100px;height:50px;padding:5px;"
         "border:2px solid black;margin:10px'>x</div></body></html>");
    HELEMENT box = find("#box");
    ASSERT_NE(box, nullptr);
    struct area_case {
        unsigned int area;
        VantleDomRect expected;
    };
    // Self-relative rectangles count from the corner of the content box, so the outer boxes start
    // below zero: 5 for the padding, 5 + 2 = 7 for the border, 7 + 10 = 17 for the margin. The
    // right and bottom edges are left plus width and top plus height. From the view, the margin
    // box is 100 + 2 * 17 = 134 wide and 50 + 2 * 17 = 84 high. The last two rows show that
    // leaving out the origin gives the same answer as the root-relative one here.
    const area_case cases[] = {
        {VANTLE_CONTENT_BOX | VANTLE_SELF_RELATIVE, {0, 0, 100, 50}},
        {VANTLE_PADDING_BOX | VANTLE_SELF_RELATIVE, {-5, -5, 105, 55}},
        {VANTLE_BORDER_BOX | VANTLE_SELF_RELATIVE, {-7, -7, 107, 57}},
        {VANTLE_MARGIN_BOX | VANTLE_SELF_RELATIVE, {-17, -17, 117, 67}},
        {VANTLE_MARGIN_BOX | 0x0F, {-17, -17, 117, 67}},
        // The content box lies inside the margin, border and padding from the view's corner.
        {VANTLE_CONTENT_BOX | VANTLE_VIEW_RELATIVE, {17, 17, 117, 67}},
        {VANTLE_MARGIN_BOX | VANTLE_VIEW_RELATIVE, {0, 0, 134, 84}},
        {VANTLE_BORDER_BOX | VANTLE_ROOT_RELATIVE, {10, 10, 124, 74}},
        {VANTLE_BORDER_BOX, {10, 10, 124, 74}},
    };
    for (const area_case& c : cases) {
        SCOPED_TRACE(c.area);
        VantleDomRect r{-1, -1, -1, -1};
        ASSERT_EQ(VantleGetElementLocation(box, &r, c.area), RESULT_OK);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    EXPECT_EQ(VantleGetElementLocation(box, nullptr, 0), RESULT_BAD_PARAMETER);
}

// Clearing removes each attribute as setting it to null does: the element is told (its
// disabled state goes) and restyled (the class rule no longer applies); an element in no
// document is cleared too.
TEST_F(dom_functions, clearing_attributes_tells_the_element_and_restyles_it) {
    // The class rule wins over the plain div rule while the class is there, so the width tells
    // whether the style was computed again: 200 before the clearing, 50 after it.
    load("<html><style>div { width: 50px; height: 10px } .wide { width: 200px }</style>"
         "<body style='margin:0'><div id=box class=wide title=t disabled>x</div></body></html>");
    HELEMENT box = find("#box");
    ASSERT_NE(box, nullptr);
    // Measures the content box from its own corner, so the difference of the edges is the styled
    // width without margin, border or padding.
    auto content_width = [&] {
        VantleDomRect r{};
        EXPECT_EQ(VantleGetElementLocation(box, &r, VANTLE_CONTENT_BOX | VANTLE_SELF_RELATIVE),
                  RESULT_OK);
        return r.right - r.left;
    };
    int enabled = -1;
    ASSERT_EQ(VantleIsElementEnabled(box, &enabled), RESULT_OK);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(content_width(), 200);

    ASSERT_EQ(VantleClearAttributes(box), RESULT_OK);
    unsigned int count = 9;
    ASSERT_EQ(VantleGetAttributeCount(box, &count), RESULT_OK);
    // The id is gone with the class, title and disabled attributes, so the selector "#box" would
    // no longer find the element. The handle taken at the start has to serve for the rest of the
    // test.
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(VantleIsElementEnabled(box, &enabled), RESULT_OK);
    EXPECT_EQ(enabled, 1);
    // The view is brought up to date first, so that the width is measured in a layout made with
    // the new style.
    html::layout_view::get(window)->update_now();
    EXPECT_EQ(content_width(), 50);

    // This element was never inserted, so there is no document or view to restyle when its
    // attribute is cleared.
    HELEMENT loose = nullptr;
    ASSERT_EQ(VantleCreateElement("p", nullptr, &loose), RESULT_OK);
    ASSERT_EQ(VantleSetAttributeByName(loose, "title", u"x"), RESULT_OK);
    EXPECT_EQ(VantleClearAttributes(loose), RESULT_OK);
    ASSERT_EQ(VantleGetAttributeCount(loose, &count), RESULT_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Vantle_UnuseElement(loose), RESULT_OK);
}

// Compares the value attributes as numbers, not as text: 13 against 6 gives 7 and sorts the 13
// later, though its text would come first. Both elements must carry a decimal value. The units are
// narrowed one by one, which keeps digits intact.
int VANTLE_API by_number(HELEMENT a, HELEMENT b, void*) {
    const VANTLE_UTF16* x = nullptr;
    const VANTLE_UTF16* y = nullptr;
    (void)VantleGetAttributeByName(a, "value", &x);
    (void)VantleGetAttributeByName(b, "value", &y);
    return std::stoi(std::string(x, x + std::char_traits<char16_t>::length(x))) -
           std::stoi(std::string(y, y + std::char_traits<char16_t>::length(y)));
}

// Answers by a counter, so that the same pair gets different answers.
int VANTLE_API flighty(HELEMENT, HELEMENT, void* param) {
    // The counter belongs to the caller and is raised before use. The answers run 1, 0, -1 and
    // start again, since 7919 leaves 2 when divided by 3. They contradict each other but are the
    // same in each run, so a failure can be repeated.
    int& n = *static_cast<int*>(param);
    ++n;
    return (n * 7919) % 3 - 1;
}

TEST_F(dom_functions, twenty_children_sorted_and_renumbered) {
    std::string page = "<html><body><div id=list>";
    // 13 and 20 share no factor, so the values are a mix of 0 to 19 with each number once: 0, 13,
    // 6, 19, 12 and so on. After sorting, a child's value must therefore equal its position.
    for (int i = 0; i < 20; ++i)
        page += "<p value=" + std::to_string((i * 13) % 20) + ">" + std::to_string(i) + "</p>";
    page += "</div></body></html>";
    load(page.c_str());
    HELEMENT list = find("#list");
    // The end lies far beyond the 20 children. The call accepts it and sorts up to the last one.
    ASSERT_EQ(VantleSortElements(list, 0, 100, by_number, nullptr), RESULT_OK);
    std::vector<HELEMENT> sorted = children_of(list);
    ASSERT_EQ(sorted.size(), 20u);
    for (unsigned int i = 0; i < 20; ++i) {
        const VANTLE_UTF16* v = nullptr;
        ASSERT_EQ(VantleGetAttributeByName(sorted[i], "value", &v), RESULT_OK);
        EXPECT_EQ(std::stoi(std::string(v, v + std::char_traits<char16_t>::length(v))), int(i));
        unsigned int index = 99;
        EXPECT_EQ(VantleGetElementIndex(sorted[i], &index), RESULT_OK);
        EXPECT_EQ(index, i);
    }

    // A comparator that contradicts itself still leaves every child once, numbered in place.
    int calls = 0;
    // The end is exclusive, so the range covers positions 3 to 16. The children before it must
    // stay where the first sort put them, which the last loop of the test checks.
    ASSERT_EQ(VantleSortElements(list, 3, 17, flighty, &calls), RESULT_OK);
    std::vector<HELEMENT> shuffled = children_of(list);
    ASSERT_EQ(shuffled.size(), 20u);
    // The copies are ordered by handle, so the comparison tells whether the same children are
    // there, whatever order the comparator led to. The shuffled list itself is kept as it is for
    // the index checks.
    std::vector<HELEMENT> a = sorted, b = shuffled;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    for (unsigned int i = 0; i < 20; ++i) {
        unsigned int index = 99;
        EXPECT_EQ(VantleGetElementIndex(shuffled[i], &index), RESULT_OK);
        EXPECT_EQ(index, i);
    }
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(shuffled[i], sorted[i]);
}

// Breaks the rule that a comparison and its reverse must have opposite answers, and even calls an
// element smaller than itself.
int VANTLE_API always_less(HELEMENT, HELEMENT, void*) {
    return -1;
}

// A comparator that calls every element smaller than every other would run the partition's
// scans past the range; the sort still keeps each child once, numbered in place.
TEST_F(dom_functions, a_comparator_that_always_answers_less_keeps_every_child) {
    std::string page = "<html><body><div id=list>";
    for (int i = 0; i < 60; ++i)
        page += "<p>" + std::to_string(i) + "</p>";
    page += "</div></body></html>";
    load(page.c_str());
    HELEMENT list = find("#list");
    std::vector<HELEMENT> before = children_of(list);
    // No particular order is expected afterwards, because the comparator defines none. The test
    // looks only at the number of children, their indexes and their identity.
    ASSERT_EQ(VantleSortElements(list, 0, 60, always_less, nullptr), RESULT_OK);
    std::vector<HELEMENT> after = children_of(list);
    ASSERT_EQ(after.size(), 60u);
    for (unsigned int i = 0; i < 60; ++i) {
        unsigned int index = 99;
        EXPECT_EQ(VantleGetElementIndex(after[i], &index), RESULT_OK);
        EXPECT_EQ(index, i);
    }
    // This must follow the index checks: ordering by handle destroys the child order that they
    // compare with.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
}

TEST_F(dom_functions, rows_swap_with_their_cells) {
    load("<html><body><table id=t><tr id=r1><td>a</td><td>b</td></tr>"
         "<tr id=r2><td>c</td><td>d</td></tr></table></body></html>");
    HELEMENT r1 = find("#r1");
    HELEMENT r2 = find("#r2");
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r2, nullptr);
    HELEMENT cell_a = children_of(r1)[0];
    HELEMENT cell_c = children_of(r2)[0];
    VantleDomRect a_before{}, c_before{}, a_after{}, c_after{};
    ASSERT_EQ(VantleGetElementLocation(cell_a, &a_before, VANTLE_VIEW_RELATIVE), RESULT_OK);
    ASSERT_EQ(VantleGetElementLocation(cell_c, &c_before, VANTLE_VIEW_RELATIVE), RESULT_OK);
    HELEMENT parent_before = nullptr;
    // The parent is asked for and not taken to be the table, as an HTML parser may put a TBODY
    // between a table and its rows.
    ASSERT_EQ(VantleGetParentElement(r1, &parent_before), RESULT_OK);
    unsigned int i1 = 0, i2 = 0;
    (void)VantleGetElementIndex(r1, &i1);
    (void)VantleGetElementIndex(r2, &i2);

    ASSERT_EQ(VantleSwapElements(r1, r2), RESULT_OK);
    unsigned int j1 = 0, j2 = 0;
    (void)VantleGetElementIndex(r1, &j1);
    (void)VantleGetElementIndex(r2, &j2);
    EXPECT_EQ(j1, i2);
    EXPECT_EQ(j2, i1);
    EXPECT_EQ(children_of(parent_before)[i1], r2);
    // The positions are read straight after the swap, with no explicit update of the view in
    // between, so the new layout has to be visible through the export itself.
    ASSERT_EQ(VantleGetElementLocation(cell_a, &a_after, VANTLE_VIEW_RELATIVE), RESULT_OK);
    ASSERT_EQ(VantleGetElementLocation(cell_c, &c_after, VANTLE_VIEW_RELATIVE), RESULT_OK);
    // Each cell must take the other's old top. This holds because the rows are equally high, with
    // one letter in each cell; rows of different heights would put the lower one elsewhere after
    // the swap.
    EXPECT_EQ(a_after.top, c_before.top);
    EXPECT_EQ(c_after.top, a_before.top);
    EXPECT_EQ(text_of(children_of(r1)[1]), u"b"); // the cells stay in their rows
}

TEST_F(dom_functions, created_and_cloned_elements_go_into_the_tree) {
    load(list_page);
    HELEMENT list = find("#list");
    HELEMENT item = nullptr;
    ASSERT_EQ(VantleCreateElement("li", u"made", &item), RESULT_OK);
    // The list now has four items, which the clone below repeats.
    ASSERT_EQ(VantleInsertElement(item, list, 0), RESULT_OK);
    EXPECT_EQ(text_of(children_of(list)[0]), u"made");
    HELEMENT copy = nullptr;
    ASSERT_EQ(VantleCloneElement(list, &copy), RESULT_OK);
    // Starts as the list, so the null read back shows that the copy really has no parent and that
    // the output was written. The copy takes the children along but not the place in the tree.
    HELEMENT parent = list;
    EXPECT_EQ(VantleGetParentElement(copy, &parent), RESULT_OK);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(children_of(copy).size(), 4u);
    // The list cannot go into its own item.
    EXPECT_EQ(VantleInsertElement(list, item, 0), RESULT_BAD_PARAMETER);
    // Detaching takes the item out of the list but does not end it: the reference from its
    // creation is still held and is released further down.
    EXPECT_EQ(VantleDetachElement(item), RESULT_OK);
    EXPECT_EQ(children_of(list).size(), 3u);
    EXPECT_EQ(VantleDeleteElement(children_of(list)[0]), RESULT_OK);
    EXPECT_EQ(children_of(list).size(), 2u);
    // The creation and the cloning each left a reference with the caller, so each needs its own
    // release.
    EXPECT_EQ(Vantle_UnuseElement(item), RESULT_OK);
    EXPECT_EQ(Vantle_UnuseElement(copy), RESULT_OK);
    HELEMENT made = nullptr;
    // A tag name that HTML does not define is accepted and comes back as written.
    EXPECT_EQ(VantleCreateElement("my-widget", nullptr, &made), RESULT_OK);
    const char* type = nullptr;
    EXPECT_EQ(VantleGetElementType(made, &type), RESULT_OK);
    EXPECT_STREQ(type, "my-widget");
    EXPECT_EQ(Vantle_UnuseElement(made), RESULT_OK);
}

// Null, deleted and made-up elements answer 2; windows the engine did not make, or destroyed
// ones, answer 1.
TEST_F(dom_functions, bad_handles) {
    load(list_page);
    HELEMENT deleted = nullptr;
    ASSERT_EQ(VantleCreateElement("div", nullptr, &deleted), RESULT_OK);
    // With its only reference released, this handle has the value of an element that did exist, a
    // different case from the null and invented ones beside it.
    ASSERT_EQ(Vantle_UnuseElement(deleted), RESULT_OK);
    const HELEMENT bad_elements[] = {nullptr, deleted, reinterpret_cast<HELEMENT>(0x12345678),
                                     reinterpret_cast<HELEMENT>(uintptr_t(0xA1) << 56)};
    // The valid partner for the exports that take two elements. It has to stay usable through the
    // whole loop, which holds as long as the calls naming it are refused without an effect.
    HELEMENT good = find("#para");
    for (HELEMENT e : bad_elements) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(e));
        HELEMENT out = nullptr;
        unsigned int n = 0;
        int flag = 0;
        const VANTLE_UTF16* text = nullptr;
        const char* bytes = nullptr;
        VantleDomRect r{};
        VantleDomPoint p{};
        EXPECT_EQ(VantleGetParentElement(e, &out), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleGetChildrenCount(e, &n), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleGetNthChild(e, 0, &out), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleGetElementType(e, &bytes), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleIsElementVisible(e, &flag), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleGetAttributeByName(e, "id", &text), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleSetAttributeByName(e, "id", u"x"), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleClearAttributes(e), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleGetElementText(e, &text), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleSetElementText(e, u"x", 1), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleGetElementHtml(e, &bytes, 1), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleSetElementHtml(e, reinterpret_cast<const uint8_t*>("x"), 1, 0),
                  RESULT_BAD_ELEMENT);
        // The null param is harmless only because the element is refused before the callback could
        // run.
        EXPECT_EQ(VantleSelectElements(e, "li", collect, nullptr), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleSelectParent(e, "li", 0, &out), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleGetElementLocation(e, &r, 0), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleGetScrollInfo(e, &p, &r, &p), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleScrollToView(e, 0), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleUpdateElement(e, 0), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleShowPopup(e, good, 2), RESULT_BAD_ELEMENT);
        // Exports with two elements are tried with the bad one in either position, as each of the
        // two needs its own check.
        EXPECT_EQ(VantleShowPopup(good, e, 2), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleHidePopup(e), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleCloneElement(e, &out), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleInsertElement(e, good, 0), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleInsertElement(good, e, 0), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleDetachElement(e), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleDeleteElement(e), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleSetTimer(e, 10, 1), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleSetCapture(e), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleSwapElements(e, good), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleSwapElements(good, e), RESULT_BAD_ELEMENT);
        VANTLE_UTF16 url[8] = u"a";
        EXPECT_EQ(VantleCombineURL(e, url, 8), RESULT_BAD_ELEMENT);
        // The null handler must not matter: the bad element decides the answer. The same goes for
        // the null arguments of the calls that follow.
        EXPECT_EQ(VantleAttachEventHandler(e, nullptr, nullptr), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleSendEvent(e, 0, nullptr, 0, &flag), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantlePostEvent(e, 0, nullptr, 0), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleCallBehaviorMethod(e, nullptr), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleCallScriptingMethod(e, "f", nullptr, 0, nullptr), RESULT_BAD_ELEMENT);
        VantleValue v{};
        EXPECT_EQ(VantleGetValue(e, &v), RESULT_BAD_ELEMENT);
        uint32_t words[2] = {0, 0};
        EXPECT_EQ(VantleGetElementNamespace(e, words), RESULT_BAD_ELEMENT);
        EXPECT_EQ(VantleRequestElementData(e, u"a.htm", 0, nullptr), RESULT_BAD_ELEMENT);
        VantleMouseInput m{};
        // Here the element is not an argument of its own but sits inside the input structure, and
        // it has to be checked there too.
        m.target = e;
        EXPECT_EQ(VantleTraverseUIEvent(VANTLE_UI_MOUSE, &m, &flag), RESULT_BAD_ELEMENT);
    }

    // A class with the system's default procedure gives a live, valid window that the engine does
    // not own, so being a window is not enough for the exports to accept it.
    WNDCLASSA plain{};
    plain.lpfnWndProc = DefWindowProcA;
    plain.lpszClassName = "DomTestPlainWindow";
    (void)RegisterClassA(&plain);
    HWND foreign = CreateWindowExA(0, "DomTestPlainWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(foreign, nullptr);
    HWND gone = CreateWindowExA(0, "VANTLE", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(DestroyWindow(gone));
    const HWND bad_windows[] = {nullptr, foreign, gone, reinterpret_cast<HWND>(0x7777)};
    for (HWND w : bad_windows) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(w));
        // Holds a valid element before the calls, so the check after the four lookups shows that
        // none of them wrote to the output when it refused the window.
        HELEMENT out = good;
        EXPECT_EQ(VantleGetRootElement(w, &out), RESULT_BAD_WINDOW);
        EXPECT_EQ(VantleGetFocusElement(w, &out), RESULT_BAD_WINDOW);
        EXPECT_EQ(VantleFindElement(w, VantleDomPoint{1, 1}, &out), RESULT_BAD_WINDOW);
        EXPECT_EQ(VantleGetElementByUID(w, 1, &out), RESULT_BAD_WINDOW);
        EXPECT_EQ(out, good);
        EXPECT_EQ(VantleWindowAttachEventHandler(w, nullptr, nullptr, 1), RESULT_BAD_WINDOW);
        EXPECT_EQ(VantleWindowDetachEventHandler(w, nullptr, nullptr), RESULT_BAD_WINDOW);
    }
    // The fixture destroys only its own window at the end, so this one has to be closed here.
    DestroyWindow(foreign);
}

} // namespace
