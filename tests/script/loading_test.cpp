// The loading operations called from native code: what they answer, what they leave behind
// when a script error passes through them, and the files they refuse.
#include "quarl_programs.h"
#include "script/compiler/compiler.h"
#include "script/vm/library_import.h"
#include "script/vm/symbols.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace qrl;
using script_test::programs_folder;
using script_test::quarl_printed;

tool::ustring u(const std::string& text) {
    return tool::from_utf8(text.c_str(), int(text.size()));
}

class Loading : public ::testing::Test {
protected:
    std::unique_ptr<VM> vm = std::make_unique<VM>(feature_all, 0x800000, 0x800000);
    string_stream output, errors;
    void SetUp() override {
        vm->std_output = &output;
        vm->std_error = &errors;
    }
    void TearDown() override { vm->std_output = vm->std_error = blackhole_stream_instance(); }
    value global() { return vm->global_namespace(); }
    std::string printed(value v) { return quarl_printed(*vm, v); }
};

TEST_F(Loading, EvaluatingTextAnswersTheLastStatement) {
    EXPECT_EQ(vm->eval_text(nullptr, 0, global(), u"t"), undefined_value);
    const char16_t source[] = u"var a = 2; a * 21";
    EXPECT_EQ(printed(vm->eval_text(source, 17, global(), u"t")), "42");
    // The variable went to the namespace given.
    value ns = vm->new_object(vm->builtin_classes[int(builtin_class::Object)]);
    pinned_value held(vm.get(), ns);
    const char16_t other[] = u"var b = 5;";
    vm->eval_text(other, 10, held.get(), u"t");
    EXPECT_FALSE(is_null_reference(vm->find_property(held.get(), symbol_value_from_cstr("b"))));
    EXPECT_TRUE(is_null_reference(vm->find_property(global(), symbol_value_from_cstr("b"))));
}

TEST_F(Loading, IncludingAFileTwiceLoadsItOnce) {
    const char16_t counter[] = u"var loads = 0;";
    vm->eval_text(counter, 14, global(), u"t");
    url_scope here(*vm, u(programs_folder() + "/main.q"));
    EXPECT_EQ(vm->include_file(global(), u"once.q", true), undefined_value);
    EXPECT_EQ(vm->include_file(global(), u"once.q", true), false_value);
    EXPECT_EQ(vm->include_file(global(), u"Once.Q", true), false_value);
    value loads = nothing_value;
    ASSERT_TRUE(vm->get_variable(symbol_value_from_cstr("loads"), &loads));
    EXPECT_EQ(printed(loads), "1");
    // Into another namespace the same file loads again.
    value ns = vm->new_object(vm->builtin_classes[int(builtin_class::Object)]);
    pinned_value held(vm.get(), ns);
    const char16_t own_counter[] = u"var loads = 10;";
    vm->eval_text(own_counter, 15, held.get(), u"t");
    EXPECT_EQ(vm->include_file(held.get(), u"once.q", true), undefined_value);
    value tuple = vm->find_property(held.get(), symbol_value_from_cstr("loads"));
    ASSERT_FALSE(is_null_reference(tuple));
    EXPECT_EQ(printed(object_of<property_tuple_layout>(tuple)->member), "11");
    // A missing file raises only when it must exist.
    EXPECT_EQ(vm->include_file(global(), u"missing.q", false), undefined_value);
    EXPECT_THROW(vm->include_file(global(), u"missing.q", true), error_event);
}

TEST_F(Loading, TemplateFilePrintsOnTheOutputGiven) {
    std::string path = programs_folder() + "/template.q";
    string_stream page;
    vm->include_path(global(), u(path), &page);
    EXPECT_STREQ(tool::to_utf8(page.to_ustring()).c_str(), "a2b");
    EXPECT_EQ(vm->std_output, &output);
    EXPECT_STREQ(tool::to_utf8(output.to_ustring()).c_str(), "");
    // An output that can not be written is refused before anything runs.
    const char16_t text[] = u"x";
    string_i_stream read_only(text, 1, u"r");
    try {
        vm->include_path(global(), u(path), &read_only);
        ADD_FAILURE() << "no error";
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, 26);
    }
}

TEST_F(Loading, AnErrorLeavesTheNamespaceUrlAndOutputAsTheyWere) {
    vm->loading_source_name = u"before";
    int depth = vm->scopes.size();
    // A template: the text is printed, then the code throws.
    const char16_t bad[] = u"a<% throw 1; %>";
    string_i_stream input(bad, 15, u"failing.q");
    string_stream page;
    value ns = vm->new_object(vm->builtin_classes[int(builtin_class::Object)]);
    EXPECT_THROW(vm->load_file(ns, input, &page, 0), error_event);
    EXPECT_STREQ(tool::to_utf8(vm->loading_source_name).c_str(), "before");
    EXPECT_EQ(vm->scopes.size(), depth);
    EXPECT_EQ(vm->std_output, &output);
    EXPECT_STREQ(tool::to_utf8(page.to_ustring()).c_str(), "a");
}

struct recording_listener : declaration_listener {
    std::string log;
    void class_or_namespace_declared(bool starting, const char* name, int, int line) override {
        log += std::string(starting ? "+" : "-") + name + "@" + std::to_string(line) + " ";
    }
    void function_declared(bool starting, const char* name, int, int line) override {
        log += std::string(starting ? "+" : "-") + name + "@" + std::to_string(line) + " ";
    }
};

TEST_F(Loading, CompilingWithAListenerRunsNothing) {
    recording_listener listener;
    const char16_t source[] = u"namespace N {\n function f() {}\n}\nran = true;";
    const char16_t none[] = u"";
    const char16_t set_ran[] = u"var ran = false;";
    vm->eval_text(set_ran, 16, global(), u"t");
    value f = vm->compile_text_with_listener(source, 44, u"n.q", &listener);
    EXPECT_TRUE(is_function(f));
    EXPECT_EQ(listener.log, "+N@1 +f@2 -f@2 -N@3 ");
    value ran = nothing_value;
    ASSERT_TRUE(vm->get_variable(symbol_value_from_cstr("ran"), &ran));
    EXPECT_EQ(ran, false_value);
    EXPECT_EQ(vm->compile_text_with_listener(none, 0, u"e.q", &listener), null_value);
    // The listener was for that compilation only.
    listener.log.clear();
    vm->eval_text(source, 44, global(), u"t");
    EXPECT_EQ(listener.log, "");
}

TEST_F(Loading, DefaultLoaderResolvesAgainstTheCurrentFile) {
    loader& files = vm->active_loader();
    EXPECT_STREQ(tool::to_utf8(files.resolve(*vm, u"/a/b/main.q", u"c.q")).c_str(), "/a/b/c.q");
    EXPECT_STREQ(tool::to_utf8(files.resolve(*vm, u"/a/b/main.q", u"../c.q")).c_str(), "/a/c.q");
    EXPECT_STREQ(tool::to_utf8(files.resolve(*vm, u"/a/b/main.q", u"/x/y.q")).c_str(), "/x/y.q");
    EXPECT_STREQ(tool::to_utf8(files.resolve(*vm, u"", u"c.q")).c_str(), "c.q");
    // Without the file feature nothing is opened.
    VM closed(feature_code_loading, 0x800000, 0x800000);
    EXPECT_EQ(closed.active_loader().open(closed, u(programs_folder() + "/once.q"), true), nullptr);
}

// A compiled file whose first instruction is patched into a jump far past the code's end.
TEST_F(Loading, CraftedCompiledFileIsRefusedNotRun) {
    script_test::scratch_folder scratch;
    std::string good = scratch.path() + "/good.qbc", bad = scratch.path() + "/bad.qbc";
    std::string source = scratch.path() + "/ran.q";
    std::ofstream(source) << "ran = ran + 1;";
    std::string program = "var ran = 0; compile(\"" + source + "\", \"" + good + "\")";
    ASSERT_EQ(script_test::run_program(*vm, program).text, "true");

    std::ifstream in(good, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 10u);
    size_t at = 10;
    uint32_t symbols = uint32_t(bytes[6]) << 24 | bytes[7] << 16 | bytes[8] << 8 | bytes[9];
    for (uint32_t i = 0; i < symbols; ++i)
        at += 4 +
              (size_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
    // Code object (tag 5, count), then its bytecode (tag 12, length, the header's 3 bytes).
    ASSERT_EQ(bytes[at], 5);
    ASSERT_EQ(bytes[at + 5], 12);
    size_t code = at + 10 + 3;
    ASSERT_LT(code + 2, bytes.size());
    bytes[code] = 3; // JUMP
    bytes[code + 1] = 0xFF;
    bytes[code + 2] = 0x7F;
    std::ofstream(bad, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    EXPECT_EQ(script_test::run_program(*vm, "loadbc(\"" + good + "\"); ran").text, "1");
    EXPECT_EQ(script_test::run_program(*vm, "loadbc(\"" + bad + "\"); ran").text, "1");
    // Through include as well.
    EXPECT_EQ(script_test::run_program(*vm, "include \"" + bad + "\"; ran").text, "1");
    EXPECT_EQ(script_test::run_program(*vm, "include \"" + good + "\"; ran").text, "2");
}

TEST(LibraryNames, OnlyBareNamesAreImported) {
    struct {
        const char16_t* name;
        bool bare;
    } cases[] = {
        {u"mylib", true},     {u"my.lib.so", true}, {u"", false},   {u"../mylib", false},
        {u"a/b", false},      {u"a\\b", false},     {u"..", false}, {u"c:lib", false},
        {u"/abs/lib", false}, {u"name\x01", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_bare_library_name(c.name), c.bare)
            << tool::to_utf8(tool::ustring(c.name)).c_str();
}

} // namespace
