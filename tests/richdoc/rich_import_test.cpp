// The rich HTML import: the body grammar and the tree builder as a table of markup and the tree
// it gives, the head (title, META charset, style sheets, the head without its end tag), the
// selection markers, non-ASCII URLs and content ids, and fragments.
#include "richdoc/rich_html_reader.h"

#include "core/tool_symbol.h"
#include "core/tool_utf.h"
#include "dom/html_tags.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

using rubric::node;

// The tree as tags: a paragraph is its tag and its text in quotes (CR as "\r", an object
// character as "{o}"), a node with children its tag and the children in brackets.
std::string shape(node* n) {
    if (!n) return "null";
    std::string out = tool::tag_name_of(int(n->tag)).c_str();
    if (n->kind() == rubric::kind_paragraph) {
        const rubric::paragraph* p = static_cast<const rubric::paragraph*>(n);
        out += "\"";
        for (int i = 0; i < p->char_count(); ++i) {
            char16_t c = p->chars()[i];
            if (p->records()[i].is_object())
                out += "{o}";
            else if (c == u'\r')
                out += "\\r";
            else
                out += tool::to_utf8(&c, 1).c_str();
        }
        out += "\"";
        return out;
    }
    if (n->child_count() == 0) return out;
    out += "[";
    for (int i = 0; i < n->child_count(); ++i) {
        if (i) out += " ";
        out += shape(n->child(i));
    }
    out += "]";
    return out;
}

struct imported {
    tool::handle<rubric::document> doc;
    rubric::bookmark start, end;
    bool answer = false;
};

imported import(const std::string& html, rich_input_encoding encoding = rich_input_encoding::utf8,
                editor_view* owner = nullptr) {
    imported out;
    out.doc = new rubric::document(owner, "file:///tmp/docs/page.htm");
    rich_html_reader reader(out.doc, reinterpret_cast<const uint8_t*>(html.data()),
                            int(html.size()), encoding);
    out.answer = import_html_document(reader, &out.start, &out.end);
    EXPECT_EQ(std::string(rubric::check_document(out.doc).c_str()), "") << html;
    return out;
}

std::string body_shape(const std::string& html) {
    imported i = import(html);
    return shape(i.doc->root());
}

rubric::paragraph* first_paragraph(node* n) {
    while (n && n->kind() != rubric::kind_paragraph)
        n = n->child(0);
    return static_cast<rubric::paragraph*>(n);
}

// What iconv makes of the bytes in the charset, as UTF-8.
std::string iconv_utf8(const std::string& bytes, const char* charset) {
    iconv_t cd = iconv_open("UTF-8", charset);
    EXPECT_NE(cd, iconv_t(-1));
    std::string out(bytes.size() * 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* to = out.data();
    size_t out_left = out.size();
    EXPECT_NE(iconv(cd, &in, &in_left, &to, &out_left), size_t(-1));
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

std::string text_of(rubric::paragraph* p) {
    if (!p) return "";
    return tool::to_utf8(p->chars().head(), p->char_count()).c_str();
}

struct grammar_case {
    const char* html;
    const char* tree;
};

} // namespace

TEST(RichImport, BodyGrammarCases) {
    const grammar_case cases[] = {
        // List items without end tags are paragraphs of the list.
        {"<ul><li>one<li>two</ul>", "body[ul[li\"one\" li\"two\"]]"},
        // A DIV of text becomes a DIV paragraph; one holding a block stays an element.
        {"<div>only text</div>", "body[div\"only text\"]"},
        {"<div><div>x</div>y</div>", "body[div[div\"x\" text\"y\"]]"},
        {"<div><p>x</p><div><p>y</p></div></div>", "body[div[p\"x\" div[p\"y\"]]]"},
        // Text straight inside a table or a row is dropped; a cell without a row gets one.
        {"<table>stray<tr>more<td>a</td></tr></table>", "body[table[tr[td[text\"a\"]]]]"},
        {"<table><td>b<td>c</table>", "body[table[tr[td[text\"b\"] td[text\"c\"]]]]"},
        // A space after a line break is dropped, as are trailing breaks and spaces.
        {"a<br> b<br>  ", "body[text\"a\\rb\"]"},
        // A no-break space is a plain space in the document.
        {"<p>a&nbsp;b</p>", "body[p\"a b\"]"},
        // Line feeds inside PRE end paragraphs; the first after the start tag is dropped.
        {"<pre>\nx\n\ny</pre>", "body[pre[text\"x\" text\"y\"]]"},
        {"<pre>x\n\n\ny</pre>", "body[pre[text\"x\" text\"\" text\"y\"]]"},
        // A SELECT is one object character; the text after it is read as usual.
        {"<select size=5><option>one</option><option>two</option></select>after",
         "body[text\"{o}after\"]"},
        // Phrase elements and links live in the character records only.
        {"<p>x <b>y</b> <a href=\"u.htm\">z</a></p>", "body[p\"x y z\"]"},
        // FORM keeps its content in the enclosing container.
        {"<form><p>x</p>y</form>", "body[p\"x\" text\"y\"]"},
        // STYLE, SCRIPT and TITLE in the body are skipped; their text is body text.
        {"<body><style>p{}</style>x<title>t</title></body>", "body[text\"p{}xt\"]"},
        // A definition list: DT paragraphs, DD items ended by the next item.
        {"<dl><dt>term<dd>meaning<dt>next</dl>", "body[dl[dt\"term\" dd\"meaning\" dt\"next\"]]"},
        // Unknown tags are skipped, an HR is a rule, an empty container gets a paragraph.
        {"<p>a<blink>b</blink></p><hr><blockquote></blockquote>",
         "body[p\"ab\" hr blockquote[text\"\"]]"},
        // An end tag of an outer element closes the inner ones.
        {"<ul><li>a<div>b</ul>c", "body[ul[li[text\"a\" div\"b\"]] text\"c\"]"},
    };
    for (const grammar_case& c : cases)
        EXPECT_EQ(body_shape(c.html), c.tree) << c.html;
}

TEST(RichImport, SelectTypeAndOptions) {
    imported i = import("<select size=5><option value=1>one</option><option>two</option></select>");
    rubric::paragraph* p = first_paragraph(i.doc->root());
    ASSERT_TRUE(p);
    node* w = p->object_at(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->kind(), rubric::kind_widget);
    EXPECT_EQ(w->parent(), p);
    EXPECT_EQ(std::string(tool::to_utf8(w->attributes.value_or_empty(html::attr_type)).c_str()),
              "select");
    EXPECT_EQ(shape(w), "select[option\"one\" option\"two\"]");
    EXPECT_EQ(std::string(
                  tool::to_utf8(w->child(0)->attributes.value_or_empty(html::attr_value)).c_str()),
              "1");
    imported small = import("<select><option>x</option></select>");
    node* dropdown = first_paragraph(small.doc->root())->object_at(0);
    ASSERT_TRUE(dropdown);
    EXPECT_EQ(
        std::string(tool::to_utf8(dropdown->attributes.value_or_empty(html::attr_type)).c_str()),
        "select-dropdown");
}

TEST(RichImport, InlineElementsGoToTheRecords) {
    imported i = import("<p>x<b>y<a href=\"u.htm\">z</a></b>w</p>");
    rubric::paragraph* p = first_paragraph(i.doc->root());
    ASSERT_EQ(p->char_count(), 4);
    EXPECT_EQ(p->child_count(), 0);
    EXPECT_EQ(p->records()[0].element(1), 0);
    uint16_t bold = p->records()[1].element(1);
    ASSERT_NE(bold, 0);
    EXPECT_EQ(i.doc->inline_element_of(bold)->tag, uint32_t(rubric::rich_b));
    EXPECT_EQ(p->records()[2].element(1), bold);
    rubric::inline_element* link = i.doc->inline_element_of(p->records()[2].element(2));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->tag, uint32_t(rubric::rich_a));
    EXPECT_EQ(p->records()[3].element(1), 0);
}

// An end tag closes the innermost open element of its tag, as the export nests them.
TEST(RichImport, AnEndTagClosesTheInnermostElementOfItsTag) {
    imported i = import("<p><font color=red><b><font color=blue>x</font>y</p>");
    rubric::paragraph* p = first_paragraph(i.doc->root());
    ASSERT_EQ(p->char_count(), 2);
    const rubric::char_record& x = p->records()[0];
    const rubric::char_record& y = p->records()[1];
    ASSERT_NE(x.element(3), 0);
    EXPECT_EQ(y.element(1), x.element(1)); // the red FONT
    EXPECT_EQ(y.element(2), x.element(2)); // the B
    EXPECT_EQ(y.element(3), 0);            // the blue FONT closed
}

TEST(RichImport, HeadReading) {
    // Without html, head or body the text still gets a body.
    EXPECT_EQ(body_shape("x"), "body[text\"x\"]");
    // A title ended by the head's end tag keeps its text; the head end is still seen.
    imported titled = import("<html><head><title>My  title</head><body><p>b</p></body></html>");
    EXPECT_EQ(std::string(tool::to_utf8(titled.doc->title()).c_str()), "My title");
    EXPECT_EQ(shape(titled.doc->root()), "body[p\"b\"]");
    EXPECT_TRUE(titled.answer);
    // Head elements other than title, style and content-type META are kept as head nodes.
    imported meta = import("<html><head><meta name=generator content=x><link rel=a href=b>"
                           "</head><body>t</body></html>");
    ASSERT_EQ(meta.doc->head_nodes().size(), 2);
    EXPECT_EQ(meta.doc->head_nodes()[0]->tag, uint32_t(rubric::rich_meta));
    EXPECT_EQ(meta.doc->head_nodes()[1]->tag, uint32_t(rubric::rich_link));
}

TEST(RichImport, HeadWithoutEndTagEndsWhereTheBodyBegins) {
    const grammar_case cases[] = {
        {"<html><head><title>t</title><body><p>text</p></body></html>", "body[p\"text\"]"},
        {"<html><head><title>t</title><p>para</p></html>", "body[p\"para\"]"},
        {"<html><head><meta name=a content=b>plain words</html>", "body[text\"plain words\"]"},
        {"<html><head><style>p { color: red }</style><table><td>c</table>",
         "body[table[tr[td[text\"c\"]]]]"},
    };
    for (const grammar_case& c : cases) {
        imported i = import(c.html);
        EXPECT_EQ(shape(i.doc->root()), c.tree) << c.html;
    }
    imported t = import(cases[0].html);
    EXPECT_EQ(std::string(tool::to_utf8(t.doc->title()).c_str()), "t");
}

TEST(RichImport, HeadStyleIsAppliedToTheSheet) {
    recording_editor_view view;
    imported i = import("<html><head><style>p { color: red } b { color: blue }</style></head>"
                        "<body><p>x</p></body></html>",
                        rich_input_encoding::utf8, &view);
    ASSERT_EQ(i.doc->head_nodes().size(), 1);
    EXPECT_EQ(i.doc->head_nodes()[0]->tag, uint32_t(rubric::rich_style));
    EXPECT_EQ(i.doc->head_nodes()[0]->kind(), rubric::kind_paragraph);
    EXPECT_EQ(view.style_sheet().rules().size(), 2);
}

TEST(RichImport, MetaCharsetSwitchesAnAnsiScanner) {
    std::string cyrillic = "\xcf\xf0\xe8\xe2\xe5\xf2"; // a word in windows-1251
    std::string html = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=windows-1251\"></head><body>" +
                       cyrillic + "</body></html>";
    imported ansi = import(html, rich_input_encoding::ansi);
    EXPECT_EQ(text_of(first_paragraph(ansi.doc->root())), iconv_utf8(cyrillic, "WINDOWS-1251"));
    EXPECT_TRUE(ansi.doc->head_nodes().is_empty()); // a content-type META is not kept
    // A UTF-8 scanner keeps UTF-8: the bytes are not valid UTF-8 and do not become Cyrillic.
    imported utf8 = import(html, rich_input_encoding::utf8);
    EXPECT_NE(text_of(first_paragraph(utf8.doc->root())), iconv_utf8(cyrillic, "WINDOWS-1251"));
    // In a pasted fragment the META has no effect either.
    tool::handle<rubric::document> fragment(new rubric::document());
    rich_html_reader reader(fragment, reinterpret_cast<const uint8_t*>(html.data()),
                            int(html.size()), rich_input_encoding::ansi);
    rubric::bookmark start, end;
    EXPECT_TRUE(import_html_fragment(reader, start, end, 0, 0));
    EXPECT_NE(text_of(first_paragraph(fragment->root())), iconv_utf8(cyrillic, "WINDOWS-1251"));
}

TEST(RichImport, AnsiBytesThatAreNotUtf8ReadAsWindows1252) {
    std::string legacy = "caf\xe9 na\xefve \x80 \x81";
    imported i = import("<p>" + legacy + "</p>", rich_input_encoding::ansi);
    std::string expected = iconv_utf8("caf\xe9 na\xefve \x80 ", "WINDOWS-1252") + "\xc2\x81";
    EXPECT_EQ(text_of(first_paragraph(i.doc->root())), expected);
    // Valid UTF-8 on the same path stays UTF-8.
    imported u = import("<p>caf\xc3\xa9</p>", rich_input_encoding::ansi);
    EXPECT_EQ(text_of(first_paragraph(u.doc->root())), "caf\xc3\xa9");
}

TEST(RichImport, SelectionMarkersComeBackAsBookmarks) {
    imported i = import("<p>ab<!--StartSelection-->cd<!--EndSelection-->ef</p>");
    rubric::paragraph* p = first_paragraph(i.doc->root());
    EXPECT_EQ(i.start, rubric::bookmark(p, 2));
    EXPECT_EQ(i.end, rubric::bookmark(p, 4));
    // A marker before a paragraph's first character stands at its start.
    imported at_start = import("<p>x</p><p><!--StartSelection-->yz<!--EndSelection--></p>");
    rubric::node* second = at_start.doc->root()->child(1);
    EXPECT_EQ(at_start.start, rubric::bookmark(second, 0));
    EXPECT_EQ(at_start.end, rubric::bookmark(second, 2));
    imported none = import("<p>ab</p>");
    EXPECT_TRUE(none.start.is_empty());
    EXPECT_TRUE(none.end.is_empty());
}

TEST(RichImport, NonAsciiUrlsAndContentIdsStayUtf8) {
    const char png[] =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQ"
        "AAAABJRU5ErkJggg==";
    std::string html = std::string("<html><head><script type=\"text/base64\" "
                                   "content-type=\"image/png\" id=\"bild-\xc3\xb6\">") +
                       png +
                       "</script></head><body><p><img src=\"cid:bild-\xc3\xb6\">"
                       "<img src=\"b\xc3\xa4r.png\"><a href=\"\xc3\xbc.htm\">l</a></p></body>"
                       "</html>";
    imported i = import(html);
    rubric::url_image_table& resources = i.doc->resources();
    int embedded = resources.find("cid:bild-\xc3\xb6");
    ASSERT_GE(embedded, 0);
    EXPECT_TRUE(resources.ref(embedded).image());
    EXPECT_GE(resources.find("file:///tmp/docs/b\xc3\xa4r.png"), 0);
    rubric::paragraph* p = first_paragraph(i.doc->root());
    ASSERT_EQ(p->char_count(), 3);
    rubric::node* picture = p->object_at(0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(static_cast<rubric::picture*>(picture)->image.image(),
              resources.ref(embedded).image());
    rubric::inline_element* link = i.doc->inline_element_of(p->records()[2].element(1));
    ASSERT_TRUE(link);
    EXPECT_EQ(std::string(tool::to_utf8(link->attributes.value_or_empty(html::attr_href)).c_str()),
              "\xc3\xbc.htm");
}

TEST(RichImport, PlaintextBody) {
    EXPECT_EQ(body_shape("<plaintext>a <b>\nc\n</plaintext>"),
              "plaintext[text\"a <b>\" text\"c\"]");
}

TEST(RichImport, FragmentMarkersAndWidening) {
    std::string html = "<p>one</p><!--StartFragment--><p>two</p><p>three</p><!--EndFragment-->";
    int offset = int(html.find("<!--StartFragment-->"));
    int length = int(html.find("<!--EndFragment-->")) - offset;
    tool::handle<rubric::document> fragment(new rubric::document());
    rich_html_reader reader(fragment, reinterpret_cast<const uint8_t*>(html.data()),
                            int(html.size()), rich_input_encoding::utf8);
    rubric::bookmark start, end;
    ASSERT_TRUE(import_html_fragment(reader, start, end, offset, length));
    EXPECT_TRUE(start.is_valid());
    EXPECT_TRUE(end.is_valid());
    EXPECT_EQ(std::string(rubric::check_document(fragment).c_str()), "");
    // Offsets outside the input are not used: the whole document is the range.
    tool::handle<rubric::document> whole(new rubric::document());
    rich_html_reader outside(whole, reinterpret_cast<const uint8_t*>(html.data()), int(html.size()),
                             rich_input_encoding::utf8);
    ASSERT_TRUE(import_html_fragment(outside, start, end, 5, 100000));
    EXPECT_EQ(start.get_node(), whole->root()->child(0));
    // A fragment that starts in one cell and ends in another covers the first cell whole.
    std::string cells = "<table><tr><td><!--StartFragment-->a</td><td><!--EndFragment-->b"
                        "</td></tr></table>";
    offset = int(cells.find("<!--StartFragment-->"));
    length = int(cells.find("<!--EndFragment-->")) - offset;
    tool::handle<rubric::document> table_doc(new rubric::document());
    rich_html_reader table_reader(table_doc, reinterpret_cast<const uint8_t*>(cells.data()),
                                  int(cells.size()), rich_input_encoding::utf8);
    ASSERT_TRUE(import_html_fragment(table_reader, start, end, offset, length));
    rubric::node* first_cell = table_doc->root()->child(0)->child(0)->child(0);
    EXPECT_EQ(start, first_cell->start_bookmark());
    rubric::bookmark after = first_cell->own_bookmark();
    after.position += 1;
    EXPECT_EQ(end, after);
}

TEST(RichImport, DeepNestingIsBounded) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<div><table><tr><td>";
    deep += "x";
    imported i = import(deep);
    EXPECT_TRUE(i.doc->root());
    std::string lists;
    for (int i = 0; i < 5000; ++i)
        lists += "<ul><li>";
    imported l = import(lists + "y");
    EXPECT_TRUE(l.doc->root());
}

TEST(RichImport, NothingReadGivesNoRoot) {
    EXPECT_FALSE(import("<html><head><title>only</title></head></html>").doc->root());
    EXPECT_FALSE(import("<!-- nothing -->  ").doc->root());
}
