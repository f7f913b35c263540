# Libraries of the platform folder: AGG rasterises GDI's curved figures and glyph outlines,
# FreeType measures and renders glyphs, fontconfig finds the faces.
if(NOT TARGET PkgConfig::AGG)
  pkg_check_modules(AGG REQUIRED IMPORTED_TARGET libagg)
endif()
if(NOT TARGET PkgConfig::FREETYPE)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
endif()
if(NOT TARGET PkgConfig::FONTCONFIG)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()
# HarfBuzz shapes complex scripts inside the text functions, over the FreeType faces.
if(NOT TARGET PkgConfig::HARFBUZZ)
  pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
endif()
# No header of the folder includes theirs, so their include folders stay with its sources.
target_link_libraries(${lib} PRIVATE PkgConfig::AGG PkgConfig::FREETYPE PkgConfig::FONTCONFIG
                      PkgConfig::HARFBUZZ)
# The object-database kit of the script storage classes keeps its files with SQLite.
if(NOT TARGET PkgConfig::SQLITE3)
  pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
endif()
target_link_libraries(${lib} PRIVATE PkgConfig::SQLITE3)
# Icons with PNG entries are decoded by libpng.
if(NOT TARGET PkgConfig::PNG)
  pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
endif()
target_link_libraries(${lib} PRIVATE PkgConfig::PNG)
# Threads, and the dynamic loader behind LoadLibrary and the module functions.
target_link_libraries(${lib} PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
# The Internet functions run their exchanges with libcurl; HTTPS certificates are checked by
# OpenSSL, whose verification the request's security flags adjust. Both are loaded when the
# first exchange starts (platform/net/curl_library.cpp), so only their headers are used here.
if(NOT TARGET PkgConfig::CURL)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
endif()
if(NOT TARGET PkgConfig::OPENSSL)
  pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
endif()
target_include_directories(${lib} SYSTEM PRIVATE
  $<TARGET_PROPERTY:PkgConfig::CURL,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::OPENSSL,INTERFACE_INCLUDE_DIRECTORIES>)
# The X11 display back end (platform/x11/): XCB with its MIT-SHM, RandR and XKB extensions, the
# cursor theme loader, and xkbcommon for the keyboard's layout.
foreach(module xcb xcb-shm xcb-randr xcb-xkb xcb-cursor xkbcommon xkbcommon-x11)
  string(TOUPPER "${module}" upper)
  string(REPLACE "-" "_" upper "${upper}")
  if(NOT TARGET PkgConfig::${upper})
    pkg_check_modules(${upper} REQUIRED IMPORTED_TARGET ${module})
  endif()
  target_link_libraries(${lib} PRIVATE PkgConfig::${upper})
endforeach()
