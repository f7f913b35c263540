// Remote documents over the HTTP test server, in a windowless instance and in a window view:
// their scripts have no outside powers (files, folders, sockets, storage, code loading, system
// information) while local documents keep them, a "file:" script source is refused to them,
// their scripts' fetches share one time-out and a script that never ends is stopped.
#include "vantle_pellik.h"
#include "vantle_script_call.h"
#include "vantle_window.h"

#include "dom_fixtures.h"

#include "api/api_handles.h"
#include "api/pellik_ctl.h"
#include "core/tool_debug.h"
#include "net/http_client.h"
#include "platform/host/host_clock.h"
#include "script/io/stream.h"
#include "script/vm/vm.h"
#include "tests/support/http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using test_net::server;

std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// How often the text holds the piece.
size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// A URL of the test server that answers the markup as an HTML page.
std::string served_page(const std::string& markup) {
    return server()->page(markup);
}

// What a VM writes on its error stream, and the engine's debug output, while it lives.
class output_capture {
public:
    explicit output_capture(qrl::VM* vm) : vm_(vm) {
        saved_ = vm_->std_error;
        vm_->std_error = &errors_;
        tool::setup_debug_output(this, &output_capture::receive);
    }
    ~output_capture() {
        tool::setup_debug_output(nullptr, nullptr);
        if (qrl::VM::is_live(vm_)) vm_->std_error = saved_;
    }
    std::string errors() const {
        tool::ustring t = errors_.to_ustring();
        return std::string(tool::string(t).c_str());
    }
    std::string debug() const { return debug_; }

private:
    static void CALLBACK receive(LPVOID parameter, INT character) {
        static_cast<output_capture*>(parameter)->debug_ += char(character);
    }
    qrl::VM* vm_;
    qrl::stream* saved_ = nullptr;
    qrl::string_stream errors_;
    std::string debug_;
};

// A windowless instance and its VM.
struct instance {
    instance() : handle(PellikCreateInstance()) {
        tool::handle<html::PELLIK_CTL> ctl =
            api::instance_table<html::PELLIK_CTL>::get().find(handle);
        if (ctl) vm = ctl->vm;
    }
    ~instance() { EXPECT_EQ(PellikDestroyInstance(handle), PELLIK_OK); }
    int load_url(const std::string& url) { return PellikLoadFromFile(handle, wide(url).c_str()); }
    int load_bytes(const std::string& markup, const std::string& base) {
        return PellikLoadFromBytes(handle, wide(base).c_str(),
                                   reinterpret_cast<const uint8_t*>(markup.data()),
                                   unsigned(markup.size()));
    }
    HPELLIK handle;
    qrl::VM* vm = nullptr;
};

// A scratch folder for the files the scripts make.
std::string scratch_folder() {
    static std::string folder = [] {
        char pattern[] = "/tmp/vantle-remote-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return folder;
}

// Where a page comes from.
enum class origin { remote_url, remote_bytes, local_bytes };
const char* name_of(origin o) {
    return o == origin::remote_url ? "remote" : o == origin::remote_bytes ? "http: base" : "local";
}

// An operation a script reaches outside the document with, and the feature that refuses it.
struct operation {
    const char* name;
    std::string code;
    const char* feature;
};

std::vector<operation> operations() {
    const std::string folder = scratch_folder();
    const std::string port = std::to_string(server()->plain_port);
    return {
        {"write a file",
         "var f = Stream.openFile(\"" + folder + "/written.txt\", \"w\"); f.println(1); f.close();",
         "FILE IO"},
        {"read a file", "var f = Stream.openFile(\"/etc/passwd\", \"r\"); f.readln(); f.close();",
         "FILE IO"},
        {"save bytes", "var b = new Bytes(3); b.save(\"" + folder + "/saved.bin\");", "FILE IO"},
        {"list a folder", "System.scanFiles(\"" + folder + "/*\");", "FILE IO"},
        {"open a socket", "Stream.openSocket(\"127.0.0.1:" + port + "\", 2).close();", "SOCKETS"},
        {"make a storage file",
         "var s = Storage.open(\"" + folder + "/made.db\"); s.root = {a: 1}; s.close();",
         "FILE IO"},
        {"evaluate code", "eval(\"1 + 1\");", "CODE LOADING"},
        {"parse data", "parseData(\"{a: 1}\");", "CODE LOADING"},
        {"read the home folder", "System.home();", "SYS INFO"},
    };
}

std::string page_running(const std::string& code) {
    // The message is joined at run time: a remote page's error names its URL, which holds the
    // page's text.
    return "<html><body><p>page</p><script type=\"text/quarl\">" + code +
           " throw \"operation \" + \"ran\";</script></body></html>";
}

// Each operation, from each origin, in a windowless instance: remote code gets "not available"
// with the feature's name, local code runs the operation.
TEST(RemoteDocuments, ScriptPowersByOrigin) {
    ASSERT_TRUE(server());
    for (const operation& op : operations()) {
        for (origin from : {origin::remote_url, origin::remote_bytes, origin::local_bytes}) {
            instance view;
            ASSERT_NE(view.vm, nullptr);
            output_capture output(view.vm);
            std::string markup = page_running(op.code);
            int loaded = from == origin::remote_url ? view.load_url(served_page(markup))
                         : from == origin::remote_bytes
                             ? view.load_bytes(markup, server()->plain("/pages/page.htm"))
                             : view.load_bytes(markup, "file:///local/page.htm");
            ASSERT_EQ(loaded, PELLIK_OK) << op.name << " " << name_of(from);
            std::string errors = output.errors();
            std::string refusal = std::string("operation ") + op.feature + " is not available";
            if (from == origin::local_bytes) {
                EXPECT_NE(errors.find("operation ran"), std::string::npos)
                    << op.name << " " << name_of(from) << ": " << errors;
                EXPECT_EQ(errors.find("not available"), std::string::npos)
                    << op.name << " " << name_of(from) << ": " << errors;
            } else {
                EXPECT_NE(errors.find(refusal), std::string::npos)
                    << op.name << " " << name_of(from) << ": " << errors;
                EXPECT_EQ(errors.find("operation ran"), std::string::npos)
                    << op.name << " " << name_of(from) << ": " << errors;
            }
        }
    }
    // Only the local pages made files.
    EXPECT_EQ(access((scratch_folder() + "/written.txt").c_str(), F_OK), 0);
    EXPECT_EQ(access((scratch_folder() + "/made.db").c_str(), F_OK), 0);
}

// Functions a remote page defined stay confined when code of the page calls them later, and
// so do the classes and namespaces it declares.
TEST(RemoteDocuments, ConfinementFollowsTheCodeIntoItsFunctionsAndNamespaces) {
    ASSERT_TRUE(server());
    instance view;
    output_capture output(view.vm);
    std::string markup =
        "<html><body><script type=\"text/quarl\">"
        "namespace inner { function list() { return System.scanFiles(\"/*\"); } }"
        "class Lister { function list() { return System.home(); } }"
        "</script><script type=\"text/quarl\">"
        "try { inner.list(); throw \"namespace ran\"; } catch (e) { stderr.println(e); }"
        "try { (new Lister()).list(); throw \"class ran\"; } catch (e) { stderr.println(e); }"
        "</script></body></html>";
    ASSERT_EQ(view.load_url(served_page(markup)), PELLIK_OK);
    std::string errors = output.errors();
    EXPECT_NE(errors.find("operation FILE IO is not available"), std::string::npos) << errors;
    EXPECT_NE(errors.find("operation SYS INFO is not available"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("ran"), std::string::npos) << errors;
}

// A window view confines a remote page and keeps a local one's powers.
class RemoteDocumentsInAWindow : public test_support::dom_window_test {};

TEST_F(RemoteDocumentsInAWindow, ScriptPowersByOrigin) {
    ASSERT_TRUE(server());
    qrl::VM* vm = reinterpret_cast<qrl::VM*>(VantleGetVM(window));
    ASSERT_NE(vm, nullptr);
    const std::string code = "System.scanFiles(\"" + scratch_folder() + "/*\");";
    {
        output_capture output(vm);
        ASSERT_EQ(VantleLoadFile(window, wide(served_page(page_running(code))).c_str()), 1);
        EXPECT_NE(output.errors().find("operation FILE IO is not available"), std::string::npos)
            << output.errors();
    }
    {
        output_capture output(vm);
        load(page_running(code).c_str());
        EXPECT_NE(output.errors().find("operation ran"), std::string::npos) << output.errors();
        EXPECT_EQ(output.errors().find("not available"), std::string::npos) << output.errors();
    }
}

// What the host grants a window's remote documents they have, bit by bit, and nothing more.
TEST_F(RemoteDocumentsInAWindow, TheHostsGrantOpensItsFeaturesOnly) {
    ASSERT_TRUE(server());
    qrl::VM* vm = reinterpret_cast<qrl::VM*>(VantleGetVM(window));
    ASSERT_NE(vm, nullptr);
    const std::string code = "System.scanFiles(\"" + scratch_folder() + "/*\");";
    ASSERT_EQ(VantleSetOption(window, VANTLE_REMOTE_FEATURES, VANTLE_FEATURE_FILE_IO), 1);
    {
        output_capture output(vm);
        ASSERT_EQ(VantleLoadFile(window, wide(served_page(page_running(code))).c_str()), 1);
        EXPECT_NE(output.errors().find("operation ran"), std::string::npos) << output.errors();
        EXPECT_EQ(output.errors().find("not available"), std::string::npos) << output.errors();
    }
    {
        output_capture output(vm);
        ASSERT_EQ(VantleLoadFile(window, wide(served_page(page_running("System.home();"))).c_str()),
                  1);
        EXPECT_NE(output.errors().find("operation SYS INFO is not available"), std::string::npos)
            << output.errors();
    }
    ASSERT_EQ(VantleSetOption(window, VANTLE_REMOTE_FEATURES, 0), 1);
    {
        output_capture output(vm);
        ASSERT_EQ(VantleLoadFile(window, wide(served_page(page_running(code))).c_str()), 1);
        EXPECT_NE(output.errors().find("operation FILE IO is not available"), std::string::npos)
            << output.errors();
    }
}

// A remote page's script element may not name a local file: the refusal is reported and the
// file's code never runs; a local page runs it.
TEST(RemoteDocuments, ALocalScriptSourceIsRefusedToARemotePage) {
    ASSERT_TRUE(server());
    const std::string path = scratch_folder() + "/local.qrl";
    std::ofstream(path) << "throw \"local file ran\";";
    const std::string markup = "<html><body><script type=\"text/quarl\" src=\"file://" + path +
                               "\"></script></body></html>";
    {
        instance view;
        output_capture output(view.vm);
        ASSERT_EQ(view.load_url(served_page(markup)), PELLIK_OK);
        EXPECT_EQ(output.errors().find("local file ran"), std::string::npos) << output.errors();
        EXPECT_NE(output.debug().find("SCRIPT ERROR: file://" + path +
                                      " may not be loaded by this document"),
                  std::string::npos)
            << output.debug();
    }
    {
        instance view;
        output_capture output(view.vm);
        ASSERT_EQ(view.load_bytes(markup, "file:///local/page.htm"), PELLIK_OK);
        EXPECT_NE(output.errors().find("local file ran"), std::string::npos) << output.errors();
    }
}

// The script files of one page share one fetch time-out: five stalled servers hold the load
// for one time-out, not five, and the scripts that got no time are reported unloaded.
TEST(RemoteDocuments, StalledScriptFetchesShareOneTimeOut) {
    ASSERT_TRUE(server());
    html::pump::set_connect_timeout(1000);
    std::string markup = "<html><body>";
    for (int i = 0; i < 5; ++i)
        markup += "<script type=\"text/quarl\" src=\"/slow?ms=3000&amp;n=" + std::to_string(i) +
                  "\"></script>";
    markup += "<script type=\"text/quarl\">throw \"last script ran\";</script></body></html>";
    auto started_fetches = [] {
        tool::handle<html::pump::request> r(
            new html::pump::request(server()->plain("/count").c_str(), html::pump::kind_raw_data));
        r->synchronous = true;
        EXPECT_TRUE(html::pump::fetch_http_sync(nullptr, *r));
        return std::stoi(
            std::string(reinterpret_cast<const char*>(r->data.head()), size_t(r->data.size())));
    };
    int before = started_fetches();
    {
        instance view;
        output_capture output(view.vm);
        ASSERT_EQ(view.load_bytes(markup, server()->plain("/page.htm")), PELLIK_OK);
        std::string errors = output.errors();
        EXPECT_NE(errors.find("last script ran"), std::string::npos) << errors;
        EXPECT_EQ(count_of(errors, "Warning: cannot load"), 5u) << errors;
    }
    // The first stall takes the whole time; at most one more fetch starts in what is left.
    EXPECT_LE(started_fetches() - before, 2);
    html::pump::set_connect_timeout(20000);
}

// A remote page's script that never ends is stopped after ten seconds (of the platform clock)
// with its error, and the page's later scripts still run; a local page's script is not timed.
TEST(RemoteDocuments, AScriptThatNeverEndsIsStopped) {
    ASSERT_TRUE(server());
    host_clock_use_manual(0, 1000);
    std::atomic<bool> loading{true};
    // The clock moves on a second every few milliseconds while the page loads.
    std::thread clock([&] {
        while (loading.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            host_clock_advance(1000);
        }
    });
    {
        instance view;
        output_capture output(view.vm);
        std::string markup = "<html><body><p>drawn</p>"
                             "<script type=\"text/quarl\">var i = 0; while (true) { i = i + 1; }"
                             "</script>"
                             "<script type=\"text/quarl\">try { while (true) {} } catch (e) {} "
                             "while (true) { try { while (true) {} } catch (e) {} }</script>"
                             "<script type=\"text/quarl\">"
                             "function f(n) { if (n > 0) { f(n - 1); f(n - 1); } } f(60);</script>"
                             "<script type=\"text/quarl\">throw \"last script ran\";</script>"
                             "</body></html>";
        ASSERT_EQ(view.load_url(served_page(markup)), PELLIK_OK);
        std::string errors = output.errors();
        EXPECT_EQ(count_of(errors, "Script stopped: it ran for more than 10 s"), 3u) << errors;
        EXPECT_NE(errors.find("last script ran"), std::string::npos) << errors;
        HELEMENT root = nullptr;
        EXPECT_EQ(PellikGetRootElement(view.handle, &root), PELLIK_OK);
        EXPECT_NE(root, nullptr);
    }
    loading = false;
    clock.join();
    host_clock_use_real();
}

} // namespace
