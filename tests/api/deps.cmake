# The api tests load the shared library itself.
add_dependencies(${target} vantle)
target_compile_definitions(${target} PRIVATE VANTLE_SHARED_LIBRARY="$<TARGET_FILE:vantle>")
target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
# A host program written in C, compiled as C99 so that the public headers are checked as C.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/api/quarl_host_program.c)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/api/quarl_host_program.c PROPERTIES
                            COMPILE_OPTIONS "-std=c99;-pedantic-errors")
# The graphics host program, compiled as C99 as well.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/api/strovo_host_program.c)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/api/strovo_host_program.c PROPERTIES
                            COMPILE_OPTIONS "-std=c99;-pedantic-errors")
target_link_libraries(${target} PRIVATE m)
# The loading host program, and the native script library it imports from a folder of its own.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/api/quarl_loading_program.c)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/api/quarl_loading_program.c PROPERTIES
                            COMPILE_OPTIONS "-std=c99;-pedantic-errors")
add_library(quarl_test_library MODULE ${CMAKE_CURRENT_SOURCE_DIR}/api/quarl_test_library.c)
target_include_directories(quarl_test_library PRIVATE ${CMAKE_SOURCE_DIR}/api/include)
set_target_properties(quarl_test_library PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY
                      ${CMAKE_CURRENT_BINARY_DIR}/native_libraries)
add_dependencies(${target} quarl_test_library)
target_compile_definitions(${target} PRIVATE
                           QUARL_TEST_LIBRARY_FOLDER="${CMAKE_CURRENT_BINARY_DIR}/native_libraries")
# The value host program and the records' C layout, compiled as C99.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/api/value_host_program.c)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/api/value_host_program.c PROPERTIES
                            COMPILE_OPTIONS "-std=c99;-pedantic-errors")
# The behaviour library of the native behaviour tests, in a folder of its own.
add_library(native_behavior_library MODULE ${CMAKE_CURRENT_SOURCE_DIR}/api/native_behavior_library.c)
target_include_directories(native_behavior_library PRIVATE ${CMAKE_SOURCE_DIR}/api/include)
set_target_properties(native_behavior_library PROPERTIES PREFIX "" OUTPUT_NAME "testbehaviors"
                      SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY
                      ${CMAKE_CURRENT_BINARY_DIR}/behavior_libraries)
add_dependencies(${target} native_behavior_library)
target_compile_definitions(${target} PRIVATE
                           BEHAVIOR_LIBRARY_FOLDER="${CMAKE_CURRENT_BINARY_DIR}/behavior_libraries")
# The windowless host program and the windowless records' C layout, compiled as C99.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/api/windowless_host_program.c)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/api/windowless_host_program.c PROPERTIES
                            COMPILE_OPTIONS "-std=c99;-pedantic-errors")
# The window host program, compiled as C99 as well.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/api/window_host_program.c)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/api/window_host_program.c PROPERTIES
                            COMPILE_OPTIONS "-std=c99;-pedantic-errors")
# A host built apart from this build: the system C compiler, C99 with warnings as errors, only
# the public headers on the include path; linked to the shared library and run.
set(c_host_flags "")
if(VANTLE_SANITIZE)
  set(c_host_flags -fsanitize=address,undefined -fno-omit-frame-pointer)
endif()
add_test(NAME api.c_host_builds_with_the_public_headers_alone
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/api/build_c_host.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/api/named_bits_host.c ${CMAKE_SOURCE_DIR}/api/include
                 $<TARGET_FILE:vantle> ${CMAKE_CURRENT_BINARY_DIR}/c_host ${c_host_flags})
set_tests_properties(api.c_host_builds_with_the_public_headers_alone PROPERTIES LABELS api)
