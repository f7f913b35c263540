// The URL record (parse, compose, path parts, combine, relative texts), escaping, link targets
// and the RFC 3986 resolver behind combine_url.
#include "core/tool_url.h"

#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using tool::url;

std::string str(const tool::string& s) {
    return std::string(s.c_str(), size_t(s.length()));
}

std::string utf8(const tool::ustring& s) {
    return str(tool::to_utf8(s));
}

struct parse_case {
    const char* text;
    const char* scheme;
    bool authority;
    const char* host;
    int port;
    int default_port;
    const char* path;
    const char* anchor;
    const char* query;
    const char* user;
    const char* password;
};

TEST(Url, ParseTable) {
    const parse_case cases[] = {
        {"C:\\docs\\a.htm#x", "file", false, "", 0, 0, "C:/docs/a.htm", "x", "", "", ""},
        {"c:/a?b#c", "file", false, "", 0, 0, "c:/a?b", "c", "", "", ""}, // no query split
        {"http://Host:8080/A/b.html?q=1#top", "http", true, "host", 8080, 80, "/A/b.html", "",
         "q=1#top", "", ""},
        {"x.html#a?b", "", false, "", 0, 0, "x.html", "a", "b", "", ""},
        {"http://host", "http", true, "host", 80, 80, "/", "", "", "", ""},
        {"https://host", "https", true, "host", 443, 443, "/", "", "", "", ""},
        {"ftp://host", "ftp", true, "host", 21, 21, "/", "", "", "", ""},
        {"svn://host", "svn", true, "host", 3690, 3690, "", "", "", "", ""},
        {"socks://h", "socks", true, "h", 1080, 1080, "", "", "", "", ""},
        {"gopher://h/1x", "gopher", true, "h", 70, 70, "/1x", "", "", "", ""},
        {"http://host:0/", "http", true, "host", 80, 80, "/", "", "", "", ""},
        {"http://host:abc/", "http", true, "host", 80, 80, "/", "", "", "", ""},
        {"http://host:12ab/", "http", true, "host", 12, 80, "/", "", "", "", ""},
        {"http://h:99999999999/", "http", true, "h", INT_MAX, 80, "/", "", "", "", ""},
        {"http://user:secret@Host/x", "http", true, "host", 80, 80, "/x", "", "", "user", "secret"},
        {"http://user@host/", "http", true, "host", 80, 80, "/", "", "", "user", ""},
        {"http://a@b@c/", "http", true, "c", 80, 80, "/", "", "", "a@b", ""},
        {"http://[::1]:8080/x", "http", true, "[::1]", 8080, 80, "/x", "", "", "", ""},
        {"http://[::1]/x", "http", true, "[::1]", 80, 80, "/x", "", "", "", ""},
        {"data:text/plain,a#b?c", "data", false, "", -1, -1, "text/plain,a#b?c", "", "", "", ""},
        {"URN:isbn:123", "urn", false, "", 0, 0, "isbn:123", "", "", "", ""},
        {"url:HTTP://h/p", "http", true, "h", 80, 80, "/p", "", "", "", ""},
        {"localhost:8080/x", "localhost", false, "", 0, 0, "8080/x", "", "", "", ""},
        {"mailto:a@b.org", "mailto", false, "", 0, 0, "a@b.org", "", "", "", ""},
        {"file:///c:/x", "file", true, "", 0, 0, "c:/x", "", "", "", ""},
        {"file://///srv/x", "file", true, "", 0, 0, "//srv/x", "", "", "", ""},
        {"file:////srv/x", "file", true, "", 0, 0, "//srv/x", "", "", "", ""},
        {"file:///c:/x?y#z", "file", true, "", 0, 0, "c:/x?y", "z", "", "", ""},
        {"//host/p", "", true, "host", 0, 0, "/p", "", "", "", ""},
        {"/a/b?x#y", "", false, "", 0, 0, "/a/b", "", "x#y", "", ""},
        {"http://h?q", "http", true, "h?q", 80, 80, "/", "", "", "", ""}, // authority ends at "/"
        {":x", "", false, "", 0, 0, ":x", "", "", "", ""},
        {"", "", false, "", 0, 0, "", "", "", "", ""},
    };
    for (const parse_case& c : cases) {
        url u(c.text);
        EXPECT_EQ(str(u.scheme), c.scheme) << c.text;
        EXPECT_EQ(u.has_authority, c.authority) << c.text;
        EXPECT_EQ(str(u.host), c.host) << c.text;
        EXPECT_EQ(u.port, c.port) << c.text;
        EXPECT_EQ(u.default_port, c.default_port) << c.text;
        EXPECT_EQ(str(u.path), c.path) << c.text;
        EXPECT_EQ(str(u.anchor), c.anchor) << c.text;
        EXPECT_EQ(str(u.query), c.query) << c.text;
        EXPECT_EQ(str(u.user), c.user) << c.text;
        EXPECT_EQ(str(u.password), c.password) << c.text;
    }
    EXPECT_EQ(str(url("C:\\docs\\a.htm#x").source), "C:/docs/a.htm#x");
    url empty(nullptr);
    EXPECT_TRUE(empty.source.is_empty());
}

TEST(Url, ParseAfterClearStartsAfresh) {
    url u("http://user:pw@host:81/a?b#c");
    u.parse("x");
    EXPECT_TRUE(u.scheme.is_empty());
    EXPECT_TRUE(u.host.is_empty());
    EXPECT_TRUE(u.user.is_empty());
    EXPECT_TRUE(u.password.is_empty());
    EXPECT_EQ(u.port, 0);
    EXPECT_FALSE(u.has_authority);
    EXPECT_EQ(str(u.path), "x");
}

TEST(Url, Compose) {
    const struct {
        const char* text;
        const char* composed;
    } cases[] = {
        {"http://host:8080/a", "http://host:8080/a"},
        {"http://host:80/a", "http://host/a"},
        {"http://Host:8080/A/b.html?q=1#top", "http://host:8080/A/b.html?q=1#top"},
        {"data:text/plain,a#b?c", "data:text/plain,a#b?c"},
        {"x.html#a?b", "file://x.html#a?b"},
        {"mailto:a@b.org", "mailto:a@b.org"},
        {"http://user:secret@host/x", "http://host/x"}, // credentials are never written
        {"ws://h:9000/x", "ws://h:9000/x"},             // a port outside the table is kept
        {"svn://host", "svn://host/"},
        {"URN:isbn:123", "urn:isbn:123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(url(c.text).to_string()), c.composed) << c.text;
    EXPECT_EQ(str(url("http://h/a/b.html#x?y").to_string(true)), "/a/b.html#x?y");
}

TEST(Url, PathAndQueryLeavesTheFragmentOut) {
    EXPECT_EQ(str(url("http://h/a?x=1#top").path_and_query()), "/a?x=1");
    EXPECT_EQ(str(url("http://h/a?x=1").path_and_query()), "/a?x=1");
    EXPECT_EQ(str(url("http://h/a#top").path_and_query()), "/a");
    EXPECT_EQ(str(url("http://h").path_and_query()), "/");
}

TEST(Url, UsableAndLocal) {
    EXPECT_TRUE(url("http://h/x").is_usable());
    EXPECT_TRUE(url("data:,x").is_usable());
    EXPECT_TRUE(url("c:/x").is_usable());
    EXPECT_FALSE(url("a/b.html").is_usable());
    EXPECT_FALSE(url("//h/x").is_usable());
    EXPECT_TRUE(url("a/b.html").is_local_file());
    EXPECT_TRUE(url("file:///c:/x").is_local_file());
    EXPECT_FALSE(url("http://h/x").is_local_file());
    EXPECT_FALSE(url("").is_local_file());
}

TEST(Url, PathParts) {
    const struct {
        const char* path;
        const char* dir;
        const char* filename;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/a/b/c.tar.gz", "/a/b/", "c.tar.gz", "c.tar", "gz"},
        {"/a/.hidden", "/a/", ".hidden", ".hidden", ""},
        {"/a/b/", "/a/b/", "", "", ""},
        {"/b.html", "", "/b.html", "/b", "html"},
        {"noext", "", "noext", "noext", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        url u;
        u.path = c.path;
        EXPECT_EQ(str(u.dir()), c.dir) << c.path;
        EXPECT_EQ(str(u.filename()), c.filename) << c.path;
        EXPECT_EQ(str(u.name()), c.name) << c.path;
        EXPECT_EQ(str(u.ext()), c.ext) << c.path;
    }
}

TEST(Url, NormalizePath) {
    const struct {
        const char* path;
        const char* normal;
    } cases[] = {
        {"/a/./b/../c/", "/a/c/"},
        {"a//b", "a/b"},
        {"/..", "/"},
        {"/a/../", "/"},
        {"../x", "x"},
        {"/", "/"},
        {"./", ""},
        {"/a/b/../../../c", "/c"},
        {"c:/x/../y", "c:/y"},
        {"", ""},
        {"/a/...", "/a/..."},
    };
    for (const auto& c : cases) {
        url u;
        u.path = c.path;
        tool::normalize_path(u);
        EXPECT_EQ(str(u.path), c.normal) << c.path;
    }
}

TEST(Url, Combine) {
    const struct {
        const char* base;
        const char* relative;
        const char* combined;
    } cases[] = {
        {"http://host:8080/a/", "b.html", "http://host:8080/a/b.html"},
        {"http://h/a/", "../../x", "http://h/x"},
        {"http://h/a/b.html", "", "http://h/a/"},
        {"http://h/b.html", "", "http://h/"},
        {"http://h/a/b.html", "/abs/./p/../q", "http://h/abs/q"},
        {"http://h/a/b.html", "c/d.html#s", "http://h/a/c/d.html#s"},
        {"http://h/a/b.html", "http://other/x", "http://other/x"}, // absolute: unchanged
        {"http://h/a/b.html", "ftp:x", "ftp:x"},                   // another scheme: unchanged
        {"http://h/a/b.html", "http:x", "http://h/a/x"},
        {"http://u:p@h/a/", "b", "http://h/a/b"},
        {"file:///c:/doc/index.htm", "../img/a.png", "file:c:/img/a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(tool::combine_url_texts(c.base, c.relative)), c.combined)
            << c.base << " + " << c.relative;

    url relative("b");
    relative.combine(url("http://u:p@h/a/"));
    EXPECT_TRUE(relative.user.is_empty());
    EXPECT_TRUE(relative.password.is_empty());
    url empty;
    empty.combine(url("http://h/b.html"));
    EXPECT_TRUE(empty.path.is_empty());
}

TEST(Url, CommonPathPrefix) {
    const struct {
        const char* a;
        const char* b;
        int prefix;
    } cases[] = {
        {"/a/d.html", "/a/b/c.html", 2},
        {"/a/b", "/a/b/c.html", 4},
        {"/a/b/c.html", "/a/b", 4},
        {"/A/B", "/a/b", 4},
        {"/x", "/a", 0},
        {"/ab", "/ac", 0},
        {"/a\\b", "/a\\c", 2},
        {"", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool::url_common_path_prefix(c.a, c.b), c.prefix) << c.a << " " << c.b;
}

TEST(Url, MakeRelative) {
    const struct {
        const char* base;
        const char* target;
        const char* relative;
    } cases[] = {
        {"http://h/a/b/c.html", "http://h/a/d.html", "../d.html"},
        {"http://h/a/b/c.html", "http://h/A/d.html", "../d.html"},
        {"http://h/a/b/c.html", "http://h/a/b/c.html", ""},
        {"http://h/a/b/c.html", "http://h/a/b/c.html#x?y", "#x?y"},
        {"http://h/a/b/c.html", "http://h/a/b/", "."},
        {"http://h/a/b/x.html", "http://h/a/b/c/d.html", "c/d.html"},
        {"http://h/a/b.html", "http://h/x/y.html", "/x/y.html"},
        {"http://h/a/b.html", "http://h/", ""},
        {"http://h/a/b.html", "http://other/a/d.html", "http://other/a/d.html"},
        {"http://h/a/b.html", "https://h/a/d.html", "https://h/a/d.html"},
        {"http://h:81/a/b.html", "http://h/a/d.html", "http://h/a/d.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(url(c.base).make_relative(url(c.target))), c.relative)
            << c.base << " -> " << c.target;
}

TEST(UrlText, Escape) {
    EXPECT_EQ(str(tool::url_escape_utf8("a b+c", false, false)), "a%20b+c");
    EXPECT_EQ(str(tool::url_escape_utf8("a b+c", true, false)), "a+b%2Bc");
    EXPECT_EQ(str(tool::url_escape_utf8("100%", false, false)), "100%");
    EXPECT_EQ(str(tool::url_escape_utf8("x\\y", false, true)), "x/y");
    EXPECT_EQ(str(tool::url_escape_utf8("x\\y", false, false)), "x%5Cy");
    EXPECT_EQ(str(tool::url_escape_utf8("?a=1&b=#@", false, false)), "?a=1&b=#@");
    EXPECT_EQ(str(tool::url_escape_utf8("\xC3\xA9<>\x7F", false, false)), "%C3%A9%3C%3E%7F");
    EXPECT_EQ(str(tool::url_escape_utf8(nullptr, false, false)), "");
    EXPECT_EQ(str(tool::url_escape(u"a \u00e9\\b", true)), "a%20%C3%A9/b");
    EXPECT_EQ(str(tool::url_escape(u"\U0001F600", false)), "%F0%9F%98%80");
}

TEST(UrlText, Unescape) {
    EXPECT_EQ(utf8(tool::url_unescape("%41%%42")), "A%42");
    EXPECT_EQ(utf8(tool::url_unescape("%E2%82%AC")), "\xE2\x82\xAC");
    EXPECT_EQ(utf8(tool::url_unescape("a+b%20c")), "a+b c");
    EXPECT_EQ(utf8(tool::url_unescape("%4")), "\x04"); // what digits there are, then the end
    EXPECT_EQ(utf8(tool::url_unescape("a%")), "a");
    EXPECT_EQ(utf8(tool::url_unescape("%4G!")), "\x04!"); // digits as far as they go
    tool::ustring none = tool::url_unescape("%GGx");      // no digits: the byte 0
    ASSERT_EQ(none.length(), 2);
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(none[1], u'x');
    EXPECT_TRUE(tool::url_unescape(nullptr).is_empty());
}

TEST(UrlText, SafeCharactersAndEscapingTest) {
    for (int c = 0; c < 256; ++c) {
        bool expected = c < 128 &&
                        (std::isalnum(c) ||
                         std::string("/:$-_.!*'(),?&=@#%").find(char(c)) != std::string::npos) &&
                        c != 0;
        EXPECT_EQ(tool::is_url_safe_char(char(c)), expected) << c;
        EXPECT_EQ(tool::is_url_safe_wchar(char16_t(c)), expected) << c;
    }
    EXPECT_FALSE(tool::is_url_safe_wchar(u'\u00e9'));
    EXPECT_FALSE(tool::url_needs_escaping(tool::ustring()));
    EXPECT_FALSE(tool::url_needs_escaping(tool::ustring(u"data:text/plain,a b")));
    EXPECT_TRUE(tool::url_needs_escaping(tool::ustring(u"DATA:text/plain,a b")));
    EXPECT_TRUE(tool::url_needs_escaping(tool::ustring(u"http://h/a b")));
    EXPECT_TRUE(tool::url_needs_escaping(tool::ustring(u"http://h/\u00e9")));
    EXPECT_FALSE(tool::url_needs_escaping(tool::ustring(u"http://h/a?b=1&c=%20#x")));
}

TEST(UrlText, AutoLinkTargets) {
    const struct {
        const char16_t* text;
        bool bare_host;
        const char* target; // null: no link
    } cases[] = {
        {u"http://www.x.org/a/b.html?x=1#top", false, "http://www.x.org/a/b.html?x=1#top"},
        {u"HTTPS://X.ORG", false, "HTTPS://X.ORG"},
        {u"ftp://10.0.0.1:21/pub", false, "ftp://10.0.0.1:21/pub"},
        {u"user@host.org", false, "mailto:user@host.org"},
        {u"MailTo:user@host.org", false, "MailTo:user@host.org"},
        {u"www.x.org", false, "http://www.x.org"},
        {u"WWW.x.org/a/b", false, "http://WWW.x.org/a/b"},
        {u"ftp.x.org/pub", false, "ftp://ftp.x.org/pub"},
        {u"x.org", false, nullptr},
        {u"x.org", true, "http://x.org"},
        {u"hello", true, "http://hello"},
        {u"http://x.org/a b", false, nullptr},
        {u"!!", true, nullptr},
        {u"", true, nullptr},
    };
    for (const auto& c : cases) {
        tool::ustring out(u"stale");
        bool linked = tool::make_auto_link_url(tool::ustring(c.text), out, c.bare_host);
        std::string label = utf8(tool::ustring(c.text));
        EXPECT_EQ(linked, c.target != nullptr) << label;
        EXPECT_EQ(utf8(out), c.target ? c.target : "") << label;
    }
}

// RFC 3986, section 5.4: every normal and abnormal example against its base.
TEST(CombineUrl, Rfc3986Examples) {
    const char* base = "http://a/b/c/d;p?q";
    const struct {
        const char* reference;
        const char* target;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // abnormal examples
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(tool::combine_url(base, c.reference)), c.target) << c.reference;
}

TEST(CombineUrl, EngineCases) {
    EXPECT_EQ(str(tool::combine_url("file:///C:/doc/index.htm", "../img/a.png")),
              "file:///C:/img/a.png");
    EXPECT_EQ(str(tool::combine_url("file:///C:/doc/index.htm", "img\\a.png")),
              "file:///C:/doc/img/a.png");
    EXPECT_EQ(str(tool::combine_url("file:///C:/doc/index.htm", "..\\img\\a.png")),
              "file:///C:/img/a.png");
    EXPECT_EQ(str(tool::combine_url("http://h/a/b", "data:text/plain,a/../b")),
              "data:text/plain,a/../b");
    EXPECT_EQ(str(tool::combine_url("http://h/a/b", "DATA:,x\\y")), "DATA:,x\\y");
    EXPECT_EQ(str(tool::combine_url("http://a", "g")), "http://a/g");
    EXPECT_EQ(str(tool::combine_url("", "a/./b")), "a/b");
    EXPECT_EQ(str(tool::combine_url("http://h/x", "1a:b")), "http://h/1a:b"); // not a scheme
    // No length limit: a reference of 10000 characters resolves whole.
    std::string segment(10000, 'x');
    EXPECT_EQ(str(tool::combine_url("http://h/a/b", segment.c_str())), "http://h/a/" + segment);
}

} // namespace
