// Attaches the engine once for the style-script tests: the property, tag, attribute and symbol
// tables that pages with handlers read are filled then.
#include "tests/support/engine_environment.h"

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

} // namespace
