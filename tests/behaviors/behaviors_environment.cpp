// Attaches the engine once for the behaviour tests.
#include "tests/support/engine_environment.h"

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

} // namespace
