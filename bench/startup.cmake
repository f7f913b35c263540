# The start-up bench runs whole processes: vantle-render, and a litehtml host over cairo doing
# the same job (bench/support/startup_peer.cpp), named so that make bench does not run it alone.
find_package(litehtml REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig)
get_target_property(LITEHTML_INCLUDES litehtml-static INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(LITEHTML_DEFINITIONS litehtml-static INTERFACE_COMPILE_DEFINITIONS)
add_executable(startup_peer support/startup_peer.cpp)
target_include_directories(startup_peer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_include_directories(startup_peer SYSTEM PRIVATE ${LITEHTML_INCLUDES})
target_compile_definitions(startup_peer PRIVATE ${LITEHTML_DEFINITIONS})
target_link_libraries(startup_peer PRIVATE litehtml PkgConfig::BENCH_CAIRO)
add_dependencies(${target} startup_peer vantle-render)
target_compile_definitions(${target} PRIVATE VANTLE_RENDER_PATH="$<TARGET_FILE:vantle-render>"
                           STARTUP_PEER_PATH="$<TARGET_FILE:startup_peer>")
