// The flat look of the visual-styles library: each class's parts and states drawn
// anti-aliased into a device context's pixels.
#pragma once

#include "platform/gdi32/gdi32_objects.h"

namespace uxtheme {

// The theme classes in the order of their names.
enum theme_class : int {
    class_button,
    class_edit,
    class_scrollbar,
    class_treeview,
    class_combobox,
    class_tab,
    class_spin,
    class_progress,
    class_trackbar,
    class_rebar,
    class_toolbar,
    class_header,
    class_listview,
    class_count
};

// Draws the part into the device rectangle (right and bottom excluded) within the visible
// device pixels; false for a part the class lacks.
bool draw_part(const gdi::dc_object& dc, int theme_class, int part, int state, const RECT& area,
               const RECT& visible);

// The part's parameters: whether the class has it, its own size, its content insets and
// whether it leaves pixels uncovered.
struct part_facts {
    bool known = false;
    int width = 0, height = 0;
    int inset_x = 0, inset_y = 0;
    bool transparent = false;
};
part_facts facts_of(int theme_class, int part, int state);

} // namespace uxtheme
