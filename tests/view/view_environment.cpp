// Attaches the engine once for the view tests.
#include "tests/support/engine_environment.h"

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

} // namespace
