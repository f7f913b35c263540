# The largest page of cmake-doc comes from the real pages' reader.
target_link_libraries(${target} PRIVATE vantle_bench_pages)
