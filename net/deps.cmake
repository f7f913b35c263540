# Libraries of the loading folder: minizip reads zip archives into the cabinet.
if(NOT TARGET PkgConfig::MINIZIP)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
endif()
# No header of the folder includes minizip's, so its include folder stays with the sources.
target_link_libraries(${lib} PRIVATE PkgConfig::MINIZIP)
