// Walks of a running-out-of-memory failure over whole jobs: a document parse, a script's
// compile and run, and a stored-object commit. For every allocation of a clean run in turn,
// that allocation fails: the job gives its failure answer (std::bad_alloc out of the parse,
// null from create_vm, false with "Insufficient memory" on the error stream from the script
// slots) or, where the failure was absorbed, exactly the clean result. Nothing crashes and, as
// the leak checker sees at exit, nothing leaks.
#include "dom/html_document.h"
#include "dom/html_tree_builder.h"
#include "dom/html_writer.h"
#include "tests/support/failing_allocator.h"
#include "vantle_quarl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>

#include <unistd.h>

namespace {

using test_support::allocation_failed;
using test_support::allocations_of;
using test_support::failing_allocation_scope;
using test_support::walk_allocation_failures;

// More runs than this and the walk takes every k-th allocation, to keep the test short.
constexpr int64_t max_runs = 1500;

// Parent and index links agree with the children arrays all through the tree.
void expect_consistent_tree(html::block* e, int depth = 0) {
    ASSERT_LT(depth, 200);
    for (int i = 0; i < e->children.size(); ++i) {
        html::block* child = e->children[i].ptr();
        if (!child) continue;
        EXPECT_EQ(child->parent, e);
        EXPECT_EQ(child->index, i);
        expect_consistent_tree(child, depth + 1);
    }
}

// Parses the markup into a new document and answers its HTML; std::bad_alloc when memory
// runs out, after checking what was built.
std::string parsed(const std::string& markup) {
    tool::handle<html::document> doc(new html::document("file:///walk/page.htm"));
    try {
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                                   int(markup.size()), true);
        builder.parse();
    } catch (const std::bad_alloc&) {
        expect_consistent_tree(doc.ptr());
        throw;
    }
    tool::array<uint8_t> bytes;
    html::ostream_buffer out(bytes);
    doc->write_html(out, true);
    return std::string(reinterpret_cast<const char*>(bytes.head()), size_t(bytes.size()));
}

TEST(AllocationWalk, DocumentParse) {
    const std::string markup =
        "<html><head><title>Walk</title><meta charset=utf-8></head>"
        "<body class=\"main page\" id=top><h1>Heading &amp; more</h1>"
        "<p>Some <b>bold</b>, <i>italic</i> and <a href=\"next.htm\">linked</a> text.</p>"
        "<ul><li>one<li>two<li>three &copy;</ul>"
        "<table border=1><tr><th>a<th>b<tr><td>1<td>2</table>"
        "<div lang=he dir=rtl>\xD7\x90\xD7\x91 12</div><x-custom data-x=\"y\">custom</x-custom>"
        "<form action=go><input type=text name=q value=\"x y\"><select name=s><option>a"
        "<option selected>b</select><textarea>some\ntext</textarea><button>Go</button></form>"
        "<dl><dt>term<dd>definition</dl><blockquote><p>quoted<br>line</blockquote>"
        "<script>var x = 1;</script>"
        "<pre>  kept\n  white space</pre><!-- a comment --></body></html>";
    const std::string clean = parsed(markup); // fills the engine's tables once
    ASSERT_NE(clean.find("three"), std::string::npos);
    const int64_t total = allocations_of([&] { EXPECT_EQ(parsed(markup), clean); });
    ASSERT_GT(total, 10);
    RecordProperty("allocations", std::to_string(total));
    int64_t failures = 0;
    walk_allocation_failures(total, max_runs, [&](int64_t n) {
        std::string result;
        bool threw = false;
        {
            failing_allocation_scope failing(n);
            try {
                result = parsed(markup);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            if (!allocation_failed()) return; // a shorter run than the clean one
        }
        ++failures;
        if (!threw) {
            EXPECT_EQ(result, clean) << "allocation " << n;
        }
    });
    EXPECT_GT(failures, 0);
}

// A host stream keeping what is written in a fixed buffer (it allocates nothing).
struct captured_stream {
    QuarlHostStream host;
    char16_t text[2048];
    int length = 0;

    static bool VANTLE_API put(QuarlHostStream* h, int c) {
        captured_stream* s = reinterpret_cast<captured_stream*>(h);
        if (s->length < 2047) s->text[s->length++] = char16_t(c);
        return true;
    }
    std::u16string written() const { return std::u16string(text, size_t(length)); }
};

const QuarlHostStreamFunctions captured_functions = {nullptr, captured_stream::put, nullptr,
                                                     nullptr};

const QuarlFunctionTable& api = *QuarlAPI();

// A machine whose output and error streams are captured.
class machine {
public:
    machine() : handle_(api.create_vm(-1, 0x100000, 0)) {
        output_.host.functions = &captured_functions;
        errors_.host.functions = &captured_functions;
        if (handle_) api.set_std_streams(handle_, nullptr, &output_.host, &errors_.host);
    }
    ~machine() {
        if (handle_) api.release_vm(handle_);
    }
    machine(const machine&) = delete;
    machine& operator=(const machine&) = delete;

    HVM handle() const { return handle_; }
    std::u16string errors() const { return errors_.written(); }

    // Evaluates the source through the function table's slot: its answer, the result in
    // result.
    bool run(const std::u16string& source, QuarlValue& result) {
        return api.eval_script(handle_, 0, source.c_str(), u"walk.q", &result);
    }
    // The printed form of a value.
    std::u16string text_of(QuarlValue v) {
        const VANTLE_UTF16* units = nullptr;
        uint32_t length = 0;
        QuarlValue text = api.to_string(handle_, v);
        if (!text || !api.get_string(text, &units, &length)) return u"(no text)";
        return std::u16string(units, length);
    }
    // Runs the source; true with the result's printed form in out.
    bool eval(const std::u16string& source, std::u16string& out) {
        QuarlValue result = 0;
        if (!run(source, result)) return false;
        out = text_of(result);
        return true;
    }
    std::string error_text() const {
        std::u16string e = errors();
        return std::string(e.begin(), e.end());
    }

private:
    HVM handle_;
    captured_stream output_;
    captured_stream errors_;
};

bool told_insufficient_memory(const machine& m) {
    return m.errors().find(u"Insufficient memory") != std::u16string::npos;
}

TEST(AllocationWalk, MachineCreation) {
    const int64_t total = allocations_of([] {
        machine m;
        EXPECT_NE(m.handle(), nullptr);
    });
    ASSERT_GT(total, 0);
    RecordProperty("allocations", std::to_string(total));
    walk_allocation_failures(total, max_runs, [&](int64_t n) {
        failing_allocation_scope failing(n);
        machine m;
        if (!m.handle()) {
            EXPECT_TRUE(allocation_failed()) << "allocation " << n;
        }
    });
}

TEST(AllocationWalk, ScriptCompileAndRun) {
    const std::u16string source =
        u"class Point {\n"
        u"  function this(x, y) { this.x = x; this.y = y; }\n"
        u"  function sum() { return this.x + this.y; }\n"
        u"}\n"
        u"function make(n) {\n"
        u"  var list = [];\n"
        u"  for (var i = 0; i < n; ++i) list.push(new Point(i, i * 2));\n"
        u"  return list;\n"
        u"}\n"
        u"var total = 0;\n"
        u"for (var p in make(12)) total += p.sum();\n"
        u"var words = \"alpha beta gamma\".split(\" \");\n"
        u"var named = {name: words[1], count: words.length};\n"
        u"function counter() { var n = 0; return function() { n += 1; return n; }; }\n"
        u"var next = counter(); next(); next();\n"
        u"var members = 0; for (var (k, v) in named) if (v) members += 1;\n"
        u"[total, named.name, named.count, String.printf(\"%d-%s\", total, words[2]), next(),"
        u" members, \"x\" + words.join(\"+\")]";
    const std::u16string expected = u"198,beta,3,198-gamma,3,2,xalpha+beta+gamma";
    {
        machine m;
        std::u16string out;
        ASSERT_TRUE(m.eval(source, out)) << m.error_text();
        ASSERT_EQ(out, expected);
    }
    int64_t total;
    {
        machine m;
        std::u16string out;
        QuarlValue result = 0;
        total = allocations_of([&] { EXPECT_TRUE(m.run(source, result)); });
    }
    ASSERT_GT(total, 10);
    RecordProperty("allocations", std::to_string(total));
    int64_t failures = 0;
    walk_allocation_failures(total, max_runs, [&](int64_t n) {
        machine m;
        ASSERT_NE(m.handle(), nullptr);
        QuarlValue result = 0;
        bool ok, failed;
        {
            failing_allocation_scope failing(n);
            ok = m.run(source, result);
            failed = allocation_failed();
        }
        if (!failed) return;
        ++failures;
        if (ok) {
            EXPECT_EQ(m.text_of(result), expected) << "allocation " << n;
        } else {
            EXPECT_TRUE(told_insufficient_memory(m))
                << "allocation " << n << ": " << m.error_text();
        }
    });
    EXPECT_GT(failures, 0);
}

std::u16string utf16(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

TEST(AllocationWalk, StorageCommit) {
    // A name of this process's own: two runs of the suite at once would share a fixed one.
    const std::string path =
        testing::TempDir() + "allocation_walk_storage." + std::to_string(getpid()) + ".db";
    const std::u16string file = utf16(path);
    const std::u16string create =
        u"var s = Storage.open(\"" + file + u"\"); s.root = {a: 1, list: [\"x\"]}; s.close()";
    const std::u16string change = u"s = Storage.open(\"" + file +
                                  u"\", false); s.root.b = [1, 2, 3]; s.root.c = \"text\";"
                                  u" s.root.list.push(\"y\"); 0";
    const std::u16string commit = u"s.commit()";
    const std::u16string close = u"s.close()";
    const std::u16string read = u"var s = Storage.open(\"" + file +
                                u"\"); var r = s.root; [r.a, r.b[0], r.b[2], r.c, r.list[1]]";
    const std::u16string stored = u"1,1,3,text,y";

    // Each run starts from the created file and ends by checking what the file holds: a commit
    // that fails leaves the changed objects modified, and closing stores them.
    auto run = [&](int64_t failing_at, bool& failed) {
        std::remove(path.c_str());
        {
            machine m;
            std::u16string out;
            ASSERT_TRUE(m.eval(create, out)) << m.error_text();
            ASSERT_TRUE(m.eval(change, out)) << m.error_text();
            QuarlValue result = 0;
            bool ok;
            {
                failing_allocation_scope failing(failing_at);
                ok = m.run(commit, result);
                failed = failing_at && allocation_failed();
            }
            if (ok) {
                EXPECT_EQ(m.text_of(result), u"true") << "allocation " << failing_at;
            } else {
                // The engine's own allocations answer "Insufficient memory"; the storage kit
                // answers a record it could not build as a failed store, error 33.
                EXPECT_TRUE(failed &&
                            (told_insufficient_memory(m) ||
                             m.errors().find(u"Can't save object.") != std::u16string::npos))
                    << "allocation " << failing_at << ": " << m.error_text();
            }
            ASSERT_TRUE(m.eval(close, out));
        }
        machine reader;
        std::u16string out;
        ASSERT_TRUE(reader.eval(read, out));
        EXPECT_EQ(out, stored) << "allocation " << failing_at;
    };
    bool failed = false;
    run(0, failed);
    int64_t total;
    {
        std::remove(path.c_str());
        machine m;
        std::u16string out;
        ASSERT_TRUE(m.eval(create, out)) << m.error_text();
        ASSERT_TRUE(m.eval(change, out)) << m.error_text();
        QuarlValue result = 0;
        total = allocations_of([&] { EXPECT_TRUE(m.run(commit, result)); });
        ASSERT_TRUE(m.eval(close, out));
    }
    ASSERT_GT(total, 0);
    RecordProperty("allocations", std::to_string(total));
    int64_t failures = 0;
    walk_allocation_failures(total, max_runs, [&](int64_t n) {
        run(n, failed);
        if (failed) ++failures;
    });
    EXPECT_GT(failures, 0);
    std::remove(path.c_str());
}

} // namespace
