// Golden pictures of the painting tests: a painted image compared with
// tests/data/paint/<name>.png per channel within a tolerance, a small share of pixels allowed
// beyond it. A mismatch writes <name>.actual.png and <name>.diff.png into the tests' output
// folder; with VANTLE_UPDATE_GOLDENS=1 in the environment the golden is written instead, for
// review.
#pragma once

#include "graphics/gool_dib.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {

struct golden_tolerance {
    int channel = 8;      // the largest difference of one channel that counts as equal
    double share = 0.002; // the share of pixels that may differ by more
};

// The folder of the goldens: tests/data/paint.
std::string paint_golden_folder();

// Compares the picture with <folder>/<name>.png.
::testing::AssertionResult matches_golden(const std::string& name, gool::dib32& picture,
                                          const golden_tolerance& tolerance = {},
                                          const std::string& folder = paint_golden_folder());

} // namespace test_support
