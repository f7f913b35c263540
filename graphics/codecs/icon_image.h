// The icon image: an icon file (or an entry of an image list) rendered at whatever size it is
// drawn.
#pragma once

#include "graphics/gool_image.h"
#include "platform/user32/comctl32.h"

#include <cstdint>

namespace gool {

// Its size is its smallest entry's, its natural size its largest's. Each draw renders the
// entry that suits the destination (icon_from_resource, icon_from_image_list) and places it.
class icon_image : public image {
public:
    // An icon file: its bytes become the image's encoded data (type ICO); the smallest and
    // largest entry sizes come from its directory.
    icon_image(const tool::array<uint8_t>& file, const gool::size& smallest_entry,
               const gool::size& largest_entry);
    // Entry index of an image list (kept open by the caller); both sizes are the list's.
    icon_image(HIMAGELIST list, int32_t list_index);
    ~icon_image() override;

    bool is_valid() const override { return true; }
    bool has_transparency() const override { return true; }
    // Icons are not tiled.
    void draw_tiled(surface* target, const rect& area, int32_t origin_x, int32_t origin_y) override;
    // The rendering for the destination's size: drawn into the destination when it has that
    // size, else cut to the destination's size and centred on it (a smaller rendering 1:1, a
    // larger one squeezed). The source rectangle is not used.
    void draw(surface* target, const rect& dst, const rect& src) override;
    gool::size size() const override { return smallest; }
    gool::size natural_size() const override { return largest; }

    HIMAGELIST image_list = nullptr;
    int32_t index = 0;
    gool::size smallest;
    gool::size largest;
};

} // namespace gool
