// Attaches the engine once for the document-model tests.
#include "core/tool_symbol_atoms.h"
#include "tests/support/engine_environment.h"

namespace dom_test {

int attribute_names_after_attach = -1;

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine(
        [] { attribute_names_after_attach = html::attribute_names::count(); }));

} // namespace
} // namespace dom_test
