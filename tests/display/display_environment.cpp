// Attaches the engine once for the display tests, as the shared library's load does (the
// clipboard registers its "HTML Format" reader and writer with the platform then).
#include "tests/support/engine_environment.h"

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

} // namespace
