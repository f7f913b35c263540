// The predefined script symbols and class constants made at process attach.
#include "script/vm/predefined_symbols.h"

#include "core/tool_os.h"
#include "core/tool_startup.h"
#include "platform/win32.h"
#include "script/vm/symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Each test runs in a process of its own, so the symbol table starts with the fixed names only.
TEST(PredefinedSymbols, FollowTheFixedNamesInTheirOrder) {
    EXPECT_EQ(qrl::predefined_symbol_base(), 0u);
    tool::startup::process_attach(platform_engine_module());
    const uint32_t base = qrl::predefined_symbol_base();
    EXPECT_EQ(base, 24u);
    EXPECT_STREQ(qrl::symbol_name(base), "altKey");
    EXPECT_STREQ(qrl::symbol_name(base + 120), "wait");
    EXPECT_EQ(qrl::symbol_intern("wait"), 144u);
    EXPECT_EQ(qrl::symbol_intern("STATE_DROP_TARGET"), base + 114);

    tool::startup::process_detach();
    EXPECT_EQ(qrl::predefined_symbol_base(), 0u);
    tool::startup::process_attach(platform_engine_module()); // ids outlive a detach
    EXPECT_EQ(qrl::predefined_symbol_base(), 24u);
    tool::startup::process_detach();
}

TEST(PredefinedSymbols, ClassConstants) {
    int count = 0;
    const qrl::class_constant* constants = qrl::float_class_constants(count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(constants[0].name, "MAX");
    EXPECT_STREQ(constants[1].name, "MIN");
    EXPECT_TRUE(qrl::is_float(constants[0].constant));
    EXPECT_EQ(qrl::float_of(constants[0].constant), HUGE_VAL);
    EXPECT_EQ(qrl::float_of(constants[1].constant), -HUGE_VAL);
    // The tagged form: the double's bits shifted right by one, with the top bit set.
    EXPECT_EQ(constants[0].constant.bits,
              (uint64_t(0x7FF0000000000000) >> 1) | (uint64_t(1) << 63));

    tool::startup::process_attach(platform_engine_module());
    EXPECT_EQ(qrl::symbol_to_string(qrl::system_os_constant()), tool::os_version_name());
    tool::startup::process_detach();
}

} // namespace
