# The behaviour library of the native behaviour tests (built for the API tests), for the window
# view's library behaviours.
add_dependencies(${target} native_behavior_library)
target_compile_definitions(${target} PRIVATE
                           BEHAVIOR_LIBRARY_FOLDER="${CMAKE_BINARY_DIR}/tests/behavior_libraries")
