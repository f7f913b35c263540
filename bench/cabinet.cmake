# The cabinet bench reads the same archive with libzip as its peer; zlib writes the archive.
if(NOT TARGET PkgConfig::LIBZIP)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
endif()
if(NOT TARGET PkgConfig::ZLIB)
  pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
endif()
target_link_libraries(${target} PRIVATE PkgConfig::LIBZIP PkgConfig::ZLIB)
