// Attaches the engine once for the style tests, as the shared library's load does: the tag and
// attribute tables that selectors read are filled then.
#include "core/tool_startup.h"
#include "platform/kernel32_module.h"

#include <gtest/gtest.h>

namespace {

class attached_engine : public ::testing::Environment {
public:
    void SetUp() override { tool::startup::process_attach(platform_engine_module()); }
    void TearDown() override { tool::startup::process_detach(); }
};

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new attached_engine());

} // namespace
