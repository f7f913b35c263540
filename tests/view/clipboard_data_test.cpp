// The clipboard-data items and their byte forms, and finding items by kind.
#include "view/clipboard/clipboard_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace html::clipboard;

// Copies by length, not up to a zero, because several byte forms hold zero bytes inside.
std::string text_of(tool::bytes b) {
    return std::string(reinterpret_cast<const char*>(b.start), size_t(b.length));
}

// The item is made by a function so that it is built inside the loop, under the trace of its own
// case. Expected bytes holding a zero are given with an explicit length, or the string would be
// cut there.
struct byte_case {
    const char* what;
    std::function<tool::handle<item>()> make;
    int32_t kind;
    std::string bytes;
};

TEST(ClipboardData, ItemsGiveTheirKindAndByteForms) {
    // Four UTF-16 units, the middle two a surrogate pair, become six UTF-8 bytes: one for a, four
    // for the clef, one for b. The expected literal is split before b, which would otherwise be
    // read as another hex digit of the escape.
    const char16_t clef[] = u"a\U0001D11Eb"; // outside the Basic Multilingual Plane
    const byte_case cases[] = {
        {"empty text", [] { return tool::handle<item>(new text_item(u"", 0)); }, kind_text, ""},
        {"text beyond the BMP", [&] { return tool::handle<item>(new text_item(clef, 4)); },
         kind_text,
         "a\xF0\x9D\x84\x9E"
         "b"},
        {"text with a zero unit", [] { return tool::handle<item>(new text_item(u"x\0y", 3)); },
         kind_text, std::string("x\0y", 3)},
        {"html bytes", [] { return tool::handle<item>(new html_item("<b>\0z", 5)); }, kind_html,
         std::string("<b>\0z", 5)},
        {"link",
         [] {
             // The constructor takes the caption first, but the bytes put the address first: 9
             // bytes, a zero, then 5 for the caption in UTF-8, 15 in all. Without a caption the
             // zero stays.
             return tool::handle<item>(
                 new link_item(tool::ustring(u"caf\u00E9"), tool::ustring(u"http://a/")));
         },
         kind_link, std::string("http://a/\0caf\xC3\xA9", 15)},
        {"link without caption",
         [] { return tool::handle<item>(new link_item(tool::ustring(), tool::ustring(u"u"))); },
         kind_link, std::string("u\0", 2)},
        {"json",
         [] {
             tool::handle<json_item> j(new json_item());
             j->bytes.append(reinterpret_cast<const uint8_t*>("{\"a\":1}"), 7);
             return tool::handle<item>(j.ptr());
         },
         kind_json, "{\"a\":1}"},
        {"two files",
         [] {
             // Names are separated by a zero with none after the last: 10 + 1 + 7 = 18 bytes.
             tool::handle<file_item> f(new file_item());
             f->names.push(tool::ustring(u"/tmp/a.txt"));
             f->names.push(tool::ustring(u"/tmp/\u00FC"));
             return tool::handle<item>(f.ptr());
         },
         kind_file, std::string("/tmp/a.txt\0/tmp/\xC3\xBC", 18)},
        {"no files", [] { return tool::handle<item>(new file_item()); }, kind_file, ""},
    };
    for (const byte_case& c : cases) {
        SCOPED_TRACE(c.what);
        tool::handle<item> it = c.make();
        EXPECT_EQ(it->kind, c.kind);
        tool::bytes first = it->as_bytes();
        EXPECT_EQ(text_of(first), c.bytes);
        // The byte form is made once and stays where it is.
        tool::bytes again = it->as_bytes();
        EXPECT_EQ(again.length, first.length);
        // The same address means the second call neither rebuilt nor moved the bytes, so the first
        // result is still usable.
        EXPECT_EQ(again.start, first.start);
    }
}

TEST(ClipboardData, SharedHtmlBytesAreNotCopied) {
    tool::string text("Version:1.0\r\n");
    tool::handle<html_item> it(new html_item(text));
    // Compares addresses, since a copy would hold equal bytes and go unnoticed.
    EXPECT_EQ(it->as_bytes().start, reinterpret_cast<const uint8_t*>(text.c_str()));
}

TEST(ClipboardData, FindsTheFirstItemOfAKindAndHoldsEveryItem) {
    tool::handle<data> d(new data());
    EXPECT_EQ(d->first_item(), nullptr);
    EXPECT_EQ(d->find_html_item(), nullptr);
    EXPECT_EQ(d->find_text_item(), nullptr);

    // The link goes in first, so the text search has to skip an item of another kind, while
    // first_item returns it whatever its kind.
    tool::handle<item> link(new link_item(tool::ustring(u"c"), tool::ustring(u"u")));
    tool::handle<item> text1(new text_item(u"one", 3));
    tool::handle<item> text2(new text_item(u"two", 3));
    d->add_item(link);
    d->add_item(text1);
    d->add_item(text2);
    // A null item is dropped, so the count stays at 3.
    d->add_item(nullptr);
    EXPECT_EQ(d->items.size(), 3);
    EXPECT_EQ(d->first_item(), link.ptr());
    EXPECT_EQ(d->find_text_item(), text1.ptr());
    EXPECT_EQ(d->find_html_item(), nullptr);

    tool::handle<item> html1(new html_item("a", 1));
    tool::handle<item> html2(new html_item("b", 1));
    d->add_item(html1);
    d->add_item(html2);
    EXPECT_EQ(d->find_html_item(), html1.ptr());

    // The data holds one reference on each item and lets go of them all when it goes.
    EXPECT_EQ(text1->ref_count(), 2);
    // Drops the only handle to the data, which destroys it; the local handles then hold the last
    // references.
    d = nullptr;
    EXPECT_EQ(text1->ref_count(), 1);
    EXPECT_EQ(html2->ref_count(), 1);
}

} // namespace
