# The style-sheet parsing peer: litehtml's sheet parser. Debian's shared target carries no include
# folder or definitions; the static one's are used.
find_package(litehtml REQUIRED)
get_target_property(LITEHTML_INCLUDES litehtml-static INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(LITEHTML_DEFINITIONS litehtml-static INTERFACE_COMPILE_DEFINITIONS)
target_include_directories(${target} SYSTEM PRIVATE ${LITEHTML_INCLUDES})
target_compile_definitions(${target} PRIVATE ${LITEHTML_DEFINITIONS})
target_link_libraries(${target} PRIVATE litehtml)
target_link_libraries(${target} PRIVATE vantle_bench_pages)
