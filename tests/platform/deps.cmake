# The platform tests write their demo picture as PNG, under the build tree.
find_package(PNG REQUIRED)
target_link_libraries(${target} PRIVATE PNG::PNG)
target_compile_definitions(${target} PRIVATE VANTLE_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
