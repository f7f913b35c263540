// The base behaviour of the image interface, the image type table and nine-part division.
#include "graphics/gool_image.h"

#include <algorithm>

namespace gool {

namespace {

struct image_type_names {
    const char* mime;
    const char* extension;
};

// Indexed by type code 1..6.
const image_type_names type_names[] = {
    {"image/png", ".png"}, {"image/jpeg", ".jpg"}, {"image/gif", ".gif"},
    {"image/bmp", ".bmp"}, {"image/svg", ".svg"},  {"image/vnd.microsoft.icon", ".ico"},
};

const image_type_names* names_of(int32_t type) {
    if (type < image_type_png || type > image_type_ico) return nullptr;
    return &type_names[type - image_type_png];
}

// One axis of nine_parts: cuts the two margins to the length (64-bit, so that no sum of
// outside margins overflows).
void fit_margins(int64_t length, int64_t& first, int64_t& second) {
    if (first + second <= length) return;
    if (first == 0) {
        second = length;
    } else if (second == 0) {
        first = length;
    } else {
        second = length - first;
        if (second < 0) {
            second = 0;
            first = length;
        }
    }
}

int32_t to_coordinate(int64_t v) {
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// One axis of a part: [start, start + length - 1] held to 32 bits; a length of 0 or less
// stays empty (high below low) wherever it lies.
void part_axis(int64_t start, int64_t length, int32_t& low, int32_t& high) {
    if (length <= 0) {
        low = to_coordinate(std::max<int64_t>(start, int64_t(INT32_MIN) + 1));
        high = low - 1;
        return;
    }
    low = to_coordinate(start);
    high = to_coordinate(start + length - 1);
}

} // namespace

const char* image_mime_type(int32_t type) {
    const image_type_names* names = names_of(type);
    return names ? names->mime : nullptr;
}

const char* image_kind_extension(int32_t type) {
    const image_type_names* names = names_of(type);
    return names ? names->extension : nullptr;
}

std::array<rect, 9> nine_parts(const rect& outer, const margins& m) {
    int64_t width = int64_t(outer.right) - outer.left + 1;
    int64_t height = int64_t(outer.bottom) - outer.top + 1;
    // A negative margin would put parts outside the rectangle: it counts as 0.
    int64_t l = std::max(m.left, 0), r = std::max(m.right, 0);
    int64_t t = std::max(m.top, 0), b = std::max(m.bottom, 0);
    fit_margins(width, l, r);
    fit_margins(height, t, b);
    const int64_t column_start[3] = {outer.left, outer.left + l, outer.left + l + (width - l - r)};
    const int64_t column_width[3] = {l, width - l - r, r};
    const int64_t row_start[3] = {outer.top, outer.top + t, outer.top + t + (height - t - b)};
    const int64_t row_height[3] = {t, height - t - b, b};
    std::array<rect, 9> parts;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            rect& part = parts[size_t(row * 3 + column)];
            part_axis(column_start[column], column_width[column], part.left, part.right);
            part_axis(row_start[row], row_height[row], part.top, part.bottom);
        }
    }
    return parts;
}

image::~image() {
    if (charged_budget) charged_budget->give_back(charged_pixels);
}

uint32_t image::opaque_area(rect& covered) {
    gool::size extent = size();
    if (!is_valid() || has_transparency() || extent.width <= 0 || extent.height <= 0) {
        covered = rect();
        return 0;
    }
    covered = rect(point(0, 0), extent);
    return opaque_everywhere;
}

void image::draw_expanded(surface* target, const rect& dst, const margins& m,
                          uint32_t stretch_mask) {
    (void)m;
    (void)stretch_mask;
    draw_whole(target, dst);
}

tool::array<uint8_t> image::get_data(tool::string& mime, tool::string& extension) {
    const image_type_names* names = names_of(type);
    if (!names || data.is_empty()) return tool::array<uint8_t>();
    mime = names->mime;
    extension = names->extension;
    return data;
}

void image::draw_whole(surface* target, const rect& dst) {
    gool::size extent = size();
    draw(target, dst, rect(point(0, 0), extent));
}

void image::draw_at(surface* target, const point& at) {
    gool::size extent = size();
    draw(target, rect(at, extent), rect(point(0, 0), extent));
}

} // namespace gool
