// Polygon feeding shared by the platform's AGG drawing: GDI's filled shapes and the flat theme
// look.
#pragma once

#include <agg_basics.h>
#include <agg_rasterizer_scanline_aa.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform_agg {

// Feeds the polygons of a vertex source to the rasteriser, each turned so that its left edges
// run down the screen: AGG then accumulates only positive covers (its scanline sweep shifts
// the running cover left, which must not be negative).
template <class Source>
void add_oriented(agg::rasterizer_scanline_aa<>& rasteriser, Source& source) {
    std::vector<std::pair<double, double>> polygon;
    auto flush = [&]() {
        if (polygon.size() >= 3) {
            double area = 0;
            for (size_t i = 0; i < polygon.size(); ++i) {
                const auto& a = polygon[i];
                const auto& b = polygon[(i + 1) % polygon.size()];
                area += a.first * b.second - b.first * a.second;
            }
            if (area > 0) std::reverse(polygon.begin(), polygon.end());
            rasteriser.move_to_d(polygon[0].first, polygon[0].second);
            for (size_t i = 1; i < polygon.size(); ++i)
                rasteriser.line_to_d(polygon[i].first, polygon[i].second);
            rasteriser.close_polygon();
        }
        polygon.clear();
    };
    source.rewind(0);
    double x, y;
    unsigned command;
    while (!agg::is_stop(command = source.vertex(&x, &y))) {
        if (agg::is_move_to(command)) {
            flush();
            polygon.emplace_back(x, y);
        } else if (agg::is_vertex(command)) {
            polygon.emplace_back(x, y);
        } else if (agg::is_end_poly(command)) {
            flush();
        }
    }
    flush();
}

} // namespace platform_agg
