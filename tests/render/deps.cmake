# The render tests read the events file and PNG output of vantle-render, and run the program on
# its sample page.
target_link_libraries(${target} PRIVATE vantle_render_host)
add_dependencies(${target} vantle-render)
target_compile_definitions(${target} PRIVATE VANTLE_RENDER_PROGRAM="$<TARGET_FILE:vantle-render>")
