# Libraries of the graphics folder: AGG for the vector canvas (with its FreeType font engine,
# which Debian ships as a separate static library beside libagg), FreeType and fontconfig.
if(NOT TARGET PkgConfig::AGG)
  pkg_check_modules(AGG REQUIRED IMPORTED_TARGET libagg)
endif()
if(NOT TARGET PkgConfig::FREETYPE)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
endif()
if(NOT TARGET PkgConfig::FONTCONFIG)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()
find_library(AGG_FONT_FREETYPE_LIBRARY NAMES aggfontfreetype_pic aggfontfreetype
             HINTS ${AGG_LIBRARY_DIRS} REQUIRED)
# The font engine library uses libagg and FreeType, so it comes first on the link line.
target_link_libraries(${lib} PUBLIC ${AGG_FONT_FREETYPE_LIBRARY} PkgConfig::AGG
                      PkgConfig::FREETYPE PkgConfig::FONTCONFIG)
