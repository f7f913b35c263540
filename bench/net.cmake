# The loading bench runs the same transfers through libcurl's multi interface as its peer.
if(NOT TARGET PkgConfig::CURL)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
endif()
target_link_libraries(${target} PRIVATE PkgConfig::CURL Threads::Threads)
