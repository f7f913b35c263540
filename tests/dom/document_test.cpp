// The document element: image entries, URL attributes and pagination.
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives html::document through its public calls, mostly without a view. Each test builds its own
// document from a URL, and that URL is the base against which relative image and attribute URLs
// resolve. Where a view is needed, a recording_view is linked by hand through shown_in. Image
// checks compare the table and index of the returned references, so they prove that an entry is
// shared and not merely equal. This helper turns tool::string into std::string so that comparisons
// go by content.
std::string s(const tool::string& t) {
    return t.c_str();
}

// Entries are keyed by the resolved URL: "img/a.png" against /dir/page.htm gives the same address
// as the absolute form, so both calls return one index. Index 0 belongs to the placeholder, which
// an empty URL gets.
TEST(Document, OneImageEntryPerUrl) {
    tool::handle<html::document> doc(new html::document("http://h.com/dir/page.htm"));
    html::image_ref empty = doc->image_slot(tool::string());
    EXPECT_EQ(empty.index(), 0);
    EXPECT_NE(empty.image(), nullptr); // the placeholder
    html::image_ref a = doc->image_slot("img/a.png");
    html::image_ref b = doc->image_slot("http://h.com/dir/img/a.png");
    EXPECT_EQ(a.table(), b.table());
    EXPECT_EQ(a.index(), b.index());
    EXPECT_NE(a.index(), 0);
    EXPECT_EQ(s(doc->image_url_at(a.index())), "http://h.com/dir/img/a.png");
    EXPECT_NE(doc->image_slot("c.png").index(), a.index());
    // An index of -1 is accepted and yields an empty URL and a null image. In the reverse lookup,
    // -1 means no entry, which keeps it distinct from the placeholder's 0.
    EXPECT_EQ(s(doc->image_url_at(-1)), "");
    EXPECT_EQ(doc->image_at(-1), nullptr);
    EXPECT_EQ(doc->image_slot_index(nullptr), -1);
    EXPECT_EQ(doc->image_slot_index(empty.image()), 0);
}

TEST(Document, NestedDocumentSharesTheViewDocumentsImage) {
    tool::handle<html::recording_view> view(new html::recording_view());
    tool::handle<html::document> top(new html::document("http://h.com/page.htm"));
    top->shown_in = view.ptr();
    view->root = tool::handle<html::block>(top.ptr());
    html::image_ref held = top->image_slot("a.png");

    tool::handle<html::document> nested(new html::document("http://h.com/frame.htm"));
    top->append_child(nested.ptr());
    // Both pages sit in the root directory, so "a.png" resolves to the same URL for each and the
    // nested document reuses the entry already in the top one. "b.png" has no entry there and
    // lands in the nested document's own table.
    html::image_ref shared = nested->image_slot("a.png");
    EXPECT_EQ(shared.table(), held.table());
    EXPECT_EQ(shared.index(), held.index());
    html::image_ref own = nested->image_slot("b.png");
    EXPECT_EQ(own.table(), &nested->images);
    // The view holds a handle to the document, which points back at the view. Both links are cut
    // here because locals die in reverse order, and the view would otherwise release the last
    // handle to the document during its own destruction.
    view->root = tool::handle<html::block>();
    top->shown_in = nullptr;
}

TEST(Document, AttributeUrls) {
    html::attribute_list list;
    struct {
        const char16_t* value;
        const char* base;
        const char* expected;
    } cases[] = {
        {u"", "file:///c:/docs/", ""},
        {u"#frag", "file:///c:/docs/", "#frag"},
        {u"pic.png", "file:///c:/docs/index.htm", "file:///c:/docs/pic.png"},
        {u"http://other.org/x.png", "file:///c:/docs/index.htm", "http://other.org/x.png"},
        // Characters a URL may not carry are escaped as UTF-8, then the URL is resolved, or
        // returned as written when it stands on its own.
        {u"a b\u00E9.png", "http://h.com/d/x.htm", "http://h.com/d/a%20b%C3%A9.png"},
        {u"http://other.org/\u00FC.png", "http://h.com/", "http://other.org/%C3%BC.png"},
        {u"file:///c:/x y.png", "http://h.com/", "file:///c:/x%20y.png"},
        {u"sub\\pic.png", "http://h.com/d/x.htm", "http://h.com/d/sub/pic.png"},
    };
    for (const auto& c : cases) {
        // The list is shared by all cases, so each set must replace the previous src value.
        list.set(html::attr_src, tool::ustring(c.value));
        EXPECT_EQ(s(html::attribute_url(list, html::attr_src, c.base)), c.expected) << c.expected;
    }
}

TEST(Document, ResolvesUtf16UrlsWithEscaping) {
    tool::handle<html::document> doc(new html::document("http://h.com/d/page.htm"));
    EXPECT_EQ(s(doc->resolve_url_w(tool::ustring(u"\u00E9 1.png"))),
              "http://h.com/d/%C3%A9%201.png");
    EXPECT_EQ(s(doc->resolve_url_w(tool::ustring(u"../x.png"))), "http://h.com/x.png");
    // The narrow overload leaves this data: URL untouched, space included, whereas the UTF-16
    // calls above escape a space as %20.
    EXPECT_EQ(s(doc->resolve_url("data:,a b")), "data:,a b");
}

// Reports the same height for every page and ignores the arguments, so the expected ranges follow
// from the content height alone.
struct fixed_pages : html::document::page_source {
    int height;
    explicit fixed_pages(int h) : height(h) {}
    bool page_height(int, int, int& out) override {
        out = height;
        return true;
    }
};

TEST(Document, Pagination) {
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    tool::array<html::document::page_range> ranges;
    fixed_pages pages(100);
    EXPECT_EQ(doc->paginate(pages, ranges, 100, 100), 0); // no body

    doc->append_child(html::create_element(html::tag_body));
    // A body with no content still makes one page, 0 to 0; only a missing body gives zero pages.
    ASSERT_EQ(doc->paginate(pages, ranges, 100, 100), 1); // an empty body
    EXPECT_EQ(ranges[0].start, 0);
    EXPECT_EQ(ranges[0].end, 0);

    doc->content_size.height = 250;
    // Ends are inclusive and the last page is cut to the content: 250 at 100 per page gives 0-99,
    // 100-199 and 200-249.
    ASSERT_EQ(doc->paginate(pages, ranges, 100, 100), 3);
    EXPECT_EQ(ranges[1].start, 100);
    EXPECT_EQ(ranges[1].end, 199);
    EXPECT_EQ(ranges[2].end, 249);

    doc->content_size.height = 5000000;
    fixed_pages tiny(1);
    // One unit per page would need 5000000 pages, so the count stops at the cap.
    EXPECT_EQ(doc->paginate(tiny, ranges, 1, 1), html::document::max_pages);
}

TEST(Document, LanguageFallsBackToTheViewsUserLanguage) {
    tool::handle<html::recording_view> view(new html::recording_view());
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    tool::ustring lang;
    doc->get_lang(lang);
    EXPECT_TRUE(lang.is_empty());
    doc->shown_in = view.ptr();
    doc->get_lang(lang);
    EXPECT_EQ(std::string(tool::string(lang).c_str()), "en-us"); // the C locale's
    // The document's own lang attribute wins over the view's language, even with the view still
    // attached.
    doc->attributes.set(html::attr_lang, tool::ustring(u"de"));
    doc->get_lang(lang);
    EXPECT_EQ(std::string(tool::string(lang).c_str()), "de");
    doc->shown_in = nullptr;
}

TEST(Document, TabindexAndClass) {
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    EXPECT_EQ(doc->get_tabindex(), 0);
    EXPECT_EQ(doc->class_number(), html::class_document);
    EXPECT_EQ(doc->tag, uint32_t(html::tag_html));
}

} // namespace

namespace {

TEST(Document, ImageMapCellsMadeOncePerDocument) {
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    tool::value a = tool::value::make_array(1);
    a.set_element(0, tool::value::make_string(u"a"));
    html::document::map_variant v{"sheet.png", 96};
    ASSERT_TRUE(doc->define_image_map(tool::ustring(u"icons"), &v, 1, 4, 2, &a, 1));
    html::image_ref first = doc->image_map_cell(tool::ustring(u"icons"), tool::ustring(u"a"));
    html::image_ref second = doc->image_map_cell(tool::ustring(u"icons"), tool::ustring(u"a"));
    EXPECT_NE(first.index(), 0);
    EXPECT_EQ(first.index(), second.index());
    EXPECT_EQ(std::string(first.url().c_str()), "icons(a)");
    // An undefined map gives a reference with no table at all, unlike the placeholder, which has a
    // table and index 0.
    EXPECT_EQ(doc->image_map_cell(tool::ustring(u"other"), tool::ustring(u"a")).table(), nullptr);

    tool::value bad = tool::value::make_array(2);
    bad.set_element(0, tool::value::make_string(u"x"));
    // A number where a cell name is expected rejects the whole definition: "x", valid and listed
    // earlier, cannot be looked up afterwards.
    bad.set_element(1, tool::value::make_int(99));
    EXPECT_FALSE(doc->define_image_map(tool::ustring(u"broken"), &v, 1, 4, 2, &bad, 1));
    EXPECT_EQ(doc->image_map_cell(tool::ustring(u"broken"), tool::ustring(u"x")).table(), nullptr);
}

} // namespace
