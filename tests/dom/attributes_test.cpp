// Attribute lists, their typed readers, and the cleaning of element text.
#include "dom/html_attributes.h"

#include "dom/html_tags.h"

#include <gtest/gtest.h>

namespace {

using html::attribute_list;

// The list starts out empty, and the two ids come from name lookups so that name_at can later be
// checked for turning an id back into its text.
TEST(AttributeList, ReadersAndSet) {
    uint32_t href = uint32_t(html::attribute_id_by_cstr("test-href"));
    uint32_t title = uint32_t(html::attribute_id_by_cstr("test-title"));
    attribute_list list;
    EXPECT_FALSE(list.contains(href));
    // An absent id reads as an empty string, and a position outside the list reads as a null name
    // or an empty value, so callers need no range check first.
    EXPECT_TRUE(list.value_or_empty(href).is_empty());
    EXPECT_EQ(list.name_at(0), nullptr);

    EXPECT_TRUE(list.set(href, tool::ustring(u"a.html")));
    EXPECT_TRUE(list.set(title, tool::ustring(u"T")));
    // The planted hash is a marker: a set that changes nothing must leave 1234 standing, while one
    // that replaces a value must put it back to 0, which means not computed.
    list.set_cached_hash(1234);
    EXPECT_FALSE(list.set(href, tool::ustring(u"a.html"))); // same value: no change
    EXPECT_EQ(list.cached_hash(), 1234u);
    EXPECT_TRUE(list.set(href, tool::ustring(u"b.html")));
    EXPECT_EQ(list.cached_hash(), 0u);

    EXPECT_EQ(list.size(), 2);
    // Pairs keep the order in which they were added. Replacing the value of href left it at
    // position 0, so title is still at 1.
    int position = -1;
    ASSERT_TRUE(list.index_of(title, position));
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(list.index_of(html::attr_class, position));
    EXPECT_TRUE(list.value_at(0) == u"b.html");
    EXPECT_TRUE(list.value_at(2).is_empty());
    EXPECT_TRUE(list.value_or_empty(title) == u"T");
    EXPECT_STREQ(list.name_at(1), "test-title");
    EXPECT_EQ(list.name_at(-1), nullptr);

    // A pair whose id is past the attribute names has no name.
    list.set(0x7FFFFFF0u, tool::ustring(u"x"));
    // Position 2 exists now, so the null comes from the failed name lookup and not from the range
    // check that answers for -1.
    EXPECT_EQ(list.name_at(2), nullptr);
}

// The readers treat a missing attribute differently: get_or_default returns the fallback, or an
// empty string without one; get returns false and leaves the output alone; value_of overwrites the
// output with the fallback.
TEST(AttributeList, DefaultsAndCopiesOut) {
    attribute_list list;
    list.set(html::attr_title, tool::ustring(u"hello"));
    EXPECT_TRUE(list.get_or_default(html::attr_title, u"x") == u"hello");
    EXPECT_TRUE(list.get_or_default(html::attr_alt, u"fallback") == u"fallback");
    EXPECT_TRUE(list.get_or_default(html::attr_alt).is_empty());
    tool::ustring out(u"untouched");
    EXPECT_FALSE(list.get(html::attr_alt, out));
    EXPECT_TRUE(out == u"untouched");
    EXPECT_TRUE(list.get(html::attr_title, out));
    EXPECT_TRUE(out == u"hello");
    list.value_of(html::attr_alt, out, u"d");
    EXPECT_TRUE(out == u"d");
}

TEST(AttributeList, SetReportsChangeOnlyOnChangeAndClearsTheHashOnce) {
    attribute_list list;
    list.set_cached_hash(77);
    EXPECT_TRUE(list.set(html::attr_id, tool::ustring(u"a")));
    EXPECT_EQ(list.cached_hash(), 0u);
    // A second marker is needed because the first set cleared 77. Adding a new pair counts as a
    // change, just like replacing a value.
    list.set_cached_hash(99);
    EXPECT_FALSE(list.set(html::attr_id, tool::ustring(u"a")));
    EXPECT_EQ(list.cached_hash(), 99u);
}

TEST(AttributeList, DiffersByHashFirstThenByPairs) {
    attribute_list a, b;
    a.set(html::attr_id, tool::ustring(u"x"));
    b.set(html::attr_id, tool::ustring(u"x"));
    EXPECT_FALSE(a.differs(b));
    a.set_cached_hash(1);
    b.set_cached_hash(2);
    EXPECT_TRUE(a.differs(b)); // unequal computed hashes decide at once
    b.set_cached_hash(0);
    EXPECT_FALSE(a.differs(b)); // one hash not computed: the pairs decide
    b.set(html::attr_id, tool::ustring(u"y"));
    EXPECT_TRUE(a.differs(b));
    attribute_list c = a; // a copy keeps the hash
    EXPECT_EQ(c.cached_hash(), 1u);
    EXPECT_FALSE(c.differs(a));
    attribute_list longer = a;
    // An empty value is still a pair, so the lists compare as two pairs against one once the hash
    // of 0 rules out the quick answer.
    longer.set(html::attr_alt, tool::ustring(u""));
    longer.set_cached_hash(0);
    EXPECT_TRUE(longer.differs(a));
}

// A percentage comes back as a negative number, so "50%" and "-50" both read as -50. Text that is
// not wholly a number, or that does not fit, gives 0x7FFFFFFF, the same answer as a missing
// attribute.
TEST(AttributeList, IntegerReader) {
    struct row {
        const char16_t* text;
        int32_t expected;
    };
    const row rows[] = {
        {u"10", 10},           {u"50%", -50},
        {u"-50", -50},         {u"  7", 7},
        {u"0x10", 16},         {u"abc", 0x7FFFFFFF},
        {u"abc%", 0x7FFFFFFF}, {u"", 0x7FFFFFFF},
        {u"12px", 0x7FFFFFFF}, {u"99999999999", 0x7FFFFFFF},
    };
    for (const row& r : rows) {
        attribute_list list;
        list.set(html::attr_width, tool::ustring(r.text));
        EXPECT_EQ(list.get_int(html::attr_width), r.expected) << tool::string(r.text).c_str();
    }
    EXPECT_EQ(attribute_list().get_int(html::attr_width), 0x7FFFFFFF);
}

// Letter case is ignored but the whole value must match, so "CENTER" gives 2 while "left " with
// its trailing blank gives 0, like an unknown or missing value.
TEST(AttributeList, AlignReader) {
    struct row {
        const char16_t* text;
        int expected;
    };
    const row rows[] = {{u"left", 1},     {u"CENTER", 2}, {u"Right", 3}, {u"justify", 4},
                        {u"inherit", -1}, {u"middle", 0}, {u"left ", 0}, {u"", 0}};
    for (const row& r : rows) {
        attribute_list list;
        list.set(html::attr_align, tool::ustring(r.text));
        EXPECT_EQ(list.get_align(), r.expected) << tool::string(r.text).c_str();
    }
    EXPECT_EQ(attribute_list().get_align(), 0);
}

TEST(AttributeNumbers, PixelsOrUnset) {
    html::size_value ten = html::length_from_attribute_number(10);
    EXPECT_EQ(ten.primary.unit, html::unit_px);
    EXPECT_EQ(ten.primary.value, 10);
    // The marker for an unreadable number becomes an undefined length instead of a huge pixel
    // value; negative numbers keep their sign.
    EXPECT_TRUE(html::length_from_attribute_number(html::attribute_not_a_number).is_undefined());
    EXPECT_EQ(html::length_from_attribute_number(-3).primary.value, -3);
}

TEST(Placeholders, PrivateUseCharactersNeverEnterElementText) {
    // 0xE001 and 0xF8FF lie in the private use range and become question marks; 0xF900 is the
    // first character past it and stays. The closing 0 is not part of the slice, hence a length of
    // 5.
    const char16_t with[] = {u'a', 0xE001, u'b', 0xF8FF, 0xF900, 0};
    tool::slice<char16_t> s(with);
    tool::ustring work;
    html::text_without_placeholders(s, work);
    ASSERT_EQ(s.length, 5);
    // The slice now points into the work string, so that string must outlive it.
    EXPECT_EQ(s.start, work.c_str());
    EXPECT_TRUE(tool::ustring(s.start, s.length) == u"a?b?\xF900");

    const char16_t plain[] = u"plain text";
    tool::slice<char16_t> p(plain);
    tool::ustring unused;
    html::text_without_placeholders(p, unused);
    EXPECT_EQ(p.start, plain); // not copied
    EXPECT_TRUE(unused.is_empty());

    tool::slice<char16_t> empty;
    html::text_without_placeholders(empty, unused);
    EXPECT_TRUE(empty.is_empty());
}

} // namespace
