# The script folder's build settings.
# The interpreter loop: GCC merges the handlers' identical jumps to the next opcode into one
# shared indirect jump, which the processor predicts far worse than one jump per handler, and
# turns the operator tests of the fused Integer steps into jump tables, an indirect jump more for
# each operation; these options keep the jumps apart and the tests plain compares.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties("${CMAKE_SOURCE_DIR}/script/vm/interpreter_loop.cpp"
    PROPERTIES COMPILE_OPTIONS "-fno-gcse;-fno-jump-tables;--param=max-goto-duplication-insns=40")
endif()
