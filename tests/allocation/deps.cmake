# The failing allocator replaces this program's global operator new and delete, so it is linked
# into this program alone.
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/failing_allocator.cpp)
