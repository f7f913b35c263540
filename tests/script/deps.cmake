# The script tests run a second time (label script_gc_stress) against the script engine built
# with VANTLE_GC_STRESS, in which every allocation collects and moves every live object. Only
# script/ is compiled again; its objects come first on the link line, so the normal script
# objects of vantle_engine are not taken from the archive. A build made wholly in stress mode
# needs no second program.
if(NOT VANTLE_GC_STRESS)
  file(GLOB_RECURSE script_stress_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/script/*.cpp)
  set(lib vantle_script_gc_stress)
  add_library(${lib} OBJECT ${script_stress_sources})
  target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${lib} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  target_compile_definitions(${lib} PUBLIC VANTLE_GC_STRESS=1)
  if(EXISTS ${CMAKE_SOURCE_DIR}/script/deps.cmake)
    include(${CMAKE_SOURCE_DIR}/script/deps.cmake)
  endif()
  add_executable(test_script_gc_stress ${sources})
  target_link_libraries(test_script_gc_stress PRIVATE ${lib} vantle_test_support)
  gtest_discover_tests(test_script_gc_stress TEST_PREFIX "script_gc_stress." DISCOVERY_TIMEOUT 120
                       PROPERTIES LABELS script_gc_stress)
endif()
