// Text on the drawing surface: measuring, caret positions, text output in its forms and text
// with a selected part.
#include "graphics/gool_surface.h"

#include "core/tool_os.h"
#include "core/tool_utf.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <string>

namespace gool {

namespace {

// Stands in for a lone line feed. It is also one unit long, so callers swap the pointer and keep
// their length.
const char16_t one_space[] = u" ";

// A text of exactly one line feed is measured as one space.
bool is_lone_line_feed(const char16_t* text, int32_t length) {
    return length == 1 && text[0] == 10;
}

} // namespace

// Leaves positions_out untouched when the text is empty or the measurement fails, so char_index_at
// and char_range_x compare its size with the length to tell success. The widths are written to the
// member positions, which is resized and overwritten on each measurement.
gool::size surface::text_extent_positions(const char16_t* text, int32_t length,
                                          tool::slice<int32_t>& positions_out) {
    int32_t height, ascent;
    font_metrics(height, ascent);
    gool::size extent(0, height);
    if (!text || length <= 0) return extent;
    positions.set_size(length);
    SIZE measured{0, 0};
    // With no pointer for the fitting count, GDI ignores the width limit and gives one entry per
    // unit: the distance from the start of the text to the end of that unit.
    if (!GetTextExtentExPointW(dc, text, length, 200000, nullptr, positions.head(), &measured))
        return extent;
    positions_out = tool::slice<int32_t>(positions.head(), length);
    return gool::size(measured.cx, measured.cy);
}

// Empty text, or a failed measurement, gives width 0 but still the font's height, so an empty line
// keeps its height.
gool::size surface::text_size(const char16_t* text, int32_t length) {
    int32_t height, ascent;
    font_metrics(height, ascent);
    gool::size extent(0, height);
    if (!text || length <= 0) return extent;
    if (is_lone_line_feed(text, length)) text = one_space;
    SIZE measured{0, 0};
    if (GetTextExtentPoint32W(dc, text, length, &measured))
        extent = gool::size(measured.cx, measured.cy);
    return extent;
}

// Unlike text_size, empty text gives height 0 here, as the font is not asked.
gool::size surface::text_size_8(const char* text, int32_t length) {
    gool::size extent(0, 0);
    if (!text || length <= 0) return extent;
    if (length == 1 && text[0] == 10) text = " ";
    SIZE measured{0, 0};
    if (GetTextExtentPoint32A(dc, text, length, &measured))
        extent = gool::size(measured.cx, measured.cy);
    return extent;
}

int32_t surface::text_width(const char16_t* text, int32_t length) {
    if (!text || length <= 0) return 0;
    if (is_lone_line_feed(text, length)) text = one_space;
    SIZE measured{0, 0};
    GetTextExtentPoint32W(dc, text, length, &measured);
    return measured.cx;
}

// Maps a horizontal offset to a caret index. With units ending at 10 and 20, x = 4 gives index 0
// (leading half), x = 7 gives index 1 with trailing set, x = 12 gives index 1 without it, and x =
// 25 gives the length. The early and final returns leave trailing unwritten, so the caller must
// initialise it.
int32_t surface::char_index_at(const char16_t* text, int32_t length, int32_t x, bool& trailing,
                               bool rtl) {
    if (x < 0) return 0;
    tool::slice<int32_t> at;
    gool::size extent = text_extent_positions(text, length, at);
    if (at.size() < length) return length;
    // Right-to-left text is measured from its right edge, so x is mirrored within the width.
    int64_t target = rtl ? int64_t(extent.width) - x : x;
    int64_t previous = 0;
    int i = 0;
    while (i < length) {
        int next = i;
        tool::utf16_advance(text, length, next, 1);
        // An advance that makes no progress would otherwise loop forever.
        if (next <= i) break;
        int64_t here = at[i];
        if (target < (previous + here) / 2) {
            trailing = false;
            return i;
        }
        if (target < here) {
            trailing = true;
            return next;
        }
        previous = here;
        i = next;
    }
    return length;
}

// The range is inclusive: with units ending at 10 and 20, index 1 covers 10 to 19. An index at or
// past the length gives the point just after the text.
range surface::char_range_x(const char16_t* text, int32_t length, int32_t index, bool rtl) {
    range r;
    int32_t width = 0;
    if (length <= 0 || !text) {
        r = range(0, 0);
    } else {
        tool::slice<int32_t> at;
        width = text_extent_positions(text, length, at).width;
        if (at.size() < length || index >= length)
            r = range(width, width);
        else if (index <= 0)
            r = range(0, at[0] - 1);
        else
            r = range(at[index - 1], at[index] - 1);
    }
    // Mirroring reverses the ends: 10 to 19 in a width of 20 becomes 9 to 0, which
    // text_out_selected puts back in order.
    if (rtl) r = range(width - r.start - 1, width - r.end - 1);
    return r;
}

void surface::draw_text(const rect& area, uint32_t format, const char16_t* text, int32_t length) {
    // DrawText needs left, top alignment without current-position updates, which is what 0 means.
    // Only the alignment is restored at the end; the background mode stays transparent.
    UINT previous = SetTextAlign(dc, 0);
    SetBkMode(dc, TRANSPARENT);
    // The area is inclusive and a RECT is not, so right 99 becomes 100. The sum is made in 64 bits
    // because INT32_MAX + 1 would overflow.
    RECT r{area.left, area.top, LONG(std::min<int64_t>(INT32_MAX, int64_t(area.right) + 1)),
           LONG(std::min<int64_t>(INT32_MAX, int64_t(area.bottom) + 1))};
    UINT flags = format | DT_SINGLELINE | DT_NOPREFIX;
    if (tool::os_version() >= tool::os_windows_nt4) {
        DrawTextW(dc, text, length, &r, flags);
    } else {
        // Systems before the NT family draw 8-bit text only.
        int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
        std::string narrow(size_t(bytes > 0 ? bytes : 0), '\0');
        if (bytes > 0)
            WideCharToMultiByte(CP_ACP, 0, text, length, &narrow[0], bytes, nullptr, nullptr);
        DrawTextA(dc, narrow.data(), int(narrow.size()), &r, flags);
    }
    SetTextAlign(dc, previous);
}

void surface::draw_text_8(const rect& area, uint32_t format, const char* text, int32_t length) {
    UINT previous = SetTextAlign(dc, 0);
    SetBkMode(dc, TRANSPARENT);
    RECT r{area.left, area.top, LONG(std::min<int64_t>(INT32_MAX, int64_t(area.right) + 1)),
           LONG(std::min<int64_t>(INT32_MAX, int64_t(area.bottom) + 1))};
    // A length of 0 means zero-terminated text here, whereas draw_text passes its length on
    // unchanged.
    DrawTextA(dc, text, length == 0 ? -1 : length, &r, format | DT_SINGLELINE | DT_NOPREFIX);
    SetTextAlign(dc, previous);
}

// (x, y) goes to GDI as a logical point, as in text_out_run: the device context maps it.
bool surface::text_out(int32_t x, int32_t y, const char16_t* text, int32_t length) {
    // Only the first unit is tested: text that starts with a space or control character is not
    // drawn at all, yet the result is true.
    if (!text || length <= 0 || text[0] <= 32) return true;
    TextOutW(dc, x, y, text, length);
    return true;
}

bool surface::text_out_8(int32_t x, int32_t y, const char* text, int32_t length) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and text
    // starting with them would be skipped.
    if (!text || length <= 0 || static_cast<unsigned char>(text[0]) <= 32) return true;
    TextOutA(dc, x, y, text, length);
    return true;
}

// Leading blanks do not stop the drawing here, unlike in text_out, and empty text returns false.
bool surface::text_out_run(int32_t x, int32_t y, const char16_t* text, int32_t length, bool rtl) {
    if (!text || length <= 0) return false;
    UINT previous = GetTextAlign(dc);
    if (rtl) SetTextAlign(dc, previous | TA_RTLREADING);
    TextOutW(dc, x, y, text, length);
    if (rtl) SetTextAlign(dc, previous);
    return true;
}

// Draws the whole text plainly, then again in the selection colours, clipped to the selected part.
// Repeating the full string from the same origin keeps the glyphs of both passes aligned. The
// selection end is exclusive.
void surface::text_out_selected(int32_t x, int32_t y, const char16_t* text, int32_t length,
                                int32_t selection_start, int32_t selection_end, bool rtl) {
    if (!text || length <= 0) return;
    UINT previous = GetTextAlign(dc);
    if (rtl) SetTextAlign(dc, previous | TA_RTLREADING);
    TextOutW(dc, x, y, text, length);
    int32_t a = std::min(selection_start, length);
    int32_t b = std::min(selection_end, length);
    if (b > a) {
        int32_t height, ascent;
        font_metrics(height, ascent);
        // Treats y as the baseline: y = 50, ascent 12 and height 16 give rows 39 to 54.
        int64_t top = int64_t(y) - ascent + 1;
        int64_t bottom = top + height - 1;
        int64_t left = int64_t(x) + char_range_x(text, length, a, rtl).start;
        int64_t right = int64_t(x) + char_range_x(text, length, b - 1, rtl).end;
        if (left > right) std::swap(left, right);
        auto held = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        // The clip is popped only if it was pushed; otherwise the highlighted pass is skipped.
        if (push_clip(rect(held(left), held(top), held(right), held(bottom)))) {
            COLORREF text_before = SetTextColor(dc, resolve_color(selection_text_color));
            COLORREF back_before = SetBkColor(dc, resolve_color(selection_background_color));
            // Opaque mode makes the second pass paint the selection background behind the glyphs.
            int mode_before = SetBkMode(dc, OPAQUE);
            TextOutW(dc, x, y, text, length);
            SetTextColor(dc, text_before);
            SetBkColor(dc, back_before);
            SetBkMode(dc, mode_before);
            pop_clip();
        }
    }
    SetTextAlign(dc, previous);
}

} // namespace gool
