// The script class Stream: the openers, writing and reading methods, properties, closing, the
// standard-stream globals, `<<` on a stream and the collector closing a dropped Stream.
#include "quarl_programs.h"

#include "script/io/pipe_stream.h"
#include "script/vm/symbols.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using script_test::check_programs;

TEST(StreamClass, WritingOnTheStandardOutput) {
    check_programs({
        {"stdout.println(\"a\", 1)", "true", "a 1\n"},
        {"stdout.$(\"a\", 1)", "true", "a1"},
        {"stdout.$n(\"s\", #sym, [1, \"b\"], 3)", "true", "ssym1,b3\n"},
        // The stringizer form: literal text with values in braces.
        {"var x = 2; stdout.$n(x = {x * 3}!)", "true", "x = 6!\n"},
        {"stdout.print()", "true", ""},
        {"stdout.print(\"x\", [1, 2])", "true", "x 1,2"},
        {"stdout.putc(65); stdout.putc(0x263A)", "true", "A\u263A"},
        {"(stdout << \"a\" << 1 << \"\\n\") === stdout", "true", "a1\n"},
        {"stdout.printf(\"%d-%s|\", 7, \"x\")", "true", "7-x|"},
        {"var s = Stream.openString(); s.printf(\"%5.2f\", 3); s.toString()", " 3.00"},
        {"var s = Stream.openString(); s.close(); s.printf(\"%d\", 1)", "false"},
        {"stdout.printf()", "error: Wrong number of arguments"},
        {"Stream.printf(\"x\")", "error: Wrong number of arguments"},
        // A call without a Stream as `this`.
        {"var p = stdout.println; p.call({}, 1)", "error: Wrong number of arguments"},
        {"Stream.print(1)", "error: Wrong number of arguments"},
    });
}

TEST(StreamClass, StringStreams) {
    check_programs({
        {"var s = Stream.openString(); s.$(\"hi\"); s.close(true)", "hi"},
        {"var s = Stream.openString(\"ab\"); s.$(\"cd\"); s.toString()", "abcd"},
        {"var s = Stream.openString(100); s.print(1, 2); s.toString()", "1 2"},
        // A reservation is a hint: no script can make it huge or negative.
        {"var s = Stream.openString(0x7fffffff); s.$(\"x\"); s.toString()", "x"},
        {"var s = Stream.openString(-5); s.$(\"x\"); s.toString()", "x"},
        {"Stream.openString(2.5)", "null"},
        {"Stream.openString({})", "null"},
        {"var s = Stream.openString(\"x\"); [s.isInput, s.isOutput, s.isPipe, s.pending]",
         "true,true,false,0"},
        {"var s = Stream.openString(\"7\"); s.encoding = \"UTF-8\"; s.encoding", "utf-8"},
        {"var s = Stream.openString(\"7\"); s.encoding = \"Raw\"; s.encoding", "raw"},
        {"var s = Stream.openString(\"7\"); s.encoding = \"latin-1\"",
         "error: Wrong type - String(latin-1), expected instance of unsupported encoding"},
        {"var s = Stream.openString(\"7\"); s.name", ""},
        // scanf reads past the byte-order mark a string stream begins with.
        {"var s = Stream.openString(\"5 abc\"); s.scanf(\"%d %s\")", "5,abc"},
        // Source read from a Stream.
        {"eval(Stream.openString(\"6 * 7\"))", "42"},
    });
}

// readln: the line without its line feed, a "\r" dropped only before a line feed, a leading
// byte-order mark dropped, undefined at the end.
TEST(StreamClass, ReadingLinesAndCharacters) {
    check_programs({
        {"var s = Stream.openString(\"abc\"); [s.readln(), s.readln()]", "abc,undefined"},
        {"var s = Stream.openString(\"x\\r\\ny\\r\"); [s.readln(), s.readln() == \"y\\r\", "
         "s.readln()]",
         "x,true,undefined"},
        {"var s = Stream.openString(\"\\n\\nz\"); [s.readln() == \"\", s.readln() == \"\", "
         "s.readln()]",
         "true,true,z"},
        {"var s = Stream.openString(\"\"); s.readln()", "undefined"},
        {"var s = Stream.openString(\"\\uFEFFq\"); s.readln()", "q"},
        // A character beyond U+FFFF comes back as its surrogate pair.
        {"var s = Stream.openString(\"\\uD83D\\uDE00!\"); s.readln() == \"\\uD83D\\uDE00!\"",
         "true"},
        // getc answers the byte-order mark a string stream starts with.
        {"var s = Stream.openString(\"a\"); [s.getc(), s.getc(), s.getc()]", "65279,97,undefined"},
    });
}

TEST(StreamClass, ClosedStreamsAnswerWithoutRaising) {
    check_programs({
        {"var s = Stream.openString(\"a\"); [s.close(), s.close()]", "true,false"},
        {"var s = Stream.openString(\"a\"); s.close(); [s.print(1), s.println(1), s.$(1), "
         "s.$n(1), s.putc(1), s.scanf(\"%d\")]",
         "false,false,false,false,false,false"},
        {"var s = Stream.openString(\"a\"); s.close(); [s.getc(), s.readln(), s.toString(), "
         "s.name, s.encoding, s.proxy]",
         "undefined,undefined,undefined,undefined,undefined,undefined"},
        {"var s = Stream.openString(\"a\"); s.close(); [s.isInput, s.isOutput, s.isPipe, "
         "s.pending, s.close(true)]",
         "false,false,false,0,false"},
        {"var s = Stream.openString(\"a\"); s.close(); s << 1", "error: IO error - "},
    });
}

TEST(StreamClass, Files) {
    check_programs({
        {"var f = Stream.openFile(\"%TMP%/a.txt\", \"w\"); f.println(\"one\"); f.$n(\"two\"); "
         "[f.isOutput, f.isInput, f.close()]",
         "true,false,true"},
        {"var f = Stream.openFile(\"%TMP%/b.txt\", \"w\"); f.println(\"one\"); f.close(); "
         "f = Stream.openFile(\"file://%TMP%/b.txt\", \"ru\"); [f.readln(), f.readln()]",
         "one,undefined"},
        {"var f = Stream.openFile(\"%TMP%/c.txt\", \"w\"); f.close(true) == \"%TMP%/c.txt\"",
         "true"},
        {"var f = Stream.openFile(\"%TMP%/c.txt\", \"w\"); f.name == \"%TMP%/c.txt\" && "
         "f.toString() == f.name",
         "true"},
        {"Stream.openFile(\"%TMP%/missing/x.txt\", \"r\")", "null"},
        {"var f = Stream.openFile(\"%TMP%/d.txt\", \"w\"); f.$(\"5 abc\"); f.close(); "
         "f = Stream.openFile(\"%TMP%/d.txt\", \"r\"); f.scanf(\"%d %s\")",
         "5,abc"},
        {"Stream.openFile(\"%TMP%/x.txt\")", "error: Wrong number of arguments"},
    });
}

TEST(StreamClass, StandardStreamGlobals) {
    check_programs({
        {"[stdin.isInput, stdout.isOutput, stderr.isOutput, stdout.isPipe]",
         "false,true,true,false"},
        {"stderr.println(\"e\"); stdout.close(); stdout.println(1)", "false"},
        {"typeof stdout", "Stream"},
        {"stdout.send(\"x\")", "error: Wrong type - Stream"},
        {"stdout.proxy = {}", "error: Wrong type - Stream"},
    });
}

// Closing the standard output's object closes only the object: the VM's stream stays.
TEST(StreamClass, StandardStreamObjectsFollowTheSlot) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    script_test::quarl_result r = script_test::quarl_eval_in(
        *vm, "var o = stdout; stdout.$(\"before \"); stderr.$(\"err\"); o.close(); "
             "o.println(\"lost\");");
    EXPECT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.output, "before ");
    EXPECT_EQ(r.errors, "err");
    r = script_test::quarl_eval_in(*vm, "stdout.$(\"still\")");
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.text, "false");
}

// The records behind the standard-stream objects belong to the VM (where a leak checker sees
// them), not to the objects: closing or collecting the objects leaves them, and the VM frees
// them with itself.
TEST(StreamClass, TheVMOwnsTheStandardStreamRecords) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    const char* names[3] = {"stdin", "stdout", "stderr"};
    for (int i = 0; i < 3; ++i) {
        qrl::value object = qrl::nothing_value;
        ASSERT_TRUE(vm->get_variable(qrl::symbol_value_from_cstr(names[i]), &object));
        ASSERT_TRUE(vm->is_stream(object));
        EXPECT_EQ(qrl::object_of<qrl::native_instance_layout>(object)->native_pointer(),
                  vm->standard_stream_records[i])
            << names[i];
        EXPECT_NE(vm->standard_stream_records[i], nullptr);
    }
    script_test::quarl_result r = script_test::quarl_eval_in(
        *vm, "stdout.close(); stdin = null; stdout = null; stderr = null; gc(); 1");
    EXPECT_TRUE(r.ok) << r.text;
    for (qrl::stream* record : vm->standard_stream_records)
        EXPECT_NE(record, nullptr);
}

// The collector closes the stream of a Stream that nothing refers to: a file written through a
// dropped Stream is complete on disk after a collection.
TEST(StreamClass, CollectedStreamIsClosed) {
    script_test::scratch_folder scratch;
    std::string path = scratch.path() + "/dropped.txt";
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    std::string source =
        "var f = Stream.openFile(\"" + path + "\", \"w\"); f.$(\"kept\"); f = null; gc(); 1";
    script_test::quarl_result r = script_test::quarl_eval_in(*vm, source.c_str());
    ASSERT_TRUE(r.ok) << r.text;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "kept");
}

// A socket bound to 127.0.0.1 on a port the system chooses; listening unless asked not to (a
// bound socket that does not listen refuses connections).
class loopback_port {
public:
    explicit loopback_port(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            (listening && ::listen(fd_, 4) != 0) ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~loopback_port() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return port_ != 0; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

std::string run(qrl::VM& vm, const std::string& source) {
    script_test::quarl_result r = script_test::quarl_eval_in(vm, source.c_str());
    return r.ok ? r.text : "error: " + r.text;
}

TEST(StreamClass, Sockets) {
    loopback_port listener(true);
    ASSERT_TRUE(listener.ok());
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    EXPECT_EQ(run(*vm, "var s = Stream.openSocket(\"" + listener.address() +
                           "\", 5); s.$n(\"hello\"); [s.isInput, s.isOutput]"),
              "false,false");
    int peer = ::accept(listener.fd(), nullptr, nullptr);
    ASSERT_GE(peer, 0);
    char received[6] = {};
    ASSERT_EQ(::recv(peer, received, 6, MSG_WAITALL), 6);
    EXPECT_EQ(std::string(received, 6), "hello\n");
    ASSERT_EQ(::send(peer, "line\r\n", 6, MSG_NOSIGNAL), 6);
    EXPECT_EQ(run(*vm, "s.readln()"), "line");
    ::close(peer);
    EXPECT_EQ(run(*vm, "[s.readln(), s.close()]"), "undefined,true");

    // A time-out of 0 does not wait: with nothing sent, reading times out at once.
    EXPECT_EQ(run(*vm, "var t = Stream.openSocket(\"" + listener.address() + "\", 0); t.getc()"),
              "error: IO timeout");
    EXPECT_EQ(run(*vm, "t.readln()"), "error: IO timeout");

    loopback_port refusing(false);
    ASSERT_TRUE(refusing.ok());
    EXPECT_EQ(run(*vm, "Stream.openSocket(\"" + refusing.address() + "\", 0, 1)")
                  .rfind("error: IO error - ", 0),
              0u);
    EXPECT_EQ(run(*vm, "Stream.openSocket(5)").rfind("error: Wrong type", 0), 0u);

    auto without_sockets = std::make_unique<qrl::VM>(qrl::feature_file_io, 0x800000, 0x800000);
    EXPECT_EQ(run(*without_sockets, "Stream.openSocket(\"" + listener.address() + "\")"), "null");
}

TEST(StreamClass, IsStreamTellsTheClass) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::value out = qrl::undefined_value;
    ASSERT_TRUE(vm->get_variable(qrl::symbol_value_from_cstr("stdout"), &out));
    EXPECT_TRUE(vm->is_stream(out));
    EXPECT_FALSE(vm->is_stream(vm->global_namespace()));
    EXPECT_FALSE(vm->is_stream(qrl::make_integer(1)));
    EXPECT_FALSE(vm->is_stream(vm->builtin_classes[int(qrl::builtin_class::Stream)]));
}

} // namespace
