// Native theme drawing: the process-wide theme object that draws the parts and states of the
// system's controls (with the visual-styles library when it is there, with classic frame
// controls and system colours otherwise), the table of the 180 named parts, and the images
// that style sheets name as url(theme:...) and url(stock:...).
#pragma once

#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "graphics/gool_image.h"

#include <cstddef>
#include <cstdint>

namespace gool {

class surface;

// The theme classes, in the order their data is opened ("Listview" last, opened on first use).
enum theme_class : int16_t {
    theme_button = 0,
    theme_edit = 1,
    theme_scrollbar = 2,
    theme_treeview = 3,
    theme_combobox = 4,
    theme_tab = 5,
    theme_spin = 6,
    theme_progress = 7,
    theme_trackbar = 8,
    theme_rebar = 9,
    theme_toolbar = 10,
    theme_header = 11,
    theme_listview = 12,
};
constexpr int theme_class_count = 13;
// The name each class is opened by.
extern const char16_t* const theme_class_names[theme_class_count];

// One named part: its class and the visual-styles part and state ids.
struct theme_part {
    const char* name;
    int16_t theme_class;
    int16_t part;
    int16_t state;
};
constexpr int theme_part_count = 180;
// The rows; the part index of a row is its position + 1.
extern const theme_part theme_parts[theme_part_count];
// The row of a part index 1 .. 180; null for any other.
const theme_part* theme_part_row(int index);
// The part index of a name (exact, case-sensitive); 0 when no row has it.
int theme_part_index(const char* name, size_t length);

// The stock arrows.
enum stock_arrow : int32_t { arrow_left = 0, arrow_right = 1, arrow_down = 2, arrow_up = 3 };
constexpr int stock_image_count = 4;

// Binds the visual-styles library by name and opens the theme data of classes 0 .. 11; with
// reopen and the library bound, only the theme data is reopened. False (and every handle
// closed) when the system is older than Windows XP, the library or one of its six required
// functions is missing, or a class cannot be opened.
bool load_uxtheme(bool reopen);

// The theme in its two forms: themed (visual styles) and classic. One process-wide instance,
// replaced when the system's theme changes; callers hold it for the length of a call.
// Rectangles are inclusive, as everywhere on surfaces.
class theme : public tool::resource {
public:
    // Under the process-wide lock: the existing instance (made on first use); with destroy the
    // instance is released and none answered; with recreate a new one replaces it, themed when
    // load_uxtheme succeeds (reopening when an instance existed), else classic.
    static tool::handle<theme> instance(bool recreate = false, bool destroy = false);

    // Scroll-bar parts by code: 0 and 4 lower track, 5 upper track, 1 the arrow towards the end
    // (right or down), 2 the arrow towards the start (left or up), 3 the thumb; the vertical form
    // also has 6, the corner. State 0 .. 4: none, normal, hot, pressed, disabled.
    virtual void draw_h_scrollbar_part(surface* target, int32_t code, int32_t state,
                                       const rect& area) = 0;
    virtual void draw_v_scrollbar_part(surface* target, int32_t code, int32_t state,
                                       const rect& area) = 0;
    virtual int32_t scrollbar_width();
    virtual int32_t scrollbar_height();
    virtual int32_t small_control_width();
    virtual int32_t small_control_height();
    // The inner margin of an edit box.
    virtual int32_t edit_content_margin() = 0;
    virtual int32_t edit_content_margin_2() = 0;
    // Draws the part of the index into the destination (the source rectangle is not used).
    virtual void draw_part(int32_t index, surface* target, const rect& dst, const rect& src) = 0;
    virtual gool::size part_size(int32_t index) = 0;
    virtual bool part_is_transparent(int32_t index) = 0;

    virtual bool is_themed() const = 0;
};

// The cached image of a part name (made on first request); null for a name not in the table.
image* get_theme_part_image(const char* name, size_t length);
inline image* get_theme_part_image(const tool::string& name) {
    return get_theme_part_image(name.c_str(), size_t(name.length()));
}
// The cached image of "arrow-left", "arrow-right", "arrow-down" or "arrow-up"; null otherwise.
image* get_stock_image(const char* name, size_t length);
inline image* get_stock_image(const tool::string& name) {
    return get_stock_image(name.c_str(), size_t(name.length()));
}
// The side of the stock arrows: MulDiv (7, LOGPIXELSX of the screen, 96) with the lowest bit
// set; 1 when the screen's device context cannot be had.
int32_t stock_arrow_side();

// At detach: the instance, the part and stock image caches and the theme data are released.
void release_theme();

} // namespace gool
