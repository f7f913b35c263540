// Image maps: a named grid over one image (in several resolutions) whose cells have names, so
// that one cell of a sprite sheet can be used as an image of its own.
#pragma once

#include "core/tool_array.h"
#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "graphics/gool_image.h"
#include "graphics/image_ref.h"

#include <cstdint>

namespace html {

class image_map : public gool::image {
public:
    struct variant {
        image_ref image;
        int32_t resolution = 0x7FFFFFFF; // 0 as given means "any"
    };
    // A cell's place in the grid: columns and rows, inclusive, 0-based.
    struct grid_rect {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    // Drawing modes of cells.
    enum { mode_plain = 0, mode_mirrored = 3, mode_transposed = 4 };

    image_map(int columns, int rows);

    // Enters the cells, each an array [name], [name, k], [name, column, row] or
    // [name, column, row, width, height] (numbers from 1); false for a malformed definition.
    [[nodiscard]] bool define_cells(const tool::value* cells, int count);
    // Adds a variant; sort_variants puts them in ascending resolution.
    void add_variant(const image_ref& ref, int32_t resolution);
    void sort_variants();

    // The first variant (but the last) whose resolution is at least the screen's DPI, else
    // the last; null without variants.
    const variant* pick_variant() const;
    const variant* pick_variant_for(int dpi) const;
    gool::image* variant_image() const;

    // The cell's rectangle in pixels of the chosen variant; empty when there is no variant
    // image, it is smaller than a cell, or the name is unknown.
    gool::rect cell_rect(const tool::ustring& name, int mode) const;
    [[nodiscard]] bool find_cell(const tool::ustring& name, grid_rect& out) const;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const tool::array<variant>& variants() const { return variants_; }

    bool is_valid() const override;
    bool has_transparency() const override;
    void draw_tiled(gool::surface* target, const gool::rect& area, int32_t origin_x,
                    int32_t origin_y) override;
    void draw(gool::surface* target, const gool::rect& dst, const gool::rect& src) override;
    gool::size size() const override;
    void drop_derived() override;

private:
    [[nodiscard]] bool enter(const tool::ustring& name, const grid_rect& r);

    tool::array<variant> variants_;
    tool::hash_table<tool::ustring, grid_rect> cells_{32};
    int columns_;
    int rows_;
};

// One cell of an image map as an image.
class image_map_cell : public gool::image {
public:
    image_map_cell(image_map* map, const tool::ustring& cell_name, ::image_filter* transform,
                   int mode);

    bool has_transparency() const override;
    void draw_tiled(gool::surface* target, const gool::rect& area, int32_t origin_x,
                    int32_t origin_y) override;
    void draw(gool::surface* target, const gool::rect& dst, const gool::rect& src) override;
    gool::size size() const override;
    gool::image* mirrored() override;
    gool::image* mirrored_alt() override;
    gool::image* filtered(::image_filter* chain) override;
    void drop_derived() override;

    // The map is valid and the cell's rectangle is not empty.
    bool cell_exists() const;
    bool always_false() const { return false; }

    image_map* map() const { return map_.ptr(); }
    const tool::ustring& cell_name() const { return cell_name_; }
    int mode() const { return mode_; }

private:
    tool::handle<image_map> map_;
    tool::ustring cell_name_;
    ::image_filter* transform_; // not owned: the style that names it keeps it
    int mode_;
    // The copies handed out by mirrored, mirrored_alt and filtered, kept while the cell lives.
    tool::array<tool::handle<gool::image>> derived_;
};

} // namespace html
