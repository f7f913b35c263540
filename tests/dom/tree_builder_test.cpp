// The tree builder: trees printed by html::dump for the builder's rules.
#include "dom/dom_dump.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Installs loaders or switches on a builder. tree_of calls it after the builder is made and before
// it parses, the only moment at which such settings can take effect for the whole input.
typedef std::function<void(html::tree_builder&)> setup_fn;

// Parses the markup into a new document and returns its dump. The URL is the base against which
// relative links and includes are resolved.
std::string tree_of(const std::string& markup, const setup_fn& setup = nullptr,
                    const char* url = "http://example.com/dir/page.htm", bool utf8 = true) {
    // The stack is given a bare pointer to the document, and the builder points at the stack and
    // at the markup's bytes. All three must therefore live until parse() has returned.
    tool::handle<html::document> doc(new html::document(url));
    html::element_stack stack(doc.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                               int(markup.size()), utf8);
    if (setup) setup(builder);
    builder.parse();
    return html::dump(doc.ptr());
}

// The members point at string literals, which live as long as the program, so the table can be
// copied into the test parameters without any ownership.
struct tree_case {
    const char* name;
    const char* markup;
    const char* tree;
};

class TreeRules : public ::testing::TestWithParam<tree_case> {};

TEST_P(TreeRules, DumpsAsExpected) {
    // The markup is printed on failure, because the dump alone does not show which input led to
    // it.
    EXPECT_EQ(tree_of(GetParam().markup), GetParam().tree) << GetParam().markup;
}

// In a dump each level is indented by two spaces and {0}, {1} mark where the inline children sit
// in their parent's text: "Hello {0}" is followed by the <b> that belongs in that place. When
// adding rows with hex escapes, mind that an escape takes in all hex digits that follow it; the
// space after \x01 and \xA9 ends it here.
const tree_case rule_cases[] = {
    {"ParagraphCollapsesImpliedText", "<p>Hello</p>", "<html>\n  <p>\n    \"Hello\"\n"},
    {"ParagraphKeepsInlineChild", "<p>Hello <b>world</b></p>",
     "<html>\n  <p>\n    \"Hello {0}\"\n    <b>\n      \"world\"\n"},
    {"TopLevelTextMakesBody", "text", "<html>\n  <body>\n    <text>\n      \"text\"\n"},
    {"TopLevelDivMakesNoBody", "<div>x</div>", "<html>\n  <div>\n    <text>\n      \"x\"\n"},
    {"ImpliedParagraphsAroundBlock", "<body>a<div>b</div>c</body>",
     "<html>\n  <body>\n    <text>\n      \"a\"\n    <div>\n      <text>\n        \"b\"\n"
     "    <text>\n      \"c\"\n"},
    {"LiInLiCloses", "<ul><li>a<li>b</ul>",
     "<html>\n  <ul>\n    <li>\n      \"a\"\n    <li>\n      \"b\"\n"},
    {"PInPNests", "<p>a<p>b</p></p>",
     "<html>\n  <p>\n    <text>\n      \"a\"\n    <p>\n      \"b\"\n"},
    {"SelectEndsButton", "<button>a<select><option>x</select></button>",
     "<html>\n  <text>\n    \"{0}{1}\"\n    <button>\n      <text>\n        \"a\"\n"
     "    <select type=\"select-dropdown\">\n      <option>\n        \"x\"\n"},
    {"PreLinesTabsAndImages", "<pre>\na\nb\tc\nd<img src=x></pre>",
     "<html>\n  <pre>\n    <text>\n      \"a\"\n    <text>\n      \"b        c\"\n"
     "    <text>\n      \"d\"\n"},
    {"TrOutsideTableIsInline", "<tr>x", "<html>\n  <text>\n    \"{0}\"\n    <tr>\n      \"x\"\n"},
    {"TableCaptionAndRows",
     "<table><caption>c</caption><tr><td>1</td></tr><tr><td>2</td></tr></table>",
     "<html>\n  <table>\n    <caption>\n      \"c\"\n    <tr>\n      <td>\n        <text>\n"
     "          \"1\"\n    <tr>\n      <td>\n        <text>\n          \"2\"\n"},
    {"TableTextMakesRowAndCell", "<table>t</table>",
     "<html>\n  <table>\n    <tr>\n      <td>\n        <text>\n          \"t\"\n"},
    {"SectionsAndImpliedRow", "<table><tbody><td>a<td>b</tbody></table>",
     "<html>\n  <table>\n    <tbody>\n      <tr>\n        <td>\n          <text>\n"
     "            \"a\"\n        <td>\n          <text>\n            \"b\"\n"},
    // A section's end tag or another section's start tag met in a cell closes the cell and the
    // row (and the section): the sections are siblings in the table.
    {"SectionEndClosesCellAndRow", "<table><thead><tr><td>a</thead><tbody><tr><td>b</table>",
     "<html>\n  <table>\n    <thead>\n      <tr>\n        <td>\n          <text>\n"
     "            \"a\"\n    <tbody>\n      <tr>\n        <td>\n          <text>\n"
     "            \"b\"\n"},
    {"SectionStartClosesCellAndRow", "<table><tr><td>a<tbody><tr><td>b</table>",
     "<html>\n  <table>\n    <tr>\n      <td>\n        <text>\n          \"a\"\n"
     "    <tbody>\n      <tr>\n        <td>\n          <text>\n            \"b\"\n"},
    {"SectionStartClosesImpliedCell", "<table>a<tfoot><td>b</table>",
     "<html>\n  <table>\n    <tr>\n      <td>\n        <text>\n          \"a\"\n"
     "    <tfoot>\n      <tr>\n        <td>\n          <text>\n            \"b\"\n"},
    {"EndOfOuterSectionClosesNestedOne", "<table><tbody><thead><tr><td>a</tbody>b</table>",
     "<html>\n  <table>\n    <tbody>\n      <thead>\n        <tr>\n          <td>\n"
     "            <text>\n              \"a\"\n    <tr>\n      <td>\n        <text>\n"
     "          \"b\"\n"},
    {"SectionEndOfNoOpenSectionIsIgnored", "<table><tr><td>a</thead>b</table>",
     "<html>\n  <table>\n    <tr>\n      <td>\n        <text>\n          \"a\"\n"
     "        <text>\n          \"b\"\n"},
    {"StrayInlineEndTag", "<p>a </i>b</p>", "<html>\n  <p>\n    \"a b\"\n"},
    {"StrayBlockEndTag", "<div>a</ul>b</div>",
     "<html>\n  <div>\n    <text>\n      \"a\"\n"
     "    <text>\n      \"b\"\n"},
    {"HtmlAttributesBeforeBody", "<html lang=en><body>x</body><html lang=fr>",
     "<html lang=\"en\">\n  <body>\n    <text>\n      \"x\"\n"},
    {"TextControls", "<textarea>   </textarea><richtext>   </richtext><textarea> a </textarea>",
     "<html>\n  <text>\n    \"{0}\"\n    <textarea type=\"textarea\" value=\"\">\n"
     "  <richtext type=\"richtext\">\n  <text>\n    \"{0}\"\n"
     "    <textarea type=\"textarea\" value=\"a\">\n"},
    {"TitleAndScript", "<title>a  b</title><script>var x;</script>",
     "<html>\n  <title>\n    \"a b\"\n  <script>\n    \"var x;\"\n"},
    {"LineBreak", "<p>a<br>b</p>", "<html>\n  <p>\n    \"a\\rb\"\n"},
    {"DdInDdCloses", "<dl><dd>d1<dd>d2</dl>",
     "<html>\n  <dl>\n    <dd>\n      \"d1\"\n    <dd>\n      \"d2\"\n"},
    {"OptgroupLabel", "<optgroup label=L><option>o</optgroup>",
     "<html>\n  <optgroup label=\"L\">\n    <caption>\n      \"L\"\n    <option>\n      \"o\"\n"},
    {"UnknownTagsDropped", "<div><zork>a</zork></div>",
     "<html>\n  <div>\n    <text>\n      \"a\"\n"},
    // White space between words: a space per run of spaces and per line feed that starts a
    // run, a CR where a run would start dropped, and no space after a word that ends in a CR
    // or after the U+0001 that is dropped.
    {"WordsAndWhiteSpaceRuns", "<p>a b\n c\r\nd\re \n\n f</p>",
     "<html>\n  <p>\n    \"a b  c de f\"\n"},
    {"CarriageReturnReferenceKeepsSpaceOut", "<p>a&#13; b</p>", "<html>\n  <p>\n    \"a\\rb\"\n"},
    {"DroppedControlWord", "<p>\x01 b c</p>", "<html>\n  <p>\n    \"b c\"\n"},
    {"SpacesBeforeInlineAndEnd", "<p>a \t\f b <b>c d</b> e\n</p>",
     "<html>\n  <p>\n    \"a b {0} e\"\n    <b>\n      \"c d\"\n"},
    {"WordsInTableText", "<table>a b c</table>",
     "<html>\n  <table>\n    <tr>\n      <td>\n        <text>\n          \"a b c\"\n"},
    {"WordsAroundInlineInDiv", "<div>x  y <i>z</i>\n\nw</div>",
     "<html>\n  <div>\n    <text>\n      \"x y {0}  w\"\n      <i>\n        \"z\"\n"},
    {"WordsWithReferencesAndUtf8", "<p>\xC3\xA9 b c&amp;d e \xC3\xA9</p>",
     "<html>\n  <p>\n    \"\\u00E9 b c&d e \\u00E9\"\n"},
};

// The case name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rules, TreeRules, ::testing::ValuesIn(rule_cases),
                         [](const ::testing::TestParamInfo<tree_case>& info) {
                             return std::string(info.param.name);
                         });

TEST(TreeBuilder, BaseHrefGetsSlashAndResolvesLinks) {
    std::vector<std::string> seen;
    std::string tree = tree_of(
        "<base href=http://h.com/a><link rel=stylesheet href=s.css>", [&](html::tree_builder& b) {
            // The loader reads href from the element itself, so the recorded value shows that the
            // link was resolved before the loader was called.
            b.style_element_loader = [&](html::block* e) {
                seen.push_back(tool::string(e->attributes.value_or_empty(html::attr_href)).c_str());
                return true;
            };
        });
    // The base element does its work on the links but leaves no node of its own in the tree.
    EXPECT_EQ(tree, "<html>\n  <link rel=\"stylesheet\" href=\"http://h.com/a/s.css\">\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "http://h.com/a/s.css");
}

TEST(TreeBuilder, StyleTextGoesToLoaderUnlessNoStyles) {
    int calls = 0;
    std::string text;
    // The hook captures the counter and the text by reference and serves both parses below, so the
    // counter runs on from one to the other.
    auto hook = [&](html::tree_builder& b) {
        b.style_text_loader = [&](html::block*, int, const tool::ustring& t) {
            ++calls;
            text = tool::string(t).c_str();
        };
    };
    tree_of("<style>p{}</style>", hook);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text, "p{}");
    // The loader is installed here too, and only the switch keeps it from being called: the count
    // stays at 1. The style element does not appear in the tree either.
    std::string tree = tree_of("<style>p{}</style>", [&](html::tree_builder& b) {
        hook(b);
        b.no_styles = true;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tree, "<html>\n");
}

TEST(TreeBuilder, MetaCharsetChangesDecoding) {
    // E9 is e-acute in windows-1252; undecoded as UTF-8 it would not be.
    std::string markup =
        "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">"
        "<p>\xE9</p>";
    // The last argument is false, so the input is not announced as UTF-8 and the charset in the
    // meta element can take effect for the bytes that follow it.
    std::string tree = tree_of(markup, nullptr, "http://example.com/", false);
    // The dump writes the decoded letter as an escape. The quotes are part of the searched text,
    // so the paragraph must hold this one character and nothing else.
    EXPECT_NE(tree.find("\"\\u00E9\""), std::string::npos) << tree;
}

// Stands in for the loader of included files: it serves contents from a map keyed by full URL and
// keeps a list of what was asked for.
struct include_map {
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    void install(html::tree_builder& b) {
        // The installed function captures this object's address, so the map must outlive the
        // parse. The tests declare it before they call tree_of.
        b.include_loader = [this](const tool::string& url, tool::array<uint8_t>& bytes) {
            // The request is noted before the lookup, so URLs that are not found are counted too.
            asked.push_back(url.c_str());
            auto it = files.find(url.c_str());
            if (it == files.end()) return false;
            bytes.append(reinterpret_cast<const uint8_t*>(it->second.data()),
                         int(it->second.size()));
            return true;
        };
    }
};

// The name part.htm is resolved against the page's directory. The included markup continues inside
// the open paragraph: "a", the <b> as {0} and "z" form a single text, and the fallback content is
// skipped.
TEST(TreeBuilder, IncludeScansDataInPlace) {
    include_map m;
    m.files["http://example.com/dir/part.htm"] = "<b>inc</b>";
    std::string tree = tree_of("<p>a<include src=part.htm>fallback</include>z</p>",
                               [&](html::tree_builder& b) { m.install(b); });
    EXPECT_EQ(tree, "<html>\n  <p>\n    \"a{0}z\"\n    <b>\n      \"inc\"\n");
}

// The map is empty, so the loader returns false. The content between the include tags is then read
// as if it stood directly in the paragraph, and joins the "a" before it.
TEST(TreeBuilder, MissingIncludeFallsBackToContent) {
    include_map m;
    std::string tree = tree_of("<p>a<include src=none.htm>fallback</include></p>",
                               [&](html::tree_builder& b) { m.install(b); });
    EXPECT_EQ(tree, "<html>\n  <p>\n    \"afallback\"\n");
}

// page.htm resolves to the URL of the document itself. The loader could supply its content, so the
// absence of "again" shows that the cycle was recognised, and the name in the tree belongs to the
// error shown instead.
TEST(TreeBuilder, CyclicIncludeShowsError) {
    include_map m;
    m.files["http://example.com/dir/page.htm"] = "<p>again</p>";
    std::string tree =
        tree_of("<include src=page.htm></include>", [&](html::tree_builder& b) { m.install(b); });
    EXPECT_EQ(tree.find("again"), std::string::npos) << tree;
    EXPECT_NE(tree.find("page.htm"), std::string::npos) << tree;
}

// The file includes itself in its last tag and nothing is ever closed, so the end of each input
// would lead straight to the next copy.
TEST(TreeBuilder, IncludeChainAtEndOfInputEnds) {
    include_map m;
    m.files["http://example.com/dir/again.htm"] = "x<include src=again.htm>";
    std::string tree =
        tree_of("<p><include src=again.htm>", [&](html::tree_builder& b) { m.install(b); });
    // Only the limit on includes ends the chain; the one extra request allows for the attempt at
    // which the limit is noticed.
    EXPECT_LE(m.asked.size(), size_t(html::tree_builder::max_includes) + 1);
    EXPECT_NE(tree.find("x"), std::string::npos);
}

TEST(TreeBuilder, RemoteDocumentMayNotIncludeLocalFiles) {
    include_map m;
    m.files["file:///etc/secret"] = "secret";
    std::string tree = tree_of("<p><include src=\"file:///etc/secret\">no</include></p>",
                               [&](html::tree_builder& b) { m.install(b); });
    // The empty list shows that the refusal comes before the loader is asked, although the map
    // holds the file. The fallback content is used, as for a missing include.
    EXPECT_TRUE(m.asked.empty());
    EXPECT_EQ(tree, "<html>\n  <p>\n    \"no\"\n");
    // Markup and loader are the same as before; only the document's own URL is now a local one,
    // and the include goes through.
    std::string local = tree_of(
        "<p><include src=\"file:///etc/secret\">no</include></p>",
        [&](html::tree_builder& b) { m.install(b); }, "file:///home/doc.htm");
    EXPECT_EQ(local, "<html>\n  <p>\n    \"secret\"\n");
}

std::string repeated(const char* piece, int count) {
    std::string s;
    // The final size is reserved at once, since the strings get long: a million times the nine
    // characters of "<include>" is nine million bytes.
    s.reserve(size_t(count) * strlen(piece));
    for (int i = 0; i < count; ++i)
        s += piece;
    return s;
}

// Measures the depth of a dump by its deepest indentation, two spaces to a level: a line that
// starts with four spaces counts as 2.
int depth_of(const std::string& dump) {
    int deepest = 0;
    size_t at = 0;
    while (at < dump.size()) {
        size_t end = dump.find('\n', at);
        // A last line without a line feed ends at the end of the text, which also makes the loop
        // stop after it.
        if (end == std::string::npos) end = dump.size();
        size_t spaces = dump.find_first_not_of(' ', at) - at;
        deepest = std::max(deepest, int(spaces / 2));
        at = end + 1;
    }
    return deepest;
}

// A million start tags without a single end tag, for several kinds of element. Input of this size
// must neither nest without bound nor lose the text at its end.
TEST(TreeBuilder, MillionNestedTagsStayWithinTheLimit) {
    for (const char* tag : {"<div>", "<b>", "<table>", "<include>", "<li>", "<button>"}) {
        std::string markup = repeated(tag, 1000000) + "x";
        std::string tree = tree_of(markup);
        // The depth is read from the dump, where a text is printed one level below its element, so
        // it can come out a little higher than the nesting of the elements. The margin of 8 takes
        // that up.
        EXPECT_LE(depth_of(tree), html::tree_builder::nesting_limit + 8) << tag;
        // The "x" comes after all the tags, so finding it shows that the builder went on reading
        // once the limit was reached.
        EXPECT_NE(tree.find("\"x\""), std::string::npos) << tag;
    }
}

// Parsed elements come from their document's pool: one held past the document stays whole,
// with its children and attributes, and every element made after the parse (no pool current)
// lives on its own.
TEST(TreeBuilder, ElementsOutliveTheirDocument) {
    // Both handles are declared outside the block below, so they are still held when the document,
    // the stack and the builder have been destroyed at its end.
    tool::handle<html::block> kept;
    tool::handle<html::block> made_later;
    {
        tool::handle<html::document> doc(new html::document("http://example.com/"));
        html::element_stack stack(doc.ptr());
        std::string markup;
        for (int i = 0; i < 2000; ++i)
            markup += "<div class=c><p>text <b>bold</b></p></div>";
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                                   int(markup.size()), true);
        builder.parse();
        ASSERT_GT(doc->child_count(), 0);
        html::block* parent = doc.ptr();
        // Goes down through first children and stops at the last element whose own first child has
        // none. For this markup that is document, div, p: the <b> holds only text, so the p is
        // kept, with the <b> as its one child.
        while (parent->child_count() > 0 && parent->child_at(0)->child_count() > 0)
            parent = parent->child_at(0);
        kept = parent;
        // Made after parse() has returned, then put into the document, so it sits among parsed
        // elements without having come from the same place.
        made_later = html::create_element(html::tag_div);
        doc->append_child(made_later.ptr());
        // Elements dropped while the document lives give their memory back for reuse.
        for (int i = doc->child_count() - 1; i > 0; --i)
            doc->remove_child_at(i);
    }
    // From here on the document is gone, and each access below reads an element that has outlived
    // it.
    EXPECT_NE(kept->tag, 0u);
    EXPECT_EQ(made_later->tag, uint32_t(html::tag_div));
    // Its children and attributes came from the pool as well: they are read, grow past their
    // blocks (now from malloc) and go after the document.
    ASSERT_EQ(kept->child_count(), 1);
    EXPECT_EQ(kept->child_at(0)->tag, uint32_t(html::tag_b));
    // Twenty rounds add to the single child from the parse, which gives the 21 checked below. The
    // local handle ends with each round, so the kept element alone holds on to its new children.
    for (int i = 0; i < 20; ++i) {
        tool::handle<html::block> child(html::create_element(html::tag_span));
        kept->append_child(child.ptr());
        kept->attributes.set(uint32_t(html::attr_id), tool::ustring(u"kept"));
        // The id alternates between the class attribute and the one right after it, so the list
        // has to take further attributes besides the id.
        kept->attributes.set(uint32_t(html::attr_class + i % 2), tool::ustring(u"x"));
    }
    EXPECT_EQ(kept->child_count(), 21);
    EXPECT_EQ(kept->child_at(20)->tag, uint32_t(html::tag_span));
    EXPECT_EQ(kept->attributes.value_or_empty(uint32_t(html::attr_id)), tool::ustring(u"kept"));
    // Giving up the handles here makes the last release part of the test itself: the parsed
    // elements are destroyed after their document.
    kept = nullptr;
    made_later = nullptr;
}

} // namespace
