// The class System: its constants, listing files with and without a callback, the feature
// gates, the host program's folder, special folders, and the user's language and country.
#include "quarl_programs.h"

#include "platform/win32.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test: "sub" (a folder), "a.txt", "Beta.txt" and the hidden ".h".
class SystemClass : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/system_class_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        fs::create_directory(folder / "sub");
        std::ofstream(folder / "a.txt") << "a";
        std::ofstream(folder / "Beta.txt") << "b";
        std::ofstream(folder / ".h") << "h";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder / "a.txt", fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    // The printed value of the program, or "error: " and the message; %D% stands for the folder.
    std::string run(const char* source, int features = qrl::feature_all) {
        std::string text = script_test::replace_all(source, "%D%", folder.string());
        auto vm = std::make_unique<qrl::VM>(features, 0x800000, 0x800000);
        script_test::quarl_result r = script_test::run_program(*vm, text);
        last_code = r.error_code;
        return r.ok ? r.text : "error: " + r.text;
    }

    fs::path folder;
    int last_code = -1;
};

TEST_F(SystemClass, ConstantsOfTheClass) {
    EXPECT_EQ(run("[System.IS_READONLY, System.IS_DIR, System.IS_HIDDEN, System.IS_SYSTEM,"
                  " System.DESKTOP_OS, System.MOBILE_OS]"),
              "1,2,4,8,true,false");
}

TEST_F(SystemClass, CountsTheEntriesAPatternLists) {
    const struct {
        const char* source;
        const char* count;
    } cases[] = {
        // "." and ".." are entries of every folder.
        {"System.scanFiles(\"%D%/*\")", "6"},
        {"System.scanFiles(\"%D%/*.txt\")", "2"},
        {"System.scanFiles(\"%D%/?.txt\")", "1"},
        {"System.scanFiles(\"%D%\\\\*.txt\")", "2"},
        {"System.scanFiles(\"%D%/a.txt\")", "1"},
        {"System.scanFiles(\"%D%/A.TXT\")", "0"},
        {"System.scanFiles(\"%D%/none*\")", "0"},
        {"System.scanFiles(\"%D%/missing/*\")", "0"},
        {"System.scanFiles(\"%D%/\")", "0"},
        {"System.scanFiles(\"\")", "0"},
        {"System.scanFiles(\"%D%/*\", null)", "6"},
        // Only the named folder is listed: a wildcard never selects folders on the way.
        {"System.scanFiles(\"%D%/s*/*\")", "0"},
        {"System.scanFiles(\"/tmp/*/sub\")", "0"},
        // A zero unit does not cut the pattern short.
        {"System.scanFiles(\"%D%/*\" + \"\\u0000.txt\")", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.source), c.count) << c.source;
}

TEST_F(SystemClass, CallbackSeesFoldersFirstThenNamesByCodeUnits) {
    // ".h" (0x2E) and "Beta.txt" (0x42) come before "a.txt" (0x61).
    EXPECT_EQ(run("var seen = [];"
                  "var n = System.scanFiles(\"%D%/*\", function(name, flags) {"
                  "  seen.push(name + \":\" + flags); return true; });"
                  "[n, seen]"),
              "6,.:2,..:2,sub:2,.h:4,Beta.txt:0,a.txt:0");
}

TEST_F(SystemClass, AnAnswerOtherThanTrueStopsTheWalk) {
    const struct {
        const char* answer;
        const char* result;
    } cases[] = {
        {"false", "6,1"},
        {"1", "6,1"},
        {"undefined", "6,1"},
        {"calls < 3", "6,3"},
    };
    for (const auto& c : cases) {
        std::string source = "var calls = 0;"
                             "var n = System.scanFiles(\"%D%/*\", function(name, flags) {"
                             "  ++calls; return " +
                             std::string(c.answer) + "; });[n, calls]";
        EXPECT_EQ(run(source.c_str()), c.result) << c.answer;
    }
}

TEST_F(SystemClass, CallbackRunsInTheCurrentNamespace) {
    EXPECT_EQ(run("var marker = 7; var got;"
                  "System.scanFiles(\"%D%/a.txt\", function(name, flags) { got = this.marker; });"
                  "got"),
              "7");
    // A pattern that matches nothing never calls the callback.
    EXPECT_EQ(
        run("var calls = 0;"
            "[System.scanFiles(\"%D%/none*\", function(n, f) { ++calls; return true; }), calls]"),
        "0,0");
}

TEST_F(SystemClass, CallbackNamesHaveForwardSlashes) {
    // A backslash is an ordinary character of names on this system.
    std::ofstream(folder / "sub" / "x\\y") << "x";
    EXPECT_EQ(run("var seen = [];"
                  "System.scanFiles(\"%D%/sub/x*\", function(n, f) { seen.push(n); return true; });"
                  "seen"),
              "x/y");
}

TEST_F(SystemClass, FlagsOfReadOnlyEntries) {
    fs::permissions(folder / "a.txt",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(folder / "sub",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(run("var seen = [];"
                  "System.scanFiles(\"%D%/*.txt\", function(n, f) { seen.push(n + \":\" + f); "
                  "return true; });"
                  "System.scanFiles(\"%D%/sub\", function(n, f) { seen.push(n + \":\" + f); return "
                  "true; });"
                  "seen"),
              "Beta.txt:0,a.txt:1,sub:3");
    fs::permissions(folder / "sub", fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(SystemClass, ScanFilesArgumentErrors) {
    EXPECT_EQ(run("System.scanFiles(\"%D%/*\", 5)"),
              "error: Wrong type - Integer(5), expected instance of function");
    EXPECT_EQ(last_code, 6);
    EXPECT_EQ(run("System.scanFiles(5)"), "error: Wrong type - Integer(5)");
    EXPECT_EQ(last_code, 5);
    EXPECT_EQ(run("System.scanFiles()").rfind("error: Wrong number of arguments", 0), 0u);
}

TEST_F(SystemClass, FeatureGatesComeBeforeTheArguments) {
    const struct {
        const char* source;
        int features;
        const char* message;
    } cases[] = {
        {"System.scanFiles(\"%D%/*\")", qrl::feature_all & ~qrl::feature_file_io, "FILE IO"},
        {"System.scanFiles()", qrl::feature_all & ~qrl::feature_file_io, "FILE IO"},
        {"System.home()", qrl::feature_all & ~qrl::feature_system_info, "SYS INFO"},
        {"System.path(#USER_DOCUMENTS)", qrl::feature_all & ~qrl::feature_system_info, "SYS INFO"},
        {"System.path(#FOO)", qrl::feature_all & ~qrl::feature_system_info, "SYS INFO"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.source, c.features),
                  std::string("error: operation ") + c.message + " is not available")
            << c.source;
        EXPECT_EQ(last_code, 29) << c.source;
    }
    // Each gate guards only its own members.
    EXPECT_EQ(run("System.scanFiles(\"%D%/*\")", qrl::feature_file_io), "6");
    EXPECT_EQ(run("typeof System.home()", qrl::feature_system_info), "string");
    EXPECT_EQ(run("System.language", 0), "en");
}

TEST_F(SystemClass, HomeIsTheProgramFolderWithForwardSlashes) {
    std::string program = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(run("System.home()"), program);
    EXPECT_EQ(run("System.home(\"x/y\")"), program + "x/y");
    // One leading separator is dropped; "\" becomes "/".
    EXPECT_EQ(run("System.home(\"/x/y\") == System.home(\"x/y\")"), "true");
    EXPECT_EQ(run("System.home(\"\\\\x\\\\y\")"), program + "x/y");
    EXPECT_EQ(run("System.home(3)"), "error: Wrong type - Integer(3)");
}

TEST_F(SystemClass, SpecialFolders) {
    char documents[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE));
    std::string docs = documents;
    EXPECT_EQ(run("System.path(#USER_DOCUMENTS)"), docs);
    EXPECT_EQ(run("System.path(#USER_DOCUMENTS, \"a/b\")"), docs + "/a/b");
    EXPECT_EQ(run("System.path(#USER_DOCUMENTS, \"/a/b\")"), docs + "/a/b");
    EXPECT_EQ(run("System.path(#USER_DOCUMENTS, \"\\\\a\\\\b\")"), docs + "/a/b");
    char appdata[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, appdata, CSIDL_APPDATA, FALSE));
    EXPECT_EQ(run("System.path(#USER_APPDATA, \"q\")"), std::string(appdata) + "/q");
    // Folders this system does not have.
    EXPECT_EQ(run("[System.path(#SYSTEM), System.path(#SYSTEM_BIN), System.path(#PROGRAM_FILES)]"),
              "undefined,undefined,undefined");

    EXPECT_EQ(run("System.path(#FOO)"), "error: #FOO is not a valid name");
    EXPECT_EQ(last_code, 31);
    EXPECT_EQ(run("System.path(\"USER_DOCUMENTS\")"),
              "error: Wrong type - String(USER_DOCUMENTS), expected instance of symbol");
    EXPECT_EQ(run("System.path()").rfind("error: Wrong number of arguments", 0), 0u);
}

TEST_F(SystemClass, LanguageAndCountryOfTheUserLocale) {
    // Until the host chooses a locale the platform speaks the C locale's American English.
    EXPECT_EQ(
        run("[System.language, System.country, System.language === #en, System.country === #US]"),
        "en,US,true,true");
}

} // namespace
