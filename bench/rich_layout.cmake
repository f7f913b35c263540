# The rich line-layout peer: Pango's PangoLayout over its cairo font map (fontconfig faces).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_PANGO REQUIRED IMPORTED_TARGET pangocairo)
target_link_libraries(${target} PRIVATE PkgConfig::BENCH_PANGO)
