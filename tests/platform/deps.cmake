# The object-database tests open the database files with SQLite themselves.
target_link_libraries(${target} PRIVATE PkgConfig::SQLITE3)
# A shared library that the library tests load by its path, from a folder of its own.
add_library(platform_test_library MODULE ${CMAKE_CURRENT_SOURCE_DIR}/platform/library_fixture.c)
set_target_properties(platform_test_library PROPERTIES PREFIX "" SUFFIX ".so"
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/platform_libraries)
add_dependencies(${target} platform_test_library)
target_compile_definitions(${target} PRIVATE
                           PLATFORM_TEST_LIBRARY_FOLDER="${CMAKE_CURRENT_BINARY_DIR}/platform_libraries")
