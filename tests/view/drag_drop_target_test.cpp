// Drags of other programs over the window view: the items made from what the source offers,
// the effects answered by keys and allowed effects, elements that refuse, media that are
// ignored, blocks read within their sizes, and a drag leaving the window.
#include "tests/view/drag_drop_fixtures.h"

#include "platform/user32/user32_clipboard.h"
#include "view/clipboard/clipboard.h"

#include <cstring>

namespace {

using namespace drag_drop_test;
using test_support::drop_files_bytes;
using test_support::file_group_bytes;
using test_support::utf16_bytes;

// Copies exactly length bytes and does not stop at a zero, so a terminator or stray tail left in
// an item makes the comparison fail instead of going unnoticed.
std::string bytes_of(const tool::bytes& b) {
    return std::string(reinterpret_cast<const char*>(b.start), size_t(b.length));
}

// Presses in the other program and drags over the points before releasing at the last.
void drag_over(std::initializer_list<POINT> path, bool control = false) {
    input_script script;
    // The press lands outside the window view: x 750 is also where the last drag goes to leave it.
    // The view therefore meets the drag only once the path enters it.
    script.move(750, 50).press();
    // Control goes down before the first path point and comes up after the button is released, so
    // the entry, the moves and the drop all happen with it held.
    if (control) script.key(VK_CONTROL, true);
    for (POINT p : path)
        script.move(p.x, p.y);
    script.release();
    if (control) script.key(VK_CONTROL, false);
    script.run();
}

// Six formats are offered in a scrambled order and five items come out in the view's own order.
// The file group descriptor makes no item of its own; it supplies the caption of the link.
TEST_F(DragDrop, EveryFormatOfAnotherProgramBecomesAnItemInTheTablesOrder) {
    tool::handle<exchange_taker> taker(new exchange_taker());
    attach(by_id(u"b"), taker.ptr());
    foreign_program program;
    // The path is 6 + 994 = 1000 units, far more than the 260 of MAX_PATH, so a reader with a
    // fixed buffer of that size would cut it.
    std::u16string long_path = u"/long/" + std::u16string(994, u'p');
    // The text with its zero takes 22 bytes of a 4096-byte block. The item has to end at the zero,
    // not at the end of the block.
    program.data.add(CF_UNICODETEXT, utf16_bytes(u"plain text"), 4096);
    // The explicit length keeps what follows the embedded zero: 11 bytes of JSON, the zero and 4
    // bytes of tail make 16. Without it the string would end at the zero and the tail would not be
    // offered.
    program.data.add(html::clipboard_json_format(), std::string("{\"k\":[1,2]}\0tail", 16));
    program.data.add(CF_HDROP, drop_files_bytes({u"/home/a.txt", long_path, u"/home/c d.txt"}));
    program.data.add(html::clipboard_url_format(), utf16_bytes(u"https://example.org/?a=1&b=2"));
    program.data.add(html::clipboard_file_group_format(),
                     file_group_bytes(u"Fish & <Chips> \"today\" 'n'.url"));
    // Built the same way: 21 bytes of header and markup, a zero and 4 bytes of junk make 26, and
    // the item is expected to keep the first 21.
    program.data.add(html::clipboard_html_format(),
                     std::string("Version:0.9\r\n<b>x</b>\0junk", 26));
    drag_over({{50, 150}, {60, 160}});

    EXPECT_EQ(program.result, DRAGDROP_S_DROP);
    EXPECT_EQ(program.effect, DWORD(DROPEFFECT_MOVE));
    // Two points give one enter and one drag, and the release adds the drop. A drop ends the
    // exchange by itself, with no X_DRAG_LEAVE after it.
    EXPECT_EQ(taker->codes(),
              (std::vector<uint32_t>{html::X_DRAG_ENTER, html::X_DRAG, html::X_DROP}));
    const heard_exchange* drop = taker->last(html::X_DROP);
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(drop->data);
    EXPECT_EQ(drop->source, nullptr) << "the drag is another program's";
    const auto& items = drop->data->items;
    // Asserted rather than expected, because the lines below index the items up to 4.
    ASSERT_EQ(items.size(), 5);
    std::vector<int32_t> kinds;
    for (const auto& it : items)
        kinds.push_back(it->kind);
    // The kinds are not positions: 2 is the HTML, 1 the text, 4 the link, 16 the files and 8 the
    // JSON. The static casts below rely on this order.
    EXPECT_EQ(kinds, (std::vector<int32_t>{2, 1, 4, 16, 8}));
    EXPECT_EQ(bytes_of(items[0]->as_bytes()), "Version:0.9\r\n<b>x</b>");
    EXPECT_EQ(text_of(static_cast<html::clipboard::text_item*>(items[1].ptr())->text),
              u"plain text")
        << "a block larger than its text gives the text alone";
    auto* link = static_cast<html::clipboard::link_item*>(items[2].ptr());
    EXPECT_EQ(text_of(link->url), u"https://example.org/?a=1&b=2");
    // The caption is the descriptor's file name without its .url ending, with the five markup
    // characters turned into entities.
    EXPECT_EQ(text_of(link->caption), u"Fish &amp; &lt;Chips&gt; &quot;today&quot; &apos;n&apos;");
    auto* files = static_cast<html::clipboard::file_item*>(items[3].ptr());
    ASSERT_EQ(files->names.size(), 3);
    EXPECT_EQ(text_of(files->names[0]), u"/home/a.txt");
    EXPECT_EQ(text_of(files->names[1]), long_path) << "read at its full length";
    EXPECT_EQ(text_of(files->names[2]), u"/home/c d.txt");
    EXPECT_EQ(bytes_of(items[4]->as_bytes()), "{\"k\":[1,2]}");
    // Asked in the table's order, the link's descriptor right after the link.
    EXPECT_EQ(program.data.asked,
              (std::vector<UINT>{html::clipboard_html_format(), CF_UNICODETEXT,
                                 html::clipboard_url_format(), html::clipboard_file_group_format(),
                                 CF_HDROP, html::clipboard_json_format()}));
    // The drop moved the focus to the element that took it.
    EXPECT_EQ(view()->focus_element.ptr(), by_id(u"b"));
}

TEST_F(DragDrop, TheEffectFollowsControlWhenTheSourceAllowsCopyAndMove) {
    struct effect_case {
        DWORD allowed;
        bool control;
        DWORD answered;
    };
    // Control decides only in the first two rows, where both copy and move are allowed. In the
    // other rows the allowed effects come back unchanged: copy with link, 1 | 4, is answered as 5
    // even with control held.
    const effect_case cases[] = {
        {DROPEFFECT_COPY | DROPEFFECT_MOVE, false, DROPEFFECT_MOVE},
        {DROPEFFECT_COPY | DROPEFFECT_MOVE, true, DROPEFFECT_COPY},
        {DROPEFFECT_COPY, false, DROPEFFECT_COPY},
        {DROPEFFECT_COPY, true, DROPEFFECT_COPY},
        {DROPEFFECT_COPY | DROPEFFECT_LINK, true, DROPEFFECT_COPY | DROPEFFECT_LINK},
    };
    tool::handle<exchange_taker> taker(new exchange_taker());
    attach(by_id(u"c"), taker.ptr());
    foreign_program program;
    program.data.add(CF_UNICODETEXT, utf16_bytes(u"moved"));
    for (const effect_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "allowed " << c.allowed << " control " << c.control);
        program.allowed = c.allowed;
        // One program and one taker serve all rows, so both logs are emptied. Otherwise the
        // feedback index and the last X_DRAG checked below could belong to an earlier row.
        program.source.feedback.clear();
        taker->log.clear();
        drag_over({{50, 250}, {60, 260}}, c.control);
        EXPECT_EQ(program.result, DRAGDROP_S_DROP);
        EXPECT_EQ(program.effect, c.answered);
        const heard_exchange* over = taker->last(html::X_DRAG);
        ASSERT_NE(over, nullptr);
        // The element is told the same effect that the source gets back.
        EXPECT_EQ(over->effect, c.answered);
        // Entering answers no effect; the first move over the element gives the answer.
        ASSERT_GE(program.source.feedback.size(), 3u);
        EXPECT_EQ(program.source.feedback[1], 0u);
        EXPECT_EQ(program.source.feedback.back(), c.answered);
    }
}

TEST_F(DragDrop, AnElementThatTakesNoExchangeAnswersNoEffect) {
    tool::handle<exchange_taker> taker(new exchange_taker());
    taker->takes = false;
    attach(by_id(u"b"), taker.ptr());
    foreign_program program;
    program.data.add(CF_UNICODETEXT, utf16_bytes(u"refused"));
    drag_over({{50, 150}, {60, 160}});
    // The button was released, so the source still sees its drag end as a drop. Only the effect
    // tells it that nothing was taken.
    EXPECT_EQ(program.result, DRAGDROP_S_DROP);
    EXPECT_EQ(program.effect, DWORD(DROPEFFECT_NONE));
    for (DWORD e : program.source.feedback)
        EXPECT_EQ(e, 0u);
    EXPECT_EQ(taker->codes(),
              (std::vector<uint32_t>{html::X_DRAG_ENTER, html::X_DRAG, html::X_DRAG_LEAVE}))
        << "a drop only reaches a target whose last answer was an effect";

    // A handler that throws while taking the drop answers no effect either.
    taker->takes = true;
    // The element has to take exchanges again, or the release would end in X_DRAG_LEAVE as above
    // and the handler would not get the drop.
    taker->throws = true;
    taker->log.clear();
    drag_over({{50, 150}, {60, 160}});
    EXPECT_EQ(program.result, DRAGDROP_S_DROP);
    EXPECT_EQ(program.effect, DWORD(DROPEFFECT_NONE));
    // X_DROP is in the log, so the handler was reached, and its exception came back to the source
    // as an effect of none.
    EXPECT_EQ(taker->codes(),
              (std::vector<uint32_t>{html::X_DRAG_ENTER, html::X_DRAG, html::X_DROP}));
}

TEST_F(DragDrop, FormatsOnOtherMediaOrKeptByTheirSourceAreIgnored) {
    tool::handle<exchange_taker> taker(new exchange_taker());
    attach(by_id(u"b"), taker.ptr());
    foreign_program program;
    test_support::foreign_data_object::offer kept;
    kept.format = CF_UNICODETEXT;
    kept.bytes = utf16_bytes(u"kept by its source");
    // The medium comes with an object to release in place of freeing the block, which marks the
    // memory as still belonging to the source.
    kept.release_object = true;
    program.data.add(kept);
    test_support::foreign_data_object::offer streamed;
    streamed.format = html::clipboard_html_format();
    // A stream instead of a memory block; the HTML is not read from it.
    streamed.medium = TYMED_ISTREAM;
    program.data.add(streamed);
    drag_over({{50, 150}, {60, 160}});
    EXPECT_EQ(program.data.release_object.references, 0u) << "every medium was released";
    // No item: the entry is answered with no effect and not announced; the moves and the drop
    // still go out with the empty data.
    ASSERT_FALSE(taker->log.empty());
    EXPECT_EQ(program.source.feedback[1], 0u);
    for (const heard_exchange& h : taker->log) {
        ASSERT_TRUE(h.data);
        EXPECT_EQ(h.data->items.size(), 0);
    }
    // The effect of a move comes from the keys and the allowed effects, so it is a move even with
    // nothing to drop.
    EXPECT_EQ(taker->last(html::X_DRAG)->effect, DWORD(DROPEFFECT_MOVE));
}

// With no terminator the size of the block is the only limit, so each reader has to stop there.
TEST_F(DragDrop, BlocksWithoutAZeroAreTakenWhole) {
    tool::handle<exchange_taker> taker(new exchange_taker());
    attach(by_id(u"b"), taker.ptr());
    foreign_program program;
    // Three whole units and half of one.
    program.data.add(CF_UNICODETEXT, utf16_bytes(u"abc", false) + "x");
    program.data.add(html::clipboard_html_format(), "<p>whole</p>");
    program.data.add(html::clipboard_url_format(), utf16_bytes(u"https://x.org/", false));
    // A descriptor block too short to hold a name: the url is the title.
    program.data.add(html::clipboard_file_group_format(), std::string(40, '\0'));
    drag_over({{50, 150}, {60, 160}});
    const heard_exchange* drop = taker->last(html::X_DROP);
    ASSERT_NE(drop, nullptr);
    const auto& items = drop->data->items;
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(bytes_of(items[0]->as_bytes()), "<p>whole</p>");
    // The block has 7 bytes: three units of 2 and one odd byte, which is dropped.
    EXPECT_EQ(text_of(static_cast<html::clipboard::text_item*>(items[1].ptr())->text), u"abc");
    auto* link = static_cast<html::clipboard::link_item*>(items[2].ptr());
    // In a file group descriptor the first name starts at byte 76, beyond the 40 bytes offered
    // here.
    EXPECT_EQ(text_of(link->caption), u"https://x.org/");
}

TEST_F(DragDrop, ADragLeavingTheWindowLeavesTheHoverElement) {
    tool::handle<exchange_taker> taker(new exchange_taker());
    attach(by_id(u"a"), taker.ptr());
    foreign_program program;
    program.data.add(CF_UNICODETEXT, utf16_bytes(u"passing"));
    // The third point is outside the window, so the release happens there and the element gets a
    // leave instead of a drop.
    drag_over({{50, 50}, {60, 60}, {750, 60}});
    EXPECT_EQ(taker->codes(),
              (std::vector<uint32_t>{html::X_DRAG_ENTER, html::X_DRAG, html::X_DRAG_LEAVE}));
    EXPECT_FALSE(view()->hover_element);
    EXPECT_FALSE(view()->drop_data) << "the data goes with the drag";
    EXPECT_EQ(program.effect, DWORD(DROPEFFECT_NONE));
}

TEST_F(DragDrop, TheTargetAndSourceInterfacesOfTheWindowView) {
    html::layout_view* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->drop_references.load(), 1u) << "the window's registration";
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(v->QueryInterface(IID_IDropSource, &out), S_OK);
    // The view has several interface bases at different addresses, so the result is compared with
    // the cast pointer and not with the view itself.
    EXPECT_EQ(out, static_cast<IDropSource*>(v));
    EXPECT_EQ(v->QueryInterface(IID_IUnknown, &out), S_OK);
    // IUnknown is answered through the drop target base. COM identity needs one fixed pointer for
    // it, whichever interface was asked.
    EXPECT_EQ(out, static_cast<IDropTarget*>(v));
    EXPECT_EQ(v->QueryInterface(IID_IDataObject, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(v->QueryInterface(IID_IDropTarget, nullptr), E_POINTER);
    // The registration holds 1 and the two successful queries raised the count to 3, so the
    // releases return 2 and 1. The failed queries added nothing.
    EXPECT_EQ(v->as_drop_target()->Release(), 2u);
    EXPECT_EQ(v->as_drop_source()->Release(), 1u);

    struct continue_case {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
    };
    // Escape is looked at first and cancels even with a button down. After that either mouse
    // button keeps the drag going, and with neither held it drops, whatever the other keys.
    const continue_case cases[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON, S_OK},
        {FALSE, MK_RBUTTON | MK_CONTROL, S_OK},
        {FALSE, MK_CONTROL, DRAGDROP_S_DROP},
        {FALSE, 0, DRAGDROP_S_DROP},
    };
    for (const continue_case& c : cases)
        EXPECT_EQ(v->QueryContinueDrag(c.escape, c.keys), c.answer) << c.keys;
    EXPECT_EQ(v->GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);

    // Without a drag: moves answer no effect and a drop is refused.
    DWORD effect = DROPEFFECT_COPY;
    // The effect starts as a copy, so reading 0 afterwards shows that the call wrote it.
    EXPECT_EQ(v->DragOver(MK_LBUTTON, POINTL{10, 10}, &effect), S_OK);
    EXPECT_EQ(effect, 0u);
    EXPECT_EQ(v->DragLeave(), S_OK);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(v->Drop(nullptr, 0, POINTL{10, 10}, &effect), E_INVALIDARG);

    // The registration goes with the window.
    HWND w = window;
    // Destroying the window ends the registration too, so revoking through the saved handle finds
    // no valid window.
    DestroyWindow(window);
    window = nullptr;
    EXPECT_EQ(RevokeDragDrop(w), DRAGDROP_E_INVALIDHWND);
}

} // namespace
