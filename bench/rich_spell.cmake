# The spell-check peer: hunspell's C++ checker (libhunspell-dev), and git-doc's largest page.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
target_link_libraries(${target} PRIVATE PkgConfig::BENCH_HUNSPELL vantle_bench_pages)
