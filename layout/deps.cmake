# Libraries of the layout folder: AGG, whose rasterizer answers the point test of rounded
# border boxes and whose canvas (graphics/canvas/agg2d.h) draws rounded borders.
target_link_libraries(${lib} PUBLIC PkgConfig::AGG)
