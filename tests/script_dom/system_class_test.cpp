// The Vantle and Spell classes through a windowless instance: Spell's answers against the
// hunspell program on a word list (one word not ASCII), the dictionary path forms and errors,
// the user and machine names against the system's, launch through the host's hook, and a remote
// document's confinement.
#include "script_view_fixture.h"

#include "core/tool_utf.h"
#include "platform/host/host_shell.h"
#include "tests/support/png_io.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

using script_dom_test::script_view;

// The call registers the environment during static initialisation, before the tests run.
// GoogleTest owns the object, so the pointer must not be deleted here.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// No extension here: hunspell's -d takes this form, and DictionaryPaths appends .aff to it.
const char* const dictionary = "/usr/share/hunspell/en_US";

// hunspell's pipe answer for one word: whether it is correct, and its suggestions.
struct hunspell_answer {
    bool correct = false;
    std::vector<std::string> suggestions;
};

// Stays at incorrect with no suggestions when the pipe can't be opened or hunspell prints no line
// that says otherwise.
hunspell_answer ask_hunspell(const std::string& word) {
    hunspell_answer out;
    // One file per process: the stress build's copy of the test runs at the same time.
    std::string path = test_support::output_path("spell_word_" + std::to_string(getpid()) + ".txt");
    {
        // The inner scope closes the stream, so the word is on disk before hunspell reads the
        // file.
        std::ofstream file(path);
        file << word << "\n";
    }
    std::string command = std::string("hunspell -i UTF-8 -d ") + dictionary + " -a < " + path;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.pop_back();
        // Skips the version banner, which starts with '@', and the blank line that ends an answer.
        if (l.empty() || l[0] == '@') continue;
        if (l[0] == '*' || l[0] == '+' || l[0] == '-') out.correct = true;
        if (l[0] == '&') {
            // For "& colr 2 0: color, cold" the list starts two past the colon; the comma at 5
            // gives "color", and the next start, 7, gives "cold". At the last item comma is npos,
            // so the count runs to the end of the list.
            std::string list = l.substr(l.find(':') + 2);
            size_t start = 0;
            while (start <= list.size()) {
                size_t comma = list.find(", ", start);
                out.suggestions.push_back(list.substr(start, comma - start));
                if (comma == std::string::npos) break;
                start = comma + 2;
            }
        }
    }
    pclose(pipe);
    return out;
}

// Widens the UTF-8 text for eval, which takes UTF-16; without the decoding "café" would reach the
// script as other characters.
std::u16string u16(const std::string& text) {
    tool::ustring wide = tool::from_utf8(tool::string(text.c_str()));
    return std::u16string(wide.c_str(), size_t(wide.length()));
}

class SystemClasses : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load("<html><body><p>s</p></body></html>");
    }
};

TEST_F(SystemClasses, SpellAgreesWithHunspell) {
    // sp is declared in the document's namespace, so the later eval calls still find it. The
    // closing 1 gives the statement a known value to compare.
    ASSERT_EQ(eval(u16(std::string("var sp = new Spell(\"") + dictionary + "\"); 1")), "1")
        << errors();
    for (const char* word : {"color", "colr", "recieve", "café", "cafe", "xyzzyq", "Hello"}) {
        SCOPED_TRACE(word);
        hunspell_answer expected = ask_hunspell(word);
        std::string w = std::string("\"") + word + "\"";
        EXPECT_EQ(eval(u16("sp.check(" + w + ")")), expected.correct ? "true" : "false");
        if (expected.correct) continue;
        std::string joined;
        // Joined in hunspell's order, so the comparison below checks the order of the suggestions
        // as well as their text.
        for (size_t i = 0; i < expected.suggestions.size(); ++i)
            joined += (i ? "|" : "") + expected.suggestions[i];
        EXPECT_EQ(eval(u16("sp.suggestions(" + w + ").join(\"|\")")), joined);
    }
    // The rows run in order: add answers true for a new word, then false once the word is known,
    // whether it was added or came from the dictionary.
    check_values({
        {u"sp.add(\"vantlish\")", "true"},
        {u"sp.check(\"vantlish\")", "true"},
        {u"sp.add(\"vantlish\")", "false"},
        {u"sp.add(\"color\")", "false"},
    });
}

TEST_F(SystemClasses, DictionaryPaths) {
    EXPECT_EQ(eval(u16(std::string("(new Spell(\"file://") + dictionary + "\")).check(\"color\")")),
              "true");
    EXPECT_EQ(eval(u"new Spell(\"/no/such/dictionary\")"), "error 31");
    EXPECT_NE(errors().find("Cannot open dictionary /no/such/dictionary (.dic & .aff)"),
              std::string::npos)
        << errors();
    // A folder where the .dic file should be.
    std::string base = test_support::output_path("spell_folder");
    {
        // With a real .aff in place, the folder is the only thing that can make the open fail. A
        // folder left by an earlier run serves as well, so mkdir's result is ignored.
        std::ifstream in(std::string(dictionary) + ".aff", std::ios::binary);
        std::ofstream out(base + ".aff", std::ios::binary);
        out << in.rdbuf();
    }
    (void)mkdir((base + ".dic").c_str(), 0755);
    EXPECT_EQ(eval(u16("new Spell(\"" + base + "\")")), "error 31");
}

TEST_F(SystemClasses, NamesOfTheUserAndTheMachine) {
    passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(eval(u"Vantle.userName()"), user->pw_name);
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string label(host);
    // The expected name ends at the first dot and holds at most 15 characters:
    // "build-server-number7.lan" becomes "build-server-nu".
    label = label.substr(0, label.find('.')).substr(0, 15);
    EXPECT_EQ(eval(u"Vantle.machineName()"), label);
    EXPECT_EQ(eval(u"Vantle.machineName(false)"), label);
    EXPECT_NE(eval(u"Vantle.machineName(true)"), "undefined");
    check_values({
        {u"Vantle.VERSION", "65536"},
        {u"Vantle.REVISION", "655373"},
    });
}

struct launched {
    std::vector<std::vector<std::string>> calls;
    // Copies the null-terminated argv, since the strings need not outlive the call. Answering true
    // is what the script sees as a successful launch.
    static bool hook(const char* const* argv, void* context) {
        std::vector<std::string> call;
        for (; *argv; ++argv)
            call.push_back(*argv);
        static_cast<launched*>(context)->calls.push_back(call);
        return true;
    }
};

TEST_F(SystemClasses, LaunchGoesToTheHostHook) {
    launched seen;
    win32::set_launch_hook(&launched::hook, &seen);
    check_values({
        {u"Vantle.launch(\"/tmp/some file.txt\")", "true"},
        {u"Vantle.launch(\"\") === undefined", "true"},
        {u"Vantle.launch() === undefined", "true"},
        {u"Vantle.launch(\"-rf\")", "false"},
    });
    // The hook holds a pointer to the local seen, so it is removed before the ASSERT below can
    // leave the test early.
    win32::set_launch_hook(nullptr, nullptr);
    // Of the four calls only the first reaches the hook; the empty, missing and dash-led arguments
    // are turned away before it.
    ASSERT_EQ(seen.calls.size(), 1u);
    EXPECT_EQ(seen.calls[0], (std::vector<std::string>{"xdg-open", "/tmp/some file.txt"}));
}

// Derives from script_view directly, because SystemClasses would first load a page under the
// default file URL.
class RemoteSystemClasses : public script_view {};

TEST_F(RemoteSystemClasses, RemoteDocumentsGetNeitherLaunchNorSpell) {
    launched seen;
    win32::set_launch_hook(&launched::hook, &seen);
    load("<html><body><p>r</p></body></html>", "http://example.org/page.htm");
    // Each expression yields undefined instead of raising an error, which eval would show as
    // "error N".
    check_values({
        {u"Vantle.launch(\"/tmp/x\") === undefined", "true"},
        {u"Vantle.userName() === undefined", "true"},
        {u"new Spell(\"/usr/share/hunspell/en_US\") === undefined", "true"},
    });
    win32::set_launch_hook(nullptr, nullptr);
    EXPECT_TRUE(seen.calls.empty());
}

} // namespace
