# The windowless peer: litehtml over the cairo container of the layout bench. The engine side is
# vantle-render's host of a windowless instance. Debian's shared litehtml target carries no
# include folder or definitions; the static one's are used.
find_package(litehtml REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig)
get_target_property(LITEHTML_INCLUDES litehtml-static INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(LITEHTML_DEFINITIONS litehtml-static INTERFACE_COMPILE_DEFINITIONS)
target_include_directories(${target} SYSTEM PRIVATE ${LITEHTML_INCLUDES})
target_compile_definitions(${target} PRIVATE ${LITEHTML_DEFINITIONS}
                           VANTLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(${target} PRIVATE vantle_render_host litehtml PkgConfig::BENCH_CAIRO)
# The end-to-end runs report each side's peak heap.
target_link_libraries(${target} PRIVATE vantle_bench_heap)
