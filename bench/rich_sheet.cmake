# The rich style-sheet parsing peer is litehtml's sheet parser, linked as for the CSS benchmark.
include(${CMAKE_CURRENT_SOURCE_DIR}/css.cmake)
