// Element.request through a windowless instance against the HTTP test server: JSON answers read
// as data, binary answers as Bytes, the synchronous time-out, JSON and multipart bodies as the
// server's own parsers read them, callbacks, and "vantle:" URLs against the script base folder.
#include "script_view_fixture.h"

#include "tests/support/http_server.h"

#include "net/cabinet.h"
#include "tests/support/engine_environment.h"
#include "tests/support/png_io.h"
#include "view/xview.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using script_dom_test::script_view;

// The initializer runs before main, so the environment is registered by the time googletest starts
// and is set up ahead of the first test. Googletest owns the object and deletes it; the pointer
// must not be freed here.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// The function mark is the trap for answers run as code: calling it turns ran to true, which the
// tests can read afterwards.
const char* const page = R"(<html><body><p id="p">x</p>
<script type="text/quarl">var ran = false; function mark() { ran = true; return 1; }</script>
</body></html>)";

// Widens byte by byte, one UTF-16 unit for each char, so only ASCII text comes through unchanged.
// A UTF-8 sequence of two bytes would become two wrong units.
std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class ElementRequests : public script_view {
protected:
    // The server is checked before the page loads, since eval_with dereferences it. A fatal
    // failure here makes googletest skip the test body.
    void SetUp() override {
        script_view::SetUp();
        server = test_net::server();
        ASSERT_NE(server, nullptr);
        load(page);
    }
    // The script expression with URL standing for the quoted URL of the server path.
    std::string eval_with(const std::string& path, const std::string& expression) {
        // The path goes into a script string literal as it is, so quotes in a body have to be
        // passed through query_escaped first. Only the first URL in the expression is replaced:
        // "request(0, #get, URL)" gets the quoted address as its last argument, and an expression
        // without URL runs unchanged.
        std::string quoted = "\"" + server->plain(path) + "\"";
        std::string text = expression;
        size_t at = text.find("URL");
        if (at != std::string::npos) text.replace(at, 3, quoted);
        return eval(wide(text));
    }
    const test_net::http_server* server = nullptr;
};

TEST_F(ElementRequests, JsonAnswersAreDataOnly) {
    std::string body = test_net::query_escaped("{\"a\": 1, \"b\": [2, 3]}");
    // A synchronous request answers the status and the body, taken apart by the destructuring. The
    // body arrives already parsed, so the element at 1 of b, [2, 3], is the number 3.
    EXPECT_EQ(eval_with("/text?type=application/json&body=" + body,
                        "var (status, answer) = self[#p].request(5000, #get, URL); "
                        "status + \" \" + typeof answer + \" \" + answer[\"b\"][1]"),
              "200 object 3");
    // An answer that holds a call is not run.
    std::string call = test_net::query_escaped("{\"a\": mark()}");
    // What the request answers to such a body is left open: the result is only printed on failure,
    // and the variable ran decides the test.
    std::string result =
        eval_with("/text?type=application/json&body=" + call, "self[#p].request(5000, #get, URL)");
    EXPECT_EQ(eval(u"ran"), "false") << result;
}

TEST_F(ElementRequests, BinaryAnswersAreBytes) {
    // The content type sent by the server selects the Bytes object and is kept as its type; n=16
    // comes back as its length.
    EXPECT_EQ(eval_with("/bytes?n=16&type=image/png",
                        "var (s, b) = self[#p].request(5000, #get, URL); "
                        "typeof b + \" \" + b.type + \" \" + b.length"),
              "Bytes image/png 16");
}

TEST_F(ElementRequests, TextAnswersAreStreams) {
    // A text body is not handed over as a string but as a stream that is read line by line.
    EXPECT_EQ(eval_with("/text?body=hello", "var (s, t) = self[#p].request(5000, #get, URL); "
                                            "t.readln()"),
              "hello");
}

TEST_F(ElementRequests, ASynchronousRequestTimesOut) {
    // With a time-out of 0 the call cannot wait for an answer asked for with ms=100, so it raises
    // instead of answering a status.
    EXPECT_EQ(eval_with("/slow?ms=100", "self[#p].request(0, #get, URL)"), "error 31");
    EXPECT_NE(errors().find("time is over to complete the request"), std::string::npos) << errors();
}

TEST_F(ElementRequests, JsonBodiesReadBackExactly) {
    // The literal is written in the order n, text, sym, none, list, but the answer lists the
    // members by name. A symbol arrives as a string and undefined as null, so neither kind
    // survives the trip through JSON.
    EXPECT_EQ(
        eval_with("/json",
                  "var (s, t) = self[#p].request(5000, #json, URL, "
                  "{ n: 1e-7, text: \"q\\\"\\n\", sym: #blue, none: undefined, list: [1, 2.5] }); "
                  "t.readln()"),
        "{\"list\": [1, 2.5], \"n\": 1e-07, \"none\": null, \"sym\": \"blue\", "
        "\"text\": \"q\\\"\\n\"}");
    // An object that holds itself has no finite JSON text, so the call has to end in an error. The
    // data: URL keeps the HTTP server out of this check.
    EXPECT_EQ(eval(u"var cyclic = {}; cyclic.self = cyclic; "
                   u"self[#p].request(50, #json, \"data:,x\", cyclic)"),
              "error 31");
}

TEST_F(ElementRequests, ABytesParameterIsAFilePart) {
    // One Bytes value among the parameters goes out as a file part, with its name and type as the
    // file name and content type. The loop compares with undefined by !==, so an empty line does
    // not end the reading, and the lines are joined with "|" for the searches below.
    std::string answer = eval_with(
        "/form", "var data = new Bytes(3); data[0] = 65; data[1] = 66; data[2] = 67; "
                 "data.name = \"f.bin\"; data.type = \"image/x-test\"; "
                 "var (s, t) = self[#p].request(5000, #post-data, URL, { field: 7, file: data }); "
                 "var all = \"\"; var line; while ((line = t.readln()) !== undefined) "
                 "all += line + \"|\"; all");
    // The data is shown in hexadecimal: the bytes 65, 66, 67 are 414243. Searching for a substring
    // leaves the order of the parts open.
    EXPECT_NE(answer.find("name file|filename f.bin|type image/x-test|data 414243"),
              std::string::npos)
        << answer;
    // The number 7 is sent as its text, the character "7", hence the single byte 37.
    EXPECT_NE(answer.find("name field|type text/plain; charset=utf-8|data 37"), std::string::npos)
        << answer;
}

TEST_F(ElementRequests, CallbacksGetTheAnswerAndTheStatus) {
    std::string body = test_net::query_escaped("{\"k\": 5}");
    // A function in place of the time-out makes the request asynchronous: the call answers true at
    // once. The callback takes the answer before the status, the reverse of the destructured pair,
    // and runs with the element as this.
    EXPECT_EQ(eval_with("/text?type=application/json&body=" + body,
                        "var got = []; self[#p].request(function(answer, status) { "
                        "got.push(status, answer[\"k\"], this.id); }, #get, URL)"),
              "true");
    // The callback arrives only while the view handles its events, so the loop pumps them until
    // got is filled. The bound of 5000 steps lets a lost callback fail the next check instead of
    // hanging the test.
    for (int step = 0; step < 5000 && eval(u"got.length") == "0"; ++step)
        eval(u"view.doEvent(#nowait)");
    EXPECT_EQ(eval(u"got.join(\",\")"), "200,5,p");
    // An element that was never put into a document cannot send a request; it answers false and
    // raises nothing.
    EXPECT_EQ(eval(u"(new Element(#div)).request(null, #get, \"data:,x\")"), "false");
}

TEST_F(ElementRequests, VantleUrlsResolveInTheScriptBaseFolder) {
    view()->set_script_base_url(tool::string("file://") + VANTLE_TEST_DATA + "/script_dom/");
    check_values({
        {u"var (s1, a) = self[#p].request(500, #get, \"vantle:/lib/first.q\"); a.readln() != "
         u"undefined",
         "true"},
        {u"var (s2, b) = self[#p].request(500, #get, \"vantle:lib/first.q\"); "
         u"var (s4, b2) = self[#p].request(500, #get, \"vantle:/lib/first.q\"); "
         u"b.readln() == b2.readln()",
         "true"},
        {u"var (s3, c) = self[#p].request(500, #get, \"vantle://lib/first.q\"); c.readln() != "
         u"undefined",
         "true"},
        {u"var (s5, d) = self[#p].request(500, #get, \"vantle:list.html\"); d.readln() !== "
         u"undefined",
         "true"},
        // Out of the base folder: nothing is fetched.
        {u"var (s6, e) = self[#p].request(500, #get, \"vantle:../script_dom/list.html\"); "
         u"e.readln()",
         "undefined"},
    });
}

// A zip archive fetched as a local file answers its start page, and with "#" and an item path
// that item; an archive with neither fails the request.
TEST_F(ElementRequests, ArchivesAnswerTheirStartPageOrItem) {
    // Named per process: the collector-stress build of this test runs at the same time.
    std::string own = std::to_string(getpid());
    std::string zip = test_support::output_path("requests_archive_" + own + ".zip");
    std::string empty_zip = test_support::output_path("requests_other_" + own + ".zip");
    // The shell sees the Python source in double quotes, which is why the source itself uses
    // single quotes only. The two paths follow as sys.argv[1] and sys.argv[2] in single quotes, so
    // they may hold spaces but no single quote.
    std::string command = "python3 -c \"import zipfile, sys\n"
                          "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                          "  z.writestr('index.htm', 'start page')\n"
                          "  z.writestr('sub/item.txt', 'the item')\n"
                          "with zipfile.ZipFile(sys.argv[2], 'w') as z:\n"
                          "  z.writestr('other.txt', 'no start page')\" '" +
                          zip + "' '" + empty_zip + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string url = "file://" + zip;
    // The URL names the archive alone, and index.htm inside it is chosen as the start page.
    EXPECT_EQ(eval(wide("var (a1, start) = self[#p].request(500, #get, \"" + url +
                        "\"); start.readln()")),
              "start page");
    EXPECT_EQ(eval(wide("var (a2, item) = self[#p].request(500, #get, \"" + url +
                        "#sub/item.txt\"); item.readln()")),
              "the item");
    // The only item is other.txt, which is no start page, so there is no line to read.
    EXPECT_EQ(eval(wide("var (a3, none) = self[#p].request(500, #get, \"file://" + empty_zip +
                        "\"); none.readln()")),
              "undefined");
    tool::cabinet::clear();
    // The names carry the process id, so a later run would normally not overwrite these files;
    // they have to be removed here.
    std::remove(zip.c_str());
    std::remove(empty_zip.c_str());
}

} // namespace
