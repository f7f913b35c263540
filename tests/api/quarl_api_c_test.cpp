// A C host drives the shared library's script engine through the exported function table.
#include "vantle_quarl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

extern "C" int quarl_host_program(const QuarlFunctionTable* table);

namespace {

TEST(QuarlApiFromC, HostProgramRunsOnTheExportedTable) {
    void* library = dlopen(VANTLE_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<QuarlFunctionTable* (*)()>(dlsym(library, "QuarlAPI"));
    ASSERT_NE(entry, nullptr);
    const QuarlFunctionTable* table = entry();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(entry(), table);
    EXPECT_EQ(quarl_host_program(table), 0);
    // The library stays loaded: the engine keeps a few process-long tables once a machine
    // was made, which an unload would leave behind unreachable.
}

} // namespace
