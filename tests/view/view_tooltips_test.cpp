// Tooltips: the order of the sources when the mouse rests (title, tooltip, titleid, clipped
// text, alt, then the parents), what hides a tooltip, elements inside popups, REQUEST_TOOLTIP
// answers, the four kinds of tooltip element, and the slot of two threads kept apart.
#include "tests/view/view_fixtures.h"
#include "tests/view/view_popup_fixtures.h"

#include "graphics/screen_dpi.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using html::block;
using namespace html;
using popup_test::popup_page;

// The boxes are 20 pixels high and start 40 pixels apart from x 300 on, so a mouse point such as
// (310, 50) hits one source only: 50 lies within 40 to 60, the box with the id markup. A changed
// offset here must be matched in the mouse points of the tests. The holder's title is there to be
// found wrongly if a search from inside the menu ever climbs out of the popup.
const char* page_markup = R"(<html><style>
body { margin: 0; }
div { display: block; }
.box { position: absolute; left: 300px; width: 100px; height: 20px; }
#both { top: 0px; }
#markup { top: 40px; }
#named { top: 80px; }
#pic { top: 120px; }
#link { top: 160px; display: block; }
#clips { position: absolute; left: 500px; top: 0px; width: 300px; }
#clips > div { overflow-x: hidden; white-space: nowrap; width: 40px; height: 20px; }
#clips > div.rtl { direction: rtl; }
#clips > div.wraps { white-space: normal; }
#menu { position: popup; width: 100px; height: 50px; }
#item { width: 50px; height: 20px; }
</style><body>
<div class="box" id="both" title="plain" tooltip="&lt;b&gt;rich&lt;/b&gt;"></div>
<div class="box" id="markup" tooltip="&lt;b&gt;rich&lt;/b&gt;"></div>
<div class="box" id="named" titleid="shown"></div>
<div class="box" id="pic" alt="picture"></div>
<a class="box" id="link" href="#x" title="from the link"><span id="inner">text</span></a>
<div id="clips"><div id="clip">clipped line of text</div><div id="cliprtl" class="rtl">clipped line of text</div><div id="wraps" class="wraps">clipped line of text</div></div>
<div id="shown">named tooltip</div>
<div id="holder" title="holder"><div id="menu"><div id="item"></div></div></div>
</body></html>)";

// The first element of the tag in the subtree, the element itself included.
block* find_tag(block* e, uint32_t tag) {
    // Depth first in document order, so an outer match wins over one nested in it.
    if (!e) return nullptr;
    if (e->tag == tag) return e;
    for (int i = 0; i < e->children.size(); ++i)
        if (block* found = find_tag(e->children[i].ptr(), tag)) return found;
    return nullptr;
}

std::string text_of(block* e) {
    tool::ustring text;
    e->get_text(text);
    return std::string(tool::string(text).c_str());
}

// An element without the attribute gives an empty string, so a missing role fails the comparison.
std::string role_of(block* e) {
    return std::string(tool::string(e->attributes.value_or_empty(attr_role)).c_str());
}

// The popup the view shows last; null without one.
block* shown_popup(popup_page& page) {
    // The pointer does not own the popup. A test that looks at the popup after it was hidden takes
    // a handle of its own first, as hiding can remove it from the tree.
    return page.view.popups.is_empty() ? nullptr : page.view.popups.last().popup.ptr();
}

// The offset is 24 pixels at 96 dpi and grows with the screen's. The product is taken before the
// division to keep the fraction: at 144 dpi 24 * 144 / 96 is 36, so a mouse at (310, 10) gives
// (310, 46).
gool::point tooltip_point(const gool::point& mouse) {
    return gool::point(mouse.x, mouse.y + 24 * gool::screen_dpi() / 96);
}

// The made flag is checked twice: where the tooltip stands while it shows, and whether it has lost
// its parent once hidden.
struct source_case {
    const char* name;
    gool::point mouse;
    const char* anchor;   // the element whose tooltip shows
    const char* text;     // the tooltip's text
    bool made;            // an engine-made POPUP in the service container
    uint32_t content_tag; // a tag the tooltip holds
};

TEST(ViewTooltips, TheRestingMouseShowsTheFirstSourceUpTheParents) {
    // The content tag tells parsed markup from plain text: a b element exists only where the
    // source was parsed. The first box has both attributes, and the text "plain" shows which one
    // was taken.
    const std::vector<source_case> cases = {
        {"title wins over tooltip and shows as plain text",
         {310, 10},
         "both",
         "plain",
         true,
         tag_text},
        {"tooltip markup shows formatted", {310, 50}, "markup", "rich", true, tag_b},
        {"titleid shows the named element itself",
         {310, 90},
         "named",
         "named tooltip",
         false,
         tag_div},
        {"alt shows as plain text", {310, 130}, "pic", "picture", true, tag_text},
        {"a span inside a link shows the link's title",
         {302, 165},
         "link",
         "from the link",
         true,
         tag_text},
    };
    // One page serves all the cases, so each has to end with its tooltip hidden and its posted
    // events drained, or the next would start with a popup already open.
    popup_page page(page_markup);
    for (const source_case& c : cases) {
        SCOPED_TRACE(c.name);
        page.view.clear_calls();
        EXPECT_TRUE(page.view.on_mouse(MOUSE_IDLE, 0, 0, c.mouse));
        block* tip = shown_popup(page);
        ASSERT_TRUE(tip);
        block* anchor = page.by_id(c.anchor);
        gool::point at = tooltip_point(c.mouse);
        // The logged line names the tooltip, its anchor and the shifted point. At 96 dpi the
        // titleid case, with the mouse at (310, 90), expects x 310 and y 114.
        EXPECT_EQ(page.count_calls("open_popup_window_at " + page.uid(tip) + " " +
                                   page.uid(anchor) + " " + std::to_string(at.x) + " " +
                                   std::to_string(at.y) + " 7 1"),
                  1);
        EXPECT_TRUE(tooltip_of_thread(&page.view, TOOLTIP_TEST, tip));
        // The origin is the mouse's own point, not the shifted one at which the window opens.
        EXPECT_EQ(tooltip_origin(), c.mouse);
        EXPECT_EQ(role_of(tip), "tooltip");
        EXPECT_EQ(text_of(tip), c.text);
        EXPECT_TRUE(find_tag(tip, c.content_tag));
        // The element named by titleid is shown from its own place in the page, so its parent is
        // not the service container.
        EXPECT_EQ(tip->parent && tip->parent->tag == tag_service, c.made);
        // Its border box's top-left corner stands 24 pixels below the mouse.
        EXPECT_EQ(tip->content_origin, gool::point(at.x + tip->borders.left + tip->paddings.left,
                                                   at.y + tip->borders.top + tip->paddings.top));
        EXPECT_FALSE(tip->state.has(STATE_FOCUS));

        // A move of one pixel hides it; an engine-made one leaves the tree.
        tool::handle<block> keep(tip);
        // The handle taken above keeps an engine-made tooltip alive after it leaves the tree; the
        // checks below still read it.
        page.view.on_mouse(MOUSE_MOVE, 0, 0, gool::point(c.mouse.x + 1, c.mouse.y));
        EXPECT_FALSE(tooltip_of_thread(&page.view, TOOLTIP_TEST, tip));
        EXPECT_FALSE(page.view.has_popup_records());
        // Hiding detaches what the engine made and leaves the page's own element where it was.
        EXPECT_EQ(tip->parent != nullptr, !c.made);
        (void)page.view.drain_posted();
    }
}

TEST(ViewTooltips, AKeyOrABusyButtonOrAnInactiveViewGivesNoTooltip) {
    popup_page page(page_markup);
    const gool::point on_pic(310, 130);
    ASSERT_TRUE(page.view.on_mouse(MOUSE_IDLE, 0, 0, on_pic));
    block* tip = shown_popup(page);
    ASSERT_TRUE(tip);
    tool::handle<block> keep(tip);
    // The mouse stays; any key hides the tooltip.
    page.view.on_mouse(MOUSE_MOVE, 0, 0, on_pic);
    // A move event that brings no new position must not count as a move, or the tooltip would
    // vanish under a still mouse.
    EXPECT_TRUE(tooltip_of_thread(&page.view, TOOLTIP_TEST, tip)) << "the same point";
    page.view.on_key(KEY_DOWN, 'A', 0);
    EXPECT_FALSE(tooltip_of_thread(&page.view, TOOLTIP_TEST, tip));
    EXPECT_FALSE(page.view.has_popup_records());
    // The alt text's tooltip is engine-made, so hiding it also takes it out of the service
    // container.
    EXPECT_FALSE(tip->parent);
    // A held button shows none.
    page.view.clear_calls();
    page.view.on_mouse(MOUSE_IDLE, BUTTON_MAIN, 0, on_pic);
    EXPECT_EQ(page.view.count_of("open_popup_window"), 0);
}

TEST(ViewTooltips, AViewThatShutsDownLeavesNoTooltipInTheSlot) {
    popup_page page(page_markup);
    ASSERT_TRUE(page.view.on_mouse(MOUSE_IDLE, 0, 0, gool::point(310, 130)));
    tool::handle<block> tip(shown_popup(page));
    ASSERT_TRUE(tooltip_of_thread(&page.view, TOOLTIP_TEST, tip.ptr()));
    // The slot belongs to the thread and not to the view, so an entry left here would outlast the
    // view that set it.
    page.view.shutdown();
    EXPECT_FALSE(tooltip_of_thread(&page.view, TOOLTIP_TEST, tip.ptr()));
    EXPECT_FALSE(page.view.has_popup_records());
}

TEST(ViewTooltips, ClippedTextShowsAWholeCopyLaidOverItsOwnContent) {
    popup_page page(page_markup);
    struct clip_case {
        const char* id;
        int code;
    };
    for (const clip_case& c : {clip_case{"clip", 4}, clip_case{"cliprtl", 6}}) {
        SCOPED_TRACE(c.id);
        block* clip = page.by_id(c.id);
        // Read before the tooltip opens; it gives both the point to rest on, 5 pixels inside the
        // clipped box, and the edges the copy is compared with.
        gool::rect content = clip->content_rect_in_view(&page.view);
        page.view.clear_calls();
        ASSERT_TRUE(
            page.view.on_mouse(MOUSE_IDLE, 0, 0, gool::point(content.left + 5, content.top + 5)));
        block* tip = shown_popup(page);
        ASSERT_TRUE(tip);
        // This tooltip is placed against its element by a code, not at a point below the mouse: 4
        // goes with aligned left edges, 6 with aligned right edges for right-to-left text.
        EXPECT_EQ(page.count_calls("open_popup_window " + page.uid(tip) + " " + page.uid(clip) +
                                   " " + std::to_string(c.code) + " 1"),
                  1);
        EXPECT_EQ(role_of(tip), "overflow-tooltip");
        EXPECT_EQ(text_of(tip), "clipped line of text");
        EXPECT_TRUE(tooltip_of_thread(&page.view, TOOLTIP_TEST, tip));
        EXPECT_GT(tip->content_size.width, content.width()) << "the whole text";
        // The right edge of a rectangle is its last pixel, hence the 1 taken off: a box 40 wide
        // from x 500 ends at 539, and a copy 130 wide must then start at 410, as 410 + 130 - 1 is
        // 539.
        if (c.code == 4)
            EXPECT_EQ(tip->content_origin.x, content.left) << "left edges aligned";
        else
            EXPECT_EQ(tip->content_origin.x + tip->content_size.width - 1, content.right)
                << "right edges aligned";
        (void)tooltip_of_thread(&page.view, TOOLTIP_HIDE, nullptr);
        (void)page.view.drain_posted();
    }
    // Text that wraps has nothing clipped to show: the search goes on up and finds nothing.
    page.view.clear_calls();
    // Neither this element nor its parents carry a title, so a tooltip here could only come from
    // the clipped text.
    block* wraps = page.by_id("wraps");
    gool::rect box = wraps->content_rect_in_view(&page.view);
    page.view.on_mouse(MOUSE_IDLE, 0, 0, gool::point(box.left + 5, box.top + 5));
    EXPECT_EQ(page.view.count_of("open_popup_window"), 0);
}

TEST(ViewTooltips, ElementsInsideAPopupGetNoneAndATooltipLeavesAMenuOpen) {
    popup_page page(page_markup);
    block* menu = page.by_id("menu");
    uint32_t word = 2;
    ASSERT_TRUE(page.view.show_popup(page.by_id("both"), menu, word, false));
    // Taken after the menu is shown, since the item's place depends on where the popup was put.
    gool::rect item = page.by_id("item")->view_rect(&page.view);
    // Makes sure the point really hits the item. Without this, the count of zero below could just
    // mean that the mouse missed it.
    ASSERT_EQ(page.view.find_element_at(gool::point(item.left + 2, item.top + 2)),
              page.by_id("item"));
    page.view.clear_calls();
    page.view.on_mouse(MOUSE_IDLE, 0, 0, gool::point(item.left + 2, item.top + 2));
    // The menu's parent in the tree has a title, so a search that went on past the popup would
    // show "holder".
    EXPECT_EQ(page.view.count_of("open_popup_window"), 0);

    ASSERT_TRUE(page.view.on_mouse(MOUSE_IDLE, 0, 0, gool::point(310, 130)));
    // The menu and the tooltip above it; the menu keeps the first place.
    EXPECT_EQ(page.view.popups.size(), 2);
    EXPECT_EQ(page.view.popup_index(menu), 0) << "the menu stays open";
    EXPECT_EQ(page.count_calls("close_popup_window " + page.uid(menu)), 0);
}

// Answers REQUEST_TOOLTIP, handled, with the element it supplies (none by default); every other
// event passes.
class tooltip_answer : public html::ctl {
public:
    tool::string name() const override { return tool::string(" tooltip-answer"); }
    int class_number() const override { return 1; }
    bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
        (void)v;
        (void)e;
        if (ev.event_code != REQUEST_TOOLTIP) return false;
        ++asked;
        // Written even when nothing is supplied: a handled request with a null source is the
        // answer that suppresses the tooltip.
        ev.source = supplied;
        return true;
    }
    // Not owned; the test supplies an element that the page keeps alive.
    block* supplied = nullptr;
    int asked = 0;
};

TEST(ViewTooltips, ARequestTooltipAnswerSuppressesOrSuppliesTheTooltip) {
    popup_page page(page_markup);
    block* link = page.by_id("link");
    tool::handle<tooltip_answer> answer(new tooltip_answer());
    // The old head is linked behind the answer before the answer becomes the head, so the link's
    // other behaviours stay in the chain.
    answer->next = link->behaviors;
    link->behaviors = answer.ptr();
    const gool::point on_inner(302, 165);

    // Handled without an element: no tooltip for the link and its ancestors.
    page.view.on_mouse(MOUSE_IDLE, 0, 0, on_inner);
    // The mouse rests on the inner span, and the request reaches the link on the way up, once. The
    // link's own title would show if the answer did not stop the search.
    EXPECT_EQ(answer->asked, 1);
    EXPECT_EQ(page.view.count_of("open_popup_window"), 0);
    EXPECT_FALSE(page.view.has_popup_records());

    // An element put into the source shows as the tooltip, in the thread's slot.
    block* shown = page.by_id("shown");
    answer->supplied = shown;
    page.view.on_mouse(MOUSE_IDLE, 0, 0, on_inner);
    // The y of 189 is the mouse's 165 plus the offset of 24 at 96 dpi.
    EXPECT_EQ(page.count_calls("open_popup_window_at " + page.uid(shown) + " " + page.uid(link) +
                               " 302 189 7 1"),
              1);
    EXPECT_EQ(shown_popup(page), shown);
    EXPECT_TRUE(tooltip_of_thread(&page.view, TOOLTIP_TEST, shown));
    page.view.on_mouse(MOUSE_MOVE, 0, 0, gool::point(303, 165));
    EXPECT_FALSE(page.view.has_popup_records()) << "it hides as any tooltip";
    // Takes the answer out of the chain again and leaves it as the page had it.
    link->behaviors = answer->next;
    (void)page.view.drain_posted();
}

TEST(ViewTooltips, TheFourKindsOfTooltipElement) {
    popup_page page(page_markup);
    document* d = page.doc.ptr();
    block* service = d->service_element();

    // An unknown kind gives null, and so does an id that no element has.
    EXPECT_FALSE(d->make_tooltip(&page.view, tool::ustring(u"x"), 7, nullptr));
    EXPECT_FALSE(d->make_tooltip(&page.view, tool::ustring(u"nobody"), 0, nullptr));

    block* named = d->make_tooltip(&page.view, tool::ustring(u"shown"), 0, nullptr);
    EXPECT_EQ(named, page.by_id("shown"));
    EXPECT_EQ(named->parent, page.by_id("shown")->parent) << "it stays where it is";

    // The bare "<" would be taken as markup by a parser; here it has to come back as it went in,
    // in a single text child.
    block* plain = d->make_tooltip(&page.view, tool::ustring(u"a < b"), 1, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->tag, uint32_t(tag_popup));
    EXPECT_EQ(plain->parent, service);
    ASSERT_EQ(plain->children.size(), 1);
    EXPECT_EQ(plain->children[0]->tag, uint32_t(tag_text));
    EXPECT_EQ(text_of(plain), "a < b") << "not parsed";

    block* rich = d->make_tooltip(&page.view, tool::ustring(u"<b>bold</b> text"), 2, nullptr);
    ASSERT_TRUE(rich);
    EXPECT_TRUE(find_tag(rich, tag_b));
    EXPECT_EQ(text_of(rich), "bold text");

    // Kind 3 takes its content from the element passed last and not from the text, which is empty
    // here. The original item must stay in the menu, so the child is compared by id and then by
    // address.
    block* container = d->make_tooltip(&page.view, tool::ustring(), 3, page.by_id("menu"));
    ASSERT_TRUE(container);
    ASSERT_EQ(container->children.size(), 1);
    EXPECT_EQ(container->children[0]->get_id(), tool::ustring(u"item")) << "copies of children";
    EXPECT_NE(container->children[0].ptr(), page.by_id("item"));

    // The same kind with an element that holds text directly instead of child blocks.
    block* para = d->make_tooltip(&page.view, tool::ustring(), 3, page.by_id("clip"));
    ASSERT_TRUE(para);
    EXPECT_EQ(text_of(para), "clipped line of text");
    EXPECT_FALSE(d->make_tooltip(&page.view, tool::ustring(), 3, nullptr));

    // The role is set on the page's own element too, not only on those the engine makes.
    for (block* tip : {named, plain, rich, container, para})
        EXPECT_EQ(role_of(tip), "tooltip");
    // Plain, rich, container and para. The named element stays in the page, and the calls that
    // gave null left nothing behind.
    EXPECT_EQ(service->children.size(), 4) << "each engine-made tooltip in the container";
}

TEST(ViewTooltips, TwoThreadsKeepTheirTooltipsAndOriginsApart) {
    tool::handle<block> mine(create_element(tag_popup));
    ASSERT_TRUE(tooltip_of_thread(nullptr, TOOLTIP_SET, mine.ptr()));
    set_tooltip_origin(gool::point(5, 7));
    // The starting values are the opposite of what is expected, so a thread that did not do its
    // work cannot pass the checks.
    bool saw_mine = true;
    gool::point other_origin(-1, -1);
    bool theirs_held = false;
    std::thread other([&] {
        // Asked before this thread sets anything, so the answer and the origin read next are those
        // of an untouched slot.
        saw_mine = tooltip_of_thread(nullptr, TOOLTIP_TEST, mine.ptr());
        other_origin = tooltip_origin();
        tool::handle<block> theirs(create_element(tag_popup));
        (void)tooltip_of_thread(nullptr, TOOLTIP_SET, theirs.ptr());
        set_tooltip_origin(gool::point(40, 40));
        theirs_held = tooltip_of_thread(nullptr, TOOLTIP_TEST, theirs.ptr());
        (void)tooltip_of_thread(nullptr, TOOLTIP_CLEAR, nullptr);
    });
    // The lambda writes the locals above by reference; they may be read only after the join.
    other.join();
    EXPECT_FALSE(saw_mine);
    EXPECT_EQ(other_origin, gool::point(0, 0));
    EXPECT_TRUE(theirs_held);
    // The other thread set and cleared its own slot and moved its origin to (40, 40); neither may
    // show here.
    EXPECT_TRUE(tooltip_of_thread(nullptr, TOOLTIP_TEST, mine.ptr()));
    EXPECT_EQ(tooltip_origin(), gool::point(5, 7));

    // The slot's operations answer as they act; unknown ones answer false.
    EXPECT_FALSE(tooltip_of_thread(nullptr, TOOLTIP_CLEAR_IF_SAME, nullptr));
    EXPECT_FALSE(tooltip_of_thread(nullptr, 5, mine.ptr()));
    // Succeeds only because the refused calls before it left the element in the slot.
    EXPECT_TRUE(tooltip_of_thread(nullptr, TOOLTIP_CLEAR_IF_SAME, mine.ptr()));
    EXPECT_FALSE(tooltip_of_thread(nullptr, TOOLTIP_TEST, mine.ptr()));
    EXPECT_FALSE(tooltip_of_thread(nullptr, TOOLTIP_HIDE, nullptr)) << "nothing to hide";
    // Later tests on this thread share the origin, so it goes back to the value a new thread
    // starts with.
    set_tooltip_origin(gool::point(0, 0));
}

} // namespace
