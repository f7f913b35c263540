# The script bindings' tests run a second time (label script_dom_gc_stress) against the script
# engine built with VANTLE_GC_STRESS, in which every allocation collects and moves every live
# object, so that every element object, namespace and handle the bindings keep is relocated at
# every step. Only script/ is compiled again (the script tests' stress build makes that object
# library); its objects come first on the link line.
if(NOT VANTLE_GC_STRESS AND TARGET vantle_script_gc_stress)
  add_executable(test_script_dom_gc_stress ${sources})
  target_link_libraries(test_script_dom_gc_stress PRIVATE vantle_script_gc_stress
                        vantle_test_support)
  gtest_discover_tests(test_script_dom_gc_stress TEST_PREFIX "script_dom_gc_stress."
                       DISCOVERY_TIMEOUT 120 PROPERTIES LABELS script_dom_gc_stress)
endif()
