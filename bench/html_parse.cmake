# The HTML parsing peer of the tree-builder benchmark.
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
target_link_libraries(${target} PRIVATE PkgConfig::GUMBO)
