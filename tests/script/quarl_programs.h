// Tables of short Quarl programs with what each must give: the printed value, the text it
// prints on the VM's output stream, or the error it raises. Each program runs in a fresh VM
// through the source evaluator, in the global namespace, with the folder of the test programs
// (tests/script/programs) as the current file's folder, so `include "x.q"` and `load` reach
// the files there.
//
// In a program, %DIR% stands for that folder and %TMP% for a folder that is empty when the
// table starts (a program may write files there).
#pragma once

#include "quarl_eval.h"
#include "script/compiler/loading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace script_test {

struct program_case {
    const char* source;
    // The printed value, or "error: " followed by the start of the error's message.
    const char* value;
    // When set, the text the program must have printed on the output stream.
    const char* output = nullptr;
};

inline std::string programs_folder() {
    return std::string(VANTLE_SOURCE_DIR) + "/tests/script/programs";
}

inline std::string replace_all(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Runs the source in the VM as a program of the programs folder.
inline quarl_result run_program(qrl::VM& vm, const std::string& source) {
    tool::ustring text = tool::from_utf8(source.c_str(), int(source.size()));
    tool::ustring name =
        tool::from_utf8((programs_folder() + "/main.q").c_str(), int(programs_folder().size() + 7));
    return quarl_captured(vm, [&](quarl_result& result) {
        qrl::url_scope here(vm, name);
        qrl::value v =
            vm.eval_text(text.c_str(), uint32_t(text.length()), vm.global_namespace(), name);
        result.ok = true;
        result.text = quarl_printed(vm, v);
    });
}

// A folder of its own for the table's files, removed afterwards.
class scratch_folder {
public:
    scratch_folder() {
        char pattern[] = "/tmp/quarl_programs_XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "/tmp";
    }
    ~scratch_folder() {
        std::error_code ignored;
        if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void check_programs(const std::vector<program_case>& cases) {
    scratch_folder scratch;
    for (const program_case& c : cases) {
        std::string source =
            replace_all(replace_all(c.source, "%DIR%", programs_folder()), "%TMP%", scratch.path());
        auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
        quarl_result r = run_program(*vm, source);
        std::string got = r.ok ? r.text : "error: " + r.text;
        std::string expected = c.value;
        if (expected.rfind("error: ", 0) == 0) {
            EXPECT_EQ(got.substr(0, expected.size()), expected) << c.source;
        } else {
            EXPECT_EQ(got, expected) << c.source << "\nerrors: " << r.errors;
        }
        if (c.output) {
            EXPECT_EQ(r.output, c.output) << c.source;
        }
    }
}

} // namespace script_test
