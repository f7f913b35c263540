// Where an element sits vertically in a line: its outer height, its baseline from the top of
// its outer box and the offset of that baseline from its parent's, by vertical-align.
#include "css/html_style.h"
#include "dom/html_element.h"
#include "view/html_ctl.h"

namespace html {

namespace {

// Codes of vertical-align.
enum vertical_align_code : int32_t {
    align_unset = 0,
    align_top = 16,
    align_middle = 32,
    align_bottom = 48,
    align_baseline = 64,
    align_text_top = 80,
    align_text_bottom = 96,
    align_sub = 112,
    align_super = 128,
};

} // namespace

// The laid-out content height stands for the used height in the container.
int block::outer_line_height(view* v) {
    (void)v;
    return content_size.height + margins.top + margins.bottom + borders.top + borders.bottom +
           paddings.top + paddings.bottom;
}

int block::baseline(view* v) {
    const int h = outer_line_height(v);
    switch (style->rect.vertical_align) {
    case align_unset:
    case align_baseline: {
        int value = h - paddings.bottom - borders.bottom - margins.bottom;
        if (behaviors) behaviors->adjust_baseline(v, this, value);
        return value;
    }
    case align_top:
    case align_text_top:
        return 0;
    case align_middle:
        return h / 2;
    case align_sub:
        return h / 3;
    case align_super:
        return h - h / 3;
    default:
        return h;
    }
}

int block::baseline_shift(view* v) {
    if (is_style_unresolved()) resolve_style(v);
    const int display = flow_display(v);
    if (display != display_inline && display != display_inline_block) return 0;
    if (!parent) return 0;
    if (parent->is_style_unresolved()) parent->resolve_style(v);
    const int offset = parent->baseline_shift(v);
    switch (style->rect.vertical_align) {
    case align_text_top:
        return offset + baseline(v) - parent->baseline(v);
    case align_text_bottom:
        return offset + parent->outer_line_height(v) - parent->baseline(v) - outer_line_height(v) +
               baseline(v);
    case align_sub:
        return offset + parent->outer_line_height(v) / 3;
    case align_super:
        return offset - parent->outer_line_height(v) / 3;
    default:
        return offset;
    }
}

} // namespace html
