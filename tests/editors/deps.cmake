# The editor tests' host replays events files with vantle-render's reader.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/editor_test_host.cpp)
target_link_libraries(${target} PRIVATE vantle_render_host)
