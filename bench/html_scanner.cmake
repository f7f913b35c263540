# The real pages the scanner benchmark reads (it has no peer).
target_link_libraries(${target} PRIVATE vantle_bench_pages)
