// Font records: the cache's sharing, the family-list rules, the GDI fonts made from records,
// system font keywords, fonts installed from memory and the font-name table.
#include "graphics/font.h"
#include "graphics/gool_surface.h"

#include "platform/host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads back the attributes GDI holds for a font, so tests check the font really made and not what
// the record claims. The structure is zeroed first: if GetObjectA fails, the caller sees zeros,
// which a test expecting a height or weight rejects but one expecting 0 does not.
LOGFONTA logfont_of(HFONT font) {
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    GetObjectA(font, int(sizeof lf), &lf);
    return lf;
}

TEST(FontCache, TheSameRequestGivesTheSameRecord) {
    gool::font* a = gool::font_cache::get("Tahoma", 90, false, false);
    gool::font* b = gool::font_cache::get("Tahoma", 90, false, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // From here each request changes one part of the key, so the list, the size and both style
    // flags must all take part in the match.
    EXPECT_NE(a, gool::font_cache::get("Tahoma", 100, false, false));
    EXPECT_NE(a, gool::font_cache::get("Tahoma", 90, true, false));
    EXPECT_NE(a, gool::font_cache::get("Tahoma", 90, false, true));
    EXPECT_NE(a, gool::font_cache::get("tahoma", 90, false, false)); // lists compare exactly
    // Sizes whose hashes collide with other styles are still told apart.
    EXPECT_NE(gool::font_cache::get("x", 0, true, false),
              gool::font_cache::get("x", 0, false, true));

    EXPECT_NE(a->hfont(), nullptr); // made before it was handed out
    EXPECT_EQ(a->escapement(), 0);
    EXPECT_EQ(a->size(), 90);
    EXPECT_EQ(a->face_name(), tool::string("Tahoma"));
    LOGFONTA lf = logfont_of(a->hfont());
    // Sizes are tenths of a point, 720 to the inch. The minus sign asks GDI for a character
    // height, without the internal leading that tmHeight below includes.
    EXPECT_EQ(lf.lfHeight, -12); // MulDiv(90, 96, 720)
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    // The line height is the cell height in tenths of a point, plus one.
    HDC screen = GetDC(nullptr);
    // Text metrics describe the font selected into the DC, so the record's font goes in first and
    // the earlier one goes back before the DC is released.
    HGDIOBJ previous = SelectObject(screen, a->hfont());
    TEXTMETRICA tm;
    GetTextMetricsA(screen, &tm);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    // The division truncates before the one is added: a cell of 15 pixels gives 10800 / 96 = 112,
    // then 113.
    EXPECT_EQ(a->line_height(), tm.tmHeight * 720 / 96 + 1);
}

TEST(FontCache, FamilyListsTakeTheFirstAvailableFamily) {
    struct {
        const char* list;
        const char* face; // the face name GDI is asked for
        BYTE pitch_and_family;
    } cases[] = {
        {"Tahoma,Arial", "Tahoma", 0},
        {"Arial,sans-serif", "Arial", 0}, // installed (through its stand-in)
        {"NoSuchFamilyA,sans-serif", "", FF_SWISS | VARIABLE_PITCH}, // the generic family
        {"NoSuchFamilyA,SERIF", "", FF_ROMAN | VARIABLE_PITCH},      // in any case
        {"NoSuchFamilyA,Courier", "", FF_MODERN | FIXED_PITCH},
        {"NoSuchFamilyA,cursive", "", FF_SCRIPT | VARIABLE_PITCH},
        // A name is taken as it stands between the commas: " sans-serif" is neither generic
        // nor installed, so the last name is handed to GDI to substitute.
        {"NoSuchFamilyA, sans-serif", " sans-serif", 0},
        {"NoSuchFamilyA,NoSuchFamilyB", "NoSuchFamilyB", 0},
        {"NoSuchFamilyA, Tahoma", " Tahoma", 0},
        {"Vantle Test Box,Tahoma", "Vantle Test Box", 0},
    };
    for (const auto& k : cases) {
        gool::font* f = gool::font_cache::get(k.list, 100, false, false);
        // Stops the test here, since the checks below would read the attributes of a null font.
        ASSERT_NE(f->hfont(), nullptr) << k.list;
        EXPECT_EQ(std::string(f->face_name().c_str()), k.face) << k.list;
        EXPECT_EQ(logfont_of(f->hfont()).lfPitchAndFamily, k.pitch_and_family) << k.list;
    }
    // GDI's substitute for an unknown family still draws and measures.
    gool::font* unknown = gool::font_cache::get("NoSuchFamilyA,NoSuchFamilyB", 100, false, false);
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, unknown->hfont());
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(screen, u"Text", 4, &size));
    // Size 100 is about 13 pixels at 96 dpi, so four letters pass 10 pixels with any usable face.
    // The bound is loose because the substitute is GDI's choice.
    EXPECT_GT(size.cx, 10);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
}

// Generic families are requested with an empty face name, so the face chosen depends on the
// machine. The test therefore measures widths: equal for narrow and wide letters in a fixed-pitch
// face, different in a proportional one.
TEST(FontCache, GenericFamiliesChooseFacesOfTheirKind) {
    HDC screen = GetDC(nullptr);
    gool::font* mono = gool::font_cache::get("monospace", 120, false, false);
    HGDIOBJ previous = SelectObject(screen, mono->hfont());
    SIZE i, m;
    GetTextExtentPoint32W(screen, u"iiii", 4, &i);
    GetTextExtentPoint32W(screen, u"MMMM", 4, &m);
    EXPECT_EQ(i.cx, m.cx); // every character as wide as the others
    // The return value is dropped on purpose: it is the monospace font, while `previous` must keep
    // the DC's original font for the restore below.
    SelectObject(screen, gool::font_cache::get("sans-serif", 120, false, false)->hfont());
    GetTextExtentPoint32W(screen, u"iiii", 4, &i);
    GetTextExtentPoint32W(screen, u"MMMM", 4, &m);
    EXPECT_LT(i.cx, m.cx);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
}

TEST(FontCache, AnEmptyListGivesTheGuiFontAndItsSize) {
    gool::font* f = gool::font_cache::get("", 100, false, false);
    EXPECT_EQ(f->hfont(), GetStockObject(DEFAULT_GUI_FONT));
    // Works out to 7920 / 96 = 82, plus one = 83; the 100 asked for plays no part.
    EXPECT_EQ(f->size(), 11 * 720 / 96 + 1); // from the font made: -11 pixels at 96 dpi
    EXPECT_EQ(f->face_name(), tool::string("MS Shell Dlg"));
    // A list starting with "." also takes its size from the font made.
    gool::font* dotted = gool::font_cache::get(".private", 90, false, false);
    EXPECT_EQ(dotted->face_name(), tool::string(".private"));
    // Gives 91, not the 90 requested, which shows that the size was recomputed from the font's 12
    // pixels.
    EXPECT_EQ(dotted->size(), 12 * 720 / 96 + 1);
}

// Builds records directly instead of through the cache, which hands them out with their font
// already made. That exposes the state before the first hfont call and lets the handles destroy
// the records at the end of the scope.
TEST(Font, RecordsMakeTheirGdiFontOnceWithTheirEscapement) {
    // Fonts made by earlier tests may still be alive, so later counts are compared with this one
    // and not with zero.
    int before = gool::font::live_gdi_fonts();
    {
        tool::handle<gool::font> f(new gool::font("Tahoma", 90, true, true, 900));
        EXPECT_EQ(f->face_name(), tool::string("system")); // no GDI font yet
        EXPECT_EQ(f->line_height(), 0);
        HDC screen = GetDC(nullptr);
        HDC other = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        // The order matters: `other` was created before the change and `sharp` during it. A DC
        // keeps the resolution it was created with, so the display can be reset at once and two
        // resolutions remain to compare.
        ASSERT_TRUE(host_set_screen_dpi(192));
        HDC sharp = CreateCompatibleDC(nullptr);
        host_reset_display();
        HFONT made;
        {
            // The inner scope ends both surfaces before the DCs they draw on are deleted.
            gool::surface sharp_surface(sharp, false);
            gool::surface other_surface(other, false);
            made = f->hfont(&sharp_surface);           // the surface's resolution sets the height
            EXPECT_EQ(f->hfont(&other_surface), made); // made once
        }
        DeleteDC(sharp);
        DeleteDC(other);
        EXPECT_EQ(gool::font::live_gdi_fonts(), before + 1);
        LOGFONTA lf = logfont_of(made);
        // 90 * 192 / 720 = 24: the first surface fixed the height, and the later call with the
        // other one did not change it.
        EXPECT_EQ(lf.lfHeight, -24);
        EXPECT_EQ(lf.lfEscapement, 900);
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
        EXPECT_EQ(lf.lfItalic, 1);
        tool::handle<gool::font> generic(new gool::font("serif", 90, false, false, 900));
        EXPECT_EQ(logfont_of(generic->hfont()).lfEscapement, 0); // generic fonts do not turn
    }
    // Both handles have let go of their records by now, and each record deleted the GDI font it
    // had made.
    EXPECT_EQ(gool::font::live_gdi_fonts(), before);
}

TEST(Font, SmoothingSetsTheQualityOfNewFonts) {
    ASSERT_TRUE(gool::set_font_smoothing(1));
    // Quality is fixed when the GDI font is made, so each setting needs a new record; a cached one
    // could return a font made under an earlier setting.
    tool::handle<gool::font> plain(new gool::font("Tahoma", 90, false, false, 0));
    EXPECT_EQ(logfont_of(plain->hfont()).lfQuality, NONANTIALIASED_QUALITY);
    ASSERT_TRUE(gool::set_font_smoothing(3));
    tool::handle<gool::font> clear(new gool::font("Tahoma", 90, false, false, 0));
    EXPECT_EQ(logfont_of(clear->hfont()).lfQuality, CLEARTYPE_QUALITY);
    EXPECT_FALSE(gool::set_font_smoothing(4));
    // The refused value leaves the last accepted one in force.
    EXPECT_EQ(gool::font_smoothing(), 3);
    // The setting outlives the test, so it is put back to 0 for fonts made later.
    EXPECT_TRUE(gool::set_font_smoothing(0));
}

TEST(FontCache, LooksUpFromManyThreads) {
    // Sized before the threads start: each thread writes its own element and the vector never
    // reallocates, so no lock is needed here.
    std::vector<gool::font*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] {
            // Four threads ask for the same 40 sizes in each style, so they race to create the
            // same records.
            for (int size = 50; size < 90; ++size)
                gool::font_cache::get("DejaVu Sans,sans-serif", size, i % 2 == 0, false);
            // Odd threads have already requested this key in their loop, while even ones asked
            // only for the other style. Both must end with one shared record.
            seen[size_t(i)] = gool::font_cache::get("DejaVu Sans,sans-serif", 77, false, false);
        });
    for (std::thread& t : threads)
        t.join();
    for (gool::font* f : seen)
        EXPECT_EQ(f, seen[0]);
}

TEST(SystemFont, KeywordsReadTheNonClientMetrics) {
    struct {
        const char* keyword;
        bool bold;
    } cases[] = {{"system", false},
                 {"system-caption", true},
                 {"system-menu", false},
                 {"system-status", false}};
    for (const auto& k : cases) {
        tool::string face;
        int32_t size = 0;
        // Both flags start as the opposite of the expected result, so an output that is never
        // written fails the test.
        bool bold = !k.bold, italic = true;
        ASSERT_TRUE(gool::system_font(k.keyword, face, size, bold, italic)) << k.keyword;
        EXPECT_EQ(face, tool::string("Tahoma"));
        EXPECT_EQ(size, 11);
        EXPECT_EQ(bold, k.bold) << k.keyword;
        EXPECT_FALSE(italic);
    }
    tool::string face("unchanged");
    int32_t size = 0;
    bool bold = false, italic = false;
    // Near misses: wrong case, a bare prefix, a missing hyphen, a missing prefix and an empty
    // word. Keywords must match exactly.
    for (const char* other : {"System", "system-", "systemcaption", "caption", ""})
        EXPECT_FALSE(gool::system_font(other, face, size, bold, italic)) << other;
    EXPECT_FALSE(gool::system_font(nullptr, face, size, bold, italic));
    EXPECT_EQ(face, tool::string("unchanged"));
}

int CALLBACK count_faces(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    // A non-zero result keeps the enumeration going; zero would stop it at the first face.
    return 1;
}

// Counts the faces GDI lists under a family name. The zeroed query ends the copied name, which is
// cut at 31 characters, and leaves lfCharSet at ANSI_CHARSET, so a face is not reported again for
// every character set it supports.
int faces_of(const char* family) {
    LOGFONTA query;
    std::memset(&query, 0, sizeof query);
    std::strncpy(query.lfFaceName, family, LF_FACESIZE - 1);
    int count = 0;
    EnumFontFamiliesExA(nullptr, &query, count_faces, reinterpret_cast<LPARAM>(&count), 0);
    return count;
}

TEST(MemoryFont, InstallingTheSameNameTwiceLoadsItOnce) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(data.empty());
    char junk[100] = {};
    // Failed installs come first, under the name used later: had they registered it, the real data
    // below would be taken as already known and never loaded.
    EXPECT_FALSE(gool::install_memory_font("serif-bold-face", junk, sizeof junk));
    EXPECT_FALSE(gool::install_memory_font("serif-bold-face", nullptr, 0));
    // The family may already be installed on the system, so only the increase is checked.
    int before = faces_of("DejaVu Serif");
    EXPECT_TRUE(gool::install_memory_font("serif-bold-face", data.data(), data.size()));
    EXPECT_EQ(faces_of("DejaVu Serif"), before + 1);
    EXPECT_TRUE(gool::install_memory_font("serif-bold-face", data.data(), data.size()));
    EXPECT_TRUE(gool::install_memory_font("serif-bold-face", junk, sizeof junk)); // known name
    EXPECT_EQ(faces_of("DejaVu Serif"), before + 1);
}

TEST(FontNames, GiveStableIndexes) {
    gool::font_names names;
    // Looking up an unknown name adds it and returns the next index, so the first two names get 0
    // and 1.
    int tahoma = names.find(u"Tahoma");
    EXPECT_EQ(tahoma, 0);
    EXPECT_EQ(names.find(u"Arial"), 1);
    EXPECT_EQ(names.find(u"Tahoma"), tahoma);
    EXPECT_EQ(names.name(1), tool::ustring(u"Arial"));
    // Installed families go after the existing names, so indexes already handed out stay valid.
    names.add_installed_families();
    EXPECT_EQ(names.find(u"Tahoma"), tahoma);
    int count = names.size();
    EXPECT_GT(count, 5);
    std::set<std::u16string> all;
    // The set drops duplicates, so it matches the count only if no name appears twice.
    for (int i = 0; i < count; ++i)
        all.insert(names.name(i).c_str());
    EXPECT_EQ(int(all.size()), count); // each family once
    EXPECT_TRUE(all.count(u"Vantle Test Box"));
    EXPECT_TRUE(all.count(u"DejaVu Sans"));
}

} // namespace

namespace {

TEST(MemoryFont, RenamedDataAnswersToTheGivenNameAlone) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(data.empty());
    tool::array<uint8_t> out;
    // Junk, a truncated table directory, names that a font cannot carry.
    char junk[100] = {};
    EXPECT_FALSE(gool::rename_font_family(junk, sizeof junk, "x", out));
    // A font file starts with a 12-byte header followed by 16-byte table records, so 20 bytes end
    // inside the first record.
    EXPECT_FALSE(gool::rename_font_family(data.data(), 20, "x", out));
    EXPECT_FALSE(gool::rename_font_family(data.data(), data.size(), "", out));
    EXPECT_FALSE(gool::rename_font_family(data.data(), data.size(), "a\tb", out));

    int mono = faces_of("DejaVu Sans Mono");
    EXPECT_TRUE(gool::install_memory_font("renamed-mono-face", data.data(), data.size(),
                                          gool::font_naming::given_name));
    EXPECT_EQ(faces_of("renamed-mono-face"), 1);
    // The font's own family name gains no face, unlike the plain install above, which adds one
    // under the name stored in the data.
    EXPECT_EQ(faces_of("DejaVu Sans Mono"), mono);
    EXPECT_FALSE(gool::install_memory_font("renamed-junk", junk, sizeof junk,
                                           gool::font_naming::given_name));
}

} // namespace
