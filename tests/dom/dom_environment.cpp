// Attaches the engine once for the document-model tests, as the shared library's load does.
#include "core/tool_startup.h"
#include "core/tool_symbol_atoms.h"
#include "platform/kernel32_module.h"

#include <gtest/gtest.h>

namespace dom_test {

int attribute_names_after_attach = -1;

namespace {

class attached_engine : public ::testing::Environment {
public:
    void SetUp() override {
        tool::startup::process_attach(platform_engine_module());
        attribute_names_after_attach = html::attribute_names::count();
    }
    void TearDown() override { tool::startup::process_detach(); }
};

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new attached_engine());

} // namespace
} // namespace dom_test
