# The script bindings' libraries: hunspell checks the words of the Spell class.
if(NOT TARGET PkgConfig::HUNSPELL)
  pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
endif()
target_link_libraries(${lib} PRIVATE PkgConfig::HUNSPELL)
# The canvas of the Graphics class (graphics/canvas/agg2d.h) includes AGG's headers.
target_link_libraries(${lib} PRIVATE PkgConfig::AGG)
