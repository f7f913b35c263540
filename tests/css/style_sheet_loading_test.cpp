// Sheets loaded from outside the sheet being read: @import with its origin keys, conditions,
// loops and depth; @include; @font-face with its messages, private names and size limit;
// @image-map; the sheets of style and link elements; and what a remote document may load.
#include "css/parse/style_sheet_loading.h"

#include "core/tool_debug.h"
#include "css/cascade/html_style_set.h"
#include "css/parse/css_parser.h"
#include "css/parse/html_selector.h"
#include "css/parse/html_style_sheet.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "graphics/font.h"
#include "graphics/image_map.h"
#include "tests/support/memory_loader.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each test runs on a fresh fixture holding one view, one in-memory loader and two documents.
// Whatever the parser reports through the tool debug output collects in output, so an empty output
// is how a test shows that nothing was reported. The local document starts out shown, and a test
// that needs another one calls show() before it parses.
class SheetLoading : public ::testing::Test {
protected:
    // The fixture itself is handed over as the parameter that receive() casts back, so the sink
    // holds a plain pointer to this object.
    void SetUp() override {
        tool::setup_debug_output(this, &SheetLoading::receive);
        loader.install(*view);
        show(local);
    }
    // The sink is detached first because it points at this fixture, which is about to be
    // destroyed. The links between view and documents are then cut on both sides.
    void TearDown() override {
        tool::setup_debug_output(nullptr, nullptr);
        view->root = tool::handle<html::block>();
        local->shown_in = nullptr;
        remote->shown_in = nullptr;
    }
    // The link is made both ways, but a document shown earlier keeps its shown_in. That is why
    // TearDown resets both members, and why a test that shows a document of its own has to reset
    // that one itself.
    void show(tool::handle<html::document>& d) {
        d->shown_in = view.ptr();
        view->root = tool::handle<html::block>(d.ptr());
    }

    // Characters arrive one at a time. Code 12 is dropped, so the expected strings below never
    // have to contain it.
    static void CALLBACK receive(LPVOID parameter, INT character) {
        if (character != 12) static_cast<SheetLoading*>(parameter)->output += char(character);
    }

    void parse(html::document& d, const std::string& text, const char* url) {
        d.parse_style_text(tool::string(), text.data(), text.data() + text.size(), url);
    }
    // Joins the rules' source texts in the order the set holds them, so one comparison checks both
    // which rules exist and their order. The temporary string lives until the end of its
    // statement, long enough for its characters to be appended.
    static std::string selectors(const html::style_set& set) {
        std::string out;
        for (const auto& r : set.rules) {
            if (!out.empty()) out += '|';
            out += tool::string(r->source_text).c_str();
        }
        return out;
    }
    // Works like selectors(), but on the origin keys, which show the sheet and the stretch of it
    // that a rule came from.
    static std::string keys(const html::style_set& set) {
        std::string out;
        for (const auto& r : set.rules) {
            if (!out.empty()) out += '|';
            out += r->origin_key.c_str();
        }
        return out;
    }

    // Members are destroyed in reverse order, so with the view declared first its handle is
    // released after the loader installed on it and after both documents.
    tool::handle<html::recording_view> view{new html::recording_view()};
    html::pump::memory_loader loader;
    // The two documents differ only in their address, and that alone makes the tests below treat
    // one as local and the other as remote.
    tool::handle<html::document> local{new html::document("file:///app/page.htm")};
    tool::handle<html::document> remote{new html::document("http://h.com/page.htm")};
    std::string output;
};

TEST_F(SheetLoading, ImportsTakeThePlaceOfTheirStatement) {
    loader.set("file:///app/one.css", "d {}");
    loader.set("file:///app/two.css", "e {}");
    parse(*local, "a {} @import url(one.css); b {} @import 'two.css'; c {}", "file:///app/s.css");
    EXPECT_EQ(output, "");
    EXPECT_EQ(selectors(*local->style_set()), "a|d|b|e|c");
    // Each import ends one stretch of the outer sheet and starts the next. Rule a has key A, the
    // first import's d has AA, b after it has B, the second import's e has BA, and c has C. Plain
    // string order of these keys is the same as statement order.
    EXPECT_EQ(keys(*local->style_set()), "A|AA|B|BA|C");
}

TEST_F(SheetLoading, AnImportCarriesItsCondition) {
    loader.set("file:///app/x.css", "p {}");
    // Importing one sheet twice side by side is not a loop: it is read once for each statement,
    // and its rule appears twice, each time under that statement's condition.
    parse(*local, "@import url(x.css) print;\n@import url(x.css) screen ;", "file:///app/s.css");
    const auto& rules = local->style_set()->rules;
    // The size is asserted, not just expected, because the lines below index the first two rules.
    ASSERT_EQ(rules.size(), 2);
    ASSERT_TRUE(rules[0]->condition && rules[1]->condition);
    // A rule whose condition does not hold stays in the set with result 0; it is not left out.
    // Here print fails and screen holds.
    EXPECT_EQ(rules[0]->condition->result, 0);
    EXPECT_EQ(rules[1]->condition->result, 1);
    // Without a condition the rules have none.
    parse(*local, "@import url(x.css);", "file:///app/s.css");
    // The two conditional rules of the first parse are still in the set, so only the rule just
    // added may count as being without a condition.
    int without = 0;
    for (const auto& r : local->style_set()->rules)
        without += r->condition ? 0 : 1;
    EXPECT_EQ(without, 1);
}

TEST_F(SheetLoading, BadImportStatements) {
    struct bad_case {
        const char* text;
        const char* message;
    };
    // The message quotes the statement from its @ up to the semicolon, or to the end of the text
    // when there is none. The cases are an unfinished statement, an address that is neither a
    // string nor url(), and no address at all.
    const bad_case cases[] = {
        {"@import url(x.css)", "CSS ERROR in @import statement at line 0:\n@import url(x.css)\n"},
        {"@import x.css; a {}", "CSS ERROR in @import statement at line 0:\n@import x.css;\n"},
        {"@import ; a {}", "CSS ERROR in @import statement at line 0:\n@import ;\n"},
    };
    for (const bad_case& c : cases) {
        output.clear();
        // A new document for each case keeps the rule a of one case from adding to the next.
        tool::handle<html::document> d(new html::document("file:///app/page.htm"));
        parse(*d, c.text, "file:///app/s.css");
        EXPECT_EQ(output, c.message) << c.text;
        // The first case has no rule after the statement, so only the others can check that
        // parsing picks up again behind the semicolon.
        if (std::strstr(c.text, "a {}")) {
            EXPECT_EQ(selectors(*d->style_set()), "a") << c.text;
        }
    }
    // A sheet that does not arrive is silent.
    output.clear();
    parse(*local, "@import url(absent.css); b {}", "file:///app/s.css");
    EXPECT_EQ(output, "");
    EXPECT_EQ(selectors(*local->style_set()), "b");
}

TEST_F(SheetLoading, ImportLoopsAndDeepChainsAreReported) {
    // A sheet importing itself, and two sheets importing each other.
    loader.set("file:///app/self.css", "@import url(self.css); s {}");
    // Tracing main.css: a.css opens b.css, whose import of a.css is refused because a.css is still
    // being read. Rule b is then added, and a after it, since each import stands ahead of its
    // sheet's own rule. With self.css before them this gives s, b, a and two messages.
    loader.set("file:///app/a.css", "@import url(b.css); a {}");
    loader.set("file:///app/b.css", "@import url(a.css); b {}");
    parse(*local, "@import url(self.css); @import url(a.css);", "file:///app/main.css");
    EXPECT_EQ(selectors(*local->style_set()), "s|b|a");
    EXPECT_EQ(output, "CSS ERROR in @import statement at line 0: import loop\n"
                      "CSS ERROR in @import statement at line 0: import loop\n");

    // A chain of distinct sheets ends at the sixteenth.
    output.clear();
    tool::handle<html::document> d(new html::document("file:///app/page.htm"));
    show(d);
    // Sheet number i imports number i + 1 and adds one rule. Forty sheets go far beyond the limit,
    // so the chain is cut by depth and not by running out of sheets.
    for (int i = 0; i < 40; ++i) {
        std::string text =
            "@import url(c" + std::to_string(i + 1) + ".css); r" + std::to_string(i) + " {}";
        loader.set(("file:///app/c" + std::to_string(i) + ".css").c_str(), text.c_str());
    }
    parse(*d, "@import url(c0.css);", "file:///app/main.css");
    // The outermost main.css counts towards the depth but has no rule of its own, hence one rule
    // fewer than the limit: with sixteen sheets, main.css and c0 to c14, there are fifteen rules.
    EXPECT_EQ(d->style_set()->rules.size(), html::max_css_import_depth - 1);
    EXPECT_EQ(output, "CSS ERROR in @import statement at line 0: import loop\n");
    // This document belongs to the test, so TearDown does not reset its link to the view.
    d->shown_in = nullptr;
}

TEST_F(SheetLoading, ARemoteDocumentImportsNoLocalSheet) {
    loader.set("file:///etc/x.css", "p {}");
    loader.set("http://h.com/y.css", "q {}");
    show(remote);
    // The refused import does not end the sheet: the next statement still loads, with y.css
    // resolved against the address of s.css.
    parse(*remote, "@import url(file:///etc/x.css); @import url(y.css);", "http://h.com/s.css");
    EXPECT_EQ(selectors(*remote->style_set()), "q");
    EXPECT_EQ(output, "CSS ERROR in @import statement at line 0: file:///etc/x.css may not be "
                      "loaded by this document\n");
    // A local document loads it, and a host may allow it for a remote one.
    show(local);
    parse(*local, "@import url(file:///etc/x.css);", "file:///app/s.css");
    EXPECT_EQ(selectors(*local->style_set()), "p");
    output.clear();
    show(remote);
    // The permission is set on the document itself, so the same statement that was refused above
    // now loads without a message.
    remote->allow_local_resources = true;
    parse(*remote, "@import url(file:///etc/x.css);", "http://h.com/s.css");
    // The rule q is still there from the first parse, and the new p is placed ahead of it.
    EXPECT_EQ(selectors(*remote->style_set()), "p|q"); // both first imports of their sheets
    EXPECT_EQ(output, "");
}

TEST_F(SheetLoading, IncludeHandsScriptTypesToTheView) {
    parse(*local,
          "@include 'text/css' url(a.css);\n"
          "@include \"application/x-script\" url(b.js) defer lazy;\n"
          "@include 'text/script' 'c.js';\n"
          "@include url(d.js);\n"
          "p {}",
          "file:///app/s.css");
    // The text/css include causes neither a script call nor a message. The words after the address
    // in the second statement are accepted as well.
    EXPECT_EQ(view->count_of("include_script"), 2);
    EXPECT_EQ(view->count_of("include_script file:///app/b.js application/x-script"), 1);
    EXPECT_EQ(view->count_of("include_script file:///app/c.js text/script"), 1);
    EXPECT_EQ(output, "CSS ERROR in @include statement at line 3:\n@include url(d.js);\n");
    EXPECT_EQ(selectors(*local->style_set()), "p");
    // A remote document includes no local script.
    output.clear();
    // The two calls recorded above would otherwise spoil the count of zero expected below.
    view->clear_calls();
    show(remote);
    parse(*remote, "@include 'text/script' url(file:///etc/x.js);", "http://h.com/s.css");
    EXPECT_EQ(view->count_of("include_script"), 0);
    EXPECT_EQ(output, "CSS ERROR in @include statement at line 0: file:///etc/x.js may not be "
                      "loaded by this document\n");
}

// Yields an empty vector when the file cannot be opened, which the caller has to check. The extra
// parentheses around the first iterator keep the compiler from reading the line as a function
// declaration.
std::vector<char> file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
}

// The LPARAM carries the address of the caller's counter. Returning nonzero keeps the enumeration
// going; zero would stop it at the first face.
int CALLBACK count_face(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return 1;
}

int faces_of(const char* family) {
    LOGFONTA query;
    // Clearing the whole structure also supplies the terminator of the face name, since strncpy
    // adds none when it fills all LF_FACESIZE - 1 characters.
    std::memset(&query, 0, sizeof query);
    std::strncpy(query.lfFaceName, family, LF_FACESIZE - 1);
    int count = 0;
    EnumFontFamiliesExA(nullptr, &query, count_face, reinterpret_cast<LPARAM>(&count), 0);
    return count;
}

TEST_F(SheetLoading, FontFaceMessages) {
    struct bad_case {
        const char* text;
        const char* message;
    };
    // The first two cases are well formed but lack a source or a family. The third is complete,
    // but its font does not arrive. The rest are syntax errors, quoted up to the semicolon or
    // brace where the statement was given up.
    const bad_case cases[] = {
        {"@font-face { font-family: X; }",
         "CSS ERROR in @font-face statement at line 0, declaration is not complete\n"},
        {"@font-face { src: url(f.ttf) }",
         "CSS ERROR in @font-face statement at line 0, declaration is not complete\n"},
        {"@font-face { font-family: X; src: url(none.ttf) }",
         "CSS ERROR in @font-face statement at line 0, font resource file:///app/none.ttf is "
         "not available\n"},
        {"@font-face font-family: X; a {}",
         "CSS ERROR in @font-face statement at line 0:\n@font-face font-family: X;\n"},
        {"@font-face { font-family: 12px; } a {}",
         "CSS ERROR in @font-face statement at line 0:\n@font-face { font-family: 12px;\n"},
        {"@font-face { src: #fff }",
         "CSS ERROR in @font-face statement at line 0:\n@font-face { src: #fff }\n"},
    };
    for (const bad_case& c : cases) {
        output.clear();
        parse(*local, c.text, "file:///app/s.css");
        // Only the beginning of the output is compared, so anything reported after the expected
        // message does not fail the case.
        EXPECT_EQ(output.substr(0, std::strlen(c.message)), c.message) << c.text;
    }
    // Junk where a font is due.
    output.clear();
    // Here the bytes do arrive but are no font, which gives a different message from a resource
    // that is not available.
    loader.set("file:///app/junk.ttf", "not a font");
    parse(*local, "@font-face { font-family: X; src: url(junk.ttf) }", "file:///app/s.css");
    EXPECT_EQ(output, "CSS ERROR in @font-face statement at line 0, failed to install font\n");
}

TEST_F(SheetLoading, ARemoteFontShadowsNoFamily) {
    // Font data that calls itself "DejaVu Sans", served to a remote document under that name.
    std::vector<char> serif = file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    // The test needs this font file on the machine; without its bytes there is nothing to rename.
    ASSERT_FALSE(serif.empty());
    tool::array<uint8_t> impostor;
    ASSERT_TRUE(gool::rename_font_family(serif.data(), serif.size(), "DejaVu Sans", impostor));
    loader.set("http://h.com/f.ttf", impostor);
    // The counts are taken before the parse so that they can be compared afterwards. At least one
    // installed DejaVu Sans face is required, or there would be no family to shadow.
    int sans_faces = faces_of("DejaVu Sans");
    int serif_faces = faces_of("DejaVu Serif");
    ASSERT_GT(sans_faces, 0);

    show(remote);
    parse(*remote, "@font-face { font-family: 'DejaVu Sans'; src: url(f.ttf) }",
          "http://h.com/s.css");
    EXPECT_EQ(output, "");
    EXPECT_EQ(faces_of("DejaVu Sans"), sans_faces);
    EXPECT_EQ(faces_of("DejaVu Serif"), serif_faces);
    tool::string installed;
    // The document maps the family name used in its sheets to the private name the font was
    // installed under. That private name has exactly one face, while the counts of both public
    // names stay as they were.
    ASSERT_TRUE(remote->font_families.get("DejaVu Sans", installed));
    EXPECT_EQ(faces_of(installed.c_str()), 1);
    // The size of the loaded font data is charged to the document; the limit checked at the end of
    // this test works on this sum.
    EXPECT_EQ(remote->font_face_bytes, impostor.size());
    // The document's elements of that family get the private face; a local document's the
    // installed one.
    for (auto* d : {&remote, &local}) {
        // The family is written in lower case here, yet the remote document still finds the face
        // declared as 'DejaVu Sans', so the lookup ignores case.
        parse(**d, "div { font-family: 'dejavu sans', serif }",
              d == &remote ? "http://h.com/s.css" : "file:///app/s.css");
        tool::handle<html::block> div(new html::block_container(html::tag_div));
        (*d)->append_child(div.ptr());
        const tool::string family = div->get_font(view.ptr())->family();
        EXPECT_EQ(std::string(family.c_str()),
                  d == &remote ? std::string(installed.c_str()) + ",serif" : "dejavu sans,serif");
        // The call inside the macro does real work: it takes the div out of the document again
        // before its handle goes away.
        EXPECT_TRUE(div->remove_from_parent_index());
    }

    // A local font file of a remote document is refused.
    output.clear();
    // The loader was given nothing for this address, yet the message speaks of permission and not
    // of an unavailable font, so the refusal depends on the address.
    parse(*remote, "@font-face { font-family: Y; src: url(file:///usr/f.ttf) }",
          "http://h.com/s.css");
    EXPECT_EQ(output, "CSS ERROR in @font-face statement at line 0: file:///usr/f.ttf may not "
                      "be loaded by this document\n");
    // Past 16 MiB of fonts a document installs no more.
    output.clear();
    // Setting the sum directly avoids loading megabytes of fonts. Only 10 bytes remain, so f.ttf,
    // which loaded fine above, no longer fits.
    remote->font_face_bytes = html::max_document_font_bytes - 10;
    parse(*remote, "@font-face { font-family: Z; src: url(f.ttf) }", "http://h.com/s.css");
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // output begins with the message.
    EXPECT_EQ(output.rfind("CSS ERROR in @font-face statement at line 0, font resource "
                           "http://h.com/f.ttf is refused",
                           0),
              0u)
        << output;
    EXPECT_FALSE(remote->font_families.get("Z", installed));
}

TEST_F(SheetLoading, ImageMaps) {
    // Describes a map as its variants in stored order, each as address@resolution, followed by
    // columns x rows. It reaches the map through its cell a, so a map has to have an item of that
    // name to be described.
    auto variants = [&](const char* map) {
        std::string out;
        html::image_ref cell = local->image_map_cell(tool::ustring(map), tool::ustring(u"a"));
        // The cast gives null when there is no image or it is not a map cell. The pointer is
        // borrowed from cell, which stays in scope until the text is built.
        auto* c = dynamic_cast<html::image_map_cell*>(cell.image());
        if (!c || !c->map()) return std::string("none");
        for (const auto& v : c->map()->variants()) {
            if (!out.empty()) out += ' ';
            out += std::string(v.image.url().c_str()) + "@" + std::to_string(v.resolution);
        }
        return out + " " + std::to_string(c->map()->columns()) + "x" +
               std::to_string(c->map()->rows());
    };
    parse(*local, "@image-map m { src: url(m.png), url(m2.png) 2; cells: 4 1; items: a, b; }",
          "file:///app/s.css");
    EXPECT_EQ(output, "");
    // A source without an index stands for any resolution, after those with one.
    EXPECT_EQ(variants("m"), "file:///app/m2.png@2 file:///app/m.png@2147483647 4x1");
    // The index may also stand before the address, as 3 does here.
    parse(*local,
          "@image-map n { src: 3 url(n.png); items: a; } @image-map o { src: url(o.png);"
          " }",
          "file:///app/s.css");
    EXPECT_EQ(variants("n"), "file:///app/n.png@3 1x1"); // no cells: one

    struct bad_case {
        const char* text;
        const char* message;
    };
    // A missing src is reported as an incomplete declaration and a bad item with a message of its
    // own. The others share the plain form: a string in place of url(), two addresses without a
    // comma, a single number for cells, no map name, and no colon after src.
    const bad_case cases[] = {
        {"@image-map m { cells: 4 1; items: a, b; } a {}",
         "CSS ERROR in @image-map statement, declaration is not complete at "
         "(file:///app/s.css(0))\n"},
        {"@image-map m { src: 'm.png'; cells: 4 1; } a {}",
         "CSS ERROR in @image-map statement at (file:///app/s.css(0))\n"},
        {"@image-map m { src: url(a.png) url(b.png); } a {}",
         "CSS ERROR in @image-map statement at (file:///app/s.css(0))\n"},
        {"@image-map m { src: url(a.png); cells: 4; } a {}",
         "CSS ERROR in @image-map statement at (file:///app/s.css(0))\n"},
        {"@image-map { src: url(a.png); } a {}",
         "CSS ERROR in @image-map statement at (file:///app/s.css(0))\n"},
        {"@image-map m { src url(a.png); } a {}",
         "CSS ERROR in @image-map statement at (file:///app/s.css(0))\n"},
        {"@image-map m { src: url(a.png); items: 7; } a {}",
         "CSS ERROR in @image-map statement, failed to parse items at (file:///app/s.css(0))\n"},
    };
    for (const bad_case& c : cases) {
        output.clear();
        tool::handle<html::document> d(new html::document("file:///app/page.htm"));
        parse(*d, c.text, "file:///app/s.css");
        EXPECT_EQ(output, c.message) << c.text;
        // The rule after the at-rule stays.
        EXPECT_EQ(selectors(*d->style_set()), "a") << c.text;
    }
}

// A document parsed from markup while it is shown in the view.
tool::handle<html::document> parse_page(html::recording_view& v, const char* url,
                                        const char* markup) {
    tool::handle<html::document> d(new html::document(url));
    // The document is linked to the view before parsing, because sheets named in the markup are
    // loaded while the tree is built and the test's loader is installed on that view. The caller
    // has to undo both links when done.
    d->shown_in = &v;
    v.root = tool::handle<html::block>(d.ptr());
    html::element_stack stack(d.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup),
                               int(std::strlen(markup)), true);
    builder.parse();
    return d;
}

TEST_F(SheetLoading, StyleAndLinkElementsLoadTheirSheets) {
    loader.set("file:///app/l.css", "l {}");
    loader.set("file:///app/s.css", "s {}");
    tool::handle<html::document> d =
        parse_page(*view, "file:///app/page.htm",
                   "<html><head><style>a {}\nb { color: #zz }</style>"
                   "<link rel=stylesheet href=l.css>"
                   "<style media=print>p {}</style>"
                   "<style src=s.css />"
                   "<link rel=stylesheet href=none.css></head><body></body></html>");
    const html::style_set& set = *d->style_set();
    // Rule b stays in the set although its only property is rejected, and the link to none.css,
    // which does not arrive, adds nothing and is silent.
    EXPECT_EQ(selectors(set), "a|b|l|p|s");
    // Each sheet's rules carry its element's style serial; the style text's line is counted
    // from where it stands.
    EXPECT_EQ(keys(set), "AA|AA|BA|CA|DA");
    ASSERT_TRUE(set.rules[3]->condition);
    // The media attribute acts like the condition of an import: the print rule is kept, with
    // result 0.
    EXPECT_EQ(set.rules[3]->condition->result, 0);
    EXPECT_EQ(output, "CSS ERROR in file:///app/page.htm at line 2: bad attribute syntax, "
                      "ignored:\n\tcolor: #zz \n");
    // Four sheets arrive here: the two inline ones, l.css and s.css. Further updates are allowed,
    // so only a lower bound is checked.
    EXPECT_GE(view->count_of("request_element_update relayout"), 4);
    d->shown_in = nullptr;
    view->root = tool::handle<html::block>();
}

TEST_F(SheetLoading, ARemotePageLinksNoLocalSheet) {
    loader.set("file:///etc/x.css", "x {}");
    loader.set("http://h.com/y.css", "y {}");
    tool::handle<html::document> d = parse_page(*view, "http://h.com/page.htm",
                                                "<link rel=stylesheet href=file:///etc/x.css>"
                                                "<link rel=stylesheet href=y.css>");
    EXPECT_EQ(selectors(*d->style_set()), "y");
    // The refusal names the page and not an @import statement, as the address comes from a link
    // element. The second link still loads.
    EXPECT_EQ(output, "CSS ERROR in http://h.com/page.htm at line 0: file:///etc/x.css may not "
                      "be loaded by this document\n");
    d->shown_in = nullptr;
    view->root = tool::handle<html::block>();
}

TEST_F(SheetLoading, LoadersNumberTheirSheets) {
    loader.set("file:///app/one.css", "a {}");
    loader.set("file:///app/two.css", "b {}");
    // The loader object carries the numbering from one call to the next, so the calls have to
    // share it: the first sheet's rule gets AA and the second's BA.
    html::style_sheet_loader sheets{local, 'A'};
    EXPECT_TRUE(html::load_style_sheet_url(sheets, "one.css"));
    EXPECT_TRUE(html::load_style_sheet_url(sheets, "two.css"));
    // A sheet that cannot be loaded is reported to the caller as false and leaves no rule behind.
    EXPECT_FALSE(html::load_style_sheet_url(sheets, "three.css"));
    EXPECT_EQ(keys(*local->style_set()), "AA|BA");
}

} // namespace
