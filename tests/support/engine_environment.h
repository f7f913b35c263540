// Attaches the engine once per test program, as the shared library's load does: the startup
// steps fill the tag, attribute and symbol tables that the tests read. Include it in exactly one
// source of a test program; the hook runs after the attach.
#pragma once

#include "core/tool_startup.h"
#include "platform/kernel32/kernel32_module.h"

#include <gtest/gtest.h>

namespace test_support {

class attached_engine : public ::testing::Environment {
public:
    explicit attached_engine(void (*after_attach)() = nullptr) : after_attach_(after_attach) {}
    void SetUp() override {
        tool::startup::process_attach(platform_engine_module());
        if (after_attach_) after_attach_();
    }
    void TearDown() override { tool::startup::process_detach(); }

private:
    void (*after_attach_)();
};

} // namespace test_support
