# The HTML parser and serialiser beside which the rich import and export run, and the real pages.
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
target_link_libraries(${target} PRIVATE PkgConfig::LIBXML2 vantle_bench_pages)
