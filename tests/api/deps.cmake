# The api tests load the shared library itself.
add_dependencies(${target} vantle)
target_compile_definitions(${target} PRIVATE VANTLE_SHARED_LIBRARY="$<TARGET_FILE:vantle>")
target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
