// Writes a painted picture of the rich tests to the test output folder for a person to open.
#pragma once

#include "tests/graphics/image_fixtures.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <vector>

namespace rich_test {

inline void save_picture(gool::dib32& picture, int width, int height, const char* name) {
    std::vector<uint8_t> rows;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t p = fixtures::pixel_at(picture, x, y);
            // The loaded pixel holds the colour as the style wrote it: red in the low byte.
            rows.push_back(uint8_t(p));
            rows.push_back(uint8_t(p >> 8));
            rows.push_back(uint8_t(p >> 16));
            rows.push_back(255);
        }
    EXPECT_TRUE(test_support::write_png(test_support::output_path(name), width, height, rows.data(),
                                        width * 4, test_support::png_alpha::keep));
}

} // namespace rich_test
