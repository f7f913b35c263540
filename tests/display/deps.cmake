# The display tests read their X server's pixels and cursor and send it events over XCB of their
# own, and run vantle-view on it.
if(NOT TARGET PkgConfig::XCB)
  pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
endif()
if(NOT TARGET PkgConfig::XCB_XFIXES)
  pkg_check_modules(XCB_XFIXES REQUIRED IMPORTED_TARGET xcb-xfixes)
endif()
target_link_libraries(${target} PRIVATE PkgConfig::XCB PkgConfig::XCB_XFIXES vantle_render_host)
add_dependencies(${target} vantle-view)
target_compile_definitions(${target} PRIVATE VANTLE_VIEW_PROGRAM="$<TARGET_FILE:vantle-view>")
