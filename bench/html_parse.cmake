# The HTML parsing peer of the tree-builder benchmark, the real pages and the heap meter.
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
target_link_libraries(${target} PRIVATE PkgConfig::GUMBO vantle_bench_pages vantle_bench_heap)
