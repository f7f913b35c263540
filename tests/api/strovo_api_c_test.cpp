// A C host draws through the shared library's exported graphics table.
#include "vantle_strovo.h"

#include "tests/support/png_io.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

extern "C" {
typedef void (*strovo_show_fn)(const uint8_t* top_row, int32_t width, int32_t height,
                               int32_t stride);
// Declared by hand to match the definition in the C file. With C linkage the linker compares names
// only, so a change to the parameters must be made in both places.
int strovo_host_program(const StrovoFunctionTable* table, const char* demo_path,
                        strovo_show_fn show);
}

namespace {

// The demo picture as the table drew it (alpha in the fourth byte), for a person to look at.
void write_demo(const uint8_t* top_row, int32_t width, int32_t height, int32_t stride) {
    // Keeps the alpha bytes, so partly transparent areas of the picture stay visible as such.
    std::string path = test_support::output_path("strovo_demo_pixels.png");
    EXPECT_TRUE(test_support::write_png(path, width, height, top_row, stride,
                                        test_support::png_alpha::keep));
    std::printf("graphics table demo pixels: %s\n", path.c_str());
}

TEST(StrovoApiFromC, HostProgramRunsOnTheExportedTable) {
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so the entries are reached
    // through dlsym by their exported names, as a separate host would reach them.
    void* library = dlopen(VANTLE_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<const StrovoFunctionTable* (*)()>(dlsym(library, "StrovoAPI"));
    ASSERT_NE(entry, nullptr);
    const StrovoFunctionTable* table = entry();
    ASSERT_NE(table, nullptr);
    // A second call must give the same table, so a host may keep the pointer.
    EXPECT_EQ(entry(), table);
    auto render = reinterpret_cast<int (*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)>(
        dlsym(library, "StrovoRenderElement"));
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render(1, 2, 3, 4, 5), -1);
    std::string path = test_support::output_path("strovo_demo.png");
    // Any other answer is the number of the step that failed in the C program.
    EXPECT_EQ(strovo_host_program(table, path.c_str(), &write_demo), 0);
    std::printf("graphics table demo: %s\n", path.c_str());
}

} // namespace
