// The image interface: type codes, encoded data, the base drawing helpers, nine-part division
// and the image reference of a document's image table.
#include "graphics/gool_image.h"

#include "graphics/image_ref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using gool::point;
using gool::rect;

// An image kind that draws nothing and records what it was asked to draw.
class recording_image : public gool::image {
public:
    // Only the pure drawing and size methods are overridden, so the other answers come from the
    // base class.
    explicit recording_image(gool::size extent) : extent_(extent) {}

    void draw_tiled(gool::surface*, const rect&, int32_t, int32_t) override {}
    // Keeps both rectangles, in call order, so tests can check where a helper draws as well as
    // what it takes from the image.
    void draw(gool::surface*, const rect& dst, const rect& src) override {
        draws.push_back({dst, src});
    }
    gool::size size() const override { return extent_; }

    struct call {
        rect dst, src;
    };
    std::vector<call> draws;

private:
    gool::size extent_;
};

TEST(ImageType, NamesAndExtensions) {
    struct {
        int code;
        const char* mime;
        const char* extension;
    } table[] = {
        {1, "image/png", ".png"}, {2, "image/jpeg", ".jpg"},
        {3, "image/gif", ".gif"}, {4, "image/bmp", ".bmp"},
        {5, "image/svg", ".svg"}, {6, "image/vnd.microsoft.icon", ".ico"},
    };
    for (const auto& row : table) {
        EXPECT_STREQ(gool::image_mime_type(row.code), row.mime);
        EXPECT_STREQ(gool::image_kind_extension(row.code), row.extension);
    }
    // Codes just outside 1 to 6 give a null pointer, not an empty string, so callers have to test
    // before using the result.
    for (int code : {0, -1, 7, 1000}) {
        EXPECT_EQ(gool::image_mime_type(code), nullptr) << code;
        EXPECT_EQ(gool::image_kind_extension(code), nullptr) << code;
    }
}

TEST(ImageBase, DefaultsOfTheInterface) {
    tool::handle<recording_image> picture(new recording_image(gool::size(4, 3)));
    // The handle holds the only reference; later tests compare against this count of 1 to see who
    // keeps an image.
    EXPECT_EQ(picture->ref_count(), 1);
    EXPECT_FALSE(picture->is_valid());
    EXPECT_FALSE(picture->has_pixels());
    EXPECT_FALSE(picture->is_animated());
    EXPECT_FALSE(picture->has_transparency());
    EXPECT_FALSE(picture->is_fully_transparent());
    EXPECT_EQ(picture->natural_size(), gool::size(4, 3));
    // An image with no mirrored or filtered form hands back itself, not null.
    EXPECT_EQ(picture->mirrored(), picture.ptr());
    EXPECT_EQ(picture->mirrored_alt(), picture.ptr());
    EXPECT_EQ(picture->filtered(nullptr), picture.ptr());
    EXPECT_EQ(picture->as_dib32(), nullptr);
    EXPECT_EQ(picture->type, gool::image_type_none);
    EXPECT_TRUE(picture->url.is_empty());
    EXPECT_TRUE(picture->name.is_empty());
    // Known values are put in first, so the checks below can tell that a false answer leaves the
    // caller's colours and mask alone.
    uint32_t colours[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint32_t mask = 77;
    EXPECT_FALSE(picture->solid_parts(gool::margins{1, 1, 1, 1}, colours, mask));
    EXPECT_EQ(mask, 77u);
    EXPECT_EQ(colours[0], 1u);
}

TEST(ImageBase, DrawingHelpersPassTheWholeImage) {
    recording_image picture(gool::size(4, 3));
    picture.draw_whole(nullptr, rect(10, 10, 49, 29));
    // Drawn at its own size: x runs from -2 to -2+4-1 = 1 and y from 5 to 5+3-1 = 7, both ends
    // included.
    picture.draw_at(nullptr, point(-2, 5));
    picture.draw_part(nullptr, rect(0, 0, 1, 1), rect(1, 1, 2, 2));
    // Without nine-part support the whole image is stretched, margins and mask ignored.
    picture.draw_expanded(nullptr, rect(0, 0, 99, 99), gool::margins{1, 1, 1, 1}, 31);
    // Must hold before the entries are indexed; each helper makes exactly one draw call.
    ASSERT_EQ(picture.draws.size(), 4u);
    EXPECT_EQ(picture.draws[0].dst, rect(10, 10, 49, 29));
    EXPECT_EQ(picture.draws[0].src, rect(0, 0, 3, 2));
    EXPECT_EQ(picture.draws[1].dst, rect(-2, 5, 1, 7));
    EXPECT_EQ(picture.draws[1].src, rect(0, 0, 3, 2));
    EXPECT_EQ(picture.draws[2].src, rect(1, 1, 2, 2));
    EXPECT_EQ(picture.draws[3].dst, rect(0, 0, 99, 99));
    EXPECT_EQ(picture.draws[3].src, rect(0, 0, 3, 2));
}

TEST(ImageBase, GetDataAnswersOnlyEncodedBytesOfAKnownType) {
    const uint8_t bytes[] = {0, 0, 1, 0, 1, 0};
    recording_image picture(gool::size(1, 1));
    // The marker text shows whether get_data wrote to its output arguments; it must leave them
    // alone when it returns no bytes.
    tool::string mime = "untouched", extension = "untouched";

    tool::array<uint8_t> none = picture.get_data(mime, extension);
    EXPECT_TRUE(none.is_empty());
    EXPECT_EQ(mime, tool::string("untouched"));

    picture.data = tool::array<uint8_t>(bytes, int(sizeof bytes));
    picture.type = 0; // bytes without a type
    EXPECT_TRUE(picture.get_data(mime, extension).is_empty());
    EXPECT_EQ(extension, tool::string("untouched"));

    picture.type = gool::image_type_ico;
    tool::array<uint8_t> got = picture.get_data(mime, extension);
    EXPECT_EQ(mime, tool::string("image/vnd.microsoft.icon"));
    EXPECT_EQ(extension, tool::string(".ico"));
    // The sizes have to match first, or memcmp would read past the end of a shorter result.
    ASSERT_EQ(got.size(), int(sizeof bytes));
    EXPECT_EQ(std::memcmp(got.begin(), bytes, sizeof bytes), 0);
    got[0] = 9; // a copy: the image's bytes stay
    EXPECT_EQ(picture.data[0], 0);

    picture.data.clear(); // a type without bytes
    mime = "untouched";
    EXPECT_TRUE(picture.get_data(mime, extension).is_empty());
    EXPECT_EQ(mime, tool::string("untouched"));
}

// The widths of the three columns of nine parts, read from the middle row.
struct columns {
    int left, middle, right;
};

// Parts 3 to 5 are the middle row. The callers pass no top or bottom margin, so that row has the
// full height and is not empty for vertical reasons.
columns column_widths(const std::array<rect, 9>& parts) {
    // An empty part counts as 0 wide, whatever its corners would give.
    auto width = [](const rect& r) { return r.is_empty() ? 0 : r.width(); };
    return {width(parts[3]), width(parts[4]), width(parts[5])};
}

TEST(NineParts, CutsMarginsThatDoNotFit) {
    // The left margin is cut to between 0 and the width, then the right one to what is left. For
    // width 10 with margins 6 and 6, left keeps 6, right gets 4 and the middle 0. A negative
    // margin counts as 0, and two margins of INT32_MAX must not overflow when combined.
    struct {
        int width, left, right;
        columns expected;
    } cases[] = {
        {10, 2, 3, {2, 5, 3}},   {10, 6, 6, {6, 0, 4}},
        {10, 0, 20, {0, 0, 10}}, {10, 15, 0, {10, 0, 0}},
        {10, 15, 5, {10, 0, 0}}, {10, 5, 5, {5, 0, 5}},
        {10, 0, 0, {0, 10, 0}},  {10, -4, 3, {0, 7, 3}},
        {1, 1, 1, {1, 0, 0}},    {10, INT32_MAX, INT32_MAX, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        // Starting at 100 rather than 0 shows that the widths do not depend on the rectangle's
        // position. Its right edge is inclusive, hence the -1.
        auto parts = gool::nine_parts(rect(100, 0, 100 + c.width - 1, 9),
                                      gool::margins{c.left, 0, c.right, 0});
        columns got = column_widths(parts);
        EXPECT_EQ(got.left, c.expected.left) << c.width << " " << c.left << " " << c.right;
        EXPECT_EQ(got.middle, c.expected.middle) << c.width << " " << c.left << " " << c.right;
        EXPECT_EQ(got.right, c.expected.right) << c.width << " " << c.left << " " << c.right;
    }
}

TEST(NineParts, LaysPartsOutInReadingOrder) {
    // The rectangle is 20 by 30 and the margins are left, top, right, bottom. That gives columns
    // of 3, 12 and 5 and rows of 4, 20 and 6, with neighbours meeting without a gap or an overlap.
    auto parts = gool::nine_parts(rect(10, 20, 29, 49), gool::margins{3, 4, 5, 6});
    EXPECT_EQ(parts[0], rect(10, 20, 12, 23));
    EXPECT_EQ(parts[1], rect(13, 20, 24, 23));
    EXPECT_EQ(parts[2], rect(25, 20, 29, 23));
    EXPECT_EQ(parts[3], rect(10, 24, 12, 43));
    EXPECT_EQ(parts[4], rect(13, 24, 24, 43));
    EXPECT_EQ(parts[5], rect(25, 24, 29, 43));
    EXPECT_EQ(parts[6], rect(10, 44, 12, 49));
    EXPECT_EQ(parts[7], rect(13, 44, 24, 49));
    EXPECT_EQ(parts[8], rect(25, 44, 29, 49));
    // Vertical margins follow the same rule: top 0 leaves the height to the bottom margin.
    auto tall = gool::nine_parts(rect(0, 0, 9, 9), gool::margins{0, 0, 0, 30});
    EXPECT_TRUE(tall[0].is_empty());
    EXPECT_TRUE(tall[4].is_empty());
    // The bottom margin of 30 is cut to the height of 10, and with no side margins the middle
    // column takes the full width, so the bottom middle part is the whole rectangle.
    EXPECT_EQ(tall[7], rect(0, 0, 9, 9));
    // Every part of an empty rectangle is empty.
    for (const rect& part : gool::nine_parts(rect(), gool::margins{1, 1, 1, 1}))
        EXPECT_TRUE(part.is_empty());
    // Extreme corners stay ordered without overflow.
    auto wide = gool::nine_parts(rect(INT32_MIN, 0, INT32_MAX, 0), gool::margins{5, 0, 5, 0});
    // This rectangle is 2^32 pixels wide, more than an int32_t can hold, so a width computed in 32
    // bits would spoil the outer edges.
    EXPECT_EQ(wide[0].left, INT32_MIN);
    EXPECT_EQ(wide[2].right, INT32_MAX);
}

TEST(ImageRef, UnboundReferenceHasNothing) {
    html::image_ref unbound;
    EXPECT_EQ(unbound.image(), nullptr);
    EXPECT_TRUE(unbound.url().is_empty());
    tool::handle<recording_image> picture(new recording_image(gool::size(1, 1)));
    // With no table to store into, the call does nothing: no reference is taken, and the count
    // stays at 1.
    unbound.set_image(picture);
    EXPECT_EQ(unbound.image(), nullptr);
    EXPECT_EQ(picture->ref_count(), 1);
}

TEST(ImageRef, BoundReferenceStoresAndReleasesImages) {
    html::image_table table;
    table.push(html::image_entry());
    table.push(html::image_entry());
    table[1].url = "http://example.test/a.png";
    // The reference works through the table's address and an index, so the table has to outlive
    // it. Entry 0 is there to show that only entry 1 changes.
    html::image_ref ref(&table, 1);
    EXPECT_EQ(ref.url(), tool::string("http://example.test/a.png"));
    EXPECT_EQ(ref.image(), nullptr); // still loading
    EXPECT_EQ(table[1].state, 0);

    tool::handle<recording_image> first(new recording_image(gool::size(1, 1)));
    tool::handle<recording_image> second(new recording_image(gool::size(2, 2)));
    ref.set_image(first);
    EXPECT_EQ(ref.image(), first.ptr());
    // Storing an image also moves the entry from state 0 to 1, and the table takes a reference of
    // its own beside the test's handle.
    EXPECT_EQ(table[1].state, 1);
    EXPECT_EQ(first->ref_count(), 2);
    ref.set_image(second);
    // Replacing the image releases the old one, so its count falls back to the test's own handle.
    EXPECT_EQ(first->ref_count(), 1);
    EXPECT_EQ(second->ref_count(), 2);
    EXPECT_EQ(table[0].image.ptr(), nullptr);

    // An index outside the table behaves as unbound.
    html::image_ref stray(&table, 5), negative(&table, -1);
    // Index 5 lies past the two entries and -1 before them; both are ignored, so nothing is
    // written and the count stays at 1.
    stray.set_image(first);
    negative.set_image(first);
    EXPECT_EQ(stray.image(), nullptr);
    EXPECT_TRUE(negative.url().is_empty());
    EXPECT_EQ(first->ref_count(), 1);
}

} // namespace
