// Process attach and detach: the order of the registered steps and the foundation's tables.
#include "core/tool_startup.h"
#include "core/tool_startup_tables.h"
#include "platform/kernel32/kernel32_module.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives process attach and detach and watches their effects from outside. The step functions each
// append a signed name to one shared trace, so comparing that string with a literal checks both
// which steps ran and in what order. The fixture detaches before and after each test, so a test
// starts unattached and calls process_attach itself when it needs the tables. Steps stay
// registered across a detach, so the trace depends on what has been registered earlier in the same
// process.
std::string trace;

void attach_dom() {
    trace += "+dom";
}
void detach_dom() {
    trace += "-dom";
}
void attach_script() {
    trace += "+script";
}
void detach_script() {
    trace += "-script";
}
void attach_late() {
    trace += "+late";
}

// Registered in the opposite order of their stages: attach must sort them.
VANTLE_STARTUP_STEP(test_dom_step, dom, attach_dom, detach_dom);
VANTLE_STARTUP_STEP(test_script_step, script, attach_script, detach_script);

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        // Detach comes before the clear because the detach may itself append "-dom-script" to the
        // trace; the other way round that text would stand in front of the test's own.
        tool::startup::process_detach();
        trace.clear();
    }
    void TearDown() override { tool::startup::process_detach(); }
};

TEST_F(Startup, AttachRunsStagesInOrderOnceAndDetachInReverse) {
    HMODULE module = platform_engine_module();
    EXPECT_TRUE(tool::startup::process_attach(module));
    // A repeated attach also answers true but runs no step, which is why the trace below holds
    // each name once.
    EXPECT_TRUE(tool::startup::process_attach(module));
    EXPECT_EQ(trace, "+script+dom");
    EXPECT_TRUE(tool::startup::is_attached());
    EXPECT_EQ(tool::startup::engine_module(), module);

    // The foundation stage sorts before the others, yet a step registered while attached can only
    // run at the end of the trace. Its detach function is null, so the later detach adds nothing
    // for it. After that the step is sorted like the rest, which puts "+late" first on the second
    // attach.
    tool::startup::register_step({"late", tool::startup::stage::foundation, attach_late, nullptr});
    EXPECT_EQ(trace, "+script+dom+late"); // attached at once, detached first

    tool::startup::process_detach();
    EXPECT_EQ(trace, "+script+dom+late-dom-script");
    EXPECT_FALSE(tool::startup::is_attached());
    EXPECT_EQ(tool::startup::engine_module(), nullptr);

    trace.clear();
    tool::startup::process_attach(module); // a second attach runs every step again, in order
    EXPECT_EQ(trace, "+late+script+dom");
}

TEST_F(Startup, PaperSizesInTheirFixedOrder) {
    int count = 0;
    const tool::paper_size* sizes = tool::paper_sizes(count);
    // The count must hold before index 38, the last entry, is read, so this one stops the test.
    ASSERT_EQ(count, 39);
    EXPECT_STREQ(sizes[0].name, "letter");
    EXPECT_STREQ(sizes[38].name, "fanfold-lgl-german");

    struct expected {
        const char* name;
        int width, height; // thousandths
        uint32_t unit;
    };
    // Sizes are whole thousandths so that the table stays in integers: 8500 / 1000.0 is 8.5
    // inches. The comparison below is exact, without a tolerance.
    const expected cases[] = {
        {"a4", 210000, 297000, tool::unit_mm},
        {"letter", 8500, 11000, tool::unit_in},
        {"envelope-9", 3875, 8875, tool::unit_in},
        {"envelope-b6", 176000, 125000, tool::unit_mm}, // wider than high, as listed
        {"fanfold-us", 14875, 11000, tool::unit_in},
    };
    for (const expected& c : cases) {
        const tool::paper_size* size = tool::paper_size_by_name(c.name);
        ASSERT_NE(size, nullptr) << c.name;
        EXPECT_EQ(size->width.type(), tool::type_length) << c.name;
        EXPECT_EQ(size->width.units(), c.unit) << c.name;
        EXPECT_EQ(size->height.units(), c.unit) << c.name;
        EXPECT_EQ(size->width.length_number(), c.width / 1000.0) << c.name;
        EXPECT_EQ(size->height.length_number(), c.height / 1000.0) << c.name;
    }
    EXPECT_EQ(tool::paper_size_by_name("A4"), nullptr); // names are looked up in lower case
    EXPECT_EQ(tool::paper_size_by_name("a6"), nullptr);
    EXPECT_EQ(tool::paper_size_by_name(nullptr), nullptr);
}

TEST_F(Startup, OptionalFunctionsAreBoundWhereTheSystemHasThemAndStayNullElsewhere) {
    tool::startup::process_attach(platform_engine_module());
    const win32::optional_functions& f = win32::optional();
    // Pointers are listed so that the loop looks at the bound proxies themselves.
    const win32::func_proxy* provided[] = {
        &f.GetLayeredWindowAttributes,
        &f.GetGestureInfo,
        &f.CloseGestureInfoHandle,
        &f.SetGestureConfig,
        &f.MonitorFromPoint,
        &f.MonitorFromWindow,
        &f.GetMonitorInfoA,
        &f.AnimateWindow,
        &f.UpdateLayeredWindow,
        &f.UpdateLayeredWindowIndirect,
    };
    for (const win32::func_proxy* proxy : provided) {
        EXPECT_TRUE(*proxy);
        EXPECT_NE(proxy->module, nullptr); // the library is kept while the function is bound
    }
    EXPECT_FALSE(f.IsCompositionActive);              // the visual-styles library has none
    EXPECT_EQ(f.IsCompositionActive.module, nullptr); // the library was given back
}

TEST_F(Startup, SharedTextsAndTheThreadSlotLiveBetweenAttachAndDetach) {
    EXPECT_EQ(tool::engine_tls_index(), TLS_OUT_OF_INDEXES);
    EXPECT_TRUE(tool::shared_texts().system.is_empty());

    tool::startup::process_attach(platform_engine_module());
    const tool::process_texts& texts = tool::shared_texts();
    EXPECT_EQ(texts.graphics_suffix, " graphics");
    EXPECT_EQ(texts.quotes, "\"'");
    EXPECT_EQ(texts.menu_item, u"menu-item");
    tool::pool<tool::ustring>& fonts = tool::graphics_font_names();
    EXPECT_EQ(fonts.intern(tool::ustring(u"Verdana")), fonts.intern(tool::ustring(u"Verdana")));
    DWORD index = tool::engine_tls_index();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    // The value only has to be a non-null pointer that can be recognised again; the address of the
    // trace serves. It is still in the slot when the detach gives the slot back, so the null read
    // from the new slot below shows that nothing is carried over.
    EXPECT_TRUE(TlsSetValue(index, &trace));
    EXPECT_EQ(TlsGetValue(index), &trace);

    tool::startup::process_detach();
    EXPECT_EQ(tool::engine_tls_index(), TLS_OUT_OF_INDEXES);
    DWORD again = TlsAlloc(); // the slot was given back: a new one reads null
    ASSERT_NE(again, TLS_OUT_OF_INDEXES);
    EXPECT_EQ(TlsGetValue(again), nullptr);
    TlsFree(again);
}

} // namespace
