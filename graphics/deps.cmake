# Libraries of the graphics folder: AGG for the vector canvas (with its FreeType font engine,
# which Debian ships as a separate static library beside libagg), FreeType and fontconfig. The
# platform folder, configured first, has found AGG, FreeType and fontconfig.
find_library(AGG_FONT_FREETYPE_LIBRARY NAMES aggfontfreetype_pic aggfontfreetype
             HINTS ${AGG_LIBRARY_DIRS} REQUIRED)
# The font engine library uses libagg and FreeType: as an imported library with those as its
# own dependencies, it is placed before them on every link line, whatever else links them first.
if(NOT TARGET vantle_agg_font_freetype)
  add_library(vantle_agg_font_freetype STATIC IMPORTED)
  set_target_properties(vantle_agg_font_freetype PROPERTIES
    IMPORTED_LOCATION ${AGG_FONT_FREETYPE_LIBRARY}
    INTERFACE_LINK_LIBRARIES "PkgConfig::AGG;PkgConfig::FREETYPE")
endif()
# The canvas header graphics/canvas/agg2d.h includes AGG's headers, so AGG's include folder goes to every
# user of the folder; FreeType and fontconfig are included by its sources only.
target_link_libraries(${lib} PUBLIC PkgConfig::AGG)
target_link_libraries(${lib} PRIVATE vantle_agg_font_freetype PkgConfig::FREETYPE
                      PkgConfig::FONTCONFIG)
# The image codecs, included by their sources only: libpng (over zlib, which also checks the
# rebuilt frames of animated PNGs) and the libjpeg interface of libjpeg-turbo.
foreach(module IN ITEMS PNG:libpng JPEG:libjpeg ZLIB:zlib)
  string(REPLACE ":" ";" pair ${module})
  list(GET pair 0 prefix)
  list(GET pair 1 package)
  if(NOT TARGET PkgConfig::${prefix})
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${package})
  endif()
  target_link_libraries(${lib} PRIVATE PkgConfig::${prefix})
endforeach()
