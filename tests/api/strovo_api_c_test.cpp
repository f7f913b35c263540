// A C host draws through the shared library's exported graphics table.
#include "vantle_strovo.h"

#include "tests/support/png_io.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

extern "C" int strovo_host_program(const StrovoFunctionTable* table, const char* demo_path);

namespace {

TEST(StrovoApiFromC, HostProgramRunsOnTheExportedTable) {
    void* library = dlopen(VANTLE_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<const StrovoFunctionTable* (*)()>(dlsym(library, "StrovoAPI"));
    ASSERT_NE(entry, nullptr);
    const StrovoFunctionTable* table = entry();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(entry(), table);
    auto render = reinterpret_cast<int (*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)>(
        dlsym(library, "StrovoRenderElement"));
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render(1, 2, 3, 4, 5), -1);
    std::string path = test_support::output_path("strovo_demo.png");
    EXPECT_EQ(strovo_host_program(table, path.c_str()), 0);
    std::printf("graphics table demo: %s\n", path.c_str());
}

} // namespace
