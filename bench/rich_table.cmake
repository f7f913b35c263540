# The rich table peer: litehtml's table layout over the cairo container of the table bench.
# Debian's shared target carries no include folder or definitions; the static one's are used.
find_package(litehtml REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig)
get_target_property(LITEHTML_INCLUDES litehtml-static INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(LITEHTML_DEFINITIONS litehtml-static INTERFACE_COMPILE_DEFINITIONS)
target_include_directories(${target} SYSTEM PRIVATE ${LITEHTML_INCLUDES})
target_compile_definitions(${target} PRIVATE ${LITEHTML_DEFINITIONS})
target_link_libraries(${target} PRIVATE litehtml PkgConfig::BENCH_CAIRO)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
