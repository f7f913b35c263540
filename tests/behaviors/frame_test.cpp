// Frames in a window view: a data: src gives a child document, element content keeps a frame
// from loading, "clear" leaves about:blank, an in-page link scrolls inside the frame and is
// recorded, a target link loads into the named frame, a remote page frames no local file, and
// the frame's media variables reach its document's @media rules.
#include "tests/behaviors/frame_fixtures.h"

#include "css/html_style.h"
#include "tests/graphics/codec_fixtures.h"
#include "tests/support/http_server.h"

#include <filesystem>
#include <fstream>

namespace {

using behavior_test::frame_window;
using behavior_test::map_of;
using behavior_test::text_value;
using html::block;

// These tests drive frame elements in a window view through page markup, the frame's script
// methods and posted link clicks, then read the outcome from the frame's child document. Clicks,
// inserted frames and network answers take effect in queued work, so run_for or wait_until comes
// between such an action and its checks. A document pointer taken before an action and compared
// afterwards tells a kept document from a replaced one.
class Frames : public frame_window {};

TEST_F(Frames, ADataSourceGivesAChildDocumentAndContentOrNoSourceKeepsItEmpty) {
    load(R"(<html><body>
<iframe id=loaded src="data:text/html,<p id=inner>inside</p>"></iframe>
<iframe id=empty></iframe>
</body></html>)");
    html::document* d = frame_document(id("loaded"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text_in_frame(id("loaded"), "inner"), "inside");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the URL open.
    EXPECT_EQ(std::string(d->url().c_str()).rfind("data:", 0), 0u);
    // A frame that enters the view with element content keeps it and loads nothing.
    tool::handle<block> filled(html::create_element(html::tag_iframe));
    (void)filled->set_attribute(html::attr_src, tool::ustring(u"data:text/html,<p>x</p>"));
    // The paragraph goes in before the frame is inserted into the page, because what the frame
    // holds on entering the view decides whether its src is used.
    tool::handle<block> own(html::create_element(html::tag_p));
    filled->append_child(own.ptr());
    ASSERT_TRUE(block::insert_child(id("empty")->parent, 0, filled.ptr()));
    run_for(posted_work_delay);
    // Without this check the missing document below would prove little: an element that never
    // received its frame behavior has none either.
    ASSERT_NE(filled->find_behavior("frame"), nullptr);
    EXPECT_EQ(frame_document(filled.ptr()), nullptr);
    EXPECT_EQ(filled->children.size(), 1);
    EXPECT_TRUE(id("empty")->children.is_empty());
    // The frame's document fills its 300 x 150 box.
    gool::rect box = d->box_rect_in_view(v());
    // The width is compared with the content box, so a border or padding on the frame does not
    // count.
    EXPECT_EQ(box.width(), id("loaded")->content_box(v()).width());
}

TEST_F(Frames, LoadTextAndClear) {
    load("<html><body><iframe id=f></iframe></body></html>");
    block* f = id("f");
    EXPECT_TRUE(load_text(f, "<p id=t>text</p>", "page.htm"));
    EXPECT_EQ(text_in_frame(f, "t"), "text");
    // The name given as page.htm comes back as an absolute file URL.
    EXPECT_EQ(std::string(frame_document(f)->url().c_str()), "file:///page.htm");
    EXPECT_FALSE(load_text(f, "", "empty.htm")) << "no text gives no content";

    EXPECT_TRUE(call(f, "clear"));
    // The document is fetched again after the call, because the frame now shows a different one
    // from the text loaded above.
    html::document* d = frame_document(f);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(d->url().c_str()), "about:blank");
    block* body = d->find_body();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->children.is_empty());
    EXPECT_FALSE(call(f, "clear", {text_value("x")})) << "clear takes no argument";
}

TEST_F(Frames, AnAnchorLinkScrollsInsideTheFrameAndIsRecorded) {
    load(R"(<html><body><iframe id=f history style="height:100px"></iframe></body></html>)");
    block* f = id("f");
    ASSERT_TRUE(load_text(f,
                          "<html><body style='margin:0'><a id=link href='#top'>down</a>"
                          "<div style='height:2000px'></div><p id=top>the top</p></body></html>",
                          "long.htm"));
    html::document* d = frame_document(f);
    ASSERT_NE(d, nullptr);
    // The first load displaces no document, so nothing is recorded yet. The record found further
    // down can then come only from the link.
    EXPECT_FALSE(call_bool(f, "canGoBack"));
    block* link = d->find_by_id(tool::ustring(u"link"), false);
    ASSERT_NE(link, nullptr);
    // post_event queues the click, so the scroll happens only once run_for lets the queued work
    // run.
    v()->post_event(html::event_behavior(link, link, html::HYPERLINK_CLICK, 0), false);
    run_for(posted_work_delay);
    EXPECT_EQ(frame_document(f), d) << "the same document";
    // The paragraph sits below a 2000px block in a frame 100px high, so bringing it into view
    // scrolls well past 1000, whatever height the lines of text have.
    EXPECT_GT(d->scroll_position().y, 1000);
    EXPECT_TRUE(call_bool(f, "canGoBack"));
    // Back: the same document at its old position.
    EXPECT_TRUE(call_bool(f, "goBack"));
    // This record holds a scroll position within one document, so going back must not swap the
    // document.
    EXPECT_EQ(frame_document(f), d);
    EXPECT_EQ(d->scroll_position().y, 0);
}

TEST_F(Frames, ATargetLinkLoadsIntoTheNamedFrame) {
    // The process id in the folder name keeps test runs that go on at the same time apart.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantle_frames_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Each ofstream is a temporary that closes at the end of its statement, so the files are
    // complete before a frame reads them. The second link's target, put into iframe[name='...'],
    // would read iframe[name='x'],iframe[id='a'].
    std::ofstream(folder / "a.htm") << "<html><body><a id=go href='c.htm' target=bee>c</a>"
                                       "<a id=odd href='c.htm' target=\"x'],iframe[id='a\">o</a>"
                                       "</body></html>";
    std::ofstream(folder / "c.htm") << "<html><body><p id=c>page c</p></body></html>";
    std::string top = "<html><body><iframe id=a src='a.htm'></iframe>"
                      "<iframe id=b name=bee></iframe></body></html>";
    // No top.htm is written: the page text is passed in directly, and this URL serves as the base
    // from which a.htm and c.htm resolve to the folder.
    std::string url = "file://" + folder.string() + "/top.htm";
    ASSERT_TRUE(load_html(top.c_str(), url.c_str()));
    run_for(posted_work_delay);
    block* a = id("a");
    html::document* inside = frame_document(a);
    ASSERT_NE(inside, nullptr);
    block* go = inside->find_by_id(tool::ustring(u"go"), false);
    ASSERT_NE(go, nullptr);
    v()->post_event(html::event_behavior(go, go, html::HYPERLINK_CLICK, 0), false);
    run_for(posted_work_delay);
    // The frame has id b and name bee, so the target is matched against the name.
    EXPECT_EQ(text_in_frame(id("b"), "c"), "page c");
    EXPECT_EQ(frame_document(a), inside) << "the frame of the link keeps its page";

    // A target that reads like a selector names no frame: the link's own frame loads it.
    block* odd = inside->find_by_id(tool::ustring(u"odd"), false);
    ASSERT_NE(odd, nullptr);
    v()->post_event(html::event_behavior(odd, odd, html::HYPERLINK_CLICK, 0), false);
    run_for(posted_work_delay);
    EXPECT_EQ(text_in_frame(a, "c"), "page c");
    std::filesystem::remove_all(folder);
}

TEST_F(Frames, ARemotePageFramesNoLocalFile) {
    // The capture starts before the page loads, as the refusal is logged during the load.
    codec_fixtures::debug_capture log;
    // The http URL is what makes this page remote; its text is passed in here.
    ASSERT_TRUE(load_html("<html><body><iframe id=f src='file:///etc/hostname'></iframe>"
                          "<iframe id=g></iframe></body></html>",
                          "http://example.test/page.htm"));
    run_for(posted_work_delay);
    EXPECT_TRUE(id("f")->children.is_empty());
    // An empty frame could also mean that the file was not found, so the log has to show that the
    // load was refused.
    EXPECT_NE(log.text().find("file:///etc/hostname refused"), std::string::npos) << log.text();
    // Script text given a local URL stays remote: it frames no local file either.
    ASSERT_TRUE(load_text(id("g"), "<iframe id=inner src='file:///etc/hostname'></iframe>",
                          "file:///local.htm"));
    html::document* d = frame_document(id("g"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(d->url().c_str()), "http://example.test/page.htm");
    block* inner = d->find_by_id(tool::ustring(u"inner"), false);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->children.is_empty());
}

TEST_F(Frames, MediaVariablesMergeResetAndReachTheFramesMediaRules) {
    load("<html><body><iframe id=f></iframe></body></html>");
    block* f = id("f");
    ASSERT_TRUE(load_text(f,
                          "<html><head><style>p { color: #0000ff; } @media handheld { p { color: "
                          "#ff0000; } }</style></head><body><p id=p>text</p></body></html>",
                          "media.htm"));
    // The document, the paragraph and its style are looked up on each call, so the result reflects
    // the media variables in force at that moment.
    auto colour = [&] {
        block* p = frame_document(f)->find_by_id(tool::ustring(u"p"), false);
        return p->get_style(v())->chars.color;
    };
    // Colours hold red in the lowest byte: #0000ff reads as 0x00FF0000 and #ff0000 as 0x000000FF.
    EXPECT_EQ(colour(), 0x00FF0000u) << "blue";
    // The page is not loaded again after this call, so the colour can change only if the new
    // variable restyles the document already shown.
    EXPECT_TRUE(call(f, "mediaVars", {map_of({{"handheld", tool::value::make_bool(true)}})}));
    EXPECT_EQ(colour(), 0x000000FFu) << "red";
    html::document* d = frame_document(f);
    tool::value found;
    EXPECT_TRUE(d->find_style_constant(tool::ustring(u"handheld"), found));
    // The test never gave the frame this name, so finding it shows that the lookup goes on past
    // the frame's own variables.
    EXPECT_TRUE(d->find_style_constant(tool::ustring(u"screen"), found)) << "the view's";

    EXPECT_TRUE(call(f, "mediaVars", {map_of({{"a", tool::value::make_int(1)}})}));
    EXPECT_TRUE(call(f, "mediaVars", {map_of({{"b", tool::value::make_int(2)}})}));
    tool::value all;
    ASSERT_TRUE(call(f, "mediaVars", {}, &all));
    // A map given alone is merged into the earlier ones: handheld from the first call, then a and
    // b, make 3.
    EXPECT_EQ(all.length(), 3);
    EXPECT_EQ(all.get_item(text_value("a")).get_int(), 1);
    EXPECT_EQ(all.get_item(text_value("b")).get_int(), 2);
    // A second argument of true replaces the whole set, so handheld and a go and b = 3 is the one
    // entry left.
    EXPECT_TRUE(call(f, "mediaVars",
                     {map_of({{"b", tool::value::make_int(3)}}), tool::value::make_bool(true)}));
    ASSERT_TRUE(call(f, "mediaVars", {}, &all));
    EXPECT_EQ(all.length(), 1);
    EXPECT_EQ(all.get_item(text_value("b")).get_int(), 3);
    EXPECT_EQ(colour(), 0x00FF0000u) << "blue again without handheld";
    // Anything but a map is ignored, and still answered.
    EXPECT_TRUE(call(f, "mediaVars", {tool::value::make_int(5)}));
    ASSERT_TRUE(call(f, "mediaVars", {}, &all));
    EXPECT_EQ(all.length(), 1);
}

TEST_F(Frames, ALaterRequestReplacesTheEarlierAndAFailedOneKeepsTheDocument) {
    ASSERT_NE(test_net::server(), nullptr);
    load("<html><body><iframe id=f></iframe></body></html>");
    block* f = id("f");
    ASSERT_TRUE(load_text(f, "<p id=p>kept</p>", "kept.htm"));
    // The server holds this answer back for 300 ms, so it comes in after the answer to the later
    // request.
    std::string slow =
        test_net::server()->plain("/late?ms=300&type=text/html&body=%3Cp%20id%3Dp%3Eslow");
    std::string fast = test_net::server()->plain("/text?type=text/html&body=%3Cp%20id%3Dp%3Efast");
    ASSERT_TRUE(call(f, "load", {text_value(slow.c_str())}));
    ASSERT_TRUE(call(f, "load", {text_value(fast.c_str())}));
    ASSERT_TRUE(wait_until([&] { return text_in_frame(f, "p") == "fast"; }));
    // The first answer comes later and is ignored.
    run_for(500);
    // The pause is longer than the server's 300 ms, and the run_for after it gives the view a
    // chance to act on the late answer. Without the wait the check could pass before that answer
    // arrived.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run_for(posted_work_delay);
    EXPECT_EQ(text_in_frame(f, "p"), "fast");

    html::document* shown = frame_document(f);
    ASSERT_TRUE(
        call(f, "load", {text_value(test_net::server()->plain("/status?code=404").c_str())}));
    // Both calls return true although neither leads to a page: the result says that the request
    // was taken, not that it succeeded.
    ASSERT_TRUE(call(f, "load", {text_value("file:///no/such/page.htm")}));
    run_for(500);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run_for(posted_work_delay);
    // The same pointer shows that the document was kept, not loaded a second time.
    EXPECT_EQ(frame_document(f), shown);
    EXPECT_EQ(text_in_frame(f, "p"), "fast");
}

} // namespace
