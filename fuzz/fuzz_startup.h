// The engine's start-up for fuzz targets that drive the whole engine, and the leak suppression
// for the system's font configuration. Included by one source per target: it defines the
// target's start-up entry points.
#pragma once

#include "core/tool_startup.h"
#include "platform/kernel32/kernel32_module.h"

// The system's fontconfig, which finds the faces, loses a few hundred bytes once per process
// while it reads its configuration; every other leak still fails the run.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// The start-up steps fill the tag, attribute, symbol and property tables, as the library's load.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    tool::startup::process_attach(platform_engine_module());
    return 0;
}
