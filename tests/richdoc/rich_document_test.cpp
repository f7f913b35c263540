// The rich document: node and character styles through the sheet, the inline element table,
// text insertion, resources, and the paragraph primitives with the FONT edits.
#include "richdoc/rich_document.h"

#include "dom/html_tags.h"
#include "rich_tree_builders.h"
#include "richdoc/rich_sheet_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rubric::bookmark;
using rubric::char_record;
using rubric::paragraph;
using tool::handle;

// A one-pixel PNG.
const char16_t one_pixel_png[] =
    u"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";

// The parser works on a slice of t, so the local copy has to live until the parse is done. Rules
// go into the document's own sheet, and the parser has to report success, so a typing slip in a
// test's CSS fails here and not later as a wrong style.
void add_rules(rubric::document& doc, const char16_t* text) {
    std::u16string t(text);
    rubric::rich_css_parser parser(tool::slice<char16_t>(t.data(), int(t.size())), "", doc.sheet(),
                                   nullptr);
    EXPECT_TRUE(parser.parse_rich_stylesheet());
}

// Builds the string from pointer and count, so it does not lean on a terminator after the
// characters.
std::u16string text_of(const paragraph* p) {
    return std::u16string(p->chars().head(), size_t(p->char_count()));
}

// The marker follows from how many ULs enclose the item: one gives 1, two give 2, three give 3.
// The items here are paragraphs that carry the LI tag themselves, without an LI element round
// them.
TEST(RichDocument, NestedListItemsTakeCircleThenSquare) {
    rubric::document doc;
    doc.ensure_body();
    rubric::element* outer = new rubric::element(rubric::rich_ul);
    rubric::element* inner = new rubric::element(rubric::rich_ul);
    rubric::element* third = new rubric::element(rubric::rich_ul);
    doc.root()->append_child(outer);
    outer->append_child(inner);
    inner->append_child(third);
    paragraph* first_level = new paragraph();
    first_level->set_tag(rubric::rich_li);
    // Appended after the inner list, so this item is child 1 of outer. Only its ancestors count
    // for the marker, not the list that stands before it.
    outer->append_child(first_level);
    paragraph* second_level = new paragraph();
    second_level->set_tag(rubric::rich_li);
    inner->append_child(second_level);
    paragraph* third_level = new paragraph();
    third_level->set_tag(rubric::rich_li);
    third->append_child(third_level);
    EXPECT_EQ(first_level->resolved_style(&doc)->para.list_style_type, 1);
    EXPECT_EQ(second_level->resolved_style(&doc)->para.list_style_type, 2);
    EXPECT_EQ(third_level->resolved_style(&doc)->para.list_style_type, 3);
}

TEST(RichDocument, CharacterStyleMergesTheLinkThenTheInnerElement) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"x"});
    add_rules(doc,
              u"a { color: red; line-height: 20px } b { color: blue } a b { text-indent: 4px }");
    html::attribute_list href;
    href.set(html::attr_href, tool::ustring(u"http://example.org/"));
    // The table hands out an int id, while a character record stores ids in 16 bits, hence the
    // casts when they are pushed.
    int link = doc.add_inline_element(rubric::rich_a, href);
    int bold = doc.add_inline_element_by_tag(rubric::rich_b);
    paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
    char_record r;
    // The order of the pushes is the nesting: the link goes in first and is the outer element, B
    // second and inside it. The selector "a b" can match only this way round.
    r.push_element(uint16_t(link));
    r.push_element(uint16_t(bold));
    // Inserting at 0 moves the "x" of the body to position 1. It keeps its own record without
    // elements, which the last check uses as the unstyled character.
    p->insert_char_at(0, u'y', r);
    handle<rubric::style> s = doc.style_at(bookmark(p, 0));
    // Colours hold blue in the third byte, so 0xFF0000 is the blue of B's rule; the link's red
    // would read 0x0000FF.
    EXPECT_EQ(s->chars.color, 0xFF0000u); // B's rule comes after the link's
    EXPECT_EQ(s->chars.line_height, html::size_value::from_pixels(20)); // B sets none
    EXPECT_FALSE(s->para.text_indent.is_undefined()); // "a b" matched the chain from B
    handle<rubric::style> plain = doc.style_at(bookmark(p, 1));
    EXPECT_NE(plain->chars.color, 0xFF0000u);
}

// A font is looked up by its tag and attributes before a new id is given. A link gets a new id on
// each call, so two links with the same address stay two separate elements.
TEST(RichDocument, EqualFontsShareAnIdLinksNever) {
    rubric::document doc;
    html::attribute_list face;
    face.set(html::attr_face, tool::ustring(u"Arial"));
    int first = doc.add_inline_element(rubric::rich_font, face);
    int second = doc.add_inline_element(rubric::rich_font, face);
    EXPECT_EQ(first, second);
    html::attribute_list other = face;
    // One more attribute makes the lists unequal, and the lookup has to compare the whole list to
    // notice, since the face is still the same.
    other.set(html::attr_size, tool::ustring(u"3"));
    EXPECT_NE(doc.add_inline_element(rubric::rich_font, other), first);
    html::attribute_list href;
    href.set(html::attr_href, tool::ustring(u"a.html"));
    EXPECT_NE(doc.add_inline_element(rubric::rich_a, href),
              doc.add_inline_element(rubric::rich_a, href));
    EXPECT_EQ(doc.inline_element_of(first)->tag, uint32_t(rubric::rich_font));
    // Id 0 stands for "no element", as in an unused level of a character record, and 99 lies
    // beyond the few entries added here. Both give null, so a caller has to check before using the
    // result.
    EXPECT_EQ(doc.inline_element_of(0), nullptr);
    EXPECT_EQ(doc.inline_element_of(99), nullptr);
}

// The same four characters go into a PRE and a DIV. In the PRE the tab after "a" becomes seven
// spaces, which puts "b" in column 8; in the DIV it becomes one space. The control character 0x01
// is dropped in both, so the lengths are 9 and 3.
TEST(RichDocument, InsertTextTurnsTabsAndSplitsAtLineFeeds) {
    struct row {
        uint32_t container;
        const char16_t* expected;
    } rows[] = {{rubric::rich_pre, u"a       b"}, {rubric::rich_div, u"a b"}};
    for (const row& r : rows) {
        rubric::document doc;
        doc.ensure_body();
        // ensure_body leaves a first paragraph in the body; it is removed so that the block under
        // test is the only child.
        doc.root()->clear_children();
        rubric::element* block = new rubric::element(r.container);
        doc.root()->append_child(block);
        paragraph* p = new paragraph();
        block->append_child(p);
        bookmark end = doc.insert_text(u"a\tb\x01", 4, bookmark(p, 0), char_record());
        EXPECT_EQ(text_of(p), r.expected);
        // The returned bookmark follows what was really inserted, not the length passed in: 9 or 3
        // here, not 4.
        EXPECT_EQ(end.position, p->char_count());
    }
    rubric::document doc;
    rich_test::fill_body(doc, {u""});
    paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
    // The line feed is not stored. "one" stays in the paragraph, "two" goes into a new one after
    // it, and the bookmark returned is behind the last character of the new paragraph.
    bookmark end = doc.insert_text(u"one\ntwo", 7, bookmark(p, 0), char_record());
    ASSERT_EQ(doc.root()->child_count(), 2);
    EXPECT_EQ(text_of(p), u"one");
    EXPECT_EQ(end.get_node(), doc.root()->child(1));
    EXPECT_EQ(text_of(static_cast<paragraph*>(end.get_node())), u"two");
    EXPECT_EQ(end.position, 3);
}

TEST(RichDocument, EmbeddedResourcesAndTheirIds) {
    rubric::document doc(nullptr, "file:///docs/");
    // Counts the characters without the terminator, as the resource call takes an explicit length.
    int length = int(std::u16string(one_pixel_png).size());
    // A resource given a name gets a "cid:" URL made from it; one without a name is known by its
    // address, which is resolved against the document's base if relative, as "c.png" is below.
    html::image_ref cid = doc.add_embedded_resource("abc", "", one_pixel_png, length);
    ASSERT_NE(cid.image(), nullptr);
    EXPECT_EQ(cid.url(), "cid:abc");
    html::image_ref web =
        doc.add_embedded_resource("", "http://example.org/a.png", one_pixel_png, length);
    html::image_ref secure =
        doc.add_embedded_resource("", "https://example.org/b.png", one_pixel_png, length);
    html::image_ref local = doc.add_embedded_resource("", "c.png", one_pixel_png, length);
    EXPECT_EQ(local.url(), "file:///docs/c.png");
    // Base64 that decodes to no image keeps its name without one.
    html::image_ref broken = doc.add_embedded_resource("bad", "", u"!!notanimage", 12);
    EXPECT_EQ(broken.url(), "cid:bad");
    EXPECT_EQ(broken.image(), nullptr);
    // A known name is found again.
    EXPECT_EQ(doc.add_embedded_resource("abc", "", u"", 0).index(), cid.index());

    // Ids are given by where a resource comes from: a named one keeps its name, http and https
    // images get none, and the file image gets one.
    doc.assign_resource_ids();
    EXPECT_EQ(cid.image()->name, "abc");
    EXPECT_TRUE(web.image()->name.is_empty());
    EXPECT_TRUE(secure.image()->name.is_empty());
    EXPECT_FALSE(local.image()->name.is_empty());
    // Ids start at 1, index plus one, which leaves 0 free to mean no resource. The lookup of id 0
    // below must therefore give null and not the first entry.
    EXPECT_EQ(doc.resource_id_of(local.image()), local.index() + 1);
    EXPECT_EQ(doc.resource_url(local.index() + 1), "file:///docs/c.png");
    EXPECT_EQ(doc.resource_by_id(0), nullptr);
}

// A paragraph without characters still counts as empty; one character is enough to end that.
TEST(RichDocument, IsEmpty) {
    rubric::document doc;
    EXPECT_TRUE(doc.is_empty());
    rich_test::fill_body(doc, {u""});
    EXPECT_TRUE(doc.is_empty());
    rich_test::fill_body(doc, {u"x"});
    EXPECT_FALSE(doc.is_empty());
}

// The second half may take another tag: a text paragraph is followed by a P, DT and DD take turns,
// and a heading stays a heading. The first half keeps the characters before the position, so
// splitting "abcd" at 1 leaves "a" and "bcd".
TEST(RichParagraph, SplitChangesTheTagOutsidePreformattedText) {
    struct row {
        uint32_t tag, new_tag;
    } rows[] = {{rubric::rich_text, rubric::rich_p},
                {rubric::rich_dd, rubric::rich_dt},
                {rubric::rich_dt, rubric::rich_dd},
                {rubric::rich_h1, rubric::rich_h1}};
    for (const row& r : rows) {
        rubric::document doc;
        rich_test::fill_body(doc, {u"abcd"});
        paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
        p->set_tag(r.tag);
        paragraph* second = p->split_at(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->tag, r.new_tag);
        EXPECT_EQ(text_of(p), u"a");
        EXPECT_EQ(text_of(second), u"bcd");
        EXPECT_EQ(doc.root()->child(1), second);
    }
    rubric::document doc;
    rich_test::fill_body(doc, {u"ab"});
    paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
    // The position may equal the length. The text then stays whole, and an empty paragraph is
    // still made and put into the tree.
    paragraph* empty = p->split_at(2);
    EXPECT_EQ(text_of(p), u"ab");
    EXPECT_EQ(empty->char_count(), 0);
    EXPECT_EQ(doc.root()->child_count(), 2);
}

TEST(RichParagraph, MovingCharacters) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"abcdef", u"XYZ"});
    paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
    paragraph* q = static_cast<paragraph*>(doc.root()->child(1));
    // Within one paragraph the call closes the gap between target and source: characters 1 and 2
    // go and "adef" is left. The result is false here and true when the characters come from
    // another paragraph.
    EXPECT_FALSE(p->move_chars(1, p, 3)); // within: removes b and c
    EXPECT_EQ(text_of(p), u"adef");
    EXPECT_TRUE(p->move_chars(2, q, 1)); // from another: cut at 2, append "YZ"
    EXPECT_EQ(text_of(p), u"adYZ");
}

TEST(RichParagraph, RemovingAnObjectCharacterResetsTheWholeLayout) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"ab"});
    paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
    char_record object;
    object.set_flags(char_record::object_flag);
    // The character code of an object is the id that add_object returned; the flag in the record
    // is what tells it from ordinary text.
    p->insert_char_at(1, char16_t(doc.add_object(new rubric::picture())), object);
    // The width serves as a probe: a reset of the whole layout sets it to 0, so 50 is still there
    // only if no such reset took place.
    doc.root()->width = 50;
    char16_t removed = 0;
    ASSERT_TRUE(p->remove_char(bookmark(p, 0), &removed, nullptr));
    EXPECT_EQ(removed, u'a');
    EXPECT_EQ(doc.root()->width, 50);
    char_record record;
    // With "a" gone, the object has moved from position 1 to 0. Each output pointer may be null,
    // and the record comes back with its object flag.
    ASSERT_TRUE(p->remove_char(bookmark(p, 0), nullptr, &record));
    EXPECT_TRUE(record.is_object());
    EXPECT_EQ(doc.root()->width, 0);
}

TEST(RichParagraph, PositionsOutsideTheTextAreRefused) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"ab"});
    paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
    // In a debug build the statement runs in a child process and has to die with the given
    // message; in a release build it runs here and the inner check applies. A successful insert
    // returns the next position, so getting 3 back means that nothing was inserted.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(p->insert_char_at(3, u'x', char_record()), 3), "position");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(p->split_at(-1), nullptr), "position");
    // Position 2 is a valid place to insert or split in "ab", but no character stands there, so
    // removal refuses it.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(p->remove_char(bookmark(p, 2), nullptr, nullptr)), "character");
    EXPECT_EQ(text_of(p), u"ab");
}

TEST(RichFontEdits, ColourOverAFaceKeepsTheFace) {
    rubric::document doc;
    char_record r;
    EXPECT_FALSE(r.set_font_face(doc, u"Arial"));
    int with_face = r.element_with_tag(doc, rubric::rich_font);
    ASSERT_NE(with_face, 0);
    // Equal fonts share one table entry, so the edit cannot write the colour into the entry the
    // record uses. It moves the record to another id whose attributes are the old face plus the
    // new colour, and the old id leaves the record.
    r.set_font_color(doc, u"#FF0000");
    int with_both = r.element_with_tag(doc, rubric::rich_font);
    EXPECT_NE(with_both, with_face);
    EXPECT_FALSE(r.has_element(uint16_t(with_face)));
    const html::attribute_list& a = doc.inline_element_of(with_both)->attributes;
    EXPECT_EQ(a.value_or_empty(html::attr_face), u"Arial");
    EXPECT_EQ(a.value_or_empty(html::attr_color), u"#FF0000");

    // Clearing keeps a link only.
    html::attribute_list href;
    href.set(html::attr_href, tool::ustring(u"a.html"));
    int link = doc.add_inline_element(rubric::rich_a, href);
    r.push_element(uint16_t(link));
    // Before the call the levels are font, then link. The font is dropped and the link moves up
    // from level 2 to level 1, leaving level 2 at 0.
    EXPECT_TRUE(r.clear_elements(doc));
    EXPECT_EQ(r.element(1), link);
    EXPECT_EQ(r.element(2), 0);
}

// The sign chooses the unit: "+1" is stored as a number to be applied relative to another size,
// while "3" is stored as a keyword with the value 3.
TEST(RichFontEdits, FontSizeIsRelativeWithASign) {
    struct row {
        const char16_t* size;
        int32_t unit, value;
    } rows[] = {{u"+1", html::unit_number, 1}, {u"3", html::unit_keyword, 3}};
    for (const row& r : rows) {
        rubric::inline_element font(rubric::rich_font);
        font.attributes.set(html::attr_size, tool::ustring(r.size));
        rubric::style s;
        EXPECT_TRUE(font.apply_attributes(nullptr, s));
        EXPECT_EQ(s.chars.font_size.primary.unit, r.unit);
        EXPECT_EQ(s.chars.font_size.primary.value, r.value);
    }
}

} // namespace
