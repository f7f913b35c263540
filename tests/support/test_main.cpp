// Entry point shared by every test program.
#include <gtest/gtest.h>

// Leaks of the system's fontconfig, which the canvas and the platform's fonts use to find faces:
// parsing its XML configuration loses a few hundred bytes once per process. The leak checker of
// the sanitizer build skips allocations made inside that library; every other leak still fails.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
