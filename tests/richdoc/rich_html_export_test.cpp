// The rich HTML export, byte for byte: the head lines, escaping and spaces, line breaks, rules,
// preformatted and plain text, tables and cell ranges, inline elements opened by a range,
// URLs per mode, selection markers, table and cell attributes, and the callback walk.
#include "richdoc/rich_html_writer.h"

#include "core/tool_symbol_atoms.h"
#include "dom/html_tags.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_reader.h"
#include "richdoc/rich_visitor.h"
#include "tests/richdoc/rich_tree_builders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <pthread.h>

namespace {

using rubric::bookmark;
using rubric::char_record;
using rubric::paragraph;

std::string text_of(const tool::array<uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.begin()), size_t(bytes.size()));
}

// Exports what the visitor walks in the mode.
std::string export_html(rubric::visitor& v, int mode) {
    // Declared before the stream and the writer that refer to it, so it outlives both.
    tool::array<uint8_t> out;
    html::ostream_buffer stream(out);
    rubric::html_writer writer(nullptr, stream);
    rubric::write_rich_html(writer, v, mode);
    return text_of(out);
}

std::string export_document(rubric::document& doc, int mode) {
    rubric::visitor v(&doc);
    return export_html(v, mode);
}

// Returns the paragraph it was given, so the call can stand directly inside append_child.
paragraph* tagged(paragraph* p, uint32_t tag) {
    p->tag = tag;
    return p;
}

class RichExport : public ::testing::Test {
protected:
    void SetUp() override {
        doc = new rubric::document(nullptr, "file:///home/u/doc.html");
        doc->ensure_body();
        // Without this the paragraph from ensure_body would show up in each expected text.
        doc->root()->clear_children();
    }
    rubric::body* root() { return doc->root(); }
    // A paragraph of the tag holding the text, appended to the parent.
    paragraph* add(rubric::node* parent, uint32_t tag, const char16_t* text) {
        paragraph* p = tagged(rich_test::make_paragraph(text), tag);
        // The tree owns the paragraph from here on; the pointer returned is good only while it
        // stays in the tree.
        static_cast<rubric::element*>(parent)->append_child(p);
        return p;
    }
    // An inline element of the tag with one attribute.
    uint16_t element(uint32_t tag, uint32_t attribute, const char16_t* value) {
        html::attribute_list list;
        // An attribute of 0 means none, and the value is then not looked at and may be null.
        if (attribute) (void)list.set(attribute, tool::ustring(value));
        return uint16_t(doc->add_inline_element(tag, list));
    }
    // The characters [from, to) of the paragraph get the element as their outermost one.
    static void mark(paragraph* p, int from, int to, uint16_t id) {
        for (int i = from; i < to; ++i) {
            // Character and record are read before the removal, which would lose them. Putting the
            // character back at the same index keeps the length and the later positions, so the
            // loop can go straight on. Only level 1 changes; deeper levels stay as they were.
            char_record r = p->char_record_at(i);
            char16_t c = p->char_at(i);
            (void)p->remove_char(bookmark(p, i), nullptr, nullptr);
            r.set_element(1, id);
            p->insert_char_at(i, c, r);
        }
    }
    tool::handle<rubric::document> doc;
};

TEST_F(RichExport, WholeDocumentHeadSpacesAndRule) {
    doc->set_title(u"Doc & co");
    // HTML folds runs of spaces and drops one at the start of a block. The second of two spaces is
    // therefore written as &nbsp;, and so is a space that begins a paragraph.
    add(root(), rubric::rich_p, u"a  b");
    add(root(), rubric::rich_p, u" c");
    root()->append_child(new rubric::rule());
    EXPECT_EQ(export_document(*doc, rubric::export_plain),
              "<html>\r\n"
              "  <head>\r\n"
              "    <title>Doc &amp; co</title>\r\n"
              "    <meta name=\"generator\" content=\"torvin:richtext\"/>\r\n"
              "  </head>\r\n"
              "<body>\r\n"
              "  <p>a &nbsp;b</p>\r\n"
              "  <p>&nbsp;c</p>\r\n"
              "  <hr/>\r\n"
              "</body>\r\n"
              "</html>");
}

TEST_F(RichExport, LineBreaksEscapesPreformattedAndPlainText) {
    // The two break characters differ: a carriage return in the text becomes a BR, a line feed
    // just a line end in the source.
    add(root(), rubric::rich_p, u"x\ry\nz<&>\"");
    rubric::element* pre = new rubric::element(rubric::rich_pre);
    root()->append_child(pre);
    // Inside PRE each text paragraph becomes one line without tags of its own. Spaces are kept as
    // they are, but "<" is still escaped.
    add(pre, rubric::rich_text, u"a  b");
    add(pre, rubric::rich_text, u"<c");
    EXPECT_EQ(export_document(*doc, rubric::export_fragment_only),
              "\r\n  <p>x<br/>y\r\nz&lt;&amp;&gt;&quot;</p>"
              "\r\n  <pre>a  b\r\n&lt;c\r\n</pre>");

    tool::handle<rubric::document> plain(new rubric::document(nullptr, ""));
    plain->ensure_body();
    plain->root()->clear_children();
    // The tag of the body decides the form: as PLAINTEXT its paragraphs are written as bare lines,
    // with no escaping of "<", "&" or quotes, because a browser would not decode entities there.
    plain->root()->tag = rubric::rich_plaintext;
    plain->root()->append_child(rich_test::make_paragraph(u"a<b \"q\""));
    plain->root()->append_child(rich_test::make_paragraph(u"c&"));
    EXPECT_EQ(export_document(*plain, rubric::export_plain),
              "<html>\r\n  <head>\r\n    <meta name=\"generator\" content=\"torvin:richtext\"/>"
              "\r\n  </head>\r\n<plaintext>a<b \"q\"\r\nc&\r\n</plaintext>\r\n</html>");
}

TEST_F(RichExport, TablesOneParagraphCellsAndCellRanges) {
    rubric::table* t = new rubric::table();
    rubric::row* r = new rubric::row();
    t->append_child(r);
    rubric::cell* cells[3] = {new rubric::cell(), new rubric::cell(), new rubric::cell()};
    for (rubric::cell* c : cells)
        r->append_child(c);
    // A cell holding one text paragraph is written on one line, "<td>x</td>", and an empty one as
    // "<td></td>". The P in the third cell keeps its tags and takes a line of its own.
    add(cells[0], rubric::rich_text, u"x");
    add(cells[1], rubric::rich_text, u"");
    add(cells[2], rubric::rich_p, u"y");
    cells[2]->col_span = 2;
    // A span of one is not written, whatever the attributes said.
    (void)cells[0]->attributes.set(html::attr_rowspan, tool::ustring(u"1"));
    cells[0]->row_span = 1;
    t->width_setting.set_pixels(300);
    t->height_setting.set_percent(50, html::percent_of_own_direction);
    root()->append_child(t);

    EXPECT_EQ(export_document(*doc, rubric::export_fragment_only),
              "\r\n  <table width=\"300\" height=\"50%\">\r\n    <tr>\r\n      <td>x</td>\r\n      "
              "<td></td>"
              "\r\n      <td colspan=\"2\">\r\n        <p>y</p></td></tr></table>");

    // The editor's cell selection: a list of cells of one table, marked also in mode 5.
    rubric::visitor v(doc);
    // The selection names two cells only, yet the table and row round them are written as well, so
    // the fragment is still a table. The markers stand inside the table tag, round the row, and
    // the third cell is left out.
    tool::array<tool::handle<rubric::node>> selected;
    selected.push(cells[0]);
    selected.push(cells[1]);
    v.set_node_list(selected);
    EXPECT_EQ(export_html(v, rubric::export_fragment_only),
              "\r\n  <table width=\"300\" height=\"50%\"><!--StartFragment-->\r\n    <tr>\r\n      "
              "<td>x</td>"
              "\r\n      <td></td></tr><!--EndFragment--></table>");
}

TEST_F(RichExport, RangeOpeningInALinkAndUrlsPerMode) {
    paragraph* p = add(root(), rubric::rich_p, u"ab cd");
    uint16_t link = element(rubric::rich_a, html::attr_href, u"file:///home/u/sub/page.html");
    // Positions 3 and 4 hold "cd", so the link starts exactly where the range does.
    mark(p, 3, 5, link);
    // The range starts in the middle of the paragraph: the P is not opened, but the link that
    // covers the first character is. The page lies below the document's folder, so its address
    // shrinks to "sub/page.html".
    auto range = rubric::visitor::visitor_between(bookmark(p, 3), bookmark(p, 5));
    EXPECT_EQ(export_html(*range, rubric::export_plain),
              "<!--StartFragment--><a href=\"sub/page.html\">cd<!--EndFragment-->");
    // Mode 1 always writes the head, and the URL absolute.
    std::string absolute = export_html(*range, rubric::export_absolute);
    EXPECT_NE(absolute.find("<!--StartFragment--><a href=\"file:///home/u/sub/page.html\">cd"
                            "<!--EndFragment-->\r\n</body>\r\n</html>"),
              std::string::npos)
        << absolute;
    // A match at position 0 only, so nothing may come before the head.
    EXPECT_EQ(absolute.rfind("<html>\r\n  <head>", 0), 0u) << absolute;
}

TEST_F(RichExport, PictureSourcesPerModeAndFolderLinks) {
    paragraph* p = add(root(), rubric::rich_p, u"");
    rubric::picture* pic = new rubric::picture();
    html::attribute_list list;
    (void)list.set(html::attr_src, tool::ustring(u"img/a b.png"));
    (void)list.set(html::attr_alt, tool::ustring(u"x\"y"));
    pic->set_attributes(list);
    char_record object;
    object.set_flags(char_record::object_flag);
    // The picture takes position 0 and "f" position 1. The link is then marked on [1, 2), which
    // keeps the picture outside it.
    p->insert_char_at(0, char16_t(doc->add_object(pic)), object);
    uint16_t folder = element(rubric::rich_a, html::attr_href, u"file:///home/u/sub/");
    p->insert_char_at(1, u'f', char_record());
    mark(p, 1, 2, folder);
    rubric::visitor v(doc);
    std::string plain = export_html(v, rubric::export_fragment_only);
    // The source stays relative as it was given, its space is not encoded, and the quote in the
    // alt text is escaped. The folder's address becomes "sub", without the closing slash.
    EXPECT_EQ(plain,
              "\r\n  <p><img src=\"img/a b.png\" alt=\"x&quot;y\"/><a href=\"sub\">f</a></p>");
    // The same visitor is walked again in the other mode; the relative source is now completed
    // from the document's folder, /home/u/.
    std::string absolute = export_html(v, rubric::export_absolute);
    EXPECT_NE(absolute.find("<img src=\"file:///home/u/img/a b.png\""), std::string::npos)
        << absolute;
}

TEST_F(RichExport, NonAsciiUrlsStayUtf8) {
    paragraph* p = add(root(), rubric::rich_p, u"l");
    uint16_t link =
        element(rubric::rich_a, html::attr_href, u"http://h\u00e9.example/\u00fc\u4e2d");
    mark(p, 0, 1, link);
    std::string out = export_document(*doc, rubric::export_fragment_only);
    // The characters are written as their UTF-8 bytes, for instance U+00E9 as C3 A9 and U+4E2D as
    // E4 B8 AD, with no percent escapes and no recoding of the host name.
    EXPECT_NE(out.find("<a href=\"http://h\xc3\xa9.example/\xc3\xbc\xe4\xb8\xad\">"),
              std::string::npos)
        << out;
}

TEST_F(RichExport, InlineElementsNestAcrossChanges) {
    paragraph* p = add(root(), rubric::rich_p, u"abc");
    uint16_t b = element(rubric::rich_b, 0, nullptr);
    uint16_t i = element(rubric::rich_i, 0, nullptr);
    uint16_t u = element(rubric::rich_u, 0, nullptr);
    // a: <b><i>, b: <u><i>, c: nothing. The second record keeps I at the inner level under a
    // different outer element, so both levels are closed and opened again.
    char_record first, second;
    first.set_element(1, b);
    first.set_element(2, i);
    second.set_element(1, u);
    second.set_element(2, i);
    (void)p->remove_char(bookmark(p, 0), nullptr, nullptr);
    // The character is removed and put back at the same index with its new record, so the text is
    // still "abc" and "c" keeps its empty record.
    p->insert_char_at(0, u'a', first);
    (void)p->remove_char(bookmark(p, 1), nullptr, nullptr);
    p->insert_char_at(1, u'b', second);
    EXPECT_EQ(export_document(*doc, rubric::export_fragment_only),
              "\r\n  <p><b><i>a</i></b><u><i>b</i></u>c</p>");
}

TEST_F(RichExport, SelectionMarkersOnlyWithASelection) {
    paragraph* p = add(root(), rubric::rich_p, u"abcd");
    // A plain visitor has no selection, so neither marker may appear.
    EXPECT_EQ(export_document(*doc, rubric::export_plain).find("Selection"), std::string::npos);
    // The end is exclusive: 1 to 3 covers "b" and "c".
    rubric::marked_document_visitor v(doc, bookmark(p, 1), bookmark(p, 3));
    std::string out = export_html(v, rubric::export_plain);
    EXPECT_NE(out.find("<p>a<!--StartSelection-->bc<!--EndSelection-->d</p>"), std::string::npos)
        << out;
    // The end equals the length, so no character follows to trigger the marker; it still has to
    // come before the P is closed.
    rubric::marked_document_visitor at_end(doc, bookmark(p, 0), bookmark(p, 4));
    out = export_html(at_end, rubric::export_plain);
    EXPECT_NE(out.find("<p><!--StartSelection-->abcd<!--EndSelection--></p>"), std::string::npos)
        << out;
}

// Records what the callback walk reports as a compact text.
class recording_sink : public rubric::rich_content_sink {
public:
    bool on_element_start(rubric::node_base* n) override {
        log += "<" + std::string(tool::tag_name_of(int(n->tag)).c_str()) + ">";
        return true;
    }
    bool on_element_end(rubric::node_base* n) override {
        log += "</" + std::string(tool::tag_name_of(int(n->tag)).c_str()) + ">";
        // The count drops before the test, so a budget of 2 lets the first end pass (1 is left)
        // and stops the walk at the second (0 is left). The default of 1000 is far more than these
        // small trees use.
        return --budget > 0;
    }
    bool on_char(char16_t c, const bookmark&) override {
        // The narrowing keeps plain ASCII intact, which is what the tests feed in.
        log += char(c);
        return true;
    }
    bool on_selection_start(const bookmark&) override {
        log += "[";
        return true;
    }
    bool on_selection_end(const bookmark&) override {
        log += "]";
        return true;
    }
    std::string log;
    int budget = 1000;
};

TEST_F(RichExport, CallbackWalkReportsTheSameStructure) {
    paragraph* p = add(root(), rubric::rich_p, u"abc");
    mark(p, 1, 2, element(rubric::rich_b, 0, nullptr));
    rubric::marked_document_visitor v(doc, bookmark(p, 0), bookmark(p, 2));
    recording_sink sink;
    rubric::walk_rich_content(v, sink);
    // The selection ends at position 2, right after "b", and its end is reported before the B
    // element is closed. That is why "]" stands inside the B.
    EXPECT_EQ(sink.log, "<body><p>[a<b>b]</b>c</p></body>");

    recording_sink stopping;
    stopping.budget = 2; // the walk ends at the second end it reports
    rubric::walk_rich_content(v, stopping);
    // The ends reported are B and then P. The second uses up the budget, so the end of the body
    // never arrives.
    EXPECT_EQ(stopping.log, "<body><p>[a<b>b]</b>c</p>");
}

} // namespace

namespace {

// Runs the call on a thread whose stack is small: a writer that recursed once per level would
// overflow it on the documents below.
void on_small_stack(std::function<void()> call) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // 256 KiB over 3000 levels leaves about 87 bytes for each, too little for a call frame per
    // level of any real writer.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    // pthread_create takes a plain function pointer. The lambda captures nothing, so it converts
    // to one, and the call travels through the void pointer instead.
    auto run = [](void* given) -> void* {
        (*static_cast<std::function<void()>*>(given))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &call), 0);
    // The thread uses call, which lives in this frame, so the function must not return before the
    // join. The join also makes the thread's result visible to the test that reads it next.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
}

size_t count_of(const std::string& text, const char* what) {
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping hits would count too; the
    // tags and words looked for here cannot overlap.
    for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1))
        ++n;
    return n;
}

// A document of blocks nested depth deep (DIVs, or DIVs and BLOCKQUOTEs by turns) round one
// P holding "leaf".
tool::handle<rubric::document> nested_blocks(int depth, bool alternate) {
    tool::handle<rubric::document> doc(new rubric::document(nullptr, ""));
    doc->ensure_body();
    doc->root()->clear_children();
    rubric::element* at = doc->root();
    for (int i = 0; i < depth; ++i) {
        // With alternate set, even levels are DIVs and odd ones BLOCKQUOTEs, beginning with a DIV
        // on the outside.
        rubric::element* e =
            new rubric::element(alternate && i % 2 ? rubric::rich_blockquote : rubric::rich_div);
        at->append_child(e);
        at = e;
    }
    at->append_child(tagged(rich_test::make_paragraph(u"leaf"), rubric::rich_p));
    return doc;
}

// Deeper than the import's nesting bound of block elements: written whole.
TEST(RichExportDepth, NestedBlocksWellPastTheImportBound) {
    constexpr int depth = 3000;
    tool::handle<rubric::document> doc = nested_blocks(depth, false);
    std::string out = export_document(*doc, rubric::export_fragment_only);
    // The search is for the bare tag, so a DIV written with an attribute would be missed and fail
    // the count.
    EXPECT_EQ(count_of(out, "<div>"), size_t(depth));
    EXPECT_EQ(count_of(out, "</div>"), size_t(depth));
    EXPECT_NE(out.find("<p>leaf</p>"), std::string::npos);
}

// The writer keeps the blocks it has open on a stack of its own: nesting costs it no recursion.
TEST(RichExportDepth, DeepNestingIsWrittenOnASmallStack) {
    constexpr int depth = 3000;
    tool::handle<rubric::document> doc = nested_blocks(depth, true);
    std::string out;
    // Only the export runs on the small stack; the tree is built and destroyed on the test's own
    // thread.
    on_small_stack([&] { out = export_document(*doc, rubric::export_fragment_only); });
    // Of the levels 0 to 2999, half are even, so 1500 DIVs and 1500 BLOCKQUOTEs are expected.
    EXPECT_EQ(count_of(out, "<div>"), size_t(depth / 2));
    EXPECT_EQ(count_of(out, "</blockquote>"), size_t(depth / 2));
    EXPECT_NE(out.find("<p>leaf</p>"), std::string::npos);
}

// Tables in cells, as deep as the import nests them, each with text after it in its cell.
TEST(RichExportDepth, NestedTablesAreWrittenOnASmallStack) {
    constexpr int depth = 150;
    std::string html;
    for (int i = 0; i < depth; ++i)
        html += "<table><tr><td>";
    html += "leaf";
    // The first closing sequence ends the innermost table, so its "after" lands in the cell one
    // level up. The last one follows the outermost table and stands in the body itself.
    for (int i = 0; i < depth; ++i)
        html += "</td></tr></table>after";
    tool::handle<rubric::document> doc(new rubric::document(nullptr, ""));
    // The reader is handed a pointer into html and a length, so the string must stay unchanged
    // until the import is done.
    rich_html_reader reader(doc, reinterpret_cast<const uint8_t*>(html.data()), int(html.size()),
                            rich_input_encoding::utf8);
    static_cast<void>(import_html_document(reader, nullptr, nullptr));
    // The import's result is dropped, so this check stands in for it: without a body there would
    // be nothing to export.
    ASSERT_TRUE(doc->root());
    std::string out;
    on_small_stack([&] { out = export_document(*doc, rubric::export_fragment_only); });
    EXPECT_EQ(count_of(out, "<table>"), size_t(depth));
    EXPECT_EQ(count_of(out, "</td>"), size_t(depth));
    // One "after" for each table shows that the writer came back to the outer cell after each
    // inner table and went on with its remaining text.
    EXPECT_EQ(count_of(out, "after"), size_t(depth));
    EXPECT_NE(out.find("leaf"), std::string::npos);
}

} // namespace
