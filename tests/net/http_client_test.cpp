// The HTTP client against the test server: GETs in parallel, parameters and form bodies,
// content-type acceptance, redirections, odd and broken bodies, size and time limits, HTTPS
// certificates, stopping a loader under running downloads, the synchronous exchange, and
// exchanges in turn to other hosts and users.
#include "loader_fixture.h"
#include "tests/support/http_server.h"

#include "platform/host/host_internet.h"
#include "platform/kernel32/kernel32.h"

#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using html::pump::request;
using test_net::collecting_loader;
using test_net::fetch;
using test_net::make_request;
using test_net::pattern;
using test_net::server;
using test_net::text_of;

// How many answers the server has begun (its /count); -1 when that cannot be read.
int answers_begun(const test_net::http_server* s) {
    auto r = make_request(s->plain("/count"));
    return html::pump::fetch_http_sync(nullptr, *r) ? std::stoi(text_of(*r)) : -1;
}

// Waits until the server has begun `count` answers, for at most `tries` polls 5 ms apart.
void wait_for_answers_begun(const test_net::http_server* s, int count, int tries) {
    for (int i = 0; i < tries && answers_begun(s) < count; ++i)
        Sleep(5);
}

// Takes every finished request of a stopped loader: each must have been delivered once,
// empty and cancelled. Answers how many there were.
int take_cancelled(collecting_loader& l) {
    tool::handle<request> r;
    int delivered = 0;
    while (l.finished.pop(r)) {
        ++delivered;
        EXPECT_TRUE(r->data.is_empty());
        EXPECT_EQ(r->status, 12017u);
        EXPECT_EQ(r->ready_count.load(), 1u);
    }
    return delivered;
}

// Restores the process-wide client settings a test changes.
struct settings_scope {
    ~settings_scope() {
        html::pump::set_connect_timeout(20000);
        html::pump::set_certificate_mode(1);
        host_set_internet_dialog(nullptr);
        host_set_certificate_authority_file("");
    }
};

TEST(HttpClient, ParallelGetsAllArriveWithTheirBytes) {
    auto* s = server();
    ASSERT_TRUE(s);
    collecting_loader l;
    std::vector<tool::handle<request>> asked;
    for (int i = 0; i < 10; ++i) {
        asked.push_back(make_request(s->plain("/bytes?n=" + std::to_string(1000 + i * 777))));
        l.queue_request(*asked.back());
    }
    ASSERT_TRUE(l.wait_for(10));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(asked[i]->status, 200u);
        EXPECT_EQ(text_of(*asked[i]), pattern(1000 + i * 777)) << i;
        EXPECT_EQ(asked[i]->ready_count.load(), 1u);
    }
}

TEST(HttpClient, ParametersJoinTheQueryAndFormTheBody) {
    auto* s = server();
    ASSERT_TRUE(s);
    collecting_loader l;
    auto get = make_request(s->plain("/p?q=1"));
    get->parameters.push({u"a", u"x y"});
    fetch(l, get);
    EXPECT_EQ(text_of(*get).substr(0, 23), "GET /p?q=1&a=x+y HTTP/1");

    // Separators and backslashes inside a value stay inside it.
    auto odd = make_request(s->plain("/echo"));
    odd->parameters.push({u"k", u"a&b=c\\d+e"});
    fetch(l, odd);
    EXPECT_EQ(text_of(*odd).substr(0, 37), "GET /echo?k=a%26b%3Dc%5Cd%2Be HTTP/1.");

    auto post = make_request(s->plain("/echo"));
    post->method = html::pump::method_post;
    post->parameters.push({u"a", u"1"});
    post->parameters.push({u"b", u"x y"});
    fetch(l, post);
    std::string echo = text_of(*post);
    EXPECT_EQ(echo.substr(0, 15), "POST /echo HTTP");
    EXPECT_NE(echo.find("Content-Type: application/x-www-form-urlencoded;charset=utf-8"),
              std::string::npos);
    EXPECT_EQ(echo.substr(echo.size() - 9), "a=1&b=x+y");
}

TEST(HttpClient, AContentTypeLineWithALineBreakIsRefused) {
    auto* s = server();
    ASSERT_TRUE(s);
    collecting_loader l;
    auto r = make_request(s->plain("/echo"));
    r->method = html::pump::method_post;
    r->content_type = "Content-Type: text/plain\r\nX-Injected: 1";
    fetch(l, r);
    EXPECT_EQ(r->status, 87u);
    EXPECT_TRUE(r->data.is_empty());
}

TEST(HttpClient, EachKindAcceptsItsContentTypes) {
    auto* s = server();
    ASSERT_TRUE(s);
    struct {
        uint32_t kind;
        const char* type;
        bool accepted;
    } cases[] = {
        {html::pump::kind_image, "image/png", true},
        {html::pump::kind_image, "text/html", false},
        {html::pump::kind_cursor, "application/octet-stream", true},
        {html::pump::kind_script, "application/javascript", true},
        {html::pump::kind_script, "image/png", false},
        {html::pump::kind_style_sheet, "text/css;charset=utf-8", true},
        {html::pump::kind_document, "application/zip", true},
        {html::pump::kind_document, "image/gif", false},
        {html::pump::kind_raw_data, "anything/else", true},
    };
    collecting_loader l;
    for (const auto& c : cases) {
        auto r = make_request(s->plain("/bytes?n=10&type=") + c.type, c.kind);
        fetch(l, r);
        EXPECT_EQ(r->status, 200u) << c.type;
        EXPECT_EQ(r->data.size(), c.accepted ? 10 : 0) << c.kind << " " << c.type;
        EXPECT_EQ(std::string(r->content_type.c_str()), c.type);
    }
}

TEST(HttpClient, RedirectionsAreFollowedUpToTheLimit) {
    auto* s = server();
    ASSERT_TRUE(s);
    collecting_loader l;
    auto five = make_request(s->plain("/hops?n=5"));
    fetch(l, five);
    EXPECT_EQ(five->status, 200u);
    EXPECT_EQ(text_of(*five), "arrived");
    EXPECT_EQ(std::string(five->final_url.c_str()), s->plain("/hops?n=0"));

    auto six = make_request(s->plain("/hops?n=6"));
    fetch(l, six);
    EXPECT_EQ(six->status, 302u);
    EXPECT_TRUE(six->data.is_empty());
}

TEST(HttpClient, ARelativeLocationResolvesAgainstTheUrlJustFetched) {
    auto* s = server();
    ASSERT_TRUE(s);
    collecting_loader l;
    // 127.0.0.1 sends to localhost, whose answer is relative: it stays on localhost.
    std::string second = s->plain_by_name("/a/loc?to=b/echo");
    auto r = make_request(s->plain("/loc?to=") + second);
    fetch(l, r);
    EXPECT_EQ(r->status, 200u);
    std::string echo = text_of(*r);
    EXPECT_EQ(echo.substr(0, 15), "GET /a/b/echo H");
    EXPECT_NE(echo.find("Host: localhost:"), std::string::npos);
}

TEST(HttpClient, RedirectionsKeepTheirRules) {
    auto* s = server();
    ASSERT_TRUE(s);
    settings_scope settings;
    host_set_certificate_authority_file(s->ca_file);
    collecting_loader l;
    l.set_extra_headers("X-Secret: 42");

    // https to http is refused.
    auto down = make_request(s->tls("/loc?to=") + s->plain("/echo"));
    fetch(l, down);
    EXPECT_EQ(down->status, 12040u);
    EXPECT_TRUE(down->data.is_empty());

    // Only http and https are followed.
    auto file = make_request(s->plain("/loc?to=file:///etc/passwd"));
    fetch(l, file);
    EXPECT_EQ(file->status, 12156u);

    // The host's headers go along on the same origin and not to another one.
    auto same = make_request(s->plain("/loc?to=/echo"));
    fetch(l, same);
    EXPECT_NE(text_of(*same).find("X-Secret: 42"), std::string::npos);
    auto other = make_request(s->plain("/loc?to=") + s->plain_by_name("/echo"));
    fetch(l, other);
    EXPECT_EQ(other->status, 200u);
    EXPECT_EQ(text_of(*other).find("X-Secret"), std::string::npos);

    struct {
        const char* code;
        const char* method;
        bool keeps_body;
    } posts[] = {{"303", "GET", false},
                 {"302", "GET", false},
                 {"301", "GET", false},
                 {"307", "POST", true},
                 {"308", "POST", true}};
    for (const auto& p : posts) {
        auto r = make_request(s->plain("/loc?to=/echo&code=") + p.code);
        r->method = html::pump::method_post;
        r->parameters.push({u"a", u"1"});
        fetch(l, r);
        std::string echo = text_of(*r);
        EXPECT_EQ(echo.substr(0, echo.find(' ')), p.method) << p.code;
        EXPECT_EQ(echo.substr(echo.size() - 3) == "a=1", p.keeps_body) << p.code;
    }
}

TEST(HttpClient, BodiesArriveWholeOrFail) {
    auto* s = server();
    ASSERT_TRUE(s);
    settings_scope settings;
    collecting_loader l;
    auto chunked = make_request(s->plain("/chunked?sizes=1,7,4096,4097,3,65536,1"));
    fetch(l, chunked);
    EXPECT_EQ(chunked->status, 200u);
    EXPECT_EQ(text_of(*chunked), pattern(1 + 7 + 4096 + 4097 + 3 + 65536 + 1));

    // Bodies of named length: none, one byte, one that comes in a read, and ones past the room
    // the named length first gets (1 MiB), which grows as the bytes come.
    for (int n : {0, 1, 16384, (1 << 20) + 1, 3000000}) {
        auto named = make_request(s->plain("/bytes?n=" + std::to_string(n)));
        fetch(l, named);
        EXPECT_EQ(named->status, 200u) << n;
        EXPECT_EQ(text_of(*named), pattern(n)) << n;
    }

    auto drip = make_request(s->plain("/drip?n=20&ms=20"));
    fetch(l, drip);
    EXPECT_EQ(drip->status, 200u);
    EXPECT_EQ(text_of(*drip), pattern(20));

    struct {
        const char* path;
        uint32_t status;
    } failures[] = {
        {"/drop_body", 12030},      {"/drop_chunk", 12030}, {"/big_header", 12152},
        {"/bytes?n=33554433", 223}, {"/stall", 12002},
    };
    for (const auto& f : failures) {
        // The stall waits out a short connect time-out.
        if (std::string(f.path) == "/stall") html::pump::set_connect_timeout(1000);
        auto r = make_request(s->plain(f.path));
        fetch(l, r);
        EXPECT_EQ(r->status, f.status) << f.path;
        EXPECT_TRUE(r->data.is_empty()) << f.path;
        EXPECT_EQ(r->ready_count.load(), 1u);
    }
}

// Requests of every outcome queued at once, twice each, so that the workers run them side by
// side and each runs several: each ends as it would alone (a redirection followed, a stall
// timed out, a dropped or refused body failed, a secure one among plain ones).
TEST(HttpClient, RequestsOfEveryOutcomeAtOnceEachEndAsAlone) {
    auto* s = server();
    ASSERT_TRUE(s);
    settings_scope settings;
    host_set_certificate_authority_file(s->ca_file);
    // Long enough for the other transfers on a loaded machine; the stalls wait it out.
    html::pump::set_connect_timeout(3000);
    std::string ab_5000;
    for (int i = 0; i < 5000; ++i)
        ab_5000 += "ab";
    struct outcome {
        std::string url;
        uint32_t status;
        std::string body;
    };
    const std::vector<outcome> outcomes = {
        {s->plain("/hops?n=2"), 200, "arrived"},
        {s->plain("/stall"), 12002, ""},
        {s->plain("/drop_body"), 12030, ""},
        {s->plain("/bytes?n=300000"), 200, pattern(300000)},
        {s->plain("/two_lengths"), 12152, ""},
        {s->plain("/encoded?body=ab&times=5000"), 200, ab_5000},
        {s->plain("/bytes?n=33554433"), 223, ""},
        {s->plain("/chunked?sizes=5,70000,1"), 200, pattern(70006)},
        {s->tls("/bytes?n=3"), 200, pattern(3)},
        {s->plain("/bytes?n=16384"), 200, pattern(16384)},
        {"http://127.0.0.1:1/x", 12029, ""},
    };
    collecting_loader l;
    std::vector<tool::handle<request>> asked;
    for (int round = 0; round < 2; ++round)
        for (const outcome& o : outcomes) {
            asked.push_back(make_request(o.url));
            l.queue_request(*asked.back());
        }
    ASSERT_TRUE(l.wait_for(int(asked.size())));
    for (size_t i = 0; i < asked.size(); ++i) {
        const outcome& o = outcomes[i % outcomes.size()];
        EXPECT_EQ(asked[i]->status, o.status) << o.url;
        EXPECT_EQ(text_of(*asked[i]), o.body) << o.url;
        EXPECT_EQ(asked[i]->ready_count.load(), 1u) << o.url;
    }
}

// Two Content-Length headers that disagree make the length untrustworthy: the response is
// refused. Equal ones are one length.
TEST(HttpClient, DisagreeingContentLengthsAreRefused) {
    auto* s = server();
    ASSERT_TRUE(s);
    collecting_loader l;
    auto twice = make_request(s->plain("/two_lengths"));
    fetch(l, twice);
    EXPECT_EQ(twice->status, 12152u) << "ERROR_HTTP_INVALID_SERVER_RESPONSE";
    EXPECT_TRUE(twice->data.is_empty());
    auto same = make_request(s->plain("/same_lengths"));
    fetch(l, same);
    EXPECT_EQ(same->status, 200u);
    EXPECT_EQ(text_of(*same), "abcde");
}

// A body the server encoded arrives decoded, within the size limit of the decoded bytes; it is
// never handed on as the encoded bytes.
TEST(HttpClient, EncodedBodiesArriveDecodedWithinTheLimit) {
    auto* s = server();
    ASSERT_TRUE(s);
    collecting_loader l;
    for (const char* encoding : {"gzip", "deflate"}) {
        auto r = make_request(
            s->plain(std::string("/encoded?encoding=") + encoding + "&body=hello%20world&times=3"));
        fetch(l, r);
        EXPECT_EQ(r->status, 200u) << encoding;
        EXPECT_EQ(text_of(*r), "hello worldhello worldhello world") << encoding;
    }
    // 34 MB of one letter compress to some 34 KB: past the 32 MB limit once decoded.
    auto bomb = make_request(s->plain("/encoded?encoding=gzip&body=aaaaaaaaaa&times=3400000"));
    fetch(l, bomb);
    EXPECT_EQ(bomb->status, 223u) << "ERROR_FILE_TOO_LARGE";
    EXPECT_TRUE(bomb->data.is_empty());
}

TEST(HttpClient, FailuresToReachAServerAreDelivered) {
    auto* s = server();
    ASSERT_TRUE(s);
    collecting_loader l;
    // A port nothing listens on: the server's port, closed again, is not reliably free, so
    // port 1 of the loopback address stands for it.
    auto refused = make_request("http://127.0.0.1:1/x");
    fetch(l, refused);
    EXPECT_EQ(refused->status, 12029u);
    auto scheme = make_request("http:///no-host");
    fetch(l, scheme);
    EXPECT_NE(scheme->status, 200u);
    EXPECT_TRUE(scheme->data.is_empty());
}

TEST(HttpClient, CertificatesAreCheckedByMode) {
    auto* s = server();
    ASSERT_TRUE(s);
    settings_scope settings;
    collecting_loader l;
    struct {
        const char* what;
        std::string url;
        uint32_t mode;
        bool trust_test_authority;
        bool dialog_accepts;
        uint32_t status;
    } cases[] = {
        {"trusted", s->tls("/bytes?n=3"), 0, true, false, 200},
        {"unknown authority", s->tls("/bytes?n=3"), 0, false, false, 12045},
        {"self-signed, mode 0", s->self_signed("/bytes?n=3"), 0, false, false, 12045},
        {"self-signed, mode 2", s->self_signed("/bytes?n=3"), 2, false, false, 200},
        {"self-signed, no dialog", s->self_signed("/bytes?n=3"), 1, false, false, 12045},
        {"self-signed, accepted", s->self_signed("/bytes?n=3"), 1, false, true, 200},
        {"wrong name, mode 2", s->tls_by_address("/bytes?n=3"), 2, true, false, 12038},
        {"wrong name, untrusted", s->tls_by_address("/bytes?n=3"), 2, false, false, 12038},
    };
    for (const auto& c : cases) {
        html::pump::set_certificate_mode(c.mode);
        host_set_certificate_authority_file(c.trust_test_authority ? s->ca_file : "");
        if (c.dialog_accepts)
            host_set_internet_dialog([](HINTERNET, DWORD) { return DWORD(ERROR_SUCCESS); });
        else
            host_set_internet_dialog(nullptr);
        auto r = make_request(c.url);
        fetch(l, r);
        EXPECT_EQ(r->status, c.status) << c.what;
        EXPECT_EQ(r->data.size(), c.status == 200 ? 3 : 0) << c.what;
    }
}

TEST(HttpClient, StoppingTheLoaderDeliversRunningDownloadsEmpty) {
    auto* s = server();
    ASSERT_TRUE(s);
    int before = answers_begun(s);
    collecting_loader l;
    std::vector<tool::handle<request>> slow;
    for (int i = 0; i < 5; ++i) {
        slow.push_back(make_request(s->plain("/slow?ms=500")));
        l.queue_request(*slow.back());
    }
    // Until the server has begun all five answers (bounded).
    wait_for_answers_begun(s, before + 5, 2000);
    ASSERT_EQ(answers_begun(s), before + 5);
    l.stop();
    EXPECT_FALSE(l.is_active());
    EXPECT_EQ(l.done(), 5);
    EXPECT_EQ(take_cancelled(l), 5);
}

// More slow answers than there are workers, begun before fast ones are queued: the fast ones
// arrive while the slow ones still come a byte at a time.
TEST(HttpClient, SlowServersDoNotHoldBackTheQueue) {
    auto* s = server();
    ASSERT_TRUE(s);
    int before = answers_begun(s);
    collecting_loader l;
    std::vector<tool::handle<request>> asked;
    for (int i = 0; i < 7; ++i) {
        asked.push_back(make_request(s->plain("/slow?ms=5")));
        l.queue_request(*asked.back());
    }
    // Until the server has begun every slow answer (bounded).
    wait_for_answers_begun(s, before + 7, 400);
    EXPECT_EQ(answers_begun(s), before + 7);
    for (int i = 0; i < 12; ++i) {
        asked.push_back(make_request(s->plain("/bytes?n=" + std::to_string(100 + i))));
        l.queue_request(*asked.back());
    }
    // The first twelve to arrive are the fast ones, while every slow one still waits.
    ASSERT_TRUE(l.wait_for(12));
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(asked[i]->ready_count.load(), 0u) << i;
    for (size_t i = 7; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i]->ready_count.load(), 1u) << i;
        EXPECT_EQ(text_of(*asked[i]), pattern(100 + int(i) - 7)) << i;
    }
    ASSERT_TRUE(l.wait_for(int(asked.size())));
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(text_of(*asked[i]), pattern(1000));
}

// Stopping a loader whose workers each run several exchanges delivers every one of them, empty.
TEST(HttpClient, StoppingTheLoaderDeliversEveryExchangeInFlight) {
    auto* s = server();
    ASSERT_TRUE(s);
    int before = answers_begun(s);
    collecting_loader l;
    const int slow_count = 13;
    std::vector<tool::handle<request>> slow;
    for (int i = 0; i < slow_count; ++i) {
        slow.push_back(make_request(s->plain("/slow?ms=500")));
        l.queue_request(*slow.back());
    }
    // Until the server has begun every answer (bounded): more than one to a worker.
    wait_for_answers_begun(s, before + slow_count, 4000);
    ASSERT_EQ(answers_begun(s), before + slow_count);
    l.stop();
    EXPECT_EQ(l.done(), slow_count);
    EXPECT_EQ(take_cancelled(l), slow_count);
}

TEST(HttpClient, SynchronousFetchAnswersOnlyGoodData) {
    auto* s = server();
    ASSERT_TRUE(s);
    struct {
        std::string url;
        uint32_t kind;
        bool result;
    } cases[] = {
        {s->plain("/bytes?n=100&type=text/plain"), html::pump::kind_script, true},
        {s->plain("/status?code=404"), html::pump::kind_script, false},
        {s->plain("/status?code=500&type=text/plain"), html::pump::kind_raw_data, false},
        {s->plain("/bytes?n=100&type=image/png"), html::pump::kind_script, false},
        {s->plain("/hops?n=2"), html::pump::kind_raw_data, true},
        {s->plain("/bytes?n=0"), html::pump::kind_raw_data, false},
    };
    for (const auto& c : cases) {
        auto r = make_request(c.url, c.kind);
        EXPECT_EQ(html::pump::fetch_http_sync(nullptr, *r), c.result) << c.url;
        if (!c.result) {
            EXPECT_TRUE(r->data.is_empty()) << c.url;
        }
    }
}

// Exchanges of one thread one after another, to one server by two names and with and without a
// user, each name the host and carry the credentials of its own URL only.
TEST(HttpClient, ExchangesInTurnCarryTheirOwnHostAndUser) {
    auto* s = server();
    ASSERT_TRUE(s);
    std::string with_user = s->plain("/echo");
    with_user.replace(with_user.find("//") + 2, 0, "someone:secret@");
    struct {
        std::string url;
        const char* host;
        bool authorized;
    } cases[] = {
        {with_user, "127.0.0.1", true},
        {s->plain("/echo"), "127.0.0.1", false},
        {s->plain_by_name("/echo"), "localhost", false},
        {with_user, "127.0.0.1", true},
        {s->plain_by_name("/echo"), "localhost", false},
    };
    for (const auto& c : cases) {
        auto r = make_request(c.url, html::pump::kind_raw_data);
        ASSERT_TRUE(html::pump::fetch_http_sync(nullptr, *r)) << c.url;
        std::string head = text_of(*r);
        std::string host = "Host: " + std::string(c.host) + ":" + std::to_string(s->plain_port);
        EXPECT_NE(head.find(host), std::string::npos) << c.url << "\n" << head;
        EXPECT_EQ(head.find("Authorization: Basic") != std::string::npos, c.authorized)
            << c.url << "\n"
            << head;
    }
}

TEST(HttpClient, TheLoadStepQueuesHttpAndFetchesItWhenSynchronous) {
    auto* s = server();
    ASSERT_TRUE(s);
    tool::handle<html::recording_view> v(new html::recording_view());
    auto later = make_request(s->plain("/bytes?n=4"));
    EXPECT_FALSE(v->load_data(*later, true));
    EXPECT_TRUE(v->is_active());
    ASSERT_TRUE(v->wait_for_wakes(1));
    EXPECT_EQ(later->data.size(), 4);

    auto now = make_request(s->plain("/bytes?n=4"));
    EXPECT_TRUE(v->load_data(*now, false));
    EXPECT_EQ(now->data.size(), 4);
    EXPECT_EQ(v->wakes(), 1);
    v->stop();
}

} // namespace
