// A C host loads, evaluates and compiles code and imports a native script library through the
// shared library's function table.
#include "vantle_quarl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

extern "C" int quarl_loading_program(const QuarlFunctionTable* table,
                                     bool (*set_folder)(HVM vm, const char* folder),
                                     const char* folder);

namespace {

TEST(QuarlApiFromC, LoadingProgramRunsOnTheExportedTable) {
    void* library = dlopen(VANTLE_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<QuarlFunctionTable* (*)()>(dlsym(library, "QuarlAPI"));
    auto set_folder = reinterpret_cast<bool (*)(HVM, const char*)>(
        dlsym(library, "VantleSetScriptLibraryFolder"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(set_folder, nullptr);
    EXPECT_EQ(quarl_loading_program(entry(), set_folder, QUARL_TEST_LIBRARY_FOLDER), 0);
}

} // namespace
