// File streams opened by URL and mode, the script loader's part in opening, and the console.
#include "script/io/stream.h"
#include "script/vm/loader.h"
#include "script/vm/vm.h"

#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace qrl;

namespace {

// The byte count is passed explicitly, so the conversion doesn't depend on a terminating zero.
tool::ustring wide(const std::string& utf8) {
    return tool::from_utf8(utf8.data(), int(utf8.size()));
}

// A fresh temporary folder per test, removed with the files the test made in it.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vantle-streams-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        vm_ = std::make_unique<VM>(feature_all, 0x800000, 0x800000);
    }
    void TearDown() override {
        // Names may be listed twice or never have been created; a failed remove is ignored.
        for (const std::string& path : made_)
            std::remove(path.c_str());
        // rmdir removes only an empty folder, so a test must get the name of each file it creates
        // from path().
        rmdir(folder_.c_str());
    }

    std::string path(const std::string& name) {
        std::string p = folder_ + "/" + name;
        // The name is recorded before any file exists, which also covers files that a failing test
        // makes by mistake.
        made_.push_back(p);
        return p;
    }
    void write_file(const std::string& p, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file when the function returns. Earlier content is replaced.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string read_file(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    stream* open(const std::string& url, const char16_t* mode) {
        return open_file_stream(*vm_, wide(url), tool::ustring(mode));
    }
    // Every character the stream gives until -1.
    static std::vector<int> drain(stream& s) {
        std::vector<int> read;
        // The limit of 100 stops a stream that never gives -1. The character is fetched before the
        // size is tested, so hitting the limit uses up one more than is kept.
        for (int c; (c = s.get()) != -1 && read.size() < 100;)
            read.push_back(c);
        return read;
    }

    std::string folder_;
    std::vector<std::string> made_;
    std::unique_ptr<VM> vm_;
};

TEST_F(FileStreamTest, WriteAppendAndReadModes) {
    std::string p = path("x.txt");
    stream* out = open("file://" + p, u"w"); // the scheme is removed
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->is_output());
    EXPECT_FALSE(out->is_input());
    EXPECT_EQ(tool::to_utf8(tool::ustring(out->name())).c_str(), p);
    EXPECT_TRUE(out->print_wcstr(u"ab"));
    // Closing comes before the file is read back, so that buffered output has reached it.
    EXPECT_TRUE(out->close());
    EXPECT_EQ(read_file(p), "ab");

    out = open(p, u"wa"); // a wins over w
    ASSERT_NE(out, nullptr);
    // 0x1E9 keeps its low byte 0xE9, which follows the "ab" already in the file.
    EXPECT_TRUE(out->put(0x1E9)); // raw: the low 8 bits
    EXPECT_TRUE(out->close());
    EXPECT_EQ(read_file(p), "ab\xE9");

    out = open(p, u"wu");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->put(0xE9));
    EXPECT_TRUE(out->close());
    EXPECT_EQ(read_file(p), "\xC3\xA9"); // truncated, UTF-8 and no byte-order mark

    stream* in = open(p, u"r");
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->is_input());
    // Without 'u' each byte is one character, so the single letter written above reads back as
    // two.
    EXPECT_EQ(drain(*in), (std::vector<int>{0xC3, 0xA9}));
    // The stream has already given -1; rewinding must clear that end as well as move the position.
    in->rewind();
    EXPECT_EQ(in->get(), 0xC3);
    EXPECT_FALSE(in->put('x')); // a read-only file refuses writes
    EXPECT_TRUE(in->close());
}

TEST_F(FileStreamTest, Utf8ReadSkipsOnlyAByteOrderMark) {
    struct mark_case {
        std::string bytes;
        std::vector<int> read;
    };
    // The first case's literal is split so that the 'a' isn't taken as another digit of the \xBF
    // escape. A second mark is ordinary text and reads as 0xFEFF.
    const mark_case cases[] = {
        {"\xEF\xBB\xBF"
         "a\xC3\xA9",
         {'a', 0xE9}},
        {"a\xC3\xA9", {'a', 0xE9}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", {0xFEFF}}, // only the first mark is skipped
        {"", {}},
    };
    std::string p = path("text.txt");
    for (const mark_case& c : cases) {
        write_file(p, c.bytes);
        stream* in = open(p, u"ru");
        ASSERT_NE(in, nullptr);
        // The encoding follows from the mode, not the content: the empty file reports utf-8 too.
        EXPECT_STREQ(in->get_encoding()->name(), "utf-8");
        EXPECT_EQ(drain(*in), c.read) << c.bytes;
        EXPECT_TRUE(in->close());
    }
    write_file(p, "\xEF\xBB\xBF");
    stream* raw = open(p, u"rb");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(drain(*raw), (std::vector<int>{0xEF, 0xBB, 0xBF})); // without 'u' nothing is skipped
    EXPECT_TRUE(raw->close());
}

TEST_F(FileStreamTest, FailuresGiveNull) {
    EXPECT_EQ(open(folder_ + "/missing.txt", u"r"), nullptr);
    // An upper-case scheme isn't removed, so it stays part of the file name, and no such folder
    // exists.
    EXPECT_EQ(open("FILE://" + path("upper.txt"), u"w"), nullptr); // the scheme is case-sensitive
    EXPECT_EQ(open(folder_ + "/no/such/folder.txt", u"w"), nullptr);
    tool::ustring cut = wide(path("cut.txt"));
    const char16_t zero_tail[] = {0, u'x'};
    // The count of 2 appends the zero unit itself. Handed to a C file call, such a name would end
    // at "cut.txt", so the open has to refuse it.
    cut.append(zero_tail, 2);
    EXPECT_EQ(open_file_stream(*vm_, cut, tool::ustring(u"w")), nullptr);
    EXPECT_NE(access(path("cut.txt").c_str(), F_OK), 0); // nothing made under the shortened name

    auto vm_without_files = std::make_unique<VM>(0, 0x800000, 0x800000);
    VM& closed = *vm_without_files;
    std::string p = path("gated.txt");
    write_file(p, "x");
    EXPECT_EQ(open_file_stream(closed, wide(p), tool::ustring(u"r")), nullptr);
    EXPECT_EQ(open_file_stream(closed, wide(p), tool::ustring(u"w")), nullptr);
    // The refused write must fail before the file is opened, or it would have been truncated.
    EXPECT_EQ(read_file(p), "x");
}

// A loader that serves every URL from memory and records what it was asked.
class memory_loader : public loader {
public:
    tool::ustring resolve(VM&, const tool::ustring&, const tool::ustring& name) override {
        return name;
    }
    stream* open(VM&, const tool::ustring& url, bool as_text) override {
        // Recorded before the answer is chosen, so refused URLs are listed too. The two vectors
        // grow together, one entry per request.
        asked.push_back(tool::to_utf8(url).c_str());
        texts.push_back(as_text);
        if (url == tool::ustring(u"missing")) return nullptr;
        return new string_stream_sd("\xC3\xA9", 2);
    }
    std::vector<std::string> asked;
    std::vector<bool> texts;
};

TEST_F(FileStreamTest, ReadsGoToTheScriptLoaderWithoutTheFeature) {
    auto vm_without_files = std::make_unique<VM>(0, 0x800000, 0x800000);
    VM& closed = *vm_without_files;
    memory_loader hook;
    closed.script_loader = &hook;

    // The loader gets the URL with its scheme still on, unlike a file opened directly. The 'u' in
    // the mode arrives as as_text = true, and "rb" gives false.
    stream* in = open_file_stream(closed, wide("file://a.q"), tool::ustring(u"ru"));
    ASSERT_NE(in, nullptr);
    EXPECT_STREQ(in->get_encoding()->name(), "utf-8");
    EXPECT_TRUE(in->close());
    EXPECT_EQ(open_file_stream(closed, wide("missing"), tool::ustring(u"rb")), nullptr);
    EXPECT_EQ(hook.asked, (std::vector<std::string>{"file://a.q", "missing"})); // URL unchanged
    EXPECT_EQ(hook.texts, (std::vector<bool>{true, false}));

    // Writing and appending never go to the loader; they need the feature.
    EXPECT_EQ(open_file_stream(closed, wide(path("w.txt")), tool::ustring(u"w")), nullptr);
    EXPECT_EQ(open_file_stream(closed, wide(path("w.txt")), tool::ustring(u"a")), nullptr);
    // This VM has both the file feature and a loader, and the write still goes to the file: the
    // count of requests stays at 2.
    vm_->script_loader = &hook;
    stream* out = open(path("w.txt"), u"w");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->close());
    // The fixture's VM outlives the local loader, so the pointer is cleared before the test
    // returns.
    vm_->script_loader = nullptr;
    EXPECT_EQ(hook.asked.size(), 2u);
}

// The console reads and writes the process's standard streams: a child process gets files
// for them.
TEST_F(FileStreamTest, ConsoleOverStandardStreams) {
    std::string in_path = path("console-in");
    std::string out_path = path("console-out");
    // The tail is a lead byte, 0xC3, followed by '(' instead of a continuation byte. It reads as
    // one replacement character, 0xFFFD, and the '(' is not swallowed.
    write_file(in_path, "a\xC3\xA9\xF0\x9F\x98\x80\xC3(");
    // fork copies unwritten stdio buffers, so they are flushed first; otherwise the child could
    // write the parent's pending output a second time.
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit with a number for the step that failed: 2 for the
        // redirection, 3 for reading, 4 for writing. That also keeps it from running on into the
        // test framework.
        if (!freopen(in_path.c_str(), "rb", stdin) || !freopen(out_path.c_str(), "wb", stdout))
            _exit(2);
        stream* console = console_stream_instance();
        const int expected[] = {'a', 0xE9, 0x1F600, 0xFFFD, '(', -1};
        for (int e : expected)
            if (console->get() != e) _exit(3);
        // put() reports success for the lone surrogate although a '?' is written in its place.
        bool ok = console->print_wcstr(u"a\u00e9\U0001F600") && console->put(0xDC00);
        // _exit doesn't flush stdio, so without this call the output file could stay empty.
        fflush(stdout);
        _exit(ok ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this is checked before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(out_path), "a\xC3\xA9\xF0\x9F\x98\x80?"); // a lone surrogate has no form
}

} // namespace
