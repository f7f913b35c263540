// Golden pictures of the painting tests: a painted image compared with
// tests/data/paint/<name>.png per channel within a tolerance, a small share of pixels allowed
// beyond it. A mismatch writes <name>.actual.png and <name>.diff.png into the tests' output
// folder; with VANTLE_UPDATE_GOLDENS=1 in the environment the golden is written instead, for
// review. Golden texts (the layout dumps) are compared whole, under the same switch.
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

// Compares the text with the golden file at the path, whole. A mismatch (or a missing golden)
// reports a unified diff from the golden to the text and writes <name>.actual.txt into the
// tests' output folder, name being the file's name without its folder and extension.
::testing::AssertionResult matches_golden_text(const std::string& path, const std::string& text);

// The lines of a unified diff from a to b ("--- golden", "+++ actual", hunks with 3 lines of
// context); empty when they are equal.
std::string unified_diff(const std::string& a, const std::string& b);

} // namespace test_support
