# The peers of the codec benchmarks: stb_image and stb_image_write (headers of libstb-dev, whose
# bodies the benchmark compiles itself) and giflib.
pkg_check_modules(GIF REQUIRED IMPORTED_TARGET libgif)
target_link_libraries(${target} PRIVATE PkgConfig::GIF)
