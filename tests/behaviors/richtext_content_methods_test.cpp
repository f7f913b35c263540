// The rich-text editor's content methods by name on a page's editor: HTML text loaded as UTF-8
// and answered by the load, a large manual's round trip, the content map with a pasted picture
// and its restoration, pending resources, the style-rule report, and the file and local-image
// powers of a page from the test HTTP server against the same page from a file.
#include "tests/behaviors/behavior_fixtures.h"

#include "tests/support/http_server.h"

#include "api/include/vantle_window.h"
#include "core/tool_utf.h"
#include "dom/html_select.h"
#include "editors/plain_text.h"
#include "editors/richtext_editor.h"
#include "graphics/image_factory.h"
#include "tests/support/png_io.h"
#include "view/clipboard/clipboard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using behavior_test::behavior_window;
using html::block;

const char page[] = R"(<html><body>
<richtext id=rt style="width: 300px; height: 120px" value="<p>Hello</p>"></richtext>
</body></html>)";

tool::value text(const char* utf8) {
    return tool::value::make_string(tool::from_utf8(tool::string(utf8)));
}

std::string utf8_of(const tool::value& v) {
    return tool::to_utf8(v.to_string()).c_str();
}

class RichtextContentMethods : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(page);
        find_editor();
    }
    void TearDown() override {
        (void)html::clipboard_empty();
        for (const std::string& f : files)
            (void)std::remove(f.c_str());
        behavior_window::TearDown();
    }
    void find_editor() {
        editor = nullptr;
        block* e = element();
        ASSERT_NE(e, nullptr);
        editor = behavior_test::behavior_of<richtext_editor>(e);
        ASSERT_NE(editor, nullptr);
    }
    block* element() {
        block* root = v()->root_element();
        if (!root) return nullptr;
        return html::select_first(root, html::wchars(u"#rt", 3));
    }
    // The call's result: "unhandled", "untouched" (undefined) or the value itself.
    tool::value last;
    std::string call(const char* method, std::initializer_list<tool::value> args = {}) {
        std::vector<tool::value> argv(args);
        last = tool::value();
        if (!v()->call_behavior_method(element(), method, argv.data(), int(argv.size()), last))
            return "unhandled";
        if (last.is_undefined()) return "untouched";
        return utf8_of(last);
    }
    std::u16string plain_text() {
        rubric::visitor w(editor->document());
        tool::array<char16_t> out;
        rubric::collect_plain_text(w, out);
        return std::u16string(out.head(), size_t(out.size()));
    }
    std::string temp_file(const char* name) {
        std::string path =
            test_support::output_path(std::string(name) + "_" + std::to_string(::getpid()));
        files.push_back(path);
        return path;
    }
    // PNG bytes of a small picture.
    static tool::array<uint8_t> png_bytes() {
        tool::handle<gool::dib32> picture(new gool::dib32(3, 2));
        picture->clear(0x0000FF00u);
        tool::array<uint8_t> png;
        EXPECT_GT(gool::encode_image(picture.ptr(), png, gool::image_type_png, 0), 0);
        return png;
    }
    void load_remote(const std::string& url) {
        ASSERT_TRUE(v()->load_url(tool::ustring(url.c_str())));
        auto shown = [&] {
            html::document* d = v()->root_element() ? v()->root_element()->get_document() : nullptr;
            return d && std::strncmp(d->url().c_str(), "http:", 5) == 0 && element();
        };
        for (int waited = 0; waited < 10000 && !shown(); waited += 10) {
            run_for(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(shown());
        find_editor();
    }

    richtext_editor* editor = nullptr;
    std::vector<std::string> files;
};

// One argument: the text is UTF-8 whatever its META says; empty text answers the failed load.
TEST_F(RichtextContentMethods, LoadHtmlReadsUtf8AndAnswersTheLoad) {
    const char* marked = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                         "charset=windows-1252\"></head><body><p>caf\xC3\xA9 \xE2\x82\xAC</p>"
                         "</body></html>";
    EXPECT_EQ(call("loadHTML", {text(marked)}), "true");
    EXPECT_EQ(plain_text(), u"caf\u00E9 \u20AC");
    EXPECT_EQ(call("loadHTML", {text(marked), text("http://example.test/dir/page.htm")}), "true");
    EXPECT_EQ(plain_text(), u"caf\u00E9 \u20AC");
    EXPECT_EQ(std::string(editor->document()->base_url().c_str()),
              "http://example.test/dir/page.htm");
    EXPECT_EQ(call("loadHTML", {text("")}), "false");
    EXPECT_EQ(call("loadHTML", {text(""), text("")}), "false");
    EXPECT_EQ(call("loadHTML"), "unhandled");
    EXPECT_EQ(call("loadHTML", {text("a"), text("b"), text("c")}), "unhandled");
    // saveHTML with a mode name and a base; another count is not handled.
    EXPECT_EQ(call("loadHTML", {text("<p>x</p>")}), "true");
    EXPECT_NE(call("saveHTML").find("<p>x</p>"), std::string::npos) << call("saveHTML");
    EXPECT_NE(
        call("saveHTML", {text("http://example.test/"), text("emit-all-images")}).find("<p>x</p>"),
        std::string::npos);
    EXPECT_EQ(call("saveHTML", {text("x")}), "unhandled");
}

// HTML -> model -> HTML of ninja-build's manual keeps every character: the model's text before
// and after equal, the second save the first, and each non-ASCII character of the manual shown.
TEST_F(RichtextContentMethods, AManualsRoundTripKeepsEveryCharacter) {
    std::ifstream in("/usr/share/doc/ninja-build/manual.html", std::ios::binary);
    if (!in) GTEST_SKIP() << "ninja-build's manual is not installed";
    std::stringstream whole;
    whole << in.rdbuf();
    std::string manual = whole.str();
    ASSERT_EQ(call("loadHTML", {text(manual.c_str())}), "true");
    std::u16string first_text = plain_text();
    ASSERT_GT(first_text.size(), 10000u);
    std::string first = call("saveHTML");
    ASSERT_EQ(call("loadHTML", {text(first.c_str())}), "true");
    EXPECT_EQ(plain_text(), first_text);
    EXPECT_EQ(call("saveHTML"), first);
    tool::ustring wide = tool::from_utf8(tool::string(manual.c_str()));
    int non_ascii = 0;
    for (int i = 0; i < wide.length(); ++i) {
        char16_t c = wide[i];
        if (c < 0x80) continue;
        ++non_ascii;
        EXPECT_NE(first_text.find(c), std::u16string::npos) << int(c);
    }
    EXPECT_GT(non_ascii, 0);
}

// A pasted PNG travels in the content map under its cid: name and comes back byte for byte.
TEST_F(RichtextContentMethods, SaveContentWithAPastedPictureAndLoadContentRestoresIt) {
    ASSERT_EQ(call("loadHTML", {text("<p>ab</p>")}), "true");
    tool::handle<gool::dib32> picture(new gool::dib32(3, 2));
    picture->clear(0x000000FFu);
    ASSERT_TRUE(html::clipboard_write_image(picture.ptr()));
    editor->navigate(11, false, true, true);
    ASSERT_TRUE(editor->paste(editor->selection_start(), 0, true));
    ASSERT_NE(call("saveContent", {tool::value::make_bool(true)}), "untouched");
    tool::value map = last;
    ASSERT_TRUE(map.is_map());
    std::string html_text = utf8_of(map.get_item(text("html")));
    EXPECT_EQ(utf8_of(map.get_item(text("text"))), "ab\x01"); // the picture's object mark
    tool::value resources = map.get_item(text("resources"));
    ASSERT_EQ(resources.length(), 1);
    std::string name = utf8_of(resources.get_key(0));
    EXPECT_EQ(name.rfind("cid:", 0), 0u) << name;
    EXPECT_NE(html_text.find("src=\"" + name + "\""), std::string::npos) << html_text;
    tool::value resource = resources.get_element(0);
    EXPECT_EQ(utf8_of(resource.get_item(text("content-type"))), "image/png");
    EXPECT_EQ(utf8_of(resource.get_item(text("content-disposition"))), "image0.png");
    EXPECT_EQ(resource.get_item(text("content-disposition")).units(), 16u);
    EXPECT_EQ(utf8_of(resource.get_item(text("id"))), name);
    tool::value data = resource.get_item(text("data"));
    ASSERT_EQ(data.type(), uint32_t(tool::type_bytes));
    gool::image* stored = editor->document()->resource_by_url(tool::string(name.c_str()));
    ASSERT_NE(stored, nullptr);
    std::string saved_bytes(reinterpret_cast<const char*>(data.get_bytes().start),
                            size_t(data.get_bytes().length));
    EXPECT_EQ(saved_bytes, std::string(reinterpret_cast<const char*>(stored->data.head()),
                                       size_t(stored->data.size())));

    // Another document, then the map again: the picture's bytes are those saved.
    ASSERT_EQ(call("loadHTML", {text("<p>other</p>")}), "true");
    ASSERT_EQ(editor->document()->resource_by_url(tool::string(name.c_str())), nullptr);
    EXPECT_EQ(call("loadContent", {map}), "true");
    EXPECT_EQ(plain_text(), u"ab\x01");
    gool::image* restored = editor->document()->resource_by_url(tool::string(name.c_str()));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(restored->data.head()),
                          size_t(restored->data.size())),
              saved_bytes);
    // The resources were pending only for that load.
    EXPECT_TRUE(editor->pending_resources().is_undefined());
    ASSERT_EQ(call("loadHTML", {text(html_text.c_str())}), "true");
    EXPECT_EQ(editor->document()->resource_by_url(tool::string(name.c_str())), nullptr);
}

TEST_F(RichtextContentMethods, LoadContentRefusesWhatIsNoContentMap) {
    EXPECT_EQ(call("loadContent", {tool::value::make_int(5)}), "unhandled");
    EXPECT_EQ(plain_text(), u""); // the blank document
    tool::value no_html = tool::value::make_map();
    no_html.set_item(text("html"), tool::value::make_int(1));
    ASSERT_EQ(call("loadHTML", {text("<p>kept?</p>")}), "true");
    EXPECT_EQ(call("loadContent", {no_html}), "unhandled");
    EXPECT_EQ(plain_text(), u"");
    tool::value empty = tool::value::make_map();
    empty.set_item(text("html"), text(""));
    EXPECT_EQ(call("loadContent", {empty}), "false");
    EXPECT_EQ(call("loadContent"), "unhandled");
}

// addResource keeps bytes or Base64 text for the loads until loadContent resets them; an entry
// without bytes goes to the view's loader like any other URL.
TEST_F(RichtextContentMethods, AddedResourcesServeLoadsUntilLoadContent) {
    tool::array<uint8_t> png = png_bytes();
    tool::value bytes = tool::value::make_bytes(png.head(), png.size());
    EXPECT_EQ(call("addResource", {text("cid:one"), bytes, text("image/png")}), "untouched");
    EXPECT_EQ(call("addResource", {text("cid:two"), tool::value::make_int(3)}), "untouched");
    EXPECT_EQ(call("addResource", {text("cid:one")}), "unhandled");
    ASSERT_EQ(call("loadHTML", {text("<p><img src=\"cid:one\"><img src=\"cid:two\"></p>")}),
              "true");
    gool::image* one = editor->document()->resource_by_url("cid:one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->data.size(), png.size());
    EXPECT_EQ(editor->document()->resource_by_url("cid:two"), nullptr);
    // loadHTML leaves them pending; Base64 text replaces an entry of the same URL.
    EXPECT_TRUE(editor->pending_resources().is_map());
    EXPECT_EQ(
        call("addResource", {text("cid:two"), text("iVBORw0K"), text("image/png"), text("two")}),
        "untouched");
    tool::value two = editor->pending_resources().get_item(text("cid:two"));
    EXPECT_EQ(two.get_item(text("data")).get_bytes().length, 6);
    EXPECT_EQ(utf8_of(two.get_item(text("id"))), "two");
    EXPECT_EQ(utf8_of(two.get_item(text("content-disposition"))), "cid:two");
    tool::value content = tool::value::make_map();
    content.set_item(text("html"), text("<p>x</p>"));
    EXPECT_EQ(call("loadContent", {content}), "true");
    EXPECT_TRUE(editor->pending_resources().is_undefined());
}

// Rules listed by handle with short selector texts; a rule's properties; a removed rule's
// handle answers undefined.
TEST_F(RichtextContentMethods, StyleRulesAreReportedByHandle) {
    EXPECT_EQ(call("getStyleRules"), "untouched");
    ASSERT_EQ(call("loadHTML", {text("<html><head><style>.note { color: red }\n"
                                     "p.note { font-weight: bold }\np { }\n.note { }</style>"
                                     "</head><body><p class=note>a</p></body></html>")}),
              "true");
    ASSERT_NE(call("getStyleRules"), "untouched");
    tool::value rules = last;
    ASSERT_EQ(rules.length(), 4);
    // The sheet's list is in match order; each selector text once per rule.
    std::vector<std::string> listed;
    int p_note = -1, p_alone = -1;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rules.get_key(i).type(), uint32_t(tool::type_integer));
        listed.push_back(utf8_of(rules.get_element(i)));
        if (listed.back() == "p.note") p_note = i;
        if (listed.back() == "p") p_alone = i;
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{".note", ".note", "p", "p.note"}));
    ASSERT_GE(p_note, 0);
    ASSERT_GE(p_alone, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(rules.get_key(i).get_int(), rules.get_key(j).get_int());
    ASSERT_NE(call("getStyleRule", {rules.get_key(p_note)}), "untouched");
    tool::value rule = last;
    const char* fixed[] = {"seqNo", "selector", "tag", "class", "url", "lineNo"};
    ASSERT_GT(rule.length(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(utf8_of(rule.get_key(i)), fixed[i]);
    EXPECT_EQ(utf8_of(rule.get_item(text("seqNo"))), std::to_string(p_note));
    EXPECT_EQ(utf8_of(rule.get_item(text("selector"))), "p.note");
    EXPECT_EQ(utf8_of(rule.get_item(text("tag"))), "p");
    EXPECT_EQ(utf8_of(rule.get_item(text("class"))), "note");
    EXPECT_EQ(utf8_of(rule.get_item(text("lineNo"))), "2");
    EXPECT_EQ(utf8_of(rule.get_key(6)), "font-weight");
    // A rule that sets nothing: the six fixed entries alone.
    ASSERT_NE(call("getStyleRule", {rules.get_key(p_alone)}), "untouched");
    EXPECT_EQ(last.length(), 6);
    EXPECT_EQ(call("getStyleRule", {text("1")}), "untouched");
    // Another sheet: the old handles name no rule.
    ASSERT_EQ(call("loadHTML", {text("<html><head><style>h1 { color: blue }</style></head>"
                                     "<body><p>b</p></body></html>")}),
              "true");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(call("getStyleRule", {rules.get_key(i)}), "untouched") << i;
    ASSERT_NE(call("getStyleRules"), "untouched");
    EXPECT_EQ(last.length(), 1);
}

// Files and local images from a page of the test HTTP server: refused without the host's
// grant, nothing opened or written; allowed with option 7's file bit, as on a local page.
class RichtextContentPowers : public RichtextContentMethods {
protected:
    // A picture under a file: URL that the script handed in itself, shown in the editor.
    void show_file_picture() {
        tool::array<uint8_t> png = png_bytes();
        ASSERT_EQ(call("addResource",
                       {text("file:///nowhere/dir/pic.png"),
                        tool::value::make_bytes(png.head(), png.size()), text("image/png")}),
                  "untouched");
        ASSERT_EQ(call("loadHTML", {text("<p>a<img src=\"file:///nowhere/dir/pic.png\"></p>")}),
                  "true");
        ASSERT_NE(editor->document()->resource_by_url("file:///nowhere/dir/pic.png"), nullptr);
    }
    // What a page may do with files and local pictures, as "save load embedded disposition".
    std::string powers() {
        std::string saved = temp_file("content_powers.htm");
        std::string out;
        out += call("saveFile", {text(("file://" + saved).c_str())});
        out += std::string(" ") + (access(saved.c_str(), F_OK) == 0 ? "written" : "none");
        std::string source = temp_file("content_powers_source.htm");
        {
            std::ofstream f(source, std::ios::binary);
            f << "<html><body><p>from the file</p></body></html>";
        }
        out += " " + call("loadFile", {text(source.c_str())});
        out += plain_text() == u"from the file" ? " loaded" : " kept";
        show_file_picture();
        std::string saved_html = call("saveHTML", {text(""), text("emit-local-images")});
        out += saved_html.find("text/base64") != std::string::npos ? " embedded" : " none";
        std::string all = call("saveHTML", {text(""), text("emit-all-images")});
        out += all.find("text/base64") != std::string::npos ? " embedded" : " none";
        (void)call("saveContent");
        tool::value entry = last.get_item(text("resources")).get_element(0);
        out += " " + utf8_of(entry.get_item(text("content-disposition")));
        out += entry.get_item(text("data")).is_undefined() ? " nodata" : " data";
        // With content ids the local picture is embedded only where files may be read.
        (void)call("saveContent", {tool::value::make_bool(true)});
        out += " " + std::to_string(last.get_item(text("resources")).length());
        return out;
    }
};

TEST_F(RichtextContentPowers, ALocalPageUsesFilesAndEmbedsLocalPictures) {
    EXPECT_EQ(powers(),
              "true written true loaded embedded embedded file:///nowhere/dir/pic.png data 1");
}

TEST_F(RichtextContentPowers, ARemotePageHasNoFilesUnlessTheHostGrantsThem) {
    ASSERT_NE(test_net::server(), nullptr);
    load_remote(test_net::server()->page(page));
    EXPECT_EQ(powers(), "false none false kept none none pic.png nodata 0");
    v()->remote_script_features = VANTLE_FEATURE_FILE_IO;
    EXPECT_EQ(powers(),
              "true written true loaded embedded embedded file:///nowhere/dir/pic.png data 1");
    v()->remote_script_features = 0;
}

} // namespace
