// Attaches the engine once for the style tests: the tag and attribute tables that selectors
// read are filled then.
#include "tests/support/engine_environment.h"

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

} // namespace
