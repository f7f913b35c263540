// The classic theme: control parts drawn with frame controls, edges and system colours, and
// their classic sizes and transparency.
#include "graphics/theme/theme_forms.h"

#include "graphics/gool_surface.h"
#include "platform/gdi32/gdi32_text.h"
#include "platform/user32/user32.h"

namespace gool {

namespace {

// System colours in the engine's colour form.
constexpr uint32_t system_color(int index) {
    // The index fills the low bits under a top byte of 0xFF, so COLOR_WINDOW, which is 5, becomes
    // 0xFF000005.
    return 0xFF000000u | uint32_t(index);
}

// Engine rectangles include their right and bottom pixels while GDI leaves them out, hence the
// added 1: columns 0 to 9 become 0 to 10, still ten pixels wide.
RECT gdi_rect(const rect& r) {
    return RECT{r.left, r.top, r.right + 1, r.bottom + 1};
}

// The target is used unchecked, so callers must rule out null first, as draw_part and
// draw_classic_scrollbar_part do.
void frame_control(surface* target, const rect& area, UINT type, UINT state) {
    RECT r = gdi_rect(area);
    DrawFrameControl(target->dc, &r, type, state);
}

// A scroll frame control with the device context's text alignment 0 for the call.
void scroll_control(surface* target, const rect& area, UINT state) {
    // SetTextAlign returns the previous alignment, which is put back afterwards so that later text
    // on this device context keeps its placement.
    UINT alignment = SetTextAlign(target->dc, 0);
    frame_control(target, area, DFC_SCROLL, state);
    SetTextAlign(target->dc, alignment);
}

// Button state flags by state 1 .. 8 (radio and check boxes; 1 .. 4 also push buttons).
UINT button_state_flags(int state) {
    // Entries 5 to 8 repeat 1 to 4 with DFCS_CHECKED added: state 3 is pushed, state 7 is checked
    // and pushed.
    static const UINT flags[9] = {
        0,
        0,
        DFCS_HOT,
        DFCS_PUSHED,
        DFCS_INACTIVE,
        DFCS_CHECKED,
        DFCS_CHECKED | DFCS_HOT,
        DFCS_CHECKED | DFCS_PUSHED,
        DFCS_CHECKED | DFCS_INACTIVE,
    };
    // A state outside the table gets no flags instead of reading past its end.
    return state >= 0 && state <= 8 ? flags[state] : 0;
}

// The mixed states 9 .. 12 of the check box.
UINT mixed_state_flags(int state) {
    // DFCS_INACTIVE is the base of the mixed look, so 9 and 12 both take the default and are drawn
    // alike.
    switch (state) {
    case 10:
        return DFCS_INACTIVE | DFCS_HOT;
    case 11:
        return DFCS_INACTIVE | DFCS_PUSHED;
    default:
        return DFCS_INACTIVE;
    }
}

// The edit frame, then its inside in COLOR_WINDOW (COLOR_3DLIGHT when disabled or read-only).
void edit_frame(surface* target, const rect& area, int state) {
    RECT r = gdi_rect(area);
    // BF_ADJUST shrinks r to the area inside the edge, which is what gets filled below. A sunken
    // edge takes two pixels a side: columns 0 to 19 give r 0 to 20, then 2 to 18.
    DrawEdge(target->dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // A rectangle used up by its edge has no inside left to fill.
    if (r.right <= r.left || r.bottom <= r.top) return;
    uint32_t fill = system_color(state == 4 || state == 6 ? COLOR_3DLIGHT : COLOR_WINDOW);
    // fill_rect includes its last row and column, so the GDI bounds go back by 1: 2 to 18 fills
    // columns 2 to 17.
    target->fill_rect(r.left, r.top, r.right - 1, r.bottom - 1, fill);
}

// The part matters for the trackbar alone: tracks (1 and 2) are 4 x 4, parts 3 to 5 are upright
// thumbs and later ones lie flat. Classes not listed have no size of their own and answer 0 x 0.
gool::size classic_size(int theme_class, int part) {
    switch (theme_class) {
    case theme_button:
        return gool::size(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK));
    case theme_treeview:
        return gool::size(9, 9);
    case theme_combobox:
        return gool::size(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
    case theme_spin:
        return gool::size(13, 13);
    case theme_trackbar:
        if (part <= 2) return gool::size(4, 4);
        return part <= 5 ? gool::size(12, 22) : gool::size(22, 12);
    case theme_toolbar:
        return gool::size(7, 13);
    default:
        return gool::size(0, 0);
    }
}

} // namespace

// States outside 2 to 4 give no flags, so callers whose ids pack several directions must first
// reduce them to 1 to 4, as draw_scrollbar_part_classic does.
UINT classic_state_flags(int32_t state) {
    switch (state) {
    case 2:
        return DFCS_HOT;
    case 3:
        return DFCS_PUSHED | DFCS_HOT | DFCS_FLAT;
    case 4:
        return DFCS_INACTIVE;
    default:
        return 0;
    }
}

uint32_t classic_track_color() {
    return mix_colors(system_color_light_window, system_color(COLOR_WINDOW));
}

// Both themes narrow their trackbar tracks with this before drawing. The result is inclusive like
// the input, and a length shorter than the thumb gives a band whose end lies before its start.
rect centred_track(const rect& area, bool horizontal, int thickness, int thumb_length) {
    rect r = area;
    if (horizontal) {
        // With rows 0 to 20 and a thickness of 4, the top is (20 - 3 + 1) / 2 = 9 and the bottom 9
        // + 4 - 2 = 11, so the band covers rows 9 to 11.
        r.top = area.top + (area.bottom - area.top - (thickness - 1) + 1) / 2;
        r.bottom = r.top + thickness - 2;
        // A thumb 12 long takes 6 pixels off each end: columns 0 to 99 become 6 to 93.
        r.left += thumb_length / 2;
        r.right -= thumb_length / 2;
    } else {
        r.left = area.left + (area.right - area.left - (thickness - 1) + 1) / 2;
        r.right = r.left + thickness - 2;
        r.top += thumb_length / 2;
        r.bottom -= thumb_length / 2;
    }
    return r;
}

namespace {

// One scroll-bar part of either direction: the arrow buttons take the direction's arrows, the
// thumb a push button, the track and its pages the track colour.
void draw_classic_scrollbar_part(surface* target, int32_t code, int32_t state, const rect& area,
                                 UINT forward_arrow, UINT back_arrow) {
    if (!target) return;
    // Code 1 is the forward arrow, 2 the back arrow and 3 the thumb; 0, 4 and 5 are the track and
    // its pages. Other codes draw nothing.
    switch (code) {
    case 1:
        scroll_control(target, area, forward_arrow | classic_state_flags(state));
        break;
    case 2:
        scroll_control(target, area, back_arrow | classic_state_flags(state));
        break;
    case 3:
        frame_control(target, area, DFC_BUTTON, DFCS_BUTTONPUSH | classic_state_flags(state));
        break;
    case 0:
    case 4:
    case 5:
        // The state is not used here, so a hot or pressed page looks like the plain track. The
        // inclusive rectangle suits fill_rect unchanged.
        target->fill_rect(area.left, area.top, area.right, area.bottom, classic_track_color());
        break;
    default:
        break;
    }
}

} // namespace

void classic_theme::draw_h_scrollbar_part(surface* target, int32_t code, int32_t state,
                                          const rect& area) {
    draw_classic_scrollbar_part(target, code, state, area, DFCS_SCROLLRIGHT, DFCS_SCROLLLEFT);
}

void classic_theme::draw_v_scrollbar_part(surface* target, int32_t code, int32_t state,
                                          const rect& area) {
    draw_classic_scrollbar_part(target, code, state, area, DFCS_SCROLLDOWN, DFCS_SCROLLUP);
}

void classic_theme::draw_scrollbar_part_classic(const theme_part& row, surface* target,
                                                const rect& area) {
    if (row.part == 1) {
        // Arrow ids come in blocks of four states per direction, and the tests must run from the
        // highest block down because each checks only a lower bound.
        UINT direction = row.state >= 13  ? DFCS_SCROLLRIGHT
                         : row.state >= 9 ? DFCS_SCROLLLEFT
                         : row.state >= 5 ? DFCS_SCROLLDOWN
                                          : DFCS_SCROLLUP;
        // The remainder recovers the state inside the block: id 11 is a left arrow and (11 - 1) %
        // 4 + 1 = 3, so it is drawn pushed.
        scroll_control(target, area, direction | classic_state_flags((row.state - 1) % 4 + 1));
        return;
    }
    if (row.part == 2 || row.part == 3) {
        frame_control(target, area, DFC_BUTTON, DFCS_BUTTONPUSH | classic_state_flags(row.state));
        return;
    }
    if (row.part >= 4 && row.part <= 7)
        target->fill_rect(area.left, area.top, area.right, area.bottom, classic_track_color());
}

// The source rectangle is ignored, since a part is drawn afresh to fill dst and not copied from a
// picture.
void classic_theme::draw_part(int32_t index, surface* target, const rect& dst, const rect&) {
    const theme_part* row = theme_part_row(index);
    // An index without a row draws nothing, and the null check on the target here covers the
    // helpers called below.
    if (!row || !target) return;
    int part = row->part, state = row->state;
    switch (row->theme_class) {
    case theme_button:
        if (part == 1) {
            // State 5 is drawn as the normal button; passed on as it is, it would pick the first
            // checked entry of the flag table.
            frame_control(target, dst, DFC_BUTTON,
                          DFCS_BUTTONPUSH | button_state_flags(state == 5 ? 1 : state));
        } else if (part == 2 || part == 3) {
            UINT kind = (part == 2 ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | DFCS_TRANSPARENT;
            // States from 9 up lie beyond the table in button_state_flags and would lose their
            // flags there.
            UINT flags = state >= 9 ? mixed_state_flags(state) : button_state_flags(state);
            frame_control(target, dst, DFC_BUTTON, kind | flags);
        } else if (part == 4) {
            uint32_t shadow = system_color(COLOR_BTNSHADOW);
            // The same colour for both pairs of sides gives a flat outline instead of a bevel.
            target->draw_3d_rect(dst.left, dst.top, dst.right, dst.bottom, shadow, shadow,
                                 no_color);
        }
        break;
    case theme_edit:
        edit_frame(target, dst, state);
        break;
    case theme_scrollbar:
        draw_scrollbar_part_classic(*row, target, dst);
        break;
    case theme_treeview: {
        uint32_t shadow = system_color(COLOR_BTNSHADOW), ink = system_color(COLOR_WINDOWTEXT);
        target->draw_3d_rect(dst.left, dst.top, dst.right, dst.bottom, shadow, shadow, no_color);
        // In a 9 x 9 box from 0 to 8 the centre is 4, so the strokes run from 2 to 6, five pixels
        // long.
        int cx = (dst.left + dst.right) / 2, cy = (dst.top + dst.bottom) / 2;
        target->fill_rect(cx - 2, cy, cx + 2, cy, ink);
        // State 1 adds the upright stroke and makes a plus; other states keep the minus.
        if (state == 1) target->fill_rect(cx, cy - 2, cx, cy + 2, ink);
        break;
    }
    case theme_combobox:
        scroll_control(target, dst, DFCS_SCROLLCOMBOBOX | classic_state_flags(state));
        break;
    case theme_tab: {
        uint32_t shadow = system_color(COLOR_BTNSHADOW), window = system_color(COLOR_WINDOW);
        if (part == 9) {
            target->draw_3d_rect(dst.left, dst.top, dst.right, dst.bottom, shadow, shadow, window);
        } else if (state == 3 || state == 5) {
            // The bevel is cut 2 pixels above the bottom: the item stays open towards the pane.
            if (target->push_clip(rect(dst.left, dst.top, dst.right, dst.bottom - 2))) {
                target->draw_3d_rect(dst.left, dst.top, dst.right, dst.bottom, shadow, shadow,
                                     window);
                // The pop belongs inside the branch, because a push that failed left no clip to
                // remove.
                target->pop_clip();
            }
        } else {
            uint32_t face = system_color(COLOR_BTNFACE);
            uint32_t fill = state == 2 ? mix_colors(face, window) : state == 4 ? window : face;
            // One column at each side stays unpainted, so neighbouring items do not run together.
            target->fill_rect(dst.left + 1, dst.top, dst.right - 1, dst.bottom, fill);
        }
        break;
    }
    case theme_spin: {
        // The part number is the index, and the check below keeps it between 1 and 4.
        static const UINT directions[5] = {0, DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT,
                                           DFCS_SCROLLRIGHT};
        if (part >= 1 && part <= 4)
            scroll_control(target, dst, directions[part] | classic_state_flags(state));
        break;
    }
    case theme_progress:
        // The bar's frame parts share the edit field's sunken look, including its choice of fill
        // by state; the later parts are solid blocks.
        if (part <= 2)
            edit_frame(target, dst, state);
        else
            target->fill_rect(dst.left, dst.top, dst.right, dst.bottom,
                              system_color(COLOR_HIGHLIGHT));
        break;
    case theme_trackbar: {
        if (part <= 2) {
            bool horizontal = part == 1;
            gool::size own = classic_size(theme_trackbar, part);
            // Parts 3 and 6 stand for the thumb of each direction. Its length along the track, 12
            // either way, sets how far the track is shortened.
            gool::size thumb = classic_size(theme_trackbar, horizontal ? 3 : 6);
            rect band = centred_track(dst, horizontal, horizontal ? own.height : own.width,
                                      horizontal ? thumb.width : thumb.height);
            RECT r = gdi_rect(band);
            DrawEdge(target->dc, &r, EDGE_SUNKEN, BF_RECT);
            break;
        }
        bool hot = state >= 2 && state <= 4;
        // DFCS_ADJUSTRECT makes DrawFrameControl shrink r to the inside of the button, and the
        // highlight fill below depends on that. This is why frame_control, which keeps its
        // rectangle to itself, is not used here.
        UINT flags = DFCS_BUTTONPUSH | (hot ? DFCS_HOT | DFCS_ADJUSTRECT : 0) |
                     (state == 5 ? DFCS_INACTIVE : 0);
        RECT r = gdi_rect(dst);
        DrawFrameControl(target->dc, &r, DFC_BUTTON, flags);
        if (hot && r.right > r.left && r.bottom > r.top)
            target->fill_rect(r.left, r.top, r.right - 1, r.bottom - 1,
                              system_color(COLOR_3DHILIGHT));
        break;
    }
    case theme_toolbar: {
        if (part != 1) break;
        RECT r = gdi_rect(dst);
        // Only hot (2 and 6) and pressed (3) buttons get an edge; in other states nothing is drawn
        // and the background stays as it was.
        if (state == 2 || state == 6)
            DrawEdge(target->dc, &r, BDR_RAISEDINNER, BF_RECT);
        else if (state == 3)
            DrawEdge(target->dc, &r, BDR_SUNKENINNER, BF_RECT);
        break;
    }
    case theme_header:
        // The flags are chosen here because classic_state_flags would add DFCS_HOT and DFCS_FLAT
        // to the pressed state.
        if (part == 1)
            frame_control(target, dst, DFC_BUTTON,
                          DFCS_BUTTONPUSH | (state == 2   ? DFCS_HOT
                                             : state == 3 ? DFCS_PUSHED
                                                          : 0));
        break;
    default:
        break; // rebar and list view: nothing
    }
}

gool::size classic_theme::part_size(int32_t index) {
    const theme_part* row = theme_part_row(index);
    if (!row) return gool::size(0, 0);
    return classic_size(row->theme_class, row->part);
}

// The parts answered with false paint their own background. The rest can leave destination pixels
// showing: a group box is only an outline, and a toolbar button in state 1 draws nothing.
bool classic_theme::part_is_transparent(int32_t index) {
    const theme_part* row = theme_part_row(index);
    if (!row) return false;
    if (row->theme_class == theme_edit || row->theme_class == theme_scrollbar) return false;
    if (row->theme_class == theme_tab && row->part == 9) return false;
    if (row->theme_class == theme_button && row->part == 1) return false;
    return true;
}

} // namespace gool
