/*
 * Names rectangles of a grid laid over one picture and lets a single one be drawn as an image of
 * its own. Cell definitions fill a table of names, and variants are added and then sorted before
 * one is chosen. Pixel rectangles are not stored but worked out on request from the variant that
 * suits the screen's DPI, so they follow a change of variant. A cell holds its map by handle, asks
 * it for the rectangle by name and mode, and draws that part of the map's picture, turned and
 * filtered first where needed. A missing map, picture or name ends in an empty rectangle and
 * nothing drawn.
 */
#include "graphics/image_map.h"

#include "graphics/screen_dpi.h"

#include <algorithm>

namespace html {

// Counts below 1 become 1, which keeps the divisions by columns_ and rows_ in define_cells and
// cell_rect from dividing by zero.
image_map::image_map(int columns, int rows)
    : columns_(columns < 1 ? 1 : columns), rows_(rows < 1 ? 1 : rows) {}

// Tests the two corners only, which is enough while left <= right and top <= bottom; define_cells
// passes rectangles ordered that way.
bool image_map::enter(const tool::ustring& name, const grid_rect& r) {
    auto inside = [this](int column, int row) {
        return column >= 0 && column < columns_ && row >= 0 && row < rows_;
    };
    if (!inside(r.left, r.top) || !inside(r.right, r.bottom)) return false;
    cells_.set(name, r);
    return true;
}

// Here n is the 0-based number, row by row, of the cell that a bare [name] takes next. Cells
// entered before a malformed one stay in the table when the result is false.
bool image_map::define_cells(const tool::value* cells, int count) {
    int64_t n = 0;
    for (int i = 0; i < count; ++i) {
        const tool::value& cell = cells[i];
        if (!cell.is_array()) return false;
        tool::slice<tool::value> items = cell.get_elements();
        if (items.length < 1 || !items.start[0].is_string()) return false;
        for (int k = 1; k < int(items.length); ++k)
            if (items.start[k].type() != tool::type_integer) return false;
        tool::ustring name = items.start[0].get_string();
        auto num = [&](int k) { return int64_t(items.start[k].get_int()); };
        grid_rect r;
        switch (items.length) {
        case 1:
            // With 4 columns and n = 5 the cell is column 1, row 1, both 0-based.
            r.left = r.right = int(n % columns_);
            if (n / columns_ > rows_) return false;
            r.top = r.bottom = int(n / columns_);
            n = n + 1;
            break;
        case 2: {
            // The number k counts from 1 along the rows: with 4 columns, k = 6 is column 1, row 1.
            // Setting n to 6 makes a following bare name take the next cell, column 2, row 1.
            int64_t k = num(1);
            if (k < 1 || k > int64_t(columns_) * rows_) return false;
            r.left = r.right = int((k - 1) % columns_);
            r.top = r.bottom = int((k - 1) / columns_);
            n = k;
            break;
        }
        case 3: {
            int64_t column = num(1), row = num(2);
            if (column < 1 || column > columns_ || row < 1 || row > rows_) return false;
            r.left = r.right = int(column - 1);
            r.top = r.bottom = int(row - 1);
            // Column 2, row 2 of 4 columns gives 1 * 4 + 2 = 6, the same n that k = 6 leaves.
            n = (row - 1) * columns_ + column;
            break;
        }
        case 5: {
            int64_t column = num(1), row = num(2), width = num(3), height = num(4);
            if (column < 1 || column > columns_ || row < 1 || row > rows_) return false;
            // Inclusive far edges, summed in 64 bits so that large sizes cannot wrap: column 2
            // with width 3 gives 1 + 3 - 1 = 3. A width of 0 ends left of its start and is refused
            // below. This form leaves n as it was.
            int64_t right = column - 1 + width - 1, bottom = row - 1 + height - 1;
            if (right < column - 1 || bottom < row - 1) return false;
            if (right >= columns_ || bottom >= rows_) return false;
            r.left = int(column - 1);
            r.top = int(row - 1);
            r.right = int(right);
            r.bottom = int(bottom);
            break;
        }
        default:
            return false;
        }
        if (!enter(name, r)) return false;
    }
    // The whole grid goes in under the default-constructed name, so a cell made with that name
    // shows all the columns and rows.
    grid_rect whole;
    whole.right = columns_ - 1;
    whole.bottom = rows_ - 1;
    return enter(tool::ustring(), whole);
}

void image_map::add_variant(const image_ref& ref, int32_t resolution) {
    variant v;
    v.image = ref;
    // The largest value sorts such a variant to the end and satisfies any DPI.
    v.resolution = resolution == 0 ? 0x7FFFFFFF : resolution;
    variants_.push(v);
}

// pick_variant_for relies on this order, so call it after the last add_variant. Variants of equal
// resolution keep the order in which they were added.
void image_map::sort_variants() {
    if (variants_.size() < 2) return;
    variant* first = &variants_[0];
    std::stable_sort(first, first + variants_.size(), [](const variant& a, const variant& b) {
        return a.resolution < b.resolution;
    });
}

const image_map::variant* image_map::pick_variant_for(int dpi) const {
    int n = variants_.size();
    if (n == 0) return nullptr;
    // For resolutions 96, 192 and 384, a DPI of 120 picks 192, and 500 passes the loop and takes
    // the last.
    for (int i = 0; i + 1 < n; ++i)
        if (variants_[i].resolution >= dpi) return &variants_[i];
    return &variants_[n - 1];
}

const image_map::variant* image_map::pick_variant() const {
    return pick_variant_for(gool::screen_dpi());
}

// Null both without variants and while the chosen reference has no image stored; callers must test
// for it.
gool::image* image_map::variant_image() const {
    const variant* v = pick_variant();
    return v ? v->image.image() : nullptr;
}

bool image_map::find_cell(const tool::ustring& name, grid_rect& out) const {
    return cells_.find(name, out);
}

gool::rect image_map::cell_rect(const tool::ustring& name, int mode) const {
    gool::image* picture = variant_image();
    if (!picture) return gool::rect();
    gool::size s = picture->size();
    // Whole pixels per cell: a picture 100 wide in 3 columns gives 33 each, and the last pixel
    // column belongs to no cell.
    int cw = s.width / columns_;
    int ch = s.height / rows_;
    // In the transposed picture the axes change places, so the cell sizes swap here and the row
    // and column indexes swap below.
    if (mode == mode_transposed) std::swap(cw, ch);
    grid_rect r;
    if (cw < 1 || ch < 1 || !find_cell(name, r)) return gool::rect();
    if (mode == mode_mirrored) {
        // Counts columns from the other side: of 4 columns, 0 to 1 become 3 to 2, and the swap
        // restores left <= right.
        r.left = columns_ - r.left - 1;
        r.right = columns_ - r.right - 1;
        std::swap(r.left, r.right);
    } else if (mode == mode_transposed) {
        std::swap(r.left, r.top);
        std::swap(r.right, r.bottom);
    }
    // Both edges are inclusive: column 1 at 33 pixels a cell spans 33 to 65.
    return gool::rect(r.left * cw, r.top * ch, (r.right + 1) * cw - 1, (r.bottom + 1) * ch - 1);
}

bool image_map::is_valid() const {
    gool::image* picture = variant_image();
    return picture && columns_ > 0 && rows_ > 0 && picture->is_valid();
}

bool image_map::has_transparency() const {
    gool::image* picture = variant_image();
    return picture && picture->has_transparency();
}

void image_map::draw_tiled(gool::surface*, const gool::rect&, int32_t, int32_t) {}

void image_map::draw(gool::surface* target, const gool::rect& dst, const gool::rect& src) {
    if (gool::image* picture = variant_image()) picture->draw(target, dst, src);
}

gool::size image_map::size() const {
    gool::image* picture = variant_image();
    return picture ? picture->size() : gool::size();
}

void image_map::drop_derived() {
    if (gool::image* picture = variant_image()) picture->drop_derived();
}

// --- Cells ---

image_map_cell::image_map_cell(image_map* map, const tool::ustring& cell_name,
                               ::image_filter* transform, int mode)
    : map_(map), cell_name_(cell_name), transform_(transform), mode_(mode) {}

bool image_map_cell::has_transparency() const {
    return map_ && map_->has_transparency();
}

void image_map_cell::draw_tiled(gool::surface*, const gool::rect&, int32_t, int32_t) {}

void image_map_cell::draw(gool::surface* target, const gool::rect& dst, const gool::rect& src) {
    if (!map_) return;
    // The mode goes along because the rectangle must be in the coordinates of the turned picture
    // that is drawn below.
    gool::rect cell = map_->cell_rect(cell_name_, mode_);
    if (cell.is_empty()) return;
    gool::image* picture = map_->variant_image();
    if (!picture) return;
    if (mode_ == image_map::mode_mirrored)
        picture = picture->mirrored();
    else if (mode_ == image_map::mode_transposed)
        picture = picture->mirrored_alt();
    if (picture && transform_) picture = picture->filtered(transform_);
    if (!picture) return;
    // The caller's source is relative to the cell; keep it inside the cell and the image.
    gool::rect moved(src.left + cell.left, src.top + cell.top, src.right + cell.left,
                     src.bottom + cell.top);
    gool::size s = picture->size();
    // For a cell spanning 32 to 63, a source of 0 to 40 moves to 32 to 72 and is cut at 63, so the
    // neighbouring cell does not show.
    moved.left = std::max(moved.left, std::max(cell.left, 0));
    moved.top = std::max(moved.top, std::max(cell.top, 0));
    moved.right = std::min(moved.right, std::min(cell.right, s.width - 1));
    moved.bottom = std::min(moved.bottom, std::min(cell.bottom, s.height - 1));
    if (moved.is_empty()) return;
    picture->draw_part(target, dst, moved);
}

gool::size image_map_cell::size() const {
    if (!map_) return gool::size();
    gool::rect r = map_->cell_rect(cell_name_, mode_);
    if (r.is_empty()) return gool::size();
    return gool::size(r.width(), r.bottom - r.top + 1);
}

// The copy shares the map and the filter. The handle in derived_ keeps it alive, so the returned
// pointer is good as long as this cell lives.
gool::image* image_map_cell::mirrored() {
    image_map_cell* copy =
        new image_map_cell(map_.ptr(), cell_name_, transform_, image_map::mode_mirrored);
    derived_.push(tool::handle<gool::image>(copy));
    return copy;
}

gool::image* image_map_cell::mirrored_alt() {
    image_map_cell* copy =
        new image_map_cell(map_.ptr(), cell_name_, transform_, image_map::mode_transposed);
    derived_.push(tool::handle<gool::image>(copy));
    return copy;
}

// The new chain takes the place of transform_ in the copy, while the mode is kept.
gool::image* image_map_cell::filtered(::image_filter* chain) {
    image_map_cell* copy = new image_map_cell(map_.ptr(), cell_name_, chain, mode_);
    derived_.push(tool::handle<gool::image>(copy));
    return copy;
}

// Reaches only the copies derived from the map's picture; derived_ stays, so cells already handed
// out remain valid.
void image_map_cell::drop_derived() {
    if (map_) map_->drop_derived();
}

bool image_map_cell::cell_exists() const {
    return map_ && map_->is_valid() && !map_->cell_rect(cell_name_, mode_).is_empty();
}

} // namespace html
