// The clipboard functions over the system clipboard: copying a range of a loaded document,
// the availability mask and its callback, and reading text, "HTML Format", links and images.
#include "platform/kernel32/kernel32_global.h"
#include "platform/user32/user32_clipboard.h"
#include "tests/view/view_loading_fixtures.h"
#include "view/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using view_loading_test::find_tag;
using view_loading_test::load_text;
using view_loading_test::loading_view;

// Drives the clipboard functions through the real system clipboard and checks both directions at
// byte level. A test either places raw blocks with put() and reads them through html::clipboard_*,
// or writes through those functions and inspects the result with block_text() and
// listed_formats(). The clipboard is one shared resource that outlives a test, so each test sets
// its contents before relying on them. The helpers close the clipboard before they return, because
// the functions under test open it themselves.
UINT html_format() {
    return RegisterClipboardFormatW(u"HTML Format");
}
UINT url_format() {
    return RegisterClipboardFormatW(u"UniformResourceLocatorW");
}
UINT file_group_format() {
    return RegisterClipboardFormatW(u"FileGroupDescriptorW");
}

// Empties the clipboard and puts each (format, bytes) on it.
void put(const std::vector<std::pair<UINT, std::string>>& blocks) {
    // A failed open returns from this helper only, and the calling test runs on with the failure
    // recorded. The blocks go on in the order given, which is the order the enumeration tests
    // expect to see.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    for (const auto& b : blocks) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, b.second.size());
        // An empty string makes a movable block of zero bytes, which has no memory to lock, so the
        // copy is skipped. The tests use such blocks as unreadable data.
        if (!b.second.empty()) {
            std::memcpy(GlobalLock(block), b.second.data(), b.second.size());
            GlobalUnlock(block);
        }
        // A successful SetClipboardData hands the block to the system, and it must not be freed
        // here. Only a refused block still belongs to this function.
        if (!SetClipboardData(b.first, block)) GlobalFree(block);
    }
    CloseClipboard();
}

// Gives the in-memory form of UTF-16 text, two bytes a unit: "abc" becomes 6 bytes, or 8 with the
// terminating zero unit.
std::string bytes_of(const std::u16string& text, bool terminated = true) {
    std::string out(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    if (terminated) out.append(2, '\0');
    return out;
}

// The bytes of a format's block, whole.
std::string block_text(UINT format) {
    std::string out;
    // The marker text keeps a clipboard that could not be opened apart from an absent format,
    // which gives an empty string.
    if (!OpenClipboard(nullptr)) return "<not open>";
    HANDLE block = GetClipboardData(format);
    if (block) {
        const char* at = static_cast<const char*>(GlobalLock(block));
        // The length comes from the block and not from a terminator, so closing zeros are part of
        // what the tests compare.
        out.assign(at, GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return out;
}

std::vector<UINT> listed_formats() {
    std::vector<UINT> out;
    if (!OpenClipboard(nullptr)) return out;
    // Each call takes the previous format and returns the next one; 0 starts the walk and also
    // ends it.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        out.push_back(f);
    CloseClipboard();
    return out;
}

std::string text_of(const tool::array<uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.begin()), size_t(bytes.size()));
}

// A loaded document whose first paragraph holds "abc".
struct copied_page {
    // A constructor cannot use the ASSERT macros, so a failed load is only recorded here and the
    // tests check p before they build bookmarks on it.
    explicit copied_page(const char* markup) : v(new loading_view()) {
        EXPECT_TRUE(load_text(*v, "file:///copy.htm", markup));
        p = find_tag(v->doc.ptr(), html::tag_p);
    }
    // The view is shut down while the handle still holds it; p points into its document and must
    // not be used afterwards.
    ~copied_page() { v->shutdown(); }
    tool::handle<loading_view> v;
    html::block* p = nullptr;
};

// Holds the clipboard open on another thread while it lives.
class clipboard_holder {
public:
    clipboard_holder() {
        // The same thread has to open and close the clipboard, so the worker keeps it open while
        // it waits for done_. Waiting releases the mutex, which lets the constructor go on.
        worker_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            opened_ = OpenClipboard(nullptr) != FALSE;
            ready_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return done_; });
            if (opened_) CloseClipboard();
        });
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns only once the attempt to open has been made. The predicate also covers a worker
        // that notified before this wait began.
        changed_.wait(lock, [this] { return ready_; });
    }
    ~clipboard_holder() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the mutex so that the worker cannot miss the change between testing done_
            // and going to sleep. The join then makes sure the clipboard is closed before the
            // holder is gone.
            done_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
    // Needs no lock: opened_ is written once, before ready_ is seen by the constructor, and does
    // not change later.
    bool opened() const { return opened_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false, done_ = false, opened_ = false;
    std::thread worker_;
};

TEST(ClipboardSystem, CopyingARangePutsTextAndHtmlFormat) {
    copied_page page("<html><body><div><p>abc</p></div></body></html>");
    ASSERT_NE(page.p, nullptr);
    // The old bitmap has to be gone after the copy, since the list of formats below is compared
    // exactly.
    put({{CF_DIB, "stale"}});
    html::clipboard_copy_all(page.v.ptr(), html::bookmark(page.p, 0), html::bookmark(page.p, 3));

    EXPECT_EQ(listed_formats(), (std::vector<UINT>{CF_UNICODETEXT, CF_TEXT, html_format()}));
    EXPECT_EQ(block_text(CF_UNICODETEXT), bytes_of(u"abc"));
    EXPECT_EQ(block_text(CF_TEXT), std::string("abc\0", 4));

    // The block is the writer's text (its zero included) and one more zero.
    tool::array<uint8_t> written = html::clipboard_write_html(
        page.v.ptr(), html::bookmark(page.p, 0), html::bookmark(page.p, 3));
    std::string block = block_text(html_format());
    EXPECT_EQ(block, text_of(written) + std::string(1, '\0'));
    int start_html, end_html, start_fragment, end_fragment;
    tool::string url;
    ASSERT_TRUE(html::clipboard_parse_html_header(start_html, end_html, tool::bytes(written),
                                                  start_fragment, end_fragment, url));
    // The header takes 97 bytes here, so the document begins at offset 97. The end offset leaves
    // out the zero that closes the written text.
    EXPECT_EQ(start_html, 97);
    EXPECT_EQ(end_html, written.size() - 1);
    // The start offset points at the marker comment itself, not past it: 20 characters of marker
    // and 3 of text make 23. The end offset likewise points at the start of its marker.
    EXPECT_EQ(block.substr(size_t(start_fragment), 23), "<!--StartFragment-->abc");
    EXPECT_EQ(block.substr(size_t(end_fragment), 18), "<!--EndFragment-->");
    EXPECT_EQ(block.substr(97, 12), "<html><body>");

    // Reading back gives exactly the document written after the header.
    tool::array<uint8_t> document;
    tool::string source;
    ASSERT_TRUE(html::clipboard_read_html_document(document, source));
    EXPECT_EQ(text_of(document), block.substr(97, size_t(end_html - 97)));
    EXPECT_EQ(text_of(document).substr(0, 12), "<html><body>");
    EXPECT_EQ(text_of(document).substr(size_t(document.size() - 14)), "</body></html>");
    EXPECT_TRUE(source.is_empty());

    // A range given end first is copied as if its ends were swapped.
    html::clipboard_copy_all(page.v.ptr(), html::bookmark(page.p, 3), html::bookmark(page.p, 0));
    EXPECT_EQ(block_text(CF_UNICODETEXT), bytes_of(u"abc"));
    EXPECT_EQ(block_text(html_format()), block);
}

TEST(ClipboardSystem, ARightToLeftRangeGetsARightToLeftBody) {
    copied_page page("<html><body><div style=\"direction:rtl\"><p>abc</p></div></body></html>");
    ASSERT_NE(page.p, nullptr);
    std::string text = text_of(html::clipboard_write_html(page.v.ptr(), html::bookmark(page.p, 0),
                                                          html::bookmark(page.p, 3)));
    // The direction is set on the div, yet it appears on the body element that is written around
    // the fragment.
    EXPECT_EQ(text.substr(97, 22), "<html><body dir=\"rtl\">");

    // Ends without a common ancestor give nothing.
    tool::handle<html::block> loose(html::create_element(html::tag_p));
    EXPECT_EQ(html::clipboard_write_html(page.v.ptr(), html::bookmark(page.p, 0),
                                         html::bookmark(loose.ptr(), 0))
                  .size(),
              0);
}

TEST(ClipboardSystem, AvailabilityMaskAndTheCallback) {
    // This call clears the clipboard and reports success; it does not ask whether the clipboard is
    // empty. Near the end of this test it also answers true with three formats present, and the
    // enumeration after it finds nothing.
    EXPECT_TRUE(html::clipboard_empty());
    EXPECT_EQ(html::clipboard_available_formats(), 0u);

    put({{CF_TEXT, "a"},
         {CF_UNICODETEXT, bytes_of(u"a")},
         {html_format(), "h"},
         {0xC123u, "other"},
         {CF_DIB, "d"},
         {url_format(), bytes_of(u"u")},
         {file_group_format(), "f"}});
    // Both text formats share bit 1, "HTML Format" gives 2, the url 4 and CF_DIB 32. The unknown
    // format adds no bit.
    EXPECT_EQ(html::clipboard_available_formats(), 1u | 2u | 4u | 32u);

    // A refused kind is offered again by its next format; a taken one is not.
    struct recorder : html::clipboard::callback {
        bool on_item(int32_t kind) override {
            asked.push_back(kind);
            // The first text request raises text_asks to 1 and is refused, the second raises it to
            // 2 and is taken. Other kinds are accepted without touching the counter.
            return kind != 1 || ++text_asks > 1;
        }
        std::vector<int32_t> asked;
        int text_asks = 0;
    } cb;
    EXPECT_NE(html::clipboard_enum_formats(cb), 0);
    // Requests follow the order on the clipboard: CF_TEXT refused, CF_UNICODETEXT taken, then
    // HTML, bitmap and url. The file group after the url causes no further request.
    EXPECT_EQ(cb.asked, (std::vector<int32_t>{1, 1, 2, 32, 4}));

    // Refused kinds leave no bit and are offered by every format of theirs.
    struct refuser : html::clipboard::callback {
        bool on_item(int32_t kind) override {
            asked.push_back(kind);
            return false;
        }
        std::vector<int32_t> asked;
    } none;
    put({{html_format(), "h"}, {CF_TEXT, "a"}, {CF_UNICODETEXT, bytes_of(u"a")}});
    EXPECT_NE(html::clipboard_enum_formats(none), 0);
    EXPECT_EQ(none.asked, (std::vector<int32_t>{2, 1, 1}));

    EXPECT_TRUE(html::clipboard_empty());
    EXPECT_EQ(html::clipboard_enum_formats(none), 0);
}

TEST(ClipboardSystem, ReadingTextReplacesControlCharactersAndStopsAt65535Units) {
    put({{CF_UNICODETEXT, bytes_of(u"a\fb\x1B\tc\r\nd")}});
    tool::ustring text;
    ASSERT_TRUE(html::clipboard_read_text(text));
    // Form feed and escape each become '?', while tab, carriage return and line feed are kept.
    EXPECT_TRUE(text == u"a?b?\tc\r\nd");

    std::u16string many(70000, u'x');
    put({{CF_UNICODETEXT, bytes_of(many)}});
    ASSERT_TRUE(html::clipboard_read_text(text));
    EXPECT_EQ(text.length(), 65535);

    // A block without a terminating zero is read to its end only.
    put({{CF_UNICODETEXT, bytes_of(u"xyz", false)}});
    ASSERT_TRUE(html::clipboard_read_text(text));
    EXPECT_TRUE(text == u"xyz");

    // 8-bit text: the ANSI code page's accented letters, control bytes as '?'.
    put({{CF_TEXT, std::string("caf\xC3\xA9 \x0C\t\xC3\xBC\0junk", 14)}});
    ASSERT_TRUE(html::clipboard_read_text(text));
    EXPECT_TRUE(text == u"caf\u00E9 ?\t\u00FC");
    put({{CF_TEXT, std::string(70000, 'y') + std::string(1, '\0')}});
    ASSERT_TRUE(html::clipboard_read_text(text));
    EXPECT_EQ(text.length(), 65535);
}

TEST(ClipboardSystem, TextThatCannotBeReadAnswersFalse) {
    // The old value shows that a failed read leaves the caller's string alone.
    tool::ustring text(u"kept");
    EXPECT_TRUE(html::clipboard_empty());
    EXPECT_FALSE(html::clipboard_read_text(text));
    // A block of no bytes cannot be locked.
    put({{CF_UNICODETEXT, ""}});
    EXPECT_FALSE(html::clipboard_read_text(text));
    put({{CF_TEXT, ""}});
    EXPECT_FALSE(html::clipboard_read_text(text));
    put({{html_format(), ""}});
    tool::array<uint8_t> bytes;
    EXPECT_FALSE(html::clipboard_read_html(bytes));
    EXPECT_TRUE(text == u"kept");
}

TEST(ClipboardSystem, WritingTextPutsBothForms) {
    EXPECT_TRUE(html::clipboard_empty());
    // The length counts UTF-16 units without a terminator. These 3 units become 8 bytes of Unicode
    // text and 6 bytes of 8-bit text, the zeros included.
    EXPECT_TRUE(html::clipboard_write_text(u"\u00E9t\u00E9", 3));
    EXPECT_EQ(listed_formats(), (std::vector<UINT>{CF_UNICODETEXT, CF_TEXT}));
    EXPECT_EQ(block_text(CF_UNICODETEXT), bytes_of(u"\u00E9t\u00E9"));
    EXPECT_EQ(block_text(CF_TEXT), std::string("\xC3\xA9t\xC3\xA9\0", 6));
    tool::ustring back;
    ASSERT_TRUE(html::clipboard_read_text(back));
    EXPECT_TRUE(back == u"\u00E9t\u00E9");
}

TEST(ClipboardSystem, AClipboardOpenElsewhereRefusesEveryOperation) {
    // Puts text there first, so that the failed text read and the zero mask below come from the
    // lock and not from an empty clipboard.
    html::clipboard_write_text(u"x", 1);
    clipboard_holder holder;
    ASSERT_TRUE(holder.opened());
    tool::ustring text;
    tool::array<uint8_t> bytes;
    tool::string url;
    tool::ustring link, title;
    tool::handle<gool::dib32> picture(new gool::dib32(2, 2));
    EXPECT_FALSE(html::clipboard_empty());
    EXPECT_EQ(html::clipboard_available_formats(), 0u);
    EXPECT_FALSE(html::clipboard_write_text(u"y", 1));
    EXPECT_FALSE(html::clipboard_write_html_bytes(reinterpret_cast<const uint8_t*>("h"), 1));
    EXPECT_FALSE(html::clipboard_write_image(picture.ptr()));
    EXPECT_FALSE(html::clipboard_read_text(text));
    EXPECT_FALSE(html::clipboard_read_html_document(bytes, url));
    EXPECT_FALSE(html::clipboard_read_url(link, title));
}

TEST(ClipboardSystem, HtmlDocumentPartOfForeignTexts) {
    // The offsets count bytes from the start of the text. In the first case the four header lines
    // take 20 + 18 + 17 + 15 = 70 bytes, so the document starts at 70 and its end is cut from 9999
    // to 78. In the second the lines add up to 79, and 14 bytes of document end at 93.
    struct document_case {
        const char* what;
        std::string text;
        std::string document;
        const char* url;
    } cases[] = {
        {"offsets past the text are cut to it",
         "StartHTML:00000070\r\nEndHTML:00009999\r\nStartFragment:1\r\nEndFragment:2\r\n"
         "<p>x</p>",
         "<p>x</p>", ""},
        {"a source URL and lines in another order",
         "SourceURL:http://s/\r\nEndHTML:93\r\nEndFragment:2\r\nStartFragment:1\r\n"
         "StartHTML:79\r\n<html>x</html>",
         "<html>x</html>", "http://s/"},
        {"an end before the start gives nothing",
         "StartHTML:60\r\nEndHTML:10\r\nStartFragment:1\r\nEndFragment:2\r\nabcdefgh", "", ""},
        {"a header that cannot be read leaves the whole text", "<b>no header</b>",
         std::string("<b>no header</b>\0", 17), "before"},
    };
    for (const document_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes behind the zero must not reach the document, even when the end offset lies far
        // beyond them.
        put({{html_format(), c.text + std::string(1, '\0') + "after the zero"}});
        tool::array<uint8_t> document;
        // A readable header replaces this value, with an empty string if it names no source. An
        // unreadable one leaves it as it was, and the document then keeps its closing zero: 16
        // characters and the zero make 17 bytes.
        tool::string url("before");
        ASSERT_TRUE(html::clipboard_read_html_document(document, url));
        EXPECT_EQ(text_of(document), c.document);
        EXPECT_EQ(url, c.url);
    }
}

// A "FileGroupDescriptorW" block whose first descriptor names the file.
std::string file_group(const std::u16string& name) {
    // The layout is FILEGROUPDESCRIPTORW: a 4-byte count, then one 592-byte descriptor whose name
    // starts 72 bytes in, hence 76. The zero fill terminates the name, which must stay shorter
    // than 260 units.
    std::string block(4 + 592, '\0');
    block[0] = 1;
    std::memcpy(&block[76], name.data(), name.size() * 2);
    return block;
}

TEST(ClipboardSystem, LinksAndTheirTitles) {
    struct link_case {
        const char* what;
        std::u16string url;
        bool has_files;
        std::u16string file;
        std::u16string title;
    } cases[] = {
        {"no file names: the url", u"http://a/", false, u"", u"http://a/"},
        {".url in small letters is removed", u"http://a/", true, u"Page.url", u"Page"},
        {".URL in capitals stays", u"http://a/", true, u"Page.URL", u"Page.URL"},
        {"nothing but .url: the url", u"http://a/", true, u".url", u"http://a/"},
        {"an empty url gives an empty title", u"", true, u"Page.url", u""},
    };
    // The title is the file name without a lower-case .url ending, and the url itself when no name
    // remains. An empty url wins over a file name and gives an empty title.
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<UINT, std::string>> blocks = {{url_format(), bytes_of(c.url)}};
        if (c.has_files) blocks.push_back({file_group_format(), file_group(c.file)});
        put(blocks);
        // Old values in both strings prove that both are overwritten, also when the result is
        // empty.
        tool::ustring url(u"old"), title(u"old");
        ASSERT_TRUE(html::clipboard_read_url(url, title));
        EXPECT_TRUE(url == tool::ustring(c.url.c_str(), int(c.url.size())));
        EXPECT_TRUE(title == tool::ustring(c.title.c_str(), int(c.title.size())));
    }

    // A short descriptor block is not read past its end; no link at all answers false.
    put({{url_format(), bytes_of(u"http://b/")}, {file_group_format(), "\1\0\0\0"}});
    tool::ustring url, title;
    ASSERT_TRUE(html::clipboard_read_url(url, title));
    EXPECT_TRUE(title == u"http://b/");
    put({{CF_TEXT, "t"}});
    EXPECT_FALSE(html::clipboard_read_url(url, title));
}

TEST(ClipboardSystem, ImagesGoAsPackedBitmapsBottomRowFirst) {
    tool::handle<gool::dib32> picture(new gool::dib32(3, 2));
    ASSERT_TRUE(picture->is_valid());
    picture->clear(0x000000FFu);                             // red
    // Rectangle edges are inclusive, so (0, 0, 2, 0) covers all three pixels of row 0. Colours
    // hold red in the lowest byte.
    picture->fill_rect(gool::rect(0, 0, 2, 0), 0x00FF0000u); // blue top row
    EXPECT_TRUE(html::clipboard_empty());
    EXPECT_TRUE(html::clipboard_write_image(picture.ptr()));
    // The refused null leaves the clipboard as it was: the block read next is still the picture
    // written before.
    EXPECT_FALSE(html::clipboard_write_image(nullptr));

    std::string block = block_text(CF_DIB);
    ASSERT_EQ(block.size(), 40u + 3 * 2 * 4);
    BITMAPINFOHEADER header;
    std::memcpy(&header, block.data(), sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 3);
    // A positive height means that the rows are stored bottom-up.
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biSizeImage, 24u);
    // The first row in the block is the bottom (red) one: blue, green, red bytes.
    EXPECT_EQ(uint8_t(block[40]), 0);
    EXPECT_EQ(uint8_t(block[42]), 255);
    // A row is 3 pixels of 4 bytes, so the second stored row, the blue top one, begins 12 bytes
    // after the first.
    EXPECT_EQ(uint8_t(block[40 + 12]), 255);
    EXPECT_EQ(uint8_t(block[40 + 14]), 0);

    tool::handle<gool::dib> back;
    ASSERT_TRUE(html::clipboard_read_image(back));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size().width, 3);
    EXPECT_EQ(back->size().height, 2);
    // Rows of the picture read back count from the top again, whatever the order in the block.
    EXPECT_EQ(back->row_for_read(0)[0], 255); // top row blue
    EXPECT_EQ(back->row_for_read(1)[2], 255); // bottom row red

    // A packed bitmap that cannot be read and no device bitmap: nothing.
    put({{CF_DIB, "too short"}});
    tool::handle<gool::dib> none;
    EXPECT_FALSE(html::clipboard_read_image(none));
    EXPECT_FALSE(none);
}

} // namespace
