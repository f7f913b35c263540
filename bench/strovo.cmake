# The vector-fill and stroke peer of the graphics table benchmarks.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(${target} PRIVATE PkgConfig::CAIRO)
