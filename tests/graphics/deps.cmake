# giflib: the reference decode that the GIF decoder's results are compared with.
pkg_check_modules(GIF REQUIRED IMPORTED_TARGET libgif)
target_link_libraries(${target} PRIVATE PkgConfig::GIF)
