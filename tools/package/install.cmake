# Install rules and package files: libvantle (shared, or static with VANTLE_SHARED=OFF), the
# public headers under include/vantle/, vantle-render, the pkg-config file vantle.pc and the
# CMake package Vantle with its target Vantle::vantle.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VANTLE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vantle)

# What the engine's objects link, read from the object libraries' own link lists (which their
# folders' deps.cmake files fill), so the package files follow those files: pkg-config modules
# (Requires.private, and the static package's find_dependency), library files found by path
# (PkgConfig targets aside, imported libraries such as AGG's font engine) and plain names
# (the dynamic loader). Threads are kept apart because each package file names them its way.
function(vantle_collect_link_item item)
  if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
    set(item "${CMAKE_MATCH_1}")
  endif()
  get_property(seen GLOBAL PROPERTY vantle_link_seen)
  if(item STREQUAL "" OR item IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY vantle_link_seen ${item})
  set(nested)
  if(item IN_LIST VANTLE_OBJECT_LIBS)
    get_target_property(nested ${item} LINK_LIBRARIES)
  elseif(item STREQUAL "Threads::Threads")
    set_property(GLOBAL PROPERTY vantle_link_threads ON)
  elseif(item MATCHES "^PkgConfig::(.+)$")
    set(module "${${CMAKE_MATCH_1}_MODULE_NAME}")
    if(NOT module)
      message(FATAL_ERROR "No pkg-config module is known for ${item}")
    endif()
    set_property(GLOBAL APPEND PROPERTY vantle_link_modules ${module})
  elseif(TARGET ${item})
    get_target_property(location ${item} IMPORTED_LOCATION)
    if(NOT location)
      message(FATAL_ERROR "The package files cannot name the library of target ${item}")
    endif()
    set_property(GLOBAL APPEND PROPERTY vantle_link_files ${location})
    get_target_property(nested ${item} INTERFACE_LINK_LIBRARIES)
  elseif(item MATCHES "^-")
    message(FATAL_ERROR "The package files cannot carry the link option ${item}")
  else()
    set_property(GLOBAL APPEND PROPERTY vantle_link_names ${item})
  endif()
  foreach(child IN LISTS nested)
    if(child)
      vantle_collect_link_item("${child}")
    endif()
  endforeach()
endfunction()
foreach(lib IN LISTS VANTLE_OBJECT_LIBS)
  vantle_collect_link_item(${lib})
endforeach()
foreach(kind IN ITEMS modules files names threads)
  get_property(vantle_link_${kind} GLOBAL PROPERTY vantle_link_${kind})
endforeach()
list(REMOVE_DUPLICATES vantle_link_modules)
list(REMOVE_DUPLICATES vantle_link_files)
list(REMOVE_DUPLICATES vantle_link_names)

# A C program that links the static library with the C compiler needs the C++ runtime too.
set(vantle_cxx_runtime ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
if(vantle_cxx_runtime)
  list(REMOVE_ITEM vantle_cxx_runtime ${CMAKE_C_IMPLICIT_LINK_LIBRARIES})
endif()

# vantle.pc is written at install time, when the prefix is known: `cmake --install --prefix`
# may name another one than the build was configured with.
foreach(folder IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${folder}}")
    set(VANTLE_PC_${folder} "${CMAKE_INSTALL_${folder}}")
  else()
    set(VANTLE_PC_${folder} "\${prefix}/${CMAKE_INSTALL_${folder}}")
  endif()
endforeach()
string(JOIN " " VANTLE_PC_REQUIRES ${vantle_link_modules})
set(pc_libs)
foreach(file IN LISTS vantle_link_files)
  get_filename_component(folder ${file} DIRECTORY)
  get_filename_component(name ${file} NAME)
  list(APPEND pc_libs "-L${folder}" "-l:${name}")
endforeach()
foreach(name IN LISTS vantle_link_names vantle_cxx_runtime)
  list(APPEND pc_libs "-l${name}")
endforeach()
if(vantle_link_threads)
  list(APPEND pc_libs "-pthread")
endif()
string(JOIN " " pc_libs ${pc_libs})
# A shared library carries its dependencies: a host needs them only to link everything
# statically (the private fields). A static one needs them on every host's link line.
get_target_property(VANTLE_LIBRARY_TYPE vantle TYPE)
if(VANTLE_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
  set(VANTLE_PC_REQUIRES_LINE "Requires.private: ${VANTLE_PC_REQUIRES}")
  set(VANTLE_PC_LIBS "-L\${libdir} -lvantle")
  set(VANTLE_PC_LIBS_PRIVATE_LINE "Libs.private: ${pc_libs}")
else()
  set(VANTLE_PC_REQUIRES_LINE "Requires: ${VANTLE_PC_REQUIRES}")
  set(VANTLE_PC_LIBS "-L\${libdir} -lvantle ${pc_libs}")
  set(VANTLE_PC_LIBS_PRIVATE_LINE "")
endif()
set(VANTLE_PC_PREFIX "@VANTLE_PC_PREFIX@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vantle.pc.in ${CMAKE_BINARY_DIR}/package/vantle.pc.in
               @ONLY)

# The CMake package. The static library's config finds the same dependencies and adds them to
# the imported target; the shared library carries its own.
set(VANTLE_DEPENDENCY_MODULES ${vantle_link_modules})
string(JOIN " " VANTLE_DEPENDENCY_MODULES_TEXT ${vantle_link_modules})
set(VANTLE_DEPENDENCY_FILES ${vantle_link_files})
set(VANTLE_DEPENDENCY_NAMES ${vantle_link_names} ${vantle_cxx_runtime})
set(VANTLE_DEPENDENCY_THREADS ${vantle_link_threads})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VantleConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/package/VantleConfig.cmake
                              INSTALL_DESTINATION ${VANTLE_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/VantleConfigVersion.cmake
                                 VERSION ${VANTLE_VERSION} COMPATIBILITY SameMajorVersion)

install(TARGETS vantle EXPORT VantleTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/api/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantle
        FILES_MATCHING PATTERN "*.h")
if(TARGET vantle-render)
  install(TARGETS vantle-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(CODE "set(VANTLE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_BINARY_DIR}/package/vantle.pc.in\"
                 \"${CMAKE_BINARY_DIR}/package/vantle.pc\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/package/vantle.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(EXPORT VantleTargets NAMESPACE Vantle:: DESTINATION ${VANTLE_INSTALL_CMAKEDIR})
install(FILES ${CMAKE_BINARY_DIR}/package/VantleConfig.cmake
        ${CMAKE_BINARY_DIR}/package/VantleConfigVersion.cmake
        DESTINATION ${VANTLE_INSTALL_CMAKEDIR})
