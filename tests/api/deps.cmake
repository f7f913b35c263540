# The api tests load the shared library itself.
add_dependencies(${target} vantle)
target_compile_definitions(${target} PRIVATE VANTLE_SHARED_LIBRARY="$<TARGET_FILE:vantle>")
target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
# A host program written in C, compiled as C99 so that the public headers are checked as C.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/api/quarl_host_program.c)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/api/quarl_host_program.c PROPERTIES
                            COMPILE_OPTIONS "-std=c99;-pedantic-errors")
