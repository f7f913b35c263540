// Comparing painted images with the golden pictures of tests/data/paint.
#include "tests/support/golden_images.h"

#include "tests/support/png_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace test_support {

namespace {

bool updating_goldens() {
    const char* flag = std::getenv("VANTLE_UPDATE_GOLDENS");
    return flag && std::strcmp(flag, "1") == 0;
}

bool write_picture(const std::string& path, gool::dib32& picture) {
    gool::size size = picture.size();
    return write_png(path, size.width, size.height, picture.row(0), picture.signed_stride(),
                     png_alpha::ignore);
}

} // namespace

std::string paint_golden_folder() {
    return std::string(VANTLE_TEST_DATA) + "/paint";
}

::testing::AssertionResult matches_golden(const std::string& name, gool::dib32& picture,
                                          const golden_tolerance& tolerance,
                                          const std::string& folder) {
    gool::size size = picture.size();
    std::string golden_file = folder + "/" + name + ".png";
    if (updating_goldens()) {
        if (!write_picture(golden_file, picture))
            return ::testing::AssertionFailure() << "cannot write " << golden_file;
        return ::testing::AssertionSuccess();
    }
    png_picture golden;
    if (!read_png(golden_file, golden)) {
        (void)write_picture(output_path(name + ".actual.png"), picture);
        return ::testing::AssertionFailure()
               << "no golden " << golden_file << " (VANTLE_UPDATE_GOLDENS=1 writes it)";
    }
    if (golden.width != size.width || golden.height != size.height) {
        (void)write_picture(output_path(name + ".actual.png"), picture);
        return ::testing::AssertionFailure()
               << name << ": golden is " << golden.width << " x " << golden.height << ", painted "
               << size.width << " x " << size.height;
    }
    // The difference image: unchanged pixels faint, pixels within the tolerance grey, pixels
    // beyond it red.
    std::vector<uint8_t> diff(size_t(size.width) * size.height * 4);
    int beyond = 0;
    int worst = 0;
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* row = picture.row(y);
        for (int x = 0; x < size.width; ++x) {
            const uint8_t* a = row + x * 4;
            const uint8_t* g = golden.at(x, y);
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(a[c]) - int(g[c])));
            worst = std::max(worst, most);
            uint8_t* d = diff.data() + (size_t(y) * size.width + x) * 4;
            int lum = (a[0] + a[1] + a[2]) / 3;
            if (most > tolerance.channel) {
                ++beyond;
                d[0] = 0, d[1] = 0, d[2] = 255;
            } else if (most > 0) {
                d[0] = d[1] = d[2] = 128;
            } else {
                d[0] = d[1] = d[2] = uint8_t(192 + lum / 4);
            }
            d[3] = 255;
        }
    }
    double allowed = tolerance.share * double(size.width) * size.height;
    if (beyond <= allowed) return ::testing::AssertionSuccess();
    std::string actual = output_path(name + ".actual.png");
    std::string difference = output_path(name + ".diff.png");
    (void)write_picture(actual, picture);
    (void)write_png(difference, size.width, size.height, diff.data(), ptrdiff_t(size.width) * 4,
                    png_alpha::keep);
    return ::testing::AssertionFailure()
           << name << ": " << beyond << " pixels differ by more than " << tolerance.channel
           << " (at most " << int(allowed) << " may; the largest difference is " << worst
           << "); see " << actual << " and " << difference;
}

} // namespace test_support
