// DrawText: text laid out in a rectangle (one line, or lines broken at line feeds and between
// words), aligned, cut with an ellipsis, with "&" prefixes underlined, drawn through ExtTextOutW.
#include "platform/gdi32/gdi32_objects.h"
#include "platform/user32/user32.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace gdi;

namespace {

// Lays text out in stages: it is split into paragraphs, stripped of prefixes, broken into lines
// and shortened, and then either measured or drawn line by line. Each line carries the index of
// its underlined character through these stages, so every step that changes the text must also
// adjust or drop that index. All widths come from the device context, so the layout depends on the
// font selected there. The ANSI entry point converts its text and passes it to the wide one.
struct text_line {
    std::u16string text;
    int underline = -1; // the index of the underlined character in text, or -1
};

int width_of(HDC hdc, const std::u16string& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, reinterpret_cast<LPCWSTR>(text.data()), int(text.size()), &size);
    return size.cx;
}

// Removes the "&" prefixes: "&&" stands for "&", "&x" underlines x.
std::u16string strip_prefixes(const std::u16string& text, int& underline) {
    // The index refers to the stripped text: "Save &As" gives "Save As" and 5. With several
    // prefixes the last one wins, and a lone "&" at the very end is kept as text.
    std::u16string out;
    underline = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&') underline = int(out.size());
        }
        out.push_back(text[i]);
    }
    return out;
}

// Breaks a paragraph into lines no wider than width, between words; a word wider than the line
// stays whole on a line of its own.
void break_words(HDC hdc, const std::u16string& paragraph, int underline, int width,
                 std::vector<text_line>& lines) {
    size_t start = 0;
    // The test is <= so that an empty paragraph still yields one empty line and keeps its height.
    while (start <= paragraph.size()) {
        size_t end = paragraph.size();
        if (width_of(hdc, paragraph.substr(start)) > width) {
            size_t fits = std::u16string::npos;
            // Finds the last space before which the text still fits; that space is dropped at the
            // break.
            for (size_t i = start; i < paragraph.size(); ++i)
                if (paragraph[i] == u' ' &&
                    width_of(hdc, paragraph.substr(start, i - start)) <= width)
                    fits = i;
            // Not even the first word fits, so the line runs to the next space or to the
            // paragraph's end.
            if (fits == std::u16string::npos) {
                fits = paragraph.find(u' ', start);
                if (fits == std::u16string::npos) fits = paragraph.size();
            }
            end = fits;
        }
        text_line line;
        line.text = paragraph.substr(start, end - start);
        // Rebases the index to this line: character 8 in a line starting at 6 becomes 2. An index
        // outside the line leaves it without an underline.
        if (underline >= int(start) && underline < int(end))
            line.underline = underline - int(start);
        lines.push_back(line);
        if (end >= paragraph.size()) break;
        start = end + 1; // past the space
    }
}

// Cuts the line so that it ends with "..." within width.
void end_ellipsis(HDC hdc, text_line& line, int width) {
    if (width_of(hdc, line.text) <= width) return;
    std::u16string kept = line.text;
    // If the dots alone are too wide, kept runs empty and the line becomes just "...".
    while (!kept.empty() && width_of(hdc, kept + u"...") > width)
        kept.pop_back();
    // An underlined character that was cut away must not leave its underline beneath the dots.
    if (line.underline >= int(kept.size())) line.underline = -1;
    line.text = kept + u"...";
}

} // namespace

int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc || !lprc || (!lpchText && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string text;
    if (cchText < 0)
        for (int i = 0; lpchText[i]; ++i)
            text.push_back(lpchText[i]);
    else
        text.assign(reinterpret_cast<const char16_t*>(lpchText), size_t(cchText));

    TEXTMETRICW tm;
    GetTextMetricsW(hdc, &tm);
    int width = lprc->right - lprc->left;
    std::vector<text_line> lines;
    std::vector<std::pair<std::u16string, int>> paragraphs;
    if (format & DT_SINGLELINE) {
        paragraphs.emplace_back(text, 0);
    } else {
        size_t start = 0;
        // Runs one step past the end so that the text after the last break becomes a paragraph
        // too, even when empty. "\r\n" counts as one break, so "a\r\nb" gives two paragraphs.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != u'\n' && text[i] != u'\r') continue;
            paragraphs.emplace_back(text.substr(start, i - start), 0);
            if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    for (auto& paragraph : paragraphs) {
        int underline = -1;
        std::u16string shown =
            (format & DT_NOPREFIX) ? paragraph.first : strip_prefixes(paragraph.first, underline);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            break_words(hdc, shown, underline, width, lines);
        } else {
            text_line line;
            line.text = shown;
            line.underline = underline;
            lines.push_back(line);
        }
    }
    // Done before measuring, so DT_CALCRECT reports the width of the shortened lines.
    if (format & DT_END_ELLIPSIS)
        for (text_line& line : lines)
            end_ellipsis(hdc, line, width);

    int height = tm.tmHeight * int(lines.size());
    // Measures only: left and top stay, right and bottom are moved to fit, and nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const text_line& line : lines)
            widest = std::max(widest, width_of(hdc, line.text));
        lprc->right = lprc->left + widest;
        lprc->bottom = lprc->top + height;
        return height;
    }
    int y = lprc->top;
    if (format & DT_SINGLELINE) {
        // With top 100, bottom 140 and a text height of 16, y is 100 + (40 - 16) / 2 = 112.
        if (format & DT_VCENTER)
            y = lprc->top + (lprc->bottom - lprc->top - tm.tmHeight) / 2;
        else if (format & DT_BOTTOM)
            y = lprc->bottom - tm.tmHeight;
    }
    int top = y;
    // The x and y computed below are each line's top-left corner, so the caller's alignment is
    // replaced for the loop and put back afterwards.
    UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    RECT clip = *lprc;
    bool clipped = !(format & DT_NOCLIP);
    for (const text_line& line : lines) {
        int line_width = width_of(hdc, line.text);
        int x = lprc->left;
        if (format & DT_CENTER)
            x = lprc->left + (width - line_width) / 2;
        else if (format & DT_RIGHT)
            x = lprc->right - line_width;
        ExtTextOutW(hdc, x, y, clipped ? ETO_CLIPPED : 0, &clip,
                    reinterpret_cast<LPCWSTR>(line.text.data()), UINT(line.text.size()), nullptr);
        // DT_HIDEPREFIX leaves out only the bar; the "&" is already gone from the text.
        if (line.underline >= 0 && !(format & DT_HIDEPREFIX)) {
            int from = x + width_of(hdc, line.text.substr(0, size_t(line.underline)));
            int to = x + width_of(hdc, line.text.substr(0, size_t(line.underline) + 1));
            // The bar is painted in device coordinates and bypasses ExtTextOutW, so it has to be
            // converted and clipped here. The clip is normalized because the mapping may swap its
            // edges.
            RECT bar = to_device(*dc, RECT{from, y + tm.tmAscent + 1, to, y + tm.tmAscent + 2});
            if (clipped) bar = intersect(bar, normalized(to_device(*dc, clip)));
            paint_rect(*dc, bar, solid_paint(dc->state.text_color), PATCOPY);
        }
        y += tm.tmHeight;
    }
    SetTextAlign(hdc, align);
    // Answers the distance from the rectangle's top to the text's bottom: 112 - 100 + 16 = 28 in
    // the centred example.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - lprc->top + tm.tmHeight;
    return height;
}

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    if (!lpchText && cchText != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string wide;
    if (lpchText && cchText != 0) {
        // The first call only counts the UTF-16 units, so that the buffer can be sized for the
        // second.
        int n = MultiByteToWideChar(CP_ACP, 0, lpchText, cchText, nullptr, 0);
        if (n > 0) {
            wide.resize(size_t(n));
            MultiByteToWideChar(CP_ACP, 0, lpchText, cchText, reinterpret_cast<LPWSTR>(&wide[0]),
                                n);
            // With a negative count the conversion includes the terminator, which would otherwise
            // be laid out as a character.
            if (cchText < 0) wide.pop_back(); // the terminating zero
        }
    }
    // The length is passed explicitly, and text that could not be converted is handled as empty.
    return DrawTextW(hdc, reinterpret_cast<LPCWSTR>(wide.data()), int(wide.size()), lprc, format);
}
