// The native theme: the part table and exact name lookup, both roads (visual styles on and
// off), each class's classic rule checked by its pixels, the themed look on surfaces with and
// without alpha, part sizes and transparency, the stock arrows, a recreated instance, and a
// sheet of every part in every state written as a PNG.
#include "graphics/theme/theme.h"

#include "graphics/image_surfaces.h"
#include "graphics/theme/theme_forms.h"
#include "platform/host/host_display.h"
#include "platform/host/host_theme.h"
#include "platform/user32/user32.h"
#include "tests/graphics/surface_fixtures.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using fixtures::paper;
using fixtures::white;

constexpr uint32_t red = fixtures::bgrt(0, 0, 255, 0);

// A COLORREF keeps red in its low byte and blue in bits 16 to 23, the reverse of the pixels read
// back from paper. For example 0x00C08040 becomes blue C0, green 80, red 40, which is the pixel
// 0x004080C0.
uint32_t sys(int index) {
    COLORREF c = GetSysColor(index);
    return fixtures::bgrt(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, 0);
}

// Gives 0 for a name that is not in the table. Valid indices start at 1, so 0 can serve as "not
// found" throughout these tests.
int part(const char* name) {
    return gool::theme_part_index(name, std::strlen(name));
}

// Visual styles on or off for a test and an instance of that form; off again afterwards.
class theme_road {
public:
    // The switch is set before the instance is recreated because an instance takes its form when
    // it is made and keeps it. In the other order the test would run on the form left by whatever
    // came before.
    explicit theme_road(bool visual_styles) {
        host_set_visual_styles(visual_styles);
        instance = gool::theme::instance(true);
    }
    // Puts back the classic form for whichever test runs next. The member handle is released after
    // this body, so the old instance outlives the making of its successor.
    ~theme_road() {
        host_set_visual_styles(false);
        gool::theme::instance(true);
    }
    // A second owner would reset the process-wide switch when it died, while the first was still
    // relying on it.
    theme_road(const theme_road&) = delete;
    theme_road& operator=(const theme_road&) = delete;

    tool::handle<gool::theme> instance;
};

// Paper of the size with the named part drawn over all of it by the current instance.
void draw_named(paper& p, const char* name) {
    // The current instance is looked up at the time of the call, so a theme_road must be alive for
    // the form to be known. A failed ASSERT here leaves just this helper; the calling test carries
    // on with paper that was not drawn on.
    gool::surface s(p.dc(), false);
    int index = part(name);
    ASSERT_NE(index, 0) << name;
    gool::theme::instance()->draw_part(index, &s, gool::rect(0, 0, p.width() - 1, p.height() - 1),
                                       gool::rect());
}

// The bounding box of the pixels of a value.
gool::rect box_of(const paper& p, uint32_t value) {
    // A default rect is empty, with its right edge before its left, and grows by one-pixel
    // rectangles. When nothing matches it comes back still empty, equal to gool::rect().
    gool::rect box;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.rgb(x, y) == (value & 0xFFFFFF)) box.unite(gool::rect(x, y, x, y));
    return box;
}

// Pixels of the value, leaving out a border of the width (the frame of a frame control).
int count_of(const paper& p, uint32_t value, int border = 0) {
    // The top byte of the wanted value is masked off, as rgb() is compared on 24 bits. A border of
    // 2 on a 13 x 13 box leaves the inner 9 x 9 pixels.
    return p.count([&](int x, int y) {
        return x >= border && y >= border && x < p.width() - border && y < p.height() - border &&
               p.rgb(x, y) == (value & 0xFFFFFF);
    });
}

// Where a filled triangle of ink points: the side of its box on which the ink is thinnest
// (0 up, 1 down, 2 left, 3 right); -1 without ink. A border of the width is left out.
int pointing(const paper& p, uint32_t ink, int border = 0) {
    auto is_ink = [&](int x, int y) {
        return x >= border && y >= border && x < p.width() - border && y < p.height() - border &&
               p.rgb(x, y) == (ink & 0xFFFFFF);
    };
    gool::rect b;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (is_ink(x, y)) b.unite(gool::rect(x, y, x, y));
    // The box was never united with a pixel, so there is no ink to judge.
    if (b.right < b.left) return -1;
    auto row = [&](int y) {
        return p.count([&](int x, int yy) { return yy == y && is_ink(x, yy); });
    };
    auto column = [&](int x) {
        return p.count([&](int xx, int y) { return xx == x && is_ink(xx, y); });
    };
    // A box at least as tall as it is wide is judged by its columns first. An arrow pointing left
    // fills columns of 1, 3, 5 and 7 pixels, so its left column is the thin one and the answer is
    // 2.
    if (b.bottom - b.top >= b.right - b.left) {
        if (column(b.left) < column(b.right)) return 2;
        if (column(b.right) < column(b.left)) return 3;
    }
    // Wide boxes go by their rows: an arrow pointing down has 7 pixels in its top row and 1 in its
    // bottom row, which gives 1.
    if (row(b.top) < row(b.bottom)) return 0;
    if (row(b.bottom) < row(b.top)) return 1;
    // Reached when the top and bottom rows are equal. A shape with equal columns as well, such as
    // a filled square, ends up as 3, so the answer has meaning only for a triangle.
    return column(b.left) < column(b.right) ? 2 : 3;
}

TEST(ThemeParts, EveryRowIsFoundByItsNameAndNamesAreExact) {
    for (int i = 1; i <= gool::theme_part_count; ++i) {
        const gool::theme_part* row = gool::theme_part_row(i);
        ASSERT_NE(row, nullptr);
        // The trip from row to name and back also catches duplicates: two rows sharing a name
        // would both resolve to one index, and the other row would fail here.
        EXPECT_EQ(part(row->name), i) << row->name;
        size_t length = std::strlen(row->name);
        // Both bounds are reached: "edit-hot" has 8 characters and
        // "toolbar-split-dd-button-checked-hover" has 37.
        EXPECT_GE(length, 8u) << row->name;
        EXPECT_LE(length, 37u) << row->name;
    }
    EXPECT_EQ(gool::theme_part_row(0), nullptr);
    // 181 has to lie past the end, so the table may hold 180 rows at most. The sheet in the last
    // test has room for exactly that number, 12 x 15.
    EXPECT_EQ(gool::theme_part_row(181), nullptr);

    // A sample across the control classes of the numbers a name stands for. Parts without states,
    // such as "tab-panel", carry state 0.
    struct {
        const char* name;
        int theme_class, part, state;
    } rows[] = {
        {"button-normal", gool::theme_button, 1, 1},
        {"button-defaulted", gool::theme_button, 1, 5},
        {"check-mixed-disabled", gool::theme_button, 3, 12},
        {"edit-assist", gool::theme_edit, 1, 7},
        {"h-scrollbar-plus-disabled", gool::theme_scrollbar, 1, 16},
        {"h-scrollbar-base", gool::theme_scrollbar, 4, 0},
        {"v-scrollbar-page-plus-hover", gool::theme_scrollbar, 7, 2},
        {"tree-view-glyph-open", gool::theme_treeview, 2, 2},
        {"tab-panel", gool::theme_tab, 9, 0},
        {"h-spin-minus-pressed", gool::theme_spin, 4, 3},
        {"v-progress-chunk", gool::theme_progress, 4, 1},
        {"v-trackbar-thumb-right-disabled", gool::theme_trackbar, 8, 5},
        {"rebar-v-shevron-pressed", gool::theme_rebar, 5, 3},
        {"toolbar-split-dd-button-checked-hover", gool::theme_toolbar, 4, 6},
        {"toolbar-v-splitter", gool::theme_toolbar, 6, 0},
        {"column-header-pressed", gool::theme_header, 1, 3},
        {"list-view-item-selected-hover", gool::theme_listview, 1, 6},
    };
    for (const auto& r : rows) {
        const gool::theme_part* row = gool::theme_part_row(part(r.name));
        ASSERT_NE(row, nullptr) << r.name;
        EXPECT_EQ(row->theme_class, r.theme_class) << r.name;
        EXPECT_EQ(row->part, r.part) << r.name;
        EXPECT_EQ(row->state, r.state) << r.name;
    }
    // Near misses must fail: other case, stray spaces, a prefix, a suffix and the empty name.
    // "arrow-up" is a stock image, and those are kept apart from the part names.
    for (const char* name : {"Button-Normal", "BUTTON-NORMAL", "button-normal ", " button-normal",
                             "button", "button-normalx", "", "h-trackbar-thumb-down-", "arrow-up"})
        EXPECT_EQ(part(name), 0) << '"' << name << '"';
    EXPECT_EQ(gool::theme_part_index(nullptr, 5), 0);
    // A counted name needs no terminator.
    EXPECT_EQ(gool::theme_part_index("tab-panelXYZ", 9), part("tab-panel"));
}

TEST(ThemeParts, ImagesAreCachedByNameAndArrowsByTheirFourNames) {
    // The cache is checked by pointer identity: asking again, by counted characters or by a
    // string, must give the same object. The count of 13 is the length of "button-normal".
    gool::image* button = gool::get_theme_part_image("button-normal", 13);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(gool::get_theme_part_image(tool::string("button-normal")), button);
    EXPECT_NE(gool::get_theme_part_image("button-hover", 12), button);
    EXPECT_EQ(gool::get_theme_part_image("Button-Normal", 13), nullptr);
    EXPECT_TRUE(button->is_valid());

    const char* arrows[] = {"arrow-left", "arrow-right", "arrow-down", "arrow-up"};
    gool::image* seen[4] = {};
    for (int i = 0; i < 4; ++i) {
        seen[i] = gool::get_stock_image(arrows[i], std::strlen(arrows[i]));
        ASSERT_NE(seen[i], nullptr) << arrows[i];
        EXPECT_EQ(gool::get_stock_image(tool::string(arrows[i])), seen[i]);
        // Compares with the arrows already seen, so after four rounds every pair has been checked
        // for being distinct.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(seen[i], seen[j]);
    }
    // The reverse of the part lookup: a part name is no stock image, and the arrow names are as
    // exact about case and trailing characters as the part names.
    for (const char* name : {"Arrow-up", "arrow", "arrow-up-", "button-normal"})
        EXPECT_EQ(gool::get_stock_image(name, std::strlen(name)), nullptr) << name;
}

TEST(ThemeRoads, WithoutVisualStylesEveryInstanceIsClassic) {
    theme_road road(false);
    EXPECT_FALSE(gool::load_uxtheme(false));
    ASSERT_TRUE(road.instance);
    EXPECT_FALSE(road.instance->is_themed());
    EXPECT_EQ(road.instance->edit_content_margin(), 2);
    EXPECT_EQ(road.instance->edit_content_margin_2(), 2);
    EXPECT_EQ(road.instance->scrollbar_width(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(road.instance->scrollbar_height(), GetSystemMetrics(SM_CYHSCROLL));
    // A small control has room for a small icon with a 3D edge on both sides; a 16-pixel icon with
    // 2-pixel edges gives 20. Reading the metrics keeps the check independent of the values the
    // host reports.
    EXPECT_EQ(road.instance->small_control_width(),
              GetSystemMetrics(SM_CXSMICON) + 2 * GetSystemMetrics(SM_CXEDGE));
    EXPECT_EQ(road.instance->small_control_height(),
              GetSystemMetrics(SM_CYSMICON) + 2 * GetSystemMetrics(SM_CYEDGE));
    // Without a recreate the same instance answers.
    EXPECT_EQ(gool::theme::instance().ptr(), road.instance.ptr());
}

TEST(ThemeRoads, WithVisualStylesTheInstanceIsThemed) {
    theme_road road(true);
    ASSERT_TRUE(road.instance);
    EXPECT_TRUE(road.instance->is_themed());
    // The library's edit content rectangle is 3 pixels in on either side.
    EXPECT_EQ(road.instance->edit_content_margin(), 3);
    EXPECT_EQ(road.instance->edit_content_margin_2(), 2);
    EXPECT_TRUE(gool::load_uxtheme(true));
}

TEST(ThemeRoads, DestroyReleasesTheInstanceAndTheNextCallMakesOne) {
    // Holding the old instance keeps its memory in use. If it were freed, the new one could be
    // placed at the same address and the pointer comparison below would fail by chance.
    tool::handle<gool::theme> before = gool::theme::instance();
    // The second argument asks for the release, and the call then returns null instead of making a
    // replacement. The plain call that follows makes a new instance on demand.
    EXPECT_EQ(gool::theme::instance(false, true), nullptr);
    tool::handle<gool::theme> after = gool::theme::instance();
    ASSERT_TRUE(after);
    EXPECT_NE(after.ptr(), before.ptr());
}

TEST(ThemeRoads, ARecreateReplacesTheInstanceWhileOlderPartImagesStillDraw) {
    // Taken before either recreate on purpose. The same image object is drawn under both forms
    // below, which shows that it follows the current instance and is not bound to the one it was
    // first used with.
    gool::image* edit = gool::get_theme_part_image("edit-normal", 11);
    ASSERT_NE(edit, nullptr);
    // Switched by hand because this test needs both forms in turn. It finishes with the classic
    // one, the state theme_road also leaves behind.
    host_set_visual_styles(true);
    tool::handle<gool::theme> themed = gool::theme::instance(true);
    ASSERT_TRUE(themed->is_themed());
    paper a(20, 12);
    {
        gool::surface s(a.dc(), false);
        edit->draw_whole(&s, gool::rect(0, 0, 19, 11));
    }
    EXPECT_EQ(a.rgb(10, 6), 0xFFFFFFu);
    EXPECT_EQ(a.rgb(0, 0), 0x7A7A7Au); // the flat frame

    host_set_visual_styles(false);
    tool::handle<gool::theme> classic = gool::theme::instance(true);
    // The themed handle is still held here, so the two addresses must differ if a new instance was
    // really made.
    EXPECT_NE(classic.ptr(), themed.ptr());
    EXPECT_FALSE(classic->is_themed());
    EXPECT_TRUE(themed->is_themed()); // the old one lives while held
    paper b(20, 12);
    {
        gool::surface s(b.dc(), false);
        edit->draw_whole(&s, gool::rect(0, 0, 19, 11));
    }
    EXPECT_EQ(b.rgb(0, 0), sys(COLOR_BTNSHADOW)); // the sunken edge
    EXPECT_EQ(b.rgb(10, 6), sys(COLOR_WINDOW));
    // A size of 0 x 0 means that the part has no size of its own and fills the rectangle it is
    // given, as it did on both papers above.
    EXPECT_EQ(edit->size(), gool::size(0, 0));
}

TEST(ThemeClassic, PartSizesAndTransparency) {
    theme_road road(false);
    // The classic sizes of check marks and drop-down buttons come from system metrics, so they are
    // read here and not written as numbers. The glyph, spin, trackbar and splitter sizes in the
    // table are fixed.
    gool::size check(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK));
    gool::size combo(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
    struct {
        const char* name;
        gool::size size;
        bool transparent;
    } cases[] = {
        {"button-normal", check, false},
        {"radio-checked-hover", check, true},
        {"check-mixed-normal", check, true},
        {"groupbox-normal", check, true},
        {"edit-normal", gool::size(0, 0), false},
        {"v-scrollbar-base", gool::size(0, 0), false},
        {"h-scrollbar-plus-hover", gool::size(0, 0), false},
        {"tree-view-glyph-closed", gool::size(9, 9), true},
        {"combobox-button-normal", combo, true},
        {"tab-item-normal", gool::size(0, 0), true},
        {"tab-panel", gool::size(0, 0), false},
        {"v-spin-plus-normal", gool::size(13, 13), true},
        {"h-progress-back", gool::size(0, 0), true},
        {"h-trackbar-back", gool::size(4, 4), true},
        {"h-trackbar-thumb-up-focus", gool::size(12, 22), true},
        {"v-trackbar-thumb-normal", gool::size(22, 12), true},
        {"rebar-band", gool::size(0, 0), true},
        {"toolbar-h-splitter", gool::size(7, 13), true},
        {"column-header-normal", gool::size(0, 0), true},
        {"list-view-item-normal", gool::size(0, 0), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(road.instance->part_size(part(c.name)), c.size) << c.name;
        EXPECT_EQ(road.instance->part_is_transparent(part(c.name)), c.transparent) << c.name;
        // The cached image must report the same size and transparency as the instance. Layout code
        // may ask either of them, and a mismatch would place a part differently from how it is
        // drawn.
        gool::image* picture = gool::get_theme_part_image(c.name, std::strlen(c.name));
        EXPECT_EQ(picture->size(), c.size) << c.name;
        EXPECT_EQ(picture->has_transparency(), c.transparent) << c.name;
    }
    // Index 0, the answer for an unknown name, has to be accepted and give an empty size.
    EXPECT_EQ(road.instance->part_size(0), gool::size(0, 0));
}

TEST(ThemeClassic, PushButtonsByState) {
    theme_road road(false);
    // The top left pixel tells the bevels apart: the light shade is a raised button, the shadow a
    // pressed one. Hover, disabled and defaulted buttons keep the raised corner.
    struct {
        const char* name;
        uint32_t corner;
    } cases[] = {
        {"button-normal", sys(COLOR_3DLIGHT)},
        {"button-hover", sys(COLOR_3DLIGHT)},
        {"button-pressed", sys(COLOR_BTNSHADOW)},
        {"button-disabled", sys(COLOR_3DLIGHT)},
        {"button-defaulted", sys(COLOR_3DLIGHT)},
        {"column-header-normal", sys(COLOR_3DLIGHT)},
        {"column-header-pressed", sys(COLOR_BTNSHADOW)},
    };
    for (const auto& c : cases) {
        paper p(30, 20, red);
        draw_named(p, c.name);
        EXPECT_EQ(p.rgb(0, 0), c.corner) << c.name;
        EXPECT_EQ(p.rgb(15, 10), sys(COLOR_BTNFACE)) << c.name;
        // Red is the ground here so that any uncovered margin stands out. The box of changed
        // pixels has to reach all four edges of the 30 x 20 paper.
        EXPECT_EQ(p.changed_from(red), gool::rect(0, 0, 29, 19)) << c.name;
    }
}

TEST(ThemeClassic, RadioAndCheckBoxesCheckedMixedAndDisabled) {
    theme_road road(false);
    struct {
        const char* name;
        uint32_t inside; // the box's background
        int mark;        // 0 none, else the mark's colour index
    } cases[] = {
        {"check-normal", sys(COLOR_WINDOW), 0},
        {"check-hover", sys(COLOR_WINDOW), 0},
        {"check-pressed", sys(COLOR_BTNFACE), 0},
        {"check-disabled", sys(COLOR_BTNFACE), 0},
        {"check-checked-normal", sys(COLOR_WINDOW), COLOR_WINDOWTEXT},
        {"check-checked-pressed", sys(COLOR_BTNFACE), COLOR_WINDOWTEXT},
        {"check-checked-disabled", sys(COLOR_BTNFACE), COLOR_GRAYTEXT},
        // The mixed states are drawn as the disabled box.
        {"check-mixed-normal", sys(COLOR_BTNFACE), 0},
        {"check-mixed-hover", sys(COLOR_BTNFACE), 0},
        {"check-mixed-disabled", sys(COLOR_BTNFACE), 0},
    };
    for (const auto& c : cases) {
        paper p(13, 13);
        draw_named(p, c.name);
        // Two pixels in from the corner is the first pixel inside the sunken edge, which shows the
        // background without touching the mark.
        EXPECT_EQ(p.rgb(2, 2), c.inside) << c.name;
        EXPECT_EQ(p.rgb(0, 0), sys(COLOR_BTNSHADOW)) << c.name;
        if (c.mark) {
            // The exact shape of the mark is left open; more than ten pixels of its colour inside
            // the edge is enough. Leaving out the border of 2 keeps edge pixels of the same colour
            // from being counted.
            EXPECT_GT(count_of(p, sys(c.mark), 2), 10) << c.name;
        } else {
            // Both possible mark colours must be absent, so a mixed box with a grey mark would
            // fail as surely as one with a black mark.
            EXPECT_EQ(count_of(p, sys(COLOR_WINDOWTEXT), 2) + count_of(p, sys(COLOR_GRAYTEXT), 2),
                      0)
                << c.name;
        }
    }
    struct {
        const char* name;
        uint32_t centre;
    } radios[] = {
        {"radio-normal", sys(COLOR_WINDOW)},
        {"radio-disabled", sys(COLOR_BTNFACE)},
        {"radio-checked-normal", sys(COLOR_WINDOWTEXT)},
        {"radio-checked-disabled", sys(COLOR_GRAYTEXT)},
    };
    for (const auto& r : radios) {
        paper p(13, 13);
        draw_named(p, r.name);
        // (6, 6) is the middle of the 13 x 13 circle: the dot's colour when checked, the
        // background otherwise.
        EXPECT_EQ(p.rgb(6, 6), r.centre) << r.name;
        EXPECT_EQ(p.rgb(0, 0), 0xFFFFFFu) << r.name; // outside the circle
    }
}

TEST(ThemeClassic, GroupBoxBevelAndEditFrames) {
    theme_road road(false);
    {
        paper p(30, 20);
        draw_named(p, "groupbox-normal");
        EXPECT_EQ(p.rgb(0, 0), sys(COLOR_BTNSHADOW));
        EXPECT_EQ(p.rgb(29, 19), sys(COLOR_BTNSHADOW));
        EXPECT_EQ(p.rgb(15, 0), sys(COLOR_BTNSHADOW));
        EXPECT_EQ(p.rgb(15, 10), 0xFFFFFFu); // no fill
    }
    // The edit fields and the progress track share one sunken frame: shadow outside, dark shadow
    // within, highlight at the far corner. What differs is the fill, the light shade for disabled
    // and read-only fields.
    struct {
        const char* name;
        uint32_t fill;
    } edits[] = {
        {"edit-normal", sys(COLOR_WINDOW)},     {"edit-hot", sys(COLOR_WINDOW)},
        {"edit-focused", sys(COLOR_WINDOW)},    {"edit-disabled", sys(COLOR_3DLIGHT)},
        {"edit-read-only", sys(COLOR_3DLIGHT)}, {"h-progress-back", sys(COLOR_WINDOW)},
    };
    for (const auto& e : edits) {
        paper p(30, 20);
        draw_named(p, e.name);
        EXPECT_EQ(p.rgb(0, 0), sys(COLOR_BTNSHADOW)) << e.name;
        EXPECT_EQ(p.rgb(1, 1), sys(COLOR_3DDKSHADOW)) << e.name;
        EXPECT_EQ(p.rgb(2, 2), e.fill) << e.name;
        // The last pixel inside the frame at the far corner, 30 - 3 by 20 - 3. Together with (2,
        // 2) it shows that the frame is two pixels thick on the far sides too.
        EXPECT_EQ(p.rgb(27, 17), e.fill) << e.name;
        EXPECT_EQ(p.rgb(29, 19), sys(COLOR_BTNHIGHLIGHT)) << e.name;
    }
}

TEST(ThemeClassic, ScrollBarPartsByCodeAndByRow) {
    theme_road road(false);
    uint32_t track = fixtures::pixel_of(gool::classic_track_color());
    uint32_t ink = sys(COLOR_BTNTEXT);
    enum { h, v };
    // Directions are those returned by pointing(). Code 1 is the plus arrow, right or down, and
    // code 2 the minus arrow, left or up. In the track rows the corner and the middle have the
    // same colour, as a track has no frame.
    struct {
        int form, code, state;
        int direction; // -1: a track fill
        uint32_t corner;
    } codes[] = {
        {h, 1, 1, 3, sys(COLOR_3DLIGHT)},
        {h, 2, 1, 2, sys(COLOR_3DLIGHT)},
        {v, 1, 1, 1, sys(COLOR_3DLIGHT)},
        {v, 2, 2, 0, sys(COLOR_3DLIGHT)},
        {h, 0, 1, -1, track},
        {h, 4, 1, -1, track},
        {v, 5, 3, -1, track}, // pressed and hot, flat: one shadow frame
        {h, 1, 3, 3, sys(COLOR_BTNSHADOW)},
        {v, 2, 3, 0, sys(COLOR_BTNSHADOW)},
    };
    for (const auto& c : codes) {
        paper p(17, 17);
        {
            gool::surface s(p.dc(), false);
            gool::rect area(0, 0, 16, 16);
            if (c.form == h)
                road.instance->draw_h_scrollbar_part(&s, c.code, c.state, area);
            else
                road.instance->draw_v_scrollbar_part(&s, c.code, c.state, area);
        }
        std::string what =
            std::to_string(c.form) + "/" + std::to_string(c.code) + "/" + std::to_string(c.state);
        EXPECT_EQ(p.rgb(0, 0), c.corner) << what;
        if (c.direction < 0) {
            EXPECT_EQ(p.rgb(8, 8), track) << what;
        } else {
            // The two-pixel frame is left out, since an edge in the ink's colour would stretch the
            // box and spoil the comparison of its sides.
            EXPECT_EQ(pointing(p, ink, 2), c.direction) << what;
        }
        // A pressed arrow is flat: the far corner has the same shadow as the near one. A sunken
        // bevel would have a different shade there.
        if (c.state == 3 && c.direction >= 0) {
            EXPECT_EQ(p.rgb(16, 16), sys(COLOR_BTNSHADOW)) << what;
        }
    }
    {
        // The thumb is a push button; disabled arrows are grey.
        paper p(17, 17);
        gool::surface s(p.dc(), false);
        road.instance->draw_h_scrollbar_part(&s, 3, 1, gool::rect(0, 0, 16, 16));
        EXPECT_EQ(p.rgb(8, 8), sys(COLOR_BTNFACE));
        paper q(17, 17);
        gool::surface t(q.dc(), false);
        // State 4 is the disabled one. The arrow must still point down in grey, and no pixel of
        // the normal ink may be left inside the frame.
        road.instance->draw_v_scrollbar_part(&t, 1, 4, gool::rect(0, 0, 16, 16));
        EXPECT_EQ(pointing(q, sys(COLOR_GRAYTEXT), 2), 1);
        EXPECT_EQ(count_of(q, ink, 2), 0);
    }
    // The same drawing reached through part names, which checks that the table's numbers lead to
    // the right arrow or track.
    struct {
        const char* name;
        int direction;
    } rows[] = {
        {"v-scrollbar-minus-normal", 0},  {"v-scrollbar-plus-hover", 1},
        {"h-scrollbar-minus-pressed", 2}, {"h-scrollbar-plus-normal", 3},
        {"h-scrollbar-base", -1},         {"v-scrollbar-page-plus-disabled", -1},
    };
    for (const auto& r : rows) {
        paper p(17, 17);
        draw_named(p, r.name);
        if (r.direction < 0) {
            EXPECT_EQ(p.rgb(8, 8), track) << r.name;
        } else {
            EXPECT_EQ(pointing(p, ink, 2), r.direction) << r.name;
        }
    }
}

TEST(ThemeClassic, TreeGlyphsComboboxAndSpinArrows) {
    theme_road road(false);
    uint32_t text = sys(COLOR_WINDOWTEXT);
    for (const char* name : {"tree-view-glyph-closed", "tree-view-glyph-open"}) {
        paper p(9, 9);
        draw_named(p, name);
        bool closed = std::strcmp(name, "tree-view-glyph-closed") == 0;
        EXPECT_EQ(p.rgb(0, 0), sys(COLOR_BTNSHADOW)) << name;
        // The glyph is a sign centred on (4, 4) in the 9 x 9 box. A closed node has a plus of 5 +
        // 5 - 1 = 9 pixels, the middle one shared by both strokes; an open node has just the
        // 5-pixel bar in row 4.
        EXPECT_EQ(box_of(p, text), closed ? gool::rect(2, 2, 6, 6) : gool::rect(2, 4, 6, 4))
            << name;
        EXPECT_EQ(count_of(p, text), closed ? 9 : 5) << name;
        EXPECT_EQ(p.rgb(1, 1), 0xFFFFFFu) << name; // no fill
    }
    // Plus and minus run opposite to the scroll bar here: spin plus points up or left and spin
    // minus down or right, while scroll bar plus points down or right. The two mappings must not
    // be merged.
    struct {
        const char* name;
        int direction;
    } arrows[] = {
        {"combobox-button-normal", 1}, {"v-spin-plus-normal", 0},  {"v-spin-minus-hover", 1},
        {"h-spin-plus-normal", 2},     {"h-spin-minus-normal", 3},
    };
    for (const auto& a : arrows) {
        paper p(16, 16);
        draw_named(p, a.name);
        EXPECT_EQ(pointing(p, sys(COLOR_BTNTEXT), 2), a.direction) << a.name;
        EXPECT_EQ(p.rgb(0, 0), sys(COLOR_3DLIGHT)) << a.name;
    }
}

TEST(ThemeClassic, TabItemsStayOpenTowardsThePane) {
    theme_road road(false);
    uint32_t shadow = sys(COLOR_BTNSHADOW);
    for (const char* name : {"tab-item-selected", "tab-item-leftmost-focused"}) {
        paper p(30, 12);
        draw_named(p, name);
        EXPECT_EQ(p.rgb(0, 0), shadow) << name;
        // On a paper 12 rows high the sides end at row 12 - 2 - 1 = 9. Row 10 and the bottom row
        // stay untouched, so the tab runs into the pane without a line between them.
        EXPECT_EQ(p.rgb(0, 9), shadow) << name;     // the sides reach 2 pixels above the bottom
        EXPECT_EQ(p.rgb(0, 10), 0xFFFFFFu) << name; // and no further
        EXPECT_EQ(p.rgb(15, 11), 0xFFFFFFu) << name;
        EXPECT_EQ(p.rgb(15, 5), sys(COLOR_WINDOW)) << name;
    }
    struct {
        const char* name;
        uint32_t fill;
    } items[] = {
        {"tab-item-normal", sys(COLOR_BTNFACE)},
        {"tab-item-rightmost-hover", fixtures::pixel_of(gool::mix_colors(
                                         0xFF000000u | COLOR_BTNFACE, 0xFF000000u | COLOR_WINDOW))},
        {"tab-item-disabled", sys(COLOR_WINDOW)},
    };
    // Tabs that are not selected are plain fills without a frame. They cover the full height but
    // just columns 1 to 28 of 30, which leaves a one-pixel gap at both sides, seen as the red
    // ground.
    for (const auto& i : items) {
        paper p(30, 12);
        p.fill(fixtures::bgrt(0, 0, 255, 0));
        draw_named(p, i.name);
        EXPECT_EQ(p.rgb(0, 5), 0xFF0000u) << i.name; // narrowed by one pixel on either side
        EXPECT_EQ(p.rgb(29, 5), 0xFF0000u) << i.name;
        EXPECT_EQ(p.rgb(1, 0), i.fill) << i.name;
        EXPECT_EQ(p.rgb(28, 11), i.fill) << i.name;
    }
    // The pane has a shadow frame, sampled at its bottom left corner, and a window-coloured middle
    // that matches the fill of a selected tab.
    paper pane(30, 20);
    draw_named(pane, "tab-panel");
    EXPECT_EQ(pane.rgb(0, 19), shadow);
    EXPECT_EQ(pane.rgb(15, 10), sys(COLOR_WINDOW));
}

TEST(ThemeClassic, ProgressTrackbarToolbarAndNothingForRebarAndListView) {
    theme_road road(false);
    for (const char* name : {"h-progress-chunk", "v-progress-chunk"}) {
        paper p(10, 10);
        draw_named(p, name);
        // All 10 x 10 pixels are highlight, so the chunk has neither a frame nor gaps, horizontal
        // or vertical.
        EXPECT_EQ(count_of(p, sys(COLOR_HIGHLIGHT)), 100) << name;
    }
    {
        // A band 4 - 1 = 3 rows thick, centred, shortened by half a 12-pixel thumb at both ends.
        paper p(40, 20, red);
        draw_named(p, "h-trackbar-back");
        // Columns: 12 / 2 = 6 pixels are cut from either end of 40, leaving 6..33. Rows: (20 - 3)
        // / 2 rounds down to 8, so the band covers 8..10. The vertical track below gives the same
        // numbers with x and y exchanged.
        EXPECT_EQ(p.changed_from(red), gool::rect(6, 8, 33, 10));
        EXPECT_EQ(p.rgb(6, 8), sys(COLOR_BTNSHADOW));
        paper q(20, 40, red);
        draw_named(q, "v-trackbar-back");
        EXPECT_EQ(q.changed_from(red), gool::rect(8, 6, 10, 33));
    }
    struct {
        const char* name;
        uint32_t centre;
    } thumbs[] = {
        {"h-trackbar-thumb-normal", sys(COLOR_BTNFACE)},
        {"h-trackbar-thumb-hover", sys(COLOR_3DHILIGHT)},
        {"v-trackbar-thumb-left-pressed", sys(COLOR_3DHILIGHT)},
        {"h-trackbar-thumb-down-focus", sys(COLOR_3DHILIGHT)},
        {"v-trackbar-thumb-disabled", sys(COLOR_BTNFACE)},
    };
    for (const auto& t : thumbs) {
        // One paper size serves horizontal and vertical thumbs alike. The thumb is drawn to the
        // rectangle it gets, not to the size that part_size reports.
        paper p(12, 22);
        draw_named(p, t.name);
        EXPECT_EQ(p.rgb(6, 11), t.centre) << t.name;
        EXPECT_EQ(p.rgb(0, 0), sys(COLOR_3DLIGHT)) << t.name;
    }
    // Feedback comes from edges alone: highlight first for a raised hover, dark shadow first for a
    // pressed button. A checked button shows nothing until the pointer is over it, and split
    // buttons and splitters draw nothing here.
    struct {
        const char* name;
        uint32_t corner; // red: nothing drawn
    } tools[] = {
        {"toolbar-button-hover", sys(COLOR_BTNHIGHLIGHT)},
        {"toolbar-button-checked-hover", sys(COLOR_BTNHIGHLIGHT)},
        {"toolbar-button-pressed", sys(COLOR_3DDKSHADOW)},
        {"toolbar-button-normal", red},
        {"toolbar-button-checked", red},
        {"toolbar-split-button-hover", red},
        {"toolbar-h-splitter", red},
    };
    for (const auto& t : tools) {
        paper p(20, 20, red);
        draw_named(p, t.name);
        EXPECT_EQ(p.rgb(0, 0), t.corner & 0xFFFFFF) << t.name;
        if (t.corner == red) {
            EXPECT_EQ(p.changed_from(red), gool::rect()) << t.name;
        } else {
            EXPECT_EQ(p.rgb(10, 10), 0xFF0000u) << t.name; // edges only
        }
    }
    // Goes through the table instead of a list of names, so a row added to either class later is
    // held to the same rule.
    for (int i = 1; i <= gool::theme_part_count; ++i) {
        const gool::theme_part* row = gool::theme_part_row(i);
        if (row->theme_class != gool::theme_rebar && row->theme_class != gool::theme_listview)
            continue;
        paper p(20, 20);
        draw_named(p, row->name);
        EXPECT_EQ(p.changed_from(white), gool::rect()) << row->name;
    }
}

TEST(ThemeStock, ArrowsAreOddSizedByTheScreenResolutionAndPointTheirWay) {
    // The sides behave like 7 pixels at 96 dots per inch, scaled and kept odd: 192 would give 14
    // and is expected as 15. An odd side gives the arrow a middle line for its one-pixel tip.
    struct {
        int dpi, side;
    } sizes[] = {{96, 7}, {120, 9}, {144, 11}, {192, 15}, {72, 5}};
    for (const auto& s : sizes) {
        ASSERT_TRUE(host_set_screen_dpi(s.dpi));
        EXPECT_EQ(gool::stock_arrow_side(), s.side) << s.dpi;
        // The image is cached by name, yet its size has to follow the present resolution, so it
        // cannot be fixed when the image is first made.
        EXPECT_EQ(gool::get_stock_image("arrow-down", 10)->size(), gool::size(s.side, s.side))
            << s.dpi;
    }
    // The resolution is shared by the whole process. The 7 x 7 boxes below, and the arrows on the
    // sheet in the last test, count on 96.
    ASSERT_TRUE(host_set_screen_dpi(96));
    // An arrow is four lines deep in a box of seven, so it cannot be centred exactly: the left
    // arrow takes columns 0..3 and the right arrow 1..4. The tip is the single pixel of the last
    // line.
    struct {
        const char* name;
        int direction;
        gool::rect box;
        int tip_x, tip_y;
    } arrows[] = {
        {"arrow-left", 2, gool::rect(0, 0, 3, 6), 0, 3},
        {"arrow-right", 3, gool::rect(1, 0, 4, 6), 4, 3},
        {"arrow-down", 1, gool::rect(0, 1, 6, 4), 3, 4},
        {"arrow-up", 0, gool::rect(0, 1, 6, 4), 3, 1},
    };
    uint32_t ink = fixtures::bgrt(0, 0, 0xC0, 0);
    for (const auto& a : arrows) {
        paper p(7, 7);
        {
            gool::surface s(p.dc(), false);
            // The arrows have no colour of their own and are drawn in the surface's text colour.
            // 0x000000C0 is red in that form, the same colour as the ink pixel above with its
            // channels in the other order.
            s.set_text_color(0x000000C0u);
            gool::get_stock_image(a.name, std::strlen(a.name))
                ->draw_whole(&s, gool::rect(0, 0, 6, 6));
        }
        EXPECT_EQ(box_of(p, ink), a.box) << a.name;
        EXPECT_EQ(count_of(p, ink), 16) << a.name; // 7 + 5 + 3 + 1
        EXPECT_EQ(pointing(p, ink), a.direction) << a.name;
        EXPECT_EQ(p.rgb(a.tip_x, a.tip_y), ink) << a.name;
    }
    // 9 x 9 at 120 dots per inch: five lines of 9, 7, 5, 3 and 1 pixels.
    paper p(9, 9);
    {
        gool::surface s(p.dc(), false);
        s.set_text_color(0x000000C0u);
        // The screen is back at 96 here, so the larger triangle comes from the 9 x 9 rectangle
        // passed in. The drawing scales with its rectangle, not with stock_arrow_side().
        gool::get_stock_image("arrow-right", 11)->draw_whole(&s, gool::rect(0, 0, 8, 8));
    }
    EXPECT_EQ(count_of(p, ink), 25);
    EXPECT_EQ(pointing(p, ink), 3);
}

TEST(ThemeThemed, PartsOnSurfacesWithAndWithoutAlpha) {
    theme_road road(true);
    // Without alpha the library draws straight onto the device context.
    paper plain(30, 20);
    draw_named(plain, "button-normal");
    // These are the exact shades of the theme the host supplies: a light face and a grey frame
    // whose corners are rounded, so the corner pixel must not have the full frame colour.
    EXPECT_EQ(plain.rgb(15, 10), 0xFDFDFDu);
    EXPECT_EQ(plain.rgb(15, 0), 0xADADADu);
    EXPECT_NE(plain.rgb(0, 0), 0xADADADu); // the rounded corner

    // With alpha the part goes through a cleared image and keeps what lies under its corners.
    tool::handle<gool::dib32> target = fixtures::solid_dib32(30, 20, fixtures::bgrt(0, 0, 255, 0));
    {
        gool::dib_surface s(target.ptr(), false);
        road.instance->draw_part(part("button-hover"), &s, gool::rect(0, 0, 29, 19), gool::rect());
    }
    // The hover face is E5F1FB, given here in blue, green, red order. The middle is covered
    // completely, so none of the red ground may shine through.
    EXPECT_EQ(fixtures::pixel_at(*target, 15, 10), fixtures::bgrt(0xFB, 0xF1, 0xE5, 0));
    uint32_t corner = fixtures::pixel_at(*target, 0, 0);
    EXPECT_GT(corner >> 16 & 0xFF, 0xC0u) << std::hex << corner; // mostly the red under it
    // The top byte counts transparency, so 0 means that the target is still opaque. Blending the
    // part in must not leave a hole at the corner.
    EXPECT_EQ(corner >> 24, 0u);

    struct {
        const char* name;
        int x, y;
        uint32_t rgb;
    } looks[] = {
        {"check-checked-normal", 1, 6, 0x0078D7},
        {"radio-checked-normal", 6, 6, 0x0078D7},
        {"edit-focused", 10, 11, 0x0078D7},
        {"edit-disabled", 10, 6, 0xF0F0F0},
        {"h-progress-chunk", 5, 5, 0x06B025},
        {"tab-panel", 10, 6, 0xFFFFFF},
        {"list-view-item-selected", 10, 6, 0xCCE8FF},
        {"toolbar-button-hover", 10, 6, 0xE5F3FF},
        {"v-scrollbar-page-plus-pressed", 10, 6, 0xDADADA},
    };
    for (const auto& l : looks) {
        // The first letter picks the paper: check boxes and radio buttons get 13 x 13, the rest 20
        // x 12. A new row starting with c or r, such as a column header, would also get the small
        // paper, and its sample point must fit that.
        paper p(l.name[0] == 'c' || l.name[0] == 'r' ? 13 : 20,
                l.name[0] == 'c' || l.name[0] == 'r' ? 13 : 12);
        draw_named(p, l.name);
        EXPECT_EQ(p.rgb(l.x, l.y), l.rgb) << l.name;
    }
    // A toolbar button in its normal state draws nothing.
    paper none(20, 12);
    draw_named(none, "toolbar-button-normal");
    EXPECT_EQ(none.changed_from(white), gool::rect());
}

TEST(ThemeThemed, PartSizesTransparencyAndScrollBarCodes) {
    theme_road road(true);
    // The same name can answer differently on the two roads: "h-progress-back" is 14 x 14 and
    // opaque here but 0 x 0 and transparent in the classic form, and "column-header-normal" is
    // transparent in the classic form alone. Values read from one instance must not be kept after
    // a recreate.
    struct {
        const char* name;
        gool::size size;
        bool transparent;
    } cases[] = {
        {"check-normal", gool::size(13, 13), true},
        {"groupbox-normal", gool::size(0, 0), true},
        {"edit-normal", gool::size(0, 0), false},
        {"v-scrollbar-base", gool::size(17, 17), false},
        {"tree-view-glyph-open", gool::size(9, 9), true},
        {"h-progress-back", gool::size(14, 14), false}, // the engine's own size
        {"v-progress-chunk", gool::size(8, 14), false},
        {"tab-item-normal", gool::size(0, 0), true},
        {"tab-panel", gool::size(0, 0), false},
        {"v-spin-plus-normal", gool::size(15, 10), true},
        {"h-trackbar-thumb-normal", gool::size(11, 21), true},
        {"column-header-normal", gool::size(0, 0), false},
        {"list-view-item-hover", gool::size(0, 0), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(road.instance->part_size(part(c.name)), c.size) << c.name;
        EXPECT_EQ(road.instance->part_is_transparent(part(c.name)), c.transparent) << c.name;
    }
    struct {
        bool vertical;
        int code, state;
        uint32_t centre;
    } codes[] = {
        {false, 0, 1, 0xF0F0F0},          {false, 5, 3, 0xDADADA}, {false, 1, 3, 0x606060},
        {true, 4, 1, 0xF0F0F0},           {true, 2, 2, 0xDADADA},  {true, 3, 1, 0xCDCDCD},
        {true, 6, 1, sys(COLOR_BTNFACE)},
    };
    for (const auto& c : codes) {
        paper p(17, 17);
        {
            gool::surface s(p.dc(), false);
            if (c.vertical)
                road.instance->draw_v_scrollbar_part(&s, c.code, c.state, gool::rect(0, 0, 16, 16));
            else
                road.instance->draw_h_scrollbar_part(&s, c.code, c.state, gool::rect(0, 0, 16, 16));
        }
        // Despite its name the expected colour is looked for off the middle, at (2, 8) or (8, 2),
        // where an arrow or a grip is less likely to lie. One match is enough, so the same check
        // serves both orientations.
        EXPECT_EQ(p.rgb(2, 8) == (c.centre & 0xFFFFFF) || p.rgb(8, 2) == (c.centre & 0xFFFFFF),
                  true)
            << c.vertical << "/" << c.code << "/" << c.state << " " << std::hex << p.rgb(2, 8);
    }
}

// Every part in every state on both roads, and the stock arrows, for a person to look at.
TEST(ThemeSheet, EveryPartInEveryStateWrittenAsAPicture) {
    // 12 x 15 cells hold 180 parts, so a longer table needs more rows here or its last parts would
    // run into the arrow strip. A panel is 528 x 390, and two of them with a gap of 12 make the
    // sheet 1068 wide.
    constexpr int columns = 12, cell_w = 44, cell_h = 26, rows = 15;
    constexpr int panel_w = columns * cell_w, panel_h = rows * cell_h;
    constexpr int width = panel_w * 2 + 12, height = panel_h + 40;
    tool::handle<gool::dib32> sheet =
        fixtures::solid_dib32(width, height, fixtures::bgrt(0xE8, 0xE8, 0xE8, 0));
    for (int road_index = 0; road_index < 2; ++road_index) {
        // Made anew in each round: the classic road draws the left panel and is gone before the
        // themed one is set up for the right. The surface is declared after it and therefore ends
        // first.
        theme_road road(road_index == 1);
        gool::dib_surface s(sheet.ptr(), false);
        int left = road_index * (panel_w + 12);
        for (int i = 1; i <= gool::theme_part_count; ++i) {
            const gool::theme_part* row = gool::theme_part_row(i);
            // Indices start at 1, hence the i - 1: part 12 ends the first row and part 13 opens
            // the second.
            int c = (i - 1) % columns, r = (i - 1) / columns;
            int x = left + c * cell_w + 3, y = r * cell_h + 3;
            gool::size own = road.instance->part_size(i);
            int w = cell_w - 6, h = cell_h - 6;
            // Small fixed-size parts are drawn at their own size.
            if (own.width > 0 && own.width < w && row->theme_class != gool::theme_trackbar)
                w = own.width;
            // Width and height are limited separately, so a part with one fixed side still fills
            // the cell in the other direction. Trackbar parts are left at the cell's size of 38 x
            // 20.
            if (own.height > 0 && own.height < h && row->theme_class != gool::theme_trackbar)
                h = own.height;
            road.instance->draw_part(i, &s, gool::rect(x, y, x + w - 1, y + h - 1), gool::rect());
        }
        s.set_text_color(0x00202020u);
        const char* arrows[] = {"arrow-left", "arrow-right", "arrow-down", "arrow-up"};
        for (int a = 0; a < 4; ++a) {
            // The strip below the panel starts at row 390 + 12, with 20 pixels from one arrow to
            // the next. The 7 x 7 rectangle is the stock size at 96 dots per inch.
            int x = left + 8 + a * 20, y = panel_h + 12;
            gool::get_stock_image(arrows[a], std::strlen(arrows[a]))
                ->draw_whole(&s, gool::rect(x, y, x + 6, y + 6));
        }
    }
    std::string path = test_support::output_path("theme_sheet.png");
    ASSERT_TRUE(test_support::write_png(path, width, height, sheet->row(0), sheet->signed_stride(),
                                        test_support::png_alpha::ignore))
        << path;
    std::printf("theme sheet: %s\n", path.c_str());
    // Both panels hold drawings: the classic push button's light corner and the themed face.
    EXPECT_EQ(fixtures::pixel_at(*sheet, 3, 3) & 0xFFFFFF, sys(COLOR_3DLIGHT));
    // The first cell of the right panel starts at 528 + 12 + 3 = 543. Eight pixels further in, the
    // sample is clear of the rounded frame and lies on the flat face.
    EXPECT_EQ(fixtures::pixel_at(*sheet, panel_w + 12 + 3 + 8, 3 + 8) & 0xFFFFFF, 0xFDFDFDu);
}

} // namespace
