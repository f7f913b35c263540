// The icon image: construction from an icon file or an image-list entry, and drawing at the
// destination's size.
#include "graphics/codecs/icon_image.h"

#include "graphics/image_conversions.h"

#include <algorithm>

namespace gool {

icon_image::icon_image(const tool::array<uint8_t>& file, const gool::size& smallest_entry,
                       const gool::size& largest_entry)
    : smallest(smallest_entry), largest(largest_entry) {
    data = file;
    type = image_type_ico;
}

icon_image::icon_image(HIMAGELIST list, int32_t list_index) : image_list(list), index(list_index) {
    int width = 0, height = 0;
    if (ImageList_GetIconSize(list, &width, &height))
        smallest = largest = gool::size(width, height);
}

icon_image::~icon_image() = default;

void icon_image::draw_tiled(surface*, const rect&, int32_t, int32_t) {}

void icon_image::draw(surface* target, const rect& dst, const rect&) {
    if (!target || dst.is_empty()) return;
    gool::size wanted(dst.width(), dst.height());
    tool::handle<dib32> rendering =
        image_list ? icon_from_image_list(image_list, index, wanted.width, wanted.height)
                   : icon_from_resource(wanted.width, wanted.height, smallest.width,
                                        smallest.height, data.head(), size_t(data.size()));
    if (!rendering) return;
    gool::size extent = rendering->size();
    if (extent == wanted) {
        rendering->draw_whole(target, dst);
        return;
    }
    // Cut to the destination's size and centred on it. (The keypad helpers take centres
    // differently for even sizes, which would put the rendering one pixel up and left, past
    // the destination.)
    gool::size cut(std::min(extent.width, wanted.width), std::min(extent.height, wanted.height));
    point corner(int32_t(dst.left + (int64_t(wanted.width) - cut.width) / 2),
                 int32_t(dst.top + (int64_t(wanted.height) - cut.height) / 2));
    rendering->draw_whole(target, rect(corner, cut));
}

} // namespace gool
