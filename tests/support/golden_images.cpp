// Comparing painted images with the golden pictures of tests/data/paint.
#include "tests/support/golden_images.h"

#include "tests/support/png_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace test_support {

namespace {

// Compares painted pictures and texts with stored goldens, or rewrites the goldens when the
// environment variable is exactly "1". Both matchers ask for that switch first, and in that mode
// they succeed without comparing anything. Otherwise they load the golden, compare, and on a
// mismatch write what the test produced to the output folder before reporting the failure. Texts
// must match byte for byte and are explained by a line diff; pictures are judged pixel by pixel
// against a tolerance and a share of allowed outliers.
bool updating_goldens() {
    const char* flag = std::getenv("VANTLE_UPDATE_GOLDENS");
    return flag && std::strcmp(flag, "1") == 0;
}

// Passing row 0 with a signed stride lets the writer step through the rows in order even when they
// lie bottom-up in memory.
bool write_picture(const std::string& path, gool::dib32& picture) {
    gool::size size = picture.size();
    return write_png(path, size.width, size.height, picture.row(0), picture.signed_stride(),
                     png_alpha::ignore);
}

// A newline ends a line and does not start another: "a\n" and "a" both give one line, "a\n\nb"
// gives three, and empty text gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// One line of an edit script: ' ' kept, '-' only in a, '+' only in b, with its line numbers
// (from 0) in a and b.
struct edit {
    char op;
    // Both numbers are set for every op. On the side an edit doesn't touch, the number is that of
    // the next line not yet used there, which the hunk headers need.
    int a_line, b_line;
};

// The edits that turn a into b, from the longest common subsequence of lines.
std::vector<edit> edits_between(const std::vector<std::string>& a,
                                const std::vector<std::string>& b) {
    const size_t n = a.size(), m = b.size();
    // Takes (n + 1) * (m + 1) ints, so two texts of 1000 lines need about 4 MB. The extra row and
    // column stay 0 and stand for an empty rest.
    std::vector<int> common((n + 1) * (m + 1), 0); // common[i][j]: of a[i..] and b[j..]
    auto at = [&](size_t i, size_t j) -> int& { return common[i * (m + 1) + j]; };
    // Runs backwards because each cell reads the cells below and to the right of it.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<edit> out;
    size_t i = 0, j = 0;
    // Walks forward, dropping whichever line keeps the longer common rest. For a = x, y and b = x,
    // z it yields ' ' x, '-' y, '+' z: the tie at y and z goes to the deletion.
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            out.push_back({' ', int(i++), int(j++)});
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            out.push_back({'-', int(i++), int(j)}); // the golden's side of a change first
        } else {
            out.push_back({'+', int(i), int(j++)});
        }
    }
    return out;
}

} // namespace

std::string unified_diff(const std::string& a, const std::string& b) {
    const std::vector<std::string> la = lines_of(a), lb = lines_of(b);
    const std::vector<edit> edits = edits_between(la, lb);
    constexpr int context = 3;
    std::ostringstream out;
    const int count = int(edits.size());
    int k = 0;
    bool any = false;
    while (k < count) {
        if (edits[size_t(k)].op == ' ') {
            ++k;
            continue;
        }
        if (!any) out << "--- golden\n+++ actual\n";
        any = true;
        // A hunk from context lines before this change to context lines after the last change
        // that lies within 2 * context kept lines of the one before it.
        int first = std::max(0, k - context);
        int last = k;
        // Six kept lines between two changes still join them, as their contexts touch; a seventh
        // ends the hunk. With changes at edits 10 and 18, the first hunk stops before 14 and the
        // next starts at 15, so hunks never overlap.
        for (int kept = 0, x = k; x < count; ++x) {
            if (edits[size_t(x)].op != ' ') {
                last = x;
                kept = 0;
            } else if (++kept > 2 * context) {
                break;
            }
        }
        int end = std::min(count, last + 1 + context);
        int a_start = edits[size_t(first)].a_line, b_start = edits[size_t(first)].b_line;
        int a_count = 0, b_count = 0;
        for (int x = first; x < end; ++x) {
            // Kept lines count on both sides, '-' only in a and '+' only in b.
            a_count += edits[size_t(x)].op != '+';
            b_count += edits[size_t(x)].op != '-';
        }
        // Line numbers in the header count from 1, but a side without lines names the line before
        // the hunk. An empty golden against one line gives "@@ -0,0 +1,1 @@".
        out << "@@ -" << (a_start + (a_count ? 1 : 0)) << "," << a_count << " +"
            << (b_start + (b_count ? 1 : 0)) << "," << b_count << " @@\n";
        for (int x = first; x < end; ++x) {
            const edit& e = edits[size_t(x)];
            out << e.op << (e.op == '+' ? lb[size_t(e.b_line)] : la[size_t(e.a_line)]) << "\n";
        }
        k = end;
    }
    return out.str();
}

::testing::AssertionResult matches_golden_text(const std::string& path, const std::string& text) {
    if (updating_goldens()) {
        std::ofstream file(path, std::ios::binary);
        file << text;
        if (!file) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    std::ifstream file(path, std::ios::binary);
    std::string golden;
    // Reading through the buffer iterators leaves the stream's state alone, so the later tests of
    // file tell only whether it opened. An empty golden therefore counts as present.
    if (file) golden.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file && golden == text) return ::testing::AssertionSuccess();
    size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Cuts the last extension only: "menu.layout.txt" becomes "menu.layout". A name without a dot
    // stays whole, since substr accepts npos as the length.
    name = name.substr(0, name.find_last_of('.'));
    std::string actual = output_path(name + ".actual.txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // failure is reported.
    std::ofstream(actual, std::ios::binary) << text;
    if (!file)
        return ::testing::AssertionFailure()
               << "no golden " << path << " (VANTLE_UPDATE_GOLDENS=1 writes it); see " << actual;
    return ::testing::AssertionFailure()
           << path << " differs (VANTLE_UPDATE_GOLDENS=1 rewrites it; "
           << "the text is in " << actual << "):\n"
           << unified_diff(golden, text);
}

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
    // Must come before the pixel loop, which uses the picture's size to index the golden.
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
            // Compares the three colour channels and skips alpha; the pixel's difference is the
            // largest of them.
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(a[c]) - int(g[c])));
            worst = std::max(worst, most);
            uint8_t* d = diff.data() + (size_t(y) * size.width + x) * 4;
            int lum = (a[0] + a[1] + a[2]) / 3;
            // With the default tolerance of 8, a difference of 8 passes and 9 counts as beyond.
            if (most > tolerance.channel) {
                ++beyond;
                // Bytes run blue, green, red, so index 2 makes the pixel red.
                d[0] = 0, d[1] = 0, d[2] = 255;
            } else if (most > 0) {
                d[0] = d[1] = d[2] = 128;
            } else {
                // Squeezes the brightness into 192 to 255: black gives 192, white 192 + 63 = 255.
                d[0] = d[1] = d[2] = uint8_t(192 + lum / 4);
            }
            // The difference image is written with its alpha kept, so it has to be opaque.
            d[3] = 255;
        }
    }
    // At the default share, 200 x 100 pixels allow 40 outliers, while 10 x 10 allow 0.2, which
    // means none.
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
