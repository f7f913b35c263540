// The shared library attaches when it is loaded and detaches when it is unloaded, cleanly, as
// often as a host loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(SharedLibrary, LoadsAndUnloadsRepeatedly) {
    for (int i = 0; i < 3; ++i) {
        void* library = dlopen(VANTLE_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        EXPECT_EQ(dlclose(library), 0);
    }
}

} // namespace
