# The layout and painting peer: litehtml (Debian's shared target carries no include folder or
# definitions; the static one's are used) over a document container of our own that paints
# with cairo and finds its faces through fontconfig. The engine's side runs in the test view.
find_package(litehtml REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig)
get_target_property(LITEHTML_INCLUDES litehtml-static INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(LITEHTML_DEFINITIONS litehtml-static INTERFACE_COMPILE_DEFINITIONS)
target_include_directories(${target} SYSTEM PRIVATE ${LITEHTML_INCLUDES})
target_compile_definitions(${target} PRIVATE ${LITEHTML_DEFINITIONS})
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/recording_view.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/memory_loader.cpp)
target_link_libraries(${target} PRIVATE litehtml PkgConfig::BENCH_CAIRO)
