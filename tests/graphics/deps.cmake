# Libraries of the graphics tests: libpng, to write the vector canvas's scene as a picture.
if(NOT TARGET PkgConfig::PNG)
  pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
endif()
target_link_libraries(${target} PRIVATE PkgConfig::PNG)
