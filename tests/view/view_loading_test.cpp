// Loading documents into a view: decoding by marks and by the UTF-16 test, the error page, a
// refused close, input without elements, the hand-over of requests and their delivery by kind,
// taking and adopting documents and the file loads.
#include "tests/view/view_loading_fixtures.h"

#include "core/tool_utf.h"
#include "css/html_style.h"
#include "tests/support/memory_loader.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using view_loading_test::body_text;
using view_loading_test::find_tag;
using view_loading_test::load_text;
using view_loading_test::loading_view;
using view_loading_test::make_request;

// The text has characters that take one, two and three bytes in UTF-8, so a wrong decoding shows
// in the result.
const char16_t page_text[] = u"<html><body><p>Gr\u00fc\u00dfe \u4e16\u754c</p></body></html>";
// The expected body text in UTF-8. The literal is split after \x9f because the following e is a
// hexadecimal digit and would be read as part of the escape.
const char page_body[] = "Gr\xc3\xbc\xc3\x9f"
                         "e \xe4\xb8\x96\xe7\x95\x8c";

// Writes the text as UTF-16 bytes in the order asked for. U+4E16 becomes 4E 16 in big-endian order
// and 16 4E in little-endian order, and the mark U+FEFF goes through the same path, giving FE FF
// or FF FE.
std::string utf16(const char16_t* text, bool big_endian, bool mark) {
    std::string out;
    auto put = [&](char16_t u) {
        char high = char(u >> 8), low = char(u & 0xFF);
        out += big_endian ? high : low;
        out += big_endian ? low : high;
    };
    if (mark) put(0xFEFF);
    for (const char16_t* p = text; *p; ++p)
        put(*p);
    return out;
}

// The same page in UTF-8, with the three mark bytes in front when asked for.
std::string utf8_page(bool mark) {
    std::string text = mark ? "\xEF\xBB\xBF" : "";
    text += tool::to_utf8(page_text, int(std::char_traits<char16_t>::length(page_text))).c_str();
    return text;
}

// All six byte forms of one page must give the same body text. The forms without a mark have to be
// recognized from the bytes, as no charset is passed along.
TEST(ViewLoading, MarksAndUtf16GiveTheSameDocumentText) {
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", utf8_page(false)},
        {"UTF-8 with its mark", utf8_page(true)},
        {"UTF-16LE with FF FE", utf16(page_text, false, true)},
        {"UTF-16LE without a mark", utf16(page_text, false, false)},
        {"UTF-16BE with FE FF", utf16(page_text, true, true)},
        {"UTF-16BE without a mark", utf16(page_text, true, false)},
    };
    for (const auto& c : cases) {
        // A new view for each case keeps the document of one encoding from standing in for a
        // failed load of the next.
        tool::handle<loading_view> v(new loading_view());
        EXPECT_TRUE(load_text(*v, "file:///page.htm", c.bytes)) << c.name;
        EXPECT_EQ(body_text(*v), page_body) << c.name;
        v->shutdown();
    }
}

// The mark decides over the caller's charset.
TEST(ViewLoading, AUtf8MarkOverridesTheCallersCharset) {
    tool::handle<loading_view> v(new loading_view());
    std::string bytes = utf8_page(true);
    // Read as ISO-8859-1, the bytes C3 BC would come out as two characters instead of one, so the
    // body text tells which of the two encodings was used.
    EXPECT_TRUE(v->load_document(tool::string("file:///page.htm"),
                                 reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()),
                                 tool::string("iso-8859-1")));
    EXPECT_EQ(body_text(*v), page_body);
    v->shutdown();
}

// One byte more and the UTF-16 text is no longer taken for UTF-16: its zero bytes reach the
// tree builder as they are and the text is not the page's.
TEST(ViewLoading, OddLengthUtf16IsNotTakenForUtf16) {
    tool::handle<loading_view> v(new loading_view());
    // Each UTF-16 unit takes two bytes, so one added byte makes the length odd whatever the page
    // says.
    std::string bytes = utf16(page_text, false, false) + "x";
    (void)load_text(*v, "file:///page.htm", bytes);
    EXPECT_NE(body_text(*v), page_body);
    v->shutdown();
}

// The second URL holds markup and an entity. Both have to appear on the page letter by letter: the
// script must not become an element, and the five characters of the entity must not turn into a
// single ampersand.
TEST(ViewLoading, NoBytesShowTheErrorPageInRedWithTheUrlAsText) {
    struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://example.org/missing.htm", "Error: cannot open http://example.org/missing.htm"},
        {"x:<script type='text/quarl'>view.close()</script>&amp;",
         "Error: cannot open x:<script type='text/quarl'>view.close()</script>&amp;"},
    };
    for (const auto& c : cases) {
        tool::handle<loading_view> v(new loading_view());
        // A null pointer with length zero stands for a load that brought nothing. The answer is
        // still true, since the error page was loaded in its place.
        EXPECT_TRUE(v->load_bytes(tool::string(c.url), nullptr, 0)) << c.url;
        EXPECT_EQ(body_text(*v), c.shown) << c.url;
        EXPECT_EQ(find_tag(v->doc.ptr(), html::tag_script), nullptr) << c.url;
        html::block* body = find_tag(v->doc.ptr(), html::tag_body);
        ASSERT_TRUE(body);
        // The lowest byte of a color is its red part.
        EXPECT_EQ(body->get_style(v.ptr())->chars.color, 0x000000FFu) << c.url; // red
        v->shutdown();
    }
}

// Gives the view a focus, a waiting task, a finished request and a posted event, then refuses to
// close the document. The load must answer false and leave the first three as they were.
TEST(ViewLoading, ARefusedCloseKeepsTheDocumentTheFocusAndTheQueues) {
    tool::handle<loading_view> v(new loading_view());
    ASSERT_TRUE(load_text(*v, "file:///first.htm", "<p id=first>First</p>"));
    // The handle keeps the first document alive, so comparing pointers after the refused load is
    // meaningful.
    tool::handle<html::document> first = v->doc;
    html::block* p = find_tag(first.ptr(), html::tag_p);
    ASSERT_TRUE(p);
    v->focus_element = p;
    // Counts its runs, which tells a task that was executed from one that is still queued.
    struct counted_task : html::task {
        void run() override { ++runs; }
        int runs = 0;
    };
    tool::handle<counted_task> t(new counted_task());
    ASSERT_TRUE(v->post_task(t.ptr(), false));
    // This finished request waits in the view's queue and is one of the reasons why the view does
    // not count as empty later.
    v->request_done(make_request("data:,x", html::pump::kind_raw_data));
    v->post_behavior_event(p, html::DOCUMENT_COMPLETE, false);

    v->clear_calls();
    v->refuses_close = true;
    EXPECT_FALSE(load_text(*v, "file:///second.htm", "<p>Second</p>"));
    EXPECT_EQ(v->doc.ptr(), first.ptr());
    EXPECT_EQ(v->focus_element.ptr(), p);
    // No run together with one queued task shows that the task was neither executed nor thrown
    // away.
    EXPECT_EQ(t->runs, 0);
    EXPECT_EQ(v->tasks.size(), 1);
    EXPECT_FALSE(v->is_empty());
    // The events posted before the call were dispatched.
    EXPECT_EQ(v->posted_events.size(), 0);
    // With the refusal still set, the view would answer no to a close that is not forced.
    v->refuses_close = false;
    v->shutdown();
}

// A lone comment yields no element. The load answers false, but the view is not left without a
// document: it shows the blank one, whose body has a single child.
TEST(ViewLoading, InputWithoutElementsGivesTheBlankDocumentAndFalse) {
    tool::handle<loading_view> v(new loading_view());
    EXPECT_FALSE(load_text(*v, "file:///empty.htm", "<!-- nothing here -->"));
    ASSERT_TRUE(v->doc);
    EXPECT_EQ(std::string(v->doc->url().c_str()), "resource://blank");
    html::block* body = find_tag(v->doc.ptr(), html::tag_body);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->children.size(), 1);
    // The load suspends layout while it works, and this path too has to give back what it took.
    EXPECT_EQ(v->layout_suspensions.load(), 0);
    v->shutdown();
}

// A new document is installed with empty queues, its direction from the view, laid out at the
// client size and repainted; DOCUMENT_COMPLETE is posted for it when nothing is pending.
TEST(ViewLoading, AnInstalledDocumentIsLaidOutRepaintedAndCompleted) {
    tool::handle<loading_view> v(new loading_view());
    ASSERT_TRUE(load_text(*v, "file:///one.htm", "<p>One</p>"));
    // The handle keeps the replaced document alive, so the test can check that it no longer names
    // a view.
    tool::handle<html::document> one = v->doc;
    v->clear_calls();
    // The direction is set before the second load because the document takes it from the view when
    // it is installed.
    v->right_to_left = 1;
    ASSERT_TRUE(load_text(*v, "file:///two.htm", "<p>Two</p>"));
    EXPECT_NE(v->doc.ptr(), one.ptr());
    EXPECT_EQ(one->shown_in, nullptr);
    EXPECT_EQ(v->doc->shown_in, v.ptr());
    EXPECT_TRUE(v->doc->state.has(html::STATE_IS_RTL));
    // The test view starts with a client size of 320 by 200, and the layout has to use it.
    EXPECT_EQ(v->client_width, 320);
    EXPECT_EQ(v->client_height, 200);
    EXPECT_GE(view_loading_test::line_count(*v, "refresh"), 1);
    EXPECT_EQ(v->layout_suspensions.load(), 0);
    bool completed = false;
    // The search goes through the record of events seen, since the event may have left the queue
    // by now. The target is compared too, because the first document could have had such an event
    // of its own.
    for (const html::event_behavior& e : v->posted_events_seen)
        completed = completed || (e.code() == html::DOCUMENT_COMPLETE && e.target == v->doc);
    EXPECT_TRUE(completed);
    v->shutdown();
}

// The text of the first paragraph. A missing paragraph gives a marker in angle brackets, so a
// failure message tells it from an empty one.
std::string paragraph_text(html::view& v) {
    html::block* p = find_tag(v.doc.ptr(), html::tag_p);
    if (!p) return "<no paragraph>";
    tool::ustring text;
    p->get_text(text);
    return view_loading_test::narrow(text);
}

TEST(ViewLoading, ARequestNamingAnotherViewIsHandedOverOnce) {
    tool::handle<loading_view> a(new loading_view());
    tool::handle<loading_view> b(new loading_view());
    ASSERT_TRUE(load_text(*a, "file:///a.htm", "<p>A</p>"));
    auto r = make_request("file:///moved.htm", html::pump::kind_document);
    const char text[] = "<p>Moved</p>";
    r->data.append(reinterpret_cast<const uint8_t*>(text), int(sizeof(text) - 1));
    // The request is given to the first view but names the second as its destination.
    r->destination = tool::handle<html::view>(b.ptr());
    int delivered = 0;
    // Both views count one arrival: the first receives the request and passes it on, the second
    // loads it. The first view's own document stays as it was.
    EXPECT_TRUE(a->on_data_arrived(r, delivered));
    EXPECT_EQ(b->arrivals, 1);
    EXPECT_EQ(a->arrivals, 1);
    // The destination is cleared on the way, so the second view handles the request itself and
    // does not pass it on again.
    EXPECT_FALSE(r->destination);
    EXPECT_EQ(paragraph_text(*b), "Moved");
    EXPECT_EQ(paragraph_text(*a), "A");
    a->shutdown();
    b->shutdown();
}

// Requests without an element go to the document by kind and are counted, raw data is not;
// an element that left every view gets nothing.
TEST(ViewLoading, FinishedRequestsAreDeliveredByKind) {
    tool::handle<loading_view> v(new loading_view());
    ASSERT_TRUE(load_text(*v, "file:///k.htm", "<p>K</p>"));
    v->clear_calls();
    // The kind, the number that the delivery should add to the counter, and a call that must be
    // recorded once, or null where the test looks for none.
    struct {
        uint32_t kind;
        int counted;
        const char* call;
    } cases[] = {
        {html::pump::kind_image, 1, nullptr},
        {html::pump::kind_style_sheet, 1, "restyle_all"},
        {html::pump::kind_cursor, 1, "on_cursor_data"},
        {html::pump::kind_script, 1, nullptr},
        {html::pump::kind_raw_data, 0, nullptr},
        {html::pump::kind_font, 1, nullptr},
        {html::pump::kind_sound, 1, nullptr},
    };
    for (const auto& c : cases) {
        auto r = make_request("file:///x", c.kind);
        // Each kind gets the same CSS text. For the image, font and sound this is no usable data,
        // yet the request still counts as delivered.
        const char css[] = "p { color: red }";
        r->data.append(reinterpret_cast<const uint8_t*>(css), int(sizeof(css) - 1));
        int delivered = 0;
        v->clear_calls();
        // The answer is false for these kinds even when the counter goes up, so callers must read
        // the two results separately.
        EXPECT_FALSE(v->on_data_arrived(r, delivered)) << c.kind;
        EXPECT_EQ(delivered, c.counted) << c.kind;
        if (c.call) {
            EXPECT_EQ(v->count_of(c.call), 1) << c.kind;
        }
    }

    // This element was created on its own and belongs to no document, so there is no view in which
    // it could receive data.
    tool::handle<html::block> gone(html::create_element(html::tag_div));
    auto r = make_request("data:,x", html::pump::kind_raw_data);
    r->requester = tool::handle<html::element>(gone.ptr());
    // Both marks of a running request are set by hand. The delivery has to clear them although the
    // element gets no data, or it would look busy for good.
    gone->state.set_bits(html::STATE_BUSY | html::STATE_INCOMPLETE, true);
    r->data.push('x');
    int delivered = 0;
    EXPECT_FALSE(v->on_data_arrived(r, delivered));
    EXPECT_FALSE(gone->state.has(html::STATE_BUSY));
    EXPECT_FALSE(gone->state.has(html::STATE_INCOMPLETE));
    v->shutdown();
}

TEST(ViewLoading, TakingAndAdoptingMoveTheDocumentBetweenViews) {
    tool::handle<loading_view> a(new loading_view());
    tool::handle<loading_view> b(new loading_view());
    ASSERT_TRUE(load_text(*a, "file:///a.htm", "<p>A</p>"));
    tool::handle<html::document> d = a->doc;
    html::block* p = find_tag(d.ptr(), html::tag_p);
    ASSERT_TRUE(p);
    (void)p->get_style(a.ptr());
    // The paragraph's style was resolved in the first view just before. Adopting moves the same
    // document object, not a copy, and leaves the old view without one.
    b->adopt_document(a.ptr());
    EXPECT_FALSE(a->doc);
    EXPECT_EQ(b->doc.ptr(), d.ptr());
    EXPECT_EQ(d->shown_in, b.ptr());
    // The style found in the old view has been dropped, so it will be resolved again for the new
    // one.
    EXPECT_TRUE(p->is_style_unresolved());

    tool::handle<html::document> out;
    // Taking hands the document to the caller. It names no view afterwards, and the view has no
    // document.
    b->take_document(out);
    EXPECT_EQ(out.ptr(), d.ptr());
    EXPECT_EQ(out->shown_in, nullptr);
    EXPECT_FALSE(b->doc);
    a->shutdown();
    b->shutdown();
}

TEST(ViewLoading, FilesLoadByPathAndUrlAndAMissingOneKeepsTheDocument) {
    std::filesystem::create_directories(VANTLE_TEST_OUTPUT);
    // The spaces in the name are there for the URL check below, where each has to appear as %20.
    std::string path = std::string(VANTLE_TEST_OUTPUT) + "/view loading page.htm";
    {
        // The stream lives in a block of its own so that the file is written and closed before the
        // view reads it.
        std::ofstream out(path, std::ios::binary);
        out << "<p>On disk</p>";
    }
    tool::handle<loading_view> v(new loading_view());
    tool::ustring wide(tool::string(path.c_str()));
    ASSERT_TRUE(v->load_file_path(wide));
    EXPECT_EQ(paragraph_text(*v), "On disk");
    std::string url = v->doc->url().c_str();
    EXPECT_EQ(url.rfind("file://", 0), 0u);
    EXPECT_NE(url.find("view%20loading%20page.htm"), std::string::npos) << url;

    tool::handle<html::document> kept = v->doc;
    // The first path does not exist and the second does not start at a root. Both loads fail
    // without touching the page on show, as the pointer comparison confirms.
    EXPECT_FALSE(v->load_file_path(tool::ustring(u"/no/such/folder/page.htm")));
    EXPECT_FALSE(v->load_file_path(tool::ustring(u"server/share/page.htm")));
    EXPECT_EQ(v->doc.ptr(), kept.ptr());

    // A URL load goes through the view's request: the memory loader answers it here.
    html::pump::memory_loader files;
    files.install(*v);
    files.set(tool::string("res:page.htm"), "<p>From memory</p>");
    EXPECT_TRUE(v->load_url(tool::ustring(u"res:page.htm")));
    EXPECT_EQ(paragraph_text(*v), "From memory");
    kept = v->doc;
    // Nothing was set under this name, so the loader has no answer and the page from memory stays.
    EXPECT_FALSE(v->load_url(tool::ustring(u"res:missing.htm")));
    EXPECT_EQ(v->doc.ptr(), kept.ptr());
    // The loader is declared after the view and so is destroyed before it. It is taken out of the
    // view while both still exist.
    files.uninstall();
    v->shutdown();
    // The file goes last, once no load needs it.
    std::remove(path.c_str());
}

} // namespace
