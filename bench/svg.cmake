# The SVG rendering peer of the SVG benchmarks: librsvg onto a cairo image surface.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(${target} PRIVATE PkgConfig::RSVG PkgConfig::CAIRO)
